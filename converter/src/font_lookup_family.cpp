// Reading family names one at a time from a font-family list.
#include "converter/fonts.h"

bool pel_font_is_space(char c) {
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

const char *pel_font_skip_space(const char *text) {
    while (pel_font_is_space(*text))
        ++text;
    return text;
}

// Returns 1 with *cursor past the comma, or 0 with *cursor null at the first empty name, which
// ends the list for later calls too. The buffer needs limit + 1 bytes; longer names are cut. From
// 'A, B', serif the first call gives A, B and the second serif.
int pel_font_family_next(const char **cursor, char *buffer, int limit) {
    if (!cursor || !*cursor) return 0;
    const char *p = pel_font_skip_space(*cursor);
    int length = 0;
    if (*p == '\'' || *p == '"') {
        const char quote = *p++;
        for (; *p && *p != quote; ++p)
            if (length < limit) buffer[length++] = *p;
    } else {
        for (; *p && *p != ','; ++p) {
            // Only the first space of a run is kept.
            if (pel_font_is_space(*p) && length > 0 && pel_font_is_space(buffer[length - 1]))
                continue;
            if (length < limit) buffer[length++] = *p;
        }
        while (length > 0 && pel_font_is_space(buffer[length - 1]))
            --length;
    }
    buffer[length] = '\0';
    while (*p && *p != ',')
        ++p;
    if (*p == ',') ++p;
    if (length == 0) {
        *cursor = nullptr;
        return 0;
    }
    *cursor = p;
    return 1;
}
