#pragma once

#include "converter/bbox.h"

// Affine matrix: (x, y) maps to (a x + c y + e, b x + d y + f). Same layout as the
// document library's matrix, so a matrix received from it serves without conversion.
// The building operations append their step: it acts after the matrix.
struct pel_matrix_t {
    double a;
    double b;
    double c;
    double d;
    double e;
    double f;
};

pel_matrix_t *pel_matrix_identity(pel_matrix_t *m);
bool pel_matrix_equal(const pel_matrix_t *first, const pel_matrix_t *second);
void pel_matrix_multiply(pel_matrix_t *out, const pel_matrix_t *first, const pel_matrix_t *second);
void pel_matrix_invert(pel_matrix_t *m);
void pel_matrix_translate(pel_matrix_t *m, double tx, double ty);
void pel_matrix_scale(pel_matrix_t *m, double sx, double sy);
void pel_matrix_rotate(pel_matrix_t *m, double degrees);
// matrix := first then matrix: first acts on points before the matrix does.
void pel_matrix_precede(pel_matrix_t *m, const pel_matrix_t *first);
// matrix := scale(s, s) then matrix.
void pel_matrix_precede_scale(pel_matrix_t *m, double s);
void pel_matrix_transform_point(const pel_matrix_t *m, double x, double y, double *out_x,
                                double *out_y);
void pel_matrix_transform_bbox(const pel_matrix_t *m, const pel_bbox_t *box, pel_bbox_t *out);
void pel_matrix_print(const pel_matrix_t *m);
