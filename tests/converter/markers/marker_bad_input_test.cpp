/*
 * Runs the converter on marker documents that are huge, refer to themselves or have no size, and
 * checks the exit status, the message and the movie. Each test builds a body, and convert wraps it
 * in a root element, runs the program in a fresh directory and reads the result back. The checks
 * that hold for any document sit in convert: an empty output after a failure, a well-formed movie
 * after a success. The tests then look only at what is particular to their case.
 */
#include "process.h"
#include "swfread.h"

#include <gtest/gtest.h>

#include <string>

// Hostile and degenerate marker documents: a clear message and exit status 1, or a correct
// movie; never a crash or a hang (the suite runs under the sanitizers).

namespace {

using testsupport::run_pel;
using testsupport::TempDir;

// After a failed run the movie stays empty and both counts stay 0, so they mean something only
// when status is 0.
struct Outcome {
    int status = -1;
    std::string err;
    swfread::Movie movie;
    size_t clips = 0;  // sprites defined at the top level
    size_t placed = 0; // placements of sprites at the top level
};

// Non-fatal checks are used throughout, so the caller gets an Outcome even when the movie has
// problems and can add its own message.
Outcome convert(const std::string &body) {
    TempDir dir;
    const std::string in = dir.write("in.svg", "<svg xmlns='http://www.w3.org/2000/svg' "
                                               "width='400' height='400' overflow='visible'>" +
                                                   body + "</svg>\n");
    const std::string out = dir.file("out.swf");
    const auto r = run_pel({in, out});
    Outcome run{r.status, r.err, {}, 0, 0};
    if (r.status != 0) {
        EXPECT_EQ(testsupport::read_file(out), "") << "a failed run leaves the output empty";
        return run;
    }
    run.movie = swfread::parse_file(out);
    EXPECT_TRUE(run.movie.ok) << run.movie.error;
    // Each problem found becomes a failure of its own, so one run lists them all.
    for (const auto &problem : swfread::check_movie(run.movie))
        ADD_FAILURE() << problem;
    run.clips = swfread::find_tags(run.movie.tags, swfread::kDefineSprite).size();
    const auto defined = swfread::characters(run.movie);
    for (const swfread::Place *p : swfread::placements(run.movie.tags)) {
        // Placements of plain shapes, such as the path that carries the markers, are passed over.
        // What is counted is placements, not distinct sprites: one clip placed twice adds 2.
        const auto def = defined.find(p->character_id);
        if (def != defined.end() && def->second->sprite()) ++run.placed;
    }
    return run;
}

// A polyline of n vertices zigzagging over the page.
std::string long_polyline(int n, const std::string &markers) {
    // x runs through 0 to 399 and starts again, y goes down one unit per run, and odd vertices sit
    // 3 lower: vertex 401 is at (1, 4). Neighbouring vertices always differ in x, so no segment
    // has zero length.
    std::string points;
    points.reserve(static_cast<size_t>(n) * 12);
    for (int i = 0; i < n; ++i)
        points +=
            std::to_string(i % 400) + "," + std::to_string((i / 400) % 400 + (i % 2) * 3) + " ";
    return "<marker id='m' overflow='visible'><circle r='1'/></marker><polyline points='" + points +
           "' fill='none' stroke='black' " + markers + "/>";
}

TEST(MarkerBadInput, AHundredThousandVerticesGiveAMovieOrTheItemLimitsMessage) {
    // Start and end only: two placements, whatever the length of the path.
    const Outcome ends =
        convert(long_polyline(100000, "marker-start='url(#m)' marker-end='url(#m)'"));
    ASSERT_EQ(ends.status, 0) << ends.err;
    EXPECT_EQ(ends.clips, 1u);
    EXPECT_EQ(ends.placed, 2u);
    // A mid marker at every vertex passes the 65,535 items that one movie holds.
    const Outcome mids = convert(long_polyline(100000, "marker-mid='url(#m)'"));
    // The path has 99,998 inner vertices, far above the limit. The run must end with status 1 and
    // the message, and convert has already checked that the output is empty.
    EXPECT_EQ(mids.status, 1);
    EXPECT_NE(mids.err.find("more than 65535 items"), std::string::npos) << mids.err;
    // Below the limit every vertex gets its marker.
    const Outcome fewer = convert(long_polyline(30000, "marker-mid='url(#m)'"));
    ASSERT_EQ(fewer.status, 0) << fewer.err;
    // The first and the last vertex take no mid marker, which leaves 30000 - 2 placements.
    EXPECT_EQ(fewer.placed, 29998u);
}

TEST(MarkerBadInput, MarkersThatDrawThemselvesEndWithAMessage) {
    struct Case {
        const char *name;
        const char *body;
        const char *message;
    };
    // In the style sheet row the rule matches the path inside the marker too, so the marker
    // carries itself though nothing in its content says so. The last row has no shape that uses
    // the marker: the reference alone makes the run fail, with a different message.
    const Case cases[] = {
        {"content with the same marker",
         "<marker id='m'><path d='M0 0 L2 2 L4 0' stroke='black' marker-start='url(#m)' "
         "marker-mid='url(#m)' marker-end='url(#m)'/></marker>"
         "<path d='M10 10 L50 50' stroke='black' marker-end='url(#m)'/>",
         "internal error"},
        {"the marker reached through a style sheet",
         "<style>path { marker: url(#m) }</style><marker id='m'><path d='M0 0 L2 2' "
         "stroke='black'/></marker><path d='M10 10 L50 50' stroke='black'/>",
         "internal error"},
        {"a line inside its own marker",
         "<marker id='m'><line x2='3' stroke='black' marker-end='url(#m)'/></marker>"
         "<line x1='10' y1='10' x2='50' y2='10' stroke='black' marker-start='url(#m)'/>",
         "internal error"},
        {"the marker's own property naming itself",
         "<marker id='m' marker-end='url(#m)'><path d='M0 0 L2 2' stroke='black'/></marker>",
         "unknown referenced element"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome r = convert(c.body);
        // Exactly 1 is asked for, so a run that ends with any other status does not pass as a
        // refusal.
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST(MarkerBadInput, MarkersOfNoSizeGiveACorrectMovie) {
    // The sizes here are zero, negative or empty, and one reference point lies at 1e300, far
    // beyond any movie coordinate.
    const char *bodies[] = {
        "<marker id='m' markerWidth='0' markerHeight='0'><rect width='10' height='10'/></marker>",
        "<marker id='m' markerWidth='0' markerHeight='0' viewBox='0 0 10 10'>"
        "<rect width='10' height='10'/></marker>",
        "<marker id='m' viewBox='0 0 0 0'><rect width='10' height='10'/></marker>",
        "<marker id='m' markerWidth='-4' markerHeight='2'><rect width='1' height='1'/></marker>",
        "<marker id='m' overflow='visible'><rect width='0' height='0'/></marker>",
        "<marker id='m' markerUnits='strokeWidth' overflow='visible'>"
        "<rect width='3' height='3'/></marker>",
        "<marker id='m' refX='1e300' refY='-1e300' overflow='visible'><circle r='1'/></marker>",
    };
    // Each marker is put on a path with three vertices, on one with no stroke width and on one
    // whose only segment has no length.
    for (const char *marker : bodies) {
        SCOPED_TRACE(marker);
        // The second path's stroke width is 0, which scales a stroke-width marker to nothing.
        const Outcome r = convert(std::string(marker) +
                                  "<path d='M10 10 L50 50 L90 10' stroke='black' marker='url(#m)'/>"
                                  "<path d='M10 90 L50 90' stroke='black' stroke-width='0' "
                                  "marker='url(#m)'/><path d='M0 0 L0 0 Z' marker='url(#m)'/>");
        // Only success and the movie checks in convert are required; whether such a marker yields
        // a clip or a placement is left open.
        ASSERT_EQ(r.status, 0) << r.err;
    }
}

} // namespace
