// Text layout as an engine sees it: chunks, the measuring pass and the drawing pass,
// positions and offsets, and what a failing engine call does in the middle of them.

#include "doc_fixture.h"

#include "svgdoc/document.h"
#include "svgdoc/render_ops.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using docfix::Doc;
using docfix::parse_body;
using rec::Recorder;

// The value log with answers that tell runs apart: every byte of a run advances by 10,
// and a measured position is its own value in px.
const svgdoc_render_ops_t &layout_ops() {
    static const svgdoc_render_ops_t table = [] {
        svgdoc_render_ops_t t = rec::ops();
        t.set_text_advance_x = [](void *c, const char *text, double *advance) {
            *advance = 10.0 * static_cast<double>(std::strlen(text));
            return rec::put(c, "set_text_advance_x", rec::text(text));
        };
        t.measure_position = [](void *c, svgdoc_length_arg_t x, svgdoc_length_arg_t y, double *ox,
                                double *oy) {
            *ox = x->value;
            *oy = y->value;
            return rec::put(c, "measure_position", rec::len(x) + "," + rec::len(y));
        };
        return t;
    }();
    return table;
}

// The calls of the one text element of a document, style emissions folded to "style".
std::vector<std::string> text_calls(const std::string &body, const svgdoc_render_ops_t &ops,
                                    Recorder &log, svgdoc_status_t expected = SVGDOC_STATUS_SUCCESS) {
    svgdoc_status_t st = SVGDOC_STATUS_SUCCESS;
    Doc d = parse_body(body, &st);
    EXPECT_EQ(st, 0) << body;
    if (st != 0) return {};
    EXPECT_EQ(svgdoc_render(d.get(), &ops, &log), expected) << body;
    std::vector<std::string> calls = rec::without_style(log.calls);
    // The root's frame: begin_group, two viewport calls, transform, style ... end_group.
    const size_t root_head = 5;
    if (calls.size() < root_head) return calls;
    calls.erase(calls.begin(), calls.begin() + root_head);
    if (expected == 0 && !calls.empty()) calls.pop_back();
    return calls;
}

struct LayoutCase {
    const char *name;
    const char *body;
    std::vector<std::string> calls;
};

class TextLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(TextLayout, CallsInOrder) {
    Recorder log;
    EXPECT_EQ(text_calls(GetParam().body, layout_ops(), log), GetParam().calls);
}

const std::vector<std::string> run_open = {"begin_element(null,null)", "transform(1 0 0 1 0 0)",
                                           "style"};

std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto &p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

INSTANTIATE_TEST_SUITE_P(
    Chunks, TextLayout,
    ::testing::Values(
        LayoutCase{"OneWord", "<text x='10' y='20'>Hello</text>",
                   join({{"begin_group(1,null,null)", "transform(1 0 0 1 0 0)", "style"},
                         run_open,
                         {"set_text_advance_x('Hello')", "end_element()"},
                         run_open,
                         {"set_text_position_x(10px)", "set_text_position_y(20px)",
                          "set_text_chunk_width(50)", "render_text('Hello')", "end_element()",
                          "end_group(1)"}})},
        // A tspan with x starts a second chunk that the run after it joins; that run gets no
        // position calls, and the second chunk has no y.
        LayoutCase{"TwoChunks", "<text x='10'>one<tspan x='50'>two</tspan>three</text>",
                   join({{"begin_group(1,null,null)", "transform(1 0 0 1 0 0)", "style"},
                         run_open,
                         {"set_text_advance_x('one')", "end_element()"},
                         run_open,
                         {"set_text_position_x(10px)", "set_text_position_y(0px)",
                          "set_text_chunk_width(30)", "render_text('one')", "end_element()"},
                         run_open,
                         {"set_text_advance_x('two')", "end_element()"},
                         run_open,
                         {"set_text_advance_x('three')", "end_element()"},
                         run_open,
                         {"set_text_position_x(50px)", "set_text_chunk_width(80)",
                          "render_text('two')", "end_element()"},
                         run_open,
                         {"render_text('three')", "end_element()", "end_group(1)"}})},
        LayoutCase{"ChunkStartedByYAlone", "<text>a<tspan y='7'>b</tspan></text>",
                   join({{"begin_group(1,null,null)", "transform(1 0 0 1 0 0)", "style"},
                         run_open,
                         {"set_text_advance_x('a')", "end_element()"},
                         run_open,
                         {"set_text_position_x(0px)", "set_text_position_y(0px)",
                          "set_text_chunk_width(10)", "render_text('a')", "end_element()"},
                         run_open,
                         {"set_text_advance_x('b')", "end_element()"},
                         run_open,
                         {"set_text_position_y(7px)", "set_text_chunk_width(10)",
                          "render_text('b')", "end_element()", "end_group(1)"}})},
        // The text's dx is measured into the first chunk and adjusted right after the first
        // run's positions; a run's own dx follows it.
        LayoutCase{"TextAndRunOffsets", "<text dx='5'><tspan dx='2' dy='3'>ab</tspan></text>",
                   join({{"begin_group(1,null,null)", "transform(1 0 0 1 0 0)", "style",
                          "measure_position(5px,0px)", "measure_position(2px,3px)"},
                         run_open,
                         {"set_text_advance_x('ab')", "end_element()"},
                         run_open,
                         {"set_text_position_x(0px)", "set_text_position_y(0px)",
                          "set_text_chunk_width(27)", "adjust_text_position(5px,0px)",
                          "adjust_text_position(2px,3px)", "render_text('ab')", "end_element()",
                          "end_group(1)"}})},
        // An empty tspan is not measured but its dx counts, and it draws with no text.
        LayoutCase{"EmptyTspanKeepsItsOffset", "<text>ab<tspan dx='4'/></text>",
                   join({{"begin_group(1,null,null)", "transform(1 0 0 1 0 0)", "style"},
                         run_open,
                         {"set_text_advance_x('ab')", "end_element()", "measure_position(4px,0px)"},
                         run_open,
                         {"set_text_position_x(0px)", "set_text_position_y(0px)",
                          "set_text_chunk_width(24)", "render_text('ab')", "end_element()"},
                         run_open,
                         {"adjust_text_position(4px,0px)", "render_text(null)", "end_element()",
                          "end_group(1)"}})},
        // A zero offset in any unit makes no call.
        LayoutCase{"ZeroOffsetsMakeNoCalls",
                   "<text dx='0em' dy='0'><tspan dx='0%'>a</tspan></text>",
                   join({{"begin_group(1,null,null)", "transform(1 0 0 1 0 0)", "style"},
                         run_open,
                         {"set_text_advance_x('a')", "end_element()"},
                         run_open,
                         {"set_text_position_x(0px)", "set_text_position_y(0px)",
                          "set_text_chunk_width(10)", "render_text('a')", "end_element()",
                          "end_group(1)"}})},
        // Ids, classes and transforms of tspans reach both passes; a shape written inside
        // the text is no chunk and is passed over.
        LayoutCase{"TspanFrameAndForeignChild",
                   "<text id='t' class='c'><rect width='1' height='1'/>"
                   "<tspan id='s' class='k' transform='translate(1,2)' x='3'>a</tspan></text>",
                   {"begin_group(1,'t','c')", "transform(1 0 0 1 0 0)", "style",
                    "begin_element('s','k')", "transform(1 0 0 1 1 2)", "style",
                    "set_text_advance_x('a')", "end_element()", "begin_element('s','k')",
                    "transform(1 0 0 1 1 2)", "style", "set_text_position_x(3px)",
                    "set_text_position_y(0px)", "set_text_chunk_width(10)", "render_text('a')",
                    "end_element()", "end_group(1)"}}),
    [](const ::testing::TestParamInfo<LayoutCase> &test_info) { return test_info.param.name; });

// Lists of coordinates are not taken apart: the first number counts, in px.
TEST(TextLayoutPositions, CoordinateListsGiveTheirFirstNumber) {
    Recorder log;
    std::vector<std::string> calls = text_calls(
        "<text x='1 2' y='3,4'><tspan x='10 20 30' dy='5 6'>a</tspan></text>", layout_ops(), log);
    auto has = [&](const std::string &c) {
        for (const std::string &s : calls)
            if (s == c) return true;
        return false;
    };
    EXPECT_TRUE(has("set_text_position_x(10px)"));
    EXPECT_TRUE(has("set_text_position_y(3px)"));
    EXPECT_TRUE(has("adjust_text_position(0px,5px)"));
}

// Engines without the measuring slots still get the drawing pass, with widths of 0.
TEST(TextLayoutPositions, MissingMeasuringSlotsGiveZeroWidth) {
    Recorder log;
    svgdoc_render_ops_t ops = layout_ops();
    ops.set_text_advance_x = nullptr;
    ops.measure_position = nullptr;
    std::vector<std::string> calls =
        text_calls("<text dx='5'>ab<tspan x='1'>cd</tspan></text>", ops, log);
    int widths = 0;
    for (const std::string &c : calls) {
        if (c.rfind("set_text_chunk_width", 0) == 0) {
            EXPECT_EQ(c, "set_text_chunk_width(0)");
            ++widths;
        }
    }
    EXPECT_EQ(widths, 2);
}

struct FailureCase {
    const char *operation;
    int fail_after; // calls of that operation that succeed first
    const char *last_call;
};

// A failing call ends the text at once: no closing calls follow, the status comes back and
// the document records it on the text.
TEST(TextLayoutFailures, FailingCallStopsBothPasses) {
    const FailureCase cases[] = {
        {"measure_position", 0, "measure_position(5px,0px)"},
        {"set_text_advance_x", 1, "set_text_advance_x('bb')"},
        {"end_element", 0, "end_element()"},
        {"set_text_chunk_width", 1, "set_text_chunk_width(20)"},
        {"adjust_text_position", 0, "adjust_text_position(5px,0px)"},
        {"render_text", 1, "render_text('bb')"},
    };
    for (const FailureCase &c : cases) {
        SCOPED_TRACE(c.operation);
        svgdoc_status_t st = SVGDOC_STATUS_SUCCESS;
        Doc d = parse_body("<text dx='5'>a<tspan x='9'>bb</tspan></text>", &st);
        ASSERT_EQ(st, 0);
        Recorder log;
        log.fail_on = c.operation;
        log.fail_status = SVGDOC_STATUS_IO_ERROR;
        log.fail_after = c.fail_after;
        EXPECT_EQ(svgdoc_render(d.get(), &layout_ops(), &log), 2);
        ASSERT_FALSE(log.calls.empty());
        EXPECT_EQ(log.calls.back(), c.last_call);
        EXPECT_EQ(svgdoc_get_status(d.get()), 2);
        ASSERT_NE(svgdoc_get_error_element(d.get()), nullptr);
        EXPECT_STREQ(svgdoc_get_error_element(d.get()), "text");
    }
}

// A text drawn through use is a deep copy: its runs keep their text and positions, and the
// copies do not own the synthetic nodes of the original runs.
TEST(TextLayoutCopies, TextThroughUseDrawsLikeTheOriginal) {
    svgdoc_status_t st = SVGDOC_STATUS_SUCCESS;
    Doc d = parse_body("<defs><text id='t' x='4'>a<tspan x='8' dx='1'>bc</tspan>d</text></defs>"
                       "<use xlink:href='#t'/><use xlink:href='#t'/>",
                       &st);
    ASSERT_EQ(st, 0);
    Recorder log;
    ASSERT_EQ(svgdoc_render(d.get(), &layout_ops(), &log), 0);
    std::vector<std::string> texts, positions;
    for (const std::string &c : log.calls) {
        if (c.rfind("render_text", 0) == 0) texts.push_back(c);
        if (c.rfind("set_text_position_x", 0) == 0 || c.rfind("set_text_chunk_width", 0) == 0 ||
            c.rfind("adjust", 0) == 0)
            positions.push_back(c);
    }
    const std::vector<std::string> one_texts = {"render_text('a')", "render_text('bc')",
                                                "render_text('d')"};
    const std::vector<std::string> one_positions = {
        "set_text_position_x(4px)", "set_text_chunk_width(10)", "set_text_position_x(8px)",
        "set_text_chunk_width(31)", "adjust_text_position(1px,0px)"};
    EXPECT_EQ(texts, join({one_texts, one_texts}));
    EXPECT_EQ(positions, join({one_positions, one_positions}));
}

} // namespace
