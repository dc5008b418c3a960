// Clip paths in the movie: clip pairs, their geometry and their nesting.

#include "movie_fixture.h"

#include <unistd.h>

namespace {

using clipfix::convert;
using clipfix::expect_pair;
using clipfix::inside;
using clipfix::placed_extent;
using clipfix::shape_of;

// A clip leaves two placements: the first holds the clip shape, the second what it clips. The
// rectangles read back are in twips, 20 to a unit, in the order xmin, xmax, ymin, ymax. The circle
// spans 50..150, hence 1000..3000 on both axes; its stroke of 8 must not widen that.
TEST(ClipPathMovie, PairClipsExactlyItsContentWithAnOpaqueBlackShape) {
    // The clip path's child has a gradient fill and a stroke: in the clip shape it is opaque
    // black without a line style.
    const auto c =
        convert("<linearGradient id='g'><stop offset='0' stop-color='red'/></linearGradient>"
                "<clipPath id='c'><circle cx='100' cy='100' r='50' fill='url(#g)' "
                "stroke='blue' stroke-width='8' opacity='0.3'/></clipPath>"
                "<rect width='300' height='300' fill='green' clip-path='url(#c)'/>");
    ASSERT_EQ(c.result.status, 0) << c.result.err;
    const auto places = swfread::placements(c.movie.tags);
    ASSERT_EQ(places.size(), 2u);
    expect_pair(c.movie, places, 0);
    const auto clip = inside(c.movie, places[0]);
    ASSERT_EQ(clip.size(), 1u);
    const swfread::Shape *shape = shape_of(c.movie, clip[0]);
    ASSERT_NE(shape, nullptr);
    // One fill of type 0x00, a solid colour, shows that the gradient is gone, and alpha 255 that
    // the opacity of 0.3 is not applied.
    ASSERT_EQ(shape->fills.size(), 1u);
    EXPECT_EQ(shape->fills[0].type, 0x00);
    EXPECT_EQ(shape->fills[0].color, (swfread::Rgba{0, 0, 0, 255}));
    EXPECT_TRUE(shape->lines.empty());
    const swfread::Rect e = placed_extent(*shape, *clip[0]);
    EXPECT_EQ(e, (swfread::Rect{1000, 3000, 1000, 3000}));
    const auto content = inside(c.movie, places[1]);
    ASSERT_EQ(content.size(), 1u);
    const swfread::Shape *rect = shape_of(c.movie, content[0]);
    ASSERT_NE(rect, nullptr);
    ASSERT_EQ(rect->fills.size(), 1u);
    // The clipped rectangle keeps its own paint; the black applies to the clip shape alone.
    EXPECT_EQ(rect->fills[0].color, (swfread::Rgba{0, 128, 0, 255}));
}

// Fractions map to x = 20 + 100u and y = 40 + 60v. In the second row 0.25..0.75 gives x 45..95, or
// 900..1900 twips, and 0.5..1 gives y 70..100, or 1400..2000. The third row ends at x 170, beyond
// the box: the units scale the clip geometry but do not cut it to the box.
TEST(ClipPathMovie, BoundingBoxUnitsMapOntoTheContentBox) {
    struct Case {
        const char *clip;    // child of the clip path, in fractions of the box
        swfread::Rect twips; // where its outline lands
    };
    // The content box is x 20..120, y 40..100.
    const Case cases[] = {
        {"<rect width='0.5' height='1'/>", {400, 1400, 800, 2000}},
        {"<rect x='0.25' y='0.5' width='0.5' height='0.5'/>", {900, 1900, 1400, 2000}},
        {"<rect width='1' height='1' transform='translate(0.5 0)'/>", {1400, 3400, 800, 2000}},
    };
    for (const Case &k : cases) {
        const auto c =
            convert(std::string("<clipPath id='b' clipPathUnits='objectBoundingBox'>") + k.clip +
                    "</clipPath><rect x='20' y='40' width='100' height='60' "
                    "clip-path='url(#b)'/>");
        ASSERT_EQ(c.result.status, 0) << c.result.err;
        const auto places = swfread::placements(c.movie.tags);
        ASSERT_EQ(places.size(), 2u) << k.clip;
        expect_pair(c.movie, places, 0);
        const auto clip = inside(c.movie, places[0]);
        ASSERT_EQ(clip.size(), 1u) << k.clip;
        const swfread::Shape *shape = shape_of(c.movie, clip[0]);
        ASSERT_NE(shape, nullptr);
        const swfread::Rect e = placed_extent(*shape, *clip[0]);
        // The fractions pass through a scaled matrix, so each edge may be rounded by one twip.
        EXPECT_NEAR(e.xmin, k.twips.xmin, 1) << k.clip;
        EXPECT_NEAR(e.xmax, k.twips.xmax, 1) << k.clip;
        EXPECT_NEAR(e.ymin, k.twips.ymin, 1) << k.clip;
        EXPECT_NEAR(e.ymax, k.twips.ymax, 1) << k.clip;
    }
}

// The clip path is read in the user space of the element that refers to it. Its 10 x 20 rectangle
// becomes x 100..120 and y 50..90 under the group's scale and move, hence 2000..2400 and
// 1000..1800 twips.
TEST(ClipPathMovie, ClipPathFollowsTheElementsTransform) {
    const auto c = convert("<clipPath id='c'><rect width='10' height='20'/></clipPath>"
                           "<g transform='translate(100 50) scale(2)'>"
                           "<rect width='50' height='50' clip-path='url(#c)'/></g>");
    ASSERT_EQ(c.result.status, 0) << c.result.err;
    const auto places = swfread::placements(c.movie.tags);
    ASSERT_EQ(places.size(), 2u);
    const auto clip = inside(c.movie, places[0]);
    ASSERT_EQ(clip.size(), 1u);
    const swfread::Rect e = placed_extent(*shape_of(c.movie, clip[0]), *clip[0]);
    EXPECT_EQ(e, (swfread::Rect{2000, 2400, 1000, 1800}));
}

// The top level holds just the outer pair; the inner pair lies inside the outer content, so the
// rectangle is cut by both. The outer clip covers 0..100 units and the inner circle 10..90, which
// is how the two are told apart below.
TEST(ClipPathMovie, NestedClipsNestTheirPairs) {
    // The group's only child is clipped itself: the group's clip shape is still drawn.
    const auto c = convert("<clipPath id='outer'><rect width='100' height='100'/></clipPath>"
                           "<clipPath id='inner'><circle cx='50' cy='50' r='40'/></clipPath>"
                           "<g clip-path='url(#outer)'>"
                           "<rect x='20' y='20' width='200' height='200' fill='red' "
                           "clip-path='url(#inner)'/></g>");
    ASSERT_EQ(c.result.status, 0) << c.result.err;
    const auto places = swfread::placements(c.movie.tags);
    ASSERT_EQ(places.size(), 2u);
    expect_pair(c.movie, places, 0);
    const auto outer_clip = inside(c.movie, places[0]);
    ASSERT_EQ(outer_clip.size(), 1u) << "the outer clip path is drawn";
    EXPECT_EQ(placed_extent(*shape_of(c.movie, outer_clip[0]), *outer_clip[0]),
              (swfread::Rect{0, 2000, 0, 2000}));
    const auto outer_content = inside(c.movie, places[1]);
    // Two placements, not one: the group's content is itself a clip and its clipped part.
    ASSERT_EQ(outer_content.size(), 2u);
    expect_pair(c.movie, outer_content, 0);
    const auto inner_clip = inside(c.movie, outer_content[0]);
    ASSERT_EQ(inner_clip.size(), 1u);
    EXPECT_EQ(placed_extent(*shape_of(c.movie, inner_clip[0]), *inner_clip[0]),
              (swfread::Rect{200, 1800, 200, 1800}));
    const auto inner_content = inside(c.movie, outer_content[1]);
    ASSERT_EQ(inner_content.size(), 1u);
    EXPECT_NE(shape_of(c.movie, inner_content[0]), nullptr);
}

// A nested svg with a clip path is cut twice. The viewport comes first, at x 50..130 and y
// 60..100, and the circle's pair lies within its content.
TEST(ClipPathMovie, NestedSvgHasItsViewportClipOutsideItsClipPath) {
    const auto c = convert("<clipPath id='c'><circle cx='30' cy='30' r='30'/></clipPath>"
                           "<svg x='50' y='60' width='80' height='40' clip-path='url(#c)'>"
                           "<rect width='300' height='300' fill='blue'/></svg>");
    ASSERT_EQ(c.result.status, 0) << c.result.err;
    const auto places = swfread::placements(c.movie.tags);
    ASSERT_EQ(places.size(), 2u);
    expect_pair(c.movie, places, 0);
    // Outside: the viewport's rectangle.
    const auto viewport = inside(c.movie, places[0]);
    ASSERT_EQ(viewport.size(), 1u);
    const swfread::Shape *rect = shape_of(c.movie, viewport[0]);
    ASSERT_NE(rect, nullptr);
    // The edge count tells the two clips apart: four for the viewport's rectangle, more for the
    // curves of the circle further down.
    EXPECT_EQ(swfread::edge_count(*rect), 4u);
    EXPECT_EQ(placed_extent(*rect, *viewport[0]), (swfread::Rect{1000, 2600, 1200, 2000}));
    // Inside: the clip path's pair, around the content.
    const auto content = inside(c.movie, places[1]);
    ASSERT_EQ(content.size(), 2u);
    expect_pair(c.movie, content, 0);
    const auto circle = inside(c.movie, content[0]);
    ASSERT_EQ(circle.size(), 1u);
    EXPECT_GT(swfread::edge_count(*shape_of(c.movie, circle[0])), 4u);
    // The 300 x 300 rectangle is still a single placement inside the inner pair, since the clips
    // cut it when shown and do not split it.
    EXPECT_EQ(inside(c.movie, content[1]).size(), 1u);
}

// Taking the percentage twice would give 25%, that is 100 units or 2000 twips, in either the clip
// or the content. Both are therefore measured, as one could be wrong while the other is right.
TEST(ClipPathMovie, PercentageViewportsWithAViewBoxFillTheirClip) {
    // 50% of the 400-unit root is 200 units (4000 twips), for the clip and for the content that
    // the view box maps onto it: the percentage is taken once, by a nested svg and by a symbol.
    for (const char *body :
         {"<svg width='50%' height='50%' viewBox='0 0 1 1'><rect width='1' height='1'/></svg>",
          "<symbol id='s' viewBox='0 0 1 1'><rect width='1' height='1'/></symbol>"
          "<use xlink:href='#s' width='50%' height='50%'/>"}) {
        SCOPED_TRACE(body);
        const auto c = convert(body);
        ASSERT_EQ(c.result.status, 0) << c.result.err;
        const auto places = swfread::placements(c.movie.tags);
        ASSERT_EQ(places.size(), 2u);
        expect_pair(c.movie, places, 0);
        const auto viewport = inside(c.movie, places[0]);
        ASSERT_EQ(viewport.size(), 1u);
        EXPECT_EQ(placed_extent(*shape_of(c.movie, viewport[0]), *viewport[0]),
                  (swfread::Rect{0, 4000, 0, 4000}));
        // The unit rectangle fills the view box, so its extent shows the scale that was applied: 1
        // unit becomes 200.
        const auto content = inside(c.movie, places[1]);
        ASSERT_EQ(content.size(), 1u);
        EXPECT_EQ(placed_extent(*shape_of(c.movie, content[0]), *content[0]),
                  (swfread::Rect{0, 4000, 0, 4000}));
    }
}

// One body has a clipped shape without area, the other a clipped group whose child has no area.
// The pair is still placed in both, but its clip side stays empty too, although the clip path has
// a rectangle of its own: clip geometry is not drawn for content that draws nothing.
TEST(ClipPathMovie, ContentThatDrawsNothingLeavesAnEmptyPair) {
    for (const char *body : {"<rect width='0' height='0' clip-path='url(#c)'/>",
                             "<g clip-path='url(#c)'><rect width='0' height='10'/></g>"}) {
        const auto c = convert(
            std::string("<clipPath id='c'><rect width='10' height='10'/></clipPath>") + body);
        ASSERT_EQ(c.result.status, 0) << c.result.err;
        const auto places = swfread::placements(c.movie.tags);
        ASSERT_EQ(places.size(), 2u) << body;
        expect_pair(c.movie, places, 0);
        EXPECT_TRUE(inside(c.movie, places[0]).empty()) << body;
        EXPECT_TRUE(inside(c.movie, places[1]).empty()) << body;
    }
}

// The family F is tied to a font file by the option below and becomes glyph text that can clip.
// The serif text has no such font, so it would be a device text field, and it must leave nothing
// behind.
TEST(ClipPathMovie, TextInAClipPathIsBlackAndDeviceTextIsDropped) {
    // The bootstrap installs fonts-dejavu-core.
    ASSERT_EQ(access(clipfix::sans.c_str(), R_OK), 0) << "no DejaVu fonts";
    const auto c = convert("<clipPath id='c'><text x='10' y='50' font-family='F' font-size='40' "
                           "fill='red' fill-opacity='0.2'>Clip</text>"
                           "<text x='10' y='90' font-family='serif'>device</text></clipPath>"
                           "<rect width='200' height='100' fill='blue' clip-path='url(#c)'/>",
                           {"--font", "F", "N", clipfix::sans});
    ASSERT_EQ(c.result.status, 0) << c.result.err;
    const auto places = swfread::placements(c.movie.tags);
    ASSERT_EQ(places.size(), 2u);
    expect_pair(c.movie, places, 0);
    const auto clip = inside(c.movie, places[0]);
    // One placement for two text elements: the device text is already missing here.
    ASSERT_EQ(clip.size(), 1u);
    const swfread::Tag *t = clipfix::character(c.movie, clip[0]);
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->text(), nullptr) << t->name;
    EXPECT_EQ(swfread::text_utf8(c.movie, *t->text()), "Clip");
    // A text record may carry no colour of its own, so only those that set one are checked. Alpha
    // 255 shows that the fill opacity of 0.2 is ignored, like the red.
    for (const auto &record : t->text()->records)
        if (record.has_color) {
            EXPECT_EQ(record.color, (swfread::Rgba{0, 0, 0, 255}));
        }
    // The deep search also looks inside sprites, where a dropped field could otherwise go
    // unnoticed.
    EXPECT_TRUE(swfread::find_tags_deep(c.movie, swfread::kDefineEditText).empty());
}

// The trace has to show the reference when it is set, then the clipped rectangle, then the clip
// path's group with its child. The child keeps its fractions, 0.5 by 1, as the trace prints the
// values before they are mapped onto the box.
TEST(ClipPathMovie, TraceShowsTheReferenceAndTheContentWhenTheEngineAsks) {
    testsupport::TempDir dir;
    const std::string svg = dir.write("in.svg", CLIPFIX_OPEN
                                      "<clipPath id='c' clipPathUnits='objectBoundingBox'>"
                                      "<rect width='0.5' height='1'/></clipPath>"
                                      "<rect width='50' height='50' clip-path='url(#c)'/></svg>");
    const auto r = testsupport::run_pel({"--trace", svg, dir.file("out.swf")});
    ASSERT_EQ(r.status, 0) << r.err;
    // Each search finds the first match from the start of the output, so the comparisons below
    // speak of first occurrences.
    const size_t set = r.out.find("set_clip_path(ref(#c), objectBoundingBox)");
    const size_t rect = r.out.find("render_rect(0.000000px, 0.000000px, 50.000000px");
    const size_t content = r.out.find("begin_group(1.000000, 'c', NULL)  <clipPath");
    const size_t child = r.out.find("render_rect(0.000000px, 0.000000px, 0.500000px, 1.000000px");
    ASSERT_NE(set, std::string::npos) << r.out;
    ASSERT_NE(content, std::string::npos) << r.out;
    ASSERT_NE(child, std::string::npos) << r.out;
    // The clip path's content comes once, after the element has drawn what it clips.
    EXPECT_LT(set, rect);
    // This also covers a missing rectangle line: npos is the largest size_t, so it could not be
    // less than content.
    EXPECT_LT(rect, content);
    EXPECT_LT(content, child);
    // Searching on from one past the first match proves that the group does not come a second
    // time.
    EXPECT_EQ(r.out.find("begin_group(1.000000, 'c'", content + 1), std::string::npos);
}

// The group holds a drawn rectangle and a device text field. The field must be placed once, within
// the content of the group's clip, with and without the sprites option.
TEST(ClipPathMovie, DeviceTextFieldStaysInsideTheClipOfItsGroup) {
    const std::string body = "<clipPath id='c'><rect width='100' height='100'/></clipPath>"
                             "<g clip-path='url(#c)'><rect width='50' height='50'/>"
                             "<text x='10' y='50' font-family='serif'>hi</text></g>";
    for (const bool sprites : {false, true}) {
        const auto c = convert(body, sprites ? std::vector<std::string>{"--sprites"}
                                             : std::vector<std::string>{});
        ASSERT_EQ(c.result.status, 0) << c.result.err;
        const auto fields = swfread::find_tags_deep(c.movie, swfread::kDefineEditText);
        ASSERT_EQ(fields.size(), 1u);
        // The field is followed by its character id, since a placement names what it shows by that
        // number.
        const std::uint16_t field = *fields[0]->defined_id();
        int at_top = 0;
        // Adding the comparison counts matches, so a field placed twice would be noticed as well
        // as one in the wrong place.
        for (const swfread::Place *p : swfread::placements(c.movie.tags))
            at_top += p->character_id == field;
        // The last drawn placement is the content of the group's clip pair.
        const auto places = swfread::placements(c.movie.tags);
        // At least two rather than exactly two, because the number of top placements may differ
        // between the modes. The check also keeps size() - 2 from wrapping round.
        ASSERT_GE(places.size(), 2u);
        expect_pair(c.movie, places, places.size() - 2);
        int in_clip = 0;
        for (const swfread::Place *p : inside(c.movie, places.back()))
            in_clip += p->character_id == field;
        // Placed at the top, the field would escape the clip and lie under the group's content.
        EXPECT_EQ(at_top, 0) << sprites;
        EXPECT_EQ(in_clip, 1) << sprites;
    }
}

// The first mask sets no attributes, so its line shows the defaults: region in box units from -10%
// with a size of 120%, contents in user space. The second sets them all and keeps each length in
// its own unit, 3mm and 40% included, with plain numbers shown as px. The pattern's translate(1 2)
// ends up as the last two numbers of its matrix.
TEST(DefinitionTrace, ReferencesWithTheirUnitsAndGeometry) {
    testsupport::TempDir dir;
    const std::string svg =
        dir.write("in.svg", CLIPFIX_OPEN
                  "<mask id='m'><rect width='400' height='400' fill='white'/></mask>"
                  "<mask id='u' maskUnits='userSpaceOnUse' maskContentUnits='objectBoundingBox' "
                  "x='1' y='2' width='3mm' height='40%'><rect width='1' height='1'/></mask>"
                  "<pattern id='p' patternUnits='userSpaceOnUse' width='8' height='9' "
                  "patternTransform='translate(1 2)'><rect width='4' height='4'/></pattern>"
                  "<rect width='50' height='50' mask='url(#m)'/>"
                  "<rect width='50' height='50' mask='url(#u)' fill='url(#p)'/></svg>");
    const auto r = testsupport::run_pel({"--trace", svg, dir.file("out.swf")});
    ASSERT_EQ(r.status, 0) << r.err;
    // These lines are searched for one by one, so their order is not checked here; a missing one
    // is reported with the whole trace.
    for (const char *line :
         {"set_mask(ref(#m), objectBoundingBox, userSpaceOnUse, {-10.000000%, -10.000000%}, "
          "{120.000000%, 120.000000%})",
          "set_mask(ref(#u), userSpaceOnUse, objectBoundingBox, {1.000000px, 2.000000px}, "
          "{3.000000mm, 40.000000%})",
          "set_fill_paint(pattern, ref(#p), userSpaceOnUse, userSpaceOnUse, {0.000000px, "
          "0.000000px}, {8.000000px, 9.000000px}, NULL, [1.000000 0.000000 0.000000 1.000000 "
          "1.000000 2.000000])",
          // The mask contents are traced when the engine draws them.
          "begin_group(1.000000, 'm', NULL)  <mask", "begin_group(1.000000, 'u', NULL)  <mask"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    // The pattern's content is traced where the raster engine draws its tile, inside the
    // shape's render, and nowhere in the walk itself.
    const size_t tile = r.out.find("begin_group(1.000000, 'p', NULL)  <pattern");
    EXPECT_NE(tile, std::string::npos) << r.out;
    // The paint is set before the tile is drawn. The line above has to hold first, since a tile
    // that was not found would be npos and pass this comparison.
    EXPECT_LT(r.out.find("set_fill_paint(pattern"), tile);
}

} // namespace
