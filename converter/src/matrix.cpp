/*
 * Does the 2D affine arithmetic of the converter. A point maps as x' = a x + c y + e and y' = b x
 * + d y + f, and in a product the first operand is applied first. Translate, scale and rotate
 * therefore act after what the matrix already does, while the precede functions act before it.
 */
#include "converter/matrix.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

pel_matrix_t *pel_matrix_identity(pel_matrix_t *m) {
    *m = {1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
    return m;
}

bool pel_matrix_equal(const pel_matrix_t *first, const pel_matrix_t *second) {
    // Bit for bit: -0 differs from 0, a NaN equals its own copy.
    return std::memcmp(first, second, sizeof(pel_matrix_t)) == 0;
}

void pel_matrix_multiply(pel_matrix_t *out, const pel_matrix_t *m, const pel_matrix_t *n) {
    // out = m then n; computed into a temporary so that out may alias an operand.
    const pel_matrix_t r = {
        m->a * n->a + m->b * n->c,        m->a * n->b + m->b * n->d,
        m->c * n->a + m->d * n->c,        m->c * n->b + m->d * n->d,
        m->e * n->a + m->f * n->c + n->e, m->e * n->b + m->f * n->d + n->f,
    };
    *out = r;
}

void pel_matrix_invert(pel_matrix_t *m) {
    const double det = m->a * m->d - m->b * m->c;
    // A zero or NaN determinant leaves m unchanged and nothing is reported, so a caller that needs
    // a true inverse has to test the determinant itself.
    if (det == 0.0 || !(det * det >= 0.0)) return;
    const pel_matrix_t o = *m;
    m->a = o.d / det;
    m->b = -o.b / det;
    m->c = -o.c / det;
    m->d = o.a / det;
    m->e = (o.c * o.f - o.d * o.e) / det;
    m->f = (o.b * o.e - o.a * o.f) / det;
}

void pel_matrix_translate(pel_matrix_t *m, double tx, double ty) {
    // Applied after m: a scale by 2 followed by a translation of 10 takes x = 1 to 12.
    const pel_matrix_t step = {1.0, 0.0, 0.0, 1.0, tx, ty};
    pel_matrix_multiply(m, m, &step);
}

void pel_matrix_scale(pel_matrix_t *m, double sx, double sy) {
    const pel_matrix_t step = {sx, 0.0, 0.0, sy, 0.0, 0.0};
    pel_matrix_multiply(m, m, &step);
}

void pel_matrix_rotate(pel_matrix_t *m, double degrees) {
    const double r = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(r), s = std::sin(r);
    const pel_matrix_t step = {c, s, -s, c, 0.0, 0.0};
    pel_matrix_multiply(m, m, &step);
}

void pel_matrix_precede(pel_matrix_t *m, const pel_matrix_t *first) {
    pel_matrix_multiply(m, first, m);
}

// Scaling first leaves e and f as they are, whereas pel_matrix_scale multiplies them too.
void pel_matrix_precede_scale(pel_matrix_t *m, double s) {
    const pel_matrix_t step = {s, 0.0, 0.0, s, 0.0, 0.0};
    pel_matrix_multiply(m, &step, m);
}

void pel_matrix_transform_point(const pel_matrix_t *m, double x, double y, double *out_x,
                                double *out_y) {
    const double nx = m->a * x + m->c * y + m->e;
    const double ny = m->b * x + m->d * y + m->f;
    *out_x = nx;
    *out_y = ny;
}

void pel_matrix_transform_bbox(const pel_matrix_t *m, const pel_bbox_t *box, pel_bbox_t *out) {
    // All four corners are mapped, since under a rotation or skew any of them can become an
    // extreme of the new box.
    const double xs[4] = {box->min_x, box->max_x, box->max_x, box->min_x};
    const double ys[4] = {box->min_y, box->min_y, box->max_y, box->max_y};
    pel_bbox_t r;
    pel_bbox_init(&r);
    for (int i = 0; i < 4; ++i) {
        double x, y;
        pel_matrix_transform_point(m, xs[i], ys[i], &x, &y);
        pel_bbox_add_point(&r, x, y);
    }
    *out = r;
}

void pel_matrix_print(const pel_matrix_t *m) {
    std::printf("%f %f %f\n", m->a, m->c, m->e);
    std::printf("%f %f %f\n", m->b, m->d, m->f);
}
