/*
 * Makes, copies and frees the heap-allocated String that callers handle by pointer. Running out of
 * memory is turned into a null result, since these functions are noexcept.
 */
#include "string_impl.h"

#include <new>

namespace css {

String *string_new(const char *text, std::size_t length) noexcept {
    // Null text with length 0 is accepted and gives an empty string.
    if (!text && length) return nullptr;
    try {
        return new String{std::string(text ? text : "", length)};
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

String *string_dup(const String *s) noexcept {
    if (!s) return nullptr;
    try {
        return new String{s->text};
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

const char *string_peek_raw_str(const String *s) noexcept {
    return s ? s->text.c_str() : nullptr;
}

void string_destroy(String *s) noexcept {
    delete s;
}

} // namespace css
