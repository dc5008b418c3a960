/*
 * Remembers computed styles under a byte key put together beforehand in key_. A caller clears and
 * fills the key, asks find(), and after a miss hands the computed style to keep() with the key
 * still in place, since both hash whatever key_ holds at that moment. Slots refer to their key by
 * offset into keys_, because that buffer moves as it grows.
 */
#include "style/style_share.h"

#include <new>

uint64_t svgdoc_style_share_cache::hash() const {
    // Eight bytes at a time: keys are a hundred bytes or so.
    uint64_t h = 0x9e3779b97f4a7c15u ^ length_;
    std::size_t i = 0;
    for (; i + 8 <= length_; i += 8) {
        uint64_t w;
        std::memcpy(&w, key_ + i, 8);
        h = (h ^ w) * 0xff51afd7ed558ccdu;
        h ^= h >> 29;
    }
    uint64_t tail = 0;
    // The last 0 to 7 bytes, padded with zeros; length_ in the seed tells apart keys that differ
    // only in trailing zeros.
    std::memcpy(&tail, key_ + i, length_ - i);
    h = (h ^ tail) * 0xc4ceb9fe1a85ec53u;
    return h ^ (h >> 32);
}

// Needs a non-empty slots_, as a size of 0 would make the mask all ones. At least half the slots
// are free, which ends the probe.
std::size_t svgdoc_style_share_cache::slot_of(uint64_t h) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = h & mask;
    for (; slots_[i].result.style; i = (i + 1) & mask) {
        const slot_t &s = slots_[i];
        if (s.hash == h && s.length == length_ &&
            std::memcmp(keys_.data() + s.offset, key_, length_) == 0)
            break;
    }
    return i;
}

const svgdoc_style_share_cache::result_t *svgdoc_style_share_cache::find() {
    // Counted before the early return, so look-ups with an oversized key weigh on active() too.
    ++lookups_;
    if (count_ == 0 || !fits()) return nullptr;
    const slot_t &s = slots_[slot_of(hash())];
    if (!s.result.style) return nullptr;
    ++hits_;
    return &s.result;
}

void svgdoc_style_share_cache::keep(const result_t &result) noexcept {
    if (count_ >= kMaxEntries || !fits() || !result.style) return;
    try {
        // With 64 slots and 32 entries, 66 > 64 doubles the table before the 33rd goes in.
        if ((count_ + 1) * 2 > slots_.size()) {
            std::vector<slot_t> grown(slots_.empty() ? 64 : slots_.size() * 2,
                                      slot_t{0, 0, 0, {nullptr, 0}});
            const std::size_t mask = grown.size() - 1;
            for (const slot_t &s : slots_) {
                if (!s.result.style) continue;
                std::size_t i = s.hash & mask;
                while (grown[i].result.style)
                    i = (i + 1) & mask;
                grown[i] = s;
            }
            slots_.swap(grown);
        }
        const uint64_t h = hash();
        const std::size_t i = slot_of(h);
        if (slots_[i].result.style) return;
        const auto offset = static_cast<uint32_t>(keys_.size());
        // The key goes in before the slot is filled: if this throws, the slot stays free.
        keys_.insert(keys_.end(), key_, key_ + length_);
        slots_[i] = slot_t{h, offset, static_cast<uint32_t>(length_), result};
        ++count_;
    } catch (const std::bad_alloc &) {
    }
}

int svgdoc_style_share_cache::uri_number(const char *text, bool data) {
    if (data) return 1;
    // Mostly every node names the same one or two URIs: the one met last comes first.
    if (last_uri_ < uris_.size() && std::strcmp(uris_[last_uri_].data(), text) == 0)
        return static_cast<int>(last_uri_) + 2;
    for (std::size_t i = 0; i < uris_.size(); ++i)
        if (std::strcmp(uris_[i].data(), text) == 0) {
            last_uri_ = i;
            return static_cast<int>(i) + 2;
        }
    if (uris_.size() >= kMaxUris) return -1;
    try {
        // The terminator is stored too, for strcmp above.
        uris_.emplace_back(text, text + std::strlen(text) + 1);
    } catch (const std::bad_alloc &) {
        return -1;
    }
    return static_cast<int>(uris_.size()) + 1;
}
