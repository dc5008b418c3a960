/*
 * Sets up the coordinate system for a viewport, its view box and element transforms. Coordinates
 * are kept multiplied by the state's scale, chosen so that the larger side stays within the
 * movie's extent limits, and the ctm makes up for that factor so that the drawing keeps its place
 * and size. pel_set_viewport has to come first: its results serve as sizes for pel_apply_view_box
 * and as the rectangle for pel_viewport_clipping_path. Matrices are put in front of the ctm, so
 * the order of calls matters.
 */
#include "converter/containers.h"
#include "converter/engine.h"
#include "converter/handlers.h"
#include "converter/movie.h"

namespace {

pel_engine_t *as_engine(void *closure) {
    return static_cast<pel_engine_t *>(closure);
}

} // namespace

svgdoc_status_t pel_set_viewport(void *closure, const svgdoc_length_t *x, const svgdoc_length_t *y,
                                 const svgdoc_length_t *width, const svgdoc_length_t *height) {
    pel_engine_t *engine = as_engine(closure);
    pel_gstate_t *s = engine->state;
    // The four lengths are resolved before the percentage bases change below, since a percentage
    // here refers to the enclosing viewport.
    s->viewport_x.unscaled = pel_length_resolve_unscaled(s, x);
    s->viewport_y.unscaled = pel_length_resolve_unscaled(s, y);
    s->viewport_width.unscaled = pel_length_resolve_unscaled(s, width);
    s->viewport_height.unscaled = pel_length_resolve_unscaled(s, height);

    const double w = s->viewport_width.unscaled, h = s->viewport_height.unscaled;
    const double m = h > w ? h : w;
    const pel_movie_t *movie = engine->movie;
    if (movie) {
        // Zero means that the scale stays. An oversized viewport may only lower the scale and an
        // undersized one may only raise it: with a limit of 1000 and a side of 4000, the candidate
        // 0.25 replaces a scale of 1 but not one of 0.1.
        double k = 0.0;
        if (m > movie->max_extent) {
            const double candidate = movie->max_extent / m;
            if (candidate < s->scale) k = candidate;
        } else if (m > 0.0 && m < movie->min_extent) {
            const double candidate = movie->min_extent / m;
            if (candidate > s->scale) k = candidate;
        }
        if (k > 0.0) {
            // Going from scale 1 to 0.25 makes coordinates four times smaller, so both matrices
            // gain a factor of 4 and points stay put. This needs the old scale, so it must precede
            // the assignment below.
            pel_matrix_precede_scale(&s->ctm, s->scale / k);
            pel_matrix_precede_scale(&s->parent_ctm, s->scale / k);
            s->scale = k;
            // Text and em lengths below keep their size in the new scale.
            s->font_size.scaled = s->font_size.unscaled * k;
        }
    }
    s->parent_scale = s->scale;
    s->viewport_x.scaled = s->viewport_x.unscaled * s->scale;
    s->viewport_y.scaled = s->viewport_y.unscaled * s->scale;
    s->viewport_width.scaled = s->viewport_width.unscaled * s->scale;
    s->viewport_height.scaled = s->viewport_height.unscaled * s->scale;
    // From here on, percentages in the content refer to this viewport.
    s->percent_base_width = s->viewport_width;
    s->percent_base_height = s->viewport_height;
    const pel_matrix_t t = {1.0, 0.0, 0.0, 1.0, s->viewport_x.scaled, s->viewport_y.scaled};
    // Only the ctm moves to the viewport's origin; parent_ctm does not, which is why the clipping
    // code adds the origin itself.
    pel_matrix_precede(&s->ctm, &t);
    s->viewport_set = 1;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t pel_apply_view_box(void *closure, const svgdoc_view_box_t *view_box,
                                   const svgdoc_length_t *width, const svgdoc_length_t *height) {
    pel_engine_t *engine = as_engine(closure);
    pel_gstate_t *s = engine->state;
    // A percentage size is the viewport's own: once set_viewport ran, the percentage bases
    // are that viewport, and resolving again would apply the percentage twice.
    const bool own = s->viewport_set != 0;
    // Both sizes must be read before the scale and the percentage bases are replaced below.
    const double a = own && width->unit == SVGDOC_LENGTH_UNIT_PERCENT
                         ? s->viewport_width.scaled
                         : pel_length_resolve(s, width);
    const double b = own && height->unit == SVGDOC_LENGTH_UNIT_PERCENT
                         ? s->viewport_height.scaled
                         : pel_length_resolve(s, height);
    s->percent_base_width.unscaled = view_box->width;
    s->percent_base_height.unscaled = view_box->height;

    const double m = view_box->height > view_box->width ? view_box->height : view_box->width;
    // The new scale comes from the view box alone and replaces the old one instead of multiplying
    // it.
    double scale = 1.0;
    if (engine->movie) {
        if (m > engine->movie->max_extent)
            scale = engine->movie->max_extent / m;
        else if (m > 0.0 && m < engine->movie->min_extent)
            scale = engine->movie->min_extent / m;
    }
    s->scale = scale;
    s->font_size.scaled = s->font_size.unscaled * scale;
    s->percent_base_width.scaled = view_box->width * scale;
    s->percent_base_height.scaled = view_box->height * scale;

    svgdoc_view_box_t scaled = *view_box;
    scaled.x *= scale;
    scaled.y *= scale;
    scaled.width *= scale;
    scaled.height *= scale;
    svgdoc_matrix_t vb;
    // The matrix maps the scaled view box onto a size in the old scale, so it absorbs the change
    // of scale. A view box 100 wide at scale 10 counts as 1000; fitted to 200 it gives a factor of
    // 0.2, and a point at 50 lands at 500 * 0.2 = 100, as it would unscaled.
    svgdoc_status_t status = svgdoc_view_box_get_matrix(&scaled, a, b, &vb);
    if (status) return status;
    const pel_matrix_t m2 = {vb.a, vb.b, vb.c, vb.d, vb.e, vb.f};
    pel_matrix_precede(&s->ctm, &m2);
    if (pel_engine_in_root_state(engine)) engine->root_view_box = 1;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t pel_viewport_clipping_path(void *closure, const svgdoc_length_t *top,
                                           const svgdoc_length_t *right,
                                           const svgdoc_length_t *bottom,
                                           const svgdoc_length_t *left) {
    pel_engine_t *engine = as_engine(closure);
    pel_gstate_t *s = engine->state;
    // Without a viewport there is no rectangle to clip to.
    if (!s->viewport_set) return SVGDOC_STATUS_SUCCESS;
    const double t = pel_length_resolve_parent(s, top);
    const double r = pel_length_resolve_parent(s, right);
    const double b = pel_length_resolve_parent(s, bottom);
    const double l = pel_length_resolve_parent(s, left);
    // The stage already clips the root viewport; a clip pair there would only push every item
    // one level down, where scripts no longer find the named clips as _root.<id>, and would
    // cut content off a stage sized from the content.
    if (pel_engine_in_root_state(engine) && t == 0 && r == 0 && b == 0 && l == 0)
        return SVGDOC_STATUS_SUCCESS;
    // The insets shrink the rectangle from each side: a left of 5 and a right of 10 turn a width
    // of 100 into 85, starting 5 further in.
    return pel_clip_push_rect(engine->movie, s, &s->parent_ctm, s->viewport_x.scaled + l,
                              s->viewport_y.scaled + t, s->viewport_width.scaled - l - r,
                              s->viewport_height.scaled - t - b);
}

svgdoc_status_t pel_transform(void *closure, const svgdoc_matrix_t *matrix) {
    pel_engine_t *engine = as_engine(closure);
    pel_gstate_t *s = engine->state;
    const pel_matrix_t m = {matrix->a, matrix->b, matrix->c, matrix->d, matrix->e, matrix->f};
    pel_matrix_t scaled;
    // The matrix is given in user units but will act on scaled coordinates, so it is converted for
    // the state's scale before it joins the ctm.
    pel_gstate_scale_matrix(s, &m, &scaled);
    pel_matrix_precede(&s->ctm, &scaled);
    return SVGDOC_STATUS_SUCCESS;
}
