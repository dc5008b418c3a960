#pragma once

// State of one movie serialisation: the tag stream, character ids in the
// order definitions are written, and the reachability walk.

#include "bits.h"

#include <cstdint>
#include <map>
#include <unordered_set>
#include <vector>

namespace swf::detail {

// Character ids by key: open addressing over one array, as a movie asks for one id per
// definition and a node per entry would cost an allocation each.
class IdTable {
  public:
    // 0 when key has no id.
    int find(const void *key) const noexcept;
    // Brings key's first slot into the cache for a find or set soon after.
    void prefetch(const void *key) const noexcept {
        if (key && !slots_.empty()) __builtin_prefetch(&slots_[home(key)]);
    }
    void set(const void *key, int id);
    // Room for n keys without growing again; throws std::bad_alloc.
    void reserve(std::size_t n);

  private:
    struct Slot {
        const void *key = nullptr;
        int id = 0;
    };
    std::size_t home(const void *key) const noexcept;
    void grow() { rehash(slots_.empty() ? 64 : 2 * slots_.size()); }
    void rehash(std::size_t size);
    std::vector<Slot> slots_; // size a power of two, at most half used
    std::size_t used_ = 0;
    int null_id_ = 0; // the null key, which marks empty slots
};

// Bytes that belong in the movie at offset `at` of the tags but stay where they are kept
// (the bodies of baked shapes), so that a movie written to a file is not built in one
// buffer first.
struct Piece {
    std::size_t at;
    const std::uint8_t *data;
    std::size_t size;
};

class Output {
  public:
    Bytes tags;
    bool failed = false;
    // Rough size of the tags, summed by the reachability walk to size the buffer once.
    std::size_t expected_size = 0;
    // When set, kept bodies go here instead of into tags; the walk counts them first.
    std::vector<Piece> *pieces = nullptr;
    std::size_t expected_pieces = 0;
    std::size_t pieces_size = 0; // their bytes
    // Appends size bytes kept elsewhere: into tags, or as a piece.
    void put_kept(const std::uint8_t *data, std::size_t size) {
        if (!pieces) {
            tags.insert(tags.end(), data, data + size);
            return;
        }
        pieces->push_back({tags.size(), data, size});
        pieces_size += size;
    }
    // Code points the movie's texts use, per font, collected by the first
    // pass (sorted, no duplicates once finish_fonts has run).
    std::map<const void *, std::vector<std::uint32_t>> font_codes;
    void finish_fonts();

    // Id of a definition already written, or 0.
    int id_of(const void *key) const;
    // For a definition a few steps ahead: its slot in the id table, asked for now (the
    // slots are met in no order).
    void prefetch_id(const void *key) const noexcept { ids_.prefetch(key); }
    // Room for about n definitions, so that the id table is sized once; a hint only.
    void expect_ids(std::size_t n) noexcept;
    // The next id for key, or -1 (after the error handler) when ids run out.
    int new_id(const void *key);

    // Cycle detection over clips: enter gives false when key is on the path.
    bool enter(const void *key);
    void leave(const void *key);
    bool seen(const void *key) const { return done_.count(key) != 0; }

  private:
    IdTable ids_;
    int next_ = 1;
    std::unordered_set<const void *> path_, done_;
};

// Writes the tag unless the output has failed.
void put_tag(Output &out, TagCode code, const Bytes &body, bool long_form = false);

} // namespace swf::detail
