// Images in the movie, read back: bitmaps, their clip pairs, matrices and colour transforms.

#include "image_movie.h"

#include "http_server.h"

#include <cmath>
#include <sys/stat.h>

namespace {

using imgfix::convert;
using imgfix::data_uri;
using imgfix::inside;
using testsupport::encode_jpeg_color;
using testsupport::encode_png_rgba;
using testsupport::JpegMarker;

// Red, green, blue, half-transparent yellow; black, white, transparent, grey.
const std::vector<std::uint8_t> four_by_two = {
    255, 0, 0, 255, 0,   255, 0,   255, 0, 0, 255, 255, 255, 255, 0,   128,
    0,   0, 0, 255, 255, 255, 255, 255, 9, 9, 9,   0,   100, 100, 100, 255};

// What one image element became: its clip pair and the bitmap placed inside.
struct PlacedImage {
    // These pointers lead into the movie that was searched, so a PlacedImage must not outlive it.
    const swfread::Place *clip = nullptr;    // the clip shape's sprite
    const swfread::Place *content = nullptr; // the sprite it clips
    const swfread::Place *item = nullptr;    // the bitmap, inside content
    const swfread::Bitmap *bitmap = nullptr;
    const swfread::Place *clip_item = nullptr; // the clip shape, inside clip
    // The outline behind clip_item, in the shape's own coordinates; clip_extent maps it to the
    // movie.
    const swfread::Shape *clip_shape = nullptr;
};

// Every clip pair of the list whose content is one bitmap. The characters are looked up
// in one table: a movie of thousands of images has tens of thousands of tags.
std::vector<PlacedImage> placed_images(const swfread::Movie &m,
                                       const std::vector<const swfread::Place *> &places) {
    // Built once per call and shared by both lambdas below, which return null or an empty list for
    // an unknown id instead of failing.
    const auto table = swfread::characters(m);
    auto find = [&](std::uint16_t id) -> const swfread::Tag * {
        const auto it = table.find(id);
        return it == table.end() ? nullptr : it->second;
    };
    auto inside_of = [&](const swfread::Place *p) -> std::vector<const swfread::Place *> {
        const swfread::Tag *t = find(p->character_id);
        if (!t || !t->sprite()) return {};
        return swfread::placements(t->sprite()->tags);
    };
    std::vector<PlacedImage> out;
    // Writing the bound as i + 1 < size keeps an empty list from wrapping around, as size - 1
    // would.
    for (size_t i = 0; i + 1 < places.size(); ++i) {
        // A pair is a placement whose clip depth equals the depth of the one right after it, so
        // the clip covers exactly that neighbour. Other placements are passed over.
        if (!places[i]->has_clip_depth || places[i]->clip_depth != places[i + 1]->depth) continue;
        const auto content = inside_of(places[i + 1]);
        const auto clip = inside_of(places[i]);
        // Content with more than one placement is not counted, for example an image with its own
        // clip path, which holds a second pair.
        if (content.size() != 1 || clip.size() != 1) continue;
        const swfread::Tag *shape = find(content[0]->character_id);
        // A bitmap is drawn as a shape with a single bitmap fill; the fill's id then leads to the
        // bitmap's own tag.
        if (!shape || !shape->shape() || shape->shape()->fills.size() != 1 ||
            !shape->shape()->fills[0].is_bitmap())
            continue;
        const swfread::Tag *bitmap = find(shape->shape()->fills[0].bitmap_id);
        const swfread::Tag *clip_shape = find(clip[0]->character_id);
        if (!bitmap || !bitmap->bitmap() || !clip_shape || !clip_shape->shape()) continue;
        out.push_back(
            {places[i], places[i + 1], content[0], bitmap->bitmap(), clip[0], clip_shape->shape()});
        // Together with the loop's own step this moves past both halves, so a content sprite is
        // not tried as the clip of the next pair.
        ++i;
    }
    return out;
}

// The extent of the clip shape in movie twips.
swfread::Rect clip_extent(const PlacedImage &p) {
    // A shape without edges gives an all-zero rectangle, which fails the comparison in the caller.
    const auto e = swfread::edge_extent(*p.clip_shape);
    if (!e) return {};
    double x0, y0, x1, y1;
    // The inner matrix comes first, then that of the sprite around it. Only two opposite corners
    // are mapped, which is enough while the matrices scale and move but do not rotate or skew. The
    // result is ordered xmin, xmax, ymin, ymax.
    p.clip_item->matrix.apply(e->xmin, e->ymin, x0, y0);
    p.clip->matrix.apply(x0, y0, x0, y0);
    p.clip_item->matrix.apply(e->xmax, e->ymax, x1, y1);
    p.clip->matrix.apply(x1, y1, x1, y1);
    return {std::int32_t(std::lround(x0)), std::int32_t(std::lround(x1)),
            std::int32_t(std::lround(y0)), std::int32_t(std::lround(y1))};
}

// The box 10..130 by 20..60 is 200..2600 by 400..1200 in twips, at 20 per unit. Its proportions of
// 3 to 1 differ from the bitmap's 2 to 1, so the clip shows the box and not the drawn bitmap.
TEST(ImageMovie, PngIsOneLosslessBitmapUnderAClipPair) {
    const auto c = convert("<image x='10' y='20' width='120' height='40' xlink:href='a.png'/>",
                           {{"a.png", encode_png_rgba(4, 2, four_by_two)}});
    ASSERT_EQ(c.result.status, 0) << c.result.err;
    EXPECT_EQ(c.result.err, "");
    const auto bitmaps = swfread::find_tags_deep(c.movie, swfread::kDefineBitsLossless2);
    ASSERT_EQ(bitmaps.size(), 1u);
    const swfread::Bitmap *b = bitmaps[0]->bitmap();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->format, 5);
    EXPECT_EQ(b->width, 4);
    EXPECT_EQ(b->height, 2);
    // A, R, G, B premultiplied.
    const std::vector<std::uint8_t> argb = {255, 255, 0,   0,   255, 0,   255, 0,   255, 0,   0,
                                            255, 128, 128, 128, 0,   255, 0,   0,   0,   255, 255,
                                            255, 255, 0,   0,   0,   0,   255, 100, 100, 100};
    // Colours are multiplied by alpha: yellow 255, 255, 0 at 128 becomes 128, 128, 128, 0, and the
    // fully transparent pixel loses its 9, 9, 9 and becomes four zeros.
    EXPECT_EQ(b->pixels, argb);

    const auto places = swfread::placements(c.movie.tags);
    // The clip and its content are the only things placed at the top level.
    ASSERT_EQ(places.size(), 2u);
    const auto images = placed_images(c.movie, places);
    ASSERT_EQ(images.size(), 1u);
    // Comparing addresses shows that the placed shape is filled by the very bitmap found above,
    // not by an equal copy.
    EXPECT_EQ(images[0].bitmap, b);
    EXPECT_EQ(clip_extent(images[0]), (swfread::Rect{200, 2600, 400, 1200}));
    EXPECT_DOUBLE_EQ(images[0].item->cxform.alpha_factor(), 1.0);
}

TEST(ImageMovie, EachAspectRatioRulePlacesTheBitmap) {
    // A 4 x 2 bitmap into the box x 10..130, y 20..60: meet scales by 20 (80 x 40), slice
    // by 30 (120 x 60), and the alignment shares out what is left over.
    const std::string png = encode_png_rgba(4, 2, four_by_two);
    const char *xs[] = {"xMin", "xMid", "xMax"};
    const char *ys[] = {"YMin", "YMid", "YMax"};
    struct Expected {
        std::string rule;
        double a, d, x, y; // scale and top-left corner in document units
    };
    std::vector<Expected> cases;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const std::string align = std::string(xs[i]) + ys[j];
            // With meet the height is filled and 120 - 80 = 40 units are left across, so i moves
            // the corner to x 10, 30 or 50 and the vertical part of the rule has no effect.
            cases.push_back({align, 20, 20, 10 + 20.0 * i, 20});
            cases.push_back({align + " meet", 20, 20, 10 + 20.0 * i, 20});
            // With slice the width is filled and 60 - 40 = 20 units stick out vertically, so j
            // moves the corner to y 20, 10 or 0. Here the horizontal part has no effect.
            cases.push_back({align + " slice", 30, 30, 10, 20 - 10.0 * j});
        }
    // Each axis is stretched on its own, 120 / 4 = 30 and 40 / 2 = 20, and a slice after none
    // changes nothing.
    cases.push_back({"none", 30, 20, 10, 20});
    cases.push_back({"none slice", 30, 20, 10, 20});
    cases.push_back({"", 20, 20, 30, 20}); // absent: xMidYMid meet
    std::string body;
    for (const Expected &e : cases) {
        body += "<image x='10' y='20' width='120' height='40' xlink:href='a.png'";
        if (!e.rule.empty()) body += " preserveAspectRatio='" + e.rule + "'";
        body += "/>";
    }
    const auto c = convert(body, {{"a.png", png}});
    ASSERT_EQ(c.result.status, 0) << c.result.err;
    const auto images = placed_images(c.movie, swfread::placements(c.movie.tags));
    // The loop below pairs images with cases by position, which holds only if no image was
    // dropped.
    ASSERT_EQ(images.size(), cases.size());
    for (size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(cases[k].rule);
        const swfread::Matrix &m = images[k].item->matrix;
        EXPECT_NEAR(m.a(), cases[k].a, 1e-3);
        EXPECT_NEAR(m.d(), cases[k].d, 1e-3);
        EXPECT_NEAR(m.b(), 0, 1e-9);
        EXPECT_NEAR(m.c(), 0, 1e-9);
        // Positions are in twips, hence the factor 20, and may be off by one twip from rounding.
        // The scale has no such factor: it is document units per bitmap pixel.
        EXPECT_NEAR(m.tx, cases[k].x * 20, 1);
        EXPECT_NEAR(m.ty, cases[k].y * 20, 1);
        // Whatever the rule, the clip is the viewport.
        EXPECT_EQ(clip_extent(images[k]), (swfread::Rect{200, 2600, 400, 1200}));
    }
}

TEST(ImageMovie, TransformAndNestingCarryIntoTheMatrixAndClip) {
    const auto c = convert("<g transform='translate(100 50)'><image transform='scale(2)' "
                           "width='8' height='4' xlink:href='a.png'/></g>",
                           {{"a.png", encode_png_rgba(4, 2, four_by_two)}});
    ASSERT_EQ(c.result.status, 0) << c.result.err;
    const auto images = placed_images(c.movie, swfread::placements(c.movie.tags));
    ASSERT_EQ(images.size(), 1u);
    // The item's matrix is inside the content sprite; the sprites carry none of their own.
    const swfread::Matrix &m = images[0].item->matrix;
    // The 4 x 2 bitmap is doubled to fill the 8 x 4 box and doubled again by the transform, giving
    // 4. The group's shift of 100, 50 becomes 2000, 1000 twips, and the 16 x 8 box on the page
    // adds 320 and 160 to that for the clip.
    EXPECT_NEAR(m.a(), 4, 1e-3);
    EXPECT_NEAR(m.d(), 4, 1e-3);
    EXPECT_NEAR(m.tx, 2000, 1);
    EXPECT_NEAR(m.ty, 1000, 1);
    EXPECT_EQ(clip_extent(images[0]), (swfread::Rect{2000, 2320, 1000, 1160}));
}

TEST(ImageMovie, JfifAndExifJpegAreEmbeddedAsRead) {
    const std::string jfif = encode_jpeg_color(16, 8, 200, 40, 10);
    const std::string exif = encode_jpeg_color(24, 8, 20, 40, 210, JpegMarker::exif);
    const std::string bare = encode_jpeg_color(8, 8, 1, 2, 3, JpegMarker::none);
    // These two checks guard the fixtures: the fourth byte names the first segment after the start
    // marker, 0xE1 for the one that carries Exif and 0xDB for a quantisation table.
    ASSERT_EQ(std::uint8_t(exif[3]), 0xE1);
    ASSERT_EQ(std::uint8_t(bare[3]), 0xDB);
    TestHttpServer server;
    server.add("/e.jpg", http_route(200, exif));
    // The server has to be running before the body is built, since its address goes into the
    // document.
    ASSERT_TRUE(server.start());
    const auto c = convert("<image width='16' height='8' xlink:href='a.jpg'/>"
                           "<image width='24' height='8' xlink:href='" +
                               data_uri("image/jpeg", exif) +
                               "'/>"
                               "<image width='24' height='8' xlink:href='" +
                               server.url("/e.jpg") +
                               "'/>"
                               "<image width='8' height='8' xlink:href='b.jpg'/>",
                           {{"a.jpg", jfif}, {"b.jpg", bare}});
    ASSERT_EQ(c.result.status, 0) << c.result.err;
    const auto jpegs = swfread::find_tags_deep(c.movie, swfread::kDefineBitsJpeg2);
    ASSERT_EQ(jpegs.size(), 3u) << "the JPEG without JFIF or Exif segment is left out";
    const std::string expected[] = {jfif, exif, exif};
    for (size_t i = 0; i < 3; ++i) {
        const swfread::Bitmap *b = jpegs[i]->bitmap();
        ASSERT_NE(b, nullptr);
        // The bytes must match the source exactly, so a JPEG that was decoded and encoded again
        // would fail, whether it came from a file, a data: URI or a download.
        EXPECT_EQ(std::string(b->jpeg.begin(), b->jpeg.end()), expected[i]) << i;
    }
    EXPECT_EQ(placed_images(c.movie, swfread::placements(c.movie.tags)).size(), 3u);
    EXPECT_TRUE(c.temporary_files.empty());
}

TEST(ImageMovie, OpacityAndVisibilityBecomeTheAlphaMultiplier) {
    const std::string png = encode_png_rgba(4, 2, four_by_two);
    const auto c = convert("<image width='4' height='2' xlink:href='a.png'/>"
                           "<image width='4' height='2' opacity='0.5' xlink:href='a.png'/>"
                           "<image width='4' height='2' visibility='hidden' xlink:href='a.png'/>"
                           "<g visibility='hidden'><image width='4' height='2' "
                           "visibility='visible' xlink:href='a.png'/></g>",
                           {{"a.png", png}});
    ASSERT_EQ(c.result.status, 0) << c.result.err;
    const auto images = placed_images(c.movie, swfread::placements(c.movie.tags));
    // The hidden image is still placed, with an alpha of 0, and a visible image inside a hidden
    // group shows fully. All four must therefore be found.
    ASSERT_EQ(images.size(), 4u);
    const double alpha[] = {1.0, 0.5, 0.0, 1.0};
    for (size_t i = 0; i < 4; ++i) {
        // Even the image at full opacity is expected to carry a colour transform. The tolerance is
        // one step of the multiplier, which the format stores in 256ths.
        EXPECT_TRUE(images[i].item->has_cxform) << i;
        EXPECT_NEAR(images[i].item->cxform.alpha_factor(), alpha[i], 1.0 / 256) << i;
    }
}

TEST(ImageMovie, ImagesThatCannotBeUsedAreLeftOut) {
    const std::string png = encode_png_rgba(4, 2, four_by_two);
    TestHttpServer server;
    server.add("/gone.png", http_route(404, "no"));
    server.add("/text.png", http_route(200, "hello"));
    ASSERT_TRUE(server.start());
    // A directory, and a FIFO nobody writes to, which would block a reader for ever.
    testsupport::TempDir special;
    ASSERT_EQ(mkfifo(special.file("fifo.png").c_str(), 0600), 0);
    // The list covers files, special files, downloads and data: URIs that are missing, of the
    // wrong kind or broken off. None of them may stop the run: the image is dropped and the status
    // stays 0. /dev/zero never ends, so a reader waiting for the end of the file would not return.
    const std::string references[] = {
        "missing.png",
        "text.png",
        "short.png",
        "cut.png",
        "file://" + special.path(),
        "file://" + special.file("fifo.png"),
        "/dev/zero",
        "",
        "ftp://example.invalid/a.png",
        server.url("/gone.png"),
        server.url("/text.png"),
        data_uri("image/png", "not an image"),
        data_uri("image/png", png.substr(0, png.size() / 2)),
        data_uri("image/jpeg", "\xFF\xD8\xFF\xE0\x00\x10JFIF"),
        "data:,",
    };
    // These two name a good file, so only their zero side can be the reason that they leave no
    // bitmap.
    std::string body = "<image width='0' height='10' xlink:href='a.png'/>"
                       "<image width='10' height='0' xlink:href='a.png'/>";
    for (const std::string &r : references)
        body += "<image width='10' height='10' xlink:href='" + r + "'/>";
    // short.png holds 7 bytes, one fewer than the PNG signature, while cut.png loses its last 20
    // bytes and so keeps a valid start.
    const auto c = convert(body, {{"a.png", png},
                                  {"text.png", "hello"},
                                  {"short.png", png.substr(0, 7)},
                                  {"cut.png", png.substr(0, png.size() - 20)}});
    ASSERT_EQ(c.result.status, 0) << c.result.err;
    // Looking for definitions as well as placements shows that a dropped image leaves no unused
    // bitmap in the movie, and no empty clip pair either.
    EXPECT_TRUE(swfread::find_tags_deep(c.movie, swfread::kDefineBitsLossless2).empty());
    EXPECT_TRUE(swfread::find_tags_deep(c.movie, swfread::kDefineBitsJpeg2).empty());
    EXPECT_TRUE(swfread::placements(c.movie.tags).empty());
    EXPECT_TRUE(c.temporary_files.empty());
}

TEST(ImageMovie, GifEndsTheRunThroughTheWritersError) {
    // The length is given because the data holds zero bytes, at which a plain string constructor
    // would stop.
    const std::string gif("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14);
    TestHttpServer server;
    server.add("/g.gif", http_route(200, gif));
    ASSERT_TRUE(server.start());
    // The same GIF comes from a file, a data: URI and a download. Unlike an image that cannot be
    // read, it ends the run with status 1, and even then no temporary file may be left behind.
    for (const std::string &reference :
         {std::string("g.gif"), data_uri("image/gif", gif), server.url("/g.gif")}) {
        SCOPED_TRACE(reference);
        const auto c = convert("<rect width='5' height='5'/><image width='10' height='10' "
                               "xlink:href='" +
                                   reference + "'/>",
                               {{"g.gif", gif}}, false);
        EXPECT_EQ(c.result.status, 1);
        EXPECT_EQ(c.result.err.rfind("Error: (ming) ", 0), 0u) << c.result.err;
        // The message is evaluated only when the check fails, so front() is called only on a list
        // that has an entry.
        EXPECT_TRUE(c.temporary_files.empty()) << c.temporary_files.front();
    }
}

// Text that is not valid base64, here with padding in the middle, fails the element, whereas valid
// base64 holding no image merely drops it. An image inside a clip path fails once the rect uses
// that path. In both cases the error must name the image and not the element that refers to it.
TEST(ImageMovie, BadDataAndImagesInsideAClipPathFailTheElement) {
    const std::string png = encode_png_rgba(4, 2, four_by_two);
    struct Case {
        const char *name;
        std::string body;
        const char *message;
    } cases[] = {
        {"undecodable data: URI", "<image width='10' height='10' xlink:href='data:;base64,ab=c'/>",
         "svg render failed: invalid value"},
        {"image inside a clip path",
         "<clipPath id='c'><image width='10' height='10' xlink:href='a.png'/></clipPath>"
         "<rect width='5' height='5' clip-path='url(#c)'/>",
         "svg render failed: parse error"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const auto c = convert(k.body, {{"a.png", png}});
        EXPECT_EQ(c.result.status, 1);
        EXPECT_NE(c.result.err.find(k.message), std::string::npos) << c.result.err;
        EXPECT_NE(c.result.err.find("element 'image'"), std::string::npos) << c.result.err;
    }
}

TEST(ImageMovie, ImageWithAClipPathIsClippedByBoth) {
    const auto c = convert("<clipPath id='c'><rect x='20' y='20' width='10' height='10'/>"
                           "</clipPath><image width='80' height='40' clip-path='url(#c)' "
                           "xlink:href='a.png'/>",
                           {{"a.png", encode_png_rgba(4, 2, four_by_two)}});
    ASSERT_EQ(c.result.status, 0) << c.result.err;
    // The viewport's pair outside, the clip path's pair inside its content, the bitmap
    // inside that.
    const auto outer = swfread::placements(c.movie.tags);
    ASSERT_EQ(outer.size(), 2u);
    ASSERT_TRUE(outer[0]->has_clip_depth);
    // The viewport's clip holds a single shape. The pair searched for next lies inside outer[1],
    // the content, so placed_images is given that inner list and not the top level.
    const auto viewport = inside(c.movie, outer[0]);
    ASSERT_EQ(viewport.size(), 1u);
    const auto inner = inside(c.movie, outer[1]);
    const auto images = placed_images(c.movie, inner);
    ASSERT_EQ(images.size(), 1u);
    // This is the clip path's 20..30 square in twips, not the 80 x 40 viewport. The clip does not
    // alter the bitmap's scale, which stays 80 / 4 = 20.
    EXPECT_EQ(clip_extent(images[0]), (swfread::Rect{400, 600, 400, 600}));
    EXPECT_NEAR(images[0].item->matrix.a(), 20, 1e-3);
}

TEST(ImageMovie, TwoThousandImagesMakeACorrectMovie) {
    const std::string png = encode_png_rgba(4, 2, four_by_two);
    const std::string jpeg = encode_jpeg_color(16, 8, 200, 40, 10);
    const std::string inline_png = data_uri("image/png", png);
    std::string body;
    for (int i = 0; i < 2000; ++i) {
        const char *href = i % 3 == 0 ? "a.png" : i % 3 == 1 ? "b.jpg" : inline_png.c_str();
        // The images form a grid of 40 columns and 50 rows; the last row starts at y 392 and ends
        // at 397, so all of it fits the 400 x 400 root.
        body += "<image x='" + std::to_string(i % 40 * 10) + "' y='" + std::to_string(i / 40 * 8) +
                "' width='10' height='5' xlink:href='" + href + "'/>";
    }
    const auto c = convert(body, {{"a.png", png}, {"b.jpg", jpeg}});
    ASSERT_EQ(c.result.status, 0) << c.result.err;
    // Remainders 0 and 2 are PNG, 667 + 666 = 1333, and remainder 1 is JPEG, 667. The counts show
    // that every image gets its own bitmap, even where references repeat.
    EXPECT_EQ(swfread::find_tags_deep(c.movie, swfread::kDefineBitsLossless2).size(), 1333u);
    EXPECT_EQ(swfread::find_tags_deep(c.movie, swfread::kDefineBitsJpeg2).size(), 667u);
    EXPECT_EQ(placed_images(c.movie, swfread::placements(c.movie.tags)).size(), 2000u);
    EXPECT_TRUE(c.temporary_files.empty());
}

TEST(ImageMovie, NamedImagesBecomeNamedClipsWithSprites) {
    const auto c = convert("<image id='pic' width='8' height='4' xlink:href='a.png'/>"
                           "<image width='8' height='4' xlink:href='a.png'/>",
                           {{"a.png", encode_png_rgba(4, 2, four_by_two)}}, true, {"--sprites"});
    ASSERT_EQ(c.result.status, 0) << c.result.err;
    std::vector<const swfread::Place *> named;
    // The walk goes through nested sprites too, so a name given at any level would be found and
    // counted.
    swfread::walk(c.movie.tags, [&](const swfread::Tag &t, int) {
        if (t.place() && t.place()->has_name) named.push_back(t.place());
    });
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0]->name, "pic");
    // The named clip holds the bitmap.
    const auto held = inside(c.movie, named[0]);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_NE(imgfix::bitmap_of(c.movie, held[0]), nullptr);
    EXPECT_EQ(placed_images(c.movie, swfread::placements(c.movie.tags)).size(), 1u)
        << "the unnamed image stays a plain bitmap";
}

TEST(ImageMovie, JpegImagesHoldNoOpenFile) {
    // Each JPEG is read whole when its bitmap is made, so a few dozen descriptors serve any
    // number of images, from files and downloads alike.
    const std::string jpeg = encode_jpeg_color(16, 8, 200, 40, 10);
    TestHttpServer server;
    server.add("/c.jpg", http_route(200, jpeg));
    ASSERT_TRUE(server.start());
    // The directory is set up by hand because the program has to be started through a shell here,
    // which convert does not do.
    testsupport::TempDir dir;
    dir.write("b.jpg", jpeg);
    std::string body;
    // Every tenth image is downloaded, so 30 come over HTTP and 270 from the file. Either group
    // kept open would matter under the limit below, and all 300 together far exceed it.
    for (int i = 0; i < 300; ++i)
        body += std::string("<image width='10' height='5' xlink:href='") +
                (i % 10 == 0 ? server.url("/c.jpg") : "b.jpg") + "'/>";
    const std::string svg = dir.write("in.svg", IMGFIX_OPEN + body + "</svg>");
    // The shell lowers its own descriptor limit to 48 and then replaces itself with the program,
    // which inherits the limit and supplies the exit status. $0 is the program, and $@ holds the
    // two paths.
    const auto r = testsupport::run_process({"/bin/sh", "-c", "ulimit -n 48 && exec \"$0\" \"$@\"",
                                             PEL_BINARY, svg, dir.file("out.swf")});
    ASSERT_EQ(r.status, 0) << r.err;
    const swfread::Movie movie = swfread::parse_file(dir.file("out.swf"));
    EXPECT_EQ(swfread::find_tags_deep(movie, swfread::kDefineBitsJpeg2).size(), 300u);
}

TEST(ImageMovie, HostileSizesGiveAStatusOrAMovie) {
    // A PNG header declaring 100,000 x 100,000 pixels and a JPEG frame of 65,535 a side:
    // the first is refused before any pixel is allocated, the second is embedded as read.
    std::string huge_png = encode_png_rgba(1, 1, {1, 2, 3, 4});
    // Width and height are big-endian 32-bit numbers at offsets 16 and 20 of a PNG. 100000 is
    // written as the bytes 00 01 86 A0.
    for (int k = 0; k < 2; ++k)
        for (int b = 0; b < 4; ++b)
            huge_png[16 + 4 * k + b] = char((100000u >> (8 * (3 - b))) & 0xFF);
    std::string huge_jpeg = encode_jpeg_color(8, 8, 5, 5, 5);
    // After the frame marker come two bytes of length and one of precision, so height and width
    // sit at offsets 5 to 8, two bytes each.
    const size_t sof = huge_jpeg.find("\xFF\xC0");
    for (size_t i : {sof + 5, sof + 6, sof + 7, sof + 8})
        huge_jpeg[i] = char(0xFF);
    const auto c = convert("<image width='10' height='10' xlink:href='big.png'/>"
                           "<image width='10' height='10' xlink:href='big.jpg'/>",
                           {{"big.png", huge_png}, {"big.jpg", huge_jpeg}});
    ASSERT_EQ(c.result.status, 0) << c.result.err;
    EXPECT_TRUE(swfread::find_tags_deep(c.movie, swfread::kDefineBitsLossless2).empty());
    const auto jpegs = swfread::find_tags_deep(c.movie, swfread::kDefineBitsJpeg2);
    ASSERT_EQ(jpegs.size(), 1u);
    EXPECT_EQ(std::string(jpegs[0]->bitmap()->jpeg.begin(), jpegs[0]->bitmap()->jpeg.end()),
              huge_jpeg);
    const auto images = placed_images(c.movie, swfread::placements(c.movie.tags));
    ASSERT_EQ(images.size(), 1u);
    // Placement uses the size declared in the frame: 10 / 65535 is about 0.00015, and the
    // tolerance is small enough that a scale rounded down to zero would fail.
    EXPECT_NEAR(images[0].item->matrix.a(), 10.0 / 65535, 1e-4);
}

} // namespace
