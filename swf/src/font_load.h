#pragma once

// The two font loaders behind Font::load.

#include "swf/font.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace swf::detail {

// Glyphs read on demand (a TrueType face stays open for this).
class GlyphSource {
  public:
    virtual ~GlyphSource() = default;
    // False when the font has no glyph for the code point.
    virtual bool load(std::uint32_t code, Glyph &glyph) = 0;
};

// What a loader reads, from which Font::load makes the font.
struct FontParts {
    std::string name;
    bool bold = false, italic = false;
    int ascent = 0, descent = 0, leading = 0;
    std::map<std::uint32_t, Glyph> glyphs; // loaded in full
    std::unique_ptr<GlyphSource> source;   // or glyphs on demand
};

// A font-definition file; false when the bytes are none or are broken.
bool load_fdb(const std::vector<std::uint8_t> &bytes, FontParts &parts);
// Anything FreeType reads; false when it cannot.
bool load_freetype(const char *path, FontParts &parts);

// Outline bounds of a glyph from its segments.
void set_glyph_bounds(Glyph &glyph);

} // namespace swf::detail
