/*
 * Builds 2D affine matrices and composes them. A point maps to x' = a*x + c*y + e and y' = b*x +
 * d*y + f, and products go through svgdoc_matrix_multiply, whose first operand acts first on the
 * point. The calls that translate, scale, rotate or skew an existing matrix build a step and put
 * it in front, so the step added last acts first. Success is returned whatever the numbers are, so
 * a scale of zero is accepted.
 */
#include <cmath>
#include <numbers>

#include "svgdoc/transform.h"

// The matrix algebra. Composition is named in the order the steps act on a point.

namespace {

constexpr double pi = std::numbers::pi;

double radians(double degrees) {
    return degrees * pi / 180;
}

// m := step then m.
void put_in_front(svgdoc_matrix_t *m, const svgdoc_matrix_t &step) {
    // The product goes into a local because m is also an operand.
    svgdoc_matrix_t result;
    svgdoc_matrix_multiply(&result, &step, m);
    *m = result;
}

} // namespace

const svgdoc_matrix_t svgdoc_matrix_identity = {1, 0, 0, 1, 0, 0};

svgdoc_status_t svgdoc_matrix_init_identity(svgdoc_matrix_t *m) {
    *m = svgdoc_matrix_identity;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_matrix_init(svgdoc_matrix_t *m, double a, double b, double c, double d,
                                   double e, double f) {
    *m = {a, b, c, d, e, f};
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_matrix_init_translate(svgdoc_matrix_t *m, double tx, double ty) {
    return svgdoc_matrix_init(m, 1, 0, 0, 1, tx, ty);
}

svgdoc_status_t svgdoc_matrix_init_scale(svgdoc_matrix_t *m, double sx, double sy) {
    return svgdoc_matrix_init(m, sx, 0, 0, sy, 0, 0);
}

// 90 degrees gives {0, 1, -1, 0, 0, 0} up to rounding, so (1, 0) goes to (0, 1): clockwise where y
// points down.
svgdoc_status_t svgdoc_matrix_init_rotate(svgdoc_matrix_t *m, double degrees) {
    double r = radians(degrees);
    return svgdoc_matrix_init(m, std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0);
}

// x grows by tan(degrees) * y: at 45 degrees (0, 10) goes to about (10, 10).
svgdoc_status_t svgdoc_matrix_init_skew_x(svgdoc_matrix_t *m, double degrees) {
    return svgdoc_matrix_init(m, 1, 0, std::tan(radians(degrees)), 1, 0, 0);
}

// y grows by tan(degrees) * x: at 45 degrees (10, 0) goes to about (10, 10).
svgdoc_status_t svgdoc_matrix_init_skew_y(svgdoc_matrix_t *m, double degrees) {
    return svgdoc_matrix_init(m, 1, std::tan(radians(degrees)), 0, 1, 0, 0);
}

svgdoc_status_t svgdoc_matrix_reset(svgdoc_matrix_t *m) {
    return svgdoc_matrix_init_identity(m);
}

// The shift is in m's own units: if m scales by 2, translating by 10 in x adds 10 * 2 = 20 to e.
svgdoc_status_t svgdoc_matrix_translate(svgdoc_matrix_t *m, double tx, double ty) {
    svgdoc_matrix_t step;
    svgdoc_matrix_init_translate(&step, tx, ty);
    put_in_front(m, step);
    return SVGDOC_STATUS_SUCCESS;
}

// The step acts before m's offset is added, so e and f stay as they were.
svgdoc_status_t svgdoc_matrix_scale(svgdoc_matrix_t *m, double sx, double sy) {
    svgdoc_matrix_t step;
    svgdoc_matrix_init_scale(&step, sx, sy);
    put_in_front(m, step);
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_matrix_scale_uniform(svgdoc_matrix_t *m, double s) {
    return svgdoc_matrix_scale(m, s, s);
}

svgdoc_status_t svgdoc_matrix_rotate(svgdoc_matrix_t *m, double degrees) {
    svgdoc_matrix_t step;
    svgdoc_matrix_init_rotate(&step, degrees);
    put_in_front(m, step);
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_matrix_skew_x(svgdoc_matrix_t *m, double degrees) {
    svgdoc_matrix_t step;
    svgdoc_matrix_init_skew_x(&step, degrees);
    put_in_front(m, step);
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_matrix_skew_y(svgdoc_matrix_t *m, double degrees) {
    svgdoc_matrix_t step;
    svgdoc_matrix_init_skew_y(&step, degrees);
    put_in_front(m, step);
    return SVGDOC_STATUS_SUCCESS;
}

// A acts first, then B. out must be neither A nor B, since its fields are written while theirs are
// still being read.
svgdoc_status_t svgdoc_matrix_multiply(svgdoc_matrix_t *out, const svgdoc_matrix_t *A,
                                       const svgdoc_matrix_t *B) {
    out->a = A->a * B->a + A->b * B->c;
    out->b = A->a * B->b + A->b * B->d;
    out->c = A->c * B->a + A->d * B->c;
    out->d = A->c * B->b + A->d * B->d;
    // A's offset passes through B's linear part before B's own offset is added.
    out->e = A->e * B->a + A->f * B->c + B->e;
    out->f = A->e * B->b + A->f * B->d + B->f;
    return SVGDOC_STATUS_SUCCESS;
}

// other acts after m, so its scaling reaches m's offset as well.
svgdoc_status_t svgdoc_matrix_append(svgdoc_matrix_t *m, const svgdoc_matrix_t *other) {
    svgdoc_matrix_t result;
    svgdoc_matrix_multiply(&result, m, other);
    *m = result;
    return SVGDOC_STATUS_SUCCESS;
}

// m acts before target; the product replaces target, the second argument, and m is unchanged.
svgdoc_status_t svgdoc_matrix_prepend(const svgdoc_matrix_t *m, svgdoc_matrix_t *target) {
    svgdoc_matrix_t result;
    svgdoc_matrix_multiply(&result, m, target);
    *target = result;
    return SVGDOC_STATUS_SUCCESS;
}

// x and y come by value, so the outputs may point at the variables they were read from.
svgdoc_status_t svgdoc_matrix_transform_point(const svgdoc_matrix_t *m, double x, double y,
                                              double *out_x, double *out_y) {
    double nx = m->a * x + m->c * y + m->e;
    double ny = m->b * x + m->d * y + m->f;
    *out_x = nx;
    *out_y = ny;
    return SVGDOC_STATUS_SUCCESS;
}
