#include "style/style_table.h"

#include "style/style_internal.h"
#include "style/style_share.h"
#include "style/value_memo.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

// Open addressing with linear probing over the records' hashes; the records themselves stay
// where they were allocated, so the nodes' pointers remain valid as the table grows.

namespace {

// The parts of the record compared byte for byte: everything before the fill, the kind of
// each paint, and everything after the dash array. Paints and the two owned pointers are
// compared by what they mean.
constexpr std::size_t head_size = offsetof(svgdoc_style_t, fill);
constexpr std::size_t tail_start = offsetof(svgdoc_style_t, font_size);
static_assert(offsetof(svgdoc_style_t, stroke) == head_size + sizeof(svgdoc_paint_t));
static_assert(offsetof(svgdoc_style_t, font_family) == head_size + 2 * sizeof(svgdoc_paint_t));
static_assert(offsetof(svgdoc_style_t, dash_array) + sizeof(double *) == tail_start);
static_assert(sizeof(svgdoc_paint_t) == 16 && offsetof(svgdoc_paint_t, color) == 8);
static_assert(sizeof(svgdoc_color_t) == 8);

struct hasher_t {
    uint64_t h = 0x9e3779b97f4a7c15u;
    void word(uint64_t w) {
        h ^= w;
        h *= 0xff51afd7ed558ccdu;
        h ^= h >> 32;
    }
};

// The bytes of a paint's value that its kind gives a meaning to.
uint64_t paint_value(const svgdoc_paint_t &p) {
    uint64_t v = 0;
    switch (p.kind) {
    case SVGDOC_PAINT_COLOR:
        std::memcpy(&v, &p.color, sizeof p.color);
        break;
    case SVGDOC_PAINT_GRADIENT:
        v = reinterpret_cast<uintptr_t>(p.gradient);
        break;
    case SVGDOC_PAINT_PATTERN:
        v = reinterpret_cast<uintptr_t>(p.pattern);
        break;
    default:
        break;
    }
    return v;
}

std::size_t dash_values(const svgdoc_style_t &s) {
    return s.dash_array ? static_cast<std::size_t>(s.dash_count) : 0;
}

uint64_t bits(double v) {
    uint64_t w;
    std::memcpy(&w, &v, sizeof w);
    return w;
}

uint64_t address(const void *p) {
    return reinterpret_cast<uintptr_t>(p);
}

// Over the fields in which styles of one document mostly differ; equal styles hash alike
// since each of these is compared in full by equal().
uint64_t hash_of(const svgdoc_style_t &s) {
    hasher_t h;
    h.word(s.flags);
    h.word(static_cast<uint64_t>(s.fill.kind) << 32 | static_cast<uint32_t>(s.stroke.kind));
    h.word(paint_value(s.fill));
    h.word(paint_value(s.stroke));
    h.word(bits(s.stroke_width.value) ^ static_cast<uint64_t>(s.display) << 1);
    h.word(bits(s.opacity) ^ bits(s.fill_opacity) << 1 ^ bits(s.stroke_opacity) << 2);
    h.word(bits(s.font_size.value) ^ static_cast<uint64_t>(s.dash_count));
    h.word(address(s.clip_path) ^ address(s.mask) << 1 ^ address(s.marker_start) << 2 ^
           address(s.marker_mid) << 3 ^ address(s.marker_end) << 4);
    return h.h;
}

bool equal(const svgdoc_style_t &a, const svgdoc_style_t &b) {
    if (std::memcmp(&a, &b, head_size) != 0) return false;
    if (a.fill.kind != b.fill.kind || a.stroke.kind != b.stroke.kind) return false;
    if (paint_value(a.fill) != paint_value(b.fill)) return false;
    if (paint_value(a.stroke) != paint_value(b.stroke)) return false;
    if (std::memcmp(reinterpret_cast<const char *>(&a) + tail_start,
                    reinterpret_cast<const char *>(&b) + tail_start, sizeof a - tail_start) != 0)
        return false;
    if (a.font_family != b.font_family &&
        (!a.font_family || !b.font_family || std::strcmp(a.font_family, b.font_family) != 0))
        return false;
    if ((a.dash_array == nullptr) != (b.dash_array == nullptr)) return false;
    return !a.dash_array ||
           std::memcmp(a.dash_array, b.dash_array, sizeof(double) * dash_values(a)) == 0;
}

struct slot_t {
    uint64_t hash;
    svgdoc_style_t *style; // null: free
};

} // namespace

struct svgdoc_style_table_t {
    std::vector<slot_t> slots; // a power of two in size, at most half full
    std::size_t count = 0;
    svgdoc_style_t *spare = nullptr; // a record left over by a duplicate, for the next style
    svgdoc_style_value_memo values;
    svgdoc_style_share_cache shares;
};

svgdoc_style_table_t *svgdoc_style_table_new() {
    return new (std::nothrow) svgdoc_style_table_t;
}

void svgdoc_style_table_free(svgdoc_style_table_t *table) {
    if (!table) return;
    for (slot_t &slot : table->slots) {
        if (!slot.style) continue;
        svgdoc_style_deinit(slot.style);
        std::free(slot.style);
    }
    std::free(table->spare);
    delete table;
}

namespace {

bool grow(svgdoc_style_table_t *t) {
    std::size_t size = t->slots.empty() ? 64 : t->slots.size() * 2;
    std::vector<slot_t> slots;
    try {
        slots.assign(size, slot_t{0, nullptr});
    } catch (const std::bad_alloc &) {
        return false;
    }
    for (const slot_t &old : t->slots) {
        if (!old.style) continue;
        std::size_t i = old.hash & (size - 1);
        while (slots[i].style)
            i = (i + 1) & (size - 1);
        slots[i] = old;
    }
    t->slots.swap(slots);
    return true;
}

} // namespace

const svgdoc_style_t *svgdoc_style_table_intern(svgdoc_style_table_t *t, svgdoc_style_t *style) {
    if ((t->count + 1) * 2 > t->slots.size() && !grow(t)) return nullptr;
    const uint64_t h = hash_of(*style);
    const std::size_t mask = t->slots.size() - 1;
    std::size_t i = h & mask;
    for (; t->slots[i].style; i = (i + 1) & mask) {
        const slot_t &slot = t->slots[i];
        if (slot.hash != h || !equal(*slot.style, *style)) continue;
        svgdoc_style_deinit(style);
        if (t->spare)
            std::free(style);
        else
            t->spare = style;
        return slot.style;
    }
    t->slots[i] = slot_t{h, style};
    ++t->count;
    return style;
}

svgdoc_style_t *svgdoc_style_table_record(svgdoc_style_table_t *t) {
    svgdoc_style_t *r = t ? t->spare : nullptr;
    if (r) {
        t->spare = nullptr;
        return r;
    }
    return static_cast<svgdoc_style_t *>(std::malloc(sizeof(svgdoc_style_t)));
}

svgdoc_style_value_memo *svgdoc_style_table_values(svgdoc_style_table_t *table) {
    return &table->values;
}

svgdoc_style_share_cache *svgdoc_style_table_shares(svgdoc_style_table_t *table) {
    return &table->shares;
}

long svgdoc_style_table_size(const svgdoc_style_table_t *table) {
    return table ? static_cast<long>(table->count) : 0;
}
