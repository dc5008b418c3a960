// Font files loaded once per engine, kept by their absolute path.
#include "converter/engine.h"
#include "converter/fonts.h"

#include "common/copy_string.h"

#include <cstdlib>
#include <cstring>

#include "swf/font.h"

// The cache owns each font it returns until pel_font_registry_free, so callers must not destroy
// it. Paths are compared as plain text. A failed load is not remembered here; callers mark their
// own entry as failed to avoid trying the file again.
swf::Font *pel_font_cache_load(pel_engine_t *engine, const char *path) {
    if (!path) return nullptr;
    for (int i = 0; i < engine->font_cache_count; ++i)
        if (std::strcmp(engine->font_cache[i].path, path) == 0) return engine->font_cache[i].font;
    swf::Font *font = swf::Font::load(path);
    if (!font) return nullptr;
    char *copy = pel::copy_string(path);
    auto *grown = copy ? static_cast<pel_font_cache_entry_t *>(
                             std::realloc(engine->font_cache, sizeof(pel_font_cache_entry_t) *
                                                                  (engine->font_cache_count + 1)))
                       : nullptr;
    // A failed realloc leaves the old array untouched, so the cache stays valid and only the new
    // font and its path are released.
    if (!grown) {
        std::free(copy);
        swf::destroy(font);
        return nullptr;
    }
    engine->font_cache = grown;
    engine->font_cache[engine->font_cache_count++] = pel_font_cache_entry_t{copy, font};
    return font;
}

swf::Font *pel_font_load_default(pel_engine_t *engine) {
    pel_font_entry_t &entry = engine->default_font;
    if (!entry.file || entry.failed) return nullptr;
    swf::Font *font = pel_font_cache_load(engine, entry.file);
    if (!font) entry.failed = 1;
    return font;
}
