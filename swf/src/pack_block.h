#pragma once

// Blocks that hold the file form of many shapes: keeping one allocates nothing of its own,
// and releasing one counts its block down, which goes with the last of them.

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace swf::detail {

struct PackBlock {
    std::atomic<std::size_t> live; // forms in it, and the thread filling it
    std::size_t used, room;
    std::uint8_t *data() noexcept { return reinterpret_cast<std::uint8_t *>(this + 1); }
};

// Small enough that a few forms kept alive pin little.
constexpr std::size_t pack_block_room = 32768 - sizeof(PackBlock);
static_assert(pack_block_room <= UINT16_MAX, "an offset in a shared block fits 16 bits");

// Room for size bytes in this thread's block (or one of their own when large), counted in
// the block given back; throws std::bad_alloc. Offsets in shared blocks fit 16 bits.
std::uint8_t *pack_take(std::size_t size, PackBlock *&block);
void pack_release(PackBlock *block) noexcept;
// Hands back the last `unused` bytes of what pack_take gave last, when more was asked for
// than was written.
void pack_give_back(PackBlock *block, std::size_t unused) noexcept;

} // namespace swf::detail
