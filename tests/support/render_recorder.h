/*
 * Fills a table of function pointers by hand with one lambda per operation; each lambda forwards
 * its arguments to record(), which appends the formatted call to the Recorder given as the closure
 * and returns success or the planned failure. Numbers and strings are logged by value, other
 * pointers by address. slots_of() and without_slot() copy the table to empty single slots, and
 * call_slot() sends known arguments through a dispatcher and builds the matching expected line.
 * The table, slot_names() and the switch in call_slot() share one numbering that is kept in step
 * by hand, so a change of the slots touches all three.
 */
#pragma once

// A render engine for tests that implements all 49 operations and writes each call, with
// its arguments, as one text line into a log. Any slot can be taken out of its table, any
// operation can be made to fail, and the measuring operations answer with set values.
// Header-only: it needs the svgdoc headers, which only the folders that link svgdoc see.

#include "svgdoc/color.h"
#include "svgdoc/paint.h"
#include "svgdoc/path_op.h"
#include "svgdoc/refs.h"
#include "svgdoc/render_ops.h"

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace rectest {

// Has to be what the closure points to, since the operations cast it without a check. It must
// outlive the calls, and its log grows until the test empties it.
struct Recorder {
    std::vector<std::string> calls;
    // Compared with the whole name at each call, so all calls of that operation fail, from the
    // first on.
    std::string fail_on; // name of the operation that fails
    // Must be set together with fail_on: it is what the matching call returns, and it starts as 0.
    svgdoc_status_t fail_status = 0;
    // Copied to the output arguments unchanged; the text, the lengths and the parent size have no
    // influence on them.
    double advance = 0.0; // answers of the measuring operations
    double out_x = 0.0;
    double out_y = 0.0;
    double font_size = 0.0;
    // Applies to the three measuring operations. When false, their output pointers are still
    // logged but not written through.
    bool write_outputs = true; // false: leave the out arguments untouched
};

// The put_arg overloads must stand before record() and expected_line(). Their arguments are
// numbers and pointers to types outside this namespace, so lookup at instantiation would not find
// overloads declared later.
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
// Prints the address as a decimal number after an at sign. The lines are therefore comparable only
// within one run, against addresses the test itself holds.
inline void put_arg(std::ostringstream &os, const void *p) {
    if (p)
        os << '@' << reinterpret_cast<std::uintptr_t>(p);
    else
        os << "null";
}

// The types deduced for args select the put_arg overload: a const char * is read as a string,
// while a pointer to a record is only printed.
template <typename... Args> svgdoc_status_t record(void *closure, const char *name, Args... args) {
    auto *r = static_cast<Recorder *>(closure);
    std::ostringstream os;
    os << name << '(';
    // The counter gives each argument but the first a leading comma, from left to right.
    // set_clip_rule with 1 logs as set_clip_rule(1), and an operation without arguments keeps its
    // empty parentheses, as in end_style().
    int i = 0;
    ((os << (i++ ? "," : ""), put_arg(os, args)), ...);
    os << ')';
    // Appended before the status is chosen, so a failing call is in the log too, and is its last
    // line if the caller stops on the failure.
    r->calls.push_back(os.str());
    return r->fail_on == name ? r->fail_status : SVGDOC_STATUS_SUCCESS;
}

using L = const svgdoc_length_t *;

// Built on first use and shared by all callers, so it holds no state of a test; that is in the
// closure. The initializers are positional: each lambda must stand at the place of its member in
// svgdoc_render_ops_t. Swapping two with the same signature, such as set_fill_opacity and
// set_font_size, still compiles and logs the wrong name.
inline const svgdoc_render_ops_t &recorder_ops() {
    static const svgdoc_render_ops_t ops = {
        [](void *c, double o, const char *id, const char *cl) {
            // Either string may be null and is then logged as null without quotes.
            return record(c, "begin_group", o, id, cl);
        },
        [](void *c, const char *id, const char *cl) { return record(c, "begin_element", id, cl); },
        [](void *c) { return record(c, "end_element"); },
        [](void *c, double o) { return record(c, "end_group", o); },
        [](void *c, L x, L y, L w, L h) {
            // Converting the record pointers to const void * selects the address form and keeps
            // their contents out of the log.
            return record(c, "set_viewport", (const void *)x, (const void *)y, (const void *)w,
                          (const void *)h);
        },
        [](void *c, const svgdoc_view_box_t *b, L w, L h) {
            return record(c, "apply_view_box", (const void *)b, (const void *)w, (const void *)h);
        },
        [](void *c, L t, L r, L b, L l) {
            return record(c, "viewport_clipping_path", (const void *)t, (const void *)r,
                          (const void *)b, (const void *)l);
        },
        [](void *c, const svgdoc_matrix_t *m) { return record(c, "transform", (const void *)m); },
        [](void *c) { return record(c, "begin_style"); },
        [](void *c, const svgdoc_clip_path_ref_t *p) {
            return record(c, "set_clip_path", (const void *)p);
        },
        [](void *c, int v) { return record(c, "set_clip_rule", v); },
        [](void *c, const svgdoc_color_t *v) { return record(c, "set_color", (const void *)v); },
        [](void *c, double v) { return record(c, "set_fill_opacity", v); },
        [](void *c, const svgdoc_paint_t *v) {
            return record(c, "set_fill_paint", (const void *)v);
        },
        [](void *c, int v) { return record(c, "set_fill_rule", v); },
        [](void *c, const char *v) { return record(c, "set_font_family", v); },
        [](void *c, double v) { return record(c, "set_font_size", v); },
        [](void *c, int v) { return record(c, "set_font_style", v); },
        [](void *c, int v) { return record(c, "set_font_weight", v); },
        [](void *c, const svgdoc_marker_ref_t *v) {
            return record(c, "set_marker_end", (const void *)v);
        },
        [](void *c, const svgdoc_marker_ref_t *v) {
            return record(c, "set_marker_mid", (const void *)v);
        },
        [](void *c, const svgdoc_marker_ref_t *v) {
            return record(c, "set_marker_start", (const void *)v);
        },
        [](void *c, const svgdoc_mask_ref_t *v) { return record(c, "set_mask", (const void *)v); },
        [](void *c, double v) { return record(c, "set_opacity", v); },
        [](void *c, const double *d, int n) {
            // Logs where the dashes are and how many, without reading the array, so a null array
            // with count 0 is logged as null,0.
            return record(c, "set_stroke_dash_array", (const void *)d, n);
        },
        [](void *c, L v) { return record(c, "set_stroke_dash_offset", (const void *)v); },
        [](void *c, int v) { return record(c, "set_stroke_line_cap", v); },
        [](void *c, int v) { return record(c, "set_stroke_line_join", v); },
        [](void *c, double v) { return record(c, "set_stroke_miter_limit", v); },
        [](void *c, double v) { return record(c, "set_stroke_opacity", v); },
        [](void *c, const svgdoc_paint_t *v) {
            return record(c, "set_stroke_paint", (const void *)v);
        },
        [](void *c, L v) { return record(c, "set_stroke_width", (const void *)v); },
        [](void *c, int v) { return record(c, "set_text_anchor", v); },
        [](void *c, int v) { return record(c, "set_visibility", v); },
        [](void *c) { return record(c, "end_style"); },
        [](void *c, const char *text, double *advance) {
            auto *r = static_cast<Recorder *>(c);
            // The answer is written before the call is recorded, so it is set even when fail_on
            // makes this operation fail. advance has to be non-null here unless write_outputs is
            // false.
            if (r->write_outputs) *advance = r->advance;
            return record(c, "set_text_advance_x", text, (const void *)advance);
        },
        [](void *c, L v) { return record(c, "set_text_position_x", (const void *)v); },
        [](void *c, L v) { return record(c, "set_text_position_y", (const void *)v); },
        [](void *c, L dx, L dy) {
            return record(c, "adjust_text_position", (const void *)dx, (const void *)dy);
        },
        [](void *c, double v) { return record(c, "set_text_chunk_width", v); },
        [](void *c, L a, L b, L d, L e) {
            return record(c, "render_line", (const void *)a, (const void *)b, (const void *)d,
                          (const void *)e);
        },
        [](void *c, const svgdoc_path_op_t *p) {
            return record(c, "render_path", (const void *)p);
        },
        [](void *c, L a, L b, L r) {
            return record(c, "render_circle", (const void *)a, (const void *)b, (const void *)r);
        },
        [](void *c, L a, L b, L rx, L ry) {
            return record(c, "render_ellipse", (const void *)a, (const void *)b, (const void *)rx,
                          (const void *)ry);
        },
        [](void *c, L x, L y, L w, L h, L rx, L ry) {
            return record(c, "render_rect", (const void *)x, (const void *)y, (const void *)w,
                          (const void *)h, (const void *)rx, (const void *)ry);
        },
        [](void *c, const char *text) { return record(c, "render_text", text); },
        [](void *c, const char *uri, int index, const svgdoc_view_box_t *b, L x, L y, L w, L h) {
            return record(c, "render_image", uri, index, (const void *)b, (const void *)x,
                          (const void *)y, (const void *)w, (const void *)h);
        },
        [](void *c, L x, L y, double *ox, double *oy) {
            auto *r = static_cast<Recorder *>(c);
            if (r->write_outputs) {
                *ox = r->out_x;
                *oy = r->out_y;
            }
            return record(c, "measure_position", (const void *)x, (const void *)y, (const void *)ox,
                          (const void *)oy);
        },
        [](void *c, const char *family, double parent, L size, double *out) {
            auto *r = static_cast<Recorder *>(c);
            // The answer is the fixed font_size; family, parent and size are only logged. A size
            // of 2em with parent 16 still answers whatever font_size holds.
            if (r->write_outputs) *out = r->font_size;
            return record(c, "measure_font_size", family, parent, (const void *)size,
                          (const void *)out);
        },
    };
    return ops;
}

// The slots as an array, for taking single slots out of a table.
using Slot = svgdoc_status_t (*)(void *);
// Copying the table as raw bytes into a vector of Slot is exact only if the sizes agree, so a
// struct with padding or a slot count that does not fit stops the build here.
static_assert(sizeof(svgdoc_render_ops_t) == SVGDOC_RENDER_OPS_SLOT_COUNT * sizeof(Slot));

// The result is a snapshot: changing it has no effect on ops. Entries are stored under the type
// Slot whatever their real signature, so they can be tested for null but need their own type to be
// called.
inline std::vector<Slot> slots_of(const svgdoc_render_ops_t &ops) {
    std::vector<Slot> s(SVGDOC_RENDER_OPS_SLOT_COUNT);
    std::memcpy(s.data(), &ops, sizeof ops);
    return s;
}

// Takes the table by value, so recorder_ops() keeps all its slots for other tests. Removing
// several slots means passing the result in again. index has to lie from 0 to
// SVGDOC_RENDER_OPS_SLOT_COUNT - 1, as there is no check.
inline svgdoc_render_ops_t without_slot(svgdoc_render_ops_t ops, int index) {
    std::vector<Slot> s = slots_of(ops);
    s[static_cast<size_t>(index)] = nullptr;
    std::memcpy(&ops, s.data(), sizeof ops);
    return ops;
}

// The operation names in slot order, as the trace prints them.
inline const std::vector<std::string> &slot_names() {
    // The position is the slot number: begin_group is 0, set_stroke_dash_array 24 and
    // measure_font_size 48. The names must equal the strings given to record(), since fail_on and
    // the expected lines work on that text.
    static const std::vector<std::string> names = {"begin_group",
                                                   "begin_element",
                                                   "end_element",
                                                   "end_group",
                                                   "set_viewport",
                                                   "apply_view_box",
                                                   "viewport_clipping_path",
                                                   "transform",
                                                   "begin_style",
                                                   "set_clip_path",
                                                   "set_clip_rule",
                                                   "set_color",
                                                   "set_fill_opacity",
                                                   "set_fill_paint",
                                                   "set_fill_rule",
                                                   "set_font_family",
                                                   "set_font_size",
                                                   "set_font_style",
                                                   "set_font_weight",
                                                   "set_marker_end",
                                                   "set_marker_mid",
                                                   "set_marker_start",
                                                   "set_mask",
                                                   "set_opacity",
                                                   "set_stroke_dash_array",
                                                   "set_stroke_dash_offset",
                                                   "set_stroke_line_cap",
                                                   "set_stroke_line_join",
                                                   "set_stroke_miter_limit",
                                                   "set_stroke_opacity",
                                                   "set_stroke_paint",
                                                   "set_stroke_width",
                                                   "set_text_anchor",
                                                   "set_visibility",
                                                   "end_style",
                                                   "set_text_advance_x",
                                                   "set_text_position_x",
                                                   "set_text_position_y",
                                                   "adjust_text_position",
                                                   "set_text_chunk_width",
                                                   "render_line",
                                                   "render_path",
                                                   "render_circle",
                                                   "render_ellipse",
                                                   "render_rect",
                                                   "render_text",
                                                   "render_image",
                                                   "measure_position",
                                                   "measure_font_size"};
    return names;
}

// Arguments for one call of every slot, with distinct addresses so that a test can see
// which record went where.
struct SlotArgs {
    // Six because render_rect takes six lengths in one call. They all hold zero, so the address is
    // what tells them apart.
    svgdoc_length_t l[6] = {};
    svgdoc_matrix_t matrix = {1, 0, 0, 1, 0, 0};
    svgdoc_view_box_t box = {};
    svgdoc_color_t color = {0, 0xff0000};
    // Used for both fill and stroke, so those two slots are told apart by the operation name and
    // not by the address.
    svgdoc_paint_t paint = {};
    svgdoc_clip_path_ref_t clip = {};
    svgdoc_mask_ref_t mask = {};
    // One each for end, mid and start, in that order, so a mixed-up marker slot shows up as a
    // wrong address.
    svgdoc_marker_ref_t marker[3] = {};
    // Zero-initialised and handed over by address only: the recorder logs the pointer and does not
    // walk the path.
    svgdoc_path_op_t path = {};
    double dashes[2] = {5, 3};
    // Starts at -1 so that a written answer, 0 by default, can be told from an untouched output.
    double out[2] = {-1, -1};
};

// Text of one call as the recorder logs it.
template <typename... Args> std::string expected_line(const char *name, Args... args) {
    // Repeats the formatting of record() with the same put_arg overloads; the two must change
    // together or the comparisons fail.
    std::ostringstream os;
    os << name << '(';
    int i = 0;
    ((os << (i++ ? "," : ""), put_arg(os, args)), ...);
    os << ')';
    return os.str();
}

// Calls slot index through its dispatcher; returns the status and sets *expected to the
// line that an engine implementing the slot logs for it.
inline svgdoc_status_t call_slot(int index, const svgdoc_render_ops_t *ops, void *c, SlotArgs &a,
                                 std::string *expected) {
    using V = const void *;
    const svgdoc_length_t *l = a.l;
    double *o = a.out;
    std::string e;
    svgdoc_status_t s = 0;
    // Cases follow the order of slot_names(). The expected text is built from the same arguments
    // after the call, regardless of its status, so for an empty slot it still holds the line a
    // full table would log.
    switch (index) {
    case 0:
        s = svgdoc_ops_begin_group(ops, c, 0.5, "g1", "c1");
        e = expected_line("begin_group", 0.5, "g1", "c1");
        break;
    case 1:
        s = svgdoc_ops_begin_element(ops, c, "r1", nullptr);
        // nullptr needs the cast: without it the const char * and const void * overloads fit
        // equally well and the call is ambiguous.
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
        // The lengths go in from last to first, which gives this call another address sequence
        // than set_viewport.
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
        s = svgdoc_ops_set_text_advance_x(ops, c, "Hi", &o[0]);
        // The string is compared by content but the output by address, so the dispatcher must pass
        // the caller's own pointer through.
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
        s = svgdoc_ops_render_path(ops, c, &a.path);
        e = expected_line("render_path", V(&a.path));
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
        // All six lengths are used, each at a different address, so any two arguments exchanged
        // change the line.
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
        // 16.0 appears as 16 in both texts, since both go through the stream's default format.
        s = svgdoc_ops_measure_font_size(ops, c, "serif", 16.0, &l[0], &o[0]);
        e = expected_line("measure_font_size", "serif", 16.0, V(&l[0]), V(&o[0]));
        break;
    // Outside 0 to 48 no dispatcher runs; the status stays 0 and the expected line is empty.
    default:
        break;
    }
    // A caller that only wants the status may pass null.
    if (expected) *expected = e;
    return s;
}

} // namespace rectest
