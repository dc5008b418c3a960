#pragma once

// Documents converted by pel and read back with the independent reader, with helpers to
// walk the clip pairs, masks and layers the movie is built from.

#include "process.h"
#include "swfread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace clipfix {

// A 400 by 400 root keeps the drawing scale at 1: movie twips are 20 per document unit.
#define CLIPFIX_OPEN                                                                               \
    "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "          \
    "width='400' height='400'>"

inline const std::string sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Converted {
    testsupport::ProcessResult result;
    swfread::Movie movie;
};

inline Converted convert(const std::string &body, std::vector<std::string> options = {}) {
    testsupport::TempDir dir;
    Converted c;
    const std::string svg = dir.write("in.svg", CLIPFIX_OPEN + body + "</svg>");
    const std::string swf = dir.file("out.swf");
    options.push_back(svg);
    options.push_back(swf);
    c.result = testsupport::run_pel(options);
    if (c.result.status != 0) return c;
    c.movie = swfread::parse_file(swf);
    EXPECT_TRUE(c.movie.ok) << c.movie.error;
    for (const std::string &p : swfread::check_movie(c.movie))
        ADD_FAILURE() << p;
    return c;
}

inline const swfread::Tag *character(const swfread::Movie &m, const swfread::Place *p) {
    return p ? swfread::find_character(m, p->character_id) : nullptr;
}

// The placements inside the sprite that a placement shows; empty when it is not a sprite.
inline std::vector<const swfread::Place *> inside(const swfread::Movie &m,
                                                  const swfread::Place *p) {
    const swfread::Tag *t = character(m, p);
    if (!t || !t->sprite()) return {};
    return swfread::placements(t->sprite()->tags);
}

inline const swfread::Shape *shape_of(const swfread::Movie &m, const swfread::Place *p) {
    const swfread::Tag *t = character(m, p);
    return t ? t->shape() : nullptr;
}

// A clip pair at index i of a placement list: the clip-shape sprite whose clip depth is the
// depth of the content sprite after it.
inline void expect_pair(const swfread::Movie &m, const std::vector<const swfread::Place *> &places,
                        size_t i) {
    ASSERT_LT(i + 1, places.size());
    EXPECT_TRUE(places[i]->has_clip_depth);
    EXPECT_EQ(places[i]->clip_depth, places[i + 1]->depth);
    EXPECT_FALSE(places[i + 1]->has_clip_depth);
    ASSERT_NE(character(m, places[i]), nullptr);
    EXPECT_NE(character(m, places[i])->sprite(), nullptr);
    ASSERT_NE(character(m, places[i + 1]), nullptr);
    EXPECT_NE(character(m, places[i + 1])->sprite(), nullptr);
}

// The extent of a shape's edges mapped by the placement's matrix, in twips.
inline swfread::Rect placed_extent(const swfread::Shape &s, const swfread::Place &p) {
    swfread::Rect r{};
    bool first = true;
    for (const swfread::Edge &e : swfread::outline(s)) {
        for (auto [x, y] : {std::pair{e.x0, e.y0}, std::pair{e.x1, e.y1}}) {
            double ox, oy;
            p.matrix.apply(x, y, ox, oy);
            const auto ix = static_cast<std::int32_t>(std::lround(ox));
            const auto iy = static_cast<std::int32_t>(std::lround(oy));
            if (first) {
                r = {ix, ix, iy, iy};
                first = false;
            }
            r.xmin = std::min(r.xmin, ix);
            r.xmax = std::max(r.xmax, ix);
            r.ymin = std::min(r.ymin, iy);
            r.ymax = std::max(r.ymax, iy);
        }
    }
    return r;
}

} // namespace clipfix
