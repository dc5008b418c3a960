#include "swf/action.h"

#include "report.h"

#include <new>

namespace swf {

Action *Action::compile(const char *) noexcept {
    detail::warn("ActionScript is not supported yet");
    return nullptr;
}

Action *Action::from_bytes(const std::uint8_t *bytes, std::size_t size) noexcept {
    try {
        auto *a = new Action;
        if (bytes) a->bytes_.assign(bytes, bytes + size);
        return a;
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

} // namespace swf
