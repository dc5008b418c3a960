/*
 * Prints a font's family, style letters and file on one line, then frees the family string.
 */
#include "cli.h"
#include "converter/fonts.h"

#include <cstdlib>

int pel_cli_print_font_info(const char *file) {
    char *family = nullptr;
    int bold = 0, italic = 0, oblique = 0;
    if (!pel_font_info_read(file, &family, &bold, &italic, &oblique)) return 0;
    // Two letters at most and the NUL: bold italic gives BI.
    char letters[3] = {0, 0, 0};
    int n = 0;
    if (bold) letters[n++] = 'B';
    if (italic)
        letters[n++] = 'I';
    else if (oblique)
        letters[n++] = 'O';
    if (n == 0) letters[0] = 'N';
    std::printf("\"%s\" %s \"%s\"\n", family, letters, file);
    std::free(family);
    return 1;
}
