// Malformed movies: every fault is reported, none crashes or hangs, and the
// file-level checks name what a writer got wrong.
#include "swf_bytes.h"
#include "swfread.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

using namespace swfbytes;

namespace {

// Matches a substring, so a case can name the telling part of a warning and leave its surrounding
// wording free. An empty list gives false, which lets the negative paths fail with no special
// handling.
bool has(const std::vector<std::string> &w, const std::string &what) {
    for (const std::string &s : w)
        if (s.find(what) != std::string::npos) return true;
    return false;
}

// Joins the warnings for a failure message. Each one starts with a newline, so it can be streamed
// straight after a case name; an empty list adds nothing.
std::string all(const std::vector<std::string> &w) {
    std::string s;
    for (const std::string &x : w)
        s += "\n  " + x;
    return s;
}

// One of each decoded tag kind, so truncation and corruption reach them all.
Bytes rich_tags() {
    // Two pixels of four bytes each, matching the 2 by 1 size written into the bitmap tag below.
    Bytes pixels = {255, 1, 2, 3, 255, 4, 5, 6};
    // compressBound gives only an upper limit. compress then writes the real length into n, and
    // the resize drops the unused tail, which would otherwise follow the zlib stream as stray
    // bytes.
    uLongf n = compressBound(pixels.size());
    Bytes z(n);
    compress(z.data(), &n, pixels.data(), pixels.size());
    z.resize(n);
    Bits shape;
    // Character 2: two empty rectangles, each padded to a byte, then the flags byte and a count of
    // one fill style.
    shape.u16(2).ub(5, 0).align().ub(5, 0).align().u8(1).u8(1);
    // The fill is a focal gradient (0x13) with an empty matrix and two entries at ratios 0 and
    // 255. The focal point comes last as 8.8 fixed point, so 0x0080 is 0.5.
    shape.u8(0x13)
        .u8(0)
        .ub(2, 1)
        .ub(2, 0)
        .ub(4, 2)
        .raw({0, 1, 2, 3, 4, 255, 5, 6, 7, 8})
        .u16(0x0080);
    // Join bits of 2 in 0x61 mean miter, so a limit (0x0400, 4.0) has to stand between the flags
    // and the colour.
    shape.u8(1).u16(40).u8(0x61).u8(0x01).u16(0x0400).raw({1, 2, 3, 4});
    // One index bit each for fills and lines. Flags 0x0B select move, fill 0 and line, so there is
    // no fill 1 index to write.
    shape.ub(4, 1).ub(4, 1).ub(1, 0).ub(5, 0x0B).ub(5, 6).sb(6, 20).sb(6, -20).ub(1, 1).ub(1, 1);
    // A curved edge. The width field holds the bit count less two, so 4 announces the 6-bit deltas
    // that follow.
    shape.ub(1, 1).ub(1, 0).ub(4, 4).sb(6, 10).sb(6, 10).sb(6, 10).sb(6, -10);
    shape.ub(1, 0).ub(5, 0);
    Bits place3;
    // The second flags byte, 0x07, announces a filter list, a blend mode and a bitmap cache byte.
    // They must follow in that order: one filter with id 6 and its 20 floats, then the two bytes
    // added after the loop.
    place3.u8(0x06).u8(0x07).u16(2).u16(2).u8(0).u8(1).u8(6);
    for (int i = 0; i < 20; ++i)
        place3.f32(1.0f);
    place3.u8(2).u8(1);
    // Sprite 3 places character 2, so the shape tag has to come before it in the final list. Its
    // frame count of 1 matches its single ShowFrame.
    Bytes sprite =
        cat({Bits().u16(3).u16(1).bytes(), tag(26, {0x06, 1, 0, 2, 0, 0}), show_frame(), end()});
    // Font 4 has no glyphs, so its offset table is empty and the code table offset of 2 covers
    // only that field itself.
    Bytes font = Bits().u16(4).u8(0x04).u8(1).u8(2).raw({'a', 'b'}).u16(0).u16(2).bytes();
    Bits text;
    // The 0x8F record carries font, colour, both offsets and height, so each optional field is
    // present to be cut or damaged. It refers to font 4, which must be defined earlier.
    text.u16(5)
        .ub(5, 0)
        .align()
        .u8(0)
        .u8(1)
        .u8(1)
        .u8(0x8F)
        .u16(4)
        .raw({1, 2, 3, 4})
        .u16(0)
        .u16(0)
        .u16(200)
        .u8(1)
        .ub(1, 0)
        .ub(1, 0)
        .align()
        .u8(0);
    Bits edit;
    // Flags 0x8D and 0x20 announce text, colour, font and layout. The layout is the align byte and
    // four 16-bit values; the empty variable name and the initial text come after it.
    edit.u16(6).ub(5, 0).align().u8(0x8D).u8(0x20).u16(4).u16(240).raw({1, 2, 3, 255});
    edit.u8(0).u16(0).u16(0).u16(0).u16(0).str("").str("hi");
    // Definitions come before the tags that use them, as the file-level checks demand.
    return cat({file_attributes(), tag(12, {0x96, 2, 0, 5, 1, 0x00}),
                tag(36, cat({{1, 0, 5, 2, 0, 1, 0}, z}), true), tag(83, shape.bytes()),
                tag(70, place3.bytes()), tag(39, sprite), tag(48, font), tag(33, text.bytes()),
                tag(37, edit.bytes()), tag(28, {1, 0}), show_frame(), end()});
}

TEST(SwfReadMalformed, RichMovieIsClean) {
    swfread::Movie m = swfread::parse(movie(rich_tags()));
    // This is the control for the tests below. If the fixture raised a warning by itself, they
    // could pass without their own fault being noticed.
    ASSERT_TRUE(m.ok) << m.error;
    EXPECT_TRUE(m.warnings.empty()) << all(m.warnings);
    // Counts top-level tags only; the three inside the sprite belong to its own list.
    EXPECT_EQ(m.tags.size(), 12u);
}

TEST(SwfReadMalformed, EveryTruncationIsReported) {
    Bytes full = movie(rich_tags());
    // Starts at the empty file and stops one byte short of the full one, so the last case lacks
    // only the final byte of the End tag.
    for (std::size_t len = 0; len < full.size(); ++len) {
        Bytes cut(full.begin(), full.begin() + len);
        swfread::Movie m = swfread::parse(cut);
        // Either no header, or at least the length and the missing End show.
        if (m.ok) {
            // The header still states the full length, so a shorter buffer with a readable header
            // has to disagree with it.
            EXPECT_TRUE(has(m.warnings, "file length")) << len;
            EXPECT_TRUE(has(m.warnings, "missing End")) << len;
            EXPECT_FALSE(swfread::check_movie(m).empty()) << len;
        } else {
            EXPECT_FALSE(m.error.empty()) << len;
            // Giving up altogether is allowed only while the header is incomplete: 8 fixed bytes,
            // a 9-byte RECT and 4 bytes of frame rate and count make 21. From there on, faults
            // have to be warnings on a readable movie.
            EXPECT_LT(len, 21u) << len << ": " << m.error;
        }
    }
}

TEST(SwfReadMalformed, TruncatedTagBodiesAreReported) {
    // Each tag of the rich movie cut short inside a consistent file: the
    // reader must say the body is too short (or what it lacks), never crash.
    Bytes tags = rich_tags();
    swfread::Movie whole = swfread::parse(movie(tags));
    for (const swfread::Tag &t : whole.tags) {
        // Length 0 is included, while tags with an empty body, such as ShowFrame, run no
        // iterations because they cannot be cut.
        for (std::size_t len = 0; len < t.body.size(); ++len) {
            // A new list for each cut, so a warning from an earlier length cannot satisfy this
            // one.
            std::vector<std::string> w;
            // Calls the tag parser directly, so no file-length or tag-header warning can stand in
            // for one about the body.
            swfread::Tag cut = swfread::parse_tag(t.code, std::span(t.body).first(len), w);
            // This binds rich_tags: each body there must end in something required. A tag added
            // with an optional tail would have a shorter form that is also valid, and would fail
            // here.
            EXPECT_FALSE(w.empty()) << t.name << " cut at " << len;
        }
    }
}

TEST(SwfReadMalformed, HostileFields) {
    // The movie helper wraps each tag list, so the faults lie in the tags. In the first two cases,
    // 12 << 6 | 0x3F is tag code 12 with the length value that sends the reader to a 32-bit
    // length. The huge bitmap claims 65535 by 65535 pixels, which at four bytes each is
    // 17,179,344,900 bytes, more than 32 bits can count, over a zlib stream that holds nothing.
    struct Case {
        const char *what;
        Bytes tags;
        const char *warning;
    } cases[] = {
        {"tag length beyond the file",
         cat({file_attributes(), Bits().u16(12 << 6 | 0x3F).u32(0xFFFFFFFF).bytes(), {0}}),
         "runs past the end"},
        {"truncated long header",
         cat({file_attributes(), Bits().u16(12 << 6 | 0x3F).u8(1).bytes()}),
         "truncated long tag header"},
        {"odd byte at the end", cat({file_attributes(), show_frame(), {0x40}}),
         "truncated tag header"},
        {"huge bitmap, tiny data",
         cat({file_attributes(),
              tag(36, {1, 0, 5, 0xFF, 0xFF, 0xFF, 0xFF, 0x78, 0x9C, 3, 0, 0, 0, 0, 1}),
              show_frame(), end()}),
         "bitmap data"},
        {"65535 glyphs, no data",
         cat({file_attributes(), tag(48, {1, 0, 0x0C, 1, 0, 0xFF, 0xFF}), show_frame(), end()}),
         "too short"},
        {"text glyph bits above 32",
         cat({file_attributes(), tag(33, {1, 0, 0, 0, 200, 200, 0}), show_frame(), end()}),
         "glyph or advance bits above 32"},
        {"sprite without End",
         cat({file_attributes(), tag(39, cat({{2, 0, 1, 0}, show_frame()})), show_frame(), end()}),
         "sprite without End"},
        {"sprite frame count",
         cat({file_attributes(), tag(39, cat({{2, 0, 3, 0}, show_frame(), end()})), show_frame(),
              end()}),
         "frame count 3, 1 ShowFrame tags"},
        {"definition inside a sprite",
         cat({file_attributes(), tag(39, cat({{2, 0, 0, 0}, tag(9, {1, 2, 3}), end()})),
              show_frame(), end()}),
         "SetBackgroundColor is not allowed in a sprite"},
        {"unknown filter",
         cat({file_attributes(), tag(70, {0x00, 0x01, 1, 0, 1, 99}), show_frame(), end()}),
         "unknown filter id 99"},
        {"bytes after End", cat({file_attributes(), show_frame(), end(), {1, 2, 3}}),
         "3 bytes after End"},
        {"gradient without entries",
         cat({file_attributes(), tag(32, {1, 0, 0, 1, 0x10, 0, 0x00, 0, 0, 0}), show_frame(),
              end()}),
         "gradient with no entries"},
    };
    for (const Case &c : cases) {
        swfread::Movie m = swfread::parse(movie(c.tags));
        // These faults must leave the movie readable. ASSERT ends the whole test, so the cases
        // after a failing one do not run.
        ASSERT_TRUE(m.ok) << c.what;
        EXPECT_TRUE(has(m.warnings, c.warning)) << c.what << all(m.warnings);
    }
}

TEST(SwfReadMalformed, DeepSpriteNestingStaysBounded) {
    Bytes inner = cat({show_frame(), end()});
    // Builds from the inside out: each pass wraps the previous bytes in a new sprite, so id 1 is
    // the innermost and id 40 the outermost.
    for (int i = 0; i < 40; ++i)
        inner =
            cat({tag(39, cat({Bits().u16(static_cast<std::uint16_t>(i + 1)).u16(1).bytes(), inner}),
                     true),
                 show_frame(), end()});
    swfread::Movie m = swfread::parse(movie(cat({file_attributes(), inner})));
    ASSERT_TRUE(m.ok);
    // Fixes no exact depth limit, only that 40 levels exceed it and that the reader says so.
    EXPECT_TRUE(has(m.warnings, "sprites nested too deeply")) << all(m.warnings);
}

TEST(SwfReadMalformed, RandomCorruptionNeverCrashes) {
    Bytes full = movie(rich_tags());
    // A fixed seed, with the raw generator output used in place of a distribution, repeats the
    // same sequence on every standard library, so a failing round can be reproduced.
    std::mt19937 rng(12345);
    for (int round = 0; round < 3000; ++round) {
        Bytes b = full;
        int flips = 1 + round % 4;
        for (int i = 0; i < flips; ++i) {
            // Offsets start at 8 to keep signature, version and length intact; damage there could
            // end the parse before any tag is read. The remainder is at most size - 9, so the last
            // offset is size - 1.
            std::size_t at = 8 + rng() % (b.size() - 8);
            // Keeps the low eight bits. The new value may equal the old one, or hit the same
            // offset twice, so a round can change fewer bytes than flips says.
            b[at] = static_cast<std::uint8_t>(rng());
        }
        // The result is not checked, since a damaged movie may still be valid. The test passes by
        // getting through the parse, the checks and the outline of damaged shapes.
        swfread::Movie m = swfread::parse(b);
        (void)swfread::check_movie(m);
        for (const swfread::Tag *t : swfread::find_tags_deep(m, swfread::kDefineShape4))
            if (t->shape()) (void)swfread::outline(*t->shape());
    }
}

TEST(SwfReadMalformed, BadFilesGiveAnError) {
    // Each input gets past the checks before the one it names: the GIF bytes are long enough to
    // reach the signature test. In the cut header, 0xF8 declares 31-bit fields, so the RECT needs
    // 5 + 4 * 31 = 129 bits and finds 16.
    struct Case {
        const char *what;
        Bytes bytes;
        const char *error;
    } cases[] = {
        {"empty", {}, "shorter than the 8-byte header"},
        {"wrong signature", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}, "neither FWS nor CWS"},
        {"cut inside the frame size",
         {'F', 'W', 'S', 8, 10, 0, 0, 0, 0xF8, 0},
         "header is truncated"},
        {"broken compressed body", {'C', 'W', 'S', 8, 100, 0, 0, 0, 1, 2, 3, 4}, "compressed data"},
    };
    for (const Case &c : cases) {
        swfread::Movie m = swfread::parse(c.bytes);
        EXPECT_FALSE(m.ok) << c.what;
        EXPECT_NE(m.error.find(c.error), std::string::npos) << c.what << ": " << m.error;
        // check_movie has to accept a failed movie too and report it, so callers need not test ok
        // first.
        EXPECT_TRUE(has(swfread::check_movie(m), "unreadable")) << c.what;
    }
    swfread::Movie missing = swfread::parse_file("/nonexistent/movie.swf");
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.error.find("cannot open"), std::string::npos);
}

TEST(SwfReadMalformed, FileLevelChecks) {
    // Shape 1 has empty bounds, no styles and no edges: the smallest definition that still raises
    // no problem, as the last check of this test shows.
    Bytes shape = Bits().u16(1).u8(0).u8(0).u8(0).ub(4, 0).ub(4, 0).ub(1, 0).ub(5, 0).bytes();
    // Flags 0x02 give a character and no matrix: character 1 at depth 1.
    Bytes place1 = tag(26, {0x02, 1, 0, 1, 0});
    // Its only fill names bitmap 9, which nothing in its case defines.
    Bytes bitmap_shape = Bits().u16(2).u8(0).u8(1).u8(0x41).u16(9).u8(0).u8(0).u8(0).bytes();
    // A file may raise other problems as well, since only the named one is searched for. In the
    // bounds case the pen moves to (2, 0) and draws 3 down, giving x 2..2 and y 0..3 against empty
    // bounds.
    struct Case {
        const char *what;
        Bytes file;
        const char *problem;
    } cases[] = {
        {"version 7", movie(cat({file_attributes(), show_frame(), end()}), 7),
         "version 7, 8 expected"},
        {"no FileAttributes", movie(cat({show_frame(), end()})), "first tag is not FileAttributes"},
        {"FileAttributes twice",
         movie(cat({file_attributes(), file_attributes(), show_frame(), end()})),
         "is not the first tag"},
        {"no End", movie(cat({file_attributes(), show_frame()})), "last tag is not End"},
        {"placed before defined",
         movie(cat({file_attributes(), place1, tag(32, shape), show_frame(), end()})),
         "uses character 1 before its definition"},
        {"defined twice",
         movie(cat({file_attributes(), tag(32, shape), tag(32, shape), show_frame(), end()})),
         "defines character 1 again"},
        {"bitmap fill before its bitmap",
         movie(cat({file_attributes(), tag(32, bitmap_shape), show_frame(), end()})),
         "uses character 9 before its definition"},
        {"frame count", movie(cat({file_attributes(), show_frame(), show_frame(), end()}), 8, 1),
         "header frame count 1, 2 ShowFrame tags"},
        {"edges outside ShapeBounds",
         movie(cat({file_attributes(),
                    tag(32, Bits()
                                .u16(1)
                                .ub(5, 0)
                                .align()
                                .u8(0)
                                .u8(0)
                                .ub(4, 0)
                                .ub(4, 0)
                                .ub(1, 0)
                                .ub(5, 1)
                                .ub(5, 4)
                                .sb(4, 2)
                                .sb(4, 0)
                                .ub(1, 1)
                                .ub(1, 1)
                                .ub(4, 2)
                                .ub(1, 0)
                                .ub(1, 1)
                                .sb(4, 3)
                                .ub(1, 0)
                                .ub(5, 0)
                                .bytes()),
                    show_frame(), end()})),
         "edges reach x 2..2, y 0..3, outside its ShapeBounds"},
        {"sprite placing itself",
         movie(cat({file_attributes(),
                    tag(39, cat({{7, 0, 1, 0}, tag(26, {0x02, 1, 0, 7, 0}), show_frame(), end()})),
                    show_frame(), end()})),
         "sprite 7 places itself"},
    };
    for (const Case &c : cases) {
        swfread::Movie m = swfread::parse(c.file);
        std::vector<std::string> p = swfread::check_movie(m);
        EXPECT_TRUE(has(p, c.problem)) << c.what << all(p);
    }
    Bytes wrong_length = movie(cat({file_attributes(), show_frame(), end()}));
    // Byte 4 is the low byte of the little-endian length field. Adding one makes it disagree with
    // the real size, even if the byte were to wrap.
    wrong_length[4] += 1;
    EXPECT_TRUE(has(swfread::check_movie(swfread::parse(wrong_length)), "FileLength"));
    // The counterpart to the cases above: the same shape and placement in the right order must
    // give no problem at all.
    swfread::Movie good = swfread::parse(
        movie(cat({file_attributes(), tag(32, shape), place1, show_frame(), end()})));
    EXPECT_TRUE(swfread::check_movie(good).empty()) << all(swfread::check_movie(good));
}

} // namespace
