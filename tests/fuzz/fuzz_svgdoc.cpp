// Feeds arbitrary bytes to the document parser in pieces whose sizes come from the input.
#include "svgdoc/render_ops.h"
#include "svgdoc/svgdoc.h"

#include "base/array.h"
#include "base/ascii.h"
#include "base/number.h"
#include "css_bridge/css_bridge.h"
#include "elements/structure.h"
#include "xml/attr.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    svgdoc_t *doc = nullptr;
    if (svgdoc_create(&doc) != SVGDOC_STATUS_SUCCESS) return 0;
    // The first byte picks the piece sizes: 0 feeds everything at once.
    size_t step = 0;
    if (size > 0) {
        step = data[0] % 17;
        ++data;
        --size;
    }
    if (svgdoc_parse_begin(doc) == SVGDOC_STATUS_SUCCESS) {
        size_t offset = 0;
        svgdoc_status_t s = SVGDOC_STATUS_SUCCESS;
        while (offset < size && s == SVGDOC_STATUS_SUCCESS) {
            size_t piece = step == 0 ? size - offset : step + (offset % 3);
            if (piece > size - offset) piece = size - offset;
            s = svgdoc_parse_chunk(doc, reinterpret_cast<const char *>(data + offset), piece);
            offset += piece;
        }
        if (s == SVGDOC_STATUS_SUCCESS) (void)svgdoc_parse_end(doc);
    }
    svgdoc_render_ops_t none{};
    (void)svgdoc_render(doc, &none, nullptr);
    svgdoc_length_t w, h;
    svgdoc_get_size(doc, &w, &h);
    (void)svgdoc_status_text(svgdoc_get_status(doc));
    svgdoc_destroy(doc);
    return 0;
}
