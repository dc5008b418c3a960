/*
 * Each test parses a small document body, renders it into a recorder that logs callbacks as
 * strings, and compares those strings or the error state kept in the document. Tests of reference
 * resolution go through a helper that wraps the body in a group with a base URI and keeps just the
 * image calls. Parsing must succeed before a render is attempted, so status checks come first, and
 * the same document object is asked afterwards for the element or attribute at fault.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc_fixture.h"
#include "svgdoc/document.h"
#include "svgdoc/image.h"

// The image element: its attributes, its failures and the calls it makes.

using docfix::Doc;
using docfix::parse_body;

namespace {

// The names stand in the numeric order of the align values, so the value itself is the index: 6
// gives xMidYMid. Anything outside 0 to 10 becomes "?" instead of reading past the table, and then
// shows up as a mismatch in the expected string.
const char *align_name(int align) {
    static const char *names[] = {"unknown",  "none",     "xMinYMin", "xMidYMin",
                                  "xMaxYMin", "xMinYMid", "xMidYMid", "xMaxYMid",
                                  "xMinYMax", "xMidYMax", "xMaxYMax"};
    return align >= 0 && align <= 10 ? names[align] : "?";
}

// The value recorder's table, with render_image logging the aspect-ratio rule too.
svgdoc_render_ops_t image_ops() {
    svgdoc_render_ops_t ops = rec::ops();
    // The lambda captures nothing, which is what lets it convert to a plain function pointer; the
    // recorder reaches it through c. Its return value is what the renderer sees as the callback's
    // status.
    ops.render_image = [](void *c, const char *uri, int index, const svgdoc_view_box_t *b,
                          rec::L x, rec::L y, rec::L w, rec::L h) {
        // Whatever is not slice is logged as meet, so a rule of none is expected as "none meet"
        // even though the document never says meet.
        const char *fit = b->meet_or_slice == SVGDOC_SLICE ? "slice" : "meet";
        return rec::put(c, "render_image",
                           rec::text(uri) + "," + rec::num(index) + "," +
                               align_name(b->align) + " " + fit + "," + rec::len(x) + "," +
                               rec::len(y) + "," + rec::len(w) + "," + rec::len(h));
    };
    return ops;
}

std::vector<std::string> image_calls(const std::string &body) {
    svgdoc_status_t s = SVGDOC_STATUS_SUCCESS;
    Doc d = parse_body("<g xml:base='http://example.com/art/'>" + body + "</g>", &s);
    EXPECT_EQ(s, 0) << svgdoc_get_error_property(d.get());
    if (s != 0) return {};
    rec::Recorder log;
    const svgdoc_render_ops_t ops = image_ops();
    EXPECT_EQ(svgdoc_render(d.get(), &ops, &log), 0);
    std::vector<std::string> images;
    // rfind with position 0 can match only at the start of the string, which makes it a prefix
    // test.
    for (const std::string &c : log.calls)
        if (c.rfind("render_image", 0) == 0) images.push_back(c);
    return images;
}

// Each row leaves out or spoils one attribute and keeps the others valid, so the status and the
// property can come from that one alone. A plain href does not stand in for xlink:href, yet the
// property is reported without its prefix. A data: reference with no comma is already a parse
// error here, before anything is rendered.
TEST(ImageElement, AttributeFailuresAreRecordedOnTheAttribute) {
    struct Case {
        const char *body;
        svgdoc_status_t status;
        const char *property;
    } cases[] = {
        {"<image height='1' xlink:href='a.png'/>", SVGDOC_STATUS_ATTRIBUTE_NOT_FOUND, "width"},
        {"<image width='1' xlink:href='a.png'/>", SVGDOC_STATUS_ATTRIBUTE_NOT_FOUND, "height"},
        {"<image width='-1' height='1' xlink:href='a.png'/>", SVGDOC_STATUS_INVALID_VALUE, "width"},
        {"<image width='1' height='-2' xlink:href='a.png'/>", SVGDOC_STATUS_INVALID_VALUE,
         "height"},
        {"<image width='1' height='1'/>", SVGDOC_STATUS_ATTRIBUTE_NOT_FOUND, "href"},
        {"<image width='1' height='1' href='a.png'/>", SVGDOC_STATUS_ATTRIBUTE_NOT_FOUND, "href"},
        {"<image width='1' height='1' preserveAspectRatio='sideways' xlink:href='a.png'/>",
         SVGDOC_STATUS_PARSE_ERROR, "preserveAspectRatio"},
        {"<image width='1' height='1' xlink:href='data:image/png;base64'/>",
         SVGDOC_STATUS_PARSE_ERROR, "href"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        svgdoc_status_t s = SVGDOC_STATUS_SUCCESS;
        // A document is returned even when parsing fails; it carries the error details read below.
        Doc d = parse_body(c.body, &s);
        EXPECT_EQ(s, c.status);
        ASSERT_NE(svgdoc_get_error_property(d.get()), nullptr);
        EXPECT_STREQ(svgdoc_get_error_property(d.get()), c.property);
    }
    // For the coordinates only failure and the attribute's name are fixed, not which status is
    // given.
    for (const char *bad : {"x='q'", "y='--1'"}) {
        svgdoc_status_t s = SVGDOC_STATUS_SUCCESS;
        Doc d =
            parse_body(std::string("<image ") + bad + " width='1' height='1' xlink:href='a'/>", &s);
        EXPECT_NE(s, 0) << bad;
        const char *property = svgdoc_get_error_property(d.get());
        // The attribute's name is the first character of the text, so "x='q'" expects "x". A null
        // property is turned into an empty string first, because a std::string must not be built
        // from null.
        EXPECT_EQ(property ? std::string(property) : "", std::string(bad, 1));
    }
}

// Lengths arrive in the units they were written in: 2mm and 40% are not converted. In the second
// document ../b.jpg climbs out of art/, the absolute reference ignores the base, and the spaces
// around none are dropped. Left-out x and y become 0px.
TEST(ImageElement, DrawsItsReferenceWithPlacementAndRule) {
    EXPECT_EQ(image_calls("<image x='1' y='2mm' width='30' height='40%' xlink:href='a.png'/>"),
              std::vector<std::string>{"render_image('http://example.com/art/a.png',0,xMidYMid "
                                       "meet,1px,2mm,30px,40%)"});
    EXPECT_EQ(image_calls("<image width='1' height='1' preserveAspectRatio='xMinYMax slice' "
                          "xlink:href='../b.jpg'/>"
                          "<image width='1' height='1' preserveAspectRatio=' none ' "
                          "xlink:href='http://other.org/c.png'/>"),
              (std::vector<std::string>{
                  "render_image('http://example.com/b.jpg',0,xMinYMax slice,0px,0px,1px,1px)",
                  "render_image('http://other.org/c.png',1,none meet,0px,0px,1px,1px)"}));
}

// Indexes follow first use and are shared by resolved reference, not by written text. The data:
// URI takes 0; a.png, its absolute form and a.png under the base /art/ all resolve to one address
// and take 1; other.png takes 2, and keeps it when use draws it again.
TEST(ImageElement, DataReferencesStayAsWrittenAndEqualReferencesShareOneIndex) {
    const std::string data = "data:image/png;base64,iVBORw0KGgo=";
    const auto calls = image_calls(
        "<image width='1' height='1' xlink:href='" + data + "'/>" +
        "<image width='1' height='1' xlink:href='a.png'/>"
        "<image width='1' height='1' xlink:href='http://example.com/art/a.png'/>"
        "<g xml:base='/art/'><image width='1' height='1' xlink:href='a.png'/></g>"
        "<image id='i' width='1' height='1' xlink:href='other.png'/><use xlink:href='#i'/>");
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "render_image('" + data + "',0,xMidYMid meet,0px,0px,1px,1px)",
                         "render_image('http://example.com/art/a.png',1,xMidYMid meet,0px,0px,"
                         "1px,1px)",
                         "render_image('http://example.com/art/a.png',1,xMidYMid meet,0px,0px,"
                         "1px,1px)",
                         "render_image('http://example.com/art/a.png',1,xMidYMid meet,0px,0px,"
                         "1px,1px)",
                         "render_image('http://example.com/art/other.png',2,xMidYMid meet,0px,"
                         "0px,1px,1px)",
                         "render_image('http://example.com/art/other.png',2,xMidYMid meet,0px,"
                         "0px,1px,1px)"}));
}

TEST(ImageElement, MakesTheCallsOfADrawnElementAndNoneWithoutSize) {
    svgdoc_status_t s = SVGDOC_STATUS_SUCCESS;
    Doc d = parse_body("<image id='p' class='c' transform='translate(3,4)' opacity='0.5' "
                       "width='5' height='6' xlink:href='http://h/p.png'/>"
                       "<image width='0' height='6' xlink:href='http://h/q.png'/>"
                       "<image width='6' height='0' xlink:href='http://h/q.png'/>",
                       &s);
    ASSERT_EQ(s, 0);
    rec::Recorder log;
    ASSERT_EQ(svgdoc_render(d.get(), &rec::ops(), &log), 0);
    const std::string calls = log.joined();
    // The search starts at this call so that a transform or opacity logged earlier cannot satisfy
    // the checks below.
    const size_t begin = calls.find("begin_element('p','c')");
    ASSERT_NE(begin, std::string::npos) << calls;
    const std::string element = calls.substr(begin);
    EXPECT_NE(element.find("transform("), std::string::npos);
    EXPECT_NE(element.find("set_opacity(0.5)"), std::string::npos) << element;
    // The newline inside the expected text pins end_element as the very next call after the image.
    EXPECT_NE(element.find("render_image('http://h/p.png',0,0px,0px,5px,6px)\nend_element()"),
              std::string::npos)
        << element;
    EXPECT_EQ(docfix::count_calls(log, "render_image"), 1);
    // One begin_element in the whole log shows that the two images with a zero side opened no
    // element, beyond not being drawn.
    EXPECT_EQ(docfix::count_calls(log, "begin_element"), 1);

    // Without render_image in the table the element makes no call at all.
    rec::Recorder none;
    const svgdoc_render_ops_t without = rec::ops_without({"render_image"});
    ASSERT_EQ(svgdoc_render(d.get(), &without, &none), 0);
    EXPECT_EQ(docfix::count_calls(none, "begin_element"), 0);
}

// The rect after the image is there to show that rendering stops: neither it nor the image's own
// end_element is called. The engine's status is returned unchanged and also stays in the document,
// with the element's name.
TEST(ImageElement, AFailingEngineStopsTheRenderAndIsRecorded) {
    svgdoc_status_t s = SVGDOC_STATUS_SUCCESS;
    Doc d = parse_body("<image width='5' height='6' xlink:href='http://h/p.png'/><rect "
                       "width='1' height='1'/>",
                       &s);
    ASSERT_EQ(s, 0);
    rec::Recorder log;
    log.fail_on = "render_image";
    log.fail_status = SVGDOC_STATUS_FILE_NOT_FOUND;
    EXPECT_EQ(svgdoc_render(d.get(), &rec::ops(), &log), SVGDOC_STATUS_FILE_NOT_FOUND);
    EXPECT_EQ(docfix::count_calls(log, "end_element"), 0);
    EXPECT_EQ(docfix::count_calls(log, "render_rect"), 0);
    EXPECT_EQ(svgdoc_get_status(d.get()), SVGDOC_STATUS_FILE_NOT_FOUND);
    EXPECT_STREQ(svgdoc_get_error_element(d.get()), "image");
}

} // namespace
