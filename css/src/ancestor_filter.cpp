#include "ancestor_filter.h"

namespace css {

uint32_t feature_hash(Feature kind, std::string_view text) {
    // FNV-1a, started from the kind so that an id and a class of one name differ.
    uint32_t h = 2166136261u ^ (static_cast<uint32_t>(kind) * 0x9e3779b9u);
    for (char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return h ? h : 1;
}

void selector_ancestor_hashes(const ComplexSelector &sel, uint32_t out[kAncestorHashes]) {
    for (int i = 0; i < kAncestorHashes; ++i)
        out[i] = 0;
    std::vector<uint32_t> ids, classes, types;
    // Compound j lies on a proper ancestor of the matched node exactly when the compound on
    // its right joins it as a descendant or a child: a sibling shares its parent's ancestors.
    for (std::size_t j = sel.compounds.size(); j-- > 1;) {
        Combinator joined = sel.compounds[j].combinator;
        if (joined != Combinator::Descendant && joined != Combinator::Child) continue;
        const Compound &k = sel.compounds[j - 1];
        for (const SimpleSelector &s : k.simples) {
            if (s.kind == SimpleKind::Id)
                ids.push_back(feature_hash(Feature::Id, s.name));
            else if (s.kind == SimpleKind::Class)
                classes.push_back(feature_hash(Feature::Class, s.name));
        }
        if (!k.type.empty()) types.push_back(feature_hash(Feature::Type, k.type));
    }
    int n = 0;
    for (const auto *list : {&ids, &classes, &types})
        for (uint32_t h : *list) {
            bool seen = false;
            for (int i = 0; i < n; ++i)
                seen = seen || out[i] == h;
            if (!seen && n < kAncestorHashes) out[n++] = h;
        }
}

namespace {

inline uint32_t second_probe(uint32_t h) {
    return (h >> 16 | h << 16) * 0x85ebca6bu;
}

} // namespace

void AncestorFilter::clear() {
    features_.clear();
    bits_.assign(1024 / 64, 0);
    mask_ = 1024 - 1;
}

void AncestorFilter::set_bits(uint32_t hash) {
    uint32_t a = hash & mask_, b = second_probe(hash) & mask_;
    bits_[a >> 6] |= uint64_t{1} << (a & 63);
    bits_[b >> 6] |= uint64_t{1} << (b & 63);
}

void AncestorFilter::add(uint32_t hash) {
    if (bits_.empty()) clear();
    features_.push_back(hash);
    // About 16 bits per feature keeps false positives near 1 in 60 with two probes.
    std::size_t bits = bits_.size() * 64;
    if (features_.size() * 16 > bits && bits < (std::size_t{1} << 24)) {
        bits_.assign(bits * 2 / 64, 0);
        mask_ = static_cast<uint32_t>(bits * 2 - 1);
        for (uint32_t h : features_)
            set_bits(h);
        return;
    }
    set_bits(hash);
}

bool AncestorFilter::may_contain(uint32_t hash) const {
    if (bits_.empty()) return false;
    uint32_t a = hash & mask_, b = second_probe(hash) & mask_;
    return (bits_[a >> 6] >> (a & 63) & 1) && (bits_[b >> 6] >> (b & 63) & 1);
}

bool AncestorFilter::may_match(const uint32_t hashes[kAncestorHashes]) const {
    for (int i = 0; i < kAncestorHashes && hashes[i]; ++i)
        if (!may_contain(hashes[i])) return false;
    return true;
}

} // namespace css
