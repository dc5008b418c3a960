/*
 * Feeds paint strings to svgdoc_paint_parse and checks both the status and what is left in the
 * caller's paint. Keywords and colours are parsed without a document, while url() references are
 * resolved in a small parsed document whose root node supplies the URIs. The paints are filled
 * with a recognisable kind or colour beforehand, so that a written result can be told from an
 * untouched one.
 */
#include "document/document_record.h"
#include "svgdoc/document.h"
#include "svgdoc/paint.h"
#include "svgdoc/xml_tree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

// Paint syntax: none, colours, and references to the elements that can paint.

namespace {

struct DocumentDeleter {
    void operator()(svgdoc_t *d) const { svgdoc_destroy(d); }
};
using Document = std::unique_ptr<svgdoc_t, DocumentDeleter>;

// The returned pointer owns the document. The checks here do not stop the test, so a document
// comes back even after a failed parse, and the caller tests d and d->root before going on.
Document parse(const char *text) {
    svgdoc_t *d = nullptr;
    EXPECT_EQ(svgdoc_create(&d), 0);
    EXPECT_EQ(svgdoc_parse_buffer(d, text, std::strlen(text)), 0);
    return Document(d);
}

svgdoc_status_t parse_paint(svgdoc_t *d, svgdoc_paint_t *paint, const char *text) {
    // A null document or one without a root passes null for both URIs.
    const svgdoc_xml_node_t *root = d && d->root ? d->root->node : nullptr;
    return svgdoc_paint_parse(paint, d, root ? svgdoc_xml_node_document_uri(root) : nullptr,
                              root ? svgdoc_xml_node_base_uri(root) : nullptr, text);
}

TEST(PaintParse, NoneAndColours) {
    struct Case {
        const char *text;
        svgdoc_paint_kind_t kind;
        uint32_t rgb;
        int current;
    };
    const Case cases[] = {
        {"none", SVGDOC_PAINT_NONE, 0, 0},         {"red", SVGDOC_PAINT_COLOR, 0xff0000, 0},
        {"#0f0", SVGDOC_PAINT_COLOR, 0x00ff00, 0}, {"currentColor", SVGDOC_PAINT_COLOR, 0, 1},
        {"None", SVGDOC_PAINT_COLOR, 0, 0}, // not the keyword: an unknown colour name
        {"url", SVGDOC_PAINT_COLOR, 0, 0},  // no parenthesis: a colour name too
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        svgdoc_paint_t paint = {};
        // Starts from a kind that no case expects, so a parse that succeeds without setting the
        // kind is noticed.
        paint.kind = SVGDOC_PAINT_PATTERN;
        ASSERT_EQ(svgdoc_paint_parse(&paint, nullptr, nullptr, nullptr, c.text), 0);
        EXPECT_EQ(paint.kind, c.kind);
        // The colour fields are compared only for colours; for none their content is left open.
        if (c.kind == SVGDOC_PAINT_COLOR) {
            EXPECT_EQ(paint.color.rgb, c.rgb);
            EXPECT_EQ(paint.color.is_current_color, c.current);
        }
    }
}

TEST(PaintParse, AFailedColourLeavesThePaintAsItWas) {
    for (const char *text : {"", "rgb(,0,0)"}) {
        SCOPED_TRACE(text);
        svgdoc_paint_t paint = {};
        paint.kind = SVGDOC_PAINT_COLOR;
        paint.color = {0, 0x123456};
        EXPECT_NE(svgdoc_paint_parse(&paint, nullptr, nullptr, nullptr, text), 0);
        EXPECT_EQ(paint.kind, SVGDOC_PAINT_COLOR);
        EXPECT_EQ(paint.color.rgb, 0x123456u);

        // The same text is tried on a paint of another kind, which shows up a parser that switches
        // to a colour before the colour has been read.
        svgdoc_paint_t none = {};
        none.kind = SVGDOC_PAINT_NONE;
        EXPECT_NE(svgdoc_paint_parse(&none, nullptr, nullptr, nullptr, text), 0);
        EXPECT_EQ(none.kind, SVGDOC_PAINT_NONE);
    }
}

TEST(PaintParse, ReferencesThatCannotPaint) {
    Document d = parse("<svg xmlns='http://www.w3.org/2000/svg'>"
                       "<rect id='r' width='1' height='1'/></svg>");
    ASSERT_TRUE(d && d->root);
    struct Case {
        const char *text;
        svgdoc_status_t status;
    };
    // The statuses follow how far a reference gets: #r is found but is a rect, #missing is not
    // found, and other.svg has no fragment to look up.
    const Case cases[] = {
        {"url(#r)", SVGDOC_STATUS_WRONG_REFERENCE_TYPE},
        {"url(#r) red", SVGDOC_STATUS_WRONG_REFERENCE_TYPE}, // the fallback is not read
        {"url(#missing)", SVGDOC_STATUS_UNKNOWN_REFERENCE},
        {"url(other.svg)", SVGDOC_STATUS_MISSING_REFERENCE_ID},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        svgdoc_paint_t paint = {};
        paint.kind = SVGDOC_PAINT_COLOR;
        // The marker colour must still be there after the failure, even in the case that carries a
        // red fallback.
        paint.color = {0, 0xabcdef};
        EXPECT_EQ(parse_paint(d.get(), &paint, c.text), c.status);
        EXPECT_EQ(paint.kind, SVGDOC_PAINT_COLOR);
        EXPECT_EQ(paint.color.rgb, 0xabcdefu);
    }
}

} // namespace
