/*
 * Converts documents with markers and checks where the movie places the marker clips. The local
 * convert runs the program, parses the movie and reduces it to two lists: the sprites defined at
 * the top level and their placements, each as a position, an angle and a scale. Most tests compare
 * the second list, in vertex order, with positions and angles worked out by hand from the path.
 * The rest check the number of clips, how clips nest, and the frame.
 */
#include "process.h"
#include "swfread.h"

#include <gtest/gtest.h>
#include <numbers>

#include <cmath>
#include <string>
#include <vector>

// Markers read back from the movie: one clip per distinct marker, placed once per vertex
// at the vertex (twips) and turned by the marker's angle.

namespace {

using testsupport::run_pel;
using testsupport::TempDir;

// A placement's matrix taken apart. Positions are in twips, 20 to a pixel, so a vertex at (50, 10)
// reads as (1000, 200).
struct Placed {
    std::uint16_t clip = 0;
    double x = 0, y = 0; // twips
    double angle = 0;    // degrees, from the matrix
    double scale = 0;
};

struct Converted {
    int status = -1;
    std::string err;
    swfread::Movie movie;
    std::vector<std::uint16_t> clips; // sprites defined at the top level
    std::vector<Placed> placed;       // placements of those sprites at the top level
};

// Marker of the examples: a 2 by 1 rectangle from its origin, not clipped.
const char kMarker[] = "<marker id='m' markerWidth='4' markerHeight='4' orient='auto' "
                       "overflow='visible'><rect width='2' height='1'/></marker>";

// The second argument replaces the root's attributes entirely, so a caller can leave out width and
// height.
Converted convert(const std::string &body,
                  const std::string &root = "width='100' height='100' overflow='visible'") {
    TempDir dir;
    const std::string in = dir.write("in.svg", "<svg xmlns='http://www.w3.org/2000/svg' " + root +
                                                   ">" + body + "</svg>\n");
    const std::string out = dir.file("out.swf");
    const auto r = run_pel({in, out});
    Converted c;
    c.status = r.status;
    c.err = r.err;
    // After a failure both lists stay empty, and tests check the status before they read them.
    if (r.status != 0) return c;
    c.movie = swfread::parse_file(out);
    EXPECT_TRUE(c.movie.ok) << c.movie.error;
    for (const auto &problem : swfread::check_movie(c.movie))
        ADD_FAILURE() << problem;
    for (const swfread::Tag *t : swfread::find_tags(c.movie.tags, swfread::kDefineSprite))
        c.clips.push_back(t->sprite()->id);
    for (const swfread::Place *p : swfread::placements(c.movie.tags)) {
        const swfread::Tag *def = swfread::find_character(c.movie, p->character_id);
        // The shape that carries the markers is placed at the top level too; only placements of
        // sprites are kept.
        if (!def || !def->sprite()) continue;
        const swfread::Matrix &m = p->matrix;
        // The matrix sends the x axis to (a, b), so its direction is the angle and its length the
        // scale. With a and b both 0.7071 that gives 45 degrees and scale 1. Since y grows
        // downwards, a positive angle turns clockwise on the page.
        c.placed.push_back({p->character_id, double(m.tx), double(m.ty),
                            std::atan2(m.b(), m.a()) * 180 / std::numbers::pi,
                            std::hypot(m.a(), m.b())});
    }
    return c;
}

struct Expected {
    double x, y, angle;
};

// Order matters: placement i is compared with vertex i.
void expect_placements(const Converted &c, const std::vector<Expected> &expected,
                       double angle_tolerance = 0.01) {
    // The sizes must match before the loop indexes both lists. A fatal failure here leaves only
    // this function, and the calling test goes on.
    ASSERT_EQ(c.placed.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("placement " + std::to_string(i));
        EXPECT_NEAR(c.placed[i].x, expected[i].x, 1);
        EXPECT_NEAR(c.placed[i].y, expected[i].y, 1);
        // Angles are compared as plain numbers without wrapping, so expected values must lie in
        // the range of atan2, above -180 and up to 180.
        EXPECT_NEAR(c.placed[i].angle, expected[i].angle, angle_tolerance);
        // Scale 1 holds because these tests keep the default stroke width of 1, by which a marker
        // is scaled unless its units say otherwise.
        EXPECT_NEAR(c.placed[i].scale, 1, 1e-3);
    }
}

TEST(MarkerMovie, APolylineGetsOneClipPlacedAtEachVertex) {
    const Converted c = convert(std::string(kMarker) +
                                "<polyline points='10,10 50,10 50,50' fill='none' stroke='black' "
                                "marker-start='url(#m)' marker-mid='url(#m)' "
                                "marker-end='url(#m)'/>");
    ASSERT_EQ(c.status, 0) << c.err;
    ASSERT_EQ(c.clips.size(), 1u);
    // The corner at (50, 10) turns from 0 to 90 degrees, so its marker takes the bisector, 45. The
    // ends follow their only segment.
    expect_placements(c, {{200, 200, 0}, {1000, 200, 45}, {1000, 1000, 90}});
    for (const Placed &p : c.placed)
        EXPECT_EQ(p.clip, c.clips[0]);
    // The clip holds the marker's rectangle once.
    const swfread::Sprite *clip = swfread::find_character(c.movie, c.clips[0])->sprite();
    // Three vertices must not draw the content three times: the rectangle is in the clip once and
    // the clip is placed three times.
    EXPECT_EQ(swfread::placements(clip->tags).size(), 1u);
}

// A mid marker takes the bisector of the segments around it, and an end marker takes the direction
// of its only segment. In the closed triangle the last segment runs at -135 degrees and the first
// at 0, so start and end both stand at -67.5. At (50, 50) the directions are 90 and 225, which
// gives 157.5.
TEST(MarkerMovie, VerticesTakeTheDirectionsOfTheirSegments) {
    struct Case {
        const char *name;
        const char *shape;
        std::vector<Expected> expected;
    };
    // The quadratic leaves (10, 10) towards (30, 50), and the angle of (20, 40) is 63.4349
    // degrees. The arc is a half circle over a level chord, so its tangents are -90 and 90 where
    // the chord would give 0. Where a subpath ends and another starts, each vertex follows its own
    // subpath, without a bisector.
    const Case cases[] = {
        // Segments 10 degrees up, then 10 down (50 tan 10 = 8.8163).
        {"a zigzag's mid marker along +x, not backwards",
         "<polyline points='0,50 50,41.1837 100,50' marker-mid='url(#m)'/>",
         {{1000, 823.674, 0}}},
        {"a closed triangle: start and end on the bisector at the first point",
         "<path d='M10 10 L50 10 L50 50 Z' marker='url(#m)'/>",
         {{200, 200, -67.5}, {1000, 200, 45}, {1000, 1000, 157.5}, {200, 200, -67.5}}},
        {"a line with an end marker only",
         "<line x1='10' y1='50' x2='50' y2='10' "
         "marker-end='url(#m)'/>",
         {{1000, 200, -45}}},
        {"a cubic along its control points",
         "<path d='M10 10 C10 50 50 50 50 10' marker='url(#m)'/>",
         {{200, 200, 90}, {1000, 200, -90}}},
        {"a quadratic along its control point",
         "<path d='M10 10 Q30 50 50 10' marker='url(#m)'/>",
         {{200, 200, 63.4349}, {1000, 200, -63.4349}}},
        {"an arc along its tangents, not its chord",
         "<path d='M10 30 A20 20 0 0 1 50 30' marker='url(#m)'/>",
         {{200, 600, -90}, {1000, 600, 90}}},
        {"an arc with a zero radius along its chord",
         "<path d='M10 30 A0 20 0 0 1 50 70' marker='url(#m)'/>",
         {{200, 600, 45}, {1000, 1400, 45}}},
        {"two subpaths: mids at the end of the first and the start of the second",
         "<path d='M10 10 L50 10 M50 50 L10 50' marker='url(#m)'/>",
         {{200, 200, 0}, {1000, 200, 0}, {1000, 1000, 180}, {200, 1000, 180}}},
        {"a leading move and a close before any segment change nothing",
         "<path d='M0 0 Z M10 10 L50 10' marker-start='url(#m)' marker-end='url(#m)'/>",
         {{200, 200, 0}, {1000, 200, 0}}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // The group hands its stroke and missing fill down to the shape, so the rows need only
        // geometry and marker properties.
        const Converted c =
            convert(std::string(kMarker) + "<g fill='none' stroke='black'>" + k.shape + "</g>");
        ASSERT_EQ(c.status, 0) << c.err;
        expect_placements(c, k.expected, 0.05);
    }
}

TEST(MarkerMovie, AFixedOrientationTurnsEveryInstanceTheSame) {
    // The segments run at 0, 90 and 135 degrees, so a marker that followed the path would differ
    // at each vertex.
    const Converted c =
        convert("<marker id='m' orient='45' overflow='visible'><rect width='2' height='1'/>"
                "</marker><polyline points='10,10 50,10 50,50 10,90' stroke='black' "
                "marker='url(#m)'/>");
    ASSERT_EQ(c.status, 0) << c.err;
    expect_placements(c, {{200, 200, 45}, {1000, 200, 45}, {1000, 1000, 45}, {200, 1800, 45}});
}

// A path made only of moves has no segment and so no vertex to mark, and the circle, the ellipse
// and the rectangle take no markers at all.
TEST(MarkerMovie, ShapesWithoutVerticesPlaceNothing) {
    const Converted c = convert(
        std::string(kMarker) + "<g stroke='black' marker='url(#m)'><circle cx='50' cy='50' r='10'/>"
                               "<ellipse cx='50' cy='50' rx='10' ry='5'/>"
                               "<rect width='10' height='10'/><path d='M10 10 M20 20'/></g>");
    ASSERT_EQ(c.status, 0) << c.err;
    // A marker that is never placed must not leave an unused clip in the movie either.
    EXPECT_TRUE(c.clips.empty());
    EXPECT_TRUE(c.placed.empty());
}

TEST(MarkerMovie, EachDistinctMarkerHasItsOwnClip) {
    // The marker n stands at both ends and m in the middle, so the first and third placements must
    // share a clip and the second must have another.
    const Converted c =
        convert(std::string(kMarker) + "<marker id='n' overflow='visible'><circle r='1'/></marker>"
                                       "<polyline points='10,10 50,10 50,50' stroke='black' "
                                       "marker-start='url(#n)' marker-mid='url(#m)' "
                                       "marker-end='url(#n)'/>");
    ASSERT_EQ(c.status, 0) << c.err;
    ASSERT_EQ(c.clips.size(), 2u);
    ASSERT_EQ(c.placed.size(), 3u);
    EXPECT_EQ(c.placed[0].clip, c.placed[2].clip);
    EXPECT_NE(c.placed[0].clip, c.placed[1].clip);
}

TEST(MarkerMovie, MarkersMoveWithTheElementsTransform) {
    // Without width and height on the root, the frame comes from the content, which the last
    // checks rely on.
    const Converted c = convert(std::string(kMarker) +
                                    "<g transform='translate(20,0) scale(2)'><line x1='0' y1='10' "
                                    "x2='20' y2='10' stroke='black' marker-end='url(#m)'/></g>",
                                "overflow='visible'");
    ASSERT_EQ(c.status, 0) << c.err;
    ASSERT_EQ(c.placed.size(), 1u);
    // The clip is drawn under the element's matrix, so its placement keeps only the move
    // from the origin to the vertex, (20, 10) scaled by 2.
    EXPECT_NEAR(c.placed[0].x, 20 * 2 * 20, 1);
    EXPECT_NEAR(c.placed[0].y, 20 * 2 * 10, 1);
    // The movie's size, from the content, counts the placed marker: its 2 by 1 rectangle
    // scaled by the group's 2 from the vertex at (60, 20) reaches x 64 and y 22.
    EXPECT_NEAR(c.movie.header.frame.xmax, 64 * 20, 2);
    // The line alone, 2 wide after scaling, would reach only x 60 and y 21. The frame gets to 64
    // and 22 only if the marker is counted.
    EXPECT_NEAR(c.movie.header.frame.ymax, 22 * 20, 2);
}

// Sprite definitions cannot nest in a movie, so both clips are defined at the top level, and only
// the placements show which one contains the other.
TEST(MarkerMovie, AMarkersOwnMarkersStayInsideItsClip) {
    const Converted c =
        convert("<marker id='inner' overflow='visible'><circle r='1'/></marker>"
                "<marker id='outer' overflow='visible'><line x1='0' y1='0' x2='2' y2='0' "
                "stroke='black' marker-end='url(#inner)'/></marker>"
                "<line x1='10' y1='10' x2='50' y2='10' stroke='black' marker-end='url(#outer)'/>");
    ASSERT_EQ(c.status, 0) << c.err;
    ASSERT_EQ(c.clips.size(), 2u);
    // Only the outer marker sits at the top level; the inner one inside its clip.
    ASSERT_EQ(c.placed.size(), 1u);
    const swfread::Sprite *outer = swfread::find_character(c.movie, c.placed[0].clip)->sprite();
    ASSERT_NE(outer, nullptr);
    int inner_places = 0;
    for (const swfread::Place *p : swfread::placements(outer->tags)) {
        const swfread::Tag *def = swfread::find_character(c.movie, p->character_id);
        // The outer clip also places the line's shape, which is not a sprite and adds 0.
        inner_places += def && def->sprite() ? 1 : 0;
    }
    EXPECT_EQ(inner_places, 1);
}

} // namespace
