/*
 * Keeps the engine's registered fonts and its default font, and releases them together with the
 * font cache. Registration copies the family name, makes the file path absolute and tries the file
 * through pel_font_cache_load, so a bad file shows early and a good one is already loaded when
 * text needs it. Entries own their strings and their device font, while fonts loaded from files
 * belong to the cache.
 */
#include "converter/engine.h"
#include "converter/fonts.h"

#include "common/copy_string.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <unistd.h>

#include "draw_pool.h"
#include "swf/font.h"

namespace {

char *copy_text(const char *text) {
    return pel::copy_string(text);
}

void entry_clear(pel_font_entry_t *entry) {
    std::free(entry->family);
    std::free(entry->file);
    if (entry->device_font) swf::destroy(entry->device_font);
    pel_font_entry_init(entry);
}

// A font file that cannot be used is reported once, when it is registered; the entry then
// stays failed, so text falls back at once as it would at the file's first use.
void check_font_file(pel_engine_t *engine, pel_font_entry_t &entry, const char *given) {
    // An entry without a file stands for a device font and has nothing to load.
    if (!entry.file || entry.failed) return;
    // Another failed entry with the same absolute path means the warning is already out. This
    // entry is then marked failed without loading the file or printing again.
    bool reported = engine->default_font.failed && engine->default_font.file &&
                    &entry != &engine->default_font &&
                    std::strcmp(engine->default_font.file, entry.file) == 0;
    for (int i = 0; i < engine->font_count && !reported; ++i) {
        const pel_font_entry_t &other = engine->fonts[i];
        reported = &other != &entry && other.failed && other.file &&
                   std::strcmp(other.file, entry.file) == 0;
    }
    if (!reported && pel_font_cache_load(engine, entry.file)) return;
    entry.failed = 1;
    if (reported) return;
    pel_draw_pool_finish_current();
    std::fprintf(stderr, "Warning: cannot use font file '%s'\n", given);
}

} // namespace

void pel_font_entry_init(pel_font_entry_t *entry) {
    *entry = pel_font_entry_t{};
}

// With the current directory /work, fonts/a.ttf becomes /work/fonts/a.ttf. Parts such as .. are
// not resolved, so two spellings of one file count as two paths in the cache. The caller frees the
// result, which is null for a null name or when memory runs out.
char *pel_font_absolute_path(const char *name) {
    if (!name) return nullptr;
    try {
        std::string path;
        // A drive letter or a URI scheme, or a POSIX absolute path, is absolute already.
        if (std::strchr(name, ':') || name[0] == '/') {
            path = name;
        } else {
            // The system sizes the directory's name itself, however deep it lies; without
            // a current directory the name is the best we can keep.
            std::unique_ptr<char, decltype(&std::free)> cwd(getcwd(nullptr, 0), &std::free);
            path = cwd ? std::string(cwd.get()) + "/" + name : std::string(name);
        }
        return copy_text(path.c_str());
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

// Replaces the old default and clears its failed flag. A null file leaves the engine without a
// default and returns 0. A font already loaded from the old file stays in the cache.
int pel_font_set_default(pel_engine_t *engine, const char *file) {
    std::free(engine->default_font.file);
    pel_font_entry_init(&engine->default_font);
    if (!file) return 0;
    engine->default_font.file = pel_font_absolute_path(file);
    return engine->default_font.file ? 1 : 0;
}

// The list is changed only after each allocation has succeeded, so a failure leaves it as it was.
// Growing the array can move it, so references to earlier entries do not survive this call.
int pel_font_add_entry(pel_engine_t *engine, const char *family, const char *file, int bold,
                       int italic, int oblique) {
    pel_font_entry_t entry;
    pel_font_entry_init(&entry);
    entry.family = copy_text(family);
    entry.file = file ? pel_font_absolute_path(file) : nullptr;
    entry.bold = bold;
    entry.italic = italic;
    entry.oblique = oblique;
    if ((family && !entry.family) || (file && !entry.file)) {
        entry_clear(&entry);
        return 0;
    }
    auto *grown = static_cast<pel_font_entry_t *>(
        std::realloc(engine->fonts, sizeof(pel_font_entry_t) * (engine->font_count + 1)));
    if (!grown) {
        entry_clear(&entry);
        return 0;
    }
    engine->fonts = grown;
    engine->fonts[engine->font_count++] = entry;
    return 1;
}

int pel_engine_register_default_font(pel_engine_t *engine, const char *file) {
    if (!pel_font_set_default(engine, file)) return 0;
    check_font_file(engine, engine->default_font, file);
    return 1;
}

// The result says whether the entry was stored, not whether its file works: an unusable file still
// gives 1. A null family sets the default font and ignores the style arguments.
int pel_engine_register_font(pel_engine_t *engine, const char *family, const char *file, int bold,
                             int italic, int oblique) {
    if (!family) return pel_engine_register_default_font(engine, file);
    if (!pel_font_add_entry(engine, family, file, bold, italic, oblique)) return 0;
    check_font_file(engine, engine->fonts[engine->font_count - 1], file);
    return 1;
}

void pel_font_registry_free(pel_engine_t *engine) {
    for (int i = 0; i < engine->font_count; ++i)
        entry_clear(&engine->fonts[i]);
    std::free(engine->fonts);
    engine->fonts = nullptr;
    engine->font_count = 0;
    for (int i = 0; i < engine->font_cache_count; ++i) {
        std::free(engine->font_cache[i].path);
        if (engine->font_cache[i].font) swf::destroy(engine->font_cache[i].font);
    }
    std::free(engine->font_cache);
    engine->font_cache = nullptr;
    engine->font_cache_count = 0;
    std::free(engine->default_font.file);
    pel_font_entry_init(&engine->default_font);
}
