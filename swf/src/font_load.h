#pragma once

// The two font loaders behind Font::load.

#include "swf/font.h"

#include <cstdint>
#include <vector>

namespace swf::detail {

// Glyphs read on demand (a TrueType face stays open for this).
class GlyphSource {
  public:
    virtual ~GlyphSource() = default;
    // False when the font has no glyph for the code point.
    virtual bool load(std::uint32_t code, Glyph &glyph) = 0;
};

// A font-definition file; false when the bytes are none or are broken.
bool load_fdb(const std::vector<std::uint8_t> &bytes, Font::Parts &parts);
// Anything FreeType reads; false when it cannot.
bool load_freetype(const char *path, Font::Parts &parts);

// Outline bounds of a glyph from its segments.
void set_glyph_bounds(Glyph &glyph);

} // namespace swf::detail
