/*
 * Reads whole C streams and files into byte vectors and keeps a malloc'ed buffer inside an Input.
 * Failures come back as null or false, not as exceptions.
 */
#include "swf/input.h"

#include "bitmap_make.h"

#include <cstdlib>
#include <new>

namespace swf {

// Takes the buffer over in every case: if no Input can be made it is freed here. A null buffer
// gives size 0.
Input *Input::from_malloced(unsigned char *buffer, std::size_t size) noexcept {
    auto *in = new (std::nothrow) Input;
    if (!in) {
        std::free(buffer);
        return nullptr;
    }
    in->data_ = buffer;
    in->size_ = buffer ? size : 0;
    return in;
}

Input::~Input() {
    std::free(data_);
}

namespace detail {

bool read_stream(std::FILE *stream, std::vector<std::uint8_t> &bytes) noexcept {
    try {
        std::uint8_t chunk[65536];
        for (;;) {
            std::size_t n = std::fread(chunk, 1, sizeof chunk, stream);
            bytes.insert(bytes.end(), chunk, chunk + n);
            // A short read is either the end or an error; ferror tells them apart.
            if (n < sizeof chunk) break;
        }
        return !std::ferror(stream);
    } catch (const std::bad_alloc &) {
        return false;
    }
}

bool read_file(const char *path, std::vector<std::uint8_t> &bytes) noexcept {
    if (!path) return false;
    std::FILE *f = std::fopen(path, "rb");
    if (!f) return false;
    bool ok = read_stream(f, bytes);
    std::fclose(f);
    return ok;
}

} // namespace detail
} // namespace swf
