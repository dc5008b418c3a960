// The writer's image readers on arbitrary bytes: PNG decoding and JPEG embedding,
// then the bitmap written into a movie.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "swf/bitmap.h"
#include "swf/input.h"
#include "swf/movie.h"
#include "swf/settings.h"

namespace {
// Gives each reader its own heap copy of the input, so neither sees what the other did to it. A
// bitmap that loads is added to a movie and serialised, and its input is destroyed only
// afterwards.
void quiet(const char *, ...) {}

// Takes over the bitmap, and destroys the movie that uses it first.
void write_once(swf::Bitmap *bitmap) {
    if (!bitmap) return;
    swf::Movie *movie = swf::Movie::create();
    if (movie) {
        movie->add(bitmap);
        movie->next_frame();
        std::vector<std::uint8_t> bytes;
        movie->serialize(bytes);
        swf::destroy(movie);
    }
    swf::destroy(bitmap);
}

swf::Input *input_of(const std::uint8_t *data, std::size_t size) {
    // malloc(0) may return null, which would look like a failure, so empty input gets one byte
    // while its length stays 0.
    auto *copy = static_cast<unsigned char *>(std::malloc(size ? size : 1));
    if (!copy) return nullptr;
    if (size) std::memcpy(copy, data, size);
    return swf::Input::from_malloced(copy, size);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    swf::set_error_handler(quiet);
    swf::set_warning_handler(quiet);
    if (swf::Input *in = input_of(data, size)) {
        write_once(swf::Bitmap::from_png(in));
        swf::destroy(in);
    }
    if (swf::Input *in = input_of(data, size)) {
        write_once(swf::Bitmap::from_jpeg(in));
        swf::destroy(in);
    }
    return 0;
}
