/*
 * Feeds font files to pel_font_info_read and checks the family name and style flags it reports, or
 * its refusal. The inputs are installed DejaVu faces, fdb files assembled byte by byte, and paths
 * that hold no readable font. The two helpers build file contents as strings, the temporary
 * directory stores them, and one table pairs each path with the expected answer.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "converter/fonts.h"
#include "process.h"

namespace {

const std::string dejavu = "/usr/share/fonts/truetype/dejavu/";

// One glyph: the offset table, an empty outline, the code table.
const std::string kOneGlyph("\x01\x00\x04\x00\x06\x00\x10\x00\x41", 9);

// Bytes that look like nothing: a fixed pseudo-random sequence.
std::string noise(std::size_t n) {
    // The state starts from the same value on each call, so a failing case can be repeated with
    // identical bytes.
    std::string out;
    unsigned state = 12345;
    for (std::size_t i = 0; i < n; ++i) {
        state = state * 1103515245u + 12345u;
        out += static_cast<char>(state >> 16);
    }
    return out;
}

// The length byte is written as given and not taken from the name, so a case can claim more than
// follows ("Cou" with 7) or nothing at all ("Name" with 0). In the flags, bit 0 is bold and bit 1
// italic: 3 yields both, 2 only italic.
std::string fdb(unsigned char flags, const std::string &name, std::size_t length,
                const std::string &body = kOneGlyph) {
    std::string bytes = "fdb";
    bytes += '\x01';
    bytes += static_cast<char>(flags);
    // Appended as a char, because a string literal would end at the zero byte and add nothing.
    bytes += '\x00';
    bytes += static_cast<char>(length);
    return bytes + name + body;
}

TEST(FontInfo, FamilyAndStyleOfEachKindOfFile) {
    if (access((dejavu + "DejaVuSans.ttf").c_str(), R_OK) != 0)
        GTEST_SKIP() << "DejaVu fonts are not installed";
    testsupport::TempDir dir;
    struct Case {
        std::string what, path;
        // The expected return value; with 0, the style fields below are not compared.
        int ok;
        std::string family;
        int bold, italic;
    };
    const std::vector<Case> cases = {
        {"regular", dejavu + "DejaVuSans.ttf", 1, "DejaVu Sans", 0, 0},
        {"bold oblique", dejavu + "DejaVuSans-BoldOblique.ttf", 1, "DejaVu Sans", 1, 1},
        {"fdb", dir.write("a.fdb", fdb(3, "Courier", 7)), 1, "Courier", 1, 1},
        {"fdb italic", dir.write("b.fdb", fdb(2, "X", 1)), 1, "X", 0, 1},
        {"fdb cut short", dir.write("c.fdb", fdb(0, "Cou", 7, "")), 0, "", 0, 0},
        {"fdb without a name", dir.write("d.fdb", fdb(1, "Name", 0)), 0, "", 0, 0},
        {"fdb wide offsets",
         dir.write("w.fdb", fdb(8, "Wide", 4,
                                std::string("\x01\x00\x08\x00\x00\x00\x0a\x00\x00\x00"
                                            "\x10\x00\x41",
                                            13))),
         1, "Wide", 0, 0},
        // The body must read as a font too: a name alone is not one.
        {"fdb noise body", dir.write("n1.fdb", std::string("fdb\0", 4) + noise(300)), 0, "", 0, 0},
        {"fdb noise after the name", dir.write("n2.fdb", fdb(0, "Noise", 5, noise(300))), 0, "", 0,
         0},
        {"fdb no glyph table", dir.write("g.fdb", fdb(0, "Bare", 4, "")), 0, "", 0, 0},
        {"fdb glyphs past the end",
         dir.write("p.fdb", fdb(0, "Past", 4, std::string("\x02\x00\x06\x00\x08\x00\x40\x00", 8))),
         0, "", 0, 0},
        {"fdb outline inside the offset table",
         dir.write("o.fdb",
                   fdb(0, "Over", 4, std::string("\x01\x00\x00\x00\x06\x00\x10\x00\x41", 9))),
         0, "", 0, 0},
        {"fdb control characters in the name", dir.write("c2.fdb", fdb(0, "Mi\x01go", 5)), 0, "", 0,
         0},
        {"fdb name not UTF-8", dir.write("u.fdb", fdb(0, "\xff\xfe" "AB", 4)), 0, "", 0, 0},
        {"fdb UTF-8 name", dir.write("v.fdb", fdb(0, "Caf\xc3\xa9", 5)), 1, "Caf\xc3\xa9", 0, 0},
        {"no font", dir.write("e.ttf", "plain text"), 0, "", 0, 0},
        {"empty", dir.write("f.ttf", ""), 0, "", 0, 0},
        {"missing", dir.file("none.ttf"), 0, "", 0, 0},
        {"directory", dir.path(), 0, "", 0, 0},
    };
    for (const Case &c : cases) {
        char *family = nullptr;
        // No case expects -1, so a flag that the call leaves unset fails its comparison.
        int bold = -1, italic = -1, oblique = -1;
        EXPECT_EQ(pel_font_info_read(c.path.c_str(), &family, &bold, &italic, &oblique), c.ok)
            << c.what;
        if (!c.ok) {
            // After a refusal the pointer must still be null, which leaves nothing to free.
            EXPECT_EQ(family, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(family, nullptr) << c.what;
        EXPECT_EQ(std::string(family), c.family) << c.what;
        EXPECT_EQ(bold, c.bold) << c.what;
        EXPECT_EQ(italic, c.italic) << c.what;
        // Even the BoldOblique face must report its slant as italic, with oblique at 0.
        EXPECT_EQ(oblique, 0) << c.what;
        // The caller owns the returned name.
        std::free(family);
    }
}

} // namespace
