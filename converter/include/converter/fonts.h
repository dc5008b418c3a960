#ifndef PEL_FONTS_H
#define PEL_FONTS_H

// The font registry: fonts named on the command line, loaded at their first use.

namespace swf {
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

// A registered file name made absolute against the current directory (at most 259 chars).
char *pel_font_absolute_path(const char *name);

// Family name and style flags of a font-definition or TrueType file; 1 on success with a
// newly allocated family, 0 with nothing allocated.
int pel_font_info_read(const char *path, char **family, int *bold, int *italic, int *oblique);
int pel_font_file_exists(const char *path);
int pel_font_info_read_fdb(const char *path, char **family, int *bold, int *italic, int *oblique);
int pel_font_info_read_freetype(const char *path, char **family, int *bold, int *italic,
                                int *oblique);

#endif
