// The tests' own SWF reader must survive any bytes: it reads what the writer produced.
#include <cstddef>
#include <cstdint>
#include <span>

#include "swfread.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const swfread::Movie movie = swfread::parse(std::span<const std::uint8_t>(data, size));
    if (movie.ok) {
        swfread::check_movie(movie);
        for (const auto *tag : swfread::find_tags_deep(movie, 32))
            if (const auto *shape = tag->shape()) swfread::edge_extent(*shape);
    }
    return 0;
}
