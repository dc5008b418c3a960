/*
 * Decodes a UTF-8 string one code point per call, moving i forward even on failure so that a
 * caller's loop cannot stall.
 */
#include "text_utf8.h"

#include "common/utf8.h"

namespace swf::detail {

std::uint32_t next_code_point(std::string_view s, std::size_t &i) noexcept {
    char32_t code;
    const std::size_t n = pel::utf8_decode(reinterpret_cast<const unsigned char *>(s.data()) + i,
                                           s.size() - i, &code);
    if (n == 0) {
        ++i;
        return 0xFFFD;
    }
    i += n;
    return code;
}

} // namespace swf::detail
