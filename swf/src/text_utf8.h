#pragma once

// UTF-8 decoding for texts and fields.

#include <cstdint>
#include <string_view>

namespace swf::detail {

// The code point at s[i], advancing i; a broken sequence gives U+FFFD and
// skips one byte.
std::uint32_t next_code_point(std::string_view s, std::size_t &i) noexcept;

} // namespace swf::detail
