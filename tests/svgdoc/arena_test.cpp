// The arena hands out records from blocks whose pages another thread maps ahead, and gives
// back the untouched tail of its newest block when it settles: neither may change a byte
// of what was handed out.

#include "base/arena.h"
#include "base/pages_ahead.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct record_t {
    unsigned char *at;
    std::size_t size;
    unsigned char fill;
};

// Sizes from a few bytes to a few kilobytes, as a document's records and texts come.
std::size_t size_of(std::size_t i) {
    return 8 + (i * 2654435761u) % 3000;
}

void take(svgdoc_arena_t *arena, std::vector<record_t> &records, std::size_t bytes) {
    for (std::size_t total = 0; total < bytes;) {
        const std::size_t i = records.size();
        const std::size_t n = size_of(i);
        auto *p = static_cast<unsigned char *>(svgdoc_arena_alloc(arena, n));
        ASSERT_NE(p, nullptr);
        const auto fill = static_cast<unsigned char>(i * 7 + 1);
        std::memset(p, fill, n);
        records.push_back({p, n, fill});
        total += n;
    }
}

void expect_intact(const std::vector<record_t> &records) {
    for (std::size_t i = 0; i < records.size(); ++i) {
        const record_t &r = records[i];
        for (std::size_t k = 0; k < r.size; ++k)
            if (r.at[k] != r.fill) {
                ADD_FAILURE() << "record " << i << " byte " << k;
                return;
            }
    }
}

TEST(Arena, RecordsSurviveMappingAheadAndSettling) {
    // Settled early in a block, at its end, and never (freed with the thread running).
    for (const std::size_t bytes :
         {std::size_t{300} * 1024, std::size_t{3} << 20, std::size_t{5} << 20}) {
        SCOPED_TRACE(bytes);
        svgdoc_arena_t *arena = svgdoc_arena_new();
        ASSERT_NE(arena, nullptr);
        std::vector<record_t> records;
        take(arena, records, bytes);
        expect_intact(records);
        if (bytes != (std::size_t{5} << 20)) {
            svgdoc_arena_settle(arena);
            expect_intact(records);
            // Growth after settling: first into the pages given back, then new blocks.
            take(arena, records, std::size_t{2} << 20);
            expect_intact(records);
            svgdoc_arena_settle(arena); // a second time changes nothing
            expect_intact(records);
        }
        svgdoc_arena_free(arena);
    }
    svgdoc_arena_settle(nullptr);
}

TEST(Arena, OneRecordLargerThanAnyBlock) {
    svgdoc_arena_t *arena = svgdoc_arena_new();
    ASSERT_NE(arena, nullptr);
    const std::size_t n = std::size_t{48} << 20;
    auto *p = static_cast<unsigned char *>(svgdoc_arena_alloc(arena, n));
    ASSERT_NE(p, nullptr);
    p[0] = 1;
    p[n - 1] = 2;
    auto *q = static_cast<unsigned char *>(svgdoc_arena_alloc(arena, 16));
    ASSERT_NE(q, nullptr);
    std::memset(q, 3, 16);
    // Freed while the thread is still mapping the large block: it stops between steps.
    svgdoc_arena_free(arena);
}

TEST(PagesAhead, LeavesContentsAsTheyAre) {
    std::vector<unsigned char> memory(std::size_t{1} << 20, 0x5a);
    svgdoc_pages_ahead_t *ahead = svgdoc_pages_ahead_new();
    ASSERT_NE(ahead, nullptr);
    svgdoc_pages_ahead_add(ahead, memory.data() + 1, memory.size() - 2);
    svgdoc_pages_ahead_add(ahead, memory.data(), 10); // no whole page: nothing to do
    for (std::size_t i = 0; i < memory.size(); i += 4096)
        memory[i] = static_cast<unsigned char>(i >> 12);
    svgdoc_pages_ahead_free(ahead);
    for (std::size_t i = 0; i < memory.size(); ++i)
        ASSERT_EQ(memory[i], i % 4096 == 0 ? static_cast<unsigned char>(i >> 12) : 0x5a) << i;
    svgdoc_pages_ahead_free(nullptr);
}

} // namespace
