// The structure elements: nested viewports, symbols through use, use placement and
// cloning, and the bounds that keep hostile documents small.

#include "doc_fixture.h"
#include "document/document_record.h"

#include "elements/structure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using docfix::Doc;
using docfix::parse_body;
using rec::Recorder;

// The calls made inside the root svg, without the style.
std::vector<std::string> inner_calls(svgdoc_t *d, Recorder &log) {
    // The log belongs to the caller, so after this returns it still holds the whole recording,
    // root calls included, for further checks.
    EXPECT_EQ(svgdoc_render(d, &rec::ops(), &log), 0);
    std::vector<std::string> all = rec::without_style(log.calls);
    // The root svg accounts for five calls before its content and one after it. With fewer than
    // six entries the range below would have its end before its start, so a short recording is
    // returned whole and shows up in the failed comparison. Exactly six entries give an empty
    // result.
    if (all.size() < 6) return all;
    return std::vector<std::string>(all.begin() + 5, all.end() - 1);
}

// What a rect of 1 by 1 without id or transform records. The viewport cases draw this same rect,
// so their tables need to spell out only the calls around it.
const std::vector<std::string> rect_frame = {"begin_element(null,null)", "transform(1 0 0 1 0 0)",
                                             "style", "render_rect(0px,0px,1px,1px,0px,0px)",
                                             "end_element()"};

// Both lists are taken by value, so the opening calls are extended in place and returned without
// changing the caller's. The clip inset case, for example, has 5 opening calls, 5 for the rect and
// 1 closing call, so 11 are expected in exactly that order.
std::vector<std::string> with_rect(std::vector<std::string> open, std::vector<std::string> close) {
    open.insert(open.end(), rect_frame.begin(), rect_frame.end());
    open.insert(open.end(), close.begin(), close.end());
    return open;
}

// The body is put inside a root svg, and the expected list holds only what is recorded within that
// root. The name also becomes part of the test's name, so two cases must still differ once their
// punctuation and spaces are replaced.
struct ViewportCase {
    const char *name;
    const char *body;
    std::vector<std::string> expected;
};

class Viewports : public testing::TestWithParam<ViewportCase> {};

// Compares the whole call sequence rather than counting calls, so a viewport opened after its
// transform, or a group left open, fails as well as a missing call.
TEST_P(Viewports, NestedSvgAndSymbolsOpenTheirViewports) {
    const ViewportCase &c = GetParam();
    svgdoc_status_t st;
    Doc d = parse_body(c.body, &st);
    ASSERT_EQ(st, 0) << c.name;
    Recorder log;
    // The recorder answers measure_position with these numbers. A use without x and y asks about
    // 0px,0px and is still expected to get the transform 1 0 0 1 10 5, which proves that the
    // translation comes from the renderer's answer and not straight from the attributes.
    log.out_x = 10;
    log.out_y = 5;
    EXPECT_EQ(inner_calls(d.get(), log), c.expected) << c.name;
}

// Points the table pins down: a missing width or height is 100%; overflow='visible' drops the
// clipping call even when a clip is given; a bad preserveAspectRatio does no harm without a
// viewBox. A use with height 7 turns an svg of 30 by 40 into 30 by 7. In the last case the
// translation 10,5 is itself scaled by 2, giving 2 0 0 2 20 10; in the other order the last two
// numbers would stay 10 5.
INSTANTIATE_TEST_SUITE_P(
    Table, Viewports,
    testing::Values(
        ViewportCase{"nested svg with a view box",
                     "<svg x='5' y='6mm' width='50' height='40%' viewBox='0 0 10 20'><rect "
                     "width='1' height='1'/></svg>",
                     with_rect({"begin_group(1,null,null)", "set_viewport(5px,6mm,50px,40%)",
                                "apply_view_box(0 0 10 20 a6 m1,50px,40%)",
                                "viewport_clipping_path(0px,0px,0px,0px)", "transform(1 0 0 1 0 0)",
                                "style"},
                               {"end_group(1)"})},
        ViewportCase{"nested svg that does not clip, with its clip rectangle",
                     "<svg overflow='visible' clip='rect(1 2 3 4)' "
                     "preserveAspectRatio='nonsense'><rect width='1' height='1'/></svg>",
                     with_rect({"begin_group(1,null,null)", "set_viewport(0px,0px,100%,100%)",
                                "transform(1 0 0 1 0 0)", "style"},
                               {"end_group(1)"})},
        ViewportCase{"clip insets in the order top, right, bottom, left",
                     "<svg clip='rect(1px, 2px, auto, 4px)'><rect width='1' height='1'/></svg>",
                     with_rect({"begin_group(1,null,null)", "set_viewport(0px,0px,100%,100%)",
                                "viewport_clipping_path(1px,2px,0px,4px)", "transform(1 0 0 1 0 0)",
                                "style"},
                               {"end_group(1)"})},
        ViewportCase{
            "symbol through use without a size",
            "<symbol id='s' viewBox='0 0 1 2' preserveAspectRatio='xMinYMax slice'>"
            "<rect width='1' height='1'/></symbol><use xlink:href='#s'/>",
            with_rect({"begin_group(1,null,null)", "measure_position(0px,0px)",
                       "transform(1 0 0 1 10 5)", "style", "begin_group(1,'s',null)",
                       "set_viewport(0px,0px,100%,100%)", "apply_view_box(0 0 1 2 a8 m2,100%,100%)",
                       "viewport_clipping_path(0px,0px,0px,0px)", "transform(1 0 0 1 0 0)",
                       "style"},
                      {"end_group(1)", "end_group(1)"})},
        ViewportCase{
            "symbol through use with a width",
            "<symbol id='s'><rect width='1' height='1'/></symbol><use xlink:href='#s' width='50'/>",
            with_rect({"begin_group(1,null,null)", "measure_position(0px,0px)",
                       "transform(1 0 0 1 10 5)", "style", "begin_group(1,'s',null)",
                       "set_viewport(0px,0px,50px,100%)", "viewport_clipping_path(0px,0px,0px,0px)",
                       "transform(1 0 0 1 0 0)", "style"},
                      {"end_group(1)", "end_group(1)"})},
        ViewportCase{"use of a group ignores its size",
                     "<defs><g id='g'><rect width='1' height='1'/></g></defs><use xlink:href='#g' "
                     "width='50'/>",
                     with_rect({"begin_group(1,null,null)", "measure_position(0px,0px)",
                                "transform(1 0 0 1 10 5)", "style", "begin_group(1,'g',null)",
                                "transform(1 0 0 1 0 0)", "style"},
                               {"end_group(1)", "end_group(1)"})},
        ViewportCase{
            "use of an svg replaces only the size it gives",
            "<defs><svg id='v' width='30' height='40'><rect width='1' height='1'/></svg></defs>"
            "<use xlink:href='#v' height='7'/>",
            with_rect({"begin_group(1,null,null)", "measure_position(0px,0px)",
                       "transform(1 0 0 1 10 5)", "style", "begin_group(1,'v',null)",
                       "set_viewport(0px,0px,30px,7px)", "viewport_clipping_path(0px,0px,0px,0px)",
                       "transform(1 0 0 1 0 0)", "style"},
                      {"end_group(1)", "end_group(1)"})},
        ViewportCase{"use translation goes before its transform",
                     "<defs><rect id='r' width='1' height='1'/></defs>"
                     "<use x='10' y='5' transform='scale(2)' xlink:href='#r'/>",
                     {"begin_group(1,null,null)", "measure_position(10px,5px)",
                      "transform(2 0 0 2 20 10)", "style", "begin_element('r',null)",
                      "transform(1 0 0 1 0 0)", "style", "render_rect(0px,0px,1px,1px,0px,0px)",
                      "end_element()", "end_group(1)"}}),
    [](const testing::TestParamInfo<ViewportCase> &test_info) {
        // GoogleTest accepts only letters, digits and underscores in the name of a parameterised
        // test, so every other character becomes an underscore. The cast matters because isalnum
        // is undefined for negative char values.
        std::string n;
        for (const char *p = test_info.param.name; *p; ++p)
            n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return n;
    });

// The body is a std::string, unlike in the viewport cases, because one case builds its document at
// run time with use_chain.
struct FailureCase {
    const char *name;
    std::string body;
    svgdoc_status_t status;
    const char *element;
    const char *property; // null: none recorded
};

class StructureFailures : public testing::TestWithParam<FailureCase> {};

// A failed parse must still hand back a document, since that is where the element and attribute at
// fault are read from.
TEST_P(StructureFailures, RecordStatusElementAndAttribute) {
    const FailureCase &c = GetParam();
    svgdoc_status_t st;
    Doc d = parse_body(c.body, &st);
    EXPECT_EQ(st, c.status) << c.name;
    // EXPECT_STREQ takes two null pointers as equal and a null as different from an empty string,
    // so a case expecting no property fails if an empty one is recorded.
    EXPECT_STREQ(svgdoc_get_error_element(d.get()), c.element) << c.name;
    EXPECT_STREQ(svgdoc_get_error_property(d.get()), c.property) << c.name;
    // A document that failed to parse must be refused before the first callback, so that a
    // renderer never sees half a drawing.
    Recorder log;
    EXPECT_EQ(svgdoc_render(d.get(), &rec::ops(), &log), SVGDOC_STATUS_INVALID_CALL);
    EXPECT_TRUE(log.calls.empty());
}

// Each g holds only a use of the next, so every clone holds a use that clones again.
std::string use_chain(int levels) {
    // Two levels give c0 using c1, c1 using c2, and c2 holding the rect: one group more than the
    // number of levels, with each reference pointing forward to a group that comes later.
    std::string s;
    for (int i = 0; i < levels; ++i)
        s += "<g id='c" + std::to_string(i) + "'><use xlink:href='#c" + std::to_string(i + 1) +
             "'/></g>";
    return s + "<g id='c" + std::to_string(levels) + "'><rect width='1' height='1'/></g>";
}

// A value that cannot be read is a parse error, while one that reads well but is out of range,
// such as width -1, is an invalid value. The bad alignment fails here because a viewBox is
// present; the viewport table has the same word accepted without one. A use of itself is reported
// as an unknown reference with no attribute named.
INSTANTIATE_TEST_SUITE_P(
    Table, StructureFailures,
    testing::Values(FailureCase{"negative width", "<svg width='-1'/>", SVGDOC_STATUS_INVALID_VALUE,
                                "svg", "width"},
                    FailureCase{"negative height in another unit", "<svg height='-2mm'/>",
                                SVGDOC_STATUS_INVALID_VALUE, "svg", "height"},
                    FailureCase{"width that is no length", "<svg width='wide'/>",
                                SVGDOC_STATUS_PARSE_ERROR, "svg", "width"},
                    FailureCase{"x that is no length", "<svg x='left'/>", SVGDOC_STATUS_PARSE_ERROR,
                                "svg", "x"},
                    FailureCase{"view box with a negative size", "<svg viewBox='0 0 -1 1'/>",
                                SVGDOC_STATUS_INVALID_VALUE, "svg", "viewBox"},
                    FailureCase{"bad alignment with a view box",
                                "<svg viewBox='0 0 1 1' preserveAspectRatio='nonsense'/>",
                                SVGDOC_STATUS_PARSE_ERROR, "svg", "preserveAspectRatio"},
                    FailureCase{"symbol with a bad view box", "<symbol viewBox='0 0'/>",
                                SVGDOC_STATUS_PARSE_ERROR, "symbol", "viewBox"},
                    FailureCase{"use without href", "<use/>", SVGDOC_STATUS_INVALID_VALUE, "use",
                                "href"},
                    FailureCase{"use referencing itself", "<use id='u' xlink:href='#u'/>",
                                SVGDOC_STATUS_UNKNOWN_REFERENCE, "use", nullptr},
                    FailureCase{"use with a bad y", "<g id='g'/><use y='up' xlink:href='#g'/>",
                                SVGDOC_STATUS_PARSE_ERROR, "use", "y"},
                    FailureCase{"use clones nested too deep", use_chain(SVGDOC_USE_MAX_DEPTH + 2),
                                SVGDOC_STATUS_INVALID_VALUE, "use", "href"}),
    [](const testing::TestParamInfo<FailureCase> &test_info) {
        // Same replacement as for the viewport cases: "x that is no length" becomes
        // x_that_is_no_length.
        std::string n;
        for (const char *p = test_info.param.name; *p; ++p)
            n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return n;
    });

TEST(Use, ChainsWithinTheBoundDrawTheirContentOnce) {
    svgdoc_status_t st;
    // One level less than the bound makes exactly as many groups as the bound. If the bound were
    // 3, the groups would be c0, c1 and c2, each reaching the rect once, so 3 rects would be
    // drawn.
    Doc d = parse_body(use_chain(SVGDOC_USE_MAX_DEPTH - 1), &st);
    ASSERT_EQ(st, 0);
    Recorder log;
    ASSERT_EQ(svgdoc_render(d.get(), &rec::ops(), &log), 0);
    // The last group drawn once itself and once through each use that reaches it.
    EXPECT_EQ(docfix::count_calls(log, "render_rect"), SVGDOC_USE_MAX_DEPTH);
}

TEST(Use, ContentUnderNestedUsesIsDrawnOnce) {
    svgdoc_status_t st;
    Doc d =
        parse_body("<g id='a'><rect width='1' height='1'/></g><g id='b'><use xlink:href='#a'/></g>"
                   "<use xlink:href='#b'/><use xlink:href='#b'/>",
                   &st);
    ASSERT_EQ(st, 0);
    Recorder log;
    ASSERT_EQ(svgdoc_render(d.get(), &rec::ops(), &log), 0);
    // One from the group a itself, one from b through its use of a, and one from each of the two
    // uses of b. Content cloned twice at any level would raise the count.
    EXPECT_EQ(docfix::count_calls(log, "render_rect"), 4);
}

TEST(Use, ForwardReferencesAreRetriedAndDrawn) {
    svgdoc_status_t st;
    // The target stands after the use and inside defs, so it cannot be resolved when the use is
    // first met, and the only rect drawn must come through the clone.
    Doc d = parse_body("<use id='u' xlink:href='#later'/><defs><g id='later'><rect width='1' "
                       "height='1'/></g></defs>",
                       &st);
    ASSERT_EQ(st, 0);
    svgdoc_element_t *use = docfix::find(d->root, "u");
    ASSERT_NE(use, nullptr);
    // Exactly one child: the retry must fill the use once and not add a second clone.
    ASSERT_EQ(use->data.children.count, 1);
    Recorder log;
    ASSERT_EQ(svgdoc_render(d.get(), &rec::ops(), &log), 0);
    EXPECT_EQ(docfix::count_calls(log, "render_rect"), 1);
    EXPECT_EQ(docfix::count_calls(log, "begin_group(1,'later',null)"), 1);
}

TEST(Use, IdsInsideClonesNeverClashAndReferencesNameTheOriginal) {
    svgdoc_status_t st;
    Doc d = parse_body("<g id='src'><rect id='a' width='1' height='1'/></g><use xlink:href='#src'/>"
                       "<use xlink:href='#src'/><use xlink:href='#a'/>",
                       &st);
    ASSERT_EQ(st, 0);
    // The tree now holds several elements with the id a. The look-up must give the one written in
    // the document, recognised by its node not being shared and by its parent being the original
    // src group.
    svgdoc_element_t *a = svgdoc_lookup_id(d.get(), "a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->node->shared, 0);
    EXPECT_EQ(a->parent, svgdoc_lookup_id(d.get(), "src"));
    Recorder log;
    ASSERT_EQ(svgdoc_render(d.get(), &rec::ops(), &log), 0);
    // One from the original, one from each use of src and one from the direct use of a. Clones
    // still report the id to the renderer even though the look-up passes them over.
    EXPECT_EQ(docfix::count_calls(log, "begin_element('a',null)"), 4);
}

TEST(Use, ClonedContentInheritsTheStyleOfTheUse) {
    svgdoc_status_t st;
    // The rect sits in defs, so it is not drawn in its own place and each draw counted below comes
    // from the use.
    Doc d = parse_body("<defs><rect id='r' display='none' width='1' height='1'/></defs>"
                       "<use fill='red' xlink:href='#r'/>",
                       &st);
    ASSERT_EQ(st, 0);
    Recorder log;
    ASSERT_EQ(svgdoc_render(d.get(), &rec::ops(), &log), 0);
    // The clone's root is drawn whatever its display says, with the use's fill inherited.
    EXPECT_EQ(docfix::count_calls(log, "render_rect"), 1);
    EXPECT_EQ(docfix::count_calls(log, "set_fill_paint(#ff0000)"), 1); // the use's own
}

TEST(Structure, SvgSizeDefaultsAndZeroIsAccepted) {
    svgdoc_status_t st;
    // The last argument supplies attributes for the root svg itself. Zero is a valid size here,
    // whereas the failure table rejects negative ones.
    Doc d = parse_body("", &st, "width='0' height='3cm'");
    ASSERT_EQ(st, 0);
    svgdoc_length_t w, h;
    svgdoc_get_size(d.get(), &w, &h);
    EXPECT_EQ(w.value, 0);
    EXPECT_EQ(h.value, 3);
    EXPECT_EQ(h.unit, SVGDOC_LENGTH_UNIT_CM);
    // The orientation is checked because a percentage height has to be resolved against the
    // vertical extent, not the horizontal one.
    EXPECT_EQ(h.orientation, SVGDOC_ORIENTATION_VERTICAL);

    // Without a width attribute the root must report 100 percent. The same variables are reused,
    // so the values checked next can only pass if this second call overwrites the earlier 0.
    Doc plain = parse_body("", &st);
    ASSERT_EQ(st, 0);
    svgdoc_get_size(plain.get(), &w, &h);
    EXPECT_EQ(w.value, 100);
    EXPECT_EQ(w.unit, SVGDOC_LENGTH_UNIT_PERCENT);
}

} // namespace
