// trace_dump: parses one SVG document (a file name, a URI, or "-" for standard input) and
// renders it with tracing on, through an engine that implements every operation and
// answers with simple fixed rules, so that tests can compare trace output as text.
//
//   trace_dump (- | <svg uri or filename>)
//
// Exit status 0 when the document parsed and rendered, 1 otherwise (status text on
// standard error).

#include "svgdoc/document.h"
#include "svgdoc/load.h"
#include "svgdoc/render_ops.h"
#include "svgdoc/status.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// User units per inch, the base for all the absolute units in resolve.
constexpr double kDpi = 90.0;
constexpr double kFontSize = 16.0;  // em base for positions
constexpr double kViewport = 100.0; // percentage base for positions
constexpr double kAdvance = 10.0;   // per character

// Lengths in user units by the common rules, against fixed font size and viewport.
double resolve(const svgdoc_length_t *l, double font_size, double percent_base) {
    // An absent length counts as zero, so callers need not test for null.
    if (!l) return 0.0;
    switch (l->unit) {
    case SVGDOC_LENGTH_UNIT_CM:
        return l->value * kDpi / 2.54;
    case SVGDOC_LENGTH_UNIT_MM:
        // One inch is 25.4 mm, 2.54 cm, 72 points or 6 picas, so 10 mm come to about 35.43 units.
        return l->value * kDpi / 25.4;
    case SVGDOC_LENGTH_UNIT_IN:
        return l->value * kDpi;
    case SVGDOC_LENGTH_UNIT_PT:
        return l->value * kDpi / 72.0;
    case SVGDOC_LENGTH_UNIT_PC:
        return l->value * kDpi / 6.0;
    case SVGDOC_LENGTH_UNIT_EM:
        return l->value * font_size;
    case SVGDOC_LENGTH_UNIT_EX:
        // Takes the x-height as half the font size instead of measuring a font, which keeps the
        // output the same on every machine.
        return l->value * font_size / 2.0;
    case SVGDOC_LENGTH_UNIT_PERCENT:
        // 50 percent of a base of 100 gives 50. The caller picks the base: the viewport for
        // positions, the parent size for fonts.
        return l->value * percent_base / 100.0;
    // Any other unit passes through as user units.
    default:
        return l->value;
    }
}

using L = const svgdoc_length_t *;

// The functions from here to the table accept an operation and ignore its arguments. There is one
// for each common parameter list, so several table entries can share it; rarer lists get a lambda
// in the table.
svgdoc_status_t ok0(void *) {
    return SVGDOC_STATUS_SUCCESS;
}
svgdoc_status_t ok_d(void *, double) {
    return SVGDOC_STATUS_SUCCESS;
}
svgdoc_status_t ok_i(void *, int) {
    return SVGDOC_STATUS_SUCCESS;
}
svgdoc_status_t ok_s(void *, const char *) {
    return SVGDOC_STATUS_SUCCESS;
}
svgdoc_status_t ok_l(void *, L) {
    return SVGDOC_STATUS_SUCCESS;
}
svgdoc_status_t ok_ll(void *, L, L) {
    return SVGDOC_STATUS_SUCCESS;
}
svgdoc_status_t ok_lll(void *, L, L, L) {
    return SVGDOC_STATUS_SUCCESS;
}
svgdoc_status_t ok_llll(void *, L, L, L, L) {
    return SVGDOC_STATUS_SUCCESS;
}

// Designated initialisers must follow the order in which the struct declares its members, and a
// member left out would be a null pointer. Three entries write results through pointers: the text
// advance, the position and the font size. The lambdas capture nothing, which is what lets them
// convert to plain function pointers.
const svgdoc_render_ops_t neutral_ops = {
    .begin_group = [](void *, double, const char *, const char *) { return SVGDOC_STATUS_SUCCESS; },
    .begin_element = [](void *, const char *, const char *) { return SVGDOC_STATUS_SUCCESS; },
    .end_element = ok0,
    .end_group = ok_d,
    .set_viewport = ok_llll,
    .apply_view_box = [](void *, const svgdoc_view_box_t *, L, L) { return SVGDOC_STATUS_SUCCESS; },
    .viewport_clipping_path = ok_llll,
    .transform = [](void *, const svgdoc_matrix_t *) { return SVGDOC_STATUS_SUCCESS; },
    .begin_style = ok0,
    .set_clip_path = [](void *, const svgdoc_clip_path_ref_t *) { return SVGDOC_STATUS_SUCCESS; },
    .set_clip_rule = ok_i,
    .set_color = [](void *, const svgdoc_color_t *) { return SVGDOC_STATUS_SUCCESS; },
    .set_fill_opacity = ok_d,
    .set_fill_paint = [](void *, const svgdoc_paint_t *) { return SVGDOC_STATUS_SUCCESS; },
    .set_fill_rule = ok_i,
    .set_font_family = ok_s,
    .set_font_size = ok_d,
    .set_font_style = ok_i,
    .set_font_weight = ok_i,
    .set_marker_end = [](void *, const svgdoc_marker_ref_t *) { return SVGDOC_STATUS_SUCCESS; },
    .set_marker_mid = [](void *, const svgdoc_marker_ref_t *) { return SVGDOC_STATUS_SUCCESS; },
    .set_marker_start = [](void *, const svgdoc_marker_ref_t *) { return SVGDOC_STATUS_SUCCESS; },
    .set_mask = [](void *, const svgdoc_mask_ref_t *) { return SVGDOC_STATUS_SUCCESS; },
    .set_opacity = ok_d,
    .set_stroke_dash_array = [](void *, const double *, int) { return SVGDOC_STATUS_SUCCESS; },
    .set_stroke_dash_offset = ok_l,
    .set_stroke_line_cap = ok_i,
    .set_stroke_line_join = ok_i,
    .set_stroke_miter_limit = ok_d,
    .set_stroke_opacity = ok_d,
    .set_stroke_paint = [](void *, const svgdoc_paint_t *) { return SVGDOC_STATUS_SUCCESS; },
    .set_stroke_width = ok_l,
    .set_text_anchor = ok_i,
    .set_visibility = ok_i,
    .end_style = ok0,
    .set_text_advance_x =
        [](void *, const char *text, double *advance) {
            int characters = 0;
            // Counts UTF-8 characters by skipping continuation bytes, those of the form 10xxxxxx.
            // Four letters of which one takes two bytes give 4 and an advance of 40. Null text
            // counts as empty and gives 0.
            for (const char *p = text ? text : ""; *p; ++p)
                if ((static_cast<unsigned char>(*p) & 0xc0) != 0x80) ++characters;
            *advance = characters * kAdvance;
            return SVGDOC_STATUS_SUCCESS;
        },
    .set_text_position_x = ok_l,
    .set_text_position_y = ok_l,
    .adjust_text_position = ok_ll,
    .set_text_chunk_width = ok_d,
    .render_line = ok_llll,
    .render_path = [](void *, const svgdoc_path_op_t *) { return SVGDOC_STATUS_SUCCESS; },
    .render_circle = ok_lll,
    .render_ellipse = ok_llll,
    .render_rect = [](void *, L, L, L, L, L, L) { return SVGDOC_STATUS_SUCCESS; },
    .render_text = ok_s,
    .render_image = [](void *, const char *, int, const svgdoc_view_box_t *, L, L, L,
                       L) { return SVGDOC_STATUS_SUCCESS; },
    .measure_position =
        [](void *, L x, L y, double *ox, double *oy) {
            *ox = resolve(x, kFontSize, kViewport);
            *oy = resolve(y, kFontSize, kViewport);
            // Both axes use the same bases, so 2em is 32 and 25 percent is 25 whether given for x
            // or for y.
            return SVGDOC_STATUS_SUCCESS;
        },
    .measure_font_size =
        [](void *, const char *, double parent, L size, double *out) {
            *out = resolve(size, parent, parent);
            // Here em and percent both refer to the parent's size: with a parent of 20, 1.5em and
            // 150 percent each give 30.
            return SVGDOC_STATUS_SUCCESS;
        },
};

// Ends the run for every error after the argument check and returns the exit status. It destroys
// the document, so the caller must return at once and not touch doc again.
int fail(svgdoc_t *doc, const char *what, svgdoc_status_t status) {
    // Pushes out the trace text gathered so far, so that it comes before the message when both
    // streams go to the same place.
    std::fflush(stdout);
    std::fprintf(stderr, "trace_dump: %s: %s\n", what, svgdoc_status_text(status));
    svgdoc_destroy(doc);
    return 1;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: %s (- | <svg uri or filename>)\n", argv[0]);
        return 1;
    }
    svgdoc_t *doc = nullptr;
    svgdoc_status_t s = svgdoc_create(&doc);
    // Passes null because there is no document to hand over yet.
    if (s != SVGDOC_STATUS_SUCCESS) return fail(nullptr, "create", s);
    // Only the exact argument "-" selects standard input; everything else goes to the library as a
    // URI or file name.
    s = std::strcmp(argv[1], "-") == 0 ? svgdoc_parse_file(doc, stdin)
                                       : svgdoc_parse_uri(doc, argv[1]);
    if (s != SVGDOC_STATUS_SUCCESS) return fail(doc, "parse", s);
    // Has to come before the render call, whose operations are to be traced.
    s = svgdoc_enable_trace(doc);
    if (s != SVGDOC_STATUS_SUCCESS) return fail(doc, "trace", s);
    // The last argument reaches the operations as their first parameter. None of them looks at it,
    // so null will do.
    s = svgdoc_render(doc, &neutral_ops, nullptr);
    if (s != SVGDOC_STATUS_SUCCESS) return fail(doc, "render", s);
    svgdoc_destroy(doc);
    return 0;
}
