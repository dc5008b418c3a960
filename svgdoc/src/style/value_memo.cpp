/*
 * Keeps parsed property values in an open-addressed table keyed by property number and text.
 * find() first tries the property's two latest slots by text alone, and only then hashes and
 * probes; keep() is for a value parsed after a miss. Pointers from find() lead into slots_, so
 * they last only until a keep() that enlarges the table.
 */
#include "style/value_memo.h"

#include "document/document_record.h"
#include "style/style_table.h"

#include <cstring>
#include <new>
#include <utility>

namespace {

bool same_text(const char *kept, const char *text) {
    for (unsigned i = 0;; ++i) {
        if (kept[i] != text[i]) return false;
        if (kept[i] == '\0') return true;
    }
}

} // namespace

uint32_t svgdoc_style_value_memo::hash_of(int prop, const char *text) {
    if (text[0] == '\0') return 0;
    uint32_t h = 2166136261u ^ static_cast<uint32_t>(prop) * 0x9e3779b9u;
    for (unsigned n = 0; text[n]; ++n) {
        // A text of 31 characters passes and, with its terminator, fills entry_t::text exactly; a
        // 32nd character gives 0.
        if (n == kMaxText) return 0;
        h = (h ^ static_cast<unsigned char>(text[n])) * 16777619u;
    }
    // A hash that comes out as 0 would look like a free slot, so it becomes 1.
    return h ? h : 1;
}

// slots_ must not be empty; the free half of the table ends the probe.
std::size_t svgdoc_style_value_memo::slot_of(uint32_t hash, int prop, const char *text) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    for (; slots_[i].hash; i = (i + 1) & mask) {
        const entry_t &e = slots_[i];
        if (e.hash == hash && e.prop == static_cast<uint32_t>(prop) && same_text(e.text, text))
            break;
    }
    return i;
}

const svgdoc_style_value_t *svgdoc_style_value_memo::find(int prop, const char *text) const {
    if (slots_.empty() || prop < 0 || prop >= 64) return nullptr;
    uint32_t *last = last_[prop];
    // The property needs no check here, as last_[prop] only receives slots found for prop.
    if (last[0] && same_text(slots_[last[0] - 1].text, text)) return &slots_[last[0] - 1].value;
    if (last[1] && same_text(slots_[last[1] - 1].text, text)) {
        std::swap(last[0], last[1]);
        return &slots_[last[0] - 1].value;
    }
    const uint32_t h = hash_of(prop, text);
    if (!h) return nullptr;
    const std::size_t i = slot_of(h, prop, text);
    if (!slots_[i].hash) return nullptr;
    last[1] = last[0];
    last[0] = static_cast<uint32_t>(i + 1);
    return &slots_[i].value;
}

void svgdoc_style_value_memo::keep(int prop, const char *text,
                                   const svgdoc_style_value_t &value) noexcept {
    const uint32_t h = hash_of(prop, text);
    if (!h || prop < 0 || prop >= 64 || count_ >= kMaxValues) return;
    if ((count_ + 1) * 2 > slots_.size()) {
        std::vector<entry_t> grown;
        try {
            grown.assign(slots_.empty() ? 64 : slots_.size() * 2, entry_t{});
        } catch (const std::bad_alloc &) {
            return;
        }
        // After the swap slots_ is the new empty table, which slot_of probes, and grown holds the
        // old entries.
        grown.swap(slots_);
        for (const entry_t &e : grown)
            if (e.hash) slots_[slot_of(e.hash, static_cast<int>(e.prop), e.text)] = e;
        // These indexes point into the old table and would name the wrong slots after rehashing.
        std::memset(last_, 0, sizeof last_);
    }
    entry_t &e = slots_[slot_of(h, prop, text)];
    if (e.hash) return; // kept already
    e.hash = h;
    e.prop = static_cast<uint32_t>(prop);
    std::strcpy(e.text, text);
    e.value = value;
    ++count_;
}

svgdoc_style_value_memo *svgdoc_style_values(svgdoc_t *document) {
    if (!document) return nullptr;
    // A failed allocation leaves styles null, so the next call tries again.
    if (!document->styles && !(document->styles = svgdoc_style_table_new())) return nullptr;
    return svgdoc_style_table_values(document->styles);
}
