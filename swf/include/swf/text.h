#pragma once

#include "swf/object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace swf {

class Font;
class BrowserFont;

// A static text (DefineText2) in embedded fonts. Heights are user units
// (times the scale); measurements come back in user units.
class Text : public Character {
  public:
    struct GlyphEntry {
        std::uint32_t code;
        std::int32_t advance; // twips
    };
    // Glyphs of one string in one font, height and colour from a pen position.
    struct Run {
        const Font *font;
        std::uint16_t height; // twips
        Rgba color;
        std::int32_t x, y; // twips
        std::vector<GlyphEntry> glyphs;
    };

    static Text *create() noexcept;

    // For the strings added after.
    void set_font(Font *font) noexcept;
    void set_height(float height) noexcept;
    void set_color(Rgba color) noexcept;

    // Appends a UTF-8 string at the pen with the font's own advances, or
    // with advances[i] (font units) for the i-th character when given.
    // Characters the font lacks are left out with a warning.
    void add_utf8_string(const char *s, const int *advances = nullptr) noexcept;
    // Advance width of s at the text's font and height, in user units.
    float utf8_string_width(const char *s) const noexcept;
    // Font ascent and descent (positive below the baseline) at the height.
    float ascent() const noexcept;
    float descent() const noexcept;

    const std::vector<Run> &runs() const noexcept { return runs_; }

    bool visit(detail::Output &out) const override;
    int define(detail::Output &out) const override;

  protected:
    double width_twips() const noexcept override;
    double height_twips() const noexcept override;

  private:
    Text() = default;
    const Font *font_ = nullptr;
    double height_ = 0; // twips
    Rgba color_;
    double pen_x_ = 0;                            // twips
    double ascent_ = 0, descent_ = 0, right_ = 0; // bounds, twips
    std::vector<Run> runs_;
};

// An edit-text field (DefineEditText) in a device font, one line.
class TextField : public Character {
  public:
    static TextField *create() noexcept;

    void set_font(BrowserFont *font) noexcept;
    // Font height and the height of the field's box, user units.
    void set_height(float height) noexcept;
    void set_field_height(float height) noexcept;
    // The box's width, user units; until set, an estimate from the text.
    void set_field_width(float width) noexcept;
    // Low byte: the first flag byte of the tag (0x08 read-only, 0x10
    // password); high byte: the second (0x10 no select, 0x08 border,
    // 0x04 was static, 0x40 auto size). The writer adds what the
    // field's contents need (text, colour, font, layout).
    void set_flags(std::uint16_t flags) noexcept;
    // 0 left, 1 right, 2 centre (3 justify).
    void set_alignment(int alignment) noexcept;
    void set_color(Rgba color) noexcept;
    // Appended to the field's text with no separator.
    void add_utf8_string(const char *s) noexcept;

    const std::string &text() const noexcept { return text_; }

    int define(detail::Output &out) const override;

  protected:
    // The box: an estimate of the text's width, and the field height.
    double width_twips() const noexcept override;
    double height_twips() const noexcept override;

  private:
    TextField() = default;
    const BrowserFont *font_ = nullptr;
    std::uint16_t height_ = 240; // twips
    std::int32_t field_height_ = -1;
    double field_width_ = -1; // twips
    std::uint16_t flags_ = 0;
    std::uint8_t align_ = 0;
    Rgba color_{0, 0, 0, 255};
    std::string text_;
};

} // namespace swf
