#pragma once

// Pattern documents run through pel (or through the engine in this process), and what the
// independent SWF reader finds in the movie.

#include "geometry_output.h"
#include "process.h"
#include "swfread.h"

#include "converter/engine.h"
#include "converter/movie.h"
#include "svgdoc/document.h"

#include "swf/movie.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace patfix {

inline std::string document(const std::string &body,
                            const std::string &root = "width='500' height='500'") {
    return "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' " +
           root + ">" + body + "</svg>";
}

struct Converted {
    int status = -1;
    std::string err;
    std::uintmax_t swf_size = 0;
    bool swf_written = false; // a failed run creates no file
    swfread::Movie movie;
};

// pel on the document, with the options before the file names.
inline Converted convert(const std::string &body, const std::vector<std::string> &options = {},
                         const std::string &root = "width='500' height='500'") {
    testsupport::TempDir dir;
    const std::string svg = dir.write("in.svg", document(body, root));
    const std::string swf = dir.file("out.swf");
    std::vector<std::string> args = options;
    args.push_back(svg);
    args.push_back(swf);
    const auto r = testsupport::run_pel(args);
    Converted run;
    run.status = r.status;
    run.err = r.err;
    std::error_code ec;
    run.swf_size = std::filesystem::file_size(swf, ec);
    run.swf_written = std::filesystem::exists(swf, ec);
    if (r.status == 0) {
        run.movie = swfread::parse_file(swf);
        EXPECT_TRUE(run.movie.ok) << run.movie.error;
        for (const std::string &p : swfread::check_movie(run.movie))
            ADD_FAILURE() << p;
    }
    return run;
}

struct Drawn {
    svgdoc_status_t status = static_cast<svgdoc_status_t>(-1);
    swfread::Movie movie;
};

// The document drawn by the engine into a movie record, which is written whatever the
// render's status: what a failed render left in the movie.
inline Drawn draw_in_process(const std::string &body) {
    Drawn d;
    const std::string text = document(body);
    svgdoc_t *doc = nullptr;
    EXPECT_EQ(svgdoc_create(&doc), 0);
    EXPECT_EQ(svgdoc_parse_buffer(doc, text.data(), text.size()), 0);
    pel_engine_t *engine = nullptr;
    EXPECT_EQ(pel_engine_create(&engine), 1);
    pel_movie_t *movie = pel_movie_create();
    d.status = pel_engine_render_document(engine, doc, movie);
    std::FILE *out = std::tmpfile();
    pel_movie_swf(movie)->next_frame();
    pel_movie_swf(movie)->output(out);
    d.movie = swfread::parse_stream(out);
    std::fclose(out);
    svgdoc_destroy(doc);
    pel_movie_destroy(&movie);
    pel_engine_destroy(&engine);
    return d;
}

// The drawn shapes: the rectangle that clips the root viewport is left out.
inline std::vector<const swfread::Shape *> shapes_of(const swfread::Movie &m) {
    return outfix::shapes(m);
}

inline std::vector<const swfread::Bitmap *> bitmaps_of(const swfread::Movie &m) {
    std::vector<const swfread::Bitmap *> out;
    for (const swfread::Tag *t : swfread::find_tags_deep(m, swfread::kDefineBitsLossless2))
        out.push_back(t->bitmap());
    return out;
}

// Bitmap fill styles of shapes and of their lines.
inline std::vector<const swfread::FillStyle *> bitmap_fills(const swfread::Movie &m) {
    std::vector<const swfread::FillStyle *> out;
    for (const swfread::Shape *s : shapes_of(m)) {
        for (const swfread::FillStyle &f : s->fills)
            if (f.is_bitmap()) out.push_back(&f);
        for (const swfread::LineStyle &l : s->lines)
            if (l.has_fill && l.fill && l.fill->is_bitmap()) out.push_back(&*l.fill);
    }
    return out;
}

// A pixel of a 32-bit lossless bitmap as 0xAARRGGBB, premultiplied as stored.
inline std::uint32_t argb(const swfread::Bitmap &b, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * b.width + x) * 4;
    if (b.format != 5 || at + 4 > b.pixels.size()) {
        ADD_FAILURE() << "no pixel " << x << "," << y;
        return 0xdeadbeef;
    }
    const std::uint8_t *p = &b.pixels[at];
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

// A document whose only shape has a failing pattern fill and a solid stroke: the render fails,
// and what it left in the movie is that shape with its line and without the fill.
inline void expect_drawn_without_fill(const std::string &body) {
    Drawn d = draw_in_process(body);
    EXPECT_NE(d.status, 0);
    EXPECT_TRUE(bitmaps_of(d.movie).empty());
    const std::vector<const swfread::Shape *> shapes = outfix::shapes(d.movie);
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_TRUE(shapes[0]->fills.empty());
    ASSERT_EQ(shapes[0]->lines.size(), 1u);
    EXPECT_EQ(shapes[0]->lines[0].color, (swfread::Rgba{255, 0, 0, 255}));
}

} // namespace patfix
