#pragma once

// The one string copy helper: a copy the receiver releases with std::free, as the C-style
// records of the libraries hold their strings.

#include <cstdlib>
#include <cstring>

namespace pel {

// The first n bytes of text and a NUL; null when out of memory.
inline char *copy_string(const char *text, std::size_t n) noexcept {
    auto *copy = static_cast<char *>(std::malloc(n + 1));
    if (!copy) return nullptr;
    if (n) std::memcpy(copy, text, n);
    copy[n] = '\0';
    return copy;
}

// A copy of a NUL-terminated string; null for a null text or when out of memory.
inline char *copy_string(const char *text) noexcept {
    return text ? copy_string(text, std::strlen(text)) : nullptr;
}

} // namespace pel
