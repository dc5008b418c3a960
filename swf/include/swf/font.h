#pragma once

#include "swf/object.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace swf {

// One outline command in font units (EM square 1024, y downwards).
struct GlyphSegment {
    enum Kind : std::uint8_t { move, line, curve };
    Kind kind;
    std::int32_t x, y;           // end point
    std::int32_t cx = 0, cy = 0; // control point of a curve
};

struct Glyph {
    std::int16_t advance = 0; // font units
    std::vector<GlyphSegment> outline;
    std::int32_t xmin = 0, xmax = 0, ymin = 0, ymax = 0; // outline bounds
};

namespace detail {
class GlyphSource;
struct FontParts;
} // namespace detail

// An embeddable font: a TrueType file read through FreeType, or a
// font-definition file (.fdb). Movies write a subset holding only the code
// points their texts use; the font itself never changes.
class Font : public Object {
  public:
    static constexpr int em = 1024;

    // Tells the kind of file apart by content; null (silently) when the
    // file is missing or is no font.
    static Font *load(const char *path) noexcept;
    // Whether the file is a whole font-definition file: its header, name,
    // glyph table, outlines and code table all read within the file.
    static bool is_definition_file(const char *path) noexcept;
    ~Font() override;

    const std::string &name() const noexcept { return name_; }
    bool bold() const noexcept { return bold_; }
    bool italic() const noexcept { return italic_; }
    // Font units; descent is positive below the baseline.
    int ascent() const noexcept { return ascent_; }
    int descent() const noexcept { return descent_; }
    int leading() const noexcept { return leading_; }

    // The glyph of a code point, or null when the font has none.
    const Glyph *glyph(std::uint32_t code) const noexcept;
    // Warns once per code point that the font has no glyph for it.
    void warn_missing(std::uint32_t code) const noexcept;

    // DefineFont2 with the glyphs of the given code points (sorted, no
    // duplicates, each one present in the font); returns its id or -1.
    int define_subset(detail::Output &out, const std::vector<std::uint32_t> &codes) const;

  private:
    Font() = default;
    // What a loader read.
    static Font *from_parts(detail::FontParts parts) noexcept;
    std::string name_;
    bool bold_ = false, italic_ = false;
    int ascent_ = 0, descent_ = 0, leading_ = 0;
    // Loaded glyphs; null marks a code point the font lacks.
    mutable std::map<std::uint32_t, std::unique_ptr<Glyph>> glyphs_;
    mutable std::set<std::uint32_t> warned_;
    std::unique_ptr<detail::GlyphSource> source_;
};

// A device font: the player draws it with a font of that name.
class BrowserFont : public Object {
  public:
    // "_sans", "_serif", "_typewriter" or any family name.
    static BrowserFont *create(const char *name) noexcept;
    const std::string &name() const noexcept { return name_; }
    // DefineFont2 without glyphs, once per movie; its id or -1.
    int define(detail::Output &out) const;

  private:
    BrowserFont() = default;
    std::string name_;
};

} // namespace swf
