// The render walk: the call frame of each element, empty slots, what is drawn at all, and
// what a failing engine operation does to the walk and to the document.

#include "doc_fixture.h"

#include "document/document_record.h"
#include "svgdoc/render_ops.h"
#include "svgdoc/style.h"

#include <gtest/gtest.h>

#include <cctype>

#include <string>
#include <vector>

namespace {

using docfix::Doc;
using docfix::parse_body;
using rec::Recorder;

// Renders the document and gives back the recorded calls after rec::without_style, which leaves
// one "style" entry per frame in the lists compared here. A wrong status is reported without
// ending the test, so the caller's comparison of the calls still runs and shows how far the walk
// got.
std::vector<std::string> frame_of(svgdoc_t *d, const svgdoc_render_ops_t &ops, Recorder &log,
                                  svgdoc_status_t expected = SVGDOC_STATUS_SUCCESS) {
    EXPECT_EQ(svgdoc_render(d, &ops, &log), expected);
    return rec::without_style(log.calls);
}

// The group sets every attribute that enters its frame, while the rect and the line leave some
// out, so both the given values and the defaults show in one list.
TEST(RenderWalk, EachElementGetsItsFrameInDocumentOrder) {
    svgdoc_status_t st;
    Doc d = parse_body("<g id='a' class='k' opacity='0.5' transform='translate(1,2)'>"
                       "<rect id='r' width='1' height='1'/><line class='l'/></g>",
                       &st);
    ASSERT_EQ(st, 0);
    Recorder log;
    // The first five entries and the last one belong to the svg root, the one frame here with
    // viewport calls. Opacity goes to both ends of a group: 0.5 opens the inner one and closes it
    // again, and 1 stands for an absent attribute. A missing id or class arrives as null, and
    // coordinates left out, such as the rect's x, y and radii, arrive as 0px.
    std::vector<std::string> expected = {
        "begin_group(1,null,null)",
        "set_viewport(0px,0px,100%,100%)",
        "viewport_clipping_path(0px,0px,0px,0px)",
        "transform(1 0 0 1 0 0)",
        "style",
        "begin_group(0.5,'a','k')",
        "transform(1 0 0 1 1 2)",
        "style",
        "begin_element('r',null)",
        "transform(1 0 0 1 0 0)",
        "style",
        "render_rect(0px,0px,1px,1px,0px,0px)",
        "end_element()",
        "begin_element(null,'l')",
        "transform(1 0 0 1 0 0)",
        "style",
        "render_line(0px,0px,0px,0px)",
        "end_element()",
        "end_group(0.5)",
        "end_group(1)",
    };
    EXPECT_EQ(frame_of(d.get(), rec::ops(), log), expected);
}

TEST(RenderWalk, EmptySlotsAreSkippedAndMeasureAsZero) {
    svgdoc_status_t st;
    Doc d = parse_body(
        "<g id='u0'><rect width='1' height='1'/></g><use x='10' y='5' xlink:href='#u0'/>", &st);
    ASSERT_EQ(st, 0);

    // No measuring slots: the use is translated by 0 and every font size is 0.
    Recorder log;
    // The recorder would answer 7 and 12 if it were asked to measure. With those slots empty,
    // neither number may reach a transform or a font size.
    log.out_x = 7;
    log.font_size = 12;
    svgdoc_render_ops_t ops = rec::ops_without({"measure_position", "measure_font_size"});
    ASSERT_EQ(svgdoc_render(d.get(), &ops, &log), 0);
    EXPECT_EQ(docfix::count_calls(log, "measure_"), 0);
    EXPECT_EQ(docfix::count_calls(log, "set_font_size(0)"), 1); // the root's
    // Six frames are walked: the root, the group, its rect, the use, and the group and rect again
    // through the use. All six transforms are the identity only because x='10' and y='5' measured
    // as 0; otherwise the use would bring a translation.
    EXPECT_EQ(docfix::count_calls(log, "transform(1 0 0 1 0 0)"), 6);

    // No opening or closing slots: the rest still arrives in its order.
    Recorder bare;
    svgdoc_render_ops_t open_less =
        rec::ops_without({"begin_group", "end_group", "begin_element", "end_element"});
    ASSERT_EQ(svgdoc_render(d.get(), &open_less, &bare), 0);
    // The rect is drawn once in its own place and once through the use, though no call announces
    // either element.
    EXPECT_EQ(docfix::count_calls(bare, "render_rect"), 2);
    EXPECT_EQ(docfix::count_calls(bare, "begin_style"), 6);
    // The search text "end_" also matches end_style. With end_group and end_element gone, the six
    // matches are the closing style calls, one for each frame, and begin_group adds none.
    EXPECT_EQ(docfix::count_calls(bare, "begin_group") + docfix::count_calls(bare, "end_"), 6);
}

// Even the closure is null here, so the walk has to pass over each empty slot by itself.
// Supporting nothing counts as success and leaves the document's status at 0.
TEST(RenderWalk, AnEngineWithNoSlotsSeesNothing) {
    svgdoc_status_t st;
    Doc d = parse_body("<g><rect width='1' height='1'/><text>hi</text></g>", &st);
    ASSERT_EQ(st, 0);
    // The empty braces set every slot to null; without them the slots would hold indeterminate
    // pointers.
    svgdoc_render_ops_t none{};
    EXPECT_EQ(svgdoc_render(d.get(), &none, nullptr), 0);
    EXPECT_EQ(svgdoc_get_status(d.get()), 0);
}

// One row of the table: a document body, the engine's gaps and the calls that must result. The
// name is used in failure messages and also becomes part of the test's name, so two rows must
// still differ once their punctuation has been replaced by underscores.
struct DrawnCase {
    const char *name;
    const char *body;
    std::vector<const char *> missing; // slots the engine lacks
    std::vector<std::string> expected; // calls without the style
};

class Renderability : public testing::TestWithParam<DrawnCase> {};

// The opening frame of the svg root that surrounds each parsed body. It has to match what frame_of
// returns, hence the single "style" entry in place of the separate setters.
const std::vector<std::string> root_open = {
    "begin_group(1,null,null)", "set_viewport(0px,0px,100%,100%)",
    "viewport_clipping_path(0px,0px,0px,0px)", "transform(1 0 0 1 0 0)", "style"};

// Puts the root's opening and closing calls around the inner ones. With an empty argument the
// result is still six calls, a root that opens and closes around nothing, which is a different
// expectation from an empty list.
std::vector<std::string> in_root(std::vector<std::string> inner) {
    std::vector<std::string> all = root_open;
    all.insert(all.end(), inner.begin(), inner.end());
    all.push_back("end_group(1)");
    return all;
}

const std::vector<std::string> one_rect = {"begin_element(null,null)", "transform(1 0 0 1 0 0)",
                                           "style", "render_rect(0px,0px,1px,1px,0px,0px)",
                                           "end_element()"};
// A rect of width and height 0 still gets its whole frame and its render_rect call, unlike the
// circle of radius 0 in the table below.
const std::vector<std::string> zero_rect = {"begin_element(null,null)", "transform(1 0 0 1 0 0)",
                                            "style", "render_rect(0px,0px,0px,0px,0px,0px)",
                                            "end_element()"};

// frame_of also checks for success, so a document that draws nothing must still render without an
// error.
TEST_P(Renderability, OnlyWhatTheEngineCanDrawMakesCalls) {
    const DrawnCase &c = GetParam();
    svgdoc_status_t st;
    Doc d = parse_body(c.body, &st);
    ASSERT_EQ(st, 0) << c.name;
    svgdoc_render_ops_t ops = rec::ops_without(c.missing);
    Recorder log;
    EXPECT_EQ(frame_of(d.get(), ops, log), c.expected) << c.name;
}

// An empty expected list means that not even the root was opened, because nothing below it can be
// drawn. in_root({}) means that the root was opened but its content made no calls, as with
// display='none': the hidden rect still counts as drawable when the root is judged. The text row
// shows two visits to the same run inside the text's group: the first adds up the advance of 'hi',
// and the second sets the position and chunk width and then draws the characters.
INSTANTIATE_TEST_SUITE_P(
    Table, Renderability,
    testing::Values(
        DrawnCase{"empty group", "<g/>", {}, {}},
        DrawnCase{"group of definitions only",
                  "<g><defs><rect width='1' height='1'/></defs><symbol><rect width='1' "
                  "height='1'/></symbol><linearGradient/></g>",
                  {},
                  {}},
        DrawnCase{
            "rect without render_rect", "<g><rect width='1' height='1'/></g>", {"render_rect"}, {}},
        DrawnCase{
            "zero-size rect is drawn", "<rect width='0' height='0'/>", {}, in_root(zero_rect)},
        DrawnCase{"circle of radius 0, path without data, image without size",
                  "<circle r='0'/><path d=''/><image width='0' height='0' xlink:href='a.png'/>",
                  {},
                  {}},
        DrawnCase{"text without render_text", "<text>hi</text>", {"render_text"}, {}},
        DrawnCase{"text whose runs are empty", "<text><tspan/></text>", {}, {}},
        DrawnCase{"text with characters",
                  "<text>hi</text>",
                  {},
                  in_root({"begin_group(1,null,null)", "transform(1 0 0 1 0 0)", "style",
                           "begin_element(null,null)", "transform(1 0 0 1 0 0)", "style",
                           "set_text_advance_x('hi')", "end_element()", "begin_element(null,null)",
                           "transform(1 0 0 1 0 0)", "style", "set_text_position_x(0px)",
                           "set_text_position_y(0px)", "set_text_chunk_width(0)",
                           "render_text('hi')", "end_element()", "end_group(1)"})},
        DrawnCase{"display none draws nothing of the element",
                  "<g display='none'><rect width='1' height='1'/></g><rect display='none' "
                  "width='1' height='1'/>",
                  {},
                  in_root({})},
        DrawnCase{"use of a group that draws nothing", "<g id='e'/><use xlink:href='#e'/>", {}, {}},
        DrawnCase{"pattern, clip path, mask and marker are not drawn by the walk",
                  "<defs/><clipPath><rect width='1' height='1'/></clipPath>",
                  {},
                  in_root({})}),
    [](const testing::TestParamInfo<DrawnCase> &test_info) {
        std::string n;
        // googletest accepts only letters, digits and underscores in these names, so "rect without
        // render_rect" becomes "rect_without_render_rect". The cast is needed because isalnum is
        // undefined for negative char values.
        for (const char *p = test_info.param.name; *p; ++p)
            n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return n;
    });

TEST(RenderFailure, StopsTheWalkWithoutClosingCallsAndRefusesLaterRenders) {
    svgdoc_status_t st;
    // Each rect starts on a line of its own, so the reported line number tells which one failed.
    Doc d = parse_body(
        "<g>\n<rect id='1' width='1' height='1'/>\n<rect id='2' width='1' height='1'/>\n<rect "
        "id='3' width='1' height='1'/>\n<rect id='4' width='1' height='1'/></g>",
        &st);
    ASSERT_EQ(st, 0);
    Recorder log;
    log.fail_on = "render_rect";
    // Two render_rect calls pass and the third fails, which is the rect with id 3.
    log.fail_after = 2;
    log.fail_status = SVGDOC_STATUS_IO_ERROR;
    EXPECT_EQ(svgdoc_render(d.get(), &rec::ops(), &log), 2);
    ASSERT_FALSE(log.calls.empty());
    // The failing call is itself recorded and must be the last entry, so neither end_element for
    // this rect nor anything for the fourth one follows it.
    EXPECT_EQ(log.calls.back(), "render_rect(0px,0px,1px,1px,0px,0px)");
    EXPECT_EQ(docfix::count_calls(log, "begin_element('4'"), 0);
    EXPECT_EQ(docfix::count_calls(log, "end_group"), 0);
    EXPECT_EQ(svgdoc_get_status(d.get()), 2);
    EXPECT_STREQ(svgdoc_get_error_element(d.get()), "rect");
    EXPECT_EQ(svgdoc_get_error_line(d.get()), 4);

    // A fresh recorder proves that the refusal comes before any engine call, both for the whole
    // document and for a single element that had been drawn without trouble.
    Recorder again;
    EXPECT_EQ(svgdoc_render(d.get(), &rec::ops(), &again), SVGDOC_STATUS_INVALID_CALL);
    EXPECT_EQ(svgdoc_element_render(docfix::find(d->root, "1"), &rec::ops(), &again),
              SVGDOC_STATUS_INVALID_CALL);
    EXPECT_TRUE(again.calls.empty());
    // The refusals are only returned, not stored: the document keeps the status of the first
    // failure.
    EXPECT_EQ(svgdoc_get_status(d.get()), 2);
}

// The rect sets a fill rule and a stroke besides its fill. Since the red fill is the last call
// recorded, neither those setters nor render_rect ran after the failure.
TEST(RenderFailure, AFailingStyleSetterLeavesTheLaterStepsOut) {
    svgdoc_status_t st;
    Doc d = parse_body("<rect fill='red' fill-rule='evenodd' stroke='blue' width='1' height='1'/>",
                       &st);
    ASSERT_EQ(st, 0);
    Recorder log;
    log.fail_on = "set_fill_paint";
    log.fail_after = 1; // the root's passes, the rect's fails
    log.fail_status = SVGDOC_STATUS_INVALID_VALUE;
    EXPECT_EQ(svgdoc_render(d.get(), &rec::ops(), &log), 5);
    EXPECT_EQ(log.calls.back(), "set_fill_paint(#ff0000)");
    EXPECT_EQ(svgdoc_get_status(d.get()), 5);
}

// A failed nested render marks the document even if the engine's callback returns success. The
// outer walk must notice this, whether it still has elements to visit or has just drawn its last
// one.
TEST(RenderFailure, ANestedFailureThatTheEngineIgnoredFailsTheRender) {
    svgdoc_status_t st;
    Doc d = parse_body(
        "<rect id='outer' width='1' height='1'/><g><rect id='inner' width='1' height='1'/></g>",
        &st);
    ASSERT_EQ(st, 0);
    svgdoc_element_t *inner = docfix::find(d->root, "inner");
    ASSERT_NE(inner, nullptr);
    // The engine draws the last element itself through a nested render that fails, and
    // carries on as if nothing happened (as a pattern tile that fails is passed over).
    Recorder nested;
    nested.fail_on = "render_rect";
    nested.fail_status = SVGDOC_STATUS_IO_ERROR;
    Recorder log;
    log.hook_on = "end_style";
    int hooks = 0;
    log.hook = [&] {
        // The third end_style belongs to the group, after those of the root and the outer rect.
        // The nested render uses its own recorder, so its calls neither raise this count nor enter
        // the outer log.
        if (++hooks == 3) (void)svgdoc_element_render(inner, &rec::ops(), &nested);
        return SVGDOC_STATUS_SUCCESS;
    };
    // Only the root's, the outer rect's and the group's styles are emitted before the inner
    // rect would be reached; the inner one is refused by then.
    EXPECT_EQ(svgdoc_render(d.get(), &rec::ops(), &log), SVGDOC_STATUS_INVALID_CALL);
    // The outer render returned INVALID_CALL because the inner rect was refused, but the document
    // still holds 2 from the nested failure that came first.
    EXPECT_EQ(svgdoc_get_status(d.get()), 2);

    // The same with nothing after the nested failure: the render still reports it.
    Doc d2 = parse_body("<rect id='last' width='1' height='1'/>", &st);
    ASSERT_EQ(st, 0);
    svgdoc_element_t *last = docfix::find(d2->root, "last");
    Recorder log2;
    log2.hook_on = "render_rect";
    bool once = false;
    log2.hook = [&] {
        if (!once) (void)svgdoc_element_render(last, &rec::ops(), &nested);
        once = true;
        return SVGDOC_STATUS_SUCCESS;
    };
    // Here no later element is left to be refused, so the result is the stored status 2 itself and
    // not INVALID_CALL.
    EXPECT_EQ(svgdoc_render(d2.get(), &rec::ops(), &log2), 2);
}

TEST(Definitions, DrawnOnRequestOnlyAndNeverAfterAFailure) {
    svgdoc_status_t st;
    Doc d = parse_body(
        "<clipPath id='c'><rect width='1' height='1'/></clipPath><rect width='1' height='1'/>",
        &st);
    ASSERT_EQ(st, 0);
    svgdoc_element_t *clip = docfix::find(d->root, "c");
    ASSERT_NE(clip, nullptr);
    ASSERT_NE(clip->data.handle, nullptr);
    // The handle points back to its element, which is how svgdoc_render_definition finds what to
    // draw.
    EXPECT_EQ(clip->data.handle->element, clip);
    // The pointer and the flags are both saved before the render. A private style left in place
    // with equal flags would pass the check of the flags and be caught only by the check of the
    // pointer.
    const svgdoc_style_t *style = clip->node->style;
    uint64_t marks = style->flags;
    Recorder log;
    EXPECT_EQ(svgdoc_render_definition(clip->data.handle, &rec::ops(), &log), 0);
    EXPECT_EQ(clip->node->style->flags, marks); // the forced marks are put back
    EXPECT_EQ(clip->node->style, style);        // and the shared style with them
    // The element's rendering mark and the document's nesting depth must both return to 0, or
    // later renders would look as if they were still inside this one.
    EXPECT_EQ(clip->data.rendering, 0);
    EXPECT_EQ(d->definition_depth, 0);

    // A copy (as for inherited pattern content) is named by a handle of its own.
    svgdoc_element_t *copy = nullptr;
    ASSERT_EQ(svgdoc_element_clone(&copy, clip), 0);
    ASSERT_NE(copy->data.handle, nullptr);
    EXPECT_NE(copy->data.handle, clip->data.handle);
    EXPECT_EQ(copy->data.handle->element, copy);
    EXPECT_EQ(copy->data.children.count, 1);
    // The copy belongs to the test, not to the document, and is released while the document it was
    // made from is still alive.
    svgdoc_element_free(copy);

    Recorder failing;
    failing.fail_on = "render_rect";
    failing.fail_status = SVGDOC_STATUS_IO_ERROR;
    // The walk does not draw the clip path, so the call that fails is the plain rect's. The
    // definition is refused afterwards all the same, because the failure belongs to the whole
    // document.
    EXPECT_EQ(svgdoc_render(d.get(), &rec::ops(), &failing), 2);
    EXPECT_EQ(svgdoc_render_definition(clip->data.handle, &rec::ops(), &log),
              SVGDOC_STATUS_INVALID_CALL);
}

TEST(Definitions, ADocumentMakesABoundedNumberOfDefinitionRenders) {
    svgdoc_status_t st;
    Doc d = parse_body(
        "<clipPath id='c'><rect width='1' height='1'/></clipPath><rect width='1' height='1'/>",
        &st);
    ASSERT_EQ(st, 0);
    svgdoc_element_handle_t *handle = docfix::find(d->root, "c")->data.handle;
    // With no slots nothing is drawn, yet each request still uses up one of the allowed renders.
    svgdoc_render_ops_t none{};
    for (long i = 0; i < SVGDOC_DEFINITION_MAX_RENDERS; ++i)
        ASSERT_EQ(svgdoc_render_definition(handle, &none, nullptr), 0) << i;
    // The first request past the limit fails and the document stores that error under the
    // clipPath, so the ordinary render below is refused too.
    EXPECT_EQ(svgdoc_render_definition(handle, &none, nullptr), SVGDOC_STATUS_INTERNAL_ERROR);
    EXPECT_EQ(svgdoc_get_status(d.get()), SVGDOC_STATUS_INTERNAL_ERROR);
    EXPECT_STREQ(svgdoc_get_error_element(d.get()), "clipPath");
    EXPECT_EQ(svgdoc_render(d.get(), &none, nullptr), SVGDOC_STATUS_INVALID_CALL);
}

TEST(ElementList, GrowsByDoublingFromFourAndCopiesDeeply) {
    svgdoc_status_t st;
    Doc d = parse_body(
        "<g id='g'><rect id='a' width='1' height='1'/><rect width='1' height='1'/><rect width='1' "
        "height='1'/><rect width='1' height='1'/><rect width='1' height='1'/></g>",
        &st);
    ASSERT_EQ(st, 0);
    svgdoc_element_t *g = docfix::find(d->root, "g");
    EXPECT_EQ(g->data.children.count, 5);
    // The fifth child no longer fits into four places, so the capacity goes from 4 to 8.
    EXPECT_EQ(g->data.children.capacity, 8);

    svgdoc_element_t *copy = nullptr;
    ASSERT_EQ(svgdoc_element_clone(&copy, g), 0);
    ASSERT_EQ(copy->data.children.count, 5);
    // The children are copied as elements of their own, so freeing the copy leaves the group's
    // children intact.
    EXPECT_NE(copy->data.children.items[0], g->data.children.items[0]);
    EXPECT_STREQ(copy->data.children.items[0]->id, "a");
    // The id is the node's text, which the copy shares with its source.
    EXPECT_EQ(copy->data.children.items[0]->id, g->data.children.items[0]->id);
    svgdoc_element_free(copy);
}

// An element with both attributes can be found under its id alone, and its xml:id is not
// registered as a second name. The xml:id counts when there is no plain id.
TEST(ElementAttributes, PlainIdWinsOverXmlId) {
    svgdoc_status_t st;
    Doc d = parse_body("<rect id='plain' xml:id='xml' width='1' height='1'/><rect xml:id='only' "
                       "width='1' height='1'/>",
                       &st);
    ASSERT_EQ(st, 0);
    EXPECT_NE(svgdoc_lookup_id(d.get(), "plain"), nullptr);
    EXPECT_EQ(svgdoc_lookup_id(d.get(), "xml"), nullptr);
    EXPECT_NE(svgdoc_lookup_id(d.get(), "only"), nullptr);
}

} // namespace
