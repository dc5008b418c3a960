/*
 * Checks how an image's type is told from its leading bytes, once from a buffer and once from a
 * file with the same contents. A table pairs byte strings with the expected type, and both
 * functions must agree with it on every row. Input that cannot be read as an image follows: a null
 * buffer, a missing file and a directory, all of unknown type.
 */
#include <gtest/gtest.h>

#include <string>

#include "converter/image.h"
#include "process.h"

// The type an image's first bytes show, whatever its name or media type says.

namespace {

TEST(ImageType, FirstBytesPickTheType) {
    // Strings with zero bytes carry an explicit length, as a plain literal would end at the first
    // zero. Exif stands in a literal of its own because its E is a hex digit and would join the
    // escape before it. A JPEG row needs 11 bytes: four of marker, two of length, then the name
    // and its zero.
    const struct {
        const char *name;
        std::string bytes;
        pel_image_type_t type;
    } cases[] = {
        {"nothing", "", PEL_IMAGE_UNKNOWN},
        {"PNG signature", std::string("\x89PNG\r\n\x1a\n", 8), PEL_IMAGE_PNG},
        {"PNG and more", std::string("\x89PNG\r\n\x1a\nIHDR", 12), PEL_IMAGE_PNG},
        {"7 bytes of a PNG signature", std::string("\x89PNG\r\n\x1a", 7), PEL_IMAGE_UNKNOWN},
        {"PNG signature with a wrong byte", std::string("\x89PNG\r\n\x1b\n", 8), PEL_IMAGE_UNKNOWN},
        {"GIF", "GIF89a", PEL_IMAGE_GIF},
        {"GI", "GI", PEL_IMAGE_UNKNOWN},
        {"JFIF", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11), PEL_IMAGE_JPEG},
        {"JFIF, any segment length", std::string("\xFF\xD8\xFF\xE0\xAB\xCDJFIF\x00\x01", 12),
         PEL_IMAGE_JPEG},
        {"Exif",
         std::string("\xFF\xD8\xFF\xE1\x12\x34"
                     "Exif\x00",
                     11),
         PEL_IMAGE_JPEG},
        {"JFIF cut short", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10), PEL_IMAGE_UNKNOWN},
        {"JFIF without its zero byte", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIFX", 11),
         PEL_IMAGE_UNKNOWN},
        {"Exif name in a JFIF segment",
         std::string("\xFF\xD8\xFF\xE0\x00\x10"
                     "Exif\x00",
                     11),
         PEL_IMAGE_UNKNOWN},
        {"JPEG starting with tables",
         std::string("\xFF\xD8\xFF\xDB\x00\x43\x00\x01\x02\x03\x04", 11), PEL_IMAGE_UNKNOWN},
        {"text", "hello world", PEL_IMAGE_UNKNOWN},
    };
    testsupport::TempDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto *bytes = reinterpret_cast<const unsigned char *>(c.bytes.data());
        EXPECT_EQ(pel_image_sniff_type(bytes, c.bytes.size()), c.type);
        // Each row overwrites the same file, so f still exists, holding the last row's text, when
        // the existence check below needs it.
        EXPECT_EQ(pel_image_file_type(dir.write("f", c.bytes).c_str()), c.type);
    }
    // A null buffer is unknown even when the length claims 4 bytes.
    EXPECT_EQ(pel_image_sniff_type(nullptr, 4), PEL_IMAGE_UNKNOWN);
    EXPECT_EQ(pel_image_file_type(dir.file("missing").c_str()), PEL_IMAGE_UNKNOWN);
    dir.make_dir("d");
    EXPECT_EQ(pel_image_file_type(dir.file("d").c_str()), PEL_IMAGE_UNKNOWN);
    EXPECT_TRUE(pel_image_file_exists(dir.file("f").c_str()));
    EXPECT_FALSE(pel_image_file_exists(dir.file("missing").c_str()));
}

} // namespace
