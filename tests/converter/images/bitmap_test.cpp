/*
 * Loads images through the bitmap functions of the library and compares status, size and pixels
 * with values worked out by hand or with a second decoding. Images are encoded in memory by the
 * helpers, then handed over as a path, a file URL, a data URI or an address on a local HTTP
 * server, so the same bytes can be tried by several routes. Broken images, sizes beyond the limits
 * and cut downloads must give a status without pixels. The last tests point TMPDIR at a directory
 * of their own and count its entries to see which temporary files remain.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <zlib.h>

#include "http_server.h"
#include "image_encode.h"
#include "image_movie.h"
#include "process.h"
#include "svgdoc/image.h"
#include "svgdoc/resource.h"

// Decoding images to premultiplied B, G, R, A pixels, from every kind of reference.

using testsupport::base64;
using testsupport::encode_jpeg;
using testsupport::encode_jpeg_color;
using testsupport::encode_png;
using testsupport::encode_png_rgba;
using testsupport::JpegMarker;
using testsupport::JpegSpec;
using testsupport::percent_encode;
using testsupport::PngSpec;
using testsupport::TempDir;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Starts with values that a load should not leave behind, so an output that was not written shows
// up in the comparisons, for example a width of -1 where 0 is expected.
struct Loaded {
    svgdoc_status_t status = static_cast<svgdoc_status_t>(-1);
    int width = -1;
    int height = -1;
    Bytes pixels;
};

// Copies the pixels into a vector and frees the buffer, which belongs to the caller. Whenever the
// status is not 0 it also checks that no buffer was handed out, so the tests need not repeat that.
Loaded load(const std::string &reference) {
    Loaded r;
    unsigned char *pixels = nullptr;
    r.status = svgdoc_bitmap_load(reference.c_str(), &pixels, &r.width, &r.height);
    if (pixels) {
        // The cast makes the whole product size_t, so it is not computed in int.
        r.pixels.assign(pixels, pixels + size_t(r.width) * r.height * 4);
        std::free(pixels);
    }
    if (r.status != 0) {
        EXPECT_EQ(pixels, nullptr) << "pixels handed out on failure";
    }
    return r;
}

// The type is given as image/png whatever the bytes are. JPEG data goes through here too and must
// still decode, so the format has to be found from the bytes and not from this label.
std::string data_uri(const std::string &bytes) {
    return "data:image/png;base64," + base64(bytes);
}

PngSpec png(int w, int h, int color_type, int depth, Bytes samples) {
    PngSpec s;
    s.width = w;
    s.height = h;
    s.color_type = color_type;
    s.bit_depth = depth;
    s.samples = std::move(samples);
    return s;
}

struct PngCase {
    const char *name;
    PngSpec spec;
    Bytes bgra; // expected, premultiplied
};

std::vector<PngCase> png_cases() {
    // Three pixels using entries 0, 1 and 2. Entry 0 is red with alpha 128, which premultiplies to
    // {0, 0, 128, 128}; entry 2 has alpha 0, so its blue vanishes.
    PngSpec palette = png(3, 1, 3, 8, {0, 1, 2});
    palette.palette = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    palette.alpha = {128, 255, 0};
    // Two pixels share the byte, high half first: 0x10 means entry 1 and then entry 0, so the
    // second palette colour comes out first.
    PngSpec palette4 = png(2, 1, 3, 4, {0x10});
    palette4.palette = {10, 20, 30, 200, 100, 50};
    // Each colour is multiplied by alpha / 255: grey 200 with alpha 128 gives 100.4 and so 100.
    // Samples of 16 bits keep their high byte, so 0x80FF becomes 0x80. Smaller depths are packed
    // from the top bit and spread over 0..255: 0xA0 is 1, 0, 1, 0 in single bits, and 0x60 starts
    // with the 2-bit values 1 and 2, which become 85 and 170.
    return {
        {"grey",
         png(3, 1, 0, 8, {0, 128, 255}),
         {0, 0, 0, 255, 128, 128, 128, 255, 255, 255, 255, 255}},
        {"grey and alpha", png(2, 1, 4, 8, {200, 128, 255, 0}), {100, 100, 100, 128, 0, 0, 0, 0}},
        {"palette with tRNS", palette, {0, 0, 128, 128, 0, 255, 0, 255, 0, 0, 0, 0}},
        {"4-bit palette", palette4, {50, 100, 200, 255, 30, 20, 10, 255}},
        {"RGB", png(2, 1, 2, 8, {10, 20, 30, 255, 0, 1}), {30, 20, 10, 255, 1, 0, 255, 255}},
        {"RGBA",
         png(2, 1, 6, 8, {255, 255, 255, 51, 100, 50, 200, 255}),
         {51, 51, 51, 51, 200, 50, 100, 255}},
        {"16-bit RGB",
         png(1, 1, 2, 16, {0xFF, 0x00, 0x12, 0x34, 0x80, 0xFF}),
         {0x80, 0x12, 0xFF, 255}},
        {"16-bit grey", png(1, 1, 0, 16, {0xAB, 0xCD}), {0xAB, 0xAB, 0xAB, 255}},
        {"16-bit RGBA", png(1, 1, 6, 16, {0xFF, 0xFF, 0, 0, 0, 0, 0x80, 0x00}), {0, 0, 128, 128}},
        {"1-bit grey",
         png(4, 1, 0, 1, {0xA0}),
         {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255}},
        {"2-bit grey", png(2, 1, 0, 2, {0x60}), {85, 85, 85, 255, 170, 170, 170, 255}},
    };
}

TEST(BitmapLoad, PngPixelsArePremultipliedBgraFromFilesAndMemory) {
    TempDir dir;
    for (const PngCase &c : png_cases()) {
        SCOPED_TRACE(c.name);
        const std::string bytes = encode_png(c.spec);
        // The same name is written again for each case, so a load that reused an earlier result
        // for this path would show as wrong pixels.
        const std::string path = dir.write("image.png", bytes);
        for (const std::string &reference : {path, "file://" + path, data_uri(bytes)}) {
            // A data URI can be long; its first 40 characters are enough to tell the kind of
            // reference.
            SCOPED_TRACE(reference.substr(0, 40));
            Loaded r = load(reference);
            ASSERT_EQ(r.status, 0);
            EXPECT_EQ(r.width, c.spec.width);
            EXPECT_EQ(r.height, c.spec.height);
            EXPECT_EQ(r.pixels, c.bgra);
        }
    }
}

// A pattern that differs at every pixel, so that a misplaced pass shows.
Bytes varied_rgba(int w, int h) {
    Bytes rgba;
    // Values are in R, G, B, A order, and the cast wraps the colours at 256. Alpha stays within
    // 40..255, so a pixel is never fully transparent and its colour is not lost when
    // premultiplied.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int k : {x * 13 + y, y * 29 + x * 3, (x ^ y) * 7, 40 + (x * y * 11) % 216})
                rgba.push_back(std::uint8_t(k));
    return rgba;
}

TEST(BitmapLoad, InterlacedPngDecodesLikeItsTwin) {
    // Interlacing works on tiles of 8 x 8. The small sizes leave some of the seven passes empty,
    // with 1 x 1 using just the first, while 9 and 17 reach one pixel into a further tile.
    for (auto [w, h] : {std::pair{1, 1}, {3, 5}, {9, 9}, {17, 4}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const Bytes rgba = varied_rgba(w, h);
        const Loaded plain = load(data_uri(encode_png_rgba(w, h, rgba, false)));
        const Loaded interlaced = load(data_uri(encode_png_rgba(w, h, rgba, true)));
        ASSERT_EQ(plain.status, 0);
        ASSERT_EQ(interlaced.status, 0);
        EXPECT_EQ(interlaced.pixels, plain.pixels);
        // Spot check of the premultiplied last pixel.
        const size_t last = rgba.size() - 4;
        const unsigned a = rgba[last + 3];
        // Byte 0 is blue, which sits at offset 2 in the source. The integer division rounds down
        // and the loader must do the same: in the 17 x 4 image the last pixel has blue 133 and
        // alpha 136, which is 70.9 and has to give 70.
        EXPECT_EQ(plain.pixels[last + 0], rgba[last + 2] * a / 255);
        EXPECT_EQ(plain.pixels[last + 2], rgba[last + 0] * a / 255);
        EXPECT_EQ(plain.pixels[last + 3], a);
    }
}

Bytes repeated(const Bytes &sample, int w, int h) {
    Bytes out;
    for (int i = 0; i < w * h; ++i)
        out.insert(out.end(), sample.begin(), sample.end());
    return out;
}

void expect_near_each(const Bytes &actual, const Bytes &expected, int tolerance) {
    // Sizes are compared first because the loop indexes both vectors by the length of actual. A
    // failed ASSERT leaves this helper and not the calling test, and it stops at the first wrong
    // byte instead of reporting every one.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        ASSERT_NEAR(actual[i], expected[i], tolerance) << "byte " << i;
}

struct JpegCase {
    const char *name;
    JpegSpec spec;
    Bytes pixel; // expected B, G, R, A of every pixel, within the codec's rounding
};

std::vector<JpegCase> jpeg_cases() {
    // Fills the whole image with one sample, so that the lossy coding has no edges to blur and
    // each pixel can be held against a single expected value.
    auto spec = [](int components, Bytes sample, JpegMarker marker, bool progressive,
                   bool ycck = false) {
        JpegSpec s;
        s.width = 16;
        s.height = 8;
        s.components = components;
        s.marker = marker;
        s.progressive = progressive;
        s.ycck = ycck;
        for (int i = 0; i < s.width * s.height; ++i)
            s.samples.insert(s.samples.end(), sample.begin(), sample.end());
        return s;
    };
    // For four components, each of the first three is multiplied by the fourth over 255. With 255,
    // 255, 255, 128 that gives 128 for every colour, and {255, 128, 0, 255} gives red 255, green
    // 128 and blue 0, stored as B, G, R.
    return {
        {"baseline JFIF", spec(3, {200, 40, 10}, JpegMarker::jfif, false), {10, 40, 200, 255}},
        {"Exif", spec(3, {20, 220, 90}, JpegMarker::exif, false), {90, 220, 20, 255}},
        {"no marker", spec(3, {0, 0, 255}, JpegMarker::none, false), {255, 0, 0, 255}},
        {"greyscale", spec(1, {77}, JpegMarker::jfif, false), {77, 77, 77, 255}},
        {"progressive", spec(3, {250, 250, 0}, JpegMarker::jfif, true), {0, 250, 250, 255}},
        // Stored inverted: C, M, Y, K of 255 mean none of that ink.
        {"CMYK", spec(4, {255, 128, 0, 255}, JpegMarker::none, false), {0, 128, 255, 255}},
        {"CMYK with black",
         spec(4, {255, 255, 255, 128}, JpegMarker::none, false),
         {128, 128, 128, 255}},
        {"YCCK", spec(4, {0, 255, 255, 255}, JpegMarker::none, false, true), {255, 255, 0, 255}},
    };
}

TEST(BitmapLoad, JpegPixelsFromFilesAndMemory) {
    TempDir dir;
    for (const JpegCase &c : jpeg_cases()) {
        SCOPED_TRACE(c.name);
        const std::string bytes = encode_jpeg(c.spec);
        const std::string path = dir.write("image.jpg", bytes);
        for (const std::string &reference : {path, data_uri(bytes)}) {
            SCOPED_TRACE(reference.substr(0, 40));
            Loaded r = load(reference);
            ASSERT_EQ(r.status, 0);
            EXPECT_EQ(r.width, 16);
            EXPECT_EQ(r.height, 8);
            // JPEG is lossy, so a byte may be off by up to 3.
            expect_near_each(r.pixels, repeated(c.pixel, 16, 8), 3);
        }
    }
}

TEST(BitmapLoad, EveryKindOfReferenceGivesTheSamePixels) {
    const std::string bytes =
        encode_png_rgba(2, 2, {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 9, 9, 9, 255});
    // The base64 form serves as the reference that the other routes are compared with.
    const Loaded expected = load(data_uri(bytes));
    ASSERT_EQ(expected.status, 0);
    TestHttpServer server;
    server.add("/a.png", http_route(200, bytes));
    ASSERT_TRUE(server.start());
    TempDir dir;
    const std::string path = dir.write("a.png", bytes);
    // The name with a space is reached through %20 in the file URL, so that load succeeds only if
    // the escape is decoded.
    dir.write("a b.png", bytes);
    // Among the data URIs, one leaves out the media type and one carries percent-encoded bytes
    // without base64; both forms are valid.
    const std::string references[] = {
        path,
        "file://" + dir.path() + "/a%20b.png",
        "data:image/png;base64," + base64(bytes),
        "data:;base64," + base64(bytes),
        "data:image/png," + percent_encode(bytes),
        server.url("/a.png"),
    };
    for (const std::string &reference : references) {
        SCOPED_TRACE(reference.substr(0, 48));
        const Loaded r = load(reference);
        ASSERT_EQ(r.status, 0);
        EXPECT_EQ(r.width, 2);
        EXPECT_EQ(r.pixels, expected.pixels);
    }
}

// A cut JPEG is treated differently from a cut PNG: the load succeeds with the declared size,
// whereas the PNG cases in the next test are parse errors.
TEST(BitmapLoad, TruncatedJpegStillGivesAFullSizeImage) {
    JpegSpec spec;
    spec.width = 32;
    spec.height = 24;
    for (int i = 0; i < 32 * 24 * 3; ++i)
        spec.samples.push_back(std::uint8_t(i * 37 % 251));
    const std::string bytes = encode_jpeg(spec);
    // FF DA is the marker that starts the compressed scan. Cutting after it keeps the headers
    // whole, so the size is known; taking two bytes off the end removes just the end marker.
    const size_t scan = bytes.find("\xFF\xDA");
    ASSERT_NE(scan, std::string::npos);
    TempDir dir;
    // Cut in the middle of the scan, and just before the end marker.
    for (size_t keep : {scan + (bytes.size() - scan) / 2, bytes.size() - 2}) {
        const std::string cut = bytes.substr(0, keep);
        for (const std::string &reference : {data_uri(cut), dir.write("cut.jpg", cut)}) {
            const Loaded r = load(reference);
            ASSERT_EQ(r.status, 0) << keep;
            EXPECT_EQ(r.width, 32);
            EXPECT_EQ(r.height, 24);
            // The fourth byte is the alpha of the first pixel, which is opaque since JPEG has no
            // transparency.
            EXPECT_EQ(r.pixels[3], 255);
        }
    }
}

TEST(BitmapLoad, FailuresGiveTheirStatusAndNothing) {
    const std::string good = encode_png_rgba(8, 8, varied_rgba(8, 8));
    const std::string jpeg = encode_jpeg_color(8, 8, 1, 2, 3);
    TempDir dir;
    dir.make_dir("folder.png");
    // A FIFO nobody writes to would block a reader for ever.
    ASSERT_EQ(mkfifo(dir.file("fifo.png").c_str(), 0600), 0);
    // The cuts follow the PNG layout. The signature is 8 bytes; with the length, type and 13 data
    // bytes of IHDR that makes 29, so byte 29 is the first of its checksum, and flipping one bit
    // there spoils it. The closing IEND chunk is 12 bytes long.
    struct Case {
        const char *name;
        std::string reference;
        // A reference that is not a readable regular file counts as not found, bytes that are not
        // a whole image are a parse error, and a data URI that cannot be decoded is an invalid
        // value.
        svgdoc_status_t status;
    } cases[] = {
        {"empty reference", "", SVGDOC_STATUS_FILE_NOT_FOUND},
        {"missing file", dir.file("none.png"), SVGDOC_STATUS_FILE_NOT_FOUND},
        {"directory", dir.file("folder.png"), SVGDOC_STATUS_FILE_NOT_FOUND},
        {"FIFO", dir.file("fifo.png"), SVGDOC_STATUS_FILE_NOT_FOUND},
        {"device", "/dev/zero", SVGDOC_STATUS_FILE_NOT_FOUND},
        {"PNG cut in its pixels", data_uri(good.substr(0, good.size() / 2)),
         SVGDOC_STATUS_PARSE_ERROR},
        {"PNG file cut in its pixels", dir.write("cut.png", good.substr(0, good.size() / 2)),
         SVGDOC_STATUS_PARSE_ERROR},
        {"PNG without its end", data_uri(good.substr(0, good.size() - 12)),
         SVGDOC_STATUS_PARSE_ERROR},
        {"PNG signature alone", data_uri(good.substr(0, 8)), SVGDOC_STATUS_PARSE_ERROR},
        {"PNG with a bad checksum",
         data_uri(good.substr(0, 29) + char(good[29] ^ 1) + good.substr(30)),
         SVGDOC_STATUS_PARSE_ERROR},
        {"JPEG header alone", data_uri(jpeg.substr(0, 20)), SVGDOC_STATUS_PARSE_ERROR},
        {"text", data_uri("GIF89a is not what we read"), SVGDOC_STATUS_PARSE_ERROR},
        {"text file", dir.write("t.png", "hello"), SVGDOC_STATUS_PARSE_ERROR},
        {"empty data", "data:image/png;base64,", SVGDOC_STATUS_PARSE_ERROR},
        {"empty file", dir.write("e.png", ""), SVGDOC_STATUS_PARSE_ERROR},
        {"bad base64 padding", "data:;base64,ab=c", SVGDOC_STATUS_INVALID_VALUE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded r = load(c.reference);
        EXPECT_EQ(r.status, c.status);
        // Loaded starts with -1, so a zero here proves that the call itself cleared the size on
        // failure.
        EXPECT_EQ(r.width, 0);
        EXPECT_EQ(r.height, 0);
    }
    unsigned char *pixels = nullptr;
    int w = 0, h = 0;
    // A null reference has to be reported like a missing file.
    EXPECT_EQ(svgdoc_bitmap_load(nullptr, &pixels, &w, &h), SVGDOC_STATUS_FILE_NOT_FOUND);
}

// The IHDR of a PNG declaring w x h pixels, with a correct checksum, and one tiny IDAT.
std::string png_header(std::uint32_t w, std::uint32_t h) {
    std::string chunk = "IHDR";
    for (std::uint32_t v : {w, h})
        for (int k = 3; k >= 0; --k)
            chunk += char((v >> (8 * k)) & 0xFF);
    // The length is passed explicitly because the literal contains zero bytes, at which a plain C
    // string would end.
    chunk += std::string("\x08\x06\x00\x00\x00", 5);
    std::string out = "\x89PNG\r\n\x1a\n";
    // The length field counts the data alone: two sizes of 4 bytes plus 5 more make 13, or 0x0d.
    out += std::string("\x00\x00\x00\x0d", 4) + chunk;
    // A PNG checksum covers the chunk type and the data but not the length, which is why chunk
    // starts with IHDR and the length is added outside it.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef *>(chunk.data()), chunk.size());
    for (int k = 3; k >= 0; --k)
        out += char((crc >> (8 * k)) & 0xFF);
    // This IDAT has length zero, so the image declares a size but holds no pixel data. A load that
    // accepts the size must then fail on the data.
    return out + std::string("\x00\x00\x00\x00IDAT\x35\xaf\x06\x1e", 12);
}

// A JPEG whose frame header says w x h (the bytes after it are a tiny image's).
std::string jpeg_declaring(unsigned w, unsigned h) {
    std::string bytes = encode_jpeg_color(8, 8, 5, 5, 5);
    // FF C0 starts a baseline frame header. After the marker come two bytes of length and one of
    // precision, so the height is at offsets 5 and 6 and the width at 7 and 8, high byte first.
    // Both values must fit in 16 bits.
    const size_t sof = bytes.find("\xFF\xC0");
    bytes[sof + 5] = char(h >> 8);
    bytes[sof + 6] = char(h & 0xFF);
    bytes[sof + 7] = char(w >> 8);
    bytes[sof + 8] = char(w & 0xFF);
    return bytes;
}

// Status tells the two reasons apart: a size that is valid but too large gives NO_MEMORY, and one
// the format does not allow, such as a PNG side of 2^31 or a JPEG height of 0, is a parse error.
// In the 8193 x 8192 case both sides are far below 65,536, but the product, 67,117,056, is above
// 2^26 = 67,108,864, so it is the pixel count that fails.
TEST(BitmapLoad, ImagesAboveTheLimitsFailBeforeAllocating) {
    struct Case {
        const char *name;
        std::string bytes;
        svgdoc_status_t status;
    } cases[] = {
        {"PNG of 100,000 x 100,000", png_header(100000, 100000), SVGDOC_STATUS_NO_MEMORY},
        {"PNG of 2^31-1 a side", png_header(0x7FFFFFFF, 0x7FFFFFFF), SVGDOC_STATUS_NO_MEMORY},
        {"PNG 65,536 wide", png_header(65536, 1), SVGDOC_STATUS_NO_MEMORY},
        {"PNG of 2^26 + 1 pixels", png_header(8193, 8192), SVGDOC_STATUS_NO_MEMORY},
        {"PNG side 2^31, beyond the format", png_header(0x80000000u, 1), SVGDOC_STATUS_PARSE_ERROR},
        {"JPEG of 65,535 x 65,535", jpeg_declaring(65535, 65535), SVGDOC_STATUS_NO_MEMORY},
        {"JPEG of 65,000 x 65,000", jpeg_declaring(65000, 65000), SVGDOC_STATUS_NO_MEMORY},
        {"JPEG without height", jpeg_declaring(8, 0), SVGDOC_STATUS_PARSE_ERROR},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded r = load(data_uri(c.bytes));
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(r.pixels.empty());
    }
    // Just inside the limit, a side of 65,535 decodes (the data is short: rows of zeros
    // are missing, so the decode fails on the data, not on the size).
    EXPECT_EQ(load(data_uri(png_header(65535, 1))).status, SVGDOC_STATUS_PARSE_ERROR);
}

// Temporary files go to $TMPDIR, pointed at a fresh directory for the test.
class TempFiles : public ::testing::Test {
  protected:
    // Declared before tmpdir, whose initializer needs its path. Members are destroyed in reverse
    // order, so the directory outlasts the object that holds the variable.
    TempDir dir;
    imgfix::ScopedEnv tmpdir{"TMPDIR", dir.path()};
};

// Covers a good image, a body that is not an image, a PNG cut inside its first chunk and a 404
// answer. Whatever the outcome, the directory must be empty afterwards.
TEST_F(TempFiles, DownloadedImagesLeaveNoFileAfterSuccessOrFailure) {
    const std::string good = encode_png_rgba(1, 1, {1, 2, 3, 4});
    TestHttpServer server;
    server.add("/good.png", http_route(200, good));
    server.add("/bad.png", http_route(200, "not an image"));
    server.add("/cut.png", http_route(200, good.substr(0, 30)));
    server.add("/gone.png", http_route(404, "no"));
    ASSERT_TRUE(server.start());
    EXPECT_EQ(load(server.url("/good.png")).status, 0);
    EXPECT_EQ(load(server.url("/bad.png")).status, SVGDOC_STATUS_PARSE_ERROR);
    EXPECT_EQ(load(server.url("/cut.png")).status, SVGDOC_STATUS_PARSE_ERROR);
    EXPECT_NE(load(server.url("/gone.png")).status, 0);
    // One load must make one request and not fetch the image a second time.
    EXPECT_EQ(server.requests("/good.png"), 1);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(dir.entries().empty()) << dir.entries().front();
}

TEST_F(TempFiles, DownloadsKeepTheFetchLimits) {
    const std::string big = encode_png_rgba(64, 64, varied_rgba(64, 64));
    // The limit set below is 1000 bytes, so a smaller image would pass and the test would prove
    // nothing.
    ASSERT_GT(big.size(), 1000u);
    TestHttpServer server;
    server.add("/big.png", http_route(200, big));
    ASSERT_TRUE(server.start());
    // The limits are set without a handle and so hold for later loads too. They are put back right
    // after the one capped load, and the last load checks that the same image then arrives
    // complete.
    const svgdoc_fetch_limits_t saved = svgdoc_fetch_get_limits();
    svgdoc_fetch_limits_t limits = saved;
    limits.max_bytes = 1000;
    svgdoc_fetch_set_limits(&limits);
    const Loaded capped = load(server.url("/big.png"));
    svgdoc_fetch_set_limits(&saved);
    EXPECT_NE(capped.status, 0);
    EXPECT_TRUE(capped.pixels.empty());
    EXPECT_TRUE(dir.entries().empty());
    EXPECT_EQ(load(server.url("/big.png")).width, 64);
    EXPECT_TRUE(dir.entries().empty());
}

TEST_F(TempFiles, FetchToFileNamesLocalFilesAndMakesTemporaryOnes) {
    const std::string bytes = encode_png_rgba(1, 1, {1, 2, 3, 4});
    const std::string local = dir.write("local.png", bytes);
    char *path = nullptr;
    int temporary = -1;
    // A local file is not copied: the result is its own path with temporary at 0. The string is
    // still allocated for the caller, who frees it, but the file must not be removed.
    ASSERT_EQ(svgdoc_bitmap_fetch_to_file(local.c_str(), &path, &temporary), 0);
    EXPECT_EQ(temporary, 0);
    EXPECT_STREQ(path, local.c_str());
    std::free(path);

    const std::string uri = data_uri(bytes);
    ASSERT_EQ(svgdoc_bitmap_fetch_to_file(uri.c_str(), &path, &temporary), 0);
    EXPECT_EQ(temporary, 1);
    EXPECT_EQ(testsupport::read_file(path), bytes);
    // The second entry beside local.png is the temporary file, which shows that it was created
    // under TMPDIR. Removing it brings the count back to one.
    EXPECT_EQ(dir.entries().size(), 2u);
    svgdoc_fetch_remove_temp_file(path);
    EXPECT_EQ(dir.entries().size(), 1u);

    // The cast gives both list elements the type const char *; a bare nullptr would keep the
    // compiler from deducing the list type.
    for (const char *none : {"", static_cast<const char *>(nullptr)}) {
        // A non-null marker that is never read through. The call has to overwrite it with null,
        // which an initial null could not show.
        path = reinterpret_cast<char *>(1);
        EXPECT_EQ(svgdoc_bitmap_fetch_to_file(none, &path, &temporary),
                  SVGDOC_STATUS_FILE_NOT_FOUND);
        EXPECT_EQ(path, nullptr);
    }
}

} // namespace
