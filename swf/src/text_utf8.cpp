#include "text_utf8.h"

namespace swf::detail {

std::uint32_t next_code_point(std::string_view s, std::size_t &i) noexcept {
    constexpr std::uint32_t bad = 0xFFFD;
    auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
    std::uint8_t b = byte(i);
    int extra;
    std::uint32_t code, min;
    if (b < 0x80) {
        ++i;
        return b;
    } else if ((b & 0xE0) == 0xC0) {
        extra = 1, code = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        extra = 2, code = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        extra = 3, code = b & 0x07, min = 0x10000;
    } else {
        ++i;
        return bad;
    }
    if (i + extra >= s.size()) {
        ++i;
        return bad;
    }
    for (int k = 1; k <= extra; ++k) {
        std::uint8_t c = byte(i + k);
        if ((c & 0xC0) != 0x80) {
            ++i;
            return bad;
        }
        code = code << 6 | (c & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        ++i;
        return bad;
    }
    i += extra + 1;
    return code;
}

} // namespace swf::detail
