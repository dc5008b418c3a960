#pragma once

#include <cstddef>

// Maps in the pages of fresh memory on a thread of its own, ahead of the thread that will
// write them: a large document's records otherwise take a page fault every few records,
// a tenth of the reading. The contents are left as they are, so the writer need not wait.
// Linux only (MADV_POPULATE_WRITE); elsewhere, or on a kernel without it, nothing is done.

struct svgdoc_pages_ahead_t;

// Null when out of memory or when no thread can be started.
svgdoc_pages_ahead_t *svgdoc_pages_ahead_new() noexcept;
// Stops the thread between two steps and waits for it; null is ignored.
void svgdoc_pages_ahead_free(svgdoc_pages_ahead_t *ahead) noexcept;
// Asks for the whole pages within [begin, begin + size) to be mapped. The memory must stay
// allocated until the object is freed.
void svgdoc_pages_ahead_add(svgdoc_pages_ahead_t *ahead, void *begin, std::size_t size) noexcept;

// Gives back the whole pages within [begin, begin + size): they read as zeros afterwards.
// Nothing may map them ahead meanwhile.
void svgdoc_pages_give_back(void *begin, std::size_t size) noexcept;
