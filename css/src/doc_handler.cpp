/*
 * Allocates a value-initialized handler, or returns null without memory, and deletes it.
 */
#include "css/css.h"

#include <new>

namespace css {

DocHandler *doc_handler_new() noexcept {
    return new (std::nothrow) DocHandler{};
}

void doc_handler_destroy(DocHandler *h) noexcept {
    delete h;
}

} // namespace css
