// The box of a device-font text field. The player picks the glyphs, so the box is made wide
// enough for the widest glyphs a device font may have, and placed so that the text's anchor
// edge and first baseline land where the SVG puts them.
#include "converter/text.h"

#include "common/utf8.h"
#include "svgdoc/render_ops.h"

#include <cstdint>
#include <cstring>

namespace {

// Players inset a field's text by 2 units on every side, inside its box.
constexpr double gutter = 2;
// Line metrics of the player's device fonts (sans, serif and monospace alike), in em.
constexpr double ascent = 1.07;
constexpr double descent = 0.30;
// Widest advance a character may take, in em: East Asian wide characters take a full em
// in their own fonts and more when the player substitutes another.
constexpr double narrow_em = 1.0;
constexpr double wide_em = 1.5;

bool is_wide(std::uint32_t c) {
    struct Range {
        std::uint32_t first, last;
    };
    static constexpr Range wide[] = {
        {0x1100, 0x115F}, {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},
        {0x4E00, 0x9FFF}, {0xA000, 0xA4CF},   {0xA960, 0xA97F},   {0xAC00, 0xD7A3},
        {0xF900, 0xFAFF}, {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},
        {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD},
    };
    for (const Range &r : wide)
        if (c >= r.first && c <= r.last) return true;
    return false;
}

// The code point starting at text[i] (before the end, n bytes on), moving i past it; a
// stray byte counts as one character.
std::uint32_t next_code_point(const unsigned char *text, std::size_t n, std::size_t &i) {
    char32_t c;
    const std::size_t length = pel::utf8_decode(text + i, n - i, &c);
    if (length == 0) return text[i++];
    i += length;
    return c;
}

} // namespace

double pel_text_field_width(const char *text, double size) {
    double ems = 0;
    const auto *bytes = reinterpret_cast<const unsigned char *>(text ? text : "");
    const std::size_t n = std::strlen(text ? text : "");
    for (std::size_t i = 0; i < n;)
        ems += is_wide(next_code_point(bytes, n, i)) ? wide_em : narrow_em;
    return ems * size + 2 * gutter;
}

double pel_text_field_height(double size) {
    return (ascent + descent) * size + 2 * gutter;
}

void pel_text_field_origin(int anchor, double text_x, double text_y, double size, double width,
                           double *x, double *y) {
    // The gutter lies outside the anchor: start text begins at x and end text ends at x.
    if (anchor == SVGDOC_TEXT_ANCHOR_MIDDLE)
        *x = text_x - width / 2;
    else if (anchor == SVGDOC_TEXT_ANCHOR_END)
        *x = text_x - width + gutter;
    else
        *x = text_x - gutter;
    *y = text_y - ascent * size - gutter;
}
