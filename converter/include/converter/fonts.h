#pragma once

// The font registry: fonts named on the command line, loaded at their first use.

namespace swf {
class Object;
class Font;
class BrowserFont;
} // namespace swf

struct pel_engine_t;

enum pel_font_kind_t : int {
    PEL_FONT_NONE = 0,
    PEL_FONT_DEVICE = 1,
    PEL_FONT_FILE = 2,
};

struct pel_font_entry_t {
    char *family; // owned; none in the default entry
    char *file;   // owned absolute path; none in a device entry
    int bold;
    int italic;
    int oblique;
    swf::BrowserFont *device_font; // owned; made at the first lookup
    int failed;                    // the file could not be loaded
};

struct pel_font_cache_entry_t {
    char *path;
    swf::Font *font;
};

// Registration records only; files are opened when a text needs them.
int pel_engine_register_font(pel_engine_t *engine, const char *family, const char *file, int bold,
                             int italic, int oblique);
int pel_engine_register_default_font(pel_engine_t *engine, const char *file);
void pel_font_registry_free(pel_engine_t *engine);

void pel_font_entry_init(pel_font_entry_t *entry);
// Appends an entry (copies of family and of the absolute file); 0 when memory ran out.
int pel_font_add_entry(pel_engine_t *engine, const char *family, const char *file, int bold,
                       int italic, int oblique);
int pel_font_set_default(pel_engine_t *engine, const char *file);

// The font for the first family of a list and a style (each 0 or 1), with the registered
// fonts, the default font and a device font as fallbacks. *font is a swf::Font for
// PEL_FONT_FILE and a swf::BrowserFont for PEL_FONT_DEVICE.
pel_font_kind_t pel_font_resolve(pel_engine_t *engine, const char *family, int bold, int italic,
                                 int oblique, swf::Object **font);
// The first usable entry whose family begins with the given one; -1 in a style matches any.
pel_font_kind_t pel_font_find(pel_engine_t *engine, const char *family, int bold, int italic,
                              int oblique, swf::Object **font);
swf::Font *pel_font_load_default(pel_engine_t *engine);
// The font of a file, loaded once per engine; none when it cannot be loaded.
swf::Font *pel_font_cache_load(pel_engine_t *engine, const char *path);

// Reads the next family name of a font-family list into buffer (at most limit chars plus
// the terminator) and moves the cursor past its comma; 0 and a null cursor for no name.
int pel_font_family_next(const char **cursor, char *buffer, int limit);
bool pel_font_is_space(char c);
const char *pel_font_skip_space(const char *text);

// A registered file name made absolute against the current directory, whole: a name the
// system cannot open fails at its first use like any unreadable file. Names with a colon
// or a leading slash are kept as they are.
char *pel_font_absolute_path(const char *name);

// Family name and style flags of a font-definition or TrueType file; 1 on success with a
// newly allocated family, 0 with nothing allocated.
int pel_font_info_read(const char *path, char **family, int *bold, int *italic, int *oblique);
bool pel_font_file_exists(const char *path);
int pel_font_info_read_fdb(const char *path, char **family, int *bold, int *italic, int *oblique);
int pel_font_info_read_freetype(const char *path, char **family, int *bold, int *italic,
                                int *oblique);
