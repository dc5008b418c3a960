#pragma once

#include <cstddef>

// Memory handed out in order from large blocks and given back all at once: for the many
// small records of one XML tree that live exactly as long as the tree.

struct svgdoc_arena_t;

svgdoc_arena_t *svgdoc_arena_new();
// Releases every block; what was handed out is gone with them. Null is ignored.
void svgdoc_arena_free(svgdoc_arena_t *arena);
// size bytes aligned for any record of pointers, integers and doubles; null when memory
// runs out. Never given back on its own.
void *svgdoc_arena_alloc(svgdoc_arena_t *arena, std::size_t size);
// The arena will grow little more: it stops mapping its large blocks' pages ahead, and gives
// back the whole pages that the newest block has not handed out yet (they come back as
// zeroed pages if it does). Null is ignored.
void svgdoc_arena_settle(svgdoc_arena_t *arena);
