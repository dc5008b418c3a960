/*
 * Runs the converter with --trace on small SVG documents and checks the calls it prints as text.
 * The helper trace() builds the document, runs the tool and splits its output into two lists:
 * every line stripped by bare(), and the calls of the first marker instance. The small search
 * helpers look through one list or the other, and the tests compare whole lines or call names, so
 * they depend on the trace's wording and its six-decimal numbers. A test that uses the lines
 * checks the exit status first.
 */
#include "process.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

// Marker instances as the converter's trace shows them: the setters' references, the
// instance's calls in order, and the viewport origin that refX, refY and the view box give.

namespace {

using testsupport::run_pel;
using testsupport::TempDir;

// A trace line without its indentation and its element note.
std::string bare(const std::string &line) {
    // A line of spaces alone would make find_first_not_of return npos and substr throw, so trace()
    // drops blank lines before it calls this.
    std::string s = line.substr(line.find_first_not_of(' '));
    // The note starts at two spaces and a "<", so the single spaces between arguments survive: "
    // end_group(1.000000)  <g>" becomes "end_group(1.000000)".
    const auto note = s.find("  <");
    return note == std::string::npos ? s : s.substr(0, note);
}

struct Traced {
    // Stays -1 until a run's exit status is stored, so an unfilled result cannot pass for a
    // successful run.
    int status = -1;
    std::vector<std::string> lines;    // every line, bare
    std::vector<std::string> instance; // the first nested render after a drawing call
};

// Wraps the body in an svg root with the given attributes and converts it. The result holds only
// copied text, so it stays valid after the temporary directory goes out of scope.
Traced trace(const std::string &body, const std::string &root = "width='100' height='100'") {
    TempDir dir;
    const std::string in = dir.write("in.svg", "<svg xmlns='http://www.w3.org/2000/svg' " + root +
                                                   ">" + body + "</svg>\n");
    const auto r = run_pel({"--trace", in, dir.file("out.swf")});
    Traced t;
    t.status = r.status;
    std::istringstream text(r.out);
    // Once set, drawn stays set for the rest of the output, while inside is true only between the
    // begin_render and end_render of the recorded instance.
    bool drawn = false, inside = false;
    for (std::string line; std::getline(text, line);) {
        if (line.find_first_not_of(' ') == std::string::npos) continue;
        const std::string b = bare(line);
        t.lines.push_back(b);
        // Only these two calls count as drawing: a shape traced as render_rect, for example, does
        // not make the next begin_render an instance.
        if (b.rfind("render_path(", 0) == 0 || b.rfind("render_line(", 0) == 0) drawn = true;
        // The document's own begin_render comes before any drawing call, so it is passed over
        // here. The check for an empty list keeps later instances from being added to the first
        // one, and the continue keeps the begin_render line itself out.
        if (drawn && t.instance.empty() && !inside && b == "begin_render") {
            inside = true;
            continue;
        }
        // Cleared before the line is stored, so end_render is not recorded either. The first
        // end_render stops the recording, even if it closes a render nested in the instance.
        if (inside && b == "end_render") inside = false;
        if (inside) t.instance.push_back(b);
    }
    return t;
}

// Compares whole lines, arguments included, and searches the full trace rather than the instance
// alone.
bool has_line(const Traced &t, const std::string &line) {
    for (const std::string &l : t.lines)
        if (l == line) return true;
    return false;
}

// The set_viewport line of the first instance.
std::string viewport_of(const Traced &t) {
    for (const std::string &l : t.instance)
        if (l.rfind("set_viewport(", 0) == 0) return l;
    // Equal to no expected viewport line, so a missing call shows up as a failed comparison.
    return "none";
}

// Left open on purpose: each test appends its marker attribute and the closing "/>". The stroke
// width of 2 is the scale that the instance's transform shows below.
const char kLine[] = "<path d='M10 10 L50 10' stroke='black' stroke-width='2' ";

// Fixed angles are shown in degrees whatever their unit: 50grad is 50 * 0.9 = 45, 1rad is 180 / pi
// = 57.295780, and a bare number already counts as degrees.
TEST(MarkerTrace, SettersShowTheReferenceAndItsOrientation) {
    struct Case {
        const char *orient;
        const char *shown;
    };
    const Case cases[] = {
        {"auto", "auto"},           {"45", "45.000000deg"},   {"45deg", "45.000000deg"},
        {"50grad", "45.000000deg"}, {"1rad", "57.295780deg"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.orient);
        Traced t =
            trace(std::string("<marker id='m' orient='") + c.orient +
                  "'><rect width='1' height='1'/></marker>" + kLine + "marker-end='url(#m)'/>");
        ASSERT_EQ(t.status, 0);
        EXPECT_TRUE(has_line(t, std::string("set_marker_end(ref(#m), ") + c.shown + ")"));
    }
}

// No shape refers to the marker, so the error comes from the bad attribute alone and not from
// drawing. In "45 deg" the space before the unit is what makes the value invalid.
TEST(MarkerTrace, BadOrientationsFailTheDocument) {
    for (const char *orient : {"45 deg", "sideways"}) {
        SCOPED_TRACE(orient);
        TempDir dir;
        const std::string in =
            dir.write("in.svg", std::string("<svg xmlns='http://www.w3.org/2000/svg'><marker "
                                            "orient='") +
                                    orient + "'/></svg>");
        const auto r = run_pel({in, dir.file("out.swf")});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("orient"), std::string::npos) << r.err;
    }
}

TEST(MarkerTrace, AnInstanceMakesItsCallsInOrder) {
    // The group around the marker has an opacity of 0.5, but the expected calls carry only 1 and
    // the marker's own 0.8: an instance does not take over the opacity of the marker's parent.
    Traced t = trace("<g opacity='0.5'><marker id='m' class='k' opacity='0.8'>"
                     "<rect width='1' height='1'/></marker></g>" +
                     std::string(kLine) + "marker-end='url(#m)'/>");
    ASSERT_EQ(t.status, 0);
    ASSERT_FALSE(t.instance.empty());
    std::vector<std::string> calls;
    for (const std::string &l : t.instance)
        calls.push_back(l.substr(0, l.find('(')));
    // Reset properties of the instance group, then the marker's whole style.
    const std::vector<std::string> head = {
        "begin_group",      "transform",   "set_opacity",  "measure_position",
        "measure_position", "begin_group", "set_viewport", "viewport_clipping_path",
        "transform"};
    // Keeps the iterator range below inside the vector. With at least nine calls, the fixed
    // indices and the four-call tail are in range too.
    ASSERT_GE(calls.size(), head.size());
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + head.size()), head);
    EXPECT_EQ(t.instance[0], "begin_group(1.000000, NULL, NULL)");
    // Stroke-width units scale the instance by the stroke width.
    EXPECT_EQ(t.instance[1], "transform([2.000000 0.000000 0.000000 2.000000 0.000000 0.000000])");
    EXPECT_EQ(t.instance[2], "set_opacity(1.000000)");
    EXPECT_EQ(t.instance[3], "measure_position(3.000000px, 3.000000px, ox, oy) -> ox = "
                             "3.000000, oy = 3.000000");
    EXPECT_EQ(t.instance[5], "begin_group(0.800000, 'm', 'k')");
    // The groups close in reverse order: the marker's own group with 0.8 first, then the
    // instance's outer group with 1.
    const std::vector<std::string> tail = {"render_rect", "end_element", "end_group", "end_group"};
    EXPECT_EQ(std::vector<std::string>(calls.end() - tail.size(), calls.end()), tail);
    EXPECT_EQ(t.instance.back(), "end_group(1.000000)");
    EXPECT_EQ(t.instance[t.instance.size() - 2], "end_group(0.800000)");
}

TEST(MarkerTrace, UserSpaceUnitsAndVisibleOverflowLeaveTheirCallsOut) {
    Traced t = trace("<marker id='m' markerUnits='userSpaceOnUse' overflow='visible'>"
                     "<rect width='1' height='1'/></marker>" +
                     std::string(kLine) + "marker-end='url(#m)'/>");
    ASSERT_EQ(t.status, 0);
    ASSERT_GE(t.instance.size(), 2u);
    // Index 1 holds the transform in the test above. Here measure_position must stand there, so
    // nothing may come between the instance's first call and the measuring.
    EXPECT_EQ(t.instance[1].rfind("measure_position(", 0), 0u) << t.instance[1];
    for (const std::string &l : t.instance)
        EXPECT_NE(l.rfind("viewport_clipping_path", 0), 0u) << l;
}

// The origin is the negated reference point, scaled from the view box to the marker size. With a
// 20-wide view box and a markerWidth of 10, refX 10 gives -10 * 10 / 20 = -5; refY 25% is 5 units
// and gives -2.5. Without a view box the scale is 1, so refX 2 gives -2.
TEST(MarkerTrace, TheReferencePointMovesTheViewportOrigin) {
    struct Case {
        const char *attributes;
        const char *viewport;
    };
    const Case cases[] = {
        {"", "set_viewport(0.000000px, 0.000000px, 3.000000px, 3.000000px)"},
        {"refX='2' refY='1'", "set_viewport(-2.000000px, -1.000000px, 3.000000px, 3.000000px)"},
        {"markerWidth='10' markerHeight='10' viewBox='0 0 20 20' refX='10' refY='10'",
         "set_viewport(-5.000000px, -5.000000px, 10.000000px, 10.000000px)"},
        // A percentage is of the view box.
        {"markerWidth='10' markerHeight='10' viewBox='0 0 20 20' refX='50%' refY='25%'",
         "set_viewport(-5.000000px, -2.500000px, 10.000000px, 10.000000px)"},
        {"markerWidth='10' markerHeight='5' viewBox='0 0 20 20' refX='10' refY='10' "
         "preserveAspectRatio='none'",
         "set_viewport(-5.000000px, -2.500000px, 10.000000px, 5.000000px)"},
        // Zero origins come out as 0, not -0.
        {"markerWidth='10' markerHeight='10' viewBox='0 0 10 10'",
         "set_viewport(0.000000px, 0.000000px, 10.000000px, 10.000000px)"},
        {"refX='-0' refY='0'", "set_viewport(0.000000px, 0.000000px, 3.000000px, 3.000000px)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.attributes);
        Traced t =
            trace(std::string("<marker id='m' ") + c.attributes +
                  "><rect width='1' height='1'/></marker>" + kLine + "marker-end='url(#m)'/>");
        ASSERT_EQ(t.status, 0);
        // The comparison is on text, so a negative zero printed as "-0.000000" would fail although
        // it equals 0 as a number.
        EXPECT_EQ(viewport_of(t), c.viewport);
    }
}

TEST(MarkerTrace, AViewBoxIsAppliedWithTheMarkerSize) {
    Traced t = trace("<marker id='m' markerWidth='6' markerHeight='4' viewBox='0 0 3 2'>"
                     "<rect width='1' height='1'/></marker>" +
                     std::string(kLine) + "marker-start='url(#m)'/>");
    ASSERT_EQ(t.status, 0);
    bool found = false;
    // Searches the whole instance, so the test fixes the call's arguments but not its place among
    // the others. The size is passed as given, 6 by 4, and not as the scale of 2.
    for (const std::string &l : t.instance)
        found = found || l == "apply_view_box({{0.000000, 0.000000, 3.000000, 2.000000}, "
                              "xMidYMid, meet}, 6.000000px, 4.000000px)";
    EXPECT_TRUE(found);
}

TEST(MarkerTrace, MarkersDrawOnlyWhereAShapeAsksForThem) {
    // Met in the walk, unreferenced, or referenced from shapes without vertices: no call.
    Traced t = trace("<marker id='m'><rect width='1' height='1'/></marker>"
                     "<circle r='5' stroke='black' marker-start='url(#m)'/>"
                     "<rect width='5' height='5' marker-end='url(#m)'/>"
                     "<path d='M10 10' stroke='black' marker-start='url(#m)'/>");
    ASSERT_EQ(t.status, 0);
    // The prefix includes the width of 1, so it matches the marker's content but not the
    // document's own rect, which is 5 wide.
    for (const std::string &l : t.lines)
        EXPECT_NE(l.find("render_rect(0.000000px, 0.000000px, 1.000000px"), 0u) << l;
    EXPECT_TRUE(t.instance.empty());
    // The instance list fills only after a render_path or render_line, so an empty list alone
    // would not prove that no marker was drawn. Counting begin_render covers the other shapes; the
    // one expected is the document's own.
    int renders = 0;
    for (const std::string &l : t.lines)
        renders += l == "begin_render";
    EXPECT_EQ(renders, 1);
}

// Renders are counted per distinct marker of a shape, not per vertex: the first polyline has four
// vertices but uses only m. The second uses m and n, and m is rendered again for it, since a
// render is not shared between shapes.
TEST(MarkerTrace, OneMarkerForStartMidAndEndIsDrawnOnce) {
    Traced t = trace("<marker id='m'><rect width='1' height='1'/></marker>"
                     "<marker id='n'><rect width='1' height='1'/></marker>"
                     "<polyline points='0,0 10,0 10,10 20,10' stroke='black' marker='url(#m)'/>"
                     "<polyline points='0,0 10,0 10,10' stroke='black' marker-start='url(#m)' "
                     "marker-mid='url(#n)' marker-end='url(#m)'/>");
    ASSERT_EQ(t.status, 0);
    int renders = 0;
    for (const std::string &l : t.lines)
        renders += l == "begin_render";
    // The document's own render, one for the first polyline, two for the second.
    EXPECT_EQ(renders, 4);
}

} // namespace
