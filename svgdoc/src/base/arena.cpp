#include "base/arena.h"

#include "base/pages_ahead.h"
#include "common/address_sanitizer.h"

#include <cstdint>
#include <cstdlib>
#include <new>

// Under AddressSanitizer the free space of a block is poisoned, so that a read or write past
// a record (a record sized by its kind, say) is caught like one past a malloc block.
#if PEL_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#define ARENA_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define ARENA_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define ARENA_POISON(p, n) ((void)(p), (void)(n))
#define ARENA_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

// Records of pointers, integers and doubles: coarser alignment would round every node up
// to the size malloc gives it.
constexpr std::size_t kAlign = alignof(double) > alignof(void *) ? alignof(double)
                                                                 : alignof(void *);
constexpr std::size_t kFirstBlock = 4096;       // small documents stay small
constexpr std::size_t kLargestBlock = 1u << 20; // past this, blocks stop growing
// Blocks from this size on have their pages mapped ahead: the arena of a document of a few
// hundred elements, large enough to repay a thread.
constexpr std::size_t kMapAheadFrom = 256 * 1024;
// Left to fault as the writer comes: the thread is not awake yet when the writer starts.
constexpr std::size_t kMapAheadSkip = 16 * 1024;

struct block_t {
    block_t *next;
    std::size_t size; // bytes after the header
};
static_assert(sizeof(block_t) % kAlign == 0);

std::size_t round_up(std::size_t n) {
    return (n + kAlign - 1) & ~(kAlign - 1);
}

} // namespace

struct svgdoc_arena_t {
    block_t *blocks = nullptr; // newest first
    char *cursor = nullptr;    // free space of the newest block
    char *end = nullptr;
    std::size_t next_size = kFirstBlock;
    svgdoc_pages_ahead_t *ahead = nullptr;
    bool settled = false;
};

svgdoc_arena_t *svgdoc_arena_new() {
    return new (std::nothrow) svgdoc_arena_t;
}

void svgdoc_arena_free(svgdoc_arena_t *arena) {
    if (!arena) return;
    svgdoc_pages_ahead_free(arena->ahead);
    for (block_t *b = arena->blocks; b;) {
        block_t *next = b->next;
        ARENA_UNPOISON(b + 1, b->size);
        std::free(b);
        b = next;
    }
    delete arena;
}

void *svgdoc_arena_alloc(svgdoc_arena_t *arena, std::size_t size) {
    const std::size_t asked = size;
    size = round_up(size ? size : 1);
    if (size > static_cast<std::size_t>(arena->end - arena->cursor)) {
        if (size > SIZE_MAX / 2) return nullptr;
        std::size_t payload = arena->next_size;
        while (payload < size)
            payload *= 2;
        auto *b = static_cast<block_t *>(std::malloc(sizeof(block_t) + payload));
        if (!b) return nullptr;
        b->size = payload;
        b->next = arena->blocks;
        arena->blocks = b;
        arena->cursor = reinterpret_cast<char *>(b + 1);
        arena->end = arena->cursor + payload;
        ARENA_POISON(arena->cursor, payload);
        if (arena->next_size < kLargestBlock) arena->next_size *= 2;
        if (payload >= kMapAheadFrom && !arena->settled) {
            if (!arena->ahead && !(arena->ahead = svgdoc_pages_ahead_new())) arena->settled = true;
            if (arena->ahead)
                svgdoc_pages_ahead_add(arena->ahead, arena->cursor + kMapAheadSkip,
                                       payload - kMapAheadSkip);
        }
    }
    void *p = arena->cursor;
    arena->cursor += size;
    ARENA_UNPOISON(p, asked);
    return p;
}

void svgdoc_arena_settle(svgdoc_arena_t *arena) {
    if (!arena || arena->settled) return;
    arena->settled = true;
    if (!arena->ahead) return;
    // Stopped first: the thread would otherwise map again what is given back.
    svgdoc_pages_ahead_free(arena->ahead);
    arena->ahead = nullptr;
    svgdoc_pages_give_back(arena->cursor, static_cast<std::size_t>(arena->end - arena->cursor));
}
