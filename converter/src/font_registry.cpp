#include "converter/engine.h"
#include "converter/fonts.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "swf/object.h"

namespace {

char *copy_text(const char *text) { return text ? strdup(text) : nullptr; }

void entry_clear(pel_font_entry_t *entry) {
    std::free(entry->family);
    std::free(entry->file);
    if (entry->device_font) swf::destroy(reinterpret_cast<swf::Object *>(entry->device_font));
    *entry = pel_font_entry_t{};
}

} // namespace

char *pel_font_absolute_path(const char *name) {
    std::string path;
    if (std::strchr(name, ':')) {
        path = name;
    } else {
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd)) cwd[0] = '\0';
        path = std::string(cwd) + "/" + name;
    }
    if (path.size() > 259) path.resize(259);
    return copy_text(path.c_str());
}

int pel_engine_register_default_font(pel_engine_t *engine, const char *file) {
    std::free(engine->default_font.file);
    engine->default_font = pel_font_entry_t{};
    if (!file) return 0;
    engine->default_font.file = pel_font_absolute_path(file);
    return engine->default_font.file ? 1 : 0;
}

int pel_engine_register_font(pel_engine_t *engine, const char *family, const char *file, int bold,
                             int italic, int oblique) {
    if (!family) return pel_engine_register_default_font(engine, file);
    auto *grown = static_cast<pel_font_entry_t *>(
        std::realloc(engine->fonts, sizeof(pel_font_entry_t) * (engine->font_count + 1)));
    if (!grown) return 0;
    engine->fonts = grown;
    pel_font_entry_t entry{};
    entry.family = copy_text(family);
    entry.file = file ? pel_font_absolute_path(file) : nullptr;
    entry.bold = bold;
    entry.italic = italic;
    entry.oblique = oblique;
    if (!entry.family || (file && !entry.file)) {
        entry_clear(&entry);
        return 0;
    }
    engine->fonts[engine->font_count++] = entry;
    return 1;
}

void pel_font_registry_free(pel_engine_t *engine) {
    for (int i = 0; i < engine->font_count; ++i) entry_clear(&engine->fonts[i]);
    std::free(engine->fonts);
    engine->fonts = nullptr;
    engine->font_count = 0;
    for (int i = 0; i < engine->font_cache_count; ++i) {
        std::free(engine->font_cache[i].path);
        if (engine->font_cache[i].font)
            swf::destroy(reinterpret_cast<swf::Object *>(engine->font_cache[i].font));
    }
    std::free(engine->font_cache);
    engine->font_cache = nullptr;
    engine->font_cache_count = 0;
    std::free(engine->default_font.file);
    engine->default_font = pel_font_entry_t{};
}
