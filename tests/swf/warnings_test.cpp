// Values the format cannot hold are clamped or refused with one warning;
// invalid calls go to the error handler and leave objects usable.

#include "swf_test.h"

#include <functional>
#include <limits>

namespace swftest {
namespace {

// Calls with values that SWF cannot hold are made one by one, and the warnings and errors they
// cause are counted. The first test runs a table of small closures, each creating and destroying
// its own objects, with both message lists cleared before every entry. The other two follow a
// value over time: a placement's matrix is kept as given and clamped at each write, while drawing
// coordinates become twips at the moment of the call. The base class collects the messages, so the
// counts are exact, and one message too many fails like a missing one.
class Messages : public SwfTest {};

struct Case {
    const char *name;
    std::function<bool()> run; // true when the result is as expected
    // Exact counts for the whole closure, not minimums. A case with two steps, such as the line
    // widths, therefore also shows which step stays silent.
    std::size_t warnings, errors;
};

TEST_F(Messages, ClampsAndRefusalsAreReported) {
    const Case cases[] = {
        {"version other than 8",
         [] {
             // The request is refused, not stored: the version still reads 8 afterwards.
             swf::use_version(6);
             return swf::version() == 8;
         },
         1, 0},
        {"version 8",
         [] {
             swf::use_version(8);
             return true;
         },
         0, 0},
        {"line width beyond 16 bits",
         [] {
             swf::Shape *s = swf::Shape::create();
             // 5000 units at 20 twips are 100000, beyond the 65535 a 16-bit width can hold.
             s->set_line2(5000, {}, 0, 0);
             bool ok = s->line_styles()[0].width == 65535;
             // 0.02 twips would round to 0. It is raised to 1 without a warning, which is why the
             // case expects just the one from the line before.
             s->set_line2(0.001f, {}, 0, 0); // never a hairline
             ok = ok && s->line_styles()[1].width == 1;
             swf::destroy(s);
             return ok;
         },
         1, 0},
        {"matrix factor beyond 16.16",
         [] {
             swf::Movie *m = swf::Movie::create();
             swf::Shape *s = swf::Shape::create();
             // 20000 is above the largest factor a matrix can be written with, a little under
             // 16384. The warning belongs to serialize, so the movie has to be written here and
             // must still succeed.
             m->add(s)->set_matrix(20000, 0, 0, 1, 0, 0);
             Bytes b;
             bool ok = m->serialize(b);
             swf::destroy(m);
             swf::destroy(s);
             return ok;
         },
         1, 0},
        {"unknown blend mode",
         [] {
             swf::Movie *m = swf::Movie::create();
             swf::Shape *s = swf::Shape::create();
             swf::DisplayItem *i = m->add(s);
             i->set_blend_mode(15);
             bool ok = i->blend_mode() == 0;
             swf::destroy(m);
             swf::destroy(s);
             return ok;
         },
         1, 0},
        {"filter matrix that is not 5 by 4",
         [] {
             const float v[16] = {};
             // Creating a 4 by 4 matrix is allowed; it is the colour filter that refuses it,
             // returning null.
             swf::FilterMatrix *fm = swf::FilterMatrix::create(4, 4, v);
             bool ok = fm && !swf::Filter::create_color_matrix(fm);
             swf::destroy(fm);
             return ok;
         },
         1, 0},
        {"negative stage size",
         [] {
             swf::Movie *m = swf::Movie::create();
             m->set_dimension(-5, 10);
             Bytes b;
             // Byte 8 is the first after the fixed header, and its top five bits give the width of
             // the frame's values. The height of 200 twips takes 8 bits and a sign, and the
             // negative width has become 0.
             bool ok = m->serialize(b) && b[8] >> 3 == 9; // 0 and 200 twips: 9 bits
             swf::destroy(m);
             return ok;
         },
         1, 0},
        {"raw bitmap in another format",
         [] {
             const std::uint8_t px[4] = {};
             return !swf::Bitmap::from_raw(px, 1, 3, 1, 1);
         },
         1, 0},
        {"ActionScript that does not compile", [] { return !swf::Action::compile("stop(;"); }, 1,
         0},
        {"null character",
         [] {
             swf::Movie *m = swf::Movie::create();
             swf::MovieClip *c = swf::MovieClip::create();
             // The casts choose between the movie's overloads of add, since a bare null would fit
             // both. Each of the three calls must return null and report one error, and the chain
             // stops at the first that does not.
             bool ok = !m->add(static_cast<swf::Character *>(nullptr)) && !c->add(nullptr) &&
                       !m->add(static_cast<swf::Action *>(nullptr));
             Bytes b;
             ok = ok && m->serialize(b); // still usable
             swf::destroy(c);
             swf::destroy(m);
             return ok;
         },
         0, 3},
        {"null stream",
         [] {
             swf::Movie *m = swf::Movie::create();
             bool ok = m->output(nullptr) == -1;
             swf::destroy(m);
             return ok;
         },
         0, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case, so a message left by one entry cannot count for the next.
        warnings.clear();
        errors.clear();
        EXPECT_TRUE(c.run());
        EXPECT_EQ(warnings.size(), c.warnings);
        EXPECT_EQ(errors.size(), c.errors);
    }
}

// A placement's matrix is rounded when it is set; one that must be clamped still warns when
// (and each time) the movie is written, and writes what the clamped values write.
TEST_F(Messages, PlacementMatrixWarnsWhenWritten) {
    // Matrix factors are 16.16 numbers of at most 31 bits with sign, because the bit count is a
    // five-bit field. The largest is (2^30 - 1) / 65536, which is 16384 - 1/65536.
    constexpr double limit = 16384.0 - 1.0 / 65536.0;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    swf::set_scale(1); // translations in twips
    swf::Shape *s = swf::Shape::create();
    swf::Movie *m = swf::Movie::create();
    swf::DisplayItem *clamped = m->add(s);
    swf::DisplayItem *reference = m->add(s);
    swf::DisplayItem *refit = m->add(s);
    // Three values cannot be written: 20000, NaN and 2e9. The other three are in range and must
    // pass unchanged.
    clamped->set_matrix(20000, -3, 0.5, 1, nan, 2e9);
    // What the placement above should turn into: the factor limit, 0 for NaN, and 2^30 - 1 for the
    // coordinate. Everything here fits, so it adds no warning.
    reference->set_matrix(limit, -3, 0.5, 1, 0, 1073741823.0);
    refit->set_name("n"); // an item with extra settings forgets an earlier exact matrix
    // Out of range, but replaced by the next call before anything is written, so it must leave no
    // warning behind.
    refit->set_matrix(0, 0, 0, 0, 1e12, 0);
    refit->set_matrix(1, 0, 0, 1, 0, 0);
    EXPECT_TRUE(warnings.empty()) << "nothing is clamped before the movie is written";
    ASSERT_TRUE(clamped->matrix().has_value());
    EXPECT_EQ(clamped->matrix()->a, 20000) << "the values given are kept";
    EXPECT_EQ(clamped->matrix()->y, 2e9);
    Bytes first = movie_bytes(*m);
    EXPECT_EQ(warnings.size(), 3u) << "factor, NaN and coordinate";
    Bytes second = movie_bytes(*m);
    // Three more from the second write: clamping works on the way out and does not alter the
    // stored matrix, so the warnings return and the bytes stay the same.
    EXPECT_EQ(warnings.size(), 6u);
    EXPECT_EQ(first, second);
    auto places = tags_with_code(first, 26);
    ASSERT_EQ(places.size(), 3u);
    ASSERT_GE(places[1].body.size(), 5u);
    // The body starts with a flags byte and then the 16-bit depth, low byte first. The reference
    // was added second and so has depth 2; setting it to 1 leaves the matrix as the only thing
    // that could differ.
    EXPECT_EQ(places[1].body[1], 2);
    places[1].body[1] = 1;
    EXPECT_EQ(places[0].body, places[1].body);
    swf::destroy(m);
    swf::destroy(s);
}

TEST_F(Messages, ScaleAppliesWhenACallIsMade) {
    swf::set_scale(10);
    EXPECT_EQ(swf::scale(), 10.0f);
    swf::Shape *s = swf::Shape::create();
    s->move_pen_to(1, 2);
    s->draw_line_to(3, 4);
    swf::set_scale(20); // later changes do not move what is drawn
    // The same user point now lies at (60, 80) twips instead of (30, 40), so the line has a
    // length: dx 30 and dy 40. Had the scale been applied late, it would be a line of no length.
    s->draw_line_to(3, 4);
    ASSERT_EQ(s->records().size(), 3u);
    EXPECT_EQ(s->records()[0].change.move_x, 10);
    EXPECT_EQ(s->records()[0].change.move_y, 20);
    EXPECT_EQ(s->records()[1].straight.dx, 20);
    EXPECT_EQ(s->records()[2].straight.dx, 30);
    EXPECT_EQ(s->records()[2].straight.dy, 40);
    EXPECT_FLOAT_EQ(s->width(), 2.5f); // edges over x 10..60 twips, at the current scale
    swf::destroy(s);
}

} // namespace
} // namespace swftest
