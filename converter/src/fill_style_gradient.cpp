#include "converter/engine.h"
#include "converter/fill_style.h"
#include "converter/gstate.h"
#include "converter/matrix.h"
#include "converter/movie.h"
#include "svgdoc/gradient.h"

#include "swf/gradient.h"
#include "swf/settings.h"
#include "swf/shape.h"
#include "swf/style.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;
constexpr double square = 32768.0; // side of the SWF gradient square
constexpr int max_entries = 15;    // an SWF 8 gradient holds no more
static_assert(max_entries <= pel_gradient_memo_t::capacity);

std::uint8_t byte_of(int v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

swf::Rgba stop_rgba(const pel_gstate_t *state, const svgdoc_gradient_stop_t &stop) {
    return swf::Rgba{
        byte_of(pel_color_red(state, &stop.color)), byte_of(pel_color_green(state, &stop.color)),
        byte_of(pel_color_blue(state, &stop.color)), byte_of(pel_paint_alpha(state, stop.opacity))};
}

swf::FillStyle *solid_of_stop(pel_movie_t *movie, const pel_gstate_t *state,
                              const svgdoc_gradient_stop_t &stop) {
    return pel_movie_keep(movie, swf::FillStyle::create_solid(stop_rgba(state, stop)),
                          PEL_OBJECT_FILL_STYLE);
}

bool finite(const pel_matrix_t &m) {
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
           std::isfinite(m.e) && std::isfinite(m.f);
}

// A state's unit mode, put back when this goes.
class unit_mode {
  public:
    explicit unit_mode(pel_gstate_t *state)
        : state_(state), scale_(state->scale), saved_scale_(state->saved_scale),
          bbox_units_(state->bbox_units) {}
    unit_mode(const unit_mode &) = delete;
    unit_mode &operator=(const unit_mode &) = delete;
    ~unit_mode() {
        state_->scale = scale_;
        state_->saved_scale = saved_scale_;
        state_->bbox_units = bbox_units_;
    }

  private:
    pel_gstate_t *state_;
    double scale_, saved_scale_;
    int bbox_units_;
};

// The geometry of the gradient in the coordinates the matrix is built in.
struct geometry {
    double x1, y1, dx, dy, len;      // linear
    double cx, cy, r, fx, fy, focal; // radial
};

geometry resolve_geometry(pel_gstate_t *state, const svgdoc_gradient_t *g) {
    geometry out{};
    double v[SVGDOC_GRADIENT_GEOMETRY_COUNT];
    for (int i = 0; i < SVGDOC_GRADIENT_GEOMETRY_COUNT; ++i)
        v[i] = pel_length_resolve(state, &g->geometry[i]);
    if (g->kind == SVGDOC_GRADIENT_LINEAR) {
        out.x1 = v[0];
        out.y1 = v[1];
        out.dx = v[2] - v[0];
        out.dy = v[3] - v[1];
        out.len = std::sqrt(out.dx * out.dx + out.dy * out.dy);
    } else {
        out.cx = v[0];
        out.cy = v[1];
        out.r = v[2];
        out.fx = v[3];
        out.fy = v[4];
        double d = std::sqrt((out.fx - out.cx) * (out.fx - out.cx) +
                             (out.fy - out.cy) * (out.fy - out.cy));
        if (d > out.r) d = out.r;
        out.focal = out.r != 0 ? d / out.r : 0;
    }
    return out;
}

// The start of the matrix of a gradient in bounding-box units, which no box enters: the
// gradient square onto the unit square, then the gradient's own transform.
pel_matrix_t bbox_units_start(const svgdoc_gradient_t *g, const geometry &geo,
                              const pel_matrix_t &transform) {
    pel_matrix_t m;
    pel_matrix_identity(&m);
    pel_matrix_scale(&m, 1 / square, 1 / square);
    pel_matrix_translate(&m, 0.5, 0.5);
    if (g->kind == SVGDOC_GRADIENT_LINEAR) {
        pel_matrix_scale(&m, geo.len, geo.len);
        pel_matrix_rotate(&m, std::atan2(geo.dy, geo.dx) * 180 / pi);
        pel_matrix_translate(&m, geo.x1, geo.y1);
    } else {
        pel_matrix_translate(&m, -0.5, -0.5);
        pel_matrix_scale(&m, 2 * geo.r, 2 * geo.r);
        pel_matrix_rotate(&m, std::atan2(geo.fy - geo.cy, geo.fx - geo.cx) * 180 / pi);
        pel_matrix_translate(&m, geo.cx, geo.cy);
    }
    pel_matrix_multiply(&m, &m, &transform);
    return m;
}

// Maps the gradient square onto the shape, expressed relative to the shape box, which is
// how the writer takes a gradient fill's matrix. In bounding-box units the matrix starts
// from start (bbox_units_start), else from the box.
pel_matrix_t gradient_matrix(const svgdoc_gradient_t *g, const geometry &geo,
                             const pel_matrix_t &transform, const pel_matrix_t &start,
                             const pel_bbox_t *box) {
    const bool bbox_units = g->units == SVGDOC_UNITS_OBJECT_BOUNDING_BOX;
    const double x0 = box->min_x, y0 = box->min_y;
    const double bw = pel_bbox_width(box), bh = pel_bbox_height(box);
    pel_matrix_t m;
    if (bbox_units) {
        m = start;
        pel_matrix_scale(&m, bw, bh);
        pel_matrix_translate(&m, x0, y0);
    } else {
        pel_matrix_identity(&m);
        pel_matrix_scale(&m, bw / square, bh / square);
        pel_matrix_translate(&m, bw / 2 + x0, bh / 2 + y0);
        if (g->kind == SVGDOC_GRADIENT_LINEAR) {
            pel_matrix_translate(&m, -x0, -y0);
            pel_matrix_scale(&m, geo.len / bw, geo.len / bw);
            pel_matrix_rotate(&m, std::atan2(geo.dy, geo.dx) * 180 / pi);
            pel_matrix_translate(&m, geo.x1, geo.y1);
        } else {
            pel_matrix_translate(&m, -(bw / 2 + x0), -(bh / 2 + y0));
            pel_matrix_scale(&m, 2 * geo.r / bw, 2 * geo.r / bh);
            pel_matrix_rotate(&m, std::atan2(geo.fy - geo.cy, geo.fx - geo.cx) * 180 / pi);
            pel_matrix_translate(&m, geo.cx, geo.cy);
        }
        pel_matrix_multiply(&m, &m, &transform);
    }
    pel_matrix_translate(&m, -(bw / 2 + x0), -(bh / 2 + y0));
    pel_matrix_scale(&m, square / bw, square / bh);
    m.e *= bw / square;
    m.f *= bh / square;
    return m;
}

// What a gradient in bounding-box units gives before any box: its geometry and the start of
// its matrix. They come from the gradient's geometry and transform and, in that unit mode,
// from the state's dpi and font size alone, so the ones met last are kept by those bits: a
// document fills many shapes from few gradients.
class bbox_units_starts {
  public:
    struct found {
        geometry geo;
        pel_matrix_t start;
    };
    // The slot for the gradient in the state, and whether it holds its values already.
    found *get(const svgdoc_gradient_t *g, const pel_gstate_t *state, bool *hit) {
        key k;
        std::memset(&k, 0, sizeof k); // no padding byte may tell two keys apart
        k.kind = g->kind;
        k.dpi = state->dpi;
        k.font_size = state->font_size.scaled;
        std::memcpy(k.geometry, g->geometry, sizeof k.geometry);
        k.transform = g->transform;
        for (slot &s : slots_) {
            if (s.used && std::memcmp(&s.k, &k, sizeof k) == 0) {
                *hit = true;
                return &s.value;
            }
        }
        slot &s = slots_[next_];
        next_ = (next_ + 1) % slot_count;
        s.k = k;
        s.used = true;
        *hit = false;
        return &s.value;
    }

  private:
    struct key {
        int kind;
        float dpi;
        double font_size;
        svgdoc_length_t geometry[SVGDOC_GRADIENT_GEOMETRY_COUNT];
        svgdoc_matrix_t transform;
    };
    struct slot {
        key k;
        bool used;
        found value;
    };
    static constexpr int slot_count = 4;
    slot slots_[slot_count] = {};
    int next_ = 0;
};

thread_local bbox_units_starts starts_seen;

// Two makes give the same writer gradient; floats compare by their bits.
bool same_make(const pel_gradient_memo_t &a, const pel_gradient_memo_t &b) {
    if (a.spread != b.spread || a.count != b.count ||
        std::bit_cast<std::uint32_t>(a.focal) != std::bit_cast<std::uint32_t>(b.focal))
        return false;
    for (int i = 0; i < a.count; ++i)
        if (std::bit_cast<std::uint32_t>(a.ratios[i]) !=
                std::bit_cast<std::uint32_t>(b.ratios[i]) ||
            std::memcmp(a.colors[i], b.colors[i], 4) != 0)
            return false;
    return true;
}

// Whether the fill memo's gradient style is what this make would give, and may go to `shape`.
bool memo_fits(const pel_fill_memo_t &memo, const void *made_of, std::uint8_t type,
               const float (&matrix)[6], float scale, const swf::Shape *shape) {
    if (!memo.gradient || memo.made_of != made_of || memo.type != type ||
        std::bit_cast<std::uint32_t>(memo.scale) != std::bit_cast<std::uint32_t>(scale))
        return false;
    for (int i = 0; i < 6; ++i)
        if (std::bit_cast<std::uint32_t>(memo.matrix[i]) != std::bit_cast<std::uint32_t>(matrix[i]))
            return false;
    return std::ranges::find(shape->fill_styles(), memo.gradient) == shape->fill_styles().end();
}

// A style for a stroke when shape is null, else for the shape's left fill.
swf::FillStyle *gradient_fill(pel_engine_t *engine, pel_gstate_t *state,
                              const svgdoc_gradient_t *gradient, const pel_bbox_t *box,
                              const swf::Shape *shape) {
    pel_movie_t *movie = engine->movie;
    // Strokes keep styles of their own: line styles are told apart by their fill.
    auto solid = [&](const svgdoc_gradient_stop_t &stop) {
        return shape ? pel_paint_shape_solid_fill(movie, shape, stop_rgba(state, stop))
                     : solid_of_stop(movie, state, stop);
    };
    if (!gradient || gradient->stop_count <= 0 || !gradient->stops) return nullptr;
    const svgdoc_gradient_stop_t &last = gradient->stops[gradient->stop_count - 1];
    if (gradient->stop_count == 1) return solid(gradient->stops[0]);
    const double bw = pel_bbox_width(box), bh = pel_bbox_height(box);
    // A flat or unmeasurable box cannot carry a gradient.
    if (!pel_bbox_is_valid(box) || !(bw != 0) || !(bh != 0) || !std::isfinite(bw) ||
        !std::isfinite(bh))
        return solid(last);

    const bool bbox_units = gradient->units == SVGDOC_UNITS_OBJECT_BOUNDING_BOX;
    pel_matrix_t transform{}; // the given one with the state's scale; unused when known
    geometry geo;
    bool known = false;
    bbox_units_starts::found *start =
        bbox_units ? starts_seen.get(gradient, state, &known) : nullptr;
    if (known) {
        geo = start->geo;
    } else {
        const pel_matrix_t given{gradient->transform.a, gradient->transform.b,
                                 gradient->transform.c, gradient->transform.d,
                                 gradient->transform.e, gradient->transform.f};
        // The state may already be in the unit mode of a clip path's or mask's bounding-box
        // contents, which the fractions of the gradient must not take: its own unit mode is
        // set for these two and then put back as it was.
        const unit_mode kept{state};
        if (bbox_units) {
            pel_gstate_leave_bbox_units(state);
            pel_gstate_enter_bbox_units(state, 1.0);
        }
        pel_gstate_scale_matrix(state, &given, &transform);
        geo = resolve_geometry(state, gradient);
        if (start) *start = {geo, bbox_units_start(gradient, geo, transform)};
    }

    if (gradient->kind == SVGDOC_GRADIENT_LINEAR ? (geo.dx == 0 && geo.dy == 0) : geo.r == 0)
        return solid(last);
    const pel_matrix_t m =
        gradient_matrix(gradient, geo, transform, start ? start->start : transform, box);
    // Overflowing geometry or a singular transform would write a meaningless matrix.
    if (!finite(m)) return solid(last);

    // What the writer gradient is made of; the one made last is shared when it matches.
    pel_gradient_memo_t want{};
    switch (gradient->spread) {
    case SVGDOC_SPREAD_REPEAT:
        want.spread = 2;
        break;
    case SVGDOC_SPREAD_REFLECT:
        want.spread = 1;
        break;
    default:
        want.spread = 0;
        break;
    }
    want.count = std::min(gradient->stop_count, max_entries);
    for (int i = 0; i < want.count; ++i) {
        const svgdoc_gradient_stop_t &stop = gradient->stops[i];
        const double ratio = std::clamp(stop.offset, 0.0, 1.0);
        want.ratios[i] = static_cast<float>(std::isnan(ratio) ? 0.0 : ratio);
        const swf::Rgba c = stop_rgba(state, stop);
        want.colors[i][0] = c.r;
        want.colors[i][1] = c.g;
        want.colors[i][2] = c.b;
        want.colors[i][3] = c.a;
    }
    std::uint8_t type = swf::FillStyle::linear_gradient;
    if (gradient->kind != SVGDOC_GRADIENT_LINEAR) {
        want.focal = pel_to_float(geo.focal);
        type = swf::FillStyle::focal_gradient;
    }
    pel_gradient_memo_t &memo = movie->gradient_memo;
    auto *g = static_cast<swf::Gradient *>(memo.gradient);
    if (!g || !same_make(memo, want)) {
        g = pel_movie_keep(movie, swf::Gradient::create(), PEL_OBJECT_GRADIENT);
        if (!g) return nullptr;
        g->set_spread_mode(want.spread);
        g->set_interpolation_mode(0);
        for (int i = 0; i < want.count; ++i)
            g->add_entry(want.ratios[i], swf::Rgba{want.colors[i][0], want.colors[i][1],
                                                   want.colors[i][2], want.colors[i][3]});
        if (type == swf::FillStyle::focal_gradient) g->set_focal_point(want.focal);
        want.gradient = g;
        memo = want;
    }
    const float matrix[6] = {pel_to_float(m.a), pel_to_float(m.b), pel_to_float(m.c),
                             pel_to_float(m.d), pel_to_float(m.e), pel_to_float(m.f)};
    const float scale = swf::scale();
    pel_fill_memo_t &shared = movie->fill_memo;
    if (shape && memo_fits(shared, g, type, matrix, scale, shape)) return shared.gradient;
    swf::FillStyle *style =
        pel_movie_keep(movie, swf::FillStyle::create_gradient(g, type), PEL_OBJECT_FILL_STYLE);
    if (!style) return nullptr;
    swf::Fill *fill = pel_movie_keep(movie, swf::Fill::create(style), PEL_OBJECT_FILL);
    if (!fill) return nullptr;
    fill->set_matrix(matrix[0], matrix[1], matrix[2], matrix[3], matrix[4], matrix[5]);
    if (shape) {
        shared.gradient = style;
        shared.made_of = g;
        shared.type = type;
        std::copy(std::begin(matrix), std::end(matrix), shared.matrix);
        shared.scale = scale;
    }
    return style;
}

} // namespace

swf::FillStyle *pel_paint_gradient_fill(pel_engine_t *engine, pel_gstate_t *state,
                                        const svgdoc_gradient_t *gradient, const pel_bbox_t *box) {
    return gradient_fill(engine, state, gradient, box, nullptr);
}

swf::FillStyle *pel_paint_shape_gradient_fill(pel_engine_t *engine, pel_gstate_t *state,
                                              const svgdoc_gradient_t *gradient,
                                              const pel_bbox_t *box, const swf::Shape *shape) {
    return gradient_fill(engine, state, gradient, box, shape);
}
