/*
 * Gathers the bytes of a tspan in a growing, zero-terminated buffer, decides from its size whether
 * there is anything to draw, and opens and closes the group around a text element.
 */
#include "svgdoc/element.h"

#include "svgdoc/render_ops.h"
#include "svgdoc/style.h"
#include "svgdoc/xml_tree.h"

#include <cstdlib>
#include <cstring>

// Character data collected by tspans and text runs, and what decides whether a text is
// drawn; layout comes with the text elements.

svgdoc_status_t svgdoc_tspan_append_text(svgdoc_element_t *tspan, const char *bytes, int length) {
    if (length <= 0) return SVGDOC_STATUS_SUCCESS;
    int old = tspan->data.text_size;
    // Subtracting on the right keeps the test itself from overflowing int; one more byte for the
    // terminator is added later in size_t.
    if (old > 0x7fffffff - length) return SVGDOC_STATUS_NO_MEMORY;
    // The result goes into a separate pointer because a failed realloc leaves the old block valid,
    // and the tspan then still holds its earlier text and size. A null block on the first append
    // makes realloc act like malloc.
    char *grown =
        static_cast<char *>(std::realloc(tspan->data.text, static_cast<size_t>(old + length) + 1));
    if (!grown) return SVGDOC_STATUS_NO_MEMORY;
    std::memcpy(grown + old, bytes, static_cast<size_t>(length));
    grown[old + length] = '\0';
    tspan->data.text = grown;
    // The size leaves out the terminator: appending 3 bytes to 5 stores 8 and allocates 9.
    tspan->data.text_size = old + length;
    return SVGDOC_STATUS_SUCCESS;
}

int svgdoc_tspan_is_renderable(const svgdoc_element_t *tspan, const svgdoc_render_ops_t *) {
    return tspan->data.text_size > 0;
}

int svgdoc_text_is_renderable(const svgdoc_element_t *text, const svgdoc_render_ops_t *ops) {
    // An engine without a text operation makes the whole element not renderable, whatever its
    // children hold.
    return svgdoc_ops_has_render_text(ops) &&
           svgdoc_element_list_any_renderable(&text->data.children, ops);
}

// The text element's own frame; the runs' layout comes with text layout.
svgdoc_status_t svgdoc_text_render(svgdoc_element_t *text, const svgdoc_render_ops_t *ops,
                                   void *closure) {
    double opacity = svgdoc_style_opacity(&text->node->style);
    svgdoc_status_t s = svgdoc_ops_begin_group(ops, closure, opacity, text->id, text->class_name);
    // Each step runs only while the status is still success, so the first failure is the one
    // returned.
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_emit_transform(&text->transform, ops, closure);
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_ops_begin_style(ops, closure);
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_style_emit(text->node, ops, closure);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    return svgdoc_ops_end_group(ops, closure, opacity);
}
