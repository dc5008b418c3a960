/*
 * Renders one small SVG document through a recording engine twice, once plain and once with the
 * trace enabled, and demands the same status and the same calls from both runs. Each pair of runs
 * uses an engine table from which some slots may be removed, so the printed text can also be
 * checked for operations the engine lacks. The trace is enabled on a freshly parsed document
 * before its render, and standard output is captured only around that traced render.
 */
#include "trace_fixture.h"

#include <cstring>

// The trace put in front of an engine by a document: the wrapped engine must see exactly
// what it would see alone, and the trace prints nothing for what the engine lacks.

namespace {

using rec::Recorder;

// Mixes groups, shapes, a nested svg, a symbol drawn through use, and text with an empty tspan, so
// one render reaches many different slots. It also holds edge values such as a circle of radius 0
// and a font size in em.
const char kDocument[] =
    "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink'"
    " width='200' height='100' viewBox='0 0 400 200'>\n"
    "  <defs><symbol id='s' viewBox='0 0 10 10'><circle cx='5' cy='5' r='4'/></symbol></defs>\n"
    "  <g id='layer' class='top' opacity='0.5' transform='translate(10,10)'>\n"
    "    <rect width='10' height='10' fill='red' stroke='blue' stroke-dasharray='5 3'/>\n"
    "    <circle cx='1' cy='2' r='0'/>\n"
    "    <path d='M0 0 L10 0 Z'/>\n"
    "  </g>\n"
    "  <svg x='5' y='5' width='50' height='50' viewBox='0 0 5 5'><ellipse rx='1' ry='2'/></svg>\n"
    "  <use xlink:href='#s' x='3' y='4' width='20' height='20'/>\n"
    "  <text x='1' y='2' font-size='2em'>Hi<tspan dx='3'>there</tspan><tspan/></text>\n"
    "</svg>\n";

struct DocumentDeleter {
    void operator()(svgdoc_t *d) const { svgdoc_destroy(d); }
};
using Document = std::unique_ptr<svgdoc_t, DocumentDeleter>;

// The length passed to the parser leaves out the terminating zero. The checks here don't stop the
// test, and the caller owns the result.
Document parse() {
    svgdoc_t *d = nullptr;
    EXPECT_EQ(svgdoc_create(&d), 0);
    EXPECT_EQ(svgdoc_parse_buffer(d, kDocument, std::strlen(kDocument)), 0);
    return Document(d);
}

// Starts from the full recording table and takes out one slot number after another, so an empty
// list gives the full table.
svgdoc_render_ops_t without(std::initializer_list<int> slots) {
    svgdoc_render_ops_t ops = rec::address_ops();
    for (int s : slots)
        ops = rec::without_slot(ops, s);
    return ops;
}

TEST(TraceDocument, TheWrappedEngineSeesTheSameCallsAsWithoutTrace) {
    struct Case {
        const char *name;
        svgdoc_render_ops_t ops;
    };
    const Case cases[] = {
        {"every slot", rec::address_ops()},
        {"no rect, no styles, no measuring", without({44, 8, 34, 47, 48})},
        {"no text", without({45})},
        {"no path, no clipping", without({41, 6})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Recorder alone, traced;
        // Both recorders must answer measurements alike, or later calls could differ for reasons
        // unrelated to the trace.
        alone.advance = traced.advance = 7;
        alone.font_size = traced.font_size = 16;
        Document plain = parse();
        svgdoc_status_t alone_status = svgdoc_render(plain.get(), &c.ops, &alone);

        Document with_trace = parse();
        ASSERT_EQ(svgdoc_enable_trace(with_trace.get()), 0);
        svgdoc_status_t traced_status = SVGDOC_STATUS_SUCCESS;
        std::string out = tracetest::captured(
            [&] { traced_status = svgdoc_render(with_trace.get(), &c.ops, &traced); });
        EXPECT_EQ(traced_status, alone_status);
        // Records are compared by address, and the two documents hold their own: compare
        // the operation names and plain values only.
        ASSERT_EQ(traced.calls.size(), alone.calls.size());
        for (size_t i = 0; i < alone.calls.size(); ++i) {
            const std::string &a = alone.calls[i], &b = traced.calls[i];
            EXPECT_EQ(a.substr(0, a.find('(')), b.substr(0, b.find('(')));
            // An @ marks a logged address. Calls without one hold plain values only and must match
            // in full.
            if (a.find('@') == std::string::npos) {
                EXPECT_EQ(a, b);
            }
        }
        // A document parsed from memory has no URI.
        EXPECT_EQ(out.substr(0, 29), "in_document()\n  begin_render\n");
        // The tail is 28 characters long: 13 for the end_render line and 15 for the out_document
        // line, newlines included.
        EXPECT_EQ(out.substr(out.size() - 28), "  end_render\nout_document()\n");
        if (!c.ops.render_rect) {
            EXPECT_EQ(out.find("render_rect"), std::string::npos);
        }
        if (!c.ops.measure_font_size) {
            EXPECT_EQ(out.find("measure_font_size"), std::string::npos);
        }
    }
}

TEST(TraceDocument, AnEngineWithoutOperationsGetsOnlyTheRenderMarkers) {
    const svgdoc_render_ops_t none = {};
    Document d = parse();
    ASSERT_EQ(svgdoc_enable_trace(d.get()), 0);
    // Starts at a value that is not success, so the check fails if the render never assigns it.
    svgdoc_status_t status = static_cast<svgdoc_status_t>(-1);
    std::string out = tracetest::captured([&] { status = svgdoc_render(d.get(), &none, nullptr); });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "in_document()\n  begin_render\n  end_render\nout_document()\n");
}

} // namespace
