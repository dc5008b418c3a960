/*
 * Keeps each growable array in one malloc block laid out as padding, header, elements, and hands
 * callers the address of the first element. The other functions step back from that address to the
 * header, and on to the start of the block when the allocator needs it. Growth runs from append
 * through reserve, which may move the block, to resize, which sets the count. That is why the
 * functions that can move or release the block take the array by reference.
 */
#include "base/array.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

// The elements start at a maximally aligned offset; the header sits right before them.
constexpr size_t data_offset = alignof(std::max_align_t) > sizeof(svgdoc_array_header_t)
                                   ? alignof(std::max_align_t)
                                   : 2 * alignof(std::max_align_t);
// With a 12-byte header and a maximal alignment of 16, the elements start at 16 and 4 bytes of
// padding precede the header.
constexpr size_t header_pad = data_offset - sizeof(svgdoc_array_header_t);

char *block_of(svgdoc_array_header_t *h) {
    return reinterpret_cast<char *>(h) - header_pad;
}

svgdoc_array_header_t *header_in(char *block) {
    return reinterpret_cast<svgdoc_array_header_t *>(block + header_pad);
}

svgdoc_array_header_t *header_of(void *array) {
    return static_cast<svgdoc_array_header_t *>(array) - 1;
}

const svgdoc_array_header_t *header_of(const void *array) {
    return static_cast<const svgdoc_array_header_t *>(array) - 1;
}

// A count of 0 still allocates the header, so an empty array is not a null pointer. The elements
// are left uninitialized.
void *make(int element_size, int count) {
    if (element_size <= 0 || count < 0) return nullptr;
    size_t bytes = data_offset + static_cast<size_t>(element_size) * static_cast<size_t>(count);
    char *block = static_cast<char *>(std::malloc(bytes));
    if (!block) return nullptr;
    svgdoc_array_header_t *h = header_in(block);
    h->count = count;
    h->capacity = count;
    h->element_size = element_size;
    return h + 1;
}

} // namespace

void *svgdoc_array_new_empty(int element_size) {
    return make(element_size, 0);
}

void *svgdoc_array_new(int element_size, int count) {
    return make(element_size, count);
}

int svgdoc_array_reserve(void **array, int capacity) {
    svgdoc_array_header_t *h = header_of(*array);
    if (capacity == h->capacity) return 0;
    if (capacity < 0) return 1;
    size_t bytes =
        data_offset + static_cast<size_t>(h->element_size) * static_cast<size_t>(capacity);
    char *block = static_cast<char *>(std::realloc(block_of(h), bytes));
    if (!block) return 1;
    svgdoc_array_header_t *grown = header_in(block);
    grown->capacity = capacity;
    // The capacity is set exactly, so a smaller one shrinks the block and cuts off the elements
    // beyond it.
    if (grown->count > capacity) grown->count = capacity;
    *array = grown + 1;
    return 0;
}

// Shrinking changes only the count and keeps the capacity; elements gained by growing are
// uninitialized.
int svgdoc_array_resize(void **array, int count) {
    if (count < 0) return 1;
    if (count > header_of(*array)->capacity && svgdoc_array_reserve(array, count) != 0) return 1;
    header_of(*array)->count = count;
    return 0;
}

int svgdoc_array_append(void **array, const void *element) {
    svgdoc_array_header_t *h = header_of(*array);
    int count = h->count;
    if (count == 0x7fffffff) return 1;
    // An empty array skips the doubling, as 0 doubled gives no room; the resize below then makes
    // room for one. Appending to a new empty array takes the capacity through 1, 2, 4, 8.
    if (count + 1 > h->capacity && count > 0) {
        int doubled = count > 0x3fffffff ? 0x7fffffff : count * 2;
        if (svgdoc_array_reserve(array, doubled) != 0) return 1;
    }
    if (svgdoc_array_resize(array, count + 1) != 0) return 1;
    // Read again because growing may have moved the block, which leaves the earlier h dangling.
    h = header_of(*array);
    std::memcpy(static_cast<char *>(*array) + static_cast<size_t>(count) * h->element_size, element,
                static_cast<size_t>(h->element_size));
    return 0;
}

void svgdoc_array_free(void **array) {
    if (*array) std::free(block_of(header_of(*array)));
    *array = nullptr;
}

int svgdoc_array_count(const void *array) {
    return array ? header_of(array)->count : 0;
}

int svgdoc_array_capacity(const void *array) {
    return array ? header_of(array)->capacity : 0;
}
