#pragma once

#include "svgdoc/status.h"
#include "svgdoc/xml_tree.h"

// Affine transforms and the parser of SVG transform lists.

struct svgdoc_element_t;
struct svgdoc_render_ops_t;

// Maps (x, y) to (a x + c y + e, b x + d y + f).
struct svgdoc_matrix_t {
    double a, b, c, d, e, f;
};

extern const svgdoc_matrix_t svgdoc_matrix_identity;

svgdoc_status_t svgdoc_matrix_init_identity(svgdoc_matrix_t *m);
svgdoc_status_t svgdoc_matrix_init(svgdoc_matrix_t *m, double a, double b, double c, double d,
                                   double e, double f);
svgdoc_status_t svgdoc_matrix_init_translate(svgdoc_matrix_t *m, double tx, double ty);
svgdoc_status_t svgdoc_matrix_init_scale(svgdoc_matrix_t *m, double sx, double sy);
svgdoc_status_t svgdoc_matrix_init_rotate(svgdoc_matrix_t *m, double degrees);
svgdoc_status_t svgdoc_matrix_init_skew_x(svgdoc_matrix_t *m, double degrees);
svgdoc_status_t svgdoc_matrix_init_skew_y(svgdoc_matrix_t *m, double degrees);
svgdoc_status_t svgdoc_matrix_reset(svgdoc_matrix_t *m);

// The step operations put the new step in front: it acts on a point first.
svgdoc_status_t svgdoc_matrix_translate(svgdoc_matrix_t *m, double tx, double ty);
svgdoc_status_t svgdoc_matrix_scale(svgdoc_matrix_t *m, double sx, double sy);
svgdoc_status_t svgdoc_matrix_scale_uniform(svgdoc_matrix_t *m, double s);
svgdoc_status_t svgdoc_matrix_rotate(svgdoc_matrix_t *m, double degrees);
svgdoc_status_t svgdoc_matrix_skew_x(svgdoc_matrix_t *m, double degrees);
svgdoc_status_t svgdoc_matrix_skew_y(svgdoc_matrix_t *m, double degrees);

// out := first then second; out must be neither input.
svgdoc_status_t svgdoc_matrix_multiply(svgdoc_matrix_t *out, const svgdoc_matrix_t *first,
                                       const svgdoc_matrix_t *second);
// m := m then other.
svgdoc_status_t svgdoc_matrix_append(svgdoc_matrix_t *m, const svgdoc_matrix_t *other);
// target := m then target.
svgdoc_status_t svgdoc_matrix_prepend(const svgdoc_matrix_t *m, svgdoc_matrix_t *target);
svgdoc_status_t svgdoc_matrix_transform_point(const svgdoc_matrix_t *m, double x, double y,
                                              double *out_x, double *out_y);

// Hands the matrix to the engine's transform operation.
svgdoc_status_t svgdoc_emit_transform(const svgdoc_matrix_t *m, const svgdoc_render_ops_t *ops,
                                      void *closure);

// A transform list ("translate(10) scale(2)") as one matrix; 17 for any syntax error.
svgdoc_status_t svgdoc_transform_parse(svgdoc_matrix_t *m, const char *text);
// The element's transform attribute into matrix; absent leaves matrix as it is.
svgdoc_status_t svgdoc_transform_apply_attribute(svgdoc_element_t *element, svgdoc_matrix_t *matrix,
                                                 svgdoc_xml_attr_list_t *attributes);
