#pragma once

#include "svgdoc/color.h"
#include "svgdoc/length.h"
#include "svgdoc/paint.h"

#include <cstdint>
#include <vector>

// Property values that depend on nothing but their text (a plain colour, a number, a length
// in absolute units), parsed once per document and found again by property and text: the
// same few values are written on thousands of elements, as attributes or in style rules.
// Only values that parsed are kept, so every failure is met by the parser itself.

union svgdoc_style_value_t {
    svgdoc_paint_t paint;
    svgdoc_color_t color;
    svgdoc_length_t length; // its orientation is the field's, never the memo's
    double number;
};

class svgdoc_style_value_memo {
  public:
    // Longer texts are parsed every time: they are rarely repeated.
    static constexpr unsigned kMaxText = 31;
    // What the memo holds at most; once full it keeps what it has.
    static constexpr std::size_t kMaxValues = 512;

    // The value kept for prop's text, or null.
    const svgdoc_style_value_t *find(int prop, const char *text) const;
    // Remembers prop's value for text; no more than a missed chance when memory runs out.
    void keep(int prop, const char *text, const svgdoc_style_value_t &value) noexcept;

  private:
    struct entry_t {
        uint32_t hash; // 0 marks a free slot (empty texts are never kept)
        uint32_t prop;
        char text[kMaxText + 1];
        svgdoc_style_value_t value;
    };
    // Zero when the text cannot be kept (empty or too long).
    static uint32_t hash_of(int prop, const char *text);
    // The slot of prop's text, or the free slot where it would go.
    std::size_t slot_of(uint32_t hash, int prop, const char *text) const;

    std::vector<entry_t> slots_; // a power of two in size, at most half full
    std::size_t count_ = 0;
    // Per property, the two slots found last plus one (0: none), latest first: one or two
    // values are often met on element after element.
    mutable uint32_t last_[64][2] = {};
};

struct svgdoc_t;

// The document's memo (made with its style table), or null without a document or memory.
svgdoc_style_value_memo *svgdoc_style_values(svgdoc_t *document);
