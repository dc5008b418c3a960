/*
 * Reads, copies, measures and draws a text whose children are runs. The apply functions fill x, y,
 * dx and dy from the node's attributes; rendering then walks the children in order and passes each
 * run to draw_run. Before a run that starts a chunk is drawn, svgdoc_text_measure_chunk goes over
 * that chunk once to add up its width, which the engine receives together with the chunk's
 * position. Measuring and drawing must agree on which runs form a chunk and on when the text's own
 * offset counts, or the width handed over would not fit what is drawn.
 */
#include "elements/text.h"

#include "svgdoc/render_ops.h"
#include "svgdoc/style.h"
#include "svgdoc/transform.h"
#include "svgdoc/xml_tree.h"
#include "xml/attr.h"

#include <cstdlib>
#include <cstring>

namespace {

void init_positions(svgdoc_element_data_t *d) {
    // The orientations set here last, because read_position puts them back after every parse. Init
    // therefore has to run before apply.
    svgdoc_length_init(&d->x, 0, SVGDOC_LENGTH_UNIT_PX, SVGDOC_ORIENTATION_HORIZONTAL);
    svgdoc_length_init(&d->y, 0, SVGDOC_LENGTH_UNIT_PX, SVGDOC_ORIENTATION_VERTICAL);
    svgdoc_length_init(&d->dx, 0, SVGDOC_LENGTH_UNIT_PX, SVGDOC_ORIENTATION_HORIZONTAL);
    svgdoc_length_init(&d->dy, 0, SVGDOC_LENGTH_UNIT_PX, SVGDOC_ORIENTATION_VERTICAL);
    d->has_x = 0;
    d->has_y = 0;
}

// Reads one position attribute; *given tells whether it was there. Absence keeps the
// default and is no failure.
svgdoc_status_t read_position(svgdoc_element_t *element, const char *name, svgdoc_length_t *length,
                              int *given) {
    // The parse works on a copy. The old orientation is taken over before the copy is stored, so
    // dx stays horizontal and dy vertical whatever the parser puts there.
    svgdoc_length_t l = *length;
    svgdoc_status_t s = svgdoc_attr_get_length(element->node->attributes, name, &l, "0");
    l.orientation = length->orientation;
    *length = l;
    // Tested ahead of the general failure. *given is left as it was, so a caller that wants the
    // flag has to clear it first.
    if (s == SVGDOC_STATUS_ATTRIBUTE_NOT_FOUND) return SVGDOC_STATUS_SUCCESS;
    if (s != SVGDOC_STATUS_SUCCESS) return svgdoc_element_fail_attribute(element, name, s);
    if (given) *given = 1;
    return SVGDOC_STATUS_SUCCESS;
}

// Stops at the first malformed attribute and leaves the later ones untouched. Null flags mean that
// nobody asks whether the attribute was written; dx and dy need no flag, since has_offset goes by
// the value.
svgdoc_status_t apply_positions(svgdoc_element_t *element, int *has_x, int *has_y) {
    svgdoc_element_data_t *d = &element->data;
    svgdoc_status_t s = read_position(element, "x", &d->x, has_x);
    if (s == SVGDOC_STATUS_SUCCESS) s = read_position(element, "y", &d->y, has_y);
    if (s == SVGDOC_STATUS_SUCCESS) s = read_position(element, "dx", &d->dx, nullptr);
    if (s == SVGDOC_STATUS_SUCCESS) s = read_position(element, "dy", &d->dy, nullptr);
    return s;
}

// Zero is no offset in any unit, so the bare value decides without resolving the length.
bool has_offset(const svgdoc_element_data_t *d) {
    return d->dx.value != 0 || d->dy.value != 0;
}

// 1 when child `index` is the text's first run, which takes the text's own x, y, dx, dy.
// The scan goes back only to the previous run, so a whole layout stays linear.
bool is_first_run(const svgdoc_text_data_t *text, int index) {
    if (!svgdoc_text_child_is_run(text->children.items[index])) return false;
    // With the children a, tspan, tspan, index 1 is the first run, because the a before it does
    // not count; index 2 is not, as the scan meets the tspan at index 1.
    for (int i = index - 1; i >= 0; --i)
        if (svgdoc_text_child_is_run(text->children.items[i])) return false;
    return true;
}

// The text's own dx, dy count once, before its first run.
bool text_offset_applies(const svgdoc_text_data_t *text, int index) {
    return has_offset(text) && is_first_run(text, index);
}

} // namespace

svgdoc_status_t svgdoc_text_init(svgdoc_text_data_t *data) {
    svgdoc_element_list_init(&data->children);
    init_positions(data);
    return SVGDOC_STATUS_SUCCESS;
}

// The positions are copied even when copying the children fails, and the status of the list copy
// is returned. has_x and has_y are left out because nothing sets them for a text.
svgdoc_status_t svgdoc_text_copy(svgdoc_text_data_t *destination,
                                 const svgdoc_text_data_t *source) {
    svgdoc_status_t s = svgdoc_element_list_copy(&destination->children, &source->children);
    destination->x = source->x;
    destination->y = source->y;
    destination->dx = source->dx;
    destination->dy = source->dy;
    return s;
}

// No flags are kept: draw_run gives the first run the text's x and y whether they were written or
// are still the default 0.
svgdoc_status_t svgdoc_text_apply(svgdoc_element_t *element) {
    return apply_positions(element, nullptr, nullptr);
}

// Null text with size 0 is the empty run. svgdoc_tspan_append_text can grow it directly, since
// realloc of null allocates.
svgdoc_status_t svgdoc_tspan_init(svgdoc_tspan_data_t *data) {
    data->text = nullptr;
    data->text_size = 0;
    data->run_node = nullptr;
    init_positions(data);
    return SVGDOC_STATUS_SUCCESS;
}

// Overwrites the destination's text pointer without freeing it, so the destination must not own
// any text yet. When memory runs out it is left as a valid empty run with its positions set.
svgdoc_status_t svgdoc_tspan_copy(svgdoc_tspan_data_t *destination,
                                  const svgdoc_tspan_data_t *source) {
    destination->x = source->x;
    destination->y = source->y;
    destination->dx = source->dx;
    destination->dy = source->dy;
    destination->has_x = source->has_x;
    destination->has_y = source->has_y;
    destination->run_node = nullptr;
    destination->text = nullptr;
    destination->text_size = 0;
    if (source->text_size <= 0 || !source->text) return SVGDOC_STATUS_SUCCESS;
    // One byte more than text_size, for the terminator that svgdoc_tspan_append_text keeps behind
    // the bytes: 5 bytes of text copy 6.
    size_t n = static_cast<size_t>(source->text_size) + 1;
    destination->text = static_cast<char *>(std::malloc(n));
    if (!destination->text) return SVGDOC_STATUS_NO_MEMORY;
    std::memcpy(destination->text, source->text, n);
    destination->text_size = source->text_size;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_tspan_apply(svgdoc_element_t *element) {
    svgdoc_element_data_t *d = &element->data;
    // read_position only ever raises these flags. Without clearing them, a second apply after x
    // was removed would still make the run start a chunk.
    d->has_x = 0;
    d->has_y = 0;
    return apply_positions(element, &d->has_x, &d->has_y);
}

// Can be called repeatedly for one run; each call adds behind the earlier bytes and moves the
// terminator. With 5 bytes present and 3 more, 9 are allocated, the new ones go to offsets 5 to 7,
// the terminator to 8, and text_size becomes 8.
svgdoc_status_t svgdoc_tspan_append_text(svgdoc_element_t *tspan, const char *bytes, int length) {
    if (length <= 0) return SVGDOC_STATUS_SUCCESS;
    int old = tspan->data.text_size;
    // Written as a subtraction so that the test itself cannot overflow; it keeps old + length + 1
    // within an int.
    if (old > 0x7fffffff - 1 - length) return SVGDOC_STATUS_NO_MEMORY;
    char *grown =
        static_cast<char *>(std::realloc(tspan->data.text, static_cast<size_t>(old + length) + 1));
    // A failed realloc leaves the old block alive, and the run still points to it with its old
    // size.
    if (!grown) return SVGDOC_STATUS_NO_MEMORY;
    std::memcpy(grown + old, bytes, static_cast<size_t>(length));
    grown[old + length] = '\0';
    tspan->data.text = grown;
    tspan->data.text_size = old + length;
    return SVGDOC_STATUS_SUCCESS;
}

// Offsets alone do not make a run renderable. draw_run must still cope with an empty run, because
// it is called for every run of the text.
bool svgdoc_tspan_is_renderable(const svgdoc_element_t *tspan, const svgdoc_render_ops_t *) {
    return tspan->data.text_size > 0;
}

bool svgdoc_text_is_renderable(const svgdoc_element_t *text, const svgdoc_render_ops_t *ops) {
    return svgdoc_ops_has_render_text(ops) &&
           svgdoc_element_list_any_renderable(&text->data.children, ops);
}

bool svgdoc_text_child_is_run(const svgdoc_element_t *child) {
    return child && child->kind == SVGDOC_ELEMENT_TSPAN;
}

// An index out of range or a child that is no run gives false. Either coordinate alone is enough
// to start a chunk, and the first run starts one even without any.
bool svgdoc_text_starts_chunk(const svgdoc_text_data_t *text, int index) {
    if (index < 0 || index >= text->children.count) return 0;
    const svgdoc_element_t *child = text->children.items[index];
    if (!svgdoc_text_child_is_run(child)) return 0;
    return child->data.has_x || child->data.has_y || is_first_run(text, index);
}

// Shared by the measuring and the drawing pass, so that a run's advance is taken under the same
// transform and style it is drawn with. Both callers open the run's element first.
svgdoc_status_t svgdoc_text_emit_chunk_state(svgdoc_element_t *chunk,
                                             const svgdoc_render_ops_t *ops, void *closure) {
    svgdoc_status_t s = svgdoc_emit_transform(chunk->transform, ops, closure);
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_ops_begin_style(ops, closure);
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_style_emit(chunk->node, ops, closure);
    return s;
}

// For a text with dx 2 and runs of advance 10, of dx 3 and advance 5, and a third with its own x,
// measuring from the first gives 2 + 10 + 3 + 5 = 20, if the engine resolves the offsets to those
// numbers. On failure *width stays 0.
svgdoc_status_t svgdoc_text_measure_chunk(const svgdoc_text_data_t *text, double *width, int first,
                                          const svgdoc_render_ops_t *ops, void *closure) {
    double total = 0.0;
    *width = 0.0;
    for (int i = first; i < text->children.count; ++i) {
        svgdoc_element_t *child = text->children.items[i];
        if (!svgdoc_text_child_is_run(child)) continue;
        const svgdoc_element_data_t *d = &child->data;
        // The first run may have an x or y of its own, which must not end the chunk at once. For
        // later runs this test has to match svgdoc_text_starts_chunk.
        if (i != first && (d->has_x || d->has_y)) break;
        double ox = 0.0, oy = 0.0;
        svgdoc_status_t s = SVGDOC_STATUS_SUCCESS;
        if (text_offset_applies(text, i)) {
            s = svgdoc_ops_measure_position(ops, closure, &text->dx, &text->dy, &ox, &oy);
            if (s != SVGDOC_STATUS_SUCCESS) return s;
            // Only the horizontal part counts; the vertical one is resolved but does not widen the
            // chunk.
            total += ox;
        }
        if (has_offset(d)) {
            s = svgdoc_ops_measure_position(ops, closure, &d->dx, &d->dy, &ox, &oy);
            if (s != SVGDOC_STATUS_SUCCESS) return s;
            total += ox;
        }
        // An empty run has already added its offset by now and only lacks an advance.
        if (!d->text || d->text_size <= 0) continue;
        double advance = 0.0;
        s = svgdoc_ops_begin_element(ops, closure, child->id, child->class_name);
        if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_text_emit_chunk_state(child, ops, closure);
        if (s == SVGDOC_STATUS_SUCCESS)
            s = svgdoc_ops_set_text_advance_x(ops, closure, d->text, &advance);
        if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_ops_end_element(ops, closure);
        if (s != SVGDOC_STATUS_SUCCESS) return s;
        total += advance;
    }
    *width = total;
    return SVGDOC_STATUS_SUCCESS;
}

namespace {

// Draws the child at `index`, which must be a run; the index counts all children, not just runs.
svgdoc_status_t draw_run(svgdoc_element_t *text, int index, const svgdoc_render_ops_t *ops,
                         void *closure) {
    const svgdoc_text_data_t *t = &text->data;
    svgdoc_element_t *child = t->children.items[index];
    const svgdoc_element_data_t *d = &child->data;
    bool starts = svgdoc_text_starts_chunk(t, index);
    bool first = is_first_run(t, index);
    double width = 0.0;
    svgdoc_status_t s = SVGDOC_STATUS_SUCCESS;
    // Measuring opens and closes elements of its own, so it has to be over before this run's
    // element begins.
    if (starts) s = svgdoc_text_measure_chunk(t, &width, index, ops, closure);
    if (s == SVGDOC_STATUS_SUCCESS)
        s = svgdoc_ops_begin_element(ops, closure, child->id, child->class_name);
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_text_emit_chunk_state(child, ops, closure);
    if (s == SVGDOC_STATUS_SUCCESS && starts) {
        // A later chunk that gives only one coordinate keeps the other from before.
        if (d->has_x)
            s = svgdoc_ops_set_text_position_x(ops, closure, &d->x);
        else if (first)
            s = svgdoc_ops_set_text_position_x(ops, closure, &t->x);
        if (s == SVGDOC_STATUS_SUCCESS) {
            if (d->has_y)
                s = svgdoc_ops_set_text_position_y(ops, closure, &d->y);
            else if (first)
                s = svgdoc_ops_set_text_position_y(ops, closure, &t->y);
        }
        if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_ops_set_text_chunk_width(ops, closure, width);
    }
    if (s == SVGDOC_STATUS_SUCCESS && text_offset_applies(t, index))
        s = svgdoc_ops_adjust_text_position(ops, closure, &t->dx, &t->dy);
    // Offsets move the position set above, so they follow it. A first run gets both: text dx 5 and
    // run dx 2 shift it by 7, just as the measuring pass adds them.
    if (s == SVGDOC_STATUS_SUCCESS && has_offset(d))
        s = svgdoc_ops_adjust_text_position(ops, closure, &d->dx, &d->dy);
    if (s == SVGDOC_STATUS_SUCCESS)
        s = svgdoc_ops_render_text(ops, closure, d->text_size > 0 ? d->text : nullptr);
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_ops_end_element(ops, closure);
    return s;
}

} // namespace

// The group must close with the opacity it was opened with, hence the single lookup. The text's
// transform and style are emitted before any run, and the first failing run stops the loop.
svgdoc_status_t svgdoc_text_render(svgdoc_element_t *text, const svgdoc_render_ops_t *ops,
                                   void *closure) {
    double opacity = svgdoc_style_opacity(text->node->style);
    svgdoc_status_t s = svgdoc_ops_begin_group(ops, closure, opacity, text->id, text->class_name);
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_emit_transform(text->transform, ops, closure);
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_ops_begin_style(ops, closure);
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_style_emit(text->node, ops, closure);
    // Children that are not runs (an a or a shape written inside the text) are no chunks
    // and are passed over.
    for (int i = 0; s == SVGDOC_STATUS_SUCCESS && i < text->data.children.count; ++i)
        if (svgdoc_text_child_is_run(text->data.children.items[i]))
            s = draw_run(text, i, ops, closure);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    return svgdoc_ops_end_group(ops, closure, opacity);
}
