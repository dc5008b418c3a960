// Arbitrary documents rendered through an engine that draws text, so that both passes of
// the text layout run on whatever runs, chunks and offsets the input builds.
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
#include <cstring>

namespace {

svgdoc_render_ops_t text_engine() {
    svgdoc_render_ops_t ops{};
    ops.set_text_advance_x = [](void *, const char *text, double *advance) -> svgdoc_status_t {
        *advance = text ? static_cast<double>(std::strlen(text)) : 0.0;
        return SVGDOC_STATUS_SUCCESS;
    };
    ops.measure_position = [](void *, svgdoc_length_arg_t x, svgdoc_length_arg_t y, double *ox,
                              double *oy) -> svgdoc_status_t {
        *ox = x ? x->value : 0.0;
        *oy = y ? y->value : 0.0;
        return SVGDOC_STATUS_SUCCESS;
    };
    ops.render_text = [](void *, const char *text) -> svgdoc_status_t {
        // Touch every byte: a text that is not terminated shows up under the sanitizers.
        volatile size_t n = text ? std::strlen(text) : 0;
        (void)n;
        return SVGDOC_STATUS_SUCCESS;
    };
    return ops;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    svgdoc_t *doc = nullptr;
    if (svgdoc_create(&doc) != SVGDOC_STATUS_SUCCESS) return 0;
    if (svgdoc_parse_buffer(doc, reinterpret_cast<const char *>(data), size) ==
        SVGDOC_STATUS_SUCCESS) {
        static const svgdoc_render_ops_t ops = text_engine();
        (void)svgdoc_render(doc, &ops, nullptr);
    }
    svgdoc_destroy(doc);
    return 0;
}
