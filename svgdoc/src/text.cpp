#include "svgdoc/element.h"

#include <cstdlib>
#include <cstring>

// Character data collected by tspans and text runs; layout comes with the text elements.

svgdoc_status_t svgdoc_tspan_append_text(svgdoc_element_t *tspan, const char *bytes, int length) {
    if (length <= 0) return SVGDOC_STATUS_SUCCESS;
    int old = tspan->data.text_size;
    if (old > 0x7fffffff - length) return SVGDOC_STATUS_NO_MEMORY;
    char *grown =
        static_cast<char *>(std::realloc(tspan->data.text, static_cast<size_t>(old + length) + 1));
    if (!grown) return SVGDOC_STATUS_NO_MEMORY;
    std::memcpy(grown + old, bytes, static_cast<size_t>(length));
    grown[old + length] = '\0';
    tspan->data.text = grown;
    tspan->data.text_size = old + length;
    return SVGDOC_STATUS_SUCCESS;
}
