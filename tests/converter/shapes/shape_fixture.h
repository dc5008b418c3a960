#pragma once

// An engine drawing into a real movie record, and the movie read back by the independent
// reader, for the shape and style tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "converter/engine.h"
#include "converter/gstate.h"
#include "converter/movie.h"
#include "converter/shapes.h"
#include "svgdoc/gradient.h"
#include "svgdoc/path_data.h"
#include "swf/movie.h"
#include "swfread.h"

namespace shapetest {

inline svgdoc_length_t px(double v) {
    return {v, SVGDOC_LENGTH_UNIT_PX, SVGDOC_ORIENTATION_OTHER};
}

inline svgdoc_paint_t color_paint(std::uint32_t rgb) {
    svgdoc_paint_t p{};
    p.kind = SVGDOC_PAINT_COLOR;
    p.color = {0, rgb};
    return p;
}

inline svgdoc_paint_t no_paint() {
    svgdoc_paint_t p{};
    p.kind = SVGDOC_PAINT_NONE;
    return p;
}

inline svgdoc_paint_t gradient_paint(const svgdoc_gradient_t *g) {
    svgdoc_paint_t p{};
    p.kind = SVGDOC_PAINT_GRADIENT;
    p.gradient = g;
    return p;
}

// A gradient record as the document would hold it, built by hand.
struct GradientRecord {
    svgdoc_gradient_t g{};
    std::vector<svgdoc_gradient_stop_t> stops;
    explicit GradientRecord(svgdoc_gradient_kind_t kind,
                            svgdoc_units_t units = SVGDOC_UNITS_USER_SPACE_ON_USE) {
        g.kind = kind;
        g.units = units;
        g.spread = SVGDOC_SPREAD_PAD;
        g.transform = {1, 0, 0, 1, 0, 0};
        for (auto &l : g.geometry)
            l = px(0);
    }
    void geometry(std::initializer_list<double> values) {
        int i = 0;
        for (double v : values)
            g.geometry[i++] = px(v);
    }
    void add_stop(double offset, std::uint32_t rgb, double opacity = 1.0) {
        stops.push_back({{0, rgb}, offset, opacity});
        g.stops = stops.data();
        g.stop_count = static_cast<int>(stops.size());
        g.stop_capacity = g.stop_count;
    }
};

// A path list parsed from path data, owned for the test's duration.
struct PathList {
    svgdoc_path_data_t data;
    explicit PathList(const char *d) {
        svgdoc_path_init(&data);
        EXPECT_EQ(svgdoc_path_parse_data(&data, d), 0) << d;
    }
    ~PathList() { svgdoc_path_deinit(&data); }
    PathList(const PathList &) = delete;
    PathList &operator=(const PathList &) = delete;
    const svgdoc_path_op_t *head() const { return data.head; }
};

class ShapeTest : public ::testing::Test {
  protected:
    pel_engine_t *engine = nullptr;
    pel_movie_t *movie = nullptr;
    pel_gstate_t *state = nullptr; // the element's state, on top of the default one
    swfread::Movie read;

    void SetUp() override {
        ASSERT_EQ(pel_engine_create(&engine), 1);
        movie = pel_movie_create();
        ASSERT_NE(movie, nullptr);
        engine->movie = movie;
        engine->document = nullptr;
        ASSERT_EQ(pel_gstate_push(engine, &state), 1);
    }
    void TearDown() override {
        pel_movie_destroy(&movie);
        pel_engine_destroy(&engine);
    }

    // Ends the frame, writes the movie and reads it back; the file must be well formed.
    const swfread::Movie &finish() {
        swf::Movie *swf = pel_movie_swf(movie);
        swf->next_frame();
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(swf->serialize(bytes));
        read = swfread::parse(bytes);
        EXPECT_TRUE(read.ok) << read.error;
        for (const std::string &p : swfread::check_movie(read))
            ADD_FAILURE() << p;
        return read;
    }
    std::vector<const swfread::Shape *> shapes() const {
        std::vector<const swfread::Shape *> out;
        for (const swfread::Tag &t : read.tags)
            if (const swfread::Shape *s = t.shape()) out.push_back(s);
        return out;
    }
    // The one shape of the movie.
    const swfread::Shape &only_shape() {
        finish();
        auto all = shapes();
        EXPECT_EQ(all.size(), 1u);
        static const swfread::Shape none{};
        return all.empty() ? none : *all.front();
    }
    std::vector<const swfread::Place *> places() const { return swfread::placements(read.tags); }
};

// Twips of a user-unit value, at the movie's 20 twips per unit.
constexpr int tw(double v) {
    return static_cast<int>(v * 20 + (v < 0 ? -0.5 : 0.5));
}

} // namespace shapetest
