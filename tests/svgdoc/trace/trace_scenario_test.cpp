/*
 * Drives the trace layer by hand with two recording engines behind it and compares the captured
 * text with a golden file. Each simulated element pushes a frame over the engine pair it is given,
 * fetches the pair the trace hands out, names the element, makes its calls through that pair and
 * pops the frame. Child elements are given their parent's pair, so frames nest as the elements do.
 * The pattern fill re-enters the same trace from inside a callback and pushes frames for the
 * second engine while the first engine's are still open. Pushes and pops must therefore balance,
 * callback included, which the last checks confirm.
 */
#include "trace_fixture.h"

#include "packed_path.h"
#include "svgdoc/paint.h"
#include "svgdoc/path_op.h"
#include "svgdoc/refs.h"

#include <fstream>
#include <sstream>
#include <string>

// A whole render replayed call by call, in the order the library makes them, against a
// golden trace file: a nested viewport, a group, a rect whose pattern fill the engine
// asks for while the render is under way (drawn by a second engine), content cloned from
// another document, and a text in its two passes.

namespace {

using rec::Recorder;
using tracetest::captured;
using tracetest::make_trace;
using tracetest::make_uri;
using Ops = const svgdoc_render_ops_t *;

// A file that cannot be opened gives an empty string rather than an error. expect_golden relies on
// this to detect a missing golden file.
std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

// getline drops the line ends, so "a\nb" and "a\nb\n" both give two lines. The split alone cannot
// show a missing final newline.
std::vector<std::string> lines(const std::string &text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// Line by line, so that a failure names the first line that differs.
void expect_golden(const std::string &actual, const std::string &golden_name) {
    std::string golden = read_file(std::string(PEL_TEST_DATA) + "/trace/" + golden_name);
    // Stops on an empty golden text, so a missing file is reported by name and not as a puzzling
    // difference in line counts.
    ASSERT_FALSE(golden.empty()) << golden_name;
    std::vector<std::string> a = lines(actual), g = lines(golden);
    // Stops at the shorter list to keep both indexes in range. Surplus lines on either side are
    // caught by the size check after the loop.
    for (size_t i = 0; i < std::min(a.size(), g.size()); ++i)
        ASSERT_EQ(a[i], g[i]) << golden_name << " line " << i + 1;
    EXPECT_EQ(a.size(), g.size()) << golden_name;
    // Compares the raw text as well, since a difference in the final newline is lost when the text
    // is split into lines.
    EXPECT_EQ(actual, golden);
}

// An engine that, like a real one meeting a pattern paint, asks for the pattern's content
// from inside set_fill_paint.
struct Requesting : Recorder {
    // Empty until the test assigns it. The callback tests it before the call because calling an
    // empty std::function throws.
    std::function<void()> on_pattern;
};

// Copies the recording table and replaces one entry, so the other calls are recorded as usual. The
// lambda captures nothing, which lets it convert to a C function pointer; its state has to come
// through the closure argument.
svgdoc_render_ops_t requesting_ops() {
    svgdoc_render_ops_t ops = rec::address_ops();
    ops.set_fill_paint = [](void *c, const svgdoc_paint_t *p) {
        // The cast holds only if the closure is a Requesting, so this table must be pushed
        // together with one.
        auto *r = static_cast<Requesting *>(c);
        // Recorded before the nested render starts, with the status kept aside, so the engine's
        // log shows the request first and the caller still gets this call's own status.
        svgdoc_status_t s = rec::record<rec::Show::addresses>(c, "set_fill_paint", (const void *)p);
        if (p && p->kind == SVGDOC_PAINT_PATTERN && r->on_pattern) r->on_pattern();
        return s;
    };
    return ops;
}

svgdoc_length_t px(double v) {
    return {v, SVGDOC_LENGTH_UNIT_PX, SVGDOC_ORIENTATION_OTHER};
}

TEST(TraceScenario, DefinitionRequestedDuringARender) {
    auto trace = make_trace();
    svgdoc_trace_t *t = trace.get();
    auto doc_uri = make_uri("file:///work/doc.svg");
    auto lib_uri = make_uri("http://example.org/lib.svg");
    tracetest::Definition pattern_element("dots", "file:///work/doc.svg", "file:///work/doc.svg");

    const svgdoc_matrix_t identity = {1, 0, 0, 1, 0, 0}, scale = {2, 0, 0, 2, 10, 10};
    svgdoc_length_t zero = px(0), w = px(200), h = px(100), ten = px(10), five = px(5), one = px(1);
    svgdoc_view_box_t box{0, 0, 400, 200, SVGDOC_ALIGN_XMIDYMID, SVGDOC_MEET};
    svgdoc_paint_t black{}, none{}, dots{};
    black.kind = SVGDOC_PAINT_COLOR;
    black.color = {0, 0};
    none.kind = SVGDOC_PAINT_NONE;
    svgdoc_pattern_ref_t pattern{};
    // The paint points to the pattern and the pattern to the element's handle, so these locals
    // have to live until the replay is over.
    pattern.handle = &pattern_element.handle;
    pattern.units = SVGDOC_UNITS_USER_SPACE_ON_USE;
    pattern.content_units = SVGDOC_UNITS_USER_SPACE_ON_USE;
    pattern.x = zero;
    pattern.y = zero;
    pattern.width = ten;
    pattern.height = ten;
    pattern.transform = identity;
    dots.kind = SVGDOC_PAINT_PATTERN;
    dots.pattern = &pattern;
    // Zero initialisation supplies the coordinates not set below: the path starts at the origin,
    // draws a line to x = 10 and closes.
    svgdoc_path_op_t path[3] = {};
    path[0].kind = SVGDOC_PATH_OP_MOVE_TO;
    path[1].kind = SVGDOC_PATH_OP_LINE_TO;
    path[1].x = 10;
    path[2].kind = SVGDOC_PATH_OP_CLOSE_PATH;
    const PackedPath packed(path);

    Requesting swf;
    swf.advance = 20;
    Recorder raster;
    // Pushed by address, so the table must outlive the frame that uses it.
    const svgdoc_render_ops_t swf_ops = requesting_ops();

    // What the library does for an element render under the trace.
    auto element = [&](const svgdoc_uri_t *uri, const char *name, long line,
                       const std::function<void(Ops, void *)> &body, Ops ops, void *closure) {
        // A failed ASSERT returns from this lambda only. The body and the pop are then both
        // skipped, so no frame is popped that was not pushed.
        ASSERT_EQ(svgdoc_trace_push_frame(t, uri, ops, closure), 0);
        Ops o;
        void *c;
        svgdoc_trace_get_ops(t, &o, &c);
        svgdoc_trace_set_element(t, name, line);
        body(o, c);
        svgdoc_trace_pop_frame(t);
    };

    std::string out = captured([&] {
        // The outermost frame stands for the document render and wraps the engine's own table and
        // closure. The svg element is then drawn through the pair fetched from it.
        ASSERT_EQ(svgdoc_trace_push_frame(t, doc_uri.get(), &swf_ops, &swf), 0);
        Ops top;
        void *tc;
        svgdoc_trace_get_ops(t, &top, &tc);

        // Has to be set before the svg element is replayed, because the rect's pattern fill
        // triggers it. Four frames are open at that moment (document, svg, g, rect); the second
        // engine's own frame, the pattern and the circle bring the stack to seven.
        swf.on_pattern = [&] {
            // svgdoc_render_definition with the raster engine's own pair.
            ASSERT_EQ(svgdoc_trace_push_frame(t, doc_uri.get(), &rec::address_ops(), &raster), 0);
            Ops po;
            void *pc;
            svgdoc_trace_get_ops(t, &po, &pc);
            // Drawn through the second engine's pair, not the rect's. That engine receives eight
            // calls: four from the pattern group and four from the circle.
            element(
                doc_uri.get(), "pattern", 6,
                [&](Ops o, void *c) {
                    (void)svgdoc_ops_begin_group(o, c, 1.0, "dots", nullptr);
                    (void)svgdoc_ops_set_viewport(o, c, &zero, &zero, &ten, &ten);
                    (void)svgdoc_ops_transform(o, c, &identity);
                    element(
                        doc_uri.get(), "circle", 7,
                        [&](Ops o2, void *c2) {
                            (void)svgdoc_ops_begin_element(o2, c2, nullptr, nullptr);
                            (void)svgdoc_ops_transform(o2, c2, &identity);
                            (void)svgdoc_ops_render_circle(o2, c2, &five, &five, &one);
                            (void)svgdoc_ops_end_element(o2, c2);
                        },
                        o, c);
                    (void)svgdoc_ops_end_group(o, c, 1.0);
                },
                po, pc);
            // Closes the second engine's outer frame before control returns to set_fill_paint, so
            // the rect's own frame is on top again for its remaining calls.
            svgdoc_trace_pop_frame(t);
        };

        // The black fill set here also passes through the replaced callback, but its kind is a
        // plain colour, so it requests no pattern.
        element(
            doc_uri.get(), "svg", 2,
            [&](Ops o, void *c) {
                (void)svgdoc_ops_begin_group(o, c, 1.0, nullptr, nullptr);
                (void)svgdoc_ops_set_viewport(o, c, &zero, &zero, &w, &h);
                (void)svgdoc_ops_apply_view_box(o, c, &box, &w, &h);
                (void)svgdoc_ops_transform(o, c, &identity);
                (void)svgdoc_ops_begin_style(o, c);
                (void)svgdoc_ops_set_fill_paint(o, c, &black);
                (void)svgdoc_ops_set_stroke_paint(o, c, &none);
                (void)svgdoc_ops_set_stroke_width(o, c, &one);
                (void)svgdoc_ops_end_style(o, c);
                element(
                    doc_uri.get(), "g", 3,
                    [&](Ops o1, void *c1) {
                        (void)svgdoc_ops_begin_group(o1, c1, 0.5, "layer", "top");
                        (void)svgdoc_ops_transform(o1, c1, &scale);
                        element(
                            doc_uri.get(), "rect", 4,
                            [&](Ops o2, void *c2) {
                                (void)svgdoc_ops_begin_element(o2, c2, "r1", nullptr);
                                (void)svgdoc_ops_transform(o2, c2, &identity);
                                (void)svgdoc_ops_begin_style(o2, c2);
                                (void)svgdoc_ops_set_fill_paint(o2, c2, &dots);
                                (void)svgdoc_ops_end_style(o2, c2);
                                (void)svgdoc_ops_render_rect(o2, c2, &zero, &zero, &ten, &ten,
                                                             &zero, &zero);
                                (void)svgdoc_ops_end_element(o2, c2);
                            },
                            o1, c1);
                        // A clone of content from another document.
                        element(
                            lib_uri.get(), "path", 12,
                            [&](Ops o2, void *c2) {
                                (void)svgdoc_ops_begin_element(o2, c2, nullptr, nullptr);
                                (void)svgdoc_ops_transform(o2, c2, &identity);
                                (void)svgdoc_ops_render_path(o2, c2, packed.head());
                                (void)svgdoc_ops_end_element(o2, c2);
                            },
                            o1, c1);
                        (void)svgdoc_ops_end_group(o1, c1, 0.5);
                    },
                    o, c);
                element(
                    doc_uri.get(), "text", 8,
                    [&](Ops o1, void *c1) {
                        (void)svgdoc_ops_begin_group(o1, c1, 1.0, nullptr, nullptr);
                        (void)svgdoc_ops_transform(o1, c1, &identity);
                        // Filled by the first pass and handed to set_text_chunk_width in the
                        // second, so the measuring pass has to come first.
                        double advance = 0;
                        (void)svgdoc_ops_begin_element(o1, c1, nullptr, nullptr);
                        (void)svgdoc_ops_transform(o1, c1, &identity);
                        (void)svgdoc_ops_set_text_advance_x(o1, c1, "Hi", &advance);
                        (void)svgdoc_ops_end_element(o1, c1);
                        (void)svgdoc_ops_begin_element(o1, c1, nullptr, nullptr);
                        (void)svgdoc_ops_transform(o1, c1, &identity);
                        (void)svgdoc_ops_set_text_position_x(o1, c1, &ten);
                        (void)svgdoc_ops_set_text_position_y(o1, c1, &ten);
                        (void)svgdoc_ops_set_text_chunk_width(o1, c1, advance);
                        (void)svgdoc_ops_render_text(o1, c1, "Hi");
                        (void)svgdoc_ops_end_element(o1, c1);
                        (void)svgdoc_ops_end_group(o1, c1, 1.0);
                    },
                    o, c);
                (void)svgdoc_ops_end_group(o, c, 1.0);
            },
            top, tc);
        svgdoc_trace_pop_frame(t);
    });
    expect_golden(out, "definition_render.trace");
    // Zero depth and an empty frame list show that each push was matched by a pop, including those
    // made inside the callback.
    EXPECT_EQ(t->depth, 0);
    EXPECT_EQ(t->frames, nullptr);
    // The pattern's content went to the engine that asked for it, and only there.
    EXPECT_EQ(raster.calls.size(), 8u);
    // The circle belongs to the pattern content alone, so finding it in this log would mean that
    // nested calls had leaked to the outer engine.
    for (const std::string &call : swf.calls)
        EXPECT_EQ(call.find("render_circle"), std::string::npos);
}

} // namespace
