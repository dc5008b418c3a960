#include "converter/pattern_fill.h"

#include "converter/bbox.h"
#include "converter/containers.h"
#include "converter/engine.h"
#include "converter/fill_style.h"
#include "converter/gstate.h"
#include "converter/matrix.h"
#include "converter/movie.h"
#include "raster/cairo_calls.h"
#include "raster/raster_engine.h"
#include "svgdoc/document.h"
#include "svgdoc/refs.h"
#include "svgdoc/view_box.h"

#include "swf/bitmap.h"
#include "swf/settings.h"
#include "swf/style.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

// SWF has no pattern paint: one tile of the pattern's content is drawn by the raster engine
// at its size on the page times the pattern resolution, and becomes a repeating bitmap fill
// whose matrix maps the bitmap's pixels back onto the tile in the shape's coordinates.

svgdoc_length_t *pel_length_init(svgdoc_length_t *length, double value, svgdoc_length_unit_t unit,
                                 svgdoc_length_orientation_t orientation) {
    length->value = value;
    length->unit = unit;
    length->orientation = orientation;
    return length;
}

void pel_pixels_to_argb_bytes(unsigned char *pixels, int width, int height) {
    const std::uint16_t probe = 1;
    unsigned char first;
    std::memcpy(&first, &probe, 1);
    if (first == 0) return; // big-endian: the words already lie as A, R, G, B
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::size_t i = 0; i < count; ++i) {
        unsigned char *p = pixels + 4 * i;
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        p[0] = static_cast<unsigned char>(v >> 24);
        p[1] = static_cast<unsigned char>((v >> 16) & 0xFF);
        p[2] = static_cast<unsigned char>((v >> 8) & 0xFF);
        p[3] = static_cast<unsigned char>(v & 0xFF);
    }
}

namespace {

bool finite(const pel_matrix_t &m) {
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
           std::isfinite(m.e) && std::isfinite(m.f);
}

// The objects of one tile, released in the order that leaves nothing destroyed twice: the
// raster engine first (it unwinds whatever states a failed render left, with their own
// contexts), then the context, then the surface.
struct Tile {
    cairo_surface_t *surface = nullptr;
    cairo_t *cr = nullptr;
    raster_engine_t *raster = nullptr;

    svgdoc_status_t release_engine() {
        svgdoc_status_t s = raster_engine_destroy(raster);
        raster = nullptr;
        return s;
    }
    void release_context() {
        if (cr) cairo_destroy(cr);
        cr = nullptr;
    }
    ~Tile() {
        release_engine();
        release_context();
        if (surface) cairo_surface_destroy(surface);
    }
};

struct content_t {
    Tile *tile;
    const svgdoc_pattern_ref_t *pattern;
};

svgdoc_status_t render_content(pel_engine_t *engine, void *closure) {
    const auto *c = static_cast<const content_t *>(closure);
    const svgdoc_status_t s = raster_engine_render_element_list(c->tile->raster, engine->document,
                                                                c->pattern->handle, c->tile->cr);
    // A nested tile that failed was drawn on as far as it went, but the failure is recorded
    // in the document: this tile is not whole either.
    return s != SVGDOC_STATUS_SUCCESS ? s : svgdoc_get_status(engine->document);
}

// The library fits a bounding-box pattern's view box into the pattern's width and height as
// fractions of the box, whose proportions are not the tile's: the matrix that undoes that fit
// and fits the view box into the tile's real size (w by h) instead, then scales to the
// pixels. The lengths are measured as the raster engine resolves them, in the tile's viewport.
bool real_view_box_fit(const svgdoc_render_ops_t *ops, void *closure,
                       const svgdoc_pattern_ref_t *pattern, double w, double h, int iw, int ih,
                       pel_matrix_t *out) {
    double lw = 0, lh = 0;
    if (ops->measure_position(closure, &pattern->width, &pattern->height, &lw, &lh) !=
        SVGDOC_STATUS_SUCCESS)
        return false;
    // The view box is applied after the pattern's own viewport: percentages then refer to it.
    if (pattern->width.unit == SVGDOC_LENGTH_UNIT_PERCENT) lw *= pattern->width.value / 100;
    if (pattern->height.unit == SVGDOC_LENGTH_UNIT_PERCENT) lh *= pattern->height.value / 100;
    svgdoc_matrix_t given, wanted;
    if (svgdoc_view_box_get_matrix(&pattern->view_box, lw, lh, &given) != SVGDOC_STATUS_SUCCESS ||
        svgdoc_view_box_get_matrix(&pattern->view_box, w, h, &wanted) != SVGDOC_STATUS_SUCCESS)
        return false;
    pel_matrix_t undo{given.a, given.b, given.c, given.d, given.e, given.f};
    const double det = undo.a * undo.d - undo.b * undo.c;
    if (!(det != 0) || !std::isfinite(det)) return false;
    pel_matrix_invert(&undo);
    const pel_matrix_t fit{wanted.a, wanted.b, wanted.c, wanted.d, wanted.e, wanted.f};
    pel_matrix_multiply(out, &undo, &fit);
    pel_matrix_scale(out, iw / w, ih / h);
    return finite(*out);
}

// Draws the content into the tile's surface; false when any step fails. With real_size (the
// tile's width and height in the shape's coordinates), the view box is fitted to it.
bool draw_tile(pel_engine_t *engine, const svgdoc_pattern_ref_t *pattern, const pel_matrix_t &r,
               const double *real_size, int iw, int ih, Tile &tile) {
    if (!raster_cairo_load()) return false;
    tile.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, iw, ih);
    if (cairo_surface_status(tile.surface) != CAIRO_STATUS_SUCCESS) return false;
    tile.cr = cairo_create(tile.surface);
    if (cairo_status(tile.cr) != CAIRO_STATUS_SUCCESS) return false;
    if (raster_engine_create(&tile.raster) != SVGDOC_STATUS_SUCCESS) return false;
    const svgdoc_render_ops_t *ops = nullptr;
    void *closure = nullptr;
    raster_engine_get_render_ops(tile.raster, &ops, &closure);
    if (raster_engine_set_cairo_context(tile.raster, tile.cr) != SVGDOC_STATUS_SUCCESS)
        return false;
    if (ops->begin_group(closure, 1.0, nullptr, nullptr) != SVGDOC_STATUS_SUCCESS) return false;
    svgdoc_length_t x, y, w, h;
    pel_length_init(&x, 0, SVGDOC_LENGTH_UNIT_PX, SVGDOC_ORIENTATION_HORIZONTAL);
    pel_length_init(&y, 0, SVGDOC_LENGTH_UNIT_PX, SVGDOC_ORIENTATION_VERTICAL);
    pel_length_init(&w, iw, SVGDOC_LENGTH_UNIT_PX, SVGDOC_ORIENTATION_HORIZONTAL);
    pel_length_init(&h, ih, SVGDOC_LENGTH_UNIT_PX, SVGDOC_ORIENTATION_VERTICAL);
    if (ops->set_viewport(closure, &x, &y, &w, &h) != SVGDOC_STATUS_SUCCESS) return false;
    pel_matrix_t m = r;
    if (real_size &&
        !real_view_box_fit(ops, closure, pattern, real_size[0], real_size[1], iw, ih, &m))
        m = r;
    const svgdoc_matrix_t to_pixels{m.a, m.b, m.c, m.d, m.e, m.f};
    if (ops->transform(closure, &to_pixels) != SVGDOC_STATUS_SUCCESS) return false;
    // The tile may be asked for in the middle of a text run, which it must leave as it is.
    content_t content{&tile, pattern};
    if (pel_engine_render_isolated(engine, render_content, &content) != SVGDOC_STATUS_SUCCESS)
        return false;
    if (ops->end_group(closure, 1.0) != SVGDOC_STATUS_SUCCESS) return false;
    if (tile.release_engine() != SVGDOC_STATUS_SUCCESS) return false;
    tile.release_context();
    return cairo_surface_status(tile.surface) == CAIRO_STATUS_SUCCESS;
}

} // namespace

swf::FillStyle *pel_paint_pattern_fill(pel_engine_t *engine, pel_gstate_t *state,
                                       const svgdoc_pattern_ref_t *pattern, const pel_bbox_t *box) {
    if (!engine || !state || !pattern || !box || !engine->document || !engine->movie)
        return nullptr;
    const bool bbox_units = pattern->units == SVGDOC_UNITS_OBJECT_BOUNDING_BOX;
    if (bbox_units) pel_gstate_enter_bbox_units(state, 1.0);
    const pel_matrix_t given{pattern->transform.a, pattern->transform.b, pattern->transform.c,
                             pattern->transform.d, pattern->transform.e, pattern->transform.f};
    pel_matrix_t p;
    pel_gstate_scale_matrix(state, &given, &p);
    const double x = pel_length_resolve(state, &pattern->x);
    const double y = pel_length_resolve(state, &pattern->y);
    const double pw = pel_length_resolve(state, &pattern->width);
    const double ph = pel_length_resolve(state, &pattern->height);
    if (bbox_units) pel_gstate_leave_bbox_units(state);

    const double bw = pel_bbox_width(box), bh = pel_bbox_height(box);
    const double x0 = box->min_x, y0 = box->min_y;
    if (!pel_bbox_is_valid(box) || !(bw > 0) || !(bh > 0) || !(pw > 0) || !(ph > 0)) return nullptr;
    if (!std::isfinite(bw) || !std::isfinite(bh) || !std::isfinite(pw) || !std::isfinite(ph) ||
        !std::isfinite(x) || !std::isfinite(y) || !finite(p))
        return nullptr;

    // The tile's box on the page, which gives its size in pixels.
    const pel_bbox_t unit_tile{0, 0, pw, ph};
    pel_bbox_t page;
    pel_matrix_transform_bbox(&p, &unit_tile, &page);
    if (bbox_units) {
        pel_matrix_t onto_box;
        pel_matrix_identity(&onto_box);
        pel_matrix_scale(&onto_box, bw, bh);
        pel_matrix_translate(&onto_box, x0, y0);
        pel_matrix_transform_bbox(&onto_box, &page, &page);
    }
    pel_matrix_transform_bbox(&state->ctm, &page, &page);
    const double page_w = pel_bbox_width(&page), page_h = pel_bbox_height(&page);
    double factor = engine->pattern_resolution;
    // Sizes are checked before any cast: nothing measurable, or no factor, gives no tile.
    if (!(page_w > 0) || !(page_h > 0) || !std::isfinite(page_w) || !std::isfinite(page_h) ||
        !(factor > 0) || !std::isfinite(factor))
        return nullptr;
    // A tile beyond the largest side is drawn at the factor that brings it down to it; the
    // fill matrix below follows the bitmap's real size, so the picture stays in place.
    const double larger = std::max(page_w, page_h);
    const double side = engine->pattern_pixels < PEL_PATTERN_PIXEL_BUDGET
                            ? PEL_PATTERN_MAX_TILE_SIDE
                            : PEL_PATTERN_SPENT_TILE_SIDE;
    const bool capped = larger * factor > side;
    if (capped) factor = side / larger;
    int iw = static_cast<int>(page_w * factor + 0.5);
    int ih = static_cast<int>(page_h * factor + 0.5);
    // A long thin tile keeps its short side when only the lowered factor took it away.
    if (capped && page_w * engine->pattern_resolution >= 1) iw = std::max(iw, 1);
    if (capped && page_h * engine->pattern_resolution >= 1) ih = std::max(ih, 1);
    // Less than half a pixel either way: nothing to show.
    if (iw <= 0 || ih <= 0) return nullptr;

    // From the pattern content's coordinates to tile pixels.
    pel_matrix_t r;
    pel_matrix_identity(&r);
    if (pattern->has_view_box || pattern->units == pattern->content_units) {
        // Bounding-box content in bounding-box units is already in the tile's fractions.
        if (!bbox_units) pel_matrix_scale(&r, state->scale, state->scale);
    } else if (!bbox_units) {
        pel_matrix_scale(&r, bw, bh);
    } else {
        pel_matrix_scale(&r, state->scale / bw, state->scale / bh);
    }
    pel_matrix_scale(&r, iw / pw, ih / ph);

    Tile tile;
    engine->pattern_pixels += static_cast<double>(iw) * ih;
    const double real_size[2] = {pw * bw, ph * bh};
    const bool refit = bbox_units && pattern->has_view_box;
    if (!draw_tile(engine, pattern, r, refit ? real_size : nullptr, iw, ih, tile)) return nullptr;
    cairo_surface_flush(tile.surface);
    unsigned char *pixels = cairo_image_surface_get_data(tile.surface);
    if (!pixels || cairo_image_surface_get_stride(tile.surface) != 4 * iw) return nullptr;
    pel_pixels_to_argb_bytes(pixels, iw, ih);

    pel_movie_t *movie = engine->movie;
    swf::Bitmap *bitmap =
        pel_movie_keep(movie,
                       swf::Bitmap::from_raw(pixels, 0, 3, static_cast<std::uint16_t>(iw),
                                             static_cast<std::uint16_t>(ih)),
                       PEL_OBJECT_BITMAP);
    if (!bitmap) return nullptr;
    swf::FillStyle *style = pel_movie_keep(
        movie, swf::FillStyle::create_bitmap(bitmap, swf::FillStyle::repeating_bitmap),
        PEL_OBJECT_FILL_STYLE);
    if (!style) return nullptr;

    // From bitmap pixels to the shape's coordinates, then a, b, c, d in twips per pixel with
    // the translation left in user units (the writer scales it).
    pel_matrix_t f;
    pel_matrix_identity(&f);
    pel_matrix_scale(&f, pw / iw, ph / ih);
    pel_matrix_translate(&f, x, y);
    pel_matrix_multiply(&f, &f, &p);
    if (bbox_units) {
        pel_matrix_scale(&f, bw, bh);
        pel_matrix_translate(&f, x0, y0);
    }
    const double s = swf::scale();
    pel_matrix_scale(&f, s, s);
    f.e /= s;
    f.f /= s;

    swf::Fill *fill = pel_movie_keep(movie, swf::Fill::create(style), PEL_OBJECT_FILL);
    if (!fill) return nullptr;
    fill->set_matrix(pel_to_float(f.a), pel_to_float(f.b), pel_to_float(f.c), pel_to_float(f.d),
                     pel_to_float(f.e), pel_to_float(f.f));
    return style;
}
