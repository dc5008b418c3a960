/*
 * Writes render-engine records to standard output as short text. The printers nest: a paint hands
 * its gradient or pattern on, and those hand on lengths, units, matrices and colors. They keep no
 * state between calls, and none of them ends the line, so line breaks are the caller's part. A
 * null record mostly comes out as the word NULL.
 */
#include "trace/trace.h"

#include "document/document_record.h"
#include "svgdoc/document.h"
#include "svgdoc/gradient.h"
#include "svgdoc/paint.h"
#include "svgdoc/refs.h"
#include "svgdoc/uri.h"
#include "svgdoc/xml_tree.h"

#include <cstdio>

// How the trace writes the records that pass through the render-engine interface.

namespace {

// fputs adds no line break and reads no format, so a text such as the "%" suffix is written as it
// stands.
void put(const char *text) {
    std::fputs(text, stdout);
}

// Looks a value up in a list of names; nothing for a value outside it.
template <size_t N> void put_name(const char *const (&names)[N], int value) {
    if (value >= 0 && static_cast<size_t>(value) < N) put(names[value]);
}

} // namespace

// Two spaces for each level: a depth of 3 gives six. A null trace or a depth of zero gives none.
void svgdoc_trace_indent(const svgdoc_trace_t *trace) {
    for (int i = 0; trace && i < trace->depth; ++i)
        put("  ");
}

// The unit indexes the suffix table, so the table must keep the order of the unit numbers: 10 with
// unit 8 prints 10.000000px. A unit outside 0 to 8 leaves the bare number.
void svgdoc_trace_print_length(const svgdoc_length_t *length) {
    static const char *const suffixes[] = {"cm", "em", "ex", "in", "mm", "pc", "%", "pt", "px"};
    if (!length) {
        put("NULL");
        return;
    }
    std::printf("%f", length->value);
    put_name(suffixes, length->unit);
}

void svgdoc_trace_print_matrix(const svgdoc_matrix_t *m) {
    if (!m) {
        put("NULL");
        return;
    }
    std::printf("[%f %f %f %f %f %f]", m->a, m->b, m->c, m->d, m->e, m->f);
}

void svgdoc_trace_print_color(const svgdoc_color_t *color) {
    if (!color) {
        put("NULL");
        return;
    }
    // The flag takes precedence over the stored components. Without it, 255, 128 and 0 print as
    // #ff8000.
    if (color->is_current_color) {
        put("currentColor");
        return;
    }
    std::printf("#%02x%02x%02x", svgdoc_color_red(color), svgdoc_color_green(color),
                svgdoc_color_blue(color));
}

void svgdoc_trace_print_units(int units) {
    static const char *const names[] = {"userSpaceOnUse", "objectBoundingBox"};
    put_name(names, units);
}

void svgdoc_trace_print_reference(const svgdoc_element_handle_t *handle) {
    const svgdoc_element_t *element = handle ? handle->element : nullptr;
    if (!element || !element->id) {
        put("element");
        return;
    }
    const svgdoc_uri_t *node_uri =
        element->node ? svgdoc_xml_node_document_uri(element->node) : nullptr;
    const svgdoc_uri_t *holder_uri = element->document ? element->document->document_uri : nullptr;
    put("ref(");
    // The URI is written just when the node's document URI differs from that of the document
    // holding the element; where they are equal, id g1 prints as ref(#g1).
    if (!svgdoc_uri_equal(node_uri, holder_uri)) svgdoc_uri_print(node_uri);
    std::printf("#%s", element->id);
    put(")");
}

void svgdoc_trace_print_view_box(const svgdoc_view_box_t *box) {
    static const char *const aligns[] = {"unknown",  "none",     "xMinYMin", "xMidYMin",
                                         "xMaxYMin", "xMinYMid", "xMidYMid", "xMaxYMid",
                                         "xMinYMax", "xMidYMax", "xMaxYMax"};
    static const char *const meet_or_slice[] = {", unknown", ", meet", ", slice"};
    if (!box) {
        put("NULL");
        return;
    }
    std::printf("{{%f, %f, %f, %f}, ", box->x, box->y, box->width, box->height);
    put_name(aligns, box->align);
    // This table's names carry their own comma, and they follow a real alignment alone: align 6
    // with meet_or_slice 1 ends in "xMidYMid, meet}".
    if (box->align != SVGDOC_ALIGN_UNKNOWN && box->align != SVGDOC_ALIGN_NONE)
        put_name(meet_or_slice, box->meet_or_slice);
    put("}");
}

void svgdoc_trace_print_paint(const svgdoc_paint_t *paint) {
    if (!paint) {
        put("NULL");
        return;
    }
    // The kind decides which member is read, and a kind not listed writes nothing.
    switch (paint->kind) {
    case SVGDOC_PAINT_NONE:
        put("none");
        break;
    case SVGDOC_PAINT_COLOR:
        put("color, ");
        svgdoc_trace_print_color(&paint->color);
        break;
    case SVGDOC_PAINT_GRADIENT:
        put("gradient, ");
        svgdoc_trace_print_gradient(paint->gradient);
        break;
    case SVGDOC_PAINT_PATTERN:
        put("pattern, ");
        svgdoc_trace_print_pattern(paint->pattern);
        break;
    default:
        break;
    }
}

void svgdoc_trace_print_gradient(const svgdoc_gradient_t *g) {
    static const char *const spreads[] = {"pad, ", "repeat, ", "reflect, "};
    if (!g) {
        put("NULL");
        return;
    }
    // Holds how many geometry entries the kind uses, and so whether braces are written: four for
    // linear, five for radial, zero for another kind.
    int count = 0;
    if (g->kind == SVGDOC_GRADIENT_LINEAR) {
        put("linear, ");
        count = 4;
    } else if (g->kind == SVGDOC_GRADIENT_RADIAL) {
        put("radial, ");
        count = 5;
    }
    for (int i = 0; i < count; ++i) {
        put(i == 0 ? "{" : ", ");
        svgdoc_trace_print_length(&g->geometry[i]);
    }
    if (count) put("}");
    put(", ");
    svgdoc_trace_print_units(g->units);
    put(", ");
    // Each spread name brings its own comma, so a value outside the table drops name and separator
    // together.
    put_name(spreads, g->spread);
    svgdoc_trace_print_matrix(&g->transform);
    put(", ");
    svgdoc_trace_print_stops(g->stops, g->stop_count);
}

void svgdoc_trace_print_stops(const svgdoc_gradient_stop_t *stops, int count) {
    put("{");
    // Null stops or a count of zero give {}; one red stop at offset 0.5 with opacity 1 gives
    // {{#ff0000, 0.500000, 1.000000}}.
    for (int i = 0; stops && i < count; ++i) {
        if (i > 0) put(", ");
        put("{");
        svgdoc_trace_print_color(&stops[i].color);
        std::printf(", %f, %f}", stops[i].offset, stops[i].opacity);
    }
    put("}");
}

void svgdoc_trace_print_pattern(const svgdoc_pattern_ref_t *p) {
    if (!p) {
        put("NULL");
        return;
    }
    svgdoc_trace_print_reference(p->handle);
    put(", ");
    svgdoc_trace_print_units(p->units);
    put(", ");
    svgdoc_trace_print_units(p->content_units);
    put(", {");
    svgdoc_trace_print_length(&p->x);
    put(", ");
    svgdoc_trace_print_length(&p->y);
    put("}, {");
    svgdoc_trace_print_length(&p->width);
    put(", ");
    svgdoc_trace_print_length(&p->height);
    put("}, ");
    // The box itself is not shown, only whether there is one.
    std::printf("%s, ", p->has_view_box ? "viewbox" : "NULL");
    svgdoc_trace_print_matrix(&p->transform);
}

void svgdoc_trace_print_marker(const svgdoc_marker_ref_t *marker) {
    if (!marker) {
        put("NULL");
        return;
    }
    svgdoc_trace_print_reference(marker->handle);
    put(", ");
    // The angle matters for a fixed orientation alone; with auto_orient set it is not shown.
    if (marker->auto_orient)
        put("auto");
    else
        std::printf("%fdeg", marker->angle);
}
