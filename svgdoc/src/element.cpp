/*
 * Builds, fills, draws and frees the elements of the document tree, and manages the growable lists
 * that hold their children. An element is created blank over its XML node, then takes its
 * transform, id, class and kind-specific settings from the node's attributes. Rendering recurses
 * between an element and its child list, passing the engine table and closure down, through the
 * document's trace when there is one. Destruction recurses the same way, since a list owns its
 * elements, whereas XML nodes are borrowed, except the one made for a text run.
 */
#include "svgdoc/element.h"

#include "svgdoc/attr.h"
#include "svgdoc/document.h"
#include "svgdoc/structure.h"
#include "svgdoc/style.h"
#include "svgdoc/trace.h"
#include "svgdoc/xml_tree.h"

#include <cstdlib>
#include <cstring>

namespace {

// The text must not be null. The copy includes the terminator ("ab" takes 3 bytes) and is freed by
// the caller; null means out of memory.
char *copy_text(const char *text) {
    size_t n = std::strlen(text) + 1;
    char *c = static_cast<char *>(std::malloc(n));
    if (c) std::memcpy(c, text, n);
    return c;
}

// Final step of svgdoc_element_apply_attributes. Only svg and use elements can return a failure
// from here.
svgdoc_status_t kind_apply(svgdoc_element_t *element) {
    switch (element->kind) {
    case SVGDOC_ELEMENT_SVG:
        return svgdoc_svg_apply(element);
    case SVGDOC_ELEMENT_USE:
        return svgdoc_use_apply(element);
    case SVGDOC_ELEMENT_SYMBOL:
    case SVGDOC_ELEMENT_PATTERN:
    case SVGDOC_ELEMENT_CLIP_PATH:
    case SVGDOC_ELEMENT_MASK:
    case SVGDOC_ELEMENT_MARKER:
        // Definitions are drawn on request whatever their display value.
        svgdoc_style_force_display(&element->node->style);
        return SVGDOC_STATUS_SUCCESS;
    default:
        return SVGDOC_STATUS_SUCCESS;
    }
}

} // namespace

// Gate for svgdoc_element_children: a kind not listed here gets no child list from it, so a new
// kind with children must be added.
int svgdoc_element_kind_is_container(svgdoc_element_kind_t kind) {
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

svgdoc_element_list_t *svgdoc_element_children(svgdoc_element_t *element) {
    if (!element || !svgdoc_element_kind_is_container(element->kind)) return nullptr;
    return &element->data.children;
}

svgdoc_status_t svgdoc_element_init(svgdoc_element_t *element, svgdoc_element_kind_t kind,
                                    svgdoc_xml_node_t *node, svgdoc_element_t *parent,
                                    svgdoc_t *document) {
    // Zeroing leaves id, class_name, text and run_node null, which svgdoc_element_deinit relies on
    // when it frees or tests them.
    std::memset(element, 0, sizeof *element);
    element->kind = kind;
    element->node = node;
    element->parent = parent;
    element->document = document;
    svgdoc_matrix_init_identity(&element->transform);
    svgdoc_element_list_init(&element->data.children);
    // Both sizes start at 100%, the SVG default for an absent width or height.
    svgdoc_length_init(&element->data.width, 100.0, SVGDOC_LENGTH_UNIT_PERCENT,
                       SVGDOC_ORIENTATION_HORIZONTAL);
    svgdoc_length_init(&element->data.height, 100.0, SVGDOC_LENGTH_UNIT_PERCENT,
                       SVGDOC_ORIENTATION_VERTICAL);
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_element_create(svgdoc_element_t **element, svgdoc_element_kind_t kind,
                                      svgdoc_xml_node_t *node, svgdoc_element_t *parent,
                                      svgdoc_t *document) {
    *element = static_cast<svgdoc_element_t *>(std::malloc(sizeof(svgdoc_element_t)));
    if (!*element) return SVGDOC_STATUS_NO_MEMORY;
    return svgdoc_element_init(*element, kind, node, parent, document);
}

// Frees what the element owns and resets those fields, so a second call finds nothing left to
// free. The element's own memory stays, as do its parent and document.
svgdoc_status_t svgdoc_element_deinit(svgdoc_element_t *element) {
    svgdoc_matrix_init_identity(&element->transform);
    std::free(element->id);
    std::free(element->class_name);
    element->id = element->class_name = nullptr;
    svgdoc_element_list_destroy(&element->data.children);
    std::free(element->data.text);
    element->data.text = nullptr;
    element->data.text_size = 0;
    if (element->data.run_node) {
        svgdoc_xml_node_free(element->data.run_node);
        element->data.run_node = nullptr;
    }
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_element_free(svgdoc_element_t *element) {
    if (!element) return SVGDOC_STATUS_SUCCESS;
    svgdoc_element_deinit(element);
    std::free(element);
    return SVGDOC_STATUS_SUCCESS;
}

// A text run needs a node of its own to carry a style, so one is made here that inherits from the
// owner's. On success the element owns that node; on failure *element is null and nothing is kept.
svgdoc_status_t svgdoc_element_create_text_run(svgdoc_element_t **element,
                                               svgdoc_element_kind_t kind, svgdoc_xml_node_t *owner,
                                               svgdoc_element_t *parent, svgdoc_t *document) {
    *element = nullptr;
    svgdoc_xml_node_t *node = nullptr;
    if (svgdoc_xml_node_new(&node, SVGDOC_XML_ELEMENT) != SVGDOC_STATUS_SUCCESS)
        return SVGDOC_STATUS_NO_MEMORY;
    // Linked to its owner upwards only: the XML tree never sees the run's node.
    node->parent = owner;
    svgdoc_status_t s = svgdoc_style_inherit(&node->style, &owner->style);
    if (s == SVGDOC_STATUS_SUCCESS)
        s = svgdoc_element_create(element, kind, node, parent, document);
    // The element takes the node over only after this check, so a failure has to free it here.
    if (s != SVGDOC_STATUS_SUCCESS) {
        svgdoc_xml_node_free(node);
        *element = nullptr;
        return s;
    }
    (*element)->data.run_node = node;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_element_apply_attributes(svgdoc_element_t *element) {
    svgdoc_xml_attr_list_t *attrs = element->node->attributes;
    svgdoc_matrix_init_identity(&element->transform);
    svgdoc_status_t s = svgdoc_transform_apply_attribute(element, &element->transform, attrs);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    // A plain id attribute wins; xml:id is looked up only when that one cannot be read.
    const char *id = nullptr;
    if (svgdoc_attr_get_string(attrs, "id", &id, nullptr) != SVGDOC_STATUS_SUCCESS)
        svgdoc_attr_get_ns_string(attrs, SVGDOC_NS_XML, "id", &id, nullptr);
    const char *class_name = nullptr;
    svgdoc_attr_get_string(attrs, "class", &class_name, nullptr);
    // Values from an earlier application are released first, and the pointers nulled before
    // copying, so a failed copy leaves no dangling pointer behind.
    std::free(element->id);
    std::free(element->class_name);
    element->id = element->class_name = nullptr;
    if (id && !(element->id = copy_text(id))) return SVGDOC_STATUS_NO_MEMORY;
    if (class_name && !(element->class_name = copy_text(class_name)))
        return SVGDOC_STATUS_NO_MEMORY;
    s = kind_apply(element);
    if (s == SVGDOC_STATUS_UNKNOWN_REFERENCE) {
        // A retry starts again from the same state.
        std::free(element->id);
        std::free(element->class_name);
        element->id = element->class_name = nullptr;
    }
    return s;
}

// Records the attribute's name and the status on the document and hands the status back, so a
// reader can fail in a single return statement.
svgdoc_status_t svgdoc_element_fail_attribute(svgdoc_element_t *element, const char *name,
                                              svgdoc_status_t status) {
    svgdoc_set_error_property(element->document, name);
    svgdoc_set_status(element->document, status);
    return status;
}

svgdoc_status_t svgdoc_element_render(svgdoc_element_t *element, const svgdoc_render_ops_t *ops,
                                      void *closure) {
    // The walk only; the kinds' engine calls come with the render-engine interface.
    svgdoc_t *doc = element->document;
    // A document already in error is refused before anything is pushed on the trace.
    if (doc->status != SVGDOC_STATUS_SUCCESS) return SVGDOC_STATUS_INVALID_CALL;
    svgdoc_xml_node_t *node = element->node;
    svgdoc_trace_t *trace = doc->trace;
    // The engine's table and closure go into the frame and the trace's own replace them locally,
    // so the children below are drawn through the trace. A failed push returns at once, without a
    // matching pop.
    if (trace) {
        svgdoc_status_t pushed = svgdoc_trace_push_frame(trace, node->document_uri, ops, closure);
        if (pushed != SVGDOC_STATUS_SUCCESS) return pushed;
        svgdoc_trace_get_ops(trace, &ops, &closure);
        svgdoc_trace_set_element(trace, svgdoc_xml_node_local_name(node), node->line);
    }
    svgdoc_status_t s = SVGDOC_STATUS_SUCCESS;
    // An element that is not displayed hides its whole subtree and still counts as success.
    if (svgdoc_style_is_displayed(&node->style)) {
        switch (element->kind) {
        case SVGDOC_ELEMENT_SVG:
        case SVGDOC_ELEMENT_GROUP:
        case SVGDOC_ELEMENT_USE:
        case SVGDOC_ELEMENT_TEXT:
            s = svgdoc_element_list_render(&element->data.children, ops, closure);
            break;
        // The remaining kinds, defs and symbol among them, draw nothing in this walk.
        default:
            break;
        }
    }
    if (s != SVGDOC_STATUS_SUCCESS) {
        svgdoc_set_status(doc, s);
        svgdoc_set_error_line(doc, node->line);
        svgdoc_set_error_element(doc, node->name);
    }
    // Reached after a failed render too, which keeps pushes and pops paired.
    if (trace) svgdoc_trace_pop_frame(trace);
    return s;
}

svgdoc_status_t svgdoc_element_list_init(svgdoc_element_list_t *list) {
    list->items = nullptr;
    list->count = 0;
    list->capacity = 0;
    return SVGDOC_STATUS_SUCCESS;
}

// Makes room for more elements beyond count, growing to exactly that size. The limit keeps wanted
// within int, and a failed realloc leaves the old array in place.
svgdoc_status_t svgdoc_element_list_reserve(svgdoc_element_list_t *list, int more) {
    if (more < 0 || list->count > 0x3fffffff - more) return SVGDOC_STATUS_NO_MEMORY;
    int wanted = list->count + more;
    if (wanted <= list->capacity) return SVGDOC_STATUS_SUCCESS;
    void *grown =
        std::realloc(list->items, sizeof(svgdoc_element_t *) * static_cast<size_t>(wanted));
    if (!grown) return SVGDOC_STATUS_NO_MEMORY;
    list->items = static_cast<svgdoc_element_t **>(grown);
    list->capacity = wanted;
    return SVGDOC_STATUS_SUCCESS;
}

// Pushes alone grow the capacity 4, 8, 16: the fifth finds 4 of 4 used and asks for 4 more. On
// failure the element is not taken and still belongs to the caller.
svgdoc_status_t svgdoc_element_list_push(svgdoc_element_list_t *list, svgdoc_element_t *element) {
    if (list->count == list->capacity) {
        int more = list->capacity == 0 ? 4 : list->capacity;
        svgdoc_status_t s = svgdoc_element_list_reserve(list, more);
        if (s != SVGDOC_STATUS_SUCCESS) return s;
    }
    list->items[list->count++] = element;
    return SVGDOC_STATUS_SUCCESS;
}

// Leaves an empty list that can be filled again.
svgdoc_status_t svgdoc_element_list_destroy(svgdoc_element_list_t *list) {
    for (int i = 0; i < list->count; ++i)
        svgdoc_element_free(list->items[i]);
    std::free(list->items);
    return svgdoc_element_list_init(list);
}

svgdoc_status_t svgdoc_element_list_render(svgdoc_element_list_t *list,
                                           const svgdoc_render_ops_t *ops, void *closure) {
    for (int i = 0; i < list->count; ++i) {
        svgdoc_status_t s = svgdoc_element_render(list->items[i], ops, closure);
        if (s != SVGDOC_STATUS_SUCCESS) return s;
    }
    return SVGDOC_STATUS_SUCCESS;
}
