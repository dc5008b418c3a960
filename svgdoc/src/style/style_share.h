#pragma once

#include "svgdoc/style.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// Computed styles found again by what they were computed from: the parent's style record,
// the presentation attributes and the declarations, as texts. Elements written alike (the
// same attributes and rules under the same parent) then take their style without a single
// value being parsed. Only computations that succeeded and would come out the same at any
// later time are kept: a url() reference that failed may resolve later, so it is never kept.

class svgdoc_style_share_cache {
  public:
    // Inputs longer than this are computed every time: they are rarely repeated.
    static constexpr std::size_t kMaxKey = 512;
    // What the cache holds at most; once full it keeps what it has.
    static constexpr std::size_t kMaxEntries = 1024;
    // Look-ups after which a cache that found few results is given up.
    static constexpr std::size_t kTrial = 4096;

    struct result_t {
        const svgdoc_style_t *style; // the table's record
        double font_size_resolved;   // the node's, as the computation left it
    };

    // The key is built in place: clear, then put bytes and texts; a key that outgrows
    // kMaxKey is never looked up nor kept.
    void clear() { length_ = 0; }
    void put(const void *bytes, std::size_t n) {
        // Once past kMaxKey, kMaxKey - length_ would wrap: the key stays too long.
        if (length_ > kMaxKey || n > kMaxKey - length_) {
            length_ = kMaxKey + 1;
            return;
        }
        std::memcpy(key_ + length_, bytes, n);
        length_ += n;
    }
    void put_byte(unsigned char b) { put(&b, 1); }
    bool fits() const { return length_ <= kMaxKey; }

    // The property row of a name the tree shares between its lists (an address that stays
    // what it is), as found before; -2 when not known yet.
    int known_row(const void *name) const {
        const name_row_t &e = names_[slot_of_name(name)];
        return e.name == name ? e.row : -2;
    }
    void keep_row(const void *name, int row) { names_[slot_of_name(name)] = {name, row}; }

    // A small number that stands for the URI's text in keys (0 for none, 1 for data: URIs,
    // whose texts go in full); -1 once too many were met.
    int uri_number(const char *text, bool data);

    // False once the document has shown its elements to be written too differently for the
    // cache to pay: then no key need be built.
    bool active() const { return lookups_ < kTrial || hits_ * 4 >= lookups_; }
    // The result kept for the key, or null.
    const result_t *find();
    // Keeps result for the key; no more than a missed chance when memory runs out.
    void keep(const result_t &result) noexcept;

  private:
    struct slot_t {
        uint64_t hash;
        uint32_t offset, length; // of the key in keys_
        result_t result;         // style null: a free slot
    };
    struct name_row_t {
        const void *name;
        int row;
    };
    // The shared names lie side by side in one array: one slot each.
    static std::size_t slot_of_name(const void *name) {
        return (reinterpret_cast<uintptr_t>(name) >> 4) & 127;
    }
    uint64_t hash() const;
    std::size_t slot_of(uint64_t hash) const;

    char key_[kMaxKey + 8];
    std::size_t length_ = 0;    // kMaxKey + 1 once too long
    std::vector<slot_t> slots_; // a power of two in size, at most half full
    std::vector<char> keys_;
    std::size_t count_ = 0;
    std::size_t lookups_ = 0, hits_ = 0;
    name_row_t names_[128] = {};
    std::vector<std::vector<char>> uris_; // texts, numbered from 2
    std::size_t last_uri_ = 0;
    static constexpr std::size_t kMaxUris = 16;
};
