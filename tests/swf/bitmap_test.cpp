// Bitmaps: raw and PNG pixels premultiplied and compressed, JPEG embedded as
// read, and the failure table (GIF, broken PNG and JPEG, failing streams).

#include "swf_test.h"

#include <cstdlib>
#include <cstring>
#include <png.h>
#include <zlib.h>

namespace swftest {
namespace {

// Drives the bitmap decoders and the movie writer from end to end: images are built in memory,
// turned into bitmaps, placed in a movie, and the tags of the written movie are compared with the
// bytes expected. The PNG and JPEG builders feed input_of, whose Input goes to a decoder and is
// destroyed before the bitmap is used, so a bitmap must not depend on its source. The error and
// warning lists gathered by the base fixture are part of what is checked, since bad images mostly
// fail by giving null alone. A movie is destroyed before the objects placed in it.
class Bitmaps : public SwfTest {
  protected:
    // Pixels of the one lossless bitmap tag of a movie placing b.
    static Bytes placed_pixels(swf::Bitmap *b, int &w, int &h) {
        swf::Movie *m = swf::Movie::create();
        m->add(b);
        auto tags = tags_with_code(movie_bytes(*m), 36);
        swf::destroy(m);
        // The body must hold a 7-byte header (id, format, width, height) before the zlib data.
        // Anything but a single tag of format 5 gives an empty result, which fails the caller's
        // comparison.
        if (tags.size() != 1 || tags[0].body.size() < 7 || tags[0].body[2] != 5) return {};
        const Bytes &t = tags[0].body;
        // Sizes are stored low byte first: bytes 3 and 0 give 3 | 0 << 8 = 3.
        w = t[3] | t[4] << 8;
        h = t[5] | t[6] << 8;
        Bytes out(static_cast<std::size_t>(w) * h * 4);
        uLongf n = out.size();
        // Pixels too many for w * h * 4 bytes make uncompress fail, and too few leave n short, so
        // both count as a mismatch.
        if (uncompress(out.data(), &n, t.data() + 7, t.size() - 7) != Z_OK || n != out.size())
            return {};
        return out;
    }
    static swf::Input *input_of(const Bytes &bytes) {
        // The extra byte keeps the allocation non-empty when there are no bytes, as malloc(0) may
        // give null. The buffer must come from malloc and is not freed here, as it is handed to
        // the Input.
        auto *buf = static_cast<unsigned char *>(std::malloc(bytes.size() + 1));
        if (!bytes.empty()) std::memcpy(buf, bytes.data(), bytes.size());
        return swf::Input::from_malloced(buf, bytes.size());
    }
};

// A PNG of RGBA pixels, written with libpng.
Bytes png_of(const Bytes &rgba, int w, int h) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer, this call only works out the size needed; the second call does the writing.
    // A row stride of 0 means rows are packed without gaps.
    png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
    Bytes out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr))
        return {};
    // The second call sets size to the bytes really written, so the buffer is cut to that length.
    out.resize(size);
    return out;
}

// The smallest marker structure: SOI, APP0, SOF0 of w x h, SOS, EOI.
Bytes jpeg_of(int w, int h) {
    // The height goes in before the width, each high byte first: 5 x 3 is written as 0, 3, 0, 5.
    Bytes j = {0xFF,
               0xD8,
               0xFF,
               0xE0,
               0x00,
               0x04,
               'J',
               'F',
               0xFF,
               0xC0,
               0x00,
               0x0B,
               0x08,
               static_cast<std::uint8_t>(h >> 8),
               static_cast<std::uint8_t>(h),
               static_cast<std::uint8_t>(w >> 8),
               static_cast<std::uint8_t>(w),
               0x01,
               0x01,
               0x11,
               0x00,
               0xFF,
               0xDA,
               0x00,
               0x08,
               0x01,
               0x01,
               0x00,
               0x00,
               0x3F,
               0x00,
               0x12,
               0x34,
               0xFF,
               0x00,
               0x56,
               0xFF,
               0xD9};
    return j;
}

TEST_F(Bitmaps, RawPixelsAreKeptAsGiven) {
    Bytes argb(3 * 2 * 4);
    // There are 24 bytes, so the largest value is 23 * 11 = 253 and none wraps around.
    for (std::size_t i = 0; i < argb.size(); ++i)
        argb[i] = static_cast<std::uint8_t>(i * 11);
    // Alpha is the first byte of each pixel. At 255, premultiplying would leave the colours
    // unchanged, so the input can be compared directly with the output.
    for (std::size_t i = 0; i < argb.size(); i += 4)
        argb[i] = 255; // opaque
    swf::Bitmap *b = swf::Bitmap::from_raw(argb.data(), 0, 3, 3, 2);
    ASSERT_NE(b, nullptr);
    argb[1] ^= 0xFF; // the bitmap made its own copy
    int w = 0, h = 0;
    Bytes px = placed_pixels(b, w, h);
    // Undoes the flip (11 became 244, now 11 again) so that argb is once more what the bitmap was
    // given.
    argb[1] ^= 0xFF;
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(px, argb);
    EXPECT_EQ(b->width(), 3);
    EXPECT_EQ(b->height(), 2);
    EXPECT_FLOAT_EQ(static_cast<swf::Character *>(b)->width(), 3.0f);
    swf::destroy(b);
}

TEST_F(Bitmaps, PngIsPremultipliedArgb) {
    const Bytes rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 200, 100, 50, 51};
    Bytes png = png_of(rgba, 2, 2);
    ASSERT_FALSE(png.empty());
    std::string path = scratch_path("four.png");
    write_file(path, png);
    swf::Input *in = input_of(png);
    swf::Bitmap *from_memory = swf::Bitmap::from_png(in);
    swf::destroy(in);
    swf::Bitmap *from_file = swf::Bitmap::from_png_file(path.c_str());
    // Alpha moves to the front and each colour is scaled by alpha / 255: 200, 100, 50 at alpha 51
    // become 40, 20, 10, and the pixel with alpha 0 loses its blue altogether.
    const Bytes expected = {255, 255, 0, 0, 128, 0, 128, 0, 0, 0, 0, 0, 51, 40, 20, 10};
    for (swf::Bitmap *b : {from_memory, from_file}) {
        ASSERT_NE(b, nullptr);
        int w = 0, h = 0;
        EXPECT_EQ(placed_pixels(b, w, h), expected);
        EXPECT_EQ(b->width(), 2);
        swf::destroy(b);
    }
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(warnings.empty());
}

TEST_F(Bitmaps, JpegIsEmbeddedThroughItsEnd) {
    Bytes jpeg = jpeg_of(5, 3);
    Bytes with_tail = jpeg;
    // Bytes after the end marker must not reach the tag, which is compared with the JPEG without
    // them.
    with_tail.insert(with_tail.end(), {0x00, 0x11, 0x22});
    swf::Input *in = input_of(with_tail);
    swf::Bitmap *b = swf::Bitmap::from_jpeg(in);
    swf::destroy(in);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->width(), 5);
    EXPECT_EQ(b->height(), 3);
    swf::Movie *m = swf::Movie::create();
    m->add(b);
    Bytes file = movie_bytes(*m);
    swf::destroy(m);
    auto tags = tags_with_code(file, 21);
    ASSERT_EQ(tags.size(), 1u);
    // The first two bytes of the body are the character id; the image follows.
    Bytes body(tags[0].body.begin() + 2, tags[0].body.end());
    EXPECT_EQ(body, jpeg);
    // The bitmap tags take the long header form.
    std::size_t at = 0;
    // A tag header is code << 6 | length, low byte first, and a length of 0x3F announces a
    // separate 32-bit length. This body has only 40 bytes and would fit the short form, so its
    // length alone does not explain the long one.
    for (std::size_t i = 0; i + 1 < file.size(); ++i)
        if ((file[i] | file[i + 1] << 8) == (21 << 6 | 0x3F)) at = i;
    EXPECT_NE(at, 0u);
    swf::destroy(b);

    std::string path = scratch_path("stream.jpg");
    write_file(path, jpeg);
    std::FILE *f = std::fopen(path.c_str(), "rb");
    swf::Bitmap *from_stream = swf::Bitmap::from_jpeg_stream(f); // takes f over
    ASSERT_NE(from_stream, nullptr);
    EXPECT_EQ(from_stream->data(), jpeg);
    swf::destroy(from_stream);
    EXPECT_TRUE(errors.empty() && warnings.empty());
}

TEST_F(Bitmaps, FailuresGiveNull) {
    Bytes png = png_of({1, 2, 3, 4, 5, 6, 7, 8}, 2, 1);
    Bytes truncated_png(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    Bytes bad_crc = png;
    bad_crc[20] ^= 0x55; // inside IHDR
    Bytes no_frame = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0, 0, 0xFF, 0xD9};
    Bytes cut_jpeg = jpeg_of(5, 3);
    // Fourteen bytes end after the first of the two height bytes, before any of the width.
    cut_jpeg.resize(14);
    Bytes zero_size = jpeg_of(0, 3);
    struct Case {
        const char *name;
        Bytes bytes;
        bool png;
    };
    const Case cases[] = {
        {"empty png", {}, true},
        {"png signature only", Bytes(png.begin(), png.begin() + 8), true},
        {"truncated png", truncated_png, true},
        {"png with a bad header crc", bad_crc, true},
        {"jpeg given as png", jpeg_of(5, 3), true},
        {"jpeg without a frame header", no_frame, false},
        {"jpeg cut inside its frame header", cut_jpeg, false},
        {"jpeg of width 0", zero_size, false},
        {"png given as jpeg", png, false},
        {"empty jpeg", {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        swf::Input *in = input_of(c.bytes);
        swf::Bitmap *b = c.png ? swf::Bitmap::from_png(in) : swf::Bitmap::from_jpeg(in);
        EXPECT_EQ(b, nullptr);
        // On the expected path b is null, so destroy must accept null; a bitmap given by mistake
        // is still released.
        swf::destroy(b);
        swf::destroy(in);
    }
    EXPECT_EQ(swf::Bitmap::from_png_file(scratch_path("missing.png").c_str()), nullptr);
    // A failed JPEG stream is left open for the caller to close.
    std::string path = scratch_path("bad.jpg");
    write_file(path, no_frame);
    std::FILE *f = std::fopen(path.c_str(), "rb");
    EXPECT_EQ(swf::Bitmap::from_jpeg_stream(f), nullptr);
    EXPECT_EQ(std::fclose(f), 0);
    // Checked before the GIF calls, which add errors: none of the failures above may report
    // anything.
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(warnings.empty());

    // GIF calls the error handler once and gives null.
    swf::Input *gif = input_of({'G', 'I', 'F', '8', '9', 'a'});
    EXPECT_EQ(swf::Bitmap::from_gif(gif), nullptr);
    swf::destroy(gif);
    EXPECT_EQ(swf::Bitmap::from_gif_file("x.gif"), nullptr);
    EXPECT_EQ(errors, (std::vector<std::string>{"GIF images are not supported",
                                                "GIF images are not supported"}));
}

TEST_F(Bitmaps, ImageWiderThanTheFormatIsRefusedWithAWarning) {
    // 70000 is more than 65535, the most a 16-bit width field can hold, though PNG itself allows
    // it.
    Bytes wide = png_of(Bytes(70000 * 4, 200), 70000, 1);
    ASSERT_FALSE(wide.empty());
    swf::Input *in = input_of(wide);
    EXPECT_EQ(swf::Bitmap::from_png(in), nullptr);
    swf::destroy(in);
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(errors.empty());
}

// Damaged copies of valid images never crash the decoders, and whatever
// they give is a bitmap of a sane size.
TEST_F(Bitmaps, DamagedImagesAreHandled) {
    Bytes rgba(8 * 8 * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<std::uint8_t>(i * 7);
    const Bytes sources[] = {png_of(rgba, 8, 8), jpeg_of(8, 8)};
    std::uint32_t seed = 1;
    // The fixed seed makes each run damage the same bytes, so a failing round can be repeated.
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (int round = 0; round < 400; ++round) {
        // Even rounds take the PNG and odd ones the JPEG, which must match the decoder chosen
        // below.
        const Bytes &src = sources[round % 2];
        Bytes damaged = src;
        // One to four bytes are hit. The XOR value lies in 1..255, never 0, so each hit changes
        // its byte.
        for (int k = 0; k < 1 + round % 4; ++k)
            damaged[next() % damaged.size()] ^= 1 + next() % 255;
        // The new length is below the old one and may be 0, so empty input can come up too.
        if (round % 5 == 0) damaged.resize(next() % damaged.size());
        swf::Input *in = input_of(damaged);
        swf::Bitmap *b = round % 2 ? swf::Bitmap::from_jpeg(in) : swf::Bitmap::from_png(in);
        if (b) {
            EXPECT_GT(b->width(), 0);
            EXPECT_GT(b->height(), 0);
        }
        swf::destroy(b);
        swf::destroy(in);
    }
    // Warnings are not checked, so a damaged image may raise one without failing the test.
    EXPECT_TRUE(errors.empty());
}

TEST_F(Bitmaps, FailingStreamWritesNothing) {
    swf::Movie *m = swf::Movie::create();
    swf::Shape *s = swf::Shape::create();
    s->draw_line_to(1, 1);
    m->add(s);
    std::string path = scratch_path("readonly.swf");
    // The file must exist before it can be opened for reading; writes to that stream then fail.
    write_file(path, {});
    std::FILE *readonly = std::fopen(path.c_str(), "rb");
    EXPECT_EQ(m->output(readonly), -1);
    std::fclose(readonly);
    EXPECT_TRUE(read_file(path).empty());
    // Where this device exists it opens normally, but writes fail for lack of space. Stdio may
    // notice this only when its buffer is flushed, so the -1 must cover that as well. Elsewhere
    // the step is skipped.
    if (std::FILE *full = std::fopen("/dev/full", "wb")) {
        EXPECT_EQ(m->output(full), -1);
        std::fclose(full);
    }
    // A movie that cannot be built leaves the stream untouched.
    swf::MovieClip *loop = swf::MovieClip::create();
    // A clip that contains itself has no end to its nesting, so the movie cannot be written.
    loop->add(loop);
    m->add(loop);
    std::FILE *out = std::fopen(path.c_str(), "wb");
    EXPECT_EQ(m->output(out), -1);
    std::fclose(out);
    EXPECT_TRUE(read_file(path).empty());
    // The count covers the whole test: the failed streams and the loop together give a single
    // message.
    EXPECT_EQ(errors.size(), 1u);
    swf::destroy(m);
    swf::destroy(loop);
    swf::destroy(s);
}

} // namespace
} // namespace swftest
