/*
 * Does the bookkeeping of one serialisation: ids for definitions, the path of the walk over clips,
 * and the stop after a failure. IdTable hashes pointers into one array and probes onward from the
 * home slot; Output numbers from 1, so 0 can mean no id.
 */
#include "output.h"

#include "report.h"

#include <algorithm>
#include <cstdint>

namespace swf::detail {

std::size_t IdTable::home(const void *key) const noexcept {
    // Fibonacci hashing: the multiply spreads the aligned pointer's bits over the top ones.
    const auto h =
        static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key)) * 0x9E3779B97F4A7C15u;
    return static_cast<std::size_t>(h >> 32) & (slots_.size() - 1);
}

int IdTable::find(const void *key) const noexcept {
    if (!key) return null_id_;
    if (slots_.empty()) return 0;
    // Ends at the key or at an empty slot, and there is one, as at most half are used.
    for (std::size_t i = home(key);; i = (i + 1) & (slots_.size() - 1)) {
        if (slots_[i].key == key) return slots_[i].id;
        if (!slots_[i].key) return 0;
    }
}

void IdTable::set(const void *key, int id) {
    if (!key) {
        null_id_ = id;
        return;
    }
    // Grown before probing, as growing moves the slots: with 64 of them, the 33rd key doubles the
    // table.
    if (2 * (used_ + 1) > slots_.size()) grow();
    std::size_t i = home(key);
    while (slots_[i].key && slots_[i].key != key)
        i = (i + 1) & (slots_.size() - 1);
    if (!slots_[i].key) ++used_;
    slots_[i] = {key, id};
}

void IdTable::reserve(std::size_t n) {
    std::size_t size = slots_.empty() ? 64 : slots_.size();
    while (size < 2 * (n + 1))
        size *= 2;
    if (size > slots_.size()) rehash(size);
}

void IdTable::rehash(std::size_t size) {
    std::vector<Slot> old(size);
    // The swap comes first, as home() masks with the size of slots_, which must be the new one.
    old.swap(slots_);
    for (const Slot &s : old) {
        if (!s.key) continue;
        std::size_t i = home(s.key);
        while (slots_[i].key)
            i = (i + 1) & (slots_.size() - 1);
        slots_[i] = s;
    }
}

int Output::id_of(const void *key) const {
    return ids_.find(key);
}

void Output::expect_ids(std::size_t n) noexcept {
    try {
        ids_.reserve(std::min<std::size_t>(n, 65535));
    } catch (const std::bad_alloc &) {
    }
}

int Output::new_id(const void *key) {
    if (next_ > 65535) {
        // Reported once, though later calls fail too.
        if (!failed) error("more than 65535 characters in one movie");
        failed = true;
        return -1;
    }
    ids_.set(key, next_);
    return next_++;
}

bool Output::enter(const void *key) {
    return path_.insert(key).second;
}

// Off the path, key may be met again without counting as a cycle.
void Output::leave(const void *key) {
    path_.erase(key);
    done_.insert(key);
}

void Output::finish_fonts() {
    for (auto &[font, codes] : font_codes) {
        std::sort(codes.begin(), codes.end());
        codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    }
}

void put_tag(Output &out, TagCode code, const Bytes &body, bool long_form) {
    if (!out.failed) put_tag(out.tags, code, body, long_form);
}

} // namespace swf::detail
