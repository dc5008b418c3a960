// Values the format cannot hold are clamped or refused with one warning;
// invalid calls go to the error handler and leave objects usable.

#include "swf_test.h"

#include <functional>

namespace swftest {
namespace {

class Messages : public SwfTest {};

struct Case {
    const char *name;
    std::function<bool()> run; // true when the result is as expected
    std::size_t warnings, errors;
};

TEST_F(Messages, ClampsAndRefusalsAreReported) {
    const Case cases[] = {
        {"version other than 8",
         [] {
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
             s->set_line2(5000, {}, 0, 0);
             bool ok = s->line_styles()[0].width == 65535;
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
        {"ActionScript that does not compile", [] { return !swf::Action::compile("stop(;"); },
         1, 0},
        {"null character",
         [] {
             swf::Movie *m = swf::Movie::create();
             swf::MovieClip *c = swf::MovieClip::create();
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
        warnings.clear();
        errors.clear();
        EXPECT_TRUE(c.run());
        EXPECT_EQ(warnings.size(), c.warnings);
        EXPECT_EQ(errors.size(), c.errors);
    }
}

TEST_F(Messages, ScaleAppliesWhenACallIsMade) {
    swf::set_scale(10);
    EXPECT_EQ(swf::scale(), 10.0f);
    swf::Shape *s = swf::Shape::create();
    s->move_pen_to(1, 2);
    s->draw_line_to(3, 4);
    swf::set_scale(20); // later changes do not move what is drawn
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
