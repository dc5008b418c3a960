#include "converter/containers.h"
#include "converter/engine.h"
#include "converter/fill_style.h"
#include "converter/gstate.h"
#include "converter/matrix.h"
#include "converter/movie.h"
#include "converter/outline.h"
#include "converter/shapes.h"
#include "line_style.h"
#include "path_extent.h"
#include "shape_later.h"

#include "swf/shape.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

void pel_path_segment_scaled(const svgdoc_path_op_t *node, double f, svgdoc_path_op_t *out) {
    svgdoc_path_op_copy(out, node);
    switch (node->kind) {
    case SVGDOC_PATH_OP_CURVE_TO:
        out->x2 *= f;
        out->y2 *= f;
        [[fallthrough]];
    case SVGDOC_PATH_OP_QUADRATIC_CURVE_TO:
        out->x1 *= f;
        out->y1 *= f;
        [[fallthrough]];
    case SVGDOC_PATH_OP_MOVE_TO:
    case SVGDOC_PATH_OP_LINE_TO:
        out->x *= f;
        out->y *= f;
        break;
    case SVGDOC_PATH_OP_ARC_TO:
        out->arc.rx *= f;
        out->arc.ry *= f;
        out->arc.x *= f;
        out->arc.y *= f;
        out->x = out->arc.x;
        out->y = out->arc.y;
        break;
    case SVGDOC_PATH_OP_CLOSE_PATH:
        break;
    }
}

namespace {

// The arcs of one path in drawing order: the usual few inline, any more on the heap.
class path_arcs {
  public:
    void clear() {
        count_ = 0;
        more_.clear();
    }
    pel_arc_curve_t *add() {
        if (count_ < inline_count) return &inline_[count_++];
        ++count_;
        return &more_.emplace_back();
    }
    const pel_arc_curve_t &operator[](std::size_t i) const {
        return i < inline_count ? inline_[i] : more_[i - inline_count];
    }
    std::size_t size() const { return count_; }

  private:
    static constexpr std::size_t inline_count = 4;
    pel_arc_curve_t inline_[inline_count];
    std::vector<pel_arc_curve_t> more_;
    std::size_t count_ = 0;
};

// The node as drawn at factor f: at 1 the node itself, else a scaled copy in buffer.
const svgdoc_path_op_t *scaled_node(const svgdoc_path_op_t *node, double f,
                                    svgdoc_path_op_t *buffer) {
    if (f == 1) return node;
    pel_path_segment_scaled(node, f, buffer);
    return buffer;
}

// The box of a path's finite points as pel_shape_box_add grows it, held in locals while the
// path is read. Starting from the infinities, the first point sets each side and later ones
// widen it with the same comparisons, so no flag is needed for the first.
struct box_builder {
    double min_x = inf, min_y = inf, max_x = -inf, max_y = -inf;

    [[gnu::always_inline]] void add(double x, double y) {
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        min_x = std::min(min_x, x);
        min_y = std::min(min_y, y);
        max_x = std::max(max_x, x);
        max_y = std::max(max_y, y);
    }
    pel_bbox_t box() const {
        if (min_x == inf) return {0, 0, -1, -1};
        return {min_x, min_y, max_x, max_y};
    }

  private:
    static constexpr double inf = std::numeric_limits<double>::infinity();
};

// The points of a move, line or curve (its control points too); other operations add none.
void add_points(box_builder &b, const svgdoc_path_op_t &op) {
    switch (op.kind) {
    case SVGDOC_PATH_OP_MOVE_TO:
    case SVGDOC_PATH_OP_LINE_TO:
        b.add(op.x, op.y);
        break;
    case SVGDOC_PATH_OP_CURVE_TO:
        b.add(op.x1, op.y1);
        b.add(op.x2, op.y2);
        b.add(op.x, op.y);
        break;
    case SVGDOC_PATH_OP_QUADRATIC_CURVE_TO:
        b.add(op.x1, op.y1);
        b.add(op.x, op.y);
        break;
    default:
        break;
    }
}

// The path's bounds at factor f; each arc's conversion is kept in arcs (when given) for the
// drawing.
void path_bounds(const svgdoc_path_op_t *path, double f, pel_bbox_t *box, path_arcs *arcs) {
    box_builder b;
    double px = 0, py = 0, sx = 0, sy = 0;
    for (const svgdoc_path_op_t *node = path; node; node = svgdoc_path_op_next(node)) {
        svgdoc_path_op_t buffer;
        const svgdoc_path_op_t &op = *scaled_node(node, f, &buffer);
        switch (op.kind) {
        case SVGDOC_PATH_OP_MOVE_TO:
            sx = op.x;
            sy = op.y;
            add_points(b, op);
            break;
        case SVGDOC_PATH_OP_LINE_TO:
        case SVGDOC_PATH_OP_CURVE_TO:
        case SVGDOC_PATH_OP_QUADRATIC_CURVE_TO:
            add_points(b, op);
            break;
        case SVGDOC_PATH_OP_ARC_TO: {
            pel_arc_curve_t local;
            pel_arc_curve_t *curve = arcs ? arcs->add() : &local;
            pel_arc_convert(px, py, op.arc.rx, op.arc.ry, op.arc.x_axis_rotation, op.arc.large_arc,
                            op.arc.sweep, op.arc.x, op.arc.y, curve);
            pel_arc_curve_points(curve, [&b](double x, double y) { b.add(x, y); });
            break;
        }
        case SVGDOC_PATH_OP_CLOSE_PATH:
            px = sx;
            py = sy;
            continue;
        }
        px = op.x;
        py = op.y;
    }
    *box = b.box();
}

// The extent factor of a path drawn at scale 1, with the path's bounds and arcs at that
// factor taken from the same walk: the bounds pass of the common case, where the factor
// stays 1.
double unit_extent_bounds(const pel_movie_t *movie, const svgdoc_path_op_t *path, pel_bbox_t *box,
                          path_arcs *arcs) {
    struct unit_bounds {
        box_builder b;
        path_arcs *arcs;
        void op(const svgdoc_path_op_t &op) { add_points(b, op); }
        void arc(const svgdoc_path_op_t &op, double, double, int result,
                 const svgdoc_arc_center_t &c, double cos_rotation, double sin_rotation) {
            pel_arc_curve_t *curve = arcs->add();
            pel_arc_convert_center_rotated(result, &c, cos_rotation, sin_rotation, op.arc.x,
                                           op.arc.y, curve);
            pel_arc_curve_points(curve, [this](double x, double y) { b.add(x, y); });
        }
    } walk{box_builder{}, arcs};
    const double f = pel_path_extent_walk(movie, path, 1.0, walk);
    if (f == 1) {
        *box = walk.b.box();
    } else {
        arcs->clear();
        path_bounds(path, f, box, arcs);
    }
    return f;
}

} // namespace

void pel_path_bounds(const svgdoc_path_op_t *path, double f, pel_bbox_t *box) {
    path_bounds(path, f, box, nullptr);
}

bool pel_path_is_closed(const svgdoc_path_op_t *path) {
    if (!path) return true;
    const svgdoc_path_op_t *op = path;
    if (op->kind == SVGDOC_PATH_OP_MOVE_TO) op = svgdoc_path_op_next(op);
    while (op && op->kind != SVGDOC_PATH_OP_MOVE_TO && op->kind != SVGDOC_PATH_OP_CLOSE_PATH)
        op = svgdoc_path_op_next(op);
    return op && op->kind == SVGDOC_PATH_OP_CLOSE_PATH;
}

namespace {

// Whether a path at scale factor k can be drawn on the element's own state instead of a
// scaled copy: at 1 the copy equals the state in all the drawing reads (a matrix whose zeros
// or infinities the scaling would change aside), and with no mask, clip, marker, opacity
// group or pattern about, nothing on the way tells the two states apart by their place.
bool draws_on_own_state(const pel_engine_t *engine, double k) {
    const pel_gstate_t *s = engine->state;
    const pel_movie_t *movie = engine->movie;
    if (k != 1 || movie->masks || movie->clips || movie->markers || movie->opacity_groups ||
        s->marker_start || s->marker_mid || s->marker_end ||
        s->fill_paint.kind == SVGDOC_PAINT_PATTERN || s->stroke_paint.kind == SVGDOC_PAINT_PATTERN)
        return false;
    pel_matrix_t scaled = s->ctm;
    pel_matrix_precede_scale(&scaled, 1.0);
    return std::memcmp(&scaled, &s->ctm, sizeof scaled) == 0;
}

// The edges of a path whose styles are set. The same on a worker thread as here: it reads
// nothing of the engine, and the close of an open subpath takes a line chosen beforehand.
template <class NextArc>
void draw_edges(swf::Shape *shape, const svgdoc_path_op_t *path, double f, NextArc &&next_arc,
                bool filled, const pel_line_choice_t &line, const pel_line_choice_t &hidden) {
    double sx = 0, sy = 0;
    bool drawn = false;
    auto close_invisibly = [&] {
        if (!drawn || !filled) return;
        pel_paint_apply_line(shape, &hidden);
        shape->draw_line_to(sx, sy);
        // Later subpaths keep the path's own stroke.
        pel_paint_apply_line(shape, &line);
    };
    for (const svgdoc_path_op_t *node = path; node; node = svgdoc_path_op_next(node)) {
        svgdoc_path_op_t buffer;
        const svgdoc_path_op_t &op = *scaled_node(node, f, &buffer);
        switch (op.kind) {
        case SVGDOC_PATH_OP_MOVE_TO:
            close_invisibly();
            shape->move_pen_to(op.x, op.y);
            sx = op.x;
            sy = op.y;
            break;
        case SVGDOC_PATH_OP_LINE_TO:
            shape->draw_line_to(op.x, op.y);
            drawn = true;
            break;
        case SVGDOC_PATH_OP_CURVE_TO:
            shape->draw_cubic_to(op.x1, op.y1, op.x2, op.y2, op.x, op.y);
            drawn = true;
            break;
        case SVGDOC_PATH_OP_QUADRATIC_CURVE_TO:
            shape->draw_curve_to(op.x1, op.y1, op.x, op.y);
            drawn = true;
            break;
        case SVGDOC_PATH_OP_ARC_TO:
            // Same arcs, same order and same start points as the bounds pass.
            pel_arc_curve_draw(shape, &next_arc());
            drawn = true;
            break;
        case SVGDOC_PATH_OP_CLOSE_PATH:
            shape->draw_line_to(sx, sy);
            drawn = false;
            break;
        }
    }
    close_invisibly();
}

// A path's shape as a worker makes it: this record, its arcs (each a head and the
// segments it uses), then its nodes.
struct path_job_t {
    pel_shape_styles_t styles;
    pel_line_choice_t hidden;
    double f;
    std::size_t arc_bytes;
    bool filled;
};
struct arc_head_t {
    int result, count;
    double x, y;
};
using arc_segment_t = double[4];
static_assert(sizeof(path_job_t) % 8 == 0 && sizeof(arc_head_t) % 8 == 0 &&
              alignof(svgdoc_path_op_t) <= 8);

std::size_t arc_bytes(const pel_arc_curve_t &curve) {
    return sizeof(arc_head_t) + static_cast<std::size_t>(curve.count) * sizeof(arc_segment_t);
}

unsigned char *put_arc(unsigned char *at, const pel_arc_curve_t &curve) {
    const arc_head_t head{curve.result, curve.count, curve.x, curve.y};
    std::memcpy(at, &head, sizeof head);
    const std::size_t segments = static_cast<std::size_t>(curve.count) * sizeof(arc_segment_t);
    std::memcpy(at + sizeof head, curve.seg, segments);
    return at + sizeof head + segments;
}

// The job's arcs again, in their order.
class arc_reader {
  public:
    explicit arc_reader(const unsigned char *at) : at_(at) {}
    const pel_arc_curve_t &operator()() {
        arc_head_t head;
        std::memcpy(&head, at_, sizeof head);
        curve_.result = head.result;
        curve_.count = head.count;
        curve_.x = head.x;
        curve_.y = head.y;
        const std::size_t segments = static_cast<std::size_t>(head.count) * sizeof(arc_segment_t);
        std::memcpy(curve_.seg, at_ + sizeof head, segments);
        at_ += sizeof head + segments;
        return curve_;
    }

  private:
    const unsigned char *at_;
    pel_arc_curve_t curve_{};
};

swf::Character *make_path_shape(const void *data) {
    const auto *job = static_cast<const path_job_t *>(data);
    const auto *arcs = reinterpret_cast<const unsigned char *>(job + 1);
    const auto *path = reinterpret_cast<const svgdoc_path_op_t *>(arcs + job->arc_bytes);
    swf::Shape *shape = pel_shape_job_begin(&job->styles);
    if (!shape) return nullptr;
    draw_edges(shape, path, job->f, arc_reader(arcs), job->filled, job->styles.line, job->hidden);
    return pel_shape_job_end(shape);
}

// The bytes of a path's nodes, up to and with the kind of the end node.
std::size_t path_bytes(const svgdoc_path_op_t *path) {
    const svgdoc_path_op_t *last = path;
    for (const svgdoc_path_op_t *node = path; node; node = svgdoc_path_op_next(node))
        last = node;
    const char *end = reinterpret_cast<const char *>(last) + svgdoc_path_op_size(last->kind);
    return static_cast<std::size_t>(end - reinterpret_cast<const char *>(path)) +
           sizeof(svgdoc_path_op_kind_t);
}

svgdoc_status_t draw_path(pel_engine_t *engine, pel_gstate_t *state, const svgdoc_path_op_t *path,
                          double f, pel_bbox_t box, const path_arcs &arcs) {
    // The fill of a clip path's child is forced, so its subpaths need closing as well.
    const bool filled =
        state->fill_paint.kind != SVGDOC_PAINT_NONE || pel_clip_any_drawing(engine->movie);
    const int closed = pel_path_is_closed(path);
    path_job_t job{};
    if (pel_draw_pool_t *pool = pel_shape_pool(engine, state);
        pool && pel_shape_choose_styles(engine, pool, state, &box, closed, true, &job.styles)) {
        if (filled) pel_paint_choose_hidden_line(engine, state, &box, &job.hidden);
        job.f = f;
        job.filled = filled;
        for (std::size_t i = 0; i < arcs.size(); ++i)
            job.arc_bytes += arc_bytes(arcs[i]);
        const std::size_t nodes = path_bytes(path);
        const std::size_t size = sizeof(path_job_t) + job.arc_bytes + nodes;
        return pel_shape_make_later(engine, pool, state, &box, make_path_shape, size,
                                    [&](void *bytes) {
                                        auto *at = static_cast<unsigned char *>(bytes);
                                        std::memcpy(at, &job, sizeof job);
                                        at += sizeof job;
                                        for (std::size_t i = 0; i < arcs.size(); ++i)
                                            at = put_arc(at, arcs[i]);
                                        std::memcpy(at, path, nodes);
                                    });
    }
    swf::Shape *shape = nullptr;
    svgdoc_status_t status = pel_shape_new(engine, &shape);
    if (status != SVGDOC_STATUS_SUCCESS) return status;
    pel_line_choice_t line, hidden{};
    pel_paint_choose_line(engine, state, &box, closed, &line);
    pel_paint_apply_line(shape, &line);
    pel_paint_set_fill(engine, state, &box, shape);
    if (filled) pel_paint_choose_hidden_line(engine, state, &box, &hidden);
    std::size_t next_arc = 0;
    draw_edges(
        shape, path, f, [&]() -> const pel_arc_curve_t & { return arcs[next_arc++]; }, filled, line,
        hidden);

    status = pel_shape_place(engine, state, shape, &box);
    if (status != SVGDOC_STATUS_SUCCESS) return status;
    if (state->marker_start || state->marker_mid || state->marker_end)
        return pel_render_path_markers(engine, state, path, f);
    return SVGDOC_STATUS_SUCCESS;
}

} // namespace

svgdoc_status_t pel_render_path(void *closure, const svgdoc_path_op_t *path) {
    auto *engine = static_cast<pel_engine_t *>(closure);
    if (!path) return SVGDOC_STATUS_SUCCESS;
    const double scale = engine->state->scale;
    pel_bbox_t box;
    path_arcs arcs;
    double f;
    try {
        if (scale == 1) {
            f = unit_extent_bounds(engine->movie, path, &box, &arcs);
        } else {
            f = pel_path_extent_factor(engine->movie, path, scale);
            path_bounds(path, f, &box, &arcs);
        }
    } catch (const std::bad_alloc &) {
        return SVGDOC_STATUS_NO_MEMORY;
    }
    const double k = f / scale;
    const bool own_state = draws_on_own_state(engine, k);
    pel_gstate_t *state = engine->state;
    if (!own_state && !pel_gstate_push_scaled(engine, k, &state)) return SVGDOC_STATUS_NO_MEMORY;
    svgdoc_status_t status;
    try {
        status = draw_path(engine, state, path, f, box, arcs);
    } catch (const std::bad_alloc &) {
        status = SVGDOC_STATUS_NO_MEMORY;
    }
    if (!own_state) pel_gstate_pop_scaled(engine);
    return status;
}
