/*
 * Turns each render callback into one line of text in a Log, which the test passes as the context
 * pointer. The slots of ops() format their arguments with the small helpers above it and hand the
 * name and the text to put(), the one place that logs, runs the hook and picks the returned
 * status. Slots with out parameters fill them from the Log before they call put(). ops_without()
 * derives a reduced table, while joined() and without_style() reshape a finished log for
 * comparison.
 */
#pragma once

// A recording engine like render_recorder.h, but each call is logged with the values of
// its arguments (lengths as "10px", colours as "#rrggbb", paints, matrices), so that tests
// can compare whole call sequences with expected text. Header-only, svgdoc headers needed.

#include "render_recorder.h"

#include "svgdoc/color.h"
#include "svgdoc/paint.h"
#include "svgdoc/render_ops.h"
#include "svgdoc/view_box.h"

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace valrec {

// State of one recording. A test sets the answers and failure settings before the run; put()
// appends to calls and counts fail_after down.
struct Log {
    std::vector<std::string> calls;
    // Matched against the bare slot name, such as render_rect, without parentheses or arguments.
    // Set fail_status as well, because its default 0 is what a successful call returns.
    std::string fail_on; // operation that fails, with fail_status
    svgdoc_status_t fail_status = 0;
    // Counted down in place, so a Log used for a second run starts with whatever is left. With 2,
    // the first two matching calls return 0 and the third and later ones return fail_status.
    int fail_after = 0; // the fail_on operation succeeds this many times first
    // Answers for the slots with out parameters: out_x and out_y go to measure_position, advance
    // to set_text_advance_x, and font_size to measure_font_size unless compute_font_size is set.
    double out_x = 0, out_y = 0, font_size = 0, advance = 0;
    bool compute_font_size = false; // true: px as given, em times the parent size
    // Called from inside the operation named hook_on, after it is logged.
    std::string hook_on;
    // A non-zero result becomes the status of the operation and skips the fail_on check, so that
    // call does not use up fail_after.
    std::function<svgdoc_status_t()> hook;

    // The separator goes before every entry except the first, so an empty log gives an empty
    // string and the text has no trailing newline.
    std::string joined(const char *sep = "\n") const {
        std::string s;
        for (size_t i = 0; i < calls.size(); ++i)
            s += (i ? sep : "") + calls[i];
        return s;
    }
};

inline std::string len(const svgdoc_length_t *l) {
    if (!l) return "null";
    // Indexed by the numeric value of the unit, so the order here has to follow the unit
    // constants; index 6 is the percent sign and 8 is px.
    static const char *units[] = {"cm", "em", "ex", "in", "mm", "pc", "%", "pt", "px"};
    std::ostringstream os;
    // A unit outside 0 to 8 prints as a question mark instead of indexing past the table. The
    // stream keeps six significant digits, so 0.1234567 with unit 8 reads 0.123457px.
    os << l->value << (l->unit >= 0 && l->unit <= 8 ? units[l->unit] : "?");
    return os.str();
}

inline std::string color(const svgdoc_color_t *c) {
    if (!c) return "null";
    // Tested before rgb is looked at, so whatever number sits beside the flag never reaches the
    // log.
    if (c->is_current_color) return "currentColor";
    char b[16];
    // Padding to six digits keeps leading zeros: 0xff becomes #0000ff. The buffer also has room
    // for a full eight-digit value.
    std::snprintf(b, sizeof b, "#%06x", static_cast<unsigned>(c->rgb));
    return b;
}

// Solid colours are the one kind logged with a value. Two different gradients give the same text,
// and a kind not named in the switch reads as pattern.
inline std::string paint(const svgdoc_paint_t *p) {
    if (!p) return "null";
    switch (p->kind) {
    case SVGDOC_PAINT_NONE:
        return "none";
    case SVGDOC_PAINT_COLOR:
        return color(&p->color);
    case SVGDOC_PAINT_GRADIENT:
        return "gradient";
    default:
        return "pattern";
    }
}

// Addresses differ between runs, so the log keeps just whether a pointer was given.
inline std::string ptr(const void *p) {
    return p ? "ref" : "null";
}

// The quotes keep an empty string, logged as '', apart from a null pointer, logged as null.
inline std::string text(const char *t) {
    return t ? std::string("'") + t + "'" : "null";
}

inline svgdoc_status_t put(void *c, const std::string &name, const std::string &args) {
    auto *log = static_cast<Log *>(c);
    // Logged before anything can fail, so the refused call is itself the last entry when a walk
    // stops on an error, and a hook already finds it in calls.
    log->calls.push_back(name + "(" + args + ")");
    if (log->hook && log->hook_on == name) {
        svgdoc_status_t s = log->hook();
        if (s) return s;
    }
    if (log->fail_on == name) {
        // With fail_after 1 the first match lowers it to 0 and succeeds; the second finds 0 and
        // falls through to fail_status.
        if (log->fail_after > 0) {
            --log->fail_after;
            return 0;
        }
        return log->fail_status;
    }
    return 0;
}

// Default stream formatting: 1.0 logs as 1 and 0.5 as 0.5, while 1234567.0 is rounded to
// 1.23457e+06. Integers print in full.
template <typename T> std::string num(T v) {
    std::ostringstream os;
    os << v;
    return os.str();
}

using L = const svgdoc_length_t *;

inline const svgdoc_render_ops_t &ops() {
    // The initializer is positional, so the lambdas must stay in the member order of
    // svgdoc_render_ops_t. Neighbours with the same signature, such as set_font_style and
    // set_font_weight, could be swapped without a compile error. The lambdas capture nothing,
    // which lets them convert to plain function pointers, so their state has to come through c.
    static const svgdoc_render_ops_t table = {
        [](void *c, double o, const char *id, const char *cl) {
            return put(c, "begin_group", num(o) + "," + text(id) + "," + text(cl));
        },
        [](void *c, const char *id, const char *cl) {
            return put(c, "begin_element", text(id) + "," + text(cl));
        },
        [](void *c) { return put(c, "end_element", ""); },
        [](void *c, double o) { return put(c, "end_group", num(o)); },
        [](void *c, L x, L y, L w, L h) {
            return put(c, "set_viewport", len(x) + "," + len(y) + "," + len(w) + "," + len(h));
        },
        [](void *c, const svgdoc_view_box_t *b, L w, L h) {
            // The box must not be null here. A box 0 0 10 20 with align 1, meet_or_slice 0 and
            // both lengths 5px logs as apply_view_box(0 0 10 20 a1 m0,5px,5px).
            return put(c, "apply_view_box",
                       num(b->x) + " " + num(b->y) + " " + num(b->width) + " " + num(b->height) +
                           " a" + num(static_cast<int>(b->align)) + " m" +
                           num(static_cast<int>(b->meet_or_slice)) + "," + len(w) + "," + len(h));
        },
        [](void *c, L t, L r, L b, L l) {
            return put(c, "viewport_clipping_path",
                       len(t) + "," + len(r) + "," + len(b) + "," + len(l));
        },
        [](void *c, const svgdoc_matrix_t *m) {
            return put(c, "transform",
                       num(m->a) + " " + num(m->b) + " " + num(m->c) + " " + num(m->d) + " " +
                           num(m->e) + " " + num(m->f));
        },
        [](void *c) { return put(c, "begin_style", ""); },
        [](void *c, const svgdoc_clip_path_ref_t *p) { return put(c, "set_clip_path", ptr(p)); },
        [](void *c, int v) { return put(c, "set_clip_rule", num(v)); },
        [](void *c, const svgdoc_color_t *v) { return put(c, "set_color", color(v)); },
        [](void *c, double v) { return put(c, "set_fill_opacity", num(v)); },
        [](void *c, const svgdoc_paint_t *v) { return put(c, "set_fill_paint", paint(v)); },
        [](void *c, int v) { return put(c, "set_fill_rule", num(v)); },
        [](void *c, const char *v) { return put(c, "set_font_family", text(v)); },
        [](void *c, double v) { return put(c, "set_font_size", num(v)); },
        [](void *c, int v) { return put(c, "set_font_style", num(v)); },
        [](void *c, int v) { return put(c, "set_font_weight", num(v)); },
        [](void *c, const svgdoc_marker_ref_t *v) { return put(c, "set_marker_end", ptr(v)); },
        [](void *c, const svgdoc_marker_ref_t *v) { return put(c, "set_marker_mid", ptr(v)); },
        [](void *c, const svgdoc_marker_ref_t *v) { return put(c, "set_marker_start", ptr(v)); },
        [](void *c, const svgdoc_mask_ref_t *v) { return put(c, "set_mask", ptr(v)); },
        [](void *c, double v) { return put(c, "set_opacity", num(v)); },
        [](void *c, const double *d, int n) {
            // Null and empty arrays stay distinct, as null and []. The count follows separately,
            // so the dashes 5 and 3 log as [5 3],2. The loop also tests d, so a null array with a
            // non-zero count is not read.
            std::string s = d ? "[" : "null";
            for (int i = 0; d && i < n; ++i)
                s += (i ? " " : "") + num(d[i]);
            if (d) s += "]";
            return put(c, "set_stroke_dash_array", s + "," + num(n));
        },
        [](void *c, L v) { return put(c, "set_stroke_dash_offset", len(v)); },
        [](void *c, int v) { return put(c, "set_stroke_line_cap", num(v)); },
        [](void *c, int v) { return put(c, "set_stroke_line_join", num(v)); },
        [](void *c, double v) { return put(c, "set_stroke_miter_limit", num(v)); },
        [](void *c, double v) { return put(c, "set_stroke_opacity", num(v)); },
        [](void *c, const svgdoc_paint_t *v) { return put(c, "set_stroke_paint", paint(v)); },
        [](void *c, L v) { return put(c, "set_stroke_width", len(v)); },
        [](void *c, int v) { return put(c, "set_text_anchor", num(v)); },
        [](void *c, int v) { return put(c, "set_visibility", num(v)); },
        [](void *c) { return put(c, "end_style", ""); },
        [](void *c, const char *t, double *advance) {
            *advance = static_cast<Log *>(c)->advance;
            // The advance is already written at this point, so the caller gets it even when put()
            // returns a failure.
            return put(c, "set_text_advance_x", text(t));
        },
        [](void *c, L v) { return put(c, "set_text_position_x", len(v)); },
        [](void *c, L v) { return put(c, "set_text_position_y", len(v)); },
        [](void *c, L dx, L dy) { return put(c, "adjust_text_position", len(dx) + "," + len(dy)); },
        [](void *c, double v) { return put(c, "set_text_chunk_width", num(v)); },
        [](void *c, L a, L b, L d, L e) {
            return put(c, "render_line", len(a) + "," + len(b) + "," + len(d) + "," + len(e));
        },
        [](void *c, const svgdoc_path_op_t *p) { return put(c, "render_path", ptr(p)); },
        [](void *c, L a, L b, L r) {
            return put(c, "render_circle", len(a) + "," + len(b) + "," + len(r));
        },
        [](void *c, L a, L b, L rx, L ry) {
            return put(c, "render_ellipse", len(a) + "," + len(b) + "," + len(rx) + "," + len(ry));
        },
        [](void *c, L x, L y, L w, L h, L rx, L ry) {
            return put(c, "render_rect",
                       len(x) + "," + len(y) + "," + len(w) + "," + len(h) + "," + len(rx) + "," +
                           len(ry));
        },
        [](void *c, const char *t) { return put(c, "render_text", text(t)); },
        [](void *c, const char *uri, int index, const svgdoc_view_box_t *, L x, L y, L w, L h) {
            // The view box parameter is unnamed and absent from the text, so a comparison cannot
            // notice a change in it.
            return put(c, "render_image",
                       text(uri) + "," + num(index) + "," + len(x) + "," + len(y) + "," + len(w) +
                           "," + len(h));
        },
        [](void *c, L x, L y, double *ox, double *oy) {
            auto *log = static_cast<Log *>(c);
            *ox = log->out_x;
            *oy = log->out_y;
            return put(c, "measure_position", len(x) + "," + len(y));
        },
        [](void *c, const char *family, double parent, L size, double *out) {
            auto *log = static_cast<Log *>(c);
            *out = log->font_size;
            // With a parent size of 10, 2em gives 20. Any other unit passes its bare number
            // through without conversion, so 2cm gives 2. size is dereferenced in this mode and
            // must not be null.
            if (log->compute_font_size)
                *out = size->unit == SVGDOC_LENGTH_UNIT_EM ? size->value * parent : size->value;
            return put(c, "measure_font_size", text(family) + "," + num(parent) + "," + len(size));
        },
    };
    return table;
}

// The table with the named slots left empty.
inline svgdoc_render_ops_t ops_without(const std::vector<const char *> &names) {
    // A copy, so the table shared through ops() stays complete for other tests.
    svgdoc_render_ops_t t = ops();
    // The position of a name in this list is the slot index that without_slot() takes. A name that
    // is not in the list clears nothing.
    const std::vector<std::string> &all = rectest::slot_names();
    for (const char *n : names)
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i] == n) t = rectest::without_slot(t, static_cast<int>(i));
    return t;
}

// Only the calls of one kind of structure, with everything between begin_style and
// end_style dropped: the frame of the walk without the style.
inline std::vector<std::string> without_style(const std::vector<std::string> &calls) {
    std::vector<std::string> out;
    bool in_style = false;
    for (const std::string &c : calls) {
        // Must equal the text put() builds from an empty argument list. The single entry "style"
        // stays behind, so the place of the style in the walk can still be checked: begin_element,
        // begin_style, set_opacity, end_style, end_element shrinks to begin_element, style,
        // end_element.
        if (c == "begin_style()") {
            in_style = true;
            out.push_back("style");
            continue;
        }
        if (c == "end_style()") {
            in_style = false;
            continue;
        }
        // If a walk stopped inside a style, no end_style() resets the flag and the rest of the log
        // is dropped.
        if (!in_style) out.push_back(c);
    }
    return out;
}

} // namespace valrec
