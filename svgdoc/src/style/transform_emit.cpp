/*
 * Passes a matrix on to the caller's render operations, refusing a null one with INVALID_CALL.
 */
#include "svgdoc/render_ops.h"
#include "svgdoc/transform.h"

svgdoc_status_t svgdoc_emit_transform(const svgdoc_matrix_t *m, const svgdoc_render_ops_t *ops,
                                      void *closure) {
    if (!m) return SVGDOC_STATUS_INVALID_CALL;
    return svgdoc_ops_transform(ops, closure, m);
}
