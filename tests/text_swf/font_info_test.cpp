/*
 * Checks how pel_font_info_read reports the family and style of a font file, using installed
 * fonts, small fdb files built here, and paths that hold no usable font. One table drives a single
 * loop, which compares the return value first and the outputs only on success. The built files
 * live in a temporary directory that must exist until the loop ends.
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

// The length is passed apart from the name so that a case can make them disagree. The zero is
// appended as a char, since a string literal holding it would append nothing.
std::string fdb(unsigned char flags, const std::string &name, std::size_t length) {
    std::string bytes = "fdb";
    bytes += '\x01';
    bytes += static_cast<char>(flags);
    bytes += '\x00';
    bytes += static_cast<char>(length);
    return bytes + name;
}

TEST(FontInfo, FamilyAndStyleOfEachKindOfFile) {
    // Skips the whole table, including the cases that need no installed font.
    if (access((dejavu + "DejaVuSans.ttf").c_str(), R_OK) != 0)
        GTEST_SKIP() << "DejaVu fonts are not installed";
    testsupport::TempDir dir;
    struct Case {
        std::string what, path;
        int ok;
        std::string family;
        int bold, italic;
    };
    const std::vector<Case> cases = {
        {"regular", dejavu + "DejaVuSans.ttf", 1, "DejaVu Sans", 0, 0},
        {"bold oblique", dejavu + "DejaVuSans-BoldOblique.ttf", 1, "DejaVu Sans", 1, 1},
        {"fdb", dir.write("a.fdb", fdb(3, "Courier", 7)), 1, "Courier", 1, 1},
        {"fdb italic", dir.write("b.fdb", fdb(2, "X", 1)), 1, "X", 0, 1},
        {"fdb cut short", dir.write("c.fdb", fdb(0, "Cou", 7)), 0, "", 0, 0},
        {"fdb without a name", dir.write("d.fdb", fdb(1, "Name", 0)), 0, "", 0, 0},
        {"no font", dir.write("e.ttf", "plain text"), 0, "", 0, 0},
        {"empty", dir.write("f.ttf", ""), 0, "", 0, 0},
        {"missing", dir.file("none.ttf"), 0, "", 0, 0},
        {"directory", dir.path(), 0, "", 0, 0},
    };
    for (const Case &c : cases) {
        char *family = nullptr;
        // Starting at -1 shows whether a successful call really set each value.
        int bold = -1, italic = -1, oblique = -1;
        EXPECT_EQ(pel_font_info_read(c.path.c_str(), &family, &bold, &italic, &oblique), c.ok)
            << c.what;
        if (!c.ok) {
            // A failed call must leave no string behind, as nothing is freed on this path.
            EXPECT_EQ(family, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(family, nullptr) << c.what;
        EXPECT_EQ(std::string(family), c.family) << c.what;
        EXPECT_EQ(bold, c.bold) << c.what;
        EXPECT_EQ(italic, c.italic) << c.what;
        // Zero even for the oblique file, whose slant is expected in italic.
        EXPECT_EQ(oblique, 0) << c.what;
        // The string belongs to the caller and is released with free.
        std::free(family);
    }
}

} // namespace
