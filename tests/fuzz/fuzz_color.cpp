// Colour and paint texts as they come from attributes and style sheets.

#include "svgdoc/color.h"
#include "svgdoc/paint.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    svgdoc_color_t color = {};
    svgdoc_color_parse(&color, text.c_str());
    if (color.rgb > 0xffffffu || (color.is_current_color && color.rgb != 0)) __builtin_trap();
    // References need a document; everything else is parsed without one.
    if (std::strncmp(text.c_str(), "url(", 4) != 0) {
        svgdoc_paint_t paint = {};
        svgdoc_paint_parse(&paint, nullptr, nullptr, nullptr, text.c_str());
    }
    return 0;
}
