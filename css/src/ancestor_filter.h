#pragma once

#include "selector_impl.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace css {

// Fast rejection of descendant and child selectors: the names, ids and classes of a node's
// ancestors go into a Bloom filter, and a selector whose ancestor compounds need a name, id
// or class that is not in the filter cannot match. The filter may answer "maybe" wrongly,
// never "no".

enum class Feature : uint32_t { Type = 1, Id = 2, Class = 3 };

// Never 0, which marks an unused slot.
uint32_t feature_hash(Feature kind, std::string_view text);

// The most selective features that some proper ancestor of the matched node must have:
// ids first, then classes, then types, nearest compounds first; unused slots are 0.
constexpr int kAncestorHashes = 4;
void selector_ancestor_hashes(const ComplexSelector &sel, uint32_t out[kAncestorHashes]);

// Grows with what is added, at about 16 bits per feature.
class AncestorFilter {
  public:
    void clear();
    void add(uint32_t hash);
    bool may_contain(uint32_t hash) const;
    bool may_match(const uint32_t hashes[kAncestorHashes]) const;

  private:
    void set_bits(uint32_t hash);

    std::vector<uint32_t> features_;
    std::vector<uint64_t> bits_;
    uint32_t mask_ = 0;
};

} // namespace css
