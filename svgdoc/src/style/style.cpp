#include "svgdoc/style.h"

#include "css_bridge/css_bridge.h"
#include "svgdoc/document.h"
#include "svgdoc/uri.h"
#include "svgdoc/xml_tree.h"
#include "xml/attr.h"
#include "xml/xml_tree_internal.h"

#include "base/ascii.h"

#include "document/document_record.h"
#include "style/style_internal.h"
#include "style/style_share.h"
#include "style/style_table.h"

#include <bit>
#include <cstddef>
#include <cstdlib>
#include <cstring>

// The computed style record, its inheritance and the computation from presentation
// attributes and CSS declarations.

namespace {

constexpr uint64_t bit(svgdoc_prop_t p) {
    return uint64_t{1} << p;
}

// Property names hashed once, so that an element's attributes find their rows without
// comparing every attribute with every property name.
struct property_index_t {
    static constexpr unsigned size = 128; // a power of two, over four times the rows
    signed char slots[size];

    static unsigned hash(const char *name) {
        unsigned h = 2166136261u;
        for (; *name; ++name)
            h = (h ^ static_cast<unsigned char>(*name)) * 16777619u;
        return h;
    }

    property_index_t() {
        std::memset(slots, -1, sizeof slots);
        for (int i = 0; i < SVGDOC_STYLE_PROPERTY_COUNT; ++i) {
            unsigned h = hash(svgdoc_style_properties[i].name) & (size - 1);
            while (slots[h] >= 0)
                h = (h + 1) & (size - 1);
            slots[h] = static_cast<signed char>(i);
        }
    }

    int find(const char *name) const {
        for (unsigned h = hash(name) & (size - 1); slots[h] >= 0; h = (h + 1) & (size - 1))
            if (std::strcmp(svgdoc_style_properties[slots[h]].name, name) == 0) return slots[h];
        return -1;
    }
};

int property_row(const char *name) {
    static const property_index_t index;
    return index.find(name);
}

const svgdoc_style_property_t *find_property(const char *name) {
    int row = property_row(name);
    return row >= 0 ? &svgdoc_style_properties[row] : nullptr;
}

bool is_black(const svgdoc_color_t &c) {
    return !c.is_current_color && c.rgb == 0;
}

bool is_reference(const char *text) {
    return text[0] == 'u' && text[1] == 'r' && text[2] == 'l' && text[3] == '(';
}

// *unstable is set when a url() reference was dropped: it may resolve once the element it
// names is there, so the result must not serve later nodes.
svgdoc_status_t apply_list(svgdoc_xml_node_t *node, svgdoc_t *document,
                           const svgdoc_css_declaration_t *list, int count, int important,
                           bool *unstable) {
    for (int i = 0; i < count; ++i) {
        const svgdoc_css_declaration_t &d = list[i];
        if ((d.important != 0) != (important != 0) || !d.name || !d.value) continue;
        const svgdoc_style_property_t *row = find_property(d.name);
        if (!row) continue;
        // An invalid CSS value is dropped; only running out of memory fails.
        svgdoc_status_t s = row->parse(node, document, d.value);
        if (s == SVGDOC_STATUS_NO_MEMORY) return SVGDOC_STATUS_NO_MEMORY;
        if (s != SVGDOC_STATUS_SUCCESS && is_reference(d.value)) *unstable = true;
    }
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t apply_css(svgdoc_xml_node_t *node, svgdoc_t *document, int important,
                          bool *unstable) {
    const svgdoc_xml_node_css_t *css = node->css;
    if (!css) return SVGDOC_STATUS_SUCCESS;
    svgdoc_status_t s =
        apply_list(node, document, css->css_props, css->css_prop_count, important, unstable);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    return apply_list(node, document, css->style_decls, css->style_decl_count, important, unstable);
}

// A text and its end; null texts are never parsed, so they are written as absent.
void put_text(svgdoc_style_share_cache &key, const char *text) {
    key.put(text, std::strlen(text) + 1);
}

void put_declarations(svgdoc_style_share_cache &key, const svgdoc_css_declaration_t *list,
                      int count, bool *reference) {
    for (int i = 0; i < count; ++i) {
        const svgdoc_css_declaration_t &d = list[i];
        key.put_byte(static_cast<unsigned char>((d.important != 0 ? 1 : 0) | (d.name ? 2 : 0) |
                                                (d.value ? 4 : 0)));
        if (d.name) put_text(key, d.name);
        if (d.value) {
            put_text(key, d.value);
            if (is_reference(d.value)) *reference = true;
        }
    }
}

// A URI by its text, which gives all that resolving a reference reads of it: as a number
// for the few URIs of a document, else in full.
void put_uri(svgdoc_style_share_cache &key, const svgdoc_uri_t *uri) {
    const char *text = uri && uri->text ? uri->text : "";
    const int number = uri ? key.uri_number(text, svgdoc_uri_is_data(uri)) : 0;
    if (number >= 0 && number != 1) {
        key.put_byte(static_cast<unsigned char>(number));
        return;
    }
    key.put_byte(number == 1 ? 0xfe : 0xff);
    put_text(key, text);
}

// The attribute's text as the parsers see it (svgdoc_strip_spaces's), with its length.
const char *stripped(char *text, std::size_t *length) {
    std::size_t n = std::strlen(text);
    if (n == 0 || (!svgdoc_ascii_isspace(text[0]) && !svgdoc_ascii_isspace(text[n - 1]))) {
        *length = n;
        return text;
    }
    const char *s = svgdoc_strip_spaces(text);
    *length = std::strlen(s);
    return s;
}

// Everything node's computation reads, in the order it reads it, as one key: the parent's
// record (a table's record lives as long as the document), the resolved font size, the
// presentation attributes by row, both declaration lists, and the URIs once a url()
// reference is met. False when node's inputs are too long to be kept.
bool share_key(svgdoc_style_share_cache &key, const svgdoc_xml_node_t *node,
               svgdoc_xml_attr_t *const *present, uint64_t rows) {
    key.clear();
    const svgdoc_xml_node_t *parent = node->parent;
    key.put(&parent->style, sizeof parent->style);
    key.put(&parent->font_size_resolved, sizeof parent->font_size_resolved);
    key.put_byte(node->use_root ? 1 : 0);
    bool reference = false;
    for (; rows != 0; rows &= rows - 1) {
        const int i = std::countr_zero(rows);
        if (!present[i]->value) continue;
        std::size_t n = 0;
        const char *text = stripped(present[i]->value, &n);
        key.put_byte(static_cast<unsigned char>(i));
        key.put(text, n + 1);
        if (is_reference(text)) reference = true;
    }
    key.put_byte(0xff);
    const svgdoc_xml_node_css_t *css = node->css;
    if (css && css->css_prop_count > 0)
        put_declarations(key, css->css_props, css->css_prop_count, &reference);
    key.put_byte(0xff);
    if (css && css->style_decl_count > 0)
        put_declarations(key, css->style_decls, css->style_decl_count, &reference);
    if (reference) {
        put_uri(key, svgdoc_xml_node_document_uri(node));
        put_uri(key, svgdoc_xml_node_base_uri(node));
    }
    return key.fits();
}

// The row of an attribute's name; names the tree shares are found by their address.
int attribute_row(svgdoc_style_share_cache *names, const svgdoc_xml_qname_t *name) {
    if (!names) return property_row(name->local);
    int row = names->known_row(name);
    if (row != -2) return row;
    row = property_row(name->local);
    if (svgdoc_xml_qname_shared(SVGDOC_NS_SVG, name->local) == name) names->keep_row(name, row);
    return row;
}

} // namespace

svgdoc_status_t svgdoc_style_init(svgdoc_style_t *style) {
    std::memset(style, 0, sizeof *style);
    svgdoc_length_init(&style->font_size, 0, SVGDOC_LENGTH_UNIT_PX, SVGDOC_ORIENTATION_VERTICAL);
    svgdoc_length_init(&style->dash_offset, 0, SVGDOC_LENGTH_UNIT_PX, SVGDOC_ORIENTATION_OTHER);
    svgdoc_length_init(&style->stroke_width, 0, SVGDOC_LENGTH_UNIT_PX, SVGDOC_ORIENTATION_OTHER);
    svgdoc_length_init(&style->clip[SVGDOC_CLIP_TOP], 0, SVGDOC_LENGTH_UNIT_PX,
                       SVGDOC_ORIENTATION_VERTICAL);
    svgdoc_length_init(&style->clip[SVGDOC_CLIP_RIGHT], 0, SVGDOC_LENGTH_UNIT_PX,
                       SVGDOC_ORIENTATION_HORIZONTAL);
    svgdoc_length_init(&style->clip[SVGDOC_CLIP_BOTTOM], 0, SVGDOC_LENGTH_UNIT_PX,
                       SVGDOC_ORIENTATION_VERTICAL);
    svgdoc_length_init(&style->clip[SVGDOC_CLIP_LEFT], 0, SVGDOC_LENGTH_UNIT_PX,
                       SVGDOC_ORIENTATION_HORIZONTAL);
    return SVGDOC_STATUS_SUCCESS;
}

namespace {

// Sits right before the characters of a family text, in the same allocation.
struct family_header_t {
    std::size_t holders;
    std::size_t padding; // keeps the characters as aligned as malloc's own result
};

family_header_t *header_of(char *family) {
    return reinterpret_cast<family_header_t *>(family) - 1;
}

} // namespace

char *svgdoc_style_family_new(const char *text) {
    const std::size_t n = std::strlen(text) + 1;
    auto *h = static_cast<family_header_t *>(std::malloc(sizeof(family_header_t) + n));
    if (!h) return nullptr;
    h->holders = 1;
    char *family = reinterpret_cast<char *>(h + 1);
    std::memcpy(family, text, n);
    return family;
}

char *svgdoc_style_family_share(char *family) {
    if (family) ++header_of(family)->holders;
    return family;
}

void svgdoc_style_family_release(char *family) {
    if (!family) return;
    family_header_t *h = header_of(family);
    if (--h->holders == 0) std::free(h);
}

svgdoc_status_t svgdoc_style_deinit(svgdoc_style_t *style) {
    svgdoc_style_family_release(style->font_family);
    std::free(style->dash_array);
    style->font_family = nullptr;
    style->dash_array = nullptr;
    style->dash_count = 0;
    style->flags = 0;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_style_copy(svgdoc_style_t *to, const svgdoc_style_t *from) {
    svgdoc_style_family_release(to->font_family);
    std::free(to->dash_array);
    *to = *from;
    to->font_family = svgdoc_style_family_share(from->font_family);
    to->dash_array = nullptr;
    if (from->dash_array) {
        size_t n = sizeof(double) * static_cast<size_t>(from->dash_count ? from->dash_count : 1);
        to->dash_array = static_cast<double *>(std::malloc(n));
        if (!to->dash_array) {
            to->dash_count = 0;
            return SVGDOC_STATUS_NO_MEMORY;
        }
        std::memcpy(to->dash_array, from->dash_array, n);
    }
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_style_inherit(svgdoc_style_t *child, const svgdoc_style_t *parent) {
    svgdoc_status_t copied = svgdoc_style_copy(child, parent);
    child->flags = 0;
    if (copied != SVGDOC_STATUS_SUCCESS) return copied;
    // The properties that are not inherited go back to their initial values; visibility is
    // inherited, so a child of a hidden element stays hidden unless it says otherwise.
    if (child->display == 0) {
        child->display = 1;
        child->flags |= bit(SVGDOC_PROP_DISPLAY);
    }
    if (child->opacity != 1.0) {
        child->opacity = 1.0;
        child->flags |= bit(SVGDOC_PROP_OPACITY);
    }
    if (child->overflow == 0) {
        child->overflow = 1;
        child->flags |= bit(SVGDOC_PROP_OVERFLOW);
        for (svgdoc_length_t &edge : child->clip)
            edge.value = 0;
        child->flags |= bit(SVGDOC_PROP_CLIP);
    }
    if (child->stop_opacity != 1.0) {
        child->stop_opacity = 1.0;
        child->flags |= bit(SVGDOC_PROP_STOP_OPACITY);
    }
    if (!is_black(child->stop_color)) {
        child->stop_color = svgdoc_color_t{0, 0};
        child->flags |= bit(SVGDOC_PROP_STOP_COLOR);
    }
    if (child->clip_path) {
        child->clip_path = nullptr;
        child->flags |= bit(SVGDOC_PROP_CLIP_PATH);
    }
    if (child->mask) {
        child->mask = nullptr;
        child->flags |= bit(SVGDOC_PROP_MASK);
    }
    return SVGDOC_STATUS_SUCCESS;
}

namespace {

const svgdoc_style_t initial_style = [] {
    svgdoc_style_t s;
    svgdoc_style_init(&s);
    return s;
}();

// The style record a node may change; only for nodes that own theirs.
svgdoc_style_t *own_style(svgdoc_xml_node_t *node) {
    // The node's own record is a malloc'd one that only this node sees.
    return const_cast<svgdoc_style_t *>(node->style);
}

// Gives the node a record of its own whose contents are about to be replaced (no copy of
// what it shares is made), reusing one the document's table has left over.
svgdoc_status_t begin_own(svgdoc_xml_node_t *node, svgdoc_t *document) {
    if (node->owns_style) return SVGDOC_STATUS_SUCCESS;
    svgdoc_style_t *r = svgdoc_style_table_record(document ? document->styles : nullptr);
    if (!r) return SVGDOC_STATUS_NO_MEMORY;
    // What follows (inheritance or the defaults) sets every field; only the owned
    // pointers must be empty for it.
    r->font_family = nullptr;
    r->dash_array = nullptr;
    r->dash_count = 0;
    node->style = r;
    node->owns_style = 1;
    return SVGDOC_STATUS_SUCCESS;
}

} // namespace

const svgdoc_style_t *svgdoc_style_initial() {
    return &initial_style;
}

svgdoc_style_t *svgdoc_style_edit(svgdoc_xml_node_t *node) {
    if (node->owns_style) return own_style(node);
    auto *r = static_cast<svgdoc_style_t *>(std::malloc(sizeof(svgdoc_style_t)));
    if (!r) return nullptr;
    svgdoc_style_init(r);
    if (svgdoc_style_copy(r, node->style) != SVGDOC_STATUS_SUCCESS) {
        svgdoc_style_deinit(r);
        std::free(r);
        return nullptr;
    }
    node->style = r;
    node->owns_style = 1;
    return r;
}

svgdoc_status_t svgdoc_style_commit(svgdoc_xml_node_t *node, svgdoc_t *document) {
    if (!node->owns_style || !document) return SVGDOC_STATUS_SUCCESS;
    if (!document->styles && !(document->styles = svgdoc_style_table_new()))
        return SVGDOC_STATUS_NO_MEMORY;
    const svgdoc_style_t *shared = svgdoc_style_table_intern(document->styles, own_style(node));
    if (!shared) return SVGDOC_STATUS_NO_MEMORY;
    node->style = shared;
    node->owns_style = 0;
    return SVGDOC_STATUS_SUCCESS;
}

void svgdoc_style_release(svgdoc_xml_node_t *node) {
    if (node->owns_style) {
        svgdoc_style_deinit(own_style(node));
        std::free(own_style(node));
    }
    node->style = &initial_style;
    node->owns_style = 0;
}

svgdoc_status_t svgdoc_style_set_defaults(svgdoc_xml_node_t *node, svgdoc_t *document) {
    svgdoc_style_t *own = svgdoc_style_edit(node);
    if (!own) return SVGDOC_STATUS_NO_MEMORY;
    svgdoc_style_deinit(own);
    svgdoc_style_init(own);
    for (const svgdoc_style_property_t &row : svgdoc_style_properties) {
        svgdoc_status_t s = row.parse(node, document, row.default_text);
        if (s != SVGDOC_STATUS_SUCCESS) return s;
    }
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_style_apply_css(svgdoc_xml_node_t *node, svgdoc_t *document, int important) {
    bool unstable = false;
    return apply_css(node, document, important, &unstable);
}

svgdoc_status_t svgdoc_style_resolve_current_color(svgdoc_xml_node_t *node) {
    svgdoc_style_t *s = node->owns_style ? own_style(node) : svgdoc_style_edit(node);
    if (!s) return SVGDOC_STATUS_NO_MEMORY;
    if (s->color.is_current_color) {
        const svgdoc_xml_node_t *parent = node->parent;
        if (!parent || parent->style->color.is_current_color) return SVGDOC_STATUS_INTERNAL_ERROR;
        s->color = parent->style->color;
    }
    if (s->stop_color.is_current_color) s->stop_color = s->color;
    if (s->fill.kind == SVGDOC_PAINT_COLOR && s->fill.color.is_current_color)
        s->fill.color = s->color;
    if (s->stroke.kind == SVGDOC_PAINT_COLOR && s->stroke.color.is_current_color)
        s->stroke.color = s->color;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_style_compute(svgdoc_xml_node_t *node, svgdoc_t *document) {
    // The first attribute of each name counts, as with svgdoc_attr_get_string; rows apply in
    // table order whatever the order of the attributes.
    static_assert(SVGDOC_STYLE_PROPERTY_COUNT <= 64);
    svgdoc_style_share_cache *cache =
        document && document->styles ? svgdoc_style_table_shares(document->styles) : nullptr;
    svgdoc_xml_attr_t *present[SVGDOC_STYLE_PROPERTY_COUNT];
    uint64_t rows = 0;
    if (svgdoc_xml_attr_list_t *list = node->attributes) {
        for (int i = 0; i < list->count; ++i) {
            svgdoc_xml_attr_t *a = &list->items[i];
            if (!a->name || a->name->ns != SVGDOC_NS_SVG) continue;
            int row = attribute_row(cache, a->name);
            if (row < 0 || (rows >> row & 1) != 0) continue;
            present[row] = a;
            rows |= uint64_t{1} << row;
        }
    }
    // A node written like one computed before, under a parent of the same shared style,
    // takes that node's result.
    svgdoc_style_share_cache *shares = nullptr;
    if (cache && cache->active() && node->parent && !node->parent->owns_style &&
        !node->owns_style) {
        shares = cache;
        if (!share_key(*shares, node, present, rows)) {
            shares = nullptr;
        } else if (const svgdoc_style_share_cache::result_t *known = shares->find()) {
            node->style = known->style;
            node->font_size_resolved = known->font_size_resolved;
            return SVGDOC_STATUS_SUCCESS;
        }
    }
    svgdoc_status_t s = begin_own(node, document);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    // The resolved font size goes with the style: taken from the parent, or unresolved.
    node->font_size_resolved = node->parent ? node->parent->font_size_resolved : -1;
    s = node->parent ? svgdoc_style_inherit(own_style(node), node->parent->style)
                     : svgdoc_style_set_defaults(node, document);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    for (; rows != 0; rows &= rows - 1) {
        const int i = std::countr_zero(rows);
        if (!present[i]->value) continue;
        const svgdoc_style_property_t &row = svgdoc_style_properties[i];
        s = row.parse(node, document, svgdoc_strip_spaces(present[i]->value));
        if (s != SVGDOC_STATUS_SUCCESS) return svgdoc_style_set_error(document, row.name, s);
    }
    bool unstable = false;
    s = apply_css(node, document, 0, &unstable);
    if (s == SVGDOC_STATUS_SUCCESS) s = apply_css(node, document, 1, &unstable);
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_style_resolve_current_color(node);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    if (node->use_root) own_style(node)->display = 1;
    s = svgdoc_style_commit(node, document);
    if (s == SVGDOC_STATUS_SUCCESS && shares && !unstable && !node->owns_style)
        shares->keep({node->style, node->font_size_resolved});
    return s;
}

svgdoc_status_t svgdoc_style_force_display(svgdoc_xml_node_t *node, svgdoc_t *document) {
    if (node->style->display == 1) return SVGDOC_STATUS_SUCCESS;
    svgdoc_style_t *own = svgdoc_style_edit(node);
    if (!own) return SVGDOC_STATUS_NO_MEMORY;
    own->display = 1;
    return svgdoc_style_commit(node, document);
}

bool svgdoc_style_is_displayed(const svgdoc_style_t *style) {
    return style->display;
}

double svgdoc_style_opacity(const svgdoc_style_t *style) {
    return style->opacity;
}

svgdoc_status_t svgdoc_style_set_error(svgdoc_t *document, const char *property,
                                       svgdoc_status_t status) {
    if (document) {
        svgdoc_set_error_property(document, property);
        svgdoc_set_status(document, status);
    }
    return status;
}
