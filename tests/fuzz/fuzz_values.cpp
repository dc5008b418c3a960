// The attribute value parsers: lengths, number lists, angles, transforms, view boxes,
// aspect ratios, URIs and element references, each on the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/number.h"
#include "svgdoc/elemref.h"
#include "svgdoc/length.h"
#include "svgdoc/transform.h"
#include "svgdoc/uri.h"
#include "svgdoc/view_box.h"

// Passes one text to each value parser in turn, ignoring most results, since the aim is to run the
// code on malformed values. URIs and element references are also taken against a fixed base, which
// must outlive them and is freed last. The text ends at its first NUL for these parsers, as they
// receive a C string.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    const char *s = text.c_str();

    svgdoc_length_t length{};
    svgdoc_length_parse(&length, s);
    double *numbers = nullptr;
    int count = 0;
    svgdoc_scan_number_list(s, &numbers, &count, nullptr);
    std::free(numbers);
    double degrees = 0;
    svgdoc_scan_angle(s, &degrees);
    svgdoc_matrix_t m;
    svgdoc_transform_parse(&m, s);
    svgdoc_view_box_t box;
    // Initialised first because the matrix below is computed even when neither parse accepts the
    // text.
    svgdoc_view_box_init(&box);
    svgdoc_view_box_parse(s, &box);
    svgdoc_view_box_parse_aspect_ratio(s, &box);
    svgdoc_matrix_t vb;
    svgdoc_view_box_get_matrix(&box, 100, 50, &vb);

    svgdoc_uri_t *base = nullptr;
    svgdoc_uri_parse("http://example.org/dir/doc.svg", &base);
    svgdoc_uri_t *uri = nullptr;
    if (svgdoc_uri_parse(s, &uri) == 0 && uri) {
        svgdoc_uri_t *resolved = nullptr;
        // Resolving needs both URIs; the result is a separate object with its own free.
        if (base && svgdoc_uri_resolve(base, uri, &resolved) == 0 && resolved) {
            char *out = nullptr;
            if (svgdoc_uri_to_string(resolved, &out) == 0) std::free(out);
            svgdoc_uri_free(resolved);
        }
        svgdoc_uri_free(uri);
    }
    svgdoc_elemref_t *ref = nullptr;
    if (svgdoc_elemref_parse(s, base, base, &ref) == 0) svgdoc_elemref_free(ref);
    // Cleared so that the second parse does not start with a pointer already freed.
    ref = nullptr;
    if (svgdoc_elemref_parse_url(s, base, base, &ref) == 0) svgdoc_elemref_free(ref);
    svgdoc_uri_free(base);
    return 0;
}
