// Choosing the font of a text run: registered fonts by family and style, then the default
// font, then a device font that the player supplies by name.
#include "converter/engine.h"
#include "converter/fonts.h"

#include <cstring>

#include "swf/font.h"

namespace {

constexpr int family_limit = 127;

bool style_matches(int have, int want) {
    return want == -1 || have == want;
}

// The player's names for the generic families; others go to the player as written.
const char *device_name(const char *family) {
    if (std::strcmp(family, "serif") == 0) return "_serif";
    if (std::strcmp(family, "sans-serif") == 0) return "_sans";
    if (std::strcmp(family, "monospace") == 0) return "_typewriter";
    return family;
}

} // namespace

pel_font_kind_t pel_font_find(pel_engine_t *engine, const char *family, int bold, int italic,
                              int oblique, swf::Object **font) {
    *font = nullptr;
    const std::size_t length = std::strlen(family);
    for (int i = 0; i < engine->font_count; ++i) {
        pel_font_entry_t &entry = engine->fonts[i];
        if (entry.failed || !entry.family || std::strncmp(entry.family, family, length) != 0)
            continue;
        if (!style_matches(entry.bold, bold) || !style_matches(entry.italic, italic) ||
            !style_matches(entry.oblique, oblique))
            continue;
        if (!entry.file) {
            if (!entry.device_font) entry.device_font = swf::BrowserFont::create(family);
            if (!entry.device_font) return PEL_FONT_NONE;
            *font = entry.device_font;
            return PEL_FONT_DEVICE;
        }
        swf::Font *loaded = pel_font_cache_load(engine, entry.file);
        if (loaded) {
            *font = loaded;
            return PEL_FONT_FILE;
        }
        entry.failed = 1;
    }
    return PEL_FONT_NONE;
}

pel_font_kind_t pel_font_resolve(pel_engine_t *engine, const char *family, int bold, int italic,
                                 int oblique, swf::Object **font) {
    *font = nullptr;
    char name[family_limit + 1];
    const char *cursor = family;
    if (!pel_font_family_next(&cursor, name, family_limit)) return PEL_FONT_NONE;
    pel_font_kind_t kind = pel_font_find(engine, name, bold, italic, oblique, font);
    if (kind == PEL_FONT_NONE && (italic || oblique))
        kind = pel_font_find(engine, name, bold, oblique, italic, font);
    if (kind == PEL_FONT_NONE) kind = pel_font_find(engine, name, -1, -1, -1, font);
    if (kind != PEL_FONT_NONE) return kind;
    if (swf::Font *fallback = pel_font_load_default(engine)) {
        *font = fallback;
        return PEL_FONT_FILE;
    }
    // A generic family's entry holds the player's name, which the steps above do not look
    // for; reuse it rather than add one entry per text.
    const char *device = device_name(name);
    kind = pel_font_find(engine, device, 0, 0, 0, font);
    if (kind != PEL_FONT_NONE) return kind;
    if (!pel_font_add_entry(engine, device, nullptr, 0, 0, 0)) return PEL_FONT_NONE;
    return pel_font_find(engine, device, 0, 0, 0, font);
}
