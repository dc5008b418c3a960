// Masks and group opacity in the movie: the composition of clips, blend modes and the
// luminance filter, read from the outside in.

#include "movie_fixture.h"

namespace {

using clipfix::character;
using clipfix::convert;
using clipfix::expect_pair;
using clipfix::inside;
using clipfix::placed_extent;
using clipfix::shape_of;

// Blend mode numbers as SWF stores them in a placement: 2 is layer, 11 is alpha. Alpha mode acts
// on the buffer of the enclosing layer, so the two are checked as parent and child.
constexpr std::uint8_t kLayer = 2;
constexpr std::uint8_t kAlpha = 11;

// The group clip of a mask: masked contents first, then the cached wrapper in alpha mode
// that holds the mask contents twice. Returns the mask contents' placements.
std::vector<const swfread::Place *> expect_mask_group(const swfread::Movie &m,
                                                      const swfread::Place *group,
                                                      const swfread::Place **masked) {
    // Without layer mode here, the wrapper's alpha mode would have no buffer of its own to cut
    // into.
    EXPECT_EQ(group->blend_mode, kLayer);
    const auto in_group = inside(m, group);
    // ASSERT_* needs a void function and this one returns a vector, so sizes are checked with
    // EXPECT and an early return. On that first return *masked is left as the caller set it, which
    // is why callers start it at nullptr and can assert on it.
    EXPECT_EQ(in_group.size(), 2u);
    if (in_group.size() != 2) return {};
    *masked = in_group[0];
    // Order matters: the wrapper lies above the masked contents, because alpha mode changes what
    // has already been drawn below it in the layer.
    const swfread::Place *wrapper = in_group[1];
    EXPECT_EQ(wrapper->blend_mode, kAlpha);
    EXPECT_EQ(wrapper->bitmap_cache, 1);
    const auto twice = inside(m, wrapper);
    EXPECT_EQ(twice.size(), 2u);
    if (twice.size() != 2) return {};
    // One character placed twice, so luminance and opacity come from the same drawing. The lower
    // copy turns luminance into alpha through its filter; the upper one, in alpha mode and
    // unfiltered, multiplies by the drawing's own alpha. Half-transparent white thus gives 1 from
    // the filter, then 0.5 from the second copy.
    EXPECT_EQ(twice[0]->character_id, twice[1]->character_id);
    EXPECT_EQ(twice[0]->bitmap_cache, 1);
    EXPECT_EQ(twice[1]->bitmap_cache, 1);
    EXPECT_EQ(twice[0]->blend_mode, 0);
    EXPECT_EQ(twice[1]->blend_mode, kAlpha);
    EXPECT_TRUE(twice[1]->filters.empty());
    EXPECT_EQ(twice[0]->filters.size(), 1u);
    if (twice[0]->filters.size() == 1) {
        const swfread::Filter &f = twice[0]->filters[0];
        // Filter 6 is the colour matrix: four rows of five floats for red, green, blue and alpha,
        // the fifth column being a constant that is added.
        EXPECT_EQ(f.id, 6);
        // The weights sum to 1, so white gives full alpha, black gives none, and pure red gives
        // 0.2125, about 54 of 255. The fourth weight is 0: the source's own alpha does not enter
        // here.
        const float alpha_row[5] = {0.2125f, 0.7154f, 0.0721f, 0, 0};
        // The red, green and blue rows are zero, so the filtered copy carries its result in alpha
        // alone.
        for (int i = 0; i < 15; ++i)
            EXPECT_EQ(f.matrix[i], 0.0f) << i;
        for (int i = 0; i < 5; ++i)
            EXPECT_FLOAT_EQ(f.matrix[15 + i], alpha_row[i]) << i;
    }
    // Either copy would do, since both show the same character.
    return inside(m, twice[0]);
}

TEST(MaskMovie, StructureFromTheOutsideIn) {
    const auto c =
        convert("<mask id='m'><rect x='10' y='10' width='50' height='50' "
                "fill='white'/></mask>"
                "<rect x='20' y='40' width='100' height='60' fill='red' mask='url(#m)'/>");
    ASSERT_EQ(c.result.status, 0) << c.result.err;
    const auto places = swfread::placements(c.movie.tags);
    ASSERT_EQ(places.size(), 2u);
    // The region clip: the element's box grown by a tenth on every side.
    expect_pair(c.movie, places, 0);
    const auto region = inside(c.movie, places[0]);
    ASSERT_EQ(region.size(), 1u);
    const swfread::Shape *rect = shape_of(c.movie, region[0]);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->fills[0].color, (swfread::Rgba{0, 0, 0, 255}));
    // The box is 20..120 by 40..100. A tenth of 100 and of 60 adds 10 and 6, giving 10..130 by
    // 34..106, or 200..2600 by 680..2120 in twips.
    const swfread::Rect e = placed_extent(*rect, *region[0]);
    EXPECT_NEAR(e.xmin, 200, 1);
    EXPECT_NEAR(e.xmax, 2600, 1);
    EXPECT_NEAR(e.ymin, 680, 1);
    EXPECT_NEAR(e.ymax, 2120, 1);
    const auto in_region = inside(c.movie, places[1]);
    ASSERT_EQ(in_region.size(), 1u);
    const swfread::Place *masked = nullptr;
    const auto mask = expect_mask_group(c.movie, in_region[0], &masked);
    ASSERT_NE(masked, nullptr);
    // The masked contents: the red rectangle.
    const auto content = inside(c.movie, masked);
    ASSERT_EQ(content.size(), 1u);
    EXPECT_EQ(shape_of(c.movie, content[0])->fills[0].color, (swfread::Rgba{255, 0, 0, 255}));
    // The mask contents: a transparent region rectangle, then the mask's children.
    ASSERT_EQ(mask.size(), 2u);
    const swfread::Shape *clear = shape_of(c.movie, mask[0]);
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->fills[0].color, (swfread::Rgba{0, 0, 0, 0}));
    // The clear rectangle spans the whole region although the mask's own child stops at 1200
    // twips, so the mask contents have the region's extent while adding no luminance or alpha.
    EXPECT_EQ(placed_extent(*clear, *mask[0]), e);
    const swfread::Shape *white = shape_of(c.movie, mask[1]);
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->fills[0].color, (swfread::Rgba{255, 255, 255, 255}));
    // Rect is ordered xmin, xmax, ymin, ymax. The mask's child keeps its user space position,
    // 10..60 times 20, whatever element it masks.
    EXPECT_EQ(placed_extent(*white, *mask[1]), (swfread::Rect{200, 1200, 200, 1200}));
}

// A mask that hides everything is not optimised away: both the element and the mask contents must
// still be in the movie.
TEST(MaskMovie, BlackMaskKeepsTheComposition) {
    // Luminance 0 everywhere: the filter gives alpha 0, which hides the element.
    const auto c = convert("<mask id='m'><rect width='400' height='400' fill='black'/></mask>"
                           "<rect x='40' y='40' width='220' height='120' fill='red' "
                           "mask='url(#m)'/>");
    ASSERT_EQ(c.result.status, 0) << c.result.err;
    const auto places = swfread::placements(c.movie.tags);
    ASSERT_EQ(places.size(), 2u);
    expect_pair(c.movie, places, 0);
    const swfread::Place *masked = nullptr;
    const auto mask = expect_mask_group(c.movie, inside(c.movie, places[1])[0], &masked);
    ASSERT_EQ(mask.size(), 2u);
    // Opaque black, unlike the clear region rectangle before it: the two differ only in alpha.
    EXPECT_EQ(shape_of(c.movie, mask[1])->fills[0].color, (swfread::Rgba{0, 0, 0, 255}));
    ASSERT_NE(masked, nullptr);
    EXPECT_EQ(inside(c.movie, masked).size(), 1u);
}

TEST(MaskMovie, RegionInUserSpaceAndContentInBoundingBoxUnits) {
    const auto c = convert("<mask id='m' maskUnits='userSpaceOnUse' x='0' y='5' width='30' "
                           "height='40' maskContentUnits='objectBoundingBox'>"
                           "<rect width='0.5' height='1' fill='white'/></mask>"
                           "<rect x='20' y='40' width='100' height='60' mask='url(#m)'/>");
    ASSERT_EQ(c.result.status, 0) << c.result.err;
    const auto places = swfread::placements(c.movie.tags);
    ASSERT_EQ(places.size(), 2u);
    const auto region = inside(c.movie, places[0]);
    ASSERT_EQ(region.size(), 1u);
    // With userSpaceOnUse the region ignores the element's box and is not grown: x 0..30 and y
    // 5..45 become 0..600 and 100..900 twips.
    EXPECT_EQ(placed_extent(*shape_of(c.movie, region[0]), *region[0]),
              (swfread::Rect{0, 600, 100, 900}));
    const swfread::Place *masked = nullptr;
    const auto mask = expect_mask_group(c.movie, inside(c.movie, places[1])[0], &masked);
    ASSERT_EQ(mask.size(), 2u);
    // Half the box's width and its full height: x 20..70 and y 40..100, so 400..1400 and
    // 800..2000. This reaches past the region's right edge at 600; the contents keep their full
    // geometry and the region pair around them does the cutting.
    const swfread::Rect half = placed_extent(*shape_of(c.movie, mask[1]), *mask[1]);
    EXPECT_NEAR(half.xmin, 400, 1);
    EXPECT_NEAR(half.xmax, 1400, 1);
    EXPECT_NEAR(half.ymin, 800, 1);
    EXPECT_NEAR(half.ymax, 2000, 1);
}

TEST(MaskMovie, GradientInBoundingBoxContentSpansItsShape) {
    // The content is drawn in thousandths of the box; the gradient's own fractions are not.
    const auto c = convert("<linearGradient id='fade'><stop offset='0' stop-color='white'/>"
                           "<stop offset='1' stop-color='black'/></linearGradient>"
                           "<mask id='m' maskContentUnits='objectBoundingBox'>"
                           "<rect width='1' height='1' fill='url(#fade)'/></mask>"
                           "<rect x='20' y='20' width='260' height='160' mask='url(#m)'/>");
    ASSERT_EQ(c.result.status, 0) << c.result.err;
    const auto places = swfread::placements(c.movie.tags);
    ASSERT_EQ(places.size(), 2u);
    const swfread::Place *masked = nullptr;
    const auto mask = expect_mask_group(c.movie, inside(c.movie, places[1])[0], &masked);
    ASSERT_EQ(mask.size(), 2u);
    const swfread::Shape *shape = shape_of(c.movie, mask[1]);
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(shape->fills.size(), 1u);
    const swfread::FillStyle &fill = shape->fills[0];
    ASSERT_TRUE(fill.is_gradient());
    // The extent is taken in the shape's own coordinates, before the placement matrix, because the
    // fill matrix maps the gradient square into that same space.
    const auto extent = swfread::edge_extent(*shape, false);
    ASSERT_TRUE(extent);
    // The gradient square (32768 twips) maps onto the shape's width, centred on it.
    EXPECT_NEAR(fill.matrix.a() * 32768, extent->xmax - extent->xmin, 20);
    // The gradient square is centred on the origin, so the translation is the point where its
    // middle lands.
    EXPECT_NEAR(fill.matrix.tx, (extent->xmin + extent->xmax) / 2.0, 20);
    // On the stage the fade runs across the element's box.
    const swfread::Rect placed = placed_extent(*shape, *mask[1]);
    // 20..280 by 20..180 in user units, times 20.
    EXPECT_EQ(placed, (swfread::Rect{400, 5600, 400, 3600}));
}

// Nesting from the outside in: region clip, clip path, mask group. The two clips are told apart by
// their outlines, as both are ordinary clip pairs.
TEST(MaskMovie, RegionClipLiesOutsideTheClipPath) {
    const auto c = convert("<mask id='m'><rect width='400' height='400' fill='white'/></mask>"
                           "<clipPath id='c'><circle cx='50' cy='50' r='40'/></clipPath>"
                           "<rect width='100' height='100' mask='url(#m)' clip-path='url(#c)'/>");
    ASSERT_EQ(c.result.status, 0) << c.result.err;
    const auto places = swfread::placements(c.movie.tags);
    ASSERT_EQ(places.size(), 2u);
    expect_pair(c.movie, places, 0);
    const auto region = inside(c.movie, places[0]);
    ASSERT_EQ(region.size(), 1u);
    // Four edges mean the plain region rectangle; the circle further in needs more.
    EXPECT_EQ(swfread::edge_count(*shape_of(c.movie, region[0])), 4u);
    // Inside the region: the clip path's pair, whose content is the mask's group.
    const auto in_region = inside(c.movie, places[1]);
    ASSERT_EQ(in_region.size(), 2u);
    expect_pair(c.movie, in_region, 0);
    const auto circle = inside(c.movie, in_region[0]);
    ASSERT_EQ(circle.size(), 1u);
    EXPECT_GT(swfread::edge_count(*shape_of(c.movie, circle[0])), 4u);
    const auto clipped = inside(c.movie, in_region[1]);
    ASSERT_EQ(clipped.size(), 1u);
    const swfread::Place *masked = nullptr;
    expect_mask_group(c.movie, clipped[0], &masked);
    ASSERT_NE(masked, nullptr);
    EXPECT_EQ(inside(c.movie, masked).size(), 1u);
}

// A rectangle of zero width draws nothing, so the group has no box from which to derive a region.
// The region pair is then left out and the mask group sits directly on the main timeline.
TEST(MaskMovie, EmptyContentComposesAnEmptyGroup) {
    const auto c = convert("<mask id='m'><rect width='10' height='10' fill='white'/></mask>"
                           "<g mask='url(#m)'><rect width='0' height='10'/></g>");
    ASSERT_EQ(c.result.status, 0) << c.result.err;
    const auto places = swfread::placements(c.movie.tags);
    ASSERT_EQ(places.size(), 1u) << "no region clip";
    const swfread::Place *masked = nullptr;
    const auto mask = expect_mask_group(c.movie, places[0], &masked);
    // Not even the clear region rectangle is drawn, as there is no region to give it a size.
    EXPECT_TRUE(mask.empty());
    ASSERT_NE(masked, nullptr);
    EXPECT_TRUE(inside(c.movie, masked).empty());
}

TEST(OpacityMovie, GroupOpacityIsOneLayerWithAnAlphaMultiplier) {
    struct Case {
        const char *opacity;
        int layers;
        int alpha; // 8.8 multiplier
    };
    // Half opacity is 0.5 * 256 = 128. Opacity 1 needs no layer, so its alpha entry is not read.
    // Opacity 0 still makes a layer, with multiplier 0, and keeps the shapes inside it.
    for (const Case k : {Case{"0.5", 1, 128}, Case{"1", 0, 0}, Case{"0", 1, 0}}) {
        const auto c = convert(std::string("<g opacity='") + k.opacity +
                               "'><rect width='50' height='50' fill='red'/>"
                               "<rect x='25' y='25' width='50' height='50' fill='blue'/></g>");
        ASSERT_EQ(c.result.status, 0) << c.result.err;
        const auto places = swfread::placements(c.movie.tags);
        if (k.layers == 0) {
            ASSERT_EQ(places.size(), 2u) << k.opacity;
            // At full opacity the group leaves no trace: its shapes are placed straight on the
            // main timeline.
            for (const swfread::Place *p : places) {
                EXPECT_NE(shape_of(c.movie, p), nullptr);
                EXPECT_EQ(p->blend_mode, 0);
            }
            continue;
        }
        ASSERT_EQ(places.size(), 1u) << k.opacity;
        const swfread::Place *layer = places[0];
        EXPECT_EQ(layer->blend_mode, kLayer) << k.opacity;
        ASSERT_TRUE(layer->has_cxform) << k.opacity;
        EXPECT_NEAR(layer->cxform.mult[3], k.alpha, 1) << k.opacity;
        // 256 is 1.0 in 8.8 fixed point, so the colours pass unchanged and only alpha is scaled.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(layer->cxform.mult[i], 256);
        // The wrapper holds the group's clip, which holds both shapes as they are.
        const auto wrapper = inside(c.movie, layer);
        ASSERT_EQ(wrapper.size(), 1u);
        // The multiplier may appear at one level only: repeated on the inner clip, 0.5 would come
        // out as 0.25.
        EXPECT_FALSE(wrapper[0]->has_cxform);
        const auto shapes = inside(c.movie, wrapper[0]);
        ASSERT_EQ(shapes.size(), 2u);
        EXPECT_EQ(shape_of(c.movie, shapes[0])->fills[0].color, (swfread::Rgba{255, 0, 0, 255}));
    }
}

TEST(OpacityMovie, OpacityHoldsTheGroupsClipAndMask) {
    // For one group: opacity outside, then the clip, then the mask.
    const auto c = convert("<mask id='m'><rect width='400' height='400' fill='white'/></mask>"
                           "<clipPath id='c'><rect width='30' height='30'/></clipPath>"
                           "<g opacity='0.5' clip-path='url(#c)' mask='url(#m)'>"
                           "<rect width='50' height='50'/></g>");
    ASSERT_EQ(c.result.status, 0) << c.result.err;
    const auto places = swfread::placements(c.movie.tags);
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(places[0]->blend_mode, kLayer);
    EXPECT_TRUE(places[0]->has_cxform);
    const auto wrapper = inside(c.movie, places[0]);
    ASSERT_EQ(wrapper.size(), 1u);
    // In each pair index 0 is the clip shape and index 1 the content, so the walk goes on through
    // index 1. The mask's region pair comes first, around the clip path's pair, and the mask group
    // is innermost.
    const auto region_pair = inside(c.movie, wrapper[0]);
    ASSERT_EQ(region_pair.size(), 2u);
    expect_pair(c.movie, region_pair, 0);
    const auto clip_pair = inside(c.movie, region_pair[1]);
    ASSERT_EQ(clip_pair.size(), 2u);
    expect_pair(c.movie, clip_pair, 0);
    const auto group = inside(c.movie, clip_pair[1]);
    ASSERT_EQ(group.size(), 1u);
    const swfread::Place *masked = nullptr;
    // The returned mask contents are not needed here: the helper's own checks confirm that a
    // complete mask group lies at the bottom.
    expect_mask_group(c.movie, group[0], &masked);
}

} // namespace
