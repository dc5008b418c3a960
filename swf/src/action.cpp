/*
 * Compiles ActionScript source to bytecode and wraps the bytes in a heap-allocated Action; missing
 * or faulty source gives a warning and null, while running out of memory for the Action gives null
 * silently.
 */
#include "swf/action.h"

#include "report.h"

#include "actionscript/compiler.h"

#include <new>

namespace swf {

Action *Action::compile(const char *source) noexcept {
    if (!source) {
        detail::warn("no ActionScript source");
        return nullptr;
    }
    actionscript::Result r = actionscript::compile(source);
    if (!r.ok()) {
        detail::warn("line %d, column %d: %s", r.error->line, r.error->column,
                     r.error->message.c_str());
        return nullptr;
    }
    return from_bytes(r.bytes.data(), r.bytes.size());
}

Action *Action::from_bytes(const std::uint8_t *bytes, std::size_t size) noexcept {
    try {
        auto *a = new Action;
        // Null bytes give an empty Action, whatever size says.
        if (bytes) a->bytes_.assign(bytes, bytes + size);
        return a;
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

} // namespace swf
