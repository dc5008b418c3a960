/*
 * Manages the life of elements: a record is allocated and set up for its kind, filled from its
 * node's attributes, drawn through a table of render operations, and finally released. Each of
 * these steps does the common work first or last and sends the rest to a switch on the kind. The
 * kind also fixes how long the record is, so it must not change after creation. Two flags,
 * in_arena and owns_transform, tell the release code which memory belongs to the document's
 * storage and which came from malloc. Failures are kept in the document's status, and rendering
 * refuses to start once that is set.
 */
#include "svgdoc/element.h"

#include "base/arena.h"
#include "document/document_record.h"
#include "elements/definition_elements.h"
#include "elements/element_attributes.h"
#include "elements/gradient_element.h"
#include "elements/path_element.h"
#include "elements/structure.h"
#include "elements/text.h"
#include "svgdoc/basic_shapes.h"
#include "svgdoc/document.h"
#include "svgdoc/marker_element.h"
#include "svgdoc/render_ops.h"
#include "svgdoc/style.h"
#include "svgdoc/xml_tree.h"
#include "trace/trace.h"
#include "xml/attr.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "io/fetch_origin.h"

namespace {

// The document's storage of element records and transforms, made at its first use.
svgdoc_arena_t *storage_of(svgdoc_t *document) {
    // A null result, for want of a document or of memory, is not an error here: callers fall back
    // to malloc and mark the memory as theirs to free.
    if (document && !document->elements) document->elements = svgdoc_arena_new();
    return document ? document->elements : nullptr;
}

// Compares bytes, not numbers: an equal matrix with different bytes, such as one with a negative
// zero, counts as different. The only cost is a record of its own.
bool is_identity(const svgdoc_matrix_t &m) {
    return std::memcmp(&m, &svgdoc_matrix_identity, sizeof m) == 0;
}

// Gives the element a transform of its own holding m (the shared identity when m is it).
svgdoc_status_t set_transform(svgdoc_element_t *element, const svgdoc_matrix_t &m) {
    // The pointer itself tells the two states apart. Writing through it is allowed only when it is
    // not the shared identity, because every element without a transform points there.
    if (element->transform != &svgdoc_matrix_identity) {
        // Its own record already: the element is the only one pointing there.
        if (!is_identity(m)) {
            *const_cast<svgdoc_matrix_t *>(element->transform) = m;
            return SVGDOC_STATUS_SUCCESS;
        }
        // Back to the identity: a malloc record is freed, while an arena record is just dropped
        // and stays in the arena until that goes.
        if (element->owns_transform) std::free(const_cast<svgdoc_matrix_t *>(element->transform));
        element->owns_transform = 0;
        element->transform = &svgdoc_matrix_identity;
    }
    if (is_identity(m)) return SVGDOC_STATUS_SUCCESS;
    svgdoc_arena_t *arena = storage_of(element->document);
    // On failure the element still points to the identity, so it remains valid and can be released
    // as usual.
    void *record = arena ? svgdoc_arena_alloc(arena, sizeof m) : std::malloc(sizeof m);
    if (!record) return SVGDOC_STATUS_NO_MEMORY;
    auto *own = static_cast<svgdoc_matrix_t *>(record);
    *own = m;
    element->transform = own;
    // Only a malloc record is the element's to free. Setting this flag for an arena record would
    // pass a pointer to free that malloc never returned.
    element->owns_transform = arena ? 0 : 1;
    return SVGDOC_STATUS_SUCCESS;
}

// Leaves the element on the shared identity, so a second call finds nothing to free.
void reset_transform(svgdoc_element_t *element) {
    if (element->owns_transform) std::free(const_cast<svgdoc_matrix_t *>(element->transform));
    element->owns_transform = 0;
    element->transform = &svgdoc_matrix_identity;
}

bool is_definition(svgdoc_element_kind_t kind) {
    return kind == SVGDOC_ELEMENT_PATTERN || kind == SVGDOC_ELEMENT_CLIP_PATH ||
           kind == SVGDOC_ELEMENT_MASK || kind == SVGDOC_ELEMENT_MARKER;
}

// Expects the record zeroed by svgdoc_element_init. Path and the basic shapes receive just their
// own member, since their records end after it. Marker, pattern, clip path and mask also receive
// the element, because the handle they make has to name it.
svgdoc_status_t kind_init(svgdoc_element_t *element) {
    svgdoc_element_data_t *d = &element->data;
    switch (element->kind) {
    case SVGDOC_ELEMENT_SVG:
        return svgdoc_svg_init(d);
    case SVGDOC_ELEMENT_GROUP:
    case SVGDOC_ELEMENT_DEFS:
        return svgdoc_group_init(d);
    case SVGDOC_ELEMENT_USE:
        return svgdoc_use_init(d);
    case SVGDOC_ELEMENT_SYMBOL:
        return svgdoc_symbol_init(d);
    case SVGDOC_ELEMENT_PATH:
        return svgdoc_path_init(&d->path);
    case SVGDOC_ELEMENT_CIRCLE:
        return svgdoc_circle_init(&d->shape.circle);
    case SVGDOC_ELEMENT_ELLIPSE:
        return svgdoc_ellipse_init(&d->shape.ellipse);
    case SVGDOC_ELEMENT_LINE:
        return svgdoc_line_init(&d->shape.line);
    case SVGDOC_ELEMENT_RECT:
        return svgdoc_rect_init(&d->shape.rect);
    case SVGDOC_ELEMENT_GRADIENT:
        return svgdoc_gradient_init(d);
    case SVGDOC_ELEMENT_STOP:
        return svgdoc_stop_init(d);
    case SVGDOC_ELEMENT_TEXT:
        return svgdoc_text_init(d);
    case SVGDOC_ELEMENT_TSPAN:
        return svgdoc_tspan_init(d);
    case SVGDOC_ELEMENT_IMAGE:
        return svgdoc_image_init(element);
    case SVGDOC_ELEMENT_MARKER:
        return svgdoc_marker_init(d, element);
    case SVGDOC_ELEMENT_PATTERN:
        return svgdoc_pattern_init(d, element);
    case SVGDOC_ELEMENT_CLIP_PATH:
        return svgdoc_clip_path_init(d, element);
    case SVGDOC_ELEMENT_MASK:
        return svgdoc_mask_init(d, element);
    default:
        svgdoc_element_list_init(&d->children);
        if (is_definition(element->kind)) return svgdoc_element_handle_create(&d->handle, element);
        return SVGDOC_STATUS_SUCCESS;
    }
}

// Expects a zeroed destination of the source's kind, as svgdoc_element_copy_into leaves it. When
// this fails midway, whatever was already stored in the destination is still there for
// svgdoc_element_deinit to release.
svgdoc_status_t kind_copy(svgdoc_element_t *destination, const svgdoc_element_t *source) {
    svgdoc_element_data_t *d = &destination->data;
    const svgdoc_element_data_t *from = &source->data;
    switch (source->kind) {
    case SVGDOC_ELEMENT_SVG:
        return svgdoc_svg_copy(d, from);
    case SVGDOC_ELEMENT_GROUP:
    case SVGDOC_ELEMENT_DEFS:
        return svgdoc_group_copy(d, from);
    case SVGDOC_ELEMENT_USE:
        return svgdoc_use_copy(d, from);
    case SVGDOC_ELEMENT_SYMBOL:
        return svgdoc_symbol_copy(d, from);
    case SVGDOC_ELEMENT_PATH:
        return svgdoc_path_copy(&d->path, &from->path);
    // Only the kind's member: the record ends there.
    case SVGDOC_ELEMENT_CIRCLE:
        d->shape.circle = from->shape.circle;
        return SVGDOC_STATUS_SUCCESS;
    case SVGDOC_ELEMENT_ELLIPSE:
        d->shape.ellipse = from->shape.ellipse;
        return SVGDOC_STATUS_SUCCESS;
    case SVGDOC_ELEMENT_LINE:
        d->shape.line = from->shape.line;
        return SVGDOC_STATUS_SUCCESS;
    case SVGDOC_ELEMENT_RECT:
        d->shape.rect = from->shape.rect;
        return SVGDOC_STATUS_SUCCESS;
    case SVGDOC_ELEMENT_STOP:
        return svgdoc_stop_copy(d, from);
    // Unlike the other cases with a copy function, a gradient goes on to the code after the
    // switch, which copies its subkind, text and children.
    case SVGDOC_ELEMENT_GRADIENT: {
        svgdoc_status_t copied = svgdoc_gradient_copy(d, from);
        if (copied != SVGDOC_STATUS_SUCCESS) return copied;
        break;
    }
    case SVGDOC_ELEMENT_TEXT:
        return svgdoc_text_copy(d, from);
    case SVGDOC_ELEMENT_TSPAN:
        return svgdoc_tspan_copy(d, from);
    case SVGDOC_ELEMENT_IMAGE:
        // Plain assignment is enough, since kind_deinit releases nothing for an image: the source
        // and the copy can be freed in either order.
        d->image = from->image;
        d->image_index = from->image_index;
        return SVGDOC_STATUS_SUCCESS;
    case SVGDOC_ELEMENT_MARKER:
        return svgdoc_marker_copy(d, destination, from);
    case SVGDOC_ELEMENT_PATTERN:
        return svgdoc_pattern_copy(d, destination, from);
    case SVGDOC_ELEMENT_CLIP_PATH:
        return svgdoc_clip_path_copy(d, destination, from);
    case SVGDOC_ELEMENT_MASK:
        return svgdoc_mask_copy(d, destination, from);
    default:
        break;
    }
    d->subkind = from->subkind;
    // text_size leaves out the terminating zero, hence the extra byte: a text of 5 characters
    // allocates and copies 6 bytes. With a size of 0 the copy's text stays null from the zeroing.
    if (from->text_size > 0) {
        d->text = static_cast<char *>(std::malloc(static_cast<size_t>(from->text_size) + 1));
        if (!d->text) return SVGDOC_STATUS_NO_MEMORY;
        std::memcpy(d->text, from->text, static_cast<size_t>(from->text_size) + 1);
        d->text_size = from->text_size;
    }
    // A copy gets a handle of its own, naming the copy.
    if (is_definition(source->kind)) {
        svgdoc_status_t s = svgdoc_element_handle_create(&d->handle, destination);
        if (s != SVGDOC_STATUS_SUCCESS) return s;
    }
    if (svgdoc_element_kind_is_container(source->kind))
        return svgdoc_element_list_copy(&d->children, &from->children);
    return SVGDOC_STATUS_SUCCESS;
}

// The kinds that return from this switch are exactly those given a shortened record by
// svgdoc_element_size. Everything after the switch reads fields beyond the end of such a record,
// so a kind that gets a short record must also return here.
void kind_deinit(svgdoc_element_t *element) {
    svgdoc_element_data_t *d = &element->data;
    switch (element->kind) {
    case SVGDOC_ELEMENT_PATH:
        svgdoc_path_deinit(&d->path);
        return;
    case SVGDOC_ELEMENT_CIRCLE:
    case SVGDOC_ELEMENT_ELLIPSE:
    case SVGDOC_ELEMENT_LINE:
    case SVGDOC_ELEMENT_RECT:
    case SVGDOC_ELEMENT_IMAGE:
        return; // nothing owned, and no general part to look at
    default:
        break;
    }
    if (element->kind == SVGDOC_ELEMENT_MARKER) svgdoc_marker_deinit(d);
    if (element->kind == SVGDOC_ELEMENT_PATTERN) svgdoc_pattern_deinit(d);
    if (element->kind == SVGDOC_ELEMENT_CLIP_PATH) svgdoc_clip_path_deinit(d);
    if (element->kind == SVGDOC_ELEMENT_MASK) svgdoc_mask_deinit(d);
    // Frees the whole subtree, as each child comes back through svgdoc_element_free. The list is
    // left empty, so destroying one that a kind's own deinit has already emptied does nothing.
    svgdoc_element_list_destroy(&d->children);
    std::free(d->text);
    d->text = nullptr;
    d->text_size = 0;
    // Set only for text runs, whose node is outside the XML tree and would have no other owner to
    // free it. An ordinary element's node is never freed here.
    if (d->run_node) {
        svgdoc_xml_node_free(d->run_node);
        d->run_node = nullptr;
    }
    svgdoc_element_handle_free(d->handle);
    d->handle = nullptr;
    // These two are told by their pointers instead of the kind; a kind that never sets them keeps
    // the null from the zeroing.
    if (d->gradient) svgdoc_gradient_deinit(d);
    if (d->stop) svgdoc_stop_deinit(d);
}

// Path alone gets the attributes already found; the shapes, gradients, definitions and images get
// the node's whole list, and the others find it through the element. A defs element has no case,
// so it takes nothing beyond the common id, class and transform.
svgdoc_status_t kind_apply(svgdoc_element_t *element, const svgdoc_element_attributes_t *found) {
    switch (element->kind) {
    case SVGDOC_ELEMENT_SVG:
        return svgdoc_svg_apply(element);
    case SVGDOC_ELEMENT_GROUP:
        return svgdoc_group_apply(element);
    case SVGDOC_ELEMENT_USE:
        return svgdoc_use_apply(element);
    case SVGDOC_ELEMENT_SYMBOL:
        return svgdoc_symbol_apply(element);
    case SVGDOC_ELEMENT_PATH:
        return svgdoc_path_apply(element, found);
    case SVGDOC_ELEMENT_CIRCLE:
        return svgdoc_circle_apply(element, element->node->attributes);
    case SVGDOC_ELEMENT_ELLIPSE:
        return svgdoc_ellipse_apply(element, element->node->attributes);
    case SVGDOC_ELEMENT_LINE:
        return svgdoc_line_apply(element, element->node->attributes);
    case SVGDOC_ELEMENT_RECT:
        return svgdoc_rect_apply(element, element->node->attributes);
    case SVGDOC_ELEMENT_GRADIENT:
        return svgdoc_gradient_apply(element, element->node->attributes);
    case SVGDOC_ELEMENT_STOP:
        return svgdoc_stop_apply(element, element->node->attributes);
    case SVGDOC_ELEMENT_TEXT:
        return svgdoc_text_apply(element);
    case SVGDOC_ELEMENT_TSPAN:
        return svgdoc_tspan_apply(element);
    case SVGDOC_ELEMENT_IMAGE:
        return svgdoc_image_apply(element, element->node->attributes);
    case SVGDOC_ELEMENT_MARKER:
        return svgdoc_marker_apply(element, element->node->attributes);
    case SVGDOC_ELEMENT_PATTERN:
        return svgdoc_pattern_apply(element, element->node->attributes);
    case SVGDOC_ELEMENT_CLIP_PATH:
        return svgdoc_clip_path_apply(element, element->node->attributes);
    case SVGDOC_ELEMENT_MASK:
        return svgdoc_mask_apply(element, element->node->attributes);
    default:
        return SVGDOC_STATUS_SUCCESS;
    }
}

// Called by svgdoc_element_render after its checks, with the trace's operations in place of the
// caller's when there is a trace. A tspan can pass the renderable check yet has no case here, so
// rendering one directly succeeds without drawing.
svgdoc_status_t kind_render(svgdoc_element_t *element, const svgdoc_render_ops_t *ops,
                            void *closure) {
    switch (element->kind) {
    case SVGDOC_ELEMENT_SVG:
        return svgdoc_svg_render(element, ops, closure);
    case SVGDOC_ELEMENT_GROUP:
        return svgdoc_group_render(element, ops, closure);
    case SVGDOC_ELEMENT_USE:
        return svgdoc_use_render(element, ops, closure);
    case SVGDOC_ELEMENT_RECT:
        return svgdoc_rect_render(element, ops, closure);
    case SVGDOC_ELEMENT_LINE:
        return svgdoc_line_render(element, ops, closure);
    case SVGDOC_ELEMENT_PATH:
        return svgdoc_path_render(element, ops, closure);
    case SVGDOC_ELEMENT_CIRCLE:
        return svgdoc_circle_render(element, ops, closure);
    case SVGDOC_ELEMENT_ELLIPSE:
        return svgdoc_ellipse_render(element, ops, closure);
    case SVGDOC_ELEMENT_TEXT:
        return svgdoc_text_render(element, ops, closure);
    case SVGDOC_ELEMENT_IMAGE:
        return svgdoc_image_render(element, ops, closure);
    case SVGDOC_ELEMENT_MARKER:
        return svgdoc_marker_render(element, ops, closure);
    case SVGDOC_ELEMENT_PATTERN:
        return svgdoc_pattern_render(element, ops, closure);
    case SVGDOC_ELEMENT_CLIP_PATH:
        return svgdoc_clip_path_render(element, ops, closure);
    case SVGDOC_ELEMENT_MASK:
        return svgdoc_mask_render(element, ops, closure);
    default:
        // Definitions draw their content only while drawn on request; the other kinds draw
        // nothing yet.
        return SVGDOC_STATUS_SUCCESS;
    }
}

} // namespace

// Guards access to data.children. A rect or a path, for example, has a record too short to hold
// that list, so code must ask here before touching it.
bool svgdoc_element_kind_is_container(svgdoc_element_kind_t kind) {
    switch (kind) {
    case SVGDOC_ELEMENT_SVG:
    case SVGDOC_ELEMENT_GROUP:
    case SVGDOC_ELEMENT_DEFS:
    case SVGDOC_ELEMENT_USE:
    case SVGDOC_ELEMENT_SYMBOL:
    case SVGDOC_ELEMENT_TEXT:
    case SVGDOC_ELEMENT_GRADIENT:
    case SVGDOC_ELEMENT_PATTERN:
    case SVGDOC_ELEMENT_CLIP_PATH:
    case SVGDOC_ELEMENT_MASK:
    case SVGDOC_ELEMENT_MARKER:
        return 1;
    default:
        return 0;
    }
}

// The list lies inside the element, so the pointer is good only as long as the element is. Null
// stands for a kind without children as well as for a null element.
svgdoc_element_list_t *svgdoc_element_children(svgdoc_element_t *element) {
    if (!element || !svgdoc_element_kind_is_container(element->kind)) return nullptr;
    return &element->data.children;
}

// Allocation and zeroing must both use this size. Clearing sizeof(svgdoc_element_t) bytes of a
// rect would run over the record that follows it in the arena.
std::size_t svgdoc_element_size(svgdoc_element_kind_t kind) {
    constexpr std::size_t head = offsetof(svgdoc_element_t, data);
    std::size_t size = sizeof(svgdoc_element_t);
    switch (kind) {
    case SVGDOC_ELEMENT_PATH:
        size = head + sizeof(svgdoc_path_data_t);
        break;
    case SVGDOC_ELEMENT_CIRCLE:
        size = head + sizeof(svgdoc_circle_data_t);
        break;
    case SVGDOC_ELEMENT_ELLIPSE:
        size = head + sizeof(svgdoc_ellipse_data_t);
        break;
    case SVGDOC_ELEMENT_LINE:
        size = head + sizeof(svgdoc_line_data_t);
        break;
    case SVGDOC_ELEMENT_RECT:
        size = head + sizeof(svgdoc_rect_data_t);
        break;
    case SVGDOC_ELEMENT_IMAGE:
        // Image has no struct of its own to measure: its record ends right after image_index, so
        // an image may use no field placed later in the data.
        size = head + offsetof(svgdoc_element_data_t, image_index) + sizeof(int);
        break;
    default:
        break;
    }
    // Whole records, so that the next one in the arena stays aligned.
    constexpr std::size_t align = alignof(svgdoc_element_t);
    // Rounds up to a multiple of the alignment: with an alignment of 8, a size of 100 becomes 107
    // / 8 = 13 whole units, or 104 bytes, while 104 stays 104.
    return (size + align - 1) / align * align;
}

// The memory must hold at least svgdoc_element_size(kind) bytes; old contents are overwritten
// without being released. The node and parent are only pointed to. If the kind's part fails, the
// record is complete enough for svgdoc_element_deinit.
svgdoc_status_t svgdoc_element_init(svgdoc_element_t *element, svgdoc_element_kind_t kind,
                                    svgdoc_xml_node_t *node, svgdoc_element_t *parent,
                                    svgdoc_t *document) {
    std::memset(static_cast<void *>(element), 0, svgdoc_element_size(kind));
    element->kind = kind;
    element->node = node;
    element->parent = parent;
    element->document = document;
    element->transform = &svgdoc_matrix_identity;
    return kind_init(element);
}

svgdoc_status_t svgdoc_element_create(svgdoc_element_t **element, svgdoc_element_kind_t kind,
                                      svgdoc_xml_node_t *node, svgdoc_element_t *parent,
                                      svgdoc_t *document) {
    // The document's elements live as long as it does: they come from its storage.
    svgdoc_arena_t *arena = storage_of(document);
    const std::size_t size = svgdoc_element_size(kind);
    void *record = arena ? svgdoc_arena_alloc(arena, size) : std::malloc(size);
    *element = static_cast<svgdoc_element_t *>(record);
    if (!*element) return SVGDOC_STATUS_NO_MEMORY;
    // Init zeroes the record, in_arena included, so the flag can be set only after it. It must be
    // set even when init failed, or the cleanup below would pass arena memory to free.
    svgdoc_status_t s = svgdoc_element_init(*element, kind, node, parent, document);
    (*element)->in_arena = arena ? 1 : 0;
    if (s != SVGDOC_STATUS_SUCCESS) {
        // Releases what init had already acquired. A record from the arena keeps its place there
        // unused, and the caller gets null along with the status.
        svgdoc_element_free(*element);
        *element = nullptr;
    }
    return s;
}

// Makes a deep copy in memory of at least the source kind's size. The copy keeps the source's node
// and parent, so a caller that places it elsewhere in the tree has to set the parent itself.
svgdoc_status_t svgdoc_element_copy_into(svgdoc_element_t *destination,
                                         const svgdoc_element_t *source) {
    std::memset(static_cast<void *>(destination), 0, svgdoc_element_size(source->kind));
    destination->parent = source->parent;
    destination->kind = source->kind;
    destination->document = source->document;
    destination->node = source->node;
    destination->transform = &svgdoc_matrix_identity;
    // Copies the matrix into a record of the destination's own. Sharing the source's pointer would
    // let set_transform on one element change the other, or free the matrix under it.
    if (set_transform(destination, *source->transform) != SVGDOC_STATUS_SUCCESS)
        return SVGDOC_STATUS_NO_MEMORY;
    destination->id = source->id; // the texts of the node both share
    destination->class_name = source->class_name;
    return kind_copy(destination, source);
}

// Clones use malloc even when the source is in the arena, so freeing one gives its record back at
// once. in_arena stays 0 from the zeroing in svgdoc_element_copy_into, which also makes a
// half-made copy fit to free.
svgdoc_status_t svgdoc_element_clone(svgdoc_element_t **element, const svgdoc_element_t *source) {
    *element = static_cast<svgdoc_element_t *>(std::malloc(svgdoc_element_size(source->kind)));
    if (!*element) return SVGDOC_STATUS_NO_MEMORY;
    svgdoc_status_t s = svgdoc_element_copy_into(*element, source);
    if (s != SVGDOC_STATUS_SUCCESS) {
        svgdoc_element_free(*element);
        *element = nullptr;
    }
    return s;
}

// Releases what the record holds but not the record, for elements whose memory the caller manages.
// The id and class texts belong to the node's attributes, so their pointers are only cleared.
svgdoc_status_t svgdoc_element_deinit(svgdoc_element_t *element) {
    reset_transform(element);
    element->id = element->class_name = nullptr;
    kind_deinit(element);
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_element_free(svgdoc_element_t *element) {
    // Null is accepted: svgdoc_element_list_copy relies on it when a clone failed and there is no
    // copy to free.
    if (!element) return SVGDOC_STATUS_SUCCESS;
    svgdoc_element_deinit(element);
    if (!element->in_arena) std::free(element);
    return SVGDOC_STATUS_SUCCESS;
}

// Makes an element for a piece of text that has no XML element of its own, by giving it a private
// node styled by inheritance from the owner. The kind must be one with a full record, because
// run_node lies outside the short ones and kind_deinit has to reach it.
svgdoc_status_t svgdoc_element_create_text_run(svgdoc_element_t **element,
                                               svgdoc_element_kind_t kind, svgdoc_xml_node_t *owner,
                                               svgdoc_element_t *parent, svgdoc_t *document) {
    *element = nullptr;
    svgdoc_xml_node_t *node = nullptr;
    if (svgdoc_xml_node_new(&node, SVGDOC_XML_ELEMENT) != SVGDOC_STATUS_SUCCESS)
        return SVGDOC_STATUS_NO_MEMORY;
    // Linked to its owner upwards only: the XML tree never sees the run's node.
    node->parent = owner;
    node->font_size_resolved = owner->font_size_resolved;
    // The style has to be inherited and committed before the element is created on the node. Each
    // step runs only if the one before succeeded, and they all share the cleanup below.
    svgdoc_style_t *own = svgdoc_style_edit(node);
    svgdoc_status_t s = own ? svgdoc_style_inherit(own, owner->style) : SVGDOC_STATUS_NO_MEMORY;
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_style_commit(node, document);
    if (s == SVGDOC_STATUS_SUCCESS)
        s = svgdoc_element_create(element, kind, node, parent, document);
    // The element takes over the node only at the very end. If creation fails, its own cleanup
    // still sees a null run_node, so the node is freed once, here.
    if (s != SVGDOC_STATUS_SUCCESS) {
        svgdoc_xml_node_free(node);
        *element = nullptr;
        return s;
    }
    (*element)->data.run_node = node;
    return SVGDOC_STATUS_SUCCESS;
}

// For callers that have not looked up the attributes yet; a caller that already has them goes
// straight to svgdoc_element_apply_found and saves a pass over the list.
svgdoc_status_t svgdoc_element_apply_attributes(svgdoc_element_t *element) {
    svgdoc_element_attributes_t found;
    svgdoc_element_find_attributes(element->node->attributes, &found);
    return svgdoc_element_apply_found(element, &found);
}

svgdoc_status_t svgdoc_element_apply_found(svgdoc_element_t *element,
                                           const svgdoc_element_attributes_t *found) {
    svgdoc_matrix_t transform;
    // Starting from the identity makes the call repeatable: an element whose transform attribute
    // is absent loses one set earlier, since set_transform runs in either case.
    svgdoc_matrix_init_identity(&transform);
    svgdoc_status_t s = SVGDOC_STATUS_SUCCESS;
    // Without a transform text the reader would leave the identity as it is.
    if (found->transform && found->transform->value)
        s = svgdoc_transform_apply_attribute(element, &transform, element->node->attributes);
    if (s == SVGDOC_STATUS_SUCCESS) s = set_transform(element, transform);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    const char *id = svgdoc_element_attribute_text(found->id);
    // xml_id counts only when id gives no text; with both present, id wins.
    if (!id) id = svgdoc_element_attribute_text(found->xml_id);
    const char *class_name = svgdoc_element_attribute_text(found->class_name);
    // The attribute texts themselves: the node's list lives as long as the element.
    element->id = const_cast<char *>(id);
    element->class_name = const_cast<char *>(class_name);
    // Runs last, so the kind's code already sees the element's id, class and transform.
    s = kind_apply(element, found);
    // The kind refers to something the document does not know yet, and the caller may try again
    // later. The transform needs no reset, as the next call overwrites it. For any other failure
    // the id and class stay set.
    if (s == SVGDOC_STATUS_UNKNOWN_REFERENCE) {
        // A retry starts again from the same state.
        element->id = element->class_name = nullptr;
    }
    return s;
}

// Returns the status it was given, so that a reader can record the failing attribute and leave in
// one statement. The element must have a document, as that is where both are kept.
svgdoc_status_t svgdoc_element_fail_attribute(svgdoc_element_t *element, const char *name,
                                              svgdoc_status_t status) {
    svgdoc_set_error_property(element->document, name);
    svgdoc_set_status(element->document, status);
    return status;
}

// Asks whether the element could draw anything with these operations, without drawing. The display
// property is not part of this answer here; svgdoc_element_render checks it separately.
bool svgdoc_element_is_renderable(const svgdoc_element_t *element, const svgdoc_render_ops_t *ops) {
    switch (element->kind) {
    case SVGDOC_ELEMENT_SVG:
        return svgdoc_svg_is_renderable(element, ops);
    case SVGDOC_ELEMENT_GROUP:
        return svgdoc_group_is_renderable(element, ops);
    case SVGDOC_ELEMENT_USE:
        return svgdoc_use_is_renderable(element, ops);
    case SVGDOC_ELEMENT_RECT:
        return svgdoc_rect_is_renderable(element, ops);
    case SVGDOC_ELEMENT_LINE:
        return svgdoc_line_is_renderable(element, ops);
    case SVGDOC_ELEMENT_CIRCLE:
        return svgdoc_circle_is_renderable(element, ops);
    case SVGDOC_ELEMENT_ELLIPSE:
        return svgdoc_ellipse_is_renderable(element, ops);
    case SVGDOC_ELEMENT_PATH:
        return svgdoc_path_is_renderable(element, ops);
    case SVGDOC_ELEMENT_TEXT:
        return svgdoc_text_is_renderable(element, ops);
    case SVGDOC_ELEMENT_TSPAN:
        return svgdoc_tspan_is_renderable(element, ops);
    case SVGDOC_ELEMENT_IMAGE:
        return svgdoc_image_is_renderable(element, ops);
    case SVGDOC_ELEMENT_PATTERN:
        return svgdoc_pattern_is_renderable(element, ops);
    case SVGDOC_ELEMENT_CLIP_PATH:
        return svgdoc_clip_path_is_renderable(element, ops);
    case SVGDOC_ELEMENT_MASK:
        return svgdoc_mask_is_renderable(element, ops);
    case SVGDOC_ELEMENT_MARKER:
        return svgdoc_marker_is_renderable(&element->data, ops);
    default:
        // defs, symbol, gradients and stops never draw.
        return 0;
    }
}

svgdoc_status_t svgdoc_element_render(svgdoc_element_t *element, const svgdoc_render_ops_t *ops,
                                      void *closure) {
    svgdoc_t *doc = element->document;
    // An earlier failure blocks all further drawing, so once a child has failed, asking for its
    // siblings gives an invalid call instead of more output.
    if (doc->status != SVGDOC_STATUS_SUCCESS) return SVGDOC_STATUS_INVALID_CALL;
    // Nothing to draw counts as success, and leaves before a trace frame is pushed, so such
    // elements do not show up in the trace.
    if (!svgdoc_element_is_renderable(element, ops)) return SVGDOC_STATUS_SUCCESS;
    svgdoc_xml_node_t *node = element->node;
    // A clone of a remote document's element keeps to the network when it is drawn.
    svgdoc_remote_origin_scope origin(
        svgdoc_xml_node_document_uri(node) &&
        svgdoc_uri_is_network_scheme(svgdoc_xml_node_document_uri(node)));
    svgdoc_trace_t *trace = doc->trace;
    if (trace) {
        svgdoc_status_t pushed =
            svgdoc_trace_push_frame(trace, svgdoc_xml_node_document_uri(node), ops, closure);
        if (pushed != SVGDOC_STATUS_SUCCESS) return pushed;
        // From here on ops and closure are the trace's: the frame was pushed with the caller's
        // pair, and what the kind emits goes to the trace first. Passing the original pair on
        // would bypass it.
        svgdoc_trace_get_ops(trace, &ops, &closure);
        svgdoc_trace_set_element(trace, svgdoc_xml_node_local_name(node), node->line);
    }
    svgdoc_status_t s = SVGDOC_STATUS_SUCCESS;
    // An element that is not displayed takes its content with it, since children are reached only
    // through kind_render. A hidden group of three shapes draws none of them, whatever their own
    // styles say.
    if (svgdoc_style_is_displayed(node->style)) s = kind_render(element, ops, closure);
    if (s != SVGDOC_STATUS_SUCCESS) {
        svgdoc_set_status(doc, s);
        svgdoc_set_error_line(doc, node->line);
        svgdoc_set_error_element(doc, node->name);
    }
    // The frame is popped after a failure too; every path past the push comes through here, which
    // keeps the frames balanced.
    if (trace) svgdoc_trace_pop_frame(trace);
    return s;
}

// The fixed frame around a drawing: the engine learns of the element, then its transform and
// style, and only then the shape, which it can paint at once. A null draw gives an element with no
// shape.
svgdoc_status_t svgdoc_element_render_drawing(
    svgdoc_element_t *element, const svgdoc_render_ops_t *ops, void *closure,
    svgdoc_status_t (*draw)(svgdoc_element_t *, const svgdoc_render_ops_t *, void *)) {
    svgdoc_status_t s = svgdoc_ops_begin_element(ops, closure, element->id, element->class_name);
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_emit_transform(element->transform, ops, closure);
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_ops_begin_style(ops, closure);
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_style_emit(element->node, ops, closure);
    if (s == SVGDOC_STATUS_SUCCESS && draw) s = draw(element, ops, closure);
    // After a failure the element is not ended, so the engine sees a begin without its end and
    // must cope when the status comes back.
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    return svgdoc_ops_end_element(ops, closure);
}

// A handle is a small separate record that names an element without owning it. After a failure it
// is null, which svgdoc_element_handle_free accepts.
svgdoc_status_t svgdoc_element_handle_create(svgdoc_element_handle_t **handle,
                                             svgdoc_element_t *element) {
    *handle = static_cast<svgdoc_element_handle_t *>(std::malloc(sizeof(svgdoc_element_handle_t)));
    if (!*handle) return SVGDOC_STATUS_NO_MEMORY;
    (*handle)->element = element;
    return SVGDOC_STATUS_SUCCESS;
}

void svgdoc_element_handle_free(svgdoc_element_handle_t *handle) {
    std::free(handle);
}

// The new handle names the same element as the source. This differs from copying a definition
// element, where the new handle names the copy. The source must not be null.
svgdoc_status_t svgdoc_element_handle_copy(svgdoc_element_handle_t **handle,
                                           const svgdoc_element_handle_t *source) {
    return svgdoc_element_handle_create(handle, source->element);
}

svgdoc_status_t svgdoc_render_definition(const svgdoc_element_handle_t *handle,
                                         const svgdoc_render_ops_t *ops, void *closure) {
    if (!handle || !handle->element) return SVGDOC_STATUS_INVALID_CALL;
    svgdoc_element_t *element = handle->element;
    svgdoc_t *doc = element->document;
    if (doc->status != SVGDOC_STATUS_SUCCESS) return SVGDOC_STATUS_INVALID_CALL;
    svgdoc_xml_node_t *node = element->node;
    // A definition that draws itself, directly or through others, would nest without end.
    if (doc->definition_depth >= SVGDOC_DEFINITION_MAX_DEPTH ||
        doc->definition_renders >= SVGDOC_DEFINITION_MAX_RENDERS) {
        // Two limits are needed, because nesting alone does not bound the work: if each definition
        // draws the next one twice, ten steps of nesting already draw the last one 2^10 = 1024
        // times. definition_depth falls again after each render, while definition_renders is not
        // lowered here and so counts the total.
        svgdoc_set_status(doc, SVGDOC_STATUS_INTERNAL_ERROR);
        svgdoc_set_error_line(doc, node->line);
        svgdoc_set_error_element(doc, node->name);
        return SVGDOC_STATUS_INTERNAL_ERROR;
    }
    svgdoc_remote_origin_scope origin(svgdoc_document_is_remote(doc));
    svgdoc_trace_t *trace = doc->trace;
    if (trace) {
        svgdoc_status_t pushed =
            svgdoc_trace_push_frame(trace, svgdoc_xml_node_document_uri(node), ops, closure);
        // Leaves before the counters, the rendering mark and the node's style are touched, so
        // there is nothing to restore.
        if (pushed != SVGDOC_STATUS_SUCCESS) return pushed;
        svgdoc_trace_get_ops(trace, &ops, &closure);
    }
    ++doc->definition_depth;
    ++doc->definition_renders;
    // The old value is kept because renders of one element can nest. The outer call saves 0 and
    // sets 1, an inner one saves 1 and puts back 1, and only the outer one returns it to 0.
    // Clearing it outright would end the outer render's mark too early.
    int was_rendering = element->data.rendering;
    element->data.rendering = 1;
    // Every property is told, whatever the node marks: through a view of its shared style
    // that nothing keeps once the render is over.
    svgdoc_style_t every = *node->style;
    // Sets all 64 bits in the copy only; the style that other nodes may share keeps its flags.
    every.flags = ~uint64_t{0};
    const svgdoc_style_t *saved = node->style;
    // The ownership flag goes with the style pointer: while the node points at the copy on the
    // stack it must not claim to own it. Both are put back together below.
    const int owned = node->owns_style;
    node->style = &every;
    node->owns_style = 0;
    svgdoc_status_t s = svgdoc_element_render(element, ops, closure);
    // Must happen whether or not the render succeeded: the temporary style ends with this
    // function, and the node would be left pointing at dead stack memory. For the same reason
    // nothing may return between the swap and this line.
    node->style = saved;
    node->owns_style = owned;
    element->data.rendering = was_rendering;
    --doc->definition_depth;
    if (trace) svgdoc_trace_pop_frame(trace);
    return s;
}

// Overwrites the fields without freeing anything, so a list that holds elements must go through
// svgdoc_element_list_destroy instead.
svgdoc_status_t svgdoc_element_list_init(svgdoc_element_list_t *list) {
    list->items = nullptr;
    list->count = 0;
    list->capacity = 0;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_element_list_reserve(svgdoc_element_list_t *list, int more) {
    // Subtracting from the limit avoids the overflow that count + more could cause. The limit,
    // 1073741823 items, also keeps the byte count in range: at 4 bytes a pointer it comes to
    // 4294967292, which still fits in 32 bits.
    if (more < 0 || list->count > 0x3fffffff - more) return SVGDOC_STATUS_NO_MEMORY;
    int wanted = list->count + more;
    // With 10 items and room for 16, a request for 5 more wants 15 and changes nothing; a request
    // for 8 more wants 18 and grows to exactly 18.
    if (wanted <= list->capacity) return SVGDOC_STATUS_SUCCESS;
    void *grown =
        std::realloc(list->items, sizeof(svgdoc_element_t *) * static_cast<size_t>(wanted));
    // A failed realloc leaves the old block alone, so the list is still usable with its former
    // items and capacity.
    if (!grown) return SVGDOC_STATUS_NO_MEMORY;
    list->items = static_cast<svgdoc_element_t **>(grown);
    list->capacity = wanted;
    return SVGDOC_STATUS_SUCCESS;
}

// The list owns the element from here on and frees it when destroyed. After a failure the element
// still belongs to the caller.
svgdoc_status_t svgdoc_element_list_push(svgdoc_element_list_t *list, svgdoc_element_t *element) {
    if (list->count == list->capacity) {
        // Doubles a full list, so that filling one by pushes reallocates rarely: the capacity goes
        // 4, 8, 16 and so on. svgdoc_element_list_reserve by itself grows only to what is asked.
        int more = list->capacity == 0 ? 4 : list->capacity;
        svgdoc_status_t s = svgdoc_element_list_reserve(list, more);
        if (s != SVGDOC_STATUS_SUCCESS) return s;
    }
    list->items[list->count++] = element;
    return SVGDOC_STATUS_SUCCESS;
}

// Copies whole subtrees, since cloning a container comes back here for its own children. Old
// contents of the destination are overwritten, not freed. After a failure the destination keeps
// the copies made so far, and its owner has to destroy it.
svgdoc_status_t svgdoc_element_list_copy(svgdoc_element_list_t *destination,
                                         const svgdoc_element_list_t *source) {
    svgdoc_element_list_init(destination);
    for (int i = 0; i < source->count; ++i) {
        svgdoc_element_t *copy = nullptr;
        svgdoc_status_t s = svgdoc_element_clone(&copy, source->items[i]);
        if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_element_list_push(destination, copy);
        if (s != SVGDOC_STATUS_SUCCESS) {
            // This copy never got into the list, so nobody else would free it.
            svgdoc_element_free(copy);
            return s;
        }
    }
    return SVGDOC_STATUS_SUCCESS;
}

// Stops at the first child that could draw; an empty list gives false.
bool svgdoc_element_list_any_renderable(const svgdoc_element_list_t *list,
                                        const svgdoc_render_ops_t *ops) {
    for (int i = 0; i < list->count; ++i)
        if (svgdoc_element_is_renderable(list->items[i], ops)) return 1;
    return 0;
}

// Frees the elements along with the array, so pointers to them held elsewhere become invalid. The
// list ends up empty and can be filled again.
svgdoc_status_t svgdoc_element_list_destroy(svgdoc_element_list_t *list) {
    for (int i = 0; i < list->count; ++i)
        svgdoc_element_free(list->items[i]);
    std::free(list->items);
    return svgdoc_element_list_init(list);
}

// Draws in list order, so later elements paint over earlier ones. An empty list succeeds.
svgdoc_status_t svgdoc_element_list_render(svgdoc_element_list_t *list,
                                           const svgdoc_render_ops_t *ops, void *closure) {
    for (int i = 0; i < list->count; ++i) {
        // A large document's records are long out of the cache when their turn comes: the
        // next elements' are asked for while this one is drawn (the element two ahead, and
        // the node and path text of the one ahead, whose record the last turn brought in).
        // Records span two cache lines.
        if (i + 2 < list->count) {
            // In a list of five, the record of item 2 is asked for at i = 0, its node at i = 1,
            // and it is drawn at i = 2. The last two turns have no record left to ask for.
            const char *e = reinterpret_cast<const char *>(list->items[i + 2]);
            __builtin_prefetch(e);
            __builtin_prefetch(e + 64);
        }
        if (i + 1 < list->count) {
            // Reads the next record itself, not just its address, so this part is kept to one
            // element ahead; doing it for two ahead would wait for the very memory the hint above
            // has only just requested.
            const svgdoc_element_t *next = list->items[i + 1];
            const char *n = reinterpret_cast<const char *>(next->node);
            __builtin_prefetch(n);
            __builtin_prefetch(n + 64);
            if (next->kind == SVGDOC_ELEMENT_PATH && !next->data.path.head &&
                next->data.path.text) {
                // Its first lines: a typical path's text spans two or three. (A hint past
                // the text's end is harmless.)
                const char *text = next->data.path.text;
                __builtin_prefetch(text);
                __builtin_prefetch(text + 64);
                __builtin_prefetch(text + 128);
            }
        }
        svgdoc_status_t s = svgdoc_element_render(list->items[i], ops, closure);
        // The first failure ends the list; the elements after it are not drawn.
        if (s != SVGDOC_STATUS_SUCCESS) return s;
    }
    return SVGDOC_STATUS_SUCCESS;
}
