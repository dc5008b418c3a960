#pragma once

// FreeType, opened on the first font file rather than linked: loading it and the compression
// libraries it links costs every start of the converter about a millisecond, and most runs
// read no font file. Sources include this header after FreeType's own; the FreeType calls
// they make go through the loaded library's table, and pel_freetype_load() comes first.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include "common/shared_library.h"

#define PEL_FREETYPE_CALLS(X)                                                                      \
    X(FT_Init_FreeType)                                                                            \
    X(FT_Done_FreeType)                                                                            \
    X(FT_New_Face)                                                                                 \
    X(FT_Done_Face)                                                                                \
    X(FT_Get_Char_Index)                                                                           \
    X(FT_Load_Glyph)                                                                               \
    X(FT_Outline_Decompose)

struct pel_freetype_calls_t {
#define PEL_FREETYPE_MEMBER(name) decltype(&::name) name;
    PEL_FREETYPE_CALLS(PEL_FREETYPE_MEMBER)
#undef PEL_FREETYPE_MEMBER
};

inline pel_freetype_calls_t pel_freetype_calls{};

// True once the library is open with every call above; opened on the first call, never closed.
inline bool pel_freetype_load() {
    static const bool loaded =
        PEL_SHARED_LIBRARY_LOAD("libfreetype.so.6", PEL_FREETYPE_CALLS, pel_freetype_calls);
    return loaded;
}

#define FT_Init_FreeType pel_freetype_calls.FT_Init_FreeType
#define FT_Done_FreeType pel_freetype_calls.FT_Done_FreeType
#define FT_New_Face pel_freetype_calls.FT_New_Face
#define FT_Done_Face pel_freetype_calls.FT_Done_Face
#define FT_Get_Char_Index pel_freetype_calls.FT_Get_Char_Index
#define FT_Load_Glyph pel_freetype_calls.FT_Load_Glyph
#define FT_Outline_Decompose pel_freetype_calls.FT_Outline_Decompose
