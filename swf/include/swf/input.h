#pragma once

#include "swf/object.h"

#include <cstddef>

namespace swf {

// Bytes to read a bitmap from.
class Input : public Object {
  public:
    // Takes over a malloc'ed buffer and frees it on destroy.
    static Input *from_malloced(unsigned char *buffer, std::size_t size) noexcept;
    ~Input() override;

    const unsigned char *data() const noexcept { return data_; }
    std::size_t size() const noexcept { return size_; }

  private:
    Input() = default;
    unsigned char *data_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace swf
