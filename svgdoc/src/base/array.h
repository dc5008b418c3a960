#pragma once

// Growable arrays: one allocation holding a header followed by the elements. An array is
// handled through a pointer to its first element; the header stands just before it.

struct svgdoc_array_header_t {
    int count;
    int capacity;
    int element_size;
};

void *svgdoc_array_new_empty(int element_size);
void *svgdoc_array_new(int element_size, int count);
// The functions below take the array by reference; results are 0, or 1 when memory runs out
// (the array is then unchanged).
int svgdoc_array_append(void **array, const void *element);
int svgdoc_array_reserve(void **array, int capacity);
int svgdoc_array_resize(void **array, int count);
void svgdoc_array_free(void **array);
int svgdoc_array_count(const void *array);
int svgdoc_array_capacity(const void *array);
