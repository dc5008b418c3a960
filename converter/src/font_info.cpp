/*
 * Reads the family name and style flags of a font file. pel_font_info_read tries the font
 * definition reader first and gives FreeType whatever that reader turns down. Both readers return
 * 1 with *family in heap memory that the caller frees, or 0 with nothing for the caller to free.
 */
#include "converter/fonts.h"

#include "common/copy_string.h"
#include "common/freetype_calls.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "swf/font.h"

bool pel_font_file_exists(const char *path) {
    struct stat st;
    return path && stat(path, &st) == 0;
}

int pel_font_info_read_fdb(const char *path, char **family, int *bold, int *italic, int *oblique) {
    std::FILE *f = std::fopen(path, "rb");
    if (!f) return 0;
    unsigned char head[7];
    int ok = 0;
    // Seven bytes come before the name: the style bits are at index 4 and the name's length is at
    // index 6. A style byte of 3 sets both bold and italic. The length is a single byte, so the
    // buffer never exceeds 256 bytes.
    if (std::fread(head, 1, sizeof head, f) == sizeof head && head[0] == 'f' && head[1] == 'd' &&
        head[2] == 'b' && head[6] != 0) {
        const unsigned length = head[6];
        char *name = static_cast<char *>(std::malloc(length + 1));
        if (name && std::fread(name, 1, length, f) == length) {
            name[length] = '\0';
            *family = name;
            *bold = (head[4] & 1) ? 1 : 0;
            *italic = (head[4] & 2) ? 1 : 0;
            *oblique = 0;
            ok = 1;
        } else {
            std::free(name);
        }
    }
    std::fclose(f);
    // The name alone does not make a font: the glyphs and code table must read as well.
    if (ok && !swf::Font::is_definition_file(path)) {
        std::free(*family);
        *family = nullptr;
        ok = 0;
    }
    return ok;
}

int pel_font_info_read_freetype(const char *path, char **family, int *bold, int *italic,
                                int *oblique) {
    FT_Library library;
    // FreeType returns nonzero on failure. The loader comes first, so no FreeType function is
    // called when it fails.
    if (!pel_freetype_load() || FT_Init_FreeType(&library)) return 0;
    FT_Face face;
    if (FT_New_Face(library, path, 0, &face)) {
        FT_Done_FreeType(library);
        return 0;
    }
    int ok = 0;
    const char *name = face->family_name ? face->family_name : "";
    // The face owns its name, so the copy must be made before FT_Done_Face.
    char *copy = pel::copy_string(name);
    if (copy) {
        *family = copy;
        *bold = (face->style_flags & FT_STYLE_FLAG_BOLD) ? 1 : 0;
        *italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) ? 1 : 0;
        *oblique = 0;
        ok = 1;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok;
}

int pel_font_info_read(const char *path, char **family, int *bold, int *italic, int *oblique) {
    if (!pel_font_file_exists(path)) return 0;
    if (pel_font_info_read_fdb(path, family, bold, italic, oblique)) return 1;
    return pel_font_info_read_freetype(path, family, bold, italic, oblique);
}
