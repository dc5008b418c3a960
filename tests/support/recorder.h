/*
 * Render calls become lines of text through overload resolution. A slot of a table built by
 * table() hands its arguments to record(), which fills the output arguments through answer(),
 * formats the call with values() or addresses(), and passes the text to put() for logging, the
 * hook and the planned failure. The closure given to the operations must point to a Recorder,
 * because it is cast without a check; it holds the state of a run, while the tables are constant
 * and shared. call_slot() sends the arguments in SlotArgs through one dispatcher and builds the
 * line that address_ops() logs for them.
 */
#pragma once

// The tests' render engine: it implements all 49 operations, generated from the slot list,
// and writes each call with its arguments as one text line into a log. Two tables share the
// record: ops() logs the values of the arguments (lengths as "10px", colours as "#rrggbb",
// paints, matrices), so that tests can compare whole call sequences with expected text;
// address_ops() logs every pointer as its address, so that a test can see which record went
// where. Any slot can be taken out of a table, any operation can be made to fail, and the
// measuring operations answer with set values.
// Header-only: it needs the svgdoc headers, which only the folders that link svgdoc see.

#include "svgdoc/color.h"
#include "svgdoc/paint.h"
#include "svgdoc/path_op.h"
#include "svgdoc/refs.h"
#include "svgdoc/render_ops.h"
#include "svgdoc/view_box.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace rec {

// The settings are read afresh at each call, so a test can change them between calls or from the
// hook. Nothing here clears calls, so a recorder used for two runs holds the lines of both.
struct Recorder {
    std::vector<std::string> calls;
    // A failure needs both fields: with fail_status left at success, a matching call is logged and
    // still reports success.
    std::string fail_on; // operation that fails, with fail_status
    svgdoc_status_t fail_status = SVGDOC_STATUS_SUCCESS;
    // Counts down in put() with each call that matches fail_on. With 2, the first and second such
    // calls succeed and the third fails; the counter then stays at 0, so later ones fail too.
    int fail_after = 0;   // the fail_on operation succeeds this many times first
    double advance = 0.0; // answers of the measuring operations
    double out_x = 0.0;
    double out_y = 0.0;
    double font_size = 0.0;
    bool write_outputs = true;      // false: leave the out arguments untouched
    bool compute_font_size = false; // true: px as given, em times the parent size
    // Called from inside the operation named hook_on, after it is logged.
    std::string hook_on;
    // An empty function is skipped. A nonzero status returned from here becomes the result of the
    // operation and takes precedence over fail_on.
    std::function<svgdoc_status_t()> hook;

    std::string joined(const char *sep = "\n") const {
        std::string s;
        for (size_t i = 0; i < calls.size(); ++i)
            s += (i ? sep : "") + calls[i];
        return s;
    }
};

enum class Show { values, addresses };

using L = const svgdoc_length_t *;

// Value texts of the arguments.

template <typename T> std::string num(T v) {
    // Default stream formatting keeps six significant digits and drops trailing zeros: 10.0 prints
    // as 10, and 1.0 / 3 as 0.333333. Expected texts have to follow this form, and doubles that
    // differ only beyond the sixth digit can look the same.
    std::ostringstream os;
    os << v;
    return os.str();
}

inline std::string len(const svgdoc_length_t *l) {
    if (!l) return "null";
    // Indexed by the numeric value of the unit, so the order must follow the enum in the svgdoc
    // headers. A value of 10 with unit 8 gives 10px; a unit outside 0 to 8 gives a question mark
    // in place of a name.
    static const char *units[] = {"cm", "em", "ex", "in", "mm", "pc", "%", "pt", "px"};
    std::ostringstream os;
    os << l->value << (l->unit >= 0 && l->unit <= 8 ? units[l->unit] : "?");
    return os.str();
}

inline std::string color(const svgdoc_color_t *c) {
    if (!c) return "null";
    if (c->is_current_color) return "currentColor";
    char b[16];
    std::snprintf(b, sizeof b, "#%06x", static_cast<unsigned>(c->rgb));
    return b;
}

// Solid colours are spelled out, but gradients and patterns shrink to their kind. To tell two
// gradients apart, a test needs the address table.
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

inline std::string ptr(const void *p) {
    return p ? "ref" : "null";
}

inline std::string text(const char *t) {
    return t ? std::string("'") + t + "'" : "null";
}

inline std::string view_box(const svgdoc_view_box_t *b) {
    if (!b) return "null";
    return num(b->x) + " " + num(b->y) + " " + num(b->width) + " " + num(b->height) + " a" +
           num(static_cast<int>(b->align)) + " m" + num(static_cast<int>(b->meet_or_slice));
}

inline std::string matrix(const svgdoc_matrix_t *m) {
    if (!m) return "null";
    return num(m->a) + " " + num(m->b) + " " + num(m->c) + " " + num(m->d) + " " + num(m->e) + " " +
           num(m->f);
}

// One argument's value text; none for an out argument.
inline std::optional<std::string> value_of(double v) {
    return num(v);
}
inline std::optional<std::string> value_of(int v) {
    return num(v);
}
inline std::optional<std::string> value_of(const char *t) {
    return text(t);
}
inline std::optional<std::string> value_of(const svgdoc_length_t *l) {
    return len(l);
}
inline std::optional<std::string> value_of(const svgdoc_view_box_t *b) {
    return view_box(b);
}
inline std::optional<std::string> value_of(const svgdoc_matrix_t *m) {
    return matrix(m);
}
inline std::optional<std::string> value_of(const svgdoc_color_t *c) {
    return color(c);
}
inline std::optional<std::string> value_of(const svgdoc_paint_t *p) {
    return paint(p);
}
// Catches the pointer types without an overload of their own, such as clip path, mask, marker and
// path records. A typed overload wins over the conversion to const void *, so a new record type
// logs as ref until it gets one.
inline std::optional<std::string> value_of(const void *p) {
    return ptr(p);
}
// A non-const double * is an output. Without this overload it would convert to const void * and
// show up as ref in the line.
inline std::optional<std::string> value_of(double *) {
    return std::nullopt;
}

// The value_of overloads must be declared above this template: the arguments are numbers, C
// strings and pointers to types outside namespace rec, so overloads declared later would not be
// found at instantiation.
template <typename... Args> std::string values(Args... args) {
    std::string s;
    bool first = true;
    [[maybe_unused]] auto add = [&](std::optional<std::string> v) {
        // An omitted argument leaves no comma either: set_text_advance_x with the text Hi logs as
        // set_text_advance_x('Hi').
        if (!v) return;
        s += (first ? "" : ",") + *v;
        first = false;
    };
    (add(value_of(args)), ...);
    return s;
}
// The dash array shows its values.
inline std::string values(const double *dashes, int count) {
    // Dashes 5 and 3 with count 2 give [5 3],2, and a null array with count 0 gives null,0. Being
    // no template, this overload is preferred to the general one for exactly these two types.
    std::string s = dashes ? "[" : "null";
    for (int i = 0; dashes && i < count; ++i)
        s += (i ? " " : "") + num(dashes[i]);
    if (dashes) s += "]";
    return s + "," + num(count);
}
// An image's aspect ratio is left out of its line.
inline std::string values(const char *uri, int uri_index, const svgdoc_view_box_t *, L x, L y,
                          L width, L height) {
    return values(uri, uri_index, x, y, width, height);
}

// Address texts of the arguments.

inline void put_arg(std::ostringstream &os, const char *text) {
    if (text)
        os << '\'' << text << '\'';
    else
        os << "null";
}
inline void put_arg(std::ostringstream &os, double v) {
    os << v;
}
inline void put_arg(std::ostringstream &os, int v) {
    os << v;
}
inline void put_arg(std::ostringstream &os, const void *p) {
    if (p)
        os << '@' << reinterpret_cast<std::uintptr_t>(p);
    else
        os << "null";
}

template <typename... Args> std::string addresses(Args... args) {
    std::ostringstream os;
    int i = 0;
    ((os << (i++ ? "," : ""), put_arg(os, args)), ...);
    return os.str();
}

// Text of one call as the address table logs it.
template <typename... Args> std::string expected_line(const char *name, Args... args) {
    return std::string(name) + "(" + addresses(args...) + ")";
}

// The answers of the measuring operations, by signature; nothing for the others.
template <typename... Args> void answer(Recorder &, Args...) {}
// The plain overloads are preferred to the empty template only when the argument types match
// exactly. If a measuring operation changed its parameter types, the call could fall to the
// template and its output would silently stay unwritten.
inline void answer(Recorder &r, const char *, double *advance) {
    if (advance) *advance = r.advance;
}
inline void answer(Recorder &r, L, L, double *out_x, double *out_y) {
    if (out_x) *out_x = r.out_x;
    if (out_y) *out_y = r.out_y;
}
inline void answer(Recorder &r, const char *, double parent, L size, double *out) {
    if (!out) return;
    *out = r.font_size;
    // A size of 2em with parent 16 gives 32, and 12px gives 12. Units other than em pass their
    // number through, and without a size the fixed font_size stays.
    if (r.compute_font_size && size)
        *out = size->unit == SVGDOC_LENGTH_UNIT_EM ? size->value * parent : size->value;
}

// Logs one call whose arguments are already text, then runs the hook and the failure.
inline svgdoc_status_t put(void *closure, const std::string &name, const std::string &args) {
    auto *r = static_cast<Recorder *>(closure);
    // Logged before the hook and the failure, so that a failing call still appears in the log and
    // the hook finds its own call as the last line.
    r->calls.push_back(name + "(" + args + ")");
    if (r->hook && r->hook_on == name) {
        svgdoc_status_t s = r->hook();
        // Returning here leaves fail_after as it was, so a call failed by the hook does not use up
        // one of the planned successes.
        if (s) return s;
    }
    if (r->fail_on == name) {
        if (r->fail_after > 0) {
            --r->fail_after;
            return SVGDOC_STATUS_SUCCESS;
        }
        return r->fail_status;
    }
    return SVGDOC_STATUS_SUCCESS;
}

template <Show show, typename... Args>
svgdoc_status_t record(void *closure, const char *name, Args... args) {
    auto *r = static_cast<Recorder *>(closure);
    // Outputs are written before put() decides on the status, so an operation made to fail has
    // still set them.
    if (r->write_outputs) answer(*r, args...);
    return put(closure, name, show == Show::values ? values(args...) : addresses(args...));
}

// Takes the name first so that the parenthesised argument list of a slot, which begins with the
// closure, can be pasted behind it in REC_SLOT.
template <Show show, typename... Args>
svgdoc_status_t record_named(const char *name, void *closure, Args... args) {
    return record<show>(closure, name, args...);
}

template <Show show> const svgdoc_render_ops_t &table() {
    // Each slot becomes a designated initializer holding a lambda without captures, which converts
    // to a plain function pointer; show can be used inside because it is a template argument.
    // Designated initializers have to follow declaration order, so the slot list must keep the
    // order of the struct's members.
    static const svgdoc_render_ops_t ops = {
#define REC_SLOT(name, params, args)                                                               \
    .name = [] params -> svgdoc_status_t {                                                         \
        return record_named<show>(#name, SVGDOC_RENDER_OPS_UNPAREN args);                          \
    },
        SVGDOC_RENDER_OPS_SLOTS(REC_SLOT)
#undef REC_SLOT
    };
    return ops;
}

inline const svgdoc_render_ops_t &ops() {
    return table<Show::values>();
}
inline const svgdoc_render_ops_t &address_ops() {
    return table<Show::addresses>();
}

// The slots as an array, for taking single slots out of a table.
using Slot = svgdoc_status_t (*)(void *);
// The memcpy calls below treat the table as an array of equally sized pointers, which needs its
// size to be exactly that of the counted slots.
static_assert(sizeof(svgdoc_render_ops_t) == SVGDOC_RENDER_OPS_SLOT_COUNT * sizeof(Slot));

// Slot is only a common type for storage. Most of the real functions take further parameters, so
// an entry may be compared with null or moved, but calling it needs its own type.
inline std::vector<Slot> slots_of(const svgdoc_render_ops_t &ops) {
    std::vector<Slot> s(SVGDOC_RENDER_OPS_SLOT_COUNT);
    std::memcpy(s.data(), &ops, sizeof ops);
    return s;
}

// Works on its own copy, so the shared table stays complete. index must be from 0 to
// SVGDOC_RENDER_OPS_SLOT_COUNT - 1; it is not checked.
inline svgdoc_render_ops_t without_slot(svgdoc_render_ops_t ops, int index) {
    std::vector<Slot> s = slots_of(ops);
    s[static_cast<size_t>(index)] = nullptr;
    std::memcpy(&ops, s.data(), sizeof ops);
    return ops;
}

// The operation names in slot order, as the trace prints them.
inline const std::vector<std::string> &slot_names() {
#define REC_NAME(name, params, args) #name,
    static const std::vector<std::string> names = {SVGDOC_RENDER_OPS_SLOTS(REC_NAME)};
#undef REC_NAME
    return names;
}

// The table with the named slots left empty.
inline svgdoc_render_ops_t ops_without(const std::vector<const char *> &names) {
    // Starts from the value table and removes one slot per match. A name that matches nothing is
    // skipped without notice, so a misspelt one leaves the table whole.
    svgdoc_render_ops_t t = ops();
    const std::vector<std::string> &all = slot_names();
    for (const char *n : names)
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i] == n) t = without_slot(t, static_cast<int>(i));
    return t;
}

// Only the calls of one kind of structure, with everything between begin_style and
// end_style dropped: the frame of the walk without the style.
inline std::vector<std::string> without_style(const std::vector<std::string> &calls) {
    std::vector<std::string> out;
    // A flag and not a depth: the first end_style() ends the skipping, and without one the rest of
    // the log is dropped.
    bool in_style = false;
    for (const std::string &c : calls) {
        // The comparison relies on operations without arguments being logged with empty
        // parentheses, as both tables do. The log begin_style(), set_opacity(0.5), end_style(),
        // end_element() becomes style, end_element().
        if (c == "begin_style()") {
            in_style = true;
            out.push_back("style");
            continue;
        }
        if (c == "end_style()") {
            in_style = false;
            continue;
        }
        if (!in_style) out.push_back(c);
    }
    return out;
}

// Arguments for one call of every slot, with distinct addresses so that a test can see
// which record went where.
struct SlotArgs {
    svgdoc_length_t l[6] = {};
    svgdoc_matrix_t matrix = {1, 0, 0, 1, 0, 0};
    svgdoc_view_box_t box = {};
    svgdoc_color_t color = {0, 0xff0000};
    svgdoc_paint_t paint = {};
    svgdoc_clip_path_ref_t clip = {};
    svgdoc_mask_ref_t mask = {};
    svgdoc_marker_ref_t marker[3] = {};
    // A lone move-to as a path stores it: the node's bytes, then the end node.
    struct stored_move_t {
        svgdoc_path_op_kind_t kind = SVGDOC_PATH_OP_MOVE_TO;
        double x = 0, y = 0;
        svgdoc_path_op_kind_t end = SVGDOC_PATH_OP_END;
    } stored_path;
    // A move-to fills only kind, x and y. The end kind has to start where x1 would be, directly
    // behind those fields, so x1 of the pointer returned by path() must not be read as a
    // coordinate.
    static_assert(offsetof(stored_move_t, x) == offsetof(svgdoc_path_op_t, x) &&
                  offsetof(stored_move_t, end) == offsetof(svgdoc_path_op_t, x1));
    const svgdoc_path_op_t *path() const {
        return reinterpret_cast<const svgdoc_path_op_t *>(&stored_path);
    }
    double dashes[2] = {5, 3};
    // Differs from the recorder's default answers of 0, so a test can see whether an output was
    // written.
    double out[2] = {-1, -1};
};

// Calls slot index through its dispatcher; returns the status and sets *expected to the
// line that an engine implementing the slot logs for it.
inline svgdoc_status_t call_slot(int index, const svgdoc_render_ops_t *ops, void *c, SlotArgs &a,
                                 std::string *expected) {
    using V = const void *;
    const svgdoc_length_t *l = a.l;
    double *o = a.out;
    std::string e;
    svgdoc_status_t s = SVGDOC_STATUS_SUCCESS;
    // The numbers are positions in the table, in step with slot_names(); a change to the slot list
    // needs the same change here. The expected line is built whether or not the slot is present or
    // succeeds.
    switch (index) {
    case 0:
        s = svgdoc_ops_begin_group(ops, c, 0.5, "g1", "c1");
        e = expected_line("begin_group", 0.5, "g1", "c1");
        break;
    case 1:
        s = svgdoc_ops_begin_element(ops, c, "r1", nullptr);
        // The cast picks the C string overload; a bare nullptr would fit const char * and const
        // void * equally well and not compile.
        e = expected_line("begin_element", "r1", (const char *)nullptr);
        break;
    case 2:
        s = svgdoc_ops_end_element(ops, c);
        e = expected_line("end_element");
        break;
    case 3:
        s = svgdoc_ops_end_group(ops, c, 0.25);
        e = expected_line("end_group", 0.25);
        break;
    case 4:
        s = svgdoc_ops_set_viewport(ops, c, &l[0], &l[1], &l[2], &l[3]);
        e = expected_line("set_viewport", V(&l[0]), V(&l[1]), V(&l[2]), V(&l[3]));
        break;
    case 5:
        s = svgdoc_ops_apply_view_box(ops, c, &a.box, &l[2], &l[3]);
        e = expected_line("apply_view_box", V(&a.box), V(&l[2]), V(&l[3]));
        break;
    case 6:
        s = svgdoc_ops_viewport_clipping_path(ops, c, &l[3], &l[2], &l[1], &l[0]);
        e = expected_line("viewport_clipping_path", V(&l[3]), V(&l[2]), V(&l[1]), V(&l[0]));
        break;
    case 7:
        s = svgdoc_ops_transform(ops, c, &a.matrix);
        e = expected_line("transform", V(&a.matrix));
        break;
    case 8:
        s = svgdoc_ops_begin_style(ops, c);
        e = expected_line("begin_style");
        break;
    case 9:
        s = svgdoc_ops_set_clip_path(ops, c, &a.clip);
        e = expected_line("set_clip_path", V(&a.clip));
        break;
    case 10:
        s = svgdoc_ops_set_clip_rule(ops, c, 1);
        e = expected_line("set_clip_rule", 1);
        break;
    case 11:
        s = svgdoc_ops_set_color(ops, c, &a.color);
        e = expected_line("set_color", V(&a.color));
        break;
    case 12:
        s = svgdoc_ops_set_fill_opacity(ops, c, 0.75);
        e = expected_line("set_fill_opacity", 0.75);
        break;
    case 13:
        s = svgdoc_ops_set_fill_paint(ops, c, &a.paint);
        e = expected_line("set_fill_paint", V(&a.paint));
        break;
    case 14:
        s = svgdoc_ops_set_fill_rule(ops, c, 0);
        e = expected_line("set_fill_rule", 0);
        break;
    case 15:
        s = svgdoc_ops_set_font_family(ops, c, "serif");
        e = expected_line("set_font_family", "serif");
        break;
    case 16:
        s = svgdoc_ops_set_font_size(ops, c, 12.5);
        e = expected_line("set_font_size", 12.5);
        break;
    case 17:
        s = svgdoc_ops_set_font_style(ops, c, 2);
        e = expected_line("set_font_style", 2);
        break;
    case 18:
        s = svgdoc_ops_set_font_weight(ops, c, 700);
        e = expected_line("set_font_weight", 700);
        break;
    case 19:
        s = svgdoc_ops_set_marker_end(ops, c, &a.marker[0]);
        e = expected_line("set_marker_end", V(&a.marker[0]));
        break;
    case 20:
        s = svgdoc_ops_set_marker_mid(ops, c, &a.marker[1]);
        e = expected_line("set_marker_mid", V(&a.marker[1]));
        break;
    case 21:
        s = svgdoc_ops_set_marker_start(ops, c, &a.marker[2]);
        e = expected_line("set_marker_start", V(&a.marker[2]));
        break;
    case 22:
        s = svgdoc_ops_set_mask(ops, c, &a.mask);
        e = expected_line("set_mask", V(&a.mask));
        break;
    case 23:
        s = svgdoc_ops_set_opacity(ops, c, 0.125);
        e = expected_line("set_opacity", 0.125);
        break;
    case 24:
        s = svgdoc_ops_set_stroke_dash_array(ops, c, a.dashes, 2);
        e = expected_line("set_stroke_dash_array", V(a.dashes), 2);
        break;
    case 25:
        s = svgdoc_ops_set_stroke_dash_offset(ops, c, &l[4]);
        e = expected_line("set_stroke_dash_offset", V(&l[4]));
        break;
    case 26:
        s = svgdoc_ops_set_stroke_line_cap(ops, c, 2);
        e = expected_line("set_stroke_line_cap", 2);
        break;
    case 27:
        s = svgdoc_ops_set_stroke_line_join(ops, c, 1);
        e = expected_line("set_stroke_line_join", 1);
        break;
    case 28:
        s = svgdoc_ops_set_stroke_miter_limit(ops, c, 4.0);
        e = expected_line("set_stroke_miter_limit", 4.0);
        break;
    case 29:
        s = svgdoc_ops_set_stroke_opacity(ops, c, 0.5);
        e = expected_line("set_stroke_opacity", 0.5);
        break;
    case 30:
        s = svgdoc_ops_set_stroke_paint(ops, c, &a.paint);
        e = expected_line("set_stroke_paint", V(&a.paint));
        break;
    case 31:
        s = svgdoc_ops_set_stroke_width(ops, c, &l[5]);
        e = expected_line("set_stroke_width", V(&l[5]));
        break;
    case 32:
        s = svgdoc_ops_set_text_anchor(ops, c, 1);
        e = expected_line("set_text_anchor", 1);
        break;
    case 33:
        s = svgdoc_ops_set_visibility(ops, c, 0);
        e = expected_line("set_visibility", 0);
        break;
    case 34:
        s = svgdoc_ops_end_style(ops, c);
        e = expected_line("end_style");
        break;
    case 35:
        // The output pointer is part of the line, so the dispatcher has to pass on the caller's
        // own pointer for the texts to match.
        s = svgdoc_ops_set_text_advance_x(ops, c, "Hi", &o[0]);
        e = expected_line("set_text_advance_x", "Hi", V(&o[0]));
        break;
    case 36:
        s = svgdoc_ops_set_text_position_x(ops, c, &l[0]);
        e = expected_line("set_text_position_x", V(&l[0]));
        break;
    case 37:
        s = svgdoc_ops_set_text_position_y(ops, c, &l[1]);
        e = expected_line("set_text_position_y", V(&l[1]));
        break;
    case 38:
        s = svgdoc_ops_adjust_text_position(ops, c, &l[2], &l[3]);
        e = expected_line("adjust_text_position", V(&l[2]), V(&l[3]));
        break;
    case 39:
        s = svgdoc_ops_set_text_chunk_width(ops, c, 42.0);
        e = expected_line("set_text_chunk_width", 42.0);
        break;
    case 40:
        s = svgdoc_ops_render_line(ops, c, &l[0], &l[1], &l[2], &l[3]);
        e = expected_line("render_line", V(&l[0]), V(&l[1]), V(&l[2]), V(&l[3]));
        break;
    case 41:
        s = svgdoc_ops_render_path(ops, c, a.path());
        e = expected_line("render_path", V(a.path()));
        break;
    case 42:
        s = svgdoc_ops_render_circle(ops, c, &l[0], &l[1], &l[2]);
        e = expected_line("render_circle", V(&l[0]), V(&l[1]), V(&l[2]));
        break;
    case 43:
        s = svgdoc_ops_render_ellipse(ops, c, &l[0], &l[1], &l[2], &l[3]);
        e = expected_line("render_ellipse", V(&l[0]), V(&l[1]), V(&l[2]), V(&l[3]));
        break;
    case 44:
        s = svgdoc_ops_render_rect(ops, c, &l[0], &l[1], &l[2], &l[3], &l[4], &l[5]);
        e = expected_line("render_rect", V(&l[0]), V(&l[1]), V(&l[2]), V(&l[3]), V(&l[4]),
                          V(&l[5]));
        break;
    case 45:
        s = svgdoc_ops_render_text(ops, c, nullptr);
        e = expected_line("render_text", (const char *)nullptr);
        break;
    case 46:
        s = svgdoc_ops_render_image(ops, c, "a.png", 3, &a.box, &l[0], &l[1], &l[2], &l[3]);
        e = expected_line("render_image", "a.png", 3, V(&a.box), V(&l[0]), V(&l[1]), V(&l[2]),
                          V(&l[3]));
        break;
    case 47:
        s = svgdoc_ops_measure_position(ops, c, &l[0], &l[1], &o[0], &o[1]);
        e = expected_line("measure_position", V(&l[0]), V(&l[1]), V(&o[0]), V(&o[1]));
        break;
    case 48:
        s = svgdoc_ops_measure_font_size(ops, c, "serif", 16.0, &l[0], &o[0]);
        e = expected_line("measure_font_size", "serif", 16.0, V(&l[0]), V(&o[0]));
        break;
    // An index outside 0 to 48 calls nothing: the status stays success and *expected becomes
    // empty.
    default:
        break;
    }
    if (expected) *expected = e;
    return s;
}

} // namespace rec
