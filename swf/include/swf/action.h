#pragma once

#include "swf/object.h"

#include <vector>

namespace swf {

// A block of AVM1 action records, written as one DoAction tag.
class Action : public Object {
  public:
    // Compiles ActionScript source; null (with a warning) when it does not
    // compile. The compiler is not there yet, so this always gives null.
    static Action *compile(const char *source) noexcept;
    // Action records as bytes, without the closing 0.
    static Action *from_bytes(const std::uint8_t *bytes, std::size_t size) noexcept;
    const std::vector<std::uint8_t> &bytes() const noexcept { return bytes_; }

  private:
    Action() = default;
    std::vector<std::uint8_t> bytes_;
};

} // namespace swf
