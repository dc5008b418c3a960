/*
 * Draws one small SVG pattern in two ways and compares the pixels. The first test looks up the
 * pattern element in a parsed document and renders its children by hand through the operation
 * table, inside a group with its own viewport and a scale of two. The second hands a whole
 * document to the engine and lets a filled square repeat the tile. Both use the fixture's 100 by
 * 100 surface, which starts transparent, so a pixel of 0 means nothing was drawn there.
 */
#include "raster_fixture.h"

#include "doc_fixture.h"

#include "svgdoc/document.h"
#include "svgdoc/element.h"

using namespace rfix;

namespace {

// A pattern whose tile is blue on its left half, and a square filled with it.
#define STRIPED_PATTERN                                                                            \
    "<defs><pattern id='p' width='10' height='10' patternUnits='userSpaceOnUse'>"                  \
    "<path d='M0 0 H5 V10 H0 Z' fill='#0000ff'/></pattern></defs>"
const char *const pattern_only = STRIPED_PATTERN;
const char *const striped = STRIPED_PATTERN "<path d='M0 0 H100 V100 H0 Z' fill='url(#p)'/>";

const uint32_t blue = argb(255, 0, 0, 255);

} // namespace

using RasterDocument = Canvas;

TEST_F(RasterDocument, PatternTileAsThePatternFillDrawsIt) {
    svgdoc_status_t s = SVGDOC_STATUS_SUCCESS;
    docfix::Doc doc = docfix::parse_body(pattern_only, &s);
    ASSERT_EQ(s, 0);
    svgdoc_element_t *pattern = svgdoc_lookup_id(doc.get(), "p");
    ASSERT_NE(pattern, nullptr);
    ASSERT_NE(pattern->data.handle, nullptr);

    // The order the SWF engine's pattern fill follows.
    ASSERT_EQ(ops->begin_group(closure, 1.0, nullptr, nullptr), 0);
    svgdoc_length_t zero_h = px(0, SVGDOC_ORIENTATION_HORIZONTAL),
                    zero_v = px(0, SVGDOC_ORIENTATION_VERTICAL),
                    w = px(20, SVGDOC_ORIENTATION_HORIZONTAL),
                    h = px(20, SVGDOC_ORIENTATION_VERTICAL);
    // 20 by 20 is the 10-unit tile after the scale of two set next.
    ASSERT_EQ(ops->set_viewport(closure, &zero_h, &zero_v, &w, &h), 0);
    svgdoc_matrix_t twice{2, 0, 0, 2, 0, 0};
    ASSERT_EQ(ops->transform(closure, &twice), 0);
    // The children are drawn without a begin_element of their own, so the scale has to be in place
    // before this call.
    ASSERT_EQ(raster_engine_render_element_list(engine, doc.get(), pattern->data.handle, cr), 0);
    ASSERT_EQ(ops->end_group(closure, 1.0), 0);

    // Scaled by two, the blue half spans x 0 to 10 and the empty half 10 to 20.
    EXPECT_EQ(pixel(2, 10), blue);
    EXPECT_EQ(pixel(9, 10), blue);
    EXPECT_EQ(pixel(11, 10), 0u);
    EXPECT_EQ(pixel(30, 10), 0u); // the definition draws one tile, not a fill
    // Rendering from another document has to hand the engine back to its own one.
    EXPECT_EQ(engine->document, engine->own_document);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    EXPECT_EQ(m.xx, 1.0); // the group's end restored the context
}

TEST_F(RasterDocument, PatternPaintRepeatsItsTile) {
    svgdoc_status_t s = SVGDOC_STATUS_SUCCESS;
    docfix::Doc doc = docfix::parse_body(striped, &s);
    ASSERT_EQ(s, 0);
    ASSERT_EQ(raster_engine_render_document(engine, doc.get(), cr), 0);
    // With a period of 10, these x all leave remainder 2, in the blue half; the next group leaves
    // 7, in the empty half.
    for (int x : {2, 12, 52, 92})
        EXPECT_EQ(pixel(x, 50), blue) << x;
    for (int x : {7, 17, 57, 97})
        EXPECT_EQ(pixel(x, 50), 0u) << x;
    EXPECT_EQ(svgdoc_get_status(doc.get()), 0);
}
