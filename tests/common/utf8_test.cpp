// The shared UTF-8 decoder is strict: every malformed form is refused, whatever the
// caller's fallback, and the encoder gives back the bytes the decoder read.

#include "common/copy_string.h"
#include "common/utf8.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// A refused row checks just the returned length of 0; an accepted one also checks the code point
// and encodes it again. For example C3 A9 carries the bits 0x03 and 0x29, and 0x03 << 6 | 0x29 is
// 0xE9.
TEST(Utf8Decode, AcceptsEveryLengthAndRefusesEveryMalformedForm) {
    struct Case {
        const char *name;
        // A std::string keeps the single NUL byte that a plain literal would lose as its
        // terminator. In the last row the literal is split around "A", because a hex escape would
        // otherwise take the A as another digit.
        std::string bytes;
        std::size_t length; // 0: refused
        char32_t code;
    } cases[] = {
        {"ASCII", "A", 1, 'A'},
        {"NUL is a character", std::string(1, '\0'), 1, 0},
        {"two bytes", "\xC3\xA9", 2, 0xE9},
        {"three bytes", "\xE2\x98\xBA", 3, 0x263A},
        {"four bytes", "\xF0\x9F\x98\x80", 4, 0x1F600},
        {"largest code point", "\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
        {"stray continuation byte", "\x80", 0, 0},
        {"overlong two bytes", "\xC0\x80", 0, 0},
        {"overlong C1 lead", "\xC1\xBF", 0, 0},
        {"overlong three bytes", "\xE0\x80\x80", 0, 0},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", 0, 0},
        {"surrogate", "\xED\xA0\x80", 0, 0},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
        {"F5 lead", "\xF5\x80\x80\x80", 0, 0},
        {"truncated", "\xE2\x98", 0, 0},
        {"continuation missing",
         "\xE2"
         "A"
         "\xBA",
         0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // No row expects this value, so an accepted sequence whose code was never stored fails the
        // comparison below.
        char32_t code = 0xDEAD;
        const auto *p = reinterpret_cast<const unsigned char *>(c.bytes.data());
        EXPECT_EQ(pel::utf8_decode(p, c.bytes.size(), &code), c.length);
        if (c.length) {
            EXPECT_EQ(code, c.code);
            std::string back;
            pel::utf8_append(back, code);
            EXPECT_EQ(back, c.bytes);
        }
    }
}

// The same three bytes are refused with a count of 2 and accepted with 3, so the count alone
// decides.
TEST(Utf8Decode, ReadsNoFurtherThanItIsAllowed) {
    // A sequence that the count cuts short is refused, not read past the count.
    const unsigned char bytes[] = {0xE2, 0x98, 0xBA};
    char32_t code;
    EXPECT_EQ(pel::utf8_decode(bytes, 2, &code), 0u);
    EXPECT_EQ(pel::utf8_decode(bytes, 3, &code), 3u);
}

// A counted copy stops after the count and is terminated: 3 of "abcdef" gives "abc". An empty
// string gives an allocated empty copy, whereas a null source gives null. The caller owns each
// copy and releases it with std::free.
TEST(CopyString, CopiesCountedAndTerminatedStrings) {
    char *a = pel::copy_string("abcdef", 3);
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a, "abc");
    char *b = pel::copy_string("xyz");
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b, "xyz");
    char *empty = pel::copy_string("", 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty, "");
    EXPECT_EQ(pel::copy_string(nullptr), nullptr);
    std::free(a);
    std::free(b);
    std::free(empty);
}

} // namespace
