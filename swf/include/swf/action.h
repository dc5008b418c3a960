#pragma once

#include "swf/object.h"

#include <vector>

namespace swf {

// A block of AVM1 action records, written as one DoAction tag.
class Action : public Object {
  public:
    // Compiles ActionScript source; null when it does not compile, after
    // "line L, column C: text" went to the warning handler.
    static Action *compile(const char *source) noexcept;
    // Action records as bytes, without the closing 0.
    static Action *from_bytes(const std::uint8_t *bytes, std::size_t size) noexcept;
    const std::vector<std::uint8_t> &bytes() const noexcept { return bytes_; }

  private:
    Action() = default;
    std::vector<std::uint8_t> bytes_;
};

} // namespace swf
