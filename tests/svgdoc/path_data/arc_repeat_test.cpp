#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "svgdoc/path_data.h"

namespace {

struct ArcCase {
    double x0, y0;
    svgdoc_arc_t arc;
    svgdoc_arc_center_t expected;
    double cos_rotation, sin_rotation;
};

// Quarter circles between (10, 0) and (0, 10) and their neighbours: each differs from the
// first in one input only (a flag, the rotation, the radii, the place), so an arc taken for
// one met before shows as a wrong centre or angle.
const ArcCase cases[] = {
    {10, 0, {0, 10, 10, 10, 0, 0, 1}, {0, 0, 10, 10, 0, 90}, 1, 0},
    {10, 0, {0, 10, 10, 10, 0, 1, 1}, {10, 10, 10, 10, -90, 270}, 1, 0},
    {10, 0, {0, 10, 10, 10, 0, 0, 0}, {10, 10, 10, 10, -90, -90}, 1, 0},
    {10, 0, {0, 10, 10, 10, 0, 1, 0}, {0, 0, 10, 10, 0, -270}, 1, 0},
    // The same arc elsewhere: same half difference of the ends, another centre.
    {110, 50, {100, 60, 10, 10, 0, 0, 1}, {100, 50, 10, 10, 0, 90}, 1, 0},
    {-90, -100, {-100, -90, 10, 10, 0, 1, 1}, {-90, -90, 10, 10, -90, 270}, 1, 0},
    // A turned circle: the same centre, angles from the turned axis.
    {10, 0, {0, 10, 10, 10, 90, 0, 1}, {0, 0, 10, 10, -90, 90}, 0, 1},
    // Radii too small for the ends: enlarged to half their distance.
    {10, 0, {0, 10, 5, 5, 0, 0, 1}, {5, 5, std::sqrt(50.0), std::sqrt(50.0), -45, 180}, 1, 0},
    // A zero-length chord and a zero radius give no centre, whatever was converted before.
    {0, 10, {0, 10, 10, 10, 0, 0, 1}, {}, 1, 0},
    {10, 0, {0, 10, 0, 10, 0, 0, 1}, {}, 1, 0},
};

int expected_result(const ArcCase &c) {
    if (c.x0 == c.arc.x && c.y0 == c.arc.y) return SVGDOC_ARC_SAME_POINTS;
    if (c.arc.rx == 0 || c.arc.ry == 0) return SVGDOC_ARC_ZERO_RADIUS;
    return SVGDOC_ARC_CONVERTED;
}

struct Converted {
    int result;
    svgdoc_arc_center_t center;
    double cos_rotation, sin_rotation;
};

Converted convert(double x0, double y0, const svgdoc_arc_t &arc) {
    Converted out{};
    out.cos_rotation = out.sin_rotation = 7; // left alone unless converted
    out.result = svgdoc_arc_to_center_rotation(x0, y0, &arc, &out.center, &out.cos_rotation,
                                               &out.sin_rotation);
    return out;
}

bool same_bits(const Converted &a, const Converted &b) {
    return a.result == b.result && std::memcmp(&a.center, &b.center, sizeof a.center) == 0 &&
           std::memcmp(&a.cos_rotation, &b.cos_rotation, sizeof(double)) == 0 &&
           std::memcmp(&a.sin_rotation, &b.sin_rotation, sizeof(double)) == 0;
}

} // namespace

TEST(ArcToCenterRepeated, ArcsMetAgainKeepTheirOwnCentreForm) {
    std::vector<Converted> first;
    for (const ArcCase &c : cases)
        first.push_back(convert(c.x0, c.y0, c.arc));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const ArcCase &c = cases[i];
        const Converted &got = first[i];
        SCOPED_TRACE(i);
        ASSERT_EQ(got.result, expected_result(c));
        EXPECT_NEAR(got.center.cx, c.expected.cx, 1e-9);
        EXPECT_NEAR(got.center.cy, c.expected.cy, 1e-9);
        EXPECT_NEAR(got.center.rx, c.expected.rx, 1e-9);
        EXPECT_NEAR(got.center.ry, c.expected.ry, 1e-9);
        EXPECT_NEAR(got.center.start_angle, c.expected.start_angle, 1e-9);
        EXPECT_NEAR(got.center.sweep_angle, c.expected.sweep_angle, 1e-9);
        if (got.result == SVGDOC_ARC_CONVERTED) {
            EXPECT_NEAR(got.cos_rotation, c.cos_rotation, 1e-15);
            EXPECT_NEAR(got.sin_rotation, c.sin_rotation, 1e-15);
        } else {
            EXPECT_EQ(got.cos_rotation, 7);
        }
    }
    // Met again in another order, and again after many other arcs came between: the very
    // same bits each time.
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = std::size(cases); i-- > 0;)
            EXPECT_TRUE(same_bits(convert(cases[i].x0, cases[i].y0, cases[i].arc), first[i])) << i;
        for (int k = 1; k <= 500; ++k) {
            const svgdoc_arc_t other{0, 10, 10 + k * 0.125, 10, k * 0.5, k & 1, (k >> 1) & 1};
            ASSERT_EQ(convert(10, k, other).result, SVGDOC_ARC_CONVERTED) << k;
        }
    }
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_TRUE(same_bits(convert(cases[i].x0, cases[i].y0, cases[i].arc), first[i])) << i;
}
