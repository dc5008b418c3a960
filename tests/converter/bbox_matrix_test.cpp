/*
 * Checks the arithmetic of bounding boxes and affine matrices directly, with small values that can
 * be worked out by hand. Much of it concerns the edges of the contract: empty and NaN boxes,
 * singular matrices, signed zeros, and results written over an operand. The helpers build and
 * compare boxes, with exact equality unless a test passes a tolerance for rounding.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "converter/bbox.h"
#include "converter/matrix.h"

namespace {

pel_bbox_t box(double x0, double y0, double x1, double y1) {
    return {x0, y0, x1, y1};
}

// With the default eps of 0 the edges must be equal; rotations pass a small tolerance instead.
void expect_box(const pel_bbox_t &b, double x0, double y0, double x1, double y1, double eps = 0.0) {
    EXPECT_NEAR(b.min_x, x0, eps);
    EXPECT_NEAR(b.min_y, y0, eps);
    EXPECT_NEAR(b.max_x, x1, eps);
    EXPECT_NEAR(b.max_y, y1, eps);
}

// Unlike ==, this tells 0.0 from -0.0 and finds a NaN equal to a copy of itself.
bool same_bits(double x, double y) {
    return std::memcmp(&x, &y, sizeof x) == 0;
}

} // namespace

// An empty box has a maximum one below its minimum on both axes, so a size of -1 differs from the
// size 0 of a single point.
TEST(BBox, EmptyBoxIsInvalidWithNegativeSize) {
    pel_bbox_t b;
    pel_bbox_init(&b);
    EXPECT_FALSE(pel_bbox_is_valid(&b));
    EXPECT_FALSE(pel_bbox_is_nonempty(&b));
    EXPECT_EQ(pel_bbox_width(&b), -1.0);
    EXPECT_EQ(pel_bbox_height(&b), -1.0);
}

// Valid and nonempty are separate: one point gives a valid box of size 0, and a second that
// differs on both axes gives it an extent.
TEST(BBox, PointsGrowTheBox) {
    pel_bbox_t b;
    pel_bbox_init(&b);
    pel_bbox_add_point(&b, 3, 4);
    expect_box(b, 3, 4, 3, 4);
    EXPECT_TRUE(pel_bbox_is_valid(&b));
    EXPECT_FALSE(pel_bbox_is_nonempty(&b)) << "a single point has no extent";
    pel_bbox_add_point(&b, 5, 1);
    expect_box(b, 3, 1, 5, 4);
    EXPECT_TRUE(pel_bbox_is_nonempty(&b));
}

// Comparisons with NaN are false, so one such edge is enough to make the whole box invalid.
TEST(BBox, NaNEdgeMakesTheBoxInvalid) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    pel_bbox_t b = box(0, 0, nan, 1);
    EXPECT_FALSE(pel_bbox_is_valid(&b));
    // An invalid box restarts from the next point.
    pel_bbox_add_point(&b, 7, 8);
    expect_box(b, 7, 8, 7, 8);
}

// An empty operand changes nothing on either side: it leaves a filled box as it was, and an empty
// target takes over the other box. Otherwise the outer edges win, so 1..3 and -5..0 join to -5..3.
TEST(BBox, Union) {
    pel_bbox_t empty;
    pel_bbox_init(&empty);
    pel_bbox_t b = box(1, 2, 3, 4);
    pel_bbox_union(&b, &empty);
    expect_box(b, 1, 2, 3, 4);

    pel_bbox_t e;
    pel_bbox_init(&e);
    pel_bbox_union(&e, &b);
    expect_box(e, 1, 2, 3, 4);

    pel_bbox_t other = box(-5, 3, 0, 10);
    pel_bbox_union(&b, &other);
    expect_box(b, -5, 2, 3, 10);

    pel_bbox_union(&b, &b);
    expect_box(b, -5, 2, 3, 10);
}

// Boxes apart on just one axis still collapse on both: in the first row y overlaps in 5..8, yet
// the result is the point (20, 5), the larger of the two minima on each axis. Boxes that touch
// also give a point. An invalid operand gives the empty box instead, with its maximum at -1.
TEST(BBox, IntersectionTable) {
    struct Case {
        pel_bbox_t first, second, expected;
    } cases[] = {
        {box(0, 0, 10, 10), box(20, 5, 30, 8), box(20, 5, 20, 5)},
        {box(0, 0, 10, 10), box(5, 5, 20, 20), box(5, 5, 10, 10)},
        {box(0, 0, 10, 10), box(0, -1, -1, -1), box(0, 0, -1, -1)},
        {box(0, 0, -1, -1), box(0, 0, 10, 10), box(0, 0, -1, -1)},
        {box(0, 0, 10, 10), box(10, 10, 12, 12), box(10, 10, 10, 10)},
        {box(0, 0, 10, 10), box(2, 20, 4, 30), box(2, 20, 2, 20)},
    };
    for (const auto &c : cases) {
        pel_bbox_t out;
        pel_bbox_intersect(&out, &c.first, &c.second);
        expect_box(out, c.expected.min_x, c.expected.min_y, c.expected.max_x, c.expected.max_y);
    }
    // The result may be written over an operand.
    pel_bbox_t a = box(0, 0, 10, 10), b = box(5, 5, 20, 20);
    pel_bbox_intersect(&a, &a, &b);
    expect_box(a, 5, 5, 10, 10);
}

// The step added last acts last on a point. Scaling and then moving takes x = 1 to 1 * 2 + 10 =
// 12; moving first gives (1 + 10) * 2 = 22.
TEST(Matrix, StepsAreAppendedInActingOrder) {
    pel_matrix_t m;
    double x, y;
    pel_matrix_identity(&m);
    pel_matrix_scale(&m, 2, 2);
    pel_matrix_translate(&m, 10, 0);
    pel_matrix_transform_point(&m, 1, 0, &x, &y);
    EXPECT_DOUBLE_EQ(x, 12);
    EXPECT_DOUBLE_EQ(y, 0);

    pel_matrix_identity(&m);
    pel_matrix_translate(&m, 10, 0);
    pel_matrix_scale(&m, 2, 2);
    pel_matrix_transform_point(&m, 1, 0, &x, &y);
    EXPECT_DOUBLE_EQ(x, 22);
    EXPECT_DOUBLE_EQ(y, 0);
}

// The angle is in degrees and 90 takes (1, 0) to (0, 1). The corners of the 2 x 1 box land on x
// -1..0 and y 0..2, so minimum and maximum must be taken again after the transform.
TEST(Matrix, RotationMapsPointsAndBoxes) {
    pel_matrix_t m;
    pel_matrix_identity(&m);
    pel_matrix_rotate(&m, 90);
    double x, y;
    pel_matrix_transform_point(&m, 1, 0, &x, &y);
    EXPECT_NEAR(x, 0, 1e-12);
    EXPECT_NEAR(y, 1, 1e-12);
    pel_bbox_t b = box(0, 0, 2, 1), out;
    pel_matrix_transform_bbox(&m, &b, &out);
    expect_box(out, -1, 0, 0, 2, 1e-12);
    // Input and output are the same box here, so all corners must be read before an edge is
    // written.
    pel_matrix_transform_bbox(&m, &b, &b);
    expect_box(b, -1, 0, 0, 2, 1e-12);
}

// The first two have determinant 0 (0 * 1 - 0 * 0 and 1 * 4 - 2 * 2), the third a NaN one.
// Inversion must leave the bits unchanged, which pel_matrix_equal can confirm even for NaN.
TEST(Matrix, InversionLeavesSingularMatricesAlone) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const pel_matrix_t singular[] = {
        {0, 0, 0, 1, 5, 5},
        {1, 2, 2, 4, 0, 0},
        {nan, 0, 0, 1, 0, 0},
    };
    for (const auto &s : singular) {
        pel_matrix_t m = s;
        pel_matrix_invert(&m);
        EXPECT_TRUE(pel_matrix_equal(&m, &s));
    }
}

// The matrix maps x to 2x + 10 and y to 4y + 20, so the inverse is 0.5x - 5 and 0.25y - 5.
TEST(Matrix, InversionUndoesTheMatrix) {
    pel_matrix_t m = {2, 0, 0, 4, 10, 20};
    pel_matrix_invert(&m);
    EXPECT_EQ(m.a, 0.5);
    EXPECT_EQ(m.d, 0.25);
    EXPECT_EQ(m.e, -5);
    EXPECT_EQ(m.f, -5);
    // EXPECT_EQ would accept either zero, so the sign is checked through the bits.
    EXPECT_TRUE(same_bits(m.b, -0.0));
    EXPECT_TRUE(same_bits(m.c, -0.0));

    const pel_matrix_t general = {1.5, -0.3, 0.7, 2.2, -4, 9};
    pel_matrix_t inv = general, both;
    pel_matrix_invert(&inv);
    // The product should be the identity up to rounding, so points are compared within a tolerance
    // rather than the matrices bit by bit.
    pel_matrix_multiply(&both, &general, &inv);
    for (double px : {-3.0, 0.0, 12.5}) {
        for (double py : {-1.0, 7.0}) {
            double x, y;
            pel_matrix_transform_point(&both, px, py, &x, &y);
            EXPECT_NEAR(x, px, 1e-9);
            EXPECT_NEAR(y, py, 1e-9);
        }
    }
}

// Writing the result over the first or the second operand must give the same bits as a separate
// target, so no input may be overwritten while it is still needed.
TEST(Matrix, MultiplyMayAliasEitherOperand) {
    const pel_matrix_t p = {1, 2, 3, 4, 5, 6}, q = {-1, 0.5, 2, 3, 7, -8};
    pel_matrix_t separate, first = p, second = q;
    pel_matrix_multiply(&separate, &p, &q);
    pel_matrix_multiply(&first, &first, &q);
    pel_matrix_multiply(&second, &p, &second);
    EXPECT_TRUE(pel_matrix_equal(&separate, &first));
    EXPECT_TRUE(pel_matrix_equal(&separate, &second));
}

// Zeros of different sign count as different and equal NaN bits as the same, the reverse of == on
// both points.
TEST(Matrix, EqualityIsBitwise) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    pel_matrix_t a = {1, 0, 0, 1, 0, 0}, b = {1, -0.0, 0, 1, 0, 0};
    EXPECT_FALSE(pel_matrix_equal(&a, &b));
    pel_matrix_t n1 = {nan, 0, 0, 1, 0, 0}, n2 = n1;
    EXPECT_TRUE(pel_matrix_equal(&n1, &n2));
}
