/*
 * Builds, changes, copies and frees the XML tree of a document. Start, end and text events go
 * through the tree's current node, and the records they make lie in the tree's arena, while clones
 * and separately made nodes come from malloc. Flags in each node say which of its parts it owns
 * and which it borrows from its parent, its source or the arena, and freeing relies on them.
 * Common names come from a table filled at compile time and short attribute values from a table
 * per tree, so most of them need no copy. svgdoc_xml_tree_init has to run before anything else,
 * and svgdoc_xml_tree_deinit releases it all.
 */
#include "svgdoc/xml_tree.h"

#include "base/arena.h"
#include "base/ascii.h"
#include "css_bridge/css_bridge.h"
#include "svgdoc/uri.h"
#include "xml/attr.h"

#include "xml/xml_tree_internal.h"

#include <bit>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

// svgdoc_xml_tree_init registers these in order, so they get the ids 1, 2 and 3; a new entry
// belongs at the end.
const char *const svgdoc_xml_builtin_namespaces[3] = {
    SVGDOC_NS_SVG_URI,
    SVGDOC_NS_XML_URI,
    SVGDOC_NS_XLINK_URI,
};

// One per element of every document: keep it small.
static_assert(sizeof(void *) != 8 || sizeof(svgdoc_xml_node_t) <= 96);

namespace {

// Null in gives null out, so a caller with an optional text has to tell that case from a failed
// allocation.
char *copy_text(const char *text) {
    if (!text) return nullptr;
    size_t n = std::strlen(text) + 1;
    char *c = static_cast<char *>(std::malloc(n));
    if (c) std::memcpy(c, text, n);
    return c;
}

// Releases one node without looking at its children.
void free_one(svgdoc_xml_node_t *node) {
    // Names and lists of a clone belong to its source; the flags keep them from being freed twice.
    if (node->owns_name) svgdoc_xml_qname_free(node->name);
    if (node->owns_attributes) svgdoc_xml_attr_list_free(node->attributes);
    if (node->owns_uris) {
        // The base URI goes before the record that points to it. The document URI is borrowed and
        // is left alone.
        if (node->owns_base_uri) svgdoc_uri_free(node->uris->base_uri);
        std::free(node->uris);
    }
    // A clone points at the text buffer and declarations of its source, so for shared nodes both
    // are skipped.
    if (!node->shared && node->kind == SVGDOC_XML_TEXT) {
        std::free(node->text);
    } else if (!node->shared && node->css) {
        // The declaration lists are released even when the record holding them lies in the arena;
        // the record itself is freed just when it came from malloc.
        svgdoc_css_declarations_free(node->css->css_props, node->css->css_prop_count);
        svgdoc_css_declarations_free(node->css->style_decls, node->css->style_decl_count);
        if (node->owns_css) std::free(node->css);
    }
    if (node->owns_style) svgdoc_style_release(node);
    if (!node->in_arena) std::free(node);
}

// Gives the items of a packed list names and values of their own, in place, so that they
// can change one by one; the packed texts stay behind, unused, until the list goes.
svgdoc_status_t unpack(svgdoc_xml_attr_list_t *list) {
    // All copies are made before the list is touched, so a failure leaves it packed and intact.
    std::vector<svgdoc_xml_attr_t> own;
    try {
        // Starts with null pairs because svgdoc_xml_attr_init frees what an item held before.
        own.assign(static_cast<size_t>(list->count), svgdoc_xml_attr_t{nullptr, nullptr});
    } catch (const std::bad_alloc &) {
        return SVGDOC_STATUS_NO_MEMORY;
    }
    for (int i = 0; i < list->count; ++i) {
        const svgdoc_xml_attr_t &a = list->items[i];
        svgdoc_xml_attr_t &o = own[static_cast<size_t>(i)];
        if (svgdoc_xml_attr_init(&o, a.name->ns, a.name->local, a.value) != SVGDOC_STATUS_SUCCESS) {
            // Undoes the items before i; item i is still null, since a failed init changes
            // nothing.
            for (int j = 0; j < i; ++j) {
                svgdoc_xml_qname_free(own[static_cast<size_t>(j)].name);
                std::free(own[static_cast<size_t>(j)].value);
            }
            return SVGDOC_STATUS_NO_MEMORY;
        }
    }
    for (int i = 0; i < list->count; ++i)
        list->items[i] = own[static_cast<size_t>(i)];
    // From now on svgdoc_xml_attr_list_free releases the names and values one by one.
    list->packed = 0;
    return SVGDOC_STATUS_SUCCESS;
}

size_t list_size(int count) {
    return sizeof(svgdoc_xml_attr_list_t) + sizeof(svgdoc_xml_attr_t) * static_cast<size_t>(count);
}

// The list with room for one more item: a list of malloc's grows in place, any other moves
// to one (the items it holds move along; the old allocation goes with its owner).
svgdoc_xml_attr_list_t *grow_list(svgdoc_xml_attr_list_t *list) {
    // If realloc fails, the old list is still valid and still the node's.
    if (!list->in_arena) {
        return static_cast<svgdoc_xml_attr_list_t *>(
            std::realloc(list, list_size(list->count + 1)));
    }
    auto *grown = static_cast<svgdoc_xml_attr_list_t *>(std::malloc(list_size(list->count + 1)));
    if (!grown) return nullptr;
    // Copies the header with the old count; the caller raises it when it stores the new item.
    std::memcpy(grown, list, list_size(list->count));
    // The copied flag would otherwise keep the new block from ever being freed.
    grown->in_arena = 0;
    return grown;
}

// Text buffers grow to powers of two, so the capacity follows from the size.
size_t text_capacity(size_t size) {
    // A size of 5 means a capacity of 8, and 8 still means 8; nothing has to be stored in the
    // node.
    return size == 0 ? 0 : std::bit_ceil(size);
}

// Appends without a terminator. The node is unchanged when memory runs out.
svgdoc_status_t add_text(svgdoc_xml_node_t *node, const char *bytes, int length) {
    if (length <= 0) return SVGDOC_STATUS_SUCCESS;
    size_t old_size = static_cast<size_t>(node->text_size);
    size_t new_size = old_size + static_cast<size_t>(length);
    // text_size is an int, so this is the largest size it can hold.
    if (new_size > 0x7fffffffu) return SVGDOC_STATUS_NO_MEMORY;
    // With 6 bytes the capacity is 8: adding 2 fits, while adding 3 makes 9 and grows the buffer
    // to 16.
    if (!node->text || new_size > text_capacity(old_size)) {
        char *grown = static_cast<char *>(std::realloc(node->text, text_capacity(new_size)));
        if (!grown) return SVGDOC_STATUS_NO_MEMORY;
        node->text = grown;
    }
    std::memcpy(node->text + old_size, bytes, static_cast<size_t>(length));
    node->text_size = static_cast<int>(new_size);
    return SVGDOC_STATUS_SUCCESS;
}

// Appends child to parent, whose last child is last (null while it has none).
void link_after(svgdoc_xml_node_t *parent, svgdoc_xml_node_t *last, svgdoc_xml_node_t *child) {
    child->parent = parent;
    child->next = nullptr;
    child->previous = last;
    if (last)
        last->next = child;
    else
        parent->first_child = child;
}

// Takes the node (the last child of its parent, or the root) out of the tree again.
void unlink_pushed(svgdoc_xml_tree_t *tree, svgdoc_xml_node_t *node) {
    // Undoes the linking done by svgdoc_xml_tree_push_node; tree->current and current_last are put
    // back by the caller.
    svgdoc_xml_node_t *parent = node->parent;
    if (!parent) {
        if (tree->root == node) tree->root = nullptr;
        return;
    }
    if (node->previous)
        node->previous->next = nullptr;
    else
        parent->first_child = nullptr;
    node->parent = node->previous = nullptr;
}

// Sets the node's base URI from xml:base; without that attribute the inherited one stays. The node
// must be pushed already, because a relative value is resolved against the base it got from its
// parent.
svgdoc_status_t apply_xml_base(svgdoc_xml_node_t *node) {
    const char *text = nullptr;
    if (svgdoc_attr_get_ns_string(node->attributes, SVGDOC_NS_XML, "base", &text, nullptr) !=
        SVGDOC_STATUS_SUCCESS)
        return SVGDOC_STATUS_SUCCESS;
    svgdoc_uri_t *uri = nullptr;
    svgdoc_status_t s = svgdoc_uri_parse(text, &uri);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    if (svgdoc_uri_is_relative(uri)) {
        svgdoc_uri_t *resolved = nullptr;
        svgdoc_uri_t *base = svgdoc_xml_node_base_uri(node);
        // A relative xml:base with no base to resolve it against is an error.
        s = base ? svgdoc_uri_resolve(base, uri, &resolved) : SVGDOC_STATUS_INVALID_CALL;
        // The relative URI has served its purpose in either case, so it goes before the status is
        // checked.
        svgdoc_uri_free(uri);
        if (s != SVGDOC_STATUS_SUCCESS) return s;
        uri = resolved;
    }
    // On success the node owns the URI; on failure it is still ours and is freed below.
    s = svgdoc_xml_node_set_base_uri(node, uri, 1);
    if (s != SVGDOC_STATUS_SUCCESS) svgdoc_uri_free(uri);
    return s;
}

} // namespace

// Leaves an empty tree that already knows the built-in namespaces. On failure the tree is cleaned
// up here.
svgdoc_status_t svgdoc_xml_tree_init(svgdoc_xml_tree_t *tree) {
    std::memset(tree, 0, sizeof *tree);
    for (const char *ns : svgdoc_xml_builtin_namespaces) {
        int id = 0;
        if (svgdoc_xml_tree_namespace_id(tree, ns, &id) != SVGDOC_STATUS_SUCCESS) {
            svgdoc_xml_tree_deinit(tree);
            return SVGDOC_STATUS_NO_MEMORY;
        }
    }
    return SVGDOC_STATUS_SUCCESS;
}

// Drops the nodes by freeing their arena, without visiting them. What nodes hold outside the
// arena, such as text buffers, is not released by this. The namespaces stay registered, so their
// ids remain valid.
void svgdoc_xml_tree_discard(svgdoc_xml_tree_t *tree) {
    svgdoc_arena_free(tree->arena);
    tree->arena = nullptr;
    tree->short_values = nullptr;
    tree->root = tree->current = tree->current_last = nullptr;
}

void svgdoc_xml_tree_deinit(svgdoc_xml_tree_t *tree) {
    // Nodes first: the walk reads records that lie in the arena, so the arena has to outlive it.
    svgdoc_xml_node_free(tree->root);
    svgdoc_arena_free(tree->arena);
    tree->arena = nullptr;
    tree->short_values = nullptr; // it was in the arena
    for (int i = 0; i < tree->namespace_count; ++i)
        std::free(tree->namespaces[i].uri);
    std::free(tree->namespaces);
    tree->root = nullptr;
    tree->namespaces = nullptr;
    tree->namespace_count = 0;
    tree->current = nullptr;
    tree->current_last = nullptr;
}

// Returns the id of a namespace, registering it at first sight. Ids are not reused or changed
// while the tree lives. A null URI means no namespace and is not registered.
svgdoc_status_t svgdoc_xml_tree_namespace_id(svgdoc_xml_tree_t *tree, const char *uri, int *id) {
    if (!uri) {
        *id = SVGDOC_NS_NONE;
        return SVGDOC_STATUS_SUCCESS;
    }
    for (int i = 0; i < tree->namespace_count; ++i) {
        if (std::strcmp(tree->namespaces[i].uri, uri) == 0) {
            *id = tree->namespaces[i].id;
            return SVGDOC_STATUS_SUCCESS;
        }
    }
    // Copied before the array grows, so a failure at either step leaves the registered namespaces
    // as they were.
    char *copy = copy_text(uri);
    if (!copy) return SVGDOC_STATUS_NO_MEMORY;
    auto *grown = static_cast<svgdoc_xml_namespace_t *>(
        std::realloc(tree->namespaces, sizeof(svgdoc_xml_namespace_t) *
                                           static_cast<size_t>(tree->namespace_count + 1)));
    if (!grown) {
        std::free(copy);
        return SVGDOC_STATUS_NO_MEMORY;
    }
    tree->namespaces = grown;
    // One more than the last id, or 1 for the first entry; after the three built-in ones a new
    // namespace gets 4.
    int next = tree->namespace_count ? grown[tree->namespace_count - 1].id + 1 : 1;
    grown[tree->namespace_count].uri = copy;
    grown[tree->namespace_count].id = next;
    ++tree->namespace_count;
    *id = next;
    return SVGDOC_STATUS_SUCCESS;
}

namespace {

// The SVG element names, shared by the tree's element nodes.
constexpr const char *shared_element_locals[] = {
    "a",        "svg",     "g",        "path",  "line",           "rect",
    "circle",   "ellipse", "defs",     "use",   "symbol",         "polygon",
    "polyline", "text",    "tspan",    "image", "linearGradient", "radialGradient",
    "stop",     "pattern", "clipPath", "mask",  "marker",         "style",
};
constexpr int shared_element_count = sizeof shared_element_locals / sizeof shared_element_locals[0];

// The attribute names of the SVG elements and their properties, and the xlink and xml
// ones, shared by the parser's attribute lists instead of a copy per attribute.
constexpr const char *shared_attr_locals[] = {
    "id",
    "class",
    "style",
    "transform",
    "d",
    "points",
    "x",
    "y",
    "width",
    "height",
    "cx",
    "cy",
    "r",
    "rx",
    "ry",
    "x1",
    "y1",
    "x2",
    "y2",
    "dx",
    "dy",
    "fx",
    "fy",
    "fill",
    "fill-opacity",
    "fill-rule",
    "stroke",
    "stroke-width",
    "stroke-opacity",
    "stroke-linecap",
    "stroke-linejoin",
    "stroke-miterlimit",
    "stroke-dasharray",
    "stroke-dashoffset",
    "opacity",
    "offset",
    "stop-color",
    "stop-opacity",
    "viewBox",
    "preserveAspectRatio",
    "gradientUnits",
    "gradientTransform",
    "spreadMethod",
    "patternUnits",
    "patternContentUnits",
    "patternTransform",
    "clipPathUnits",
    "clip-path",
    "clip-rule",
    "mask",
    "maskUnits",
    "maskContentUnits",
    "marker-start",
    "marker-mid",
    "marker-end",
    "markerWidth",
    "markerHeight",
    "markerUnits",
    "refX",
    "refY",
    "orient",
    "display",
    "visibility",
    "color",
    "font-family",
    "font-size",
    "font-weight",
    "font-style",
    "text-anchor",
    "version",
    "href",
};
constexpr int shared_attr_svg_count = sizeof shared_attr_locals / sizeof shared_attr_locals[0];
// Both lists and the five names of other namespaces; a name in both lists ("style") is
// listed once.
constexpr int shared_name_room = shared_element_count + shared_attr_svg_count + 5;
// The slot numbers are wrapped with a mask of this size less one, which is why it has to be a
// power of two.
constexpr int shared_name_slots = 256; // a power of two, well above the count

// Written out because strcmp cannot be used in a constant expression, and the name table is filled
// at compile time.
constexpr bool same_text(const char *a, const char *b) {
    for (; *a && *a == *b; ++a, ++b) {
    }
    return *a == *b;
}

constexpr std::size_t name_length(const char *text) {
    std::size_t n = 0;
    while (text[n])
        ++n;
    return n;
}

// Hash of a name from its length, its first, middle and last bytes and its namespace. "rect" in
// namespace 0 gives 4*31 + 114*7 + 99*3 + 116 = 1335, which the mask turns into slot 55. Filling
// and looking up both use it, so a change here moves both alike. For length 0 it reads local[0],
// so that byte must exist.
constexpr unsigned name_slot(int ns, const char *local, std::size_t length) {
    const auto first = static_cast<unsigned char>(local[0]);
    const auto last = static_cast<unsigned char>(length ? local[length - 1] : 0);
    const auto middle = static_cast<unsigned char>(local[length / 2]);
    return (static_cast<unsigned>(length) * 31u + first * 7u + middle * 3u + last +
            static_cast<unsigned>(ns) * 101u) &
           (shared_name_slots - 1);
}

// A hash table with open addressing, filled at compile time. Entries are numbered in the order
// they are added, and slots maps a hash to such a number.
struct shared_names_t {
    // Room for 23 characters and the terminator. A longer name would write past the row, which in
    // a constant expression stops the compilation.
    char locals[shared_name_room][24];
    svgdoc_xml_qname_t names[shared_name_room];
    std::size_t lengths[shared_name_room];
    signed char slots[shared_name_slots]; // index into names, or -1
    int count;
    constexpr shared_names_t() : locals{}, names{}, lengths{}, slots{}, count{} {
        // Before the first add, since a zeroed slot would point at name 0.
        for (signed char &slot : slots)
            slot = -1;
        for (const char *local : shared_element_locals)
            add(SVGDOC_NS_SVG, local);
        for (const char *local : shared_attr_locals)
            add(SVGDOC_NS_SVG, local);
        add(SVGDOC_NS_XLINK, "href");
        for (const char *local : {"space", "base", "lang", "id"})
            add(SVGDOC_NS_XML, local);
    }
    constexpr void add(int ns, const char *from) {
        const std::size_t n = name_length(from);
        unsigned slot = name_slot(ns, from, n);
        // Probes the next slots until a free one turns up; a name already present under the same
        // namespace ends the search and is not added twice.
        for (; slots[slot] >= 0; slot = (slot + 1) & (shared_name_slots - 1)) {
            const svgdoc_xml_qname_t &known = names[slots[slot]];
            if (known.ns == ns && lengths[slots[slot]] == n && same_text(known.local, from)) return;
        }
        // Goes up to and including n, so the terminator is copied too.
        for (std::size_t k = 0; k <= n; ++k)
            locals[count][k] = from[k];
        // The name points into this object's own locals, so the table must stay where it is and
        // cannot be copied as plain bytes.
        names[count] = svgdoc_xml_qname_t{ns, locals[count]};
        lengths[count] = n;
        slots[slot] = static_cast<signed char>(count);
        ++count;
    }
};
// Initialised before any code runs. Not const, because the names are handed out through non-const
// pointers.
constinit shared_names_t shared_names;
// Room for 24 + 71 + 5 = 100 names. Below 128 an index fits into a signed char, and with less than
// half of the slots taken there is a free one to end each probe.
static_assert(shared_name_room < 128 && shared_name_room * 2 < shared_name_slots);

// Looks up a name of known length; null when it is not one of the shared ones.
svgdoc_xml_qname_t *shared_name(int ns, const char *local, std::size_t length) {
    for (unsigned slot = name_slot(ns, local, length);;
         slot = (slot + 1) & (shared_name_slots - 1)) {
        const int index = shared_names.slots[slot];
        // A free slot ends the probe: add would have put the name here at the latest.
        if (index < 0) return nullptr;
        svgdoc_xml_qname_t *name = &shared_names.names[index];
        if (shared_names.lengths[index] != length || name->ns != ns) continue;
        // Short names: a loop beats the call.
        std::size_t k = 0;
        while (k < length && name->local[k] == local[k])
            ++k;
        if (k == length) return name;
    }
}

// std::less orders pointers into different objects consistently, which the plain operators do not
// promise.
bool in_table(const svgdoc_xml_qname_t *name, const svgdoc_xml_qname_t *first, int count) {
    return !std::less<const svgdoc_xml_qname_t *>{}(name, first) &&
           std::less<const svgdoc_xml_qname_t *>{}(name, first + count);
}

// How svgdoc_xml_qname_free recognises names that were not allocated.
bool is_shared(const svgdoc_xml_qname_t *name) {
    return in_table(name, shared_names.names, shared_names.count);
}

} // namespace

// Gives the shared record for an SVG name, or null for other namespaces and unusual names, in
// which case the caller has to make its own. Freeing a shared record does nothing, so the result
// can be stored like any other name.
svgdoc_xml_qname_t *svgdoc_xml_qname_shared(int ns, const char *local) {
    if (ns != SVGDOC_NS_SVG || !local) return nullptr;
    return shared_name(ns, local, std::strlen(local));
}

svgdoc_status_t svgdoc_xml_qname_new(svgdoc_xml_qname_t **name, int ns, const char *local) {
    *name = nullptr;
    // The local name lives right after the record, in the same allocation.
    if (!local) local = "";
    size_t n = std::strlen(local) + 1;
    auto *q = static_cast<svgdoc_xml_qname_t *>(std::malloc(sizeof(svgdoc_xml_qname_t) + n));
    if (!q) return SVGDOC_STATUS_NO_MEMORY;
    q->ns = ns;
    q->local = reinterpret_cast<char *>(q + 1);
    std::memcpy(q->local, local, n);
    *name = q;
    return SVGDOC_STATUS_SUCCESS;
}

// Accepts null and shared names, for which it does nothing.
void svgdoc_xml_qname_free(svgdoc_xml_qname_t *name) {
    if (!name || is_shared(name)) return;
    // The text normally lies right behind the record and goes with it; a text from elsewhere is a
    // separate allocation.
    if (name->local != reinterpret_cast<char *>(name + 1)) std::free(name->local);
    std::free(name);
}

// 0 means that namespace and local name both match. A null or another namespace gives 1, so the
// sign cannot be used for sorting.
int svgdoc_xml_qname_compare(const svgdoc_xml_qname_t *name, int ns, const char *local) {
    if (!name || !local) return 1;
    if (name->ns != ns) return 1;
    return std::strcmp(name->local, local);
}

int svgdoc_xml_qname_compare_svg(const svgdoc_xml_qname_t *name, const char *local) {
    return svgdoc_xml_qname_compare(name, SVGDOC_NS_SVG, local);
}

svgdoc_status_t svgdoc_xml_attr_list_new(svgdoc_xml_attr_list_t **list, int count) {
    *list = nullptr;
    if (count < 0) return SVGDOC_STATUS_INVALID_CALL;
    // Zeroed, so the items start with null names and values, as svgdoc_xml_attr_init and the free
    // function expect, and the list counts as neither packed nor in the arena.
    auto *l = static_cast<svgdoc_xml_attr_list_t *>(std::calloc(1, list_size(count)));
    if (!l) return SVGDOC_STATUS_NO_MEMORY;
    l->count = count;
    *list = l;
    return SVGDOC_STATUS_SUCCESS;
}

// Replaces name and value of an attribute, which must hold either null or allocations of their
// own. Both new texts are made before the old ones go, so a failure changes nothing and the
// arguments may even point into the old ones.
svgdoc_status_t svgdoc_xml_attr_init(svgdoc_xml_attr_t *attr, int ns, const char *local,
                                     const char *value) {
    svgdoc_xml_qname_t *name = nullptr;
    svgdoc_xml_qname_new(&name, ns, local);
    // A null value is kept as null and is not a failure.
    char *v = value ? copy_text(value) : nullptr;
    if (!name || (value && !v)) {
        svgdoc_xml_qname_free(name);
        std::free(v);
        return SVGDOC_STATUS_NO_MEMORY;
    }
    svgdoc_xml_qname_free(attr->name);
    std::free(attr->value);
    attr->name = name;
    attr->value = v;
    return SVGDOC_STATUS_SUCCESS;
}

void svgdoc_xml_attr_list_free(svgdoc_xml_attr_list_t *list) {
    if (!list) return;
    // In a packed list the names and values lie in the list's block or in shared tables, so they
    // have no allocations of their own.
    if (!list->packed) {
        for (int i = 0; i < list->count; ++i) {
            svgdoc_xml_qname_free(list->items[i].name);
            std::free(list->items[i].value);
        }
    }
    // A list can lie in the arena and still be unpacked: then its items were freed above, and its
    // block goes with the arena.
    if (!list->in_arena) std::free(list);
}

namespace {

// The tree's storage, made at its first record.
svgdoc_arena_t *arena_of(svgdoc_xml_tree_t *tree) {
    // When this fails the result is null, and the next call tries again.
    if (!tree->arena) tree->arena = svgdoc_arena_new();
    return tree->arena;
}

} // namespace

// Each slot holds its text itself, zero-padded, so that the slot is its own key and the
// text never moves: the table never grows, it only stops taking new texts once it is three
// quarters full. Nothing writes through a shared text: the getters write only to cut white
// space off the end, and texts ending in white space are never shared.
struct svgdoc_xml_value_table_t {
    // Matches the eight hash bits that shared_value uses as the slot.
    static constexpr unsigned kSlots = 256;
    // 192 of 256: the free slots left guarantee that a probe ends.
    static constexpr unsigned kMaxUsed = kSlots / 4 * 3;
    static constexpr std::size_t kLongest = 15; // with its terminator, two words
    struct slot_t {
        std::uint64_t words[2]; // all zero while free (texts are never empty)
    };
    slot_t slots[kSlots];
    unsigned used;
};

namespace {

// Reads n bytes, at most 8, from any address; memcpy puts up with unaligned ones. The bytes not
// read stay zero.
std::uint64_t load(const char *p, std::size_t n) {
    std::uint64_t w = 0;
    std::memcpy(&w, p, n);
    return w;
}

// The text's bytes (1 to 15), zero-padded to 16, as two words: overlapping loads of fixed
// size cover any length without a call or a loop.
void value_key(const char *value, std::size_t length, std::uint64_t key[2]) {
    if constexpr (std::endian::native == std::endian::little) {
        if (length >= 8) {
            // For 11 bytes the first word takes bytes 0 to 7. The second load covers bytes 3 to
            // 10, and shifting by 8*5 = 40 bits drops 3 to 7. With exactly 8 bytes the shift would
            // be 64, which is undefined, hence the test.
            key[0] = load(value, 8);
            // The tail's last 8 bytes, shifted down so that the bytes before 8 drop out.
            if (length > 8) key[1] = load(value + length - 8, 8) >> (8 * (16 - length));
        } else if (length >= 4) {
            // The bytes both loads cover are the same, so or-ing them changes nothing.
            key[0] = load(value, 4) | load(value + length - 4, 4) << (8 * (length - 4));
        } else {
            // Covers 1 to 3 bytes: with 3, each byte is taken once; with 1, the same byte is or-ed
            // with itself three times.
            key[0] =
                static_cast<unsigned char>(value[0]) |
                std::uint64_t{static_cast<unsigned char>(value[length / 2])} << (8 * (length / 2)) |
                std::uint64_t{static_cast<unsigned char>(value[length - 1])} << (8 * (length - 1));
        }
    } else {
        // Relies on the caller having zeroed the key, as do the branches above that leave the
        // second word alone.
        std::memcpy(key, value, length);
    }
}

// The tree's table of short values, made at its first use; null when memory runs out.
svgdoc_xml_value_table_t *value_table_of(svgdoc_xml_tree_t *tree, svgdoc_arena_t *arena) {
    // Running out of memory here is no error for the list being made: without a table, new_packed
    // copies the values into the list.
    if (!tree->short_values) {
        void *p = svgdoc_arena_alloc(arena, sizeof(svgdoc_xml_value_table_t));
        if (p) {
            // Zeroed words mark all slots as free.
            std::memset(p, 0, sizeof(svgdoc_xml_value_table_t));
            tree->short_values = static_cast<svgdoc_xml_value_table_t *>(p);
        }
    }
    return tree->short_values;
}

// The table's copy of value (1 to kLongest bytes), or null when value ends in white space
// (the getters trim it in place) or the table is full. Called for most attributes of the
// document: inline, with the table looked up once a list.
inline const char *shared_value(svgdoc_xml_value_table_t *table, const char *value,
                                std::size_t length) {
    using table_t = svgdoc_xml_value_table_t;
    if (svgdoc_ascii_isspace(value[length - 1])) return nullptr;
    std::uint64_t key[2] = {0, 0};
    value_key(value, length, key);
    // The multiplications spread the text over the high bits, and the top 8 of them pick one of
    // the 256 slots.
    const std::uint64_t mixed = (key[0] ^ (key[1] * 0x9e3779b97f4a7c15u)) * 0xff51afd7ed558ccdu;
    for (unsigned slot = static_cast<unsigned>(mixed >> 56);;
         slot = (slot + 1) & (table_t::kSlots - 1)) {
        table_t::slot_t &s = table->slots[slot];
        // Comparing two words compares the whole text with its padding. In memory the words are
        // the text followed by zeros, so the slot can be returned as a string.
        if (s.words[0] == key[0] && s.words[1] == key[1]) return reinterpret_cast<char *>(s.words);
        // A taken slot has a nonzero first word, because a text's first byte is not zero; so this
        // one holds another text.
        if (s.words[0] != 0) continue;
        // Checked after the search, so texts already in the table are still found when it is full.
        if (table->used == table_t::kMaxUsed) return nullptr;
        ++table->used;
        s.words[0] = key[0];
        s.words[1] = key[1];
        return reinterpret_cast<char *>(s.words);
    }
}

// Makes an attribute list as a single block: header, items, records of the names that are not
// shared, then the texts. A first loop decides what is shared and adds up the sizes, and a second
// fills the block in the same order. With a tree the block comes from its arena; without one it
// comes from malloc and values are not shared.
svgdoc_status_t new_packed(svgdoc_xml_tree_t *tree, svgdoc_xml_attr_list_t **list, int count,
                           const int *ns, const char *const *locals, const char *const *values) {
    *list = nullptr;
    if (count < 0) return SVGDOC_STATUS_INVALID_CALL;
    // These two make the items and the name records aligned within the block; the texts come last
    // because they need no alignment.
    static_assert(sizeof(svgdoc_xml_attr_list_t) % alignof(svgdoc_xml_attr_t) == 0);
    static_assert(sizeof(svgdoc_xml_attr_t) % alignof(svgdoc_xml_qname_t) == 0);
    // What each attribute needs, measured once: the usual names are shared, any other gets a
    // record in the list's allocation.
    struct plan_t {
        svgdoc_xml_qname_t *shared;
        size_t local_size; // with the terminator; 0 when shared
        size_t value_size; // with the terminator; 0 for no value or a shared one
        const char *shared_value;
    };
    constexpr int kOnStack = 16; // the parser's lists, and most others
    plan_t on_stack[kOnStack];
    plan_t *plans = on_stack;
    if (count > kOnStack) {
        plans = static_cast<plan_t *>(std::malloc(sizeof(plan_t) * static_cast<size_t>(count)));
        if (!plans) return SVGDOC_STATUS_NO_MEMORY;
    }
    size_t own_names = 0;
    size_t texts_size = 0;
    svgdoc_arena_t *arena = tree ? arena_of(tree) : nullptr;
    svgdoc_xml_value_table_t *table = arena ? value_table_of(tree, arena) : nullptr;
    for (int i = 0; i < count; ++i) {
        const char *local = locals[i] ? locals[i] : "";
        plan_t &plan = plans[i];
        const size_t length = std::strlen(local);
        plan.shared = shared_name(ns[i], local, length);
        plan.local_size = plan.shared ? 0 : length + 1;
        plan.value_size = 0;
        plan.shared_value = nullptr;
        if (values[i]) {
            const size_t value_length = std::strlen(values[i]);
            // The subtraction wraps for an empty value, which makes it huge and keeps it out, so
            // this lets through lengths from 1 to 15.
            if (table && value_length - 1 < svgdoc_xml_value_table_t::kLongest)
                plan.shared_value = shared_value(table, values[i], value_length);
            if (!plan.shared_value) plan.value_size = value_length + 1;
        }
        if (!plan.shared) ++own_names;
        // For fill="red" in a tree nothing is added here as long as the value table has room,
        // while data-x="1" adds 7 bytes for its name and a name record.
        texts_size += plan.local_size + plan.value_size;
    }
    // An empty list still gets the space of one item.
    size_t items_size = sizeof(svgdoc_xml_attr_t) * static_cast<size_t>(count ? count : 1);
    size_t names_size = sizeof(svgdoc_xml_qname_t) * own_names;
    size_t size = sizeof(svgdoc_xml_attr_list_t) + items_size + names_size + texts_size;
    char *block = nullptr;
    // A tree whose arena could not be made leaves the block null, which ends in the same error as
    // a failed allocation.
    if (!tree || arena)
        block = static_cast<char *>(arena ? svgdoc_arena_alloc(arena, size) : std::malloc(size));
    if (!block) {
        if (plans != on_stack) std::free(plans);
        return SVGDOC_STATUS_NO_MEMORY;
    }
    auto *l = reinterpret_cast<svgdoc_xml_attr_list_t *>(block);
    l->count = count;
    l->packed = 1;
    l->in_arena = arena ? 1 : 0;
    l->any_xml = 0;
    auto *name =
        reinterpret_cast<svgdoc_xml_qname_t *>(block + sizeof(svgdoc_xml_attr_list_t) + items_size);
    char *text = block + sizeof(svgdoc_xml_attr_list_t) + items_size + names_size;
    // Hands out the next n bytes of the text area. The sizes come from the plans, so the copies
    // add up to exactly texts_size.
    auto copy = [&text](const char *from, size_t n) {
        std::memcpy(text, from, n);
        char *start = text;
        text += n;
        return start;
    };
    for (int i = 0; i < count; ++i) {
        svgdoc_xml_attr_t *a = &l->items[i];
        const plan_t &plan = plans[i];
        // Lets svgdoc_xml_tree_start_element skip the search for xml:space and xml:base in lists
        // without such attributes.
        if (ns[i] == SVGDOC_NS_XML) l->any_xml = 1;
        if (plan.shared) {
            a->name = plan.shared;
        } else {
            name->ns = ns[i];
            name->local = copy(locals[i] ? locals[i] : "", plan.local_size);
            a->name = name++;
        }
        if (plan.shared_value)
            a->value = const_cast<char *>(plan.shared_value);
        else
            a->value = values[i] ? copy(values[i], plan.value_size) : nullptr;
    }
    if (plans != on_stack) std::free(plans);
    *list = l;
    return SVGDOC_STATUS_SUCCESS;
}

// A node with nothing set, in the tree's storage.
svgdoc_xml_node_t *tree_node_new(svgdoc_xml_tree_t *tree, svgdoc_xml_node_kind_t kind) {
    svgdoc_arena_t *arena = arena_of(tree);
    void *p = arena ? svgdoc_arena_alloc(arena, sizeof(svgdoc_xml_node_t)) : nullptr;
    if (!p) return nullptr;
    std::memset(p, 0, sizeof(svgdoc_xml_node_t));
    auto *n = static_cast<svgdoc_xml_node_t *>(p);
    n->kind = kind;
    // Negative means not set; svgdoc_xml_node_set_line fills it once.
    n->line = -1;
    n->font_size_resolved = -1;
    n->style = svgdoc_style_initial();
    // Keeps free_one from passing the record to free.
    n->in_arena = 1;
    return n;
}

} // namespace

svgdoc_status_t svgdoc_xml_attr_list_new_packed(svgdoc_xml_attr_list_t **list, int count,
                                                const int *ns, const char *const *locals,
                                                const char *const *values) {
    // Without a tree the block comes from malloc and has to be released with
    // svgdoc_xml_attr_list_free.
    return new_packed(nullptr, list, count, ns, locals, values);
}

svgdoc_status_t svgdoc_xml_tree_attr_list_new_packed(svgdoc_xml_tree_t *tree,
                                                     svgdoc_xml_attr_list_t **list, int count,
                                                     const int *ns, const char *const *locals,
                                                     const char *const *values) {
    return new_packed(tree, list, count, ns, locals, values);
}

// For nodes outside a tree's arena; svgdoc_xml_node_free gives the record back to malloc.
svgdoc_status_t svgdoc_xml_node_new(svgdoc_xml_node_t **node, svgdoc_xml_node_kind_t kind) {
    auto *n = static_cast<svgdoc_xml_node_t *>(std::calloc(1, sizeof(svgdoc_xml_node_t)));
    *node = n;
    if (!n) return SVGDOC_STATUS_NO_MEMORY;
    n->kind = kind;
    n->line = -1;
    n->font_size_resolved = -1;
    n->style = svgdoc_style_initial();
    return SVGDOC_STATUS_SUCCESS;
}

// Frees top and everything below it. It goes down to a leaf, frees it, makes the next sibling the
// parent's first child and carries on from there, so a parent becomes a leaf itself and is freed
// last. The links of top's own parent and siblings are not touched; a caller that keeps those has
// to unlink top first.
svgdoc_status_t svgdoc_xml_node_free(svgdoc_xml_node_t *top) {
    // Iterative, so that no nesting depth can exhaust the stack.
    svgdoc_xml_node_t *node = top;
    while (node) {
        if (node->first_child) {
            node = node->first_child;
            continue;
        }
        // Tested before parent and next are used, so that the walk does not go on to the siblings
        // of top.
        if (node == top) {
            free_one(node);
            break;
        }
        // Both links are read before the record that holds them is freed.
        svgdoc_xml_node_t *parent = node->parent;
        svgdoc_xml_node_t *next = node->next;
        free_one(node);
        parent->first_child = next;
        node = next ? next : parent;
    }
    return SVGDOC_STATUS_SUCCESS;
}

// Walks all children to find the last, so it costs time in proportion to their number;
// svgdoc_xml_tree_push_node avoids that through current_last.
svgdoc_status_t svgdoc_xml_node_append_child(svgdoc_xml_node_t *parent, svgdoc_xml_node_t *child) {
    svgdoc_xml_node_t *last = parent->first_child;
    while (last && last->next)
        last = last->next;
    link_after(parent, last, child);
    return SVGDOC_STATUS_SUCCESS;
}

// Links the node below the current one, or makes it the root, and then makes it current. The node
// inherits the URIs and white space handling of its parent as they are at this moment.
svgdoc_status_t svgdoc_xml_tree_push_node(svgdoc_xml_tree_t *tree, svgdoc_xml_node_t *node) {
    svgdoc_xml_node_t *parent = tree->current;
    if (parent) {
        // Robust against children appended behind the tree's back; one step as a rule.
        svgdoc_xml_node_t *last = tree->current_last ? tree->current_last : parent->first_child;
        while (last && last->next)
            last = last->next;
        link_after(parent, last, node);
        // Borrowed: the record is shared down the tree until own_uris gives a node its own.
        node->uris = parent->uris;
        node->preserve_space = parent->preserve_space;
    } else {
        // With no current node this would be a second root.
        if (tree->root) return SVGDOC_STATUS_PARSE_ERROR;
        svgdoc_xml_node_uris_t *uris = nullptr;
        // A tree without URIs does without the record; the getters then return null.
        if (tree->base_uri || tree->document_uri) {
            svgdoc_arena_t *arena = arena_of(tree);
            void *p = arena ? svgdoc_arena_alloc(arena, sizeof(svgdoc_xml_node_uris_t)) : nullptr;
            if (!p) return SVGDOC_STATUS_NO_MEMORY;
            uris = static_cast<svgdoc_xml_node_uris_t *>(p);
            *uris = svgdoc_xml_node_uris_t{tree->base_uri, tree->document_uri};
        }
        tree->root = node;
        node->uris = uris;
    }
    node->owns_uris = node->owns_base_uri = 0;
    tree->current = node;
    // A node that already has children is allowed; for a new one the loop ends at once with null.
    svgdoc_xml_node_t *last = node->first_child;
    while (last && last->next)
        last = last->next;
    tree->current_last = last;
    return SVGDOC_STATUS_SUCCESS;
}

// Opens an element. The node takes over name and attributes on success; after a failure they still
// belong to the caller and the tree's position is as before.
svgdoc_status_t svgdoc_xml_tree_start_element(svgdoc_xml_tree_t *tree, svgdoc_xml_qname_t *name,
                                              svgdoc_xml_attr_list_t *attributes,
                                              svgdoc_xml_node_t **out) {
    if (out) *out = nullptr;
    svgdoc_xml_node_t *before = tree->current;
    svgdoc_xml_node_t *before_last = tree->current_last;
    // While characters arrive the text node is the current one. The new element is its sibling, so
    // the position moves up to the parent first.
    if (tree->current && tree->current->kind == SVGDOC_XML_TEXT) {
        tree->current_last = tree->current;
        tree->current = tree->current->parent;
    }
    svgdoc_xml_node_t *node = nullptr;
    if (!(node = tree_node_new(tree, SVGDOC_XML_ELEMENT))) {
        tree->current = before;
        tree->current_last = before_last;
        return SVGDOC_STATUS_NO_MEMORY;
    }
    node->name = name;
    node->owns_name = 1;
    node->attributes = attributes;
    node->owns_attributes = 1;
    svgdoc_status_t s = svgdoc_xml_tree_push_node(tree, node);
    // A list the parser made tells whether any attribute is of the xml namespace.
    const bool any_xml = attributes && (!attributes->packed || attributes->any_xml);
    if (s == SVGDOC_STATUS_SUCCESS && any_xml) {
        const char *space = nullptr;
        if (svgdoc_attr_get_ns_string(attributes, SVGDOC_NS_XML, "space", &space, nullptr) ==
            SVGDOC_STATUS_SUCCESS) {
            // Any value other than these two leaves the setting inherited from the parent.
            if (std::strcmp(space, "preserve") == 0)
                node->preserve_space = 1;
            else if (std::strcmp(space, "default") == 0)
                node->preserve_space = 0;
        }
        s = apply_xml_base(node);
        // Just here has the node been linked; after a failed push there is nothing to undo.
        if (s != SVGDOC_STATUS_SUCCESS) unlink_pushed(tree, node);
    }
    if (s != SVGDOC_STATUS_SUCCESS) {
        tree->current = before;
        tree->current_last = before_last;
        // Cleared so that free_one does not release what the caller still owns.
        node->name = nullptr;
        node->attributes = nullptr;
        free_one(node);
        return s;
    }
    if (out) *out = node;
    return SVGDOC_STATUS_SUCCESS;
}

// Closes the innermost open element. The name is taken over and freed; it is not compared with
// that of the element.
svgdoc_status_t svgdoc_xml_tree_end_element(svgdoc_xml_tree_t *tree, svgdoc_xml_qname_t *name) {
    svgdoc_xml_qname_free(name);
    if (!tree->current) return SVGDOC_STATUS_PARSE_ERROR;
    svgdoc_xml_node_t *element = tree->current;
    // When a text node is current, the element being closed is its parent.
    if (element->kind == SVGDOC_XML_TEXT) element = element->parent;
    tree->current = element ? element->parent : nullptr;
    // The closed element is the last child of the new current node, so the next push needs no
    // search.
    tree->current_last = tree->current ? element : nullptr;
    return SVGDOC_STATUS_SUCCESS;
}

// Text arriving in several pieces is joined in one node, because the text node stays current until
// an element starts or ends. Text outside the root is a parse error.
svgdoc_status_t svgdoc_xml_tree_append_text(svgdoc_xml_tree_t *tree, const char *bytes, int length,
                                            svgdoc_xml_node_t **out) {
    if (out) *out = nullptr;
    if (!tree->current) return SVGDOC_STATUS_PARSE_ERROR;
    if (tree->current->kind == SVGDOC_XML_TEXT) {
        svgdoc_status_t s = add_text(tree->current, bytes, length);
        if (s == SVGDOC_STATUS_SUCCESS && out) *out = tree->current;
        return s;
    }
    svgdoc_xml_node_t *node = nullptr;
    if (!(node = tree_node_new(tree, SVGDOC_XML_TEXT))) return SVGDOC_STATUS_NO_MEMORY;
    // Filled before it is linked, so a failure leaves no half-made node in the tree.
    svgdoc_status_t s = add_text(node, bytes, length);
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_xml_tree_push_node(tree, node);
    if (s != SVGDOC_STATUS_SUCCESS) {
        free_one(node);
        return s;
    }
    if (out) *out = node;
    return SVGDOC_STATUS_SUCCESS;
}

// Copies a subtree without copying its contents: names, attributes, text, declarations and URIs
// are borrowed, so the source has to outlive the clone.
svgdoc_status_t svgdoc_xml_node_clone(svgdoc_xml_node_t **out, svgdoc_xml_node_t *parent,
                                      const svgdoc_xml_node_t *source) {
    *out = nullptr;
    auto copy_one = [](const svgdoc_xml_node_t *src) -> svgdoc_xml_node_t * {
        auto *n = static_cast<svgdoc_xml_node_t *>(std::malloc(sizeof(svgdoc_xml_node_t)));
        if (!n) return nullptr;
        *n = *src;
        // The copied links lead into the source's tree; they are cleared so that freeing the clone
        // cannot wander there.
        n->parent = n->next = n->previous = n->first_child = nullptr;
        n->shared = 1;
        // With all these cleared, free_one releases nothing that belongs to the source.
        n->owns_name = n->owns_attributes = n->owns_base_uri = n->owns_uris = n->owns_css = 0;
        // Computed again when the clone is built, and then shared like any other.
        n->font_size_resolved = -1;
        n->style = svgdoc_style_initial();
        n->owns_style = 0;
        n->in_arena = 0; // a record of malloc's, whatever the source's
        return n;
    };
    svgdoc_xml_node_t *top = copy_one(source);
    if (!top) return SVGDOC_STATUS_NO_MEMORY;
    // Iterative, so that no nesting depth can exhaust the stack.
    try {
        std::vector<std::pair<const svgdoc_xml_node_t *, svgdoc_xml_node_t *>> pending;
        if (source->kind == SVGDOC_XML_ELEMENT) pending.emplace_back(source, top);
        while (!pending.empty()) {
            // A copy and not a reference, since the entry is popped right away. The order in which
            // pairs are taken does not show in the result, because the children of one node are
            // linked together, in source order.
            auto [src, dst] = pending.back();
            pending.pop_back();
            svgdoc_xml_node_t *last = nullptr; // dst has no children yet
            for (const svgdoc_xml_node_t *c = src->first_child; c; c = c->next) {
                // A copied use makes its own clone when it is built; copying the clone of
                // the original as well would draw the referenced content twice.
                if (c->use_root) continue;
                svgdoc_xml_node_t *n = copy_one(c);
                if (!n) {
                    // Copies are linked as they are made, so freeing the top reaches all of them.
                    svgdoc_xml_node_free(top);
                    return SVGDOC_STATUS_NO_MEMORY;
                }
                link_after(dst, last, n);
                last = n;
                if (c->kind == SVGDOC_XML_ELEMENT && c->first_child) pending.emplace_back(c, n);
            }
        }
    } catch (const std::bad_alloc &) {
        svgdoc_xml_node_free(top);
        return SVGDOC_STATUS_NO_MEMORY;
    }
    // Attached at the very end, so the parent sees either the whole clone or nothing.
    if (parent) svgdoc_xml_node_append_child(parent, top);
    *out = top;
    return SVGDOC_STATUS_SUCCESS;
}

// The new name is made first, so a failure keeps the old one. A clone's borrowed name is left to
// its source.
svgdoc_status_t svgdoc_xml_node_set_name(svgdoc_xml_node_t *node, int ns, const char *local) {
    svgdoc_xml_qname_t *name = nullptr;
    svgdoc_status_t s = svgdoc_xml_qname_new(&name, ns, local);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    if (node->owns_name) svgdoc_xml_qname_free(node->name);
    node->name = name;
    node->owns_name = 1;
    return SVGDOC_STATUS_SUCCESS;
}

// Sets, adds or, with a null value, removes one attribute. The list is first made the node's own
// and then unpacked, since the items of a borrowed or packed list cannot be changed singly.
svgdoc_status_t svgdoc_xml_node_set_attribute(svgdoc_xml_node_t *node, int ns, const char *local,
                                              const char *value) {
    if (node->attributes && !node->owns_attributes) {
        // A clone's list is borrowed: change a copy of it.
        const svgdoc_xml_attr_list_t *src = node->attributes;
        svgdoc_xml_attr_list_t *copy = nullptr;
        if (svgdoc_xml_attr_list_new(&copy, src->count) != SVGDOC_STATUS_SUCCESS)
            return SVGDOC_STATUS_NO_MEMORY;
        for (int i = 0; i < src->count; ++i) {
            if (svgdoc_xml_attr_init(&copy->items[i], src->items[i].name->ns,
                                     src->items[i].name->local,
                                     src->items[i].value) != SVGDOC_STATUS_SUCCESS) {
                // Frees the partly filled copy; its remaining items are null, which the free
                // function accepts.
                svgdoc_xml_attr_list_free(copy);
                return SVGDOC_STATUS_NO_MEMORY;
            }
        }
        node->attributes = copy;
        node->owns_attributes = 1;
    }
    svgdoc_xml_attr_list_t *list = node->attributes;
    if (list && list->packed) {
        svgdoc_status_t s = unpack(list);
        if (s != SVGDOC_STATUS_SUCCESS) return s;
    }
    if (list) {
        for (int i = 0; i < list->count; ++i) {
            svgdoc_xml_attr_t *a = &list->items[i];
            if (a->name->ns != ns || std::strcmp(a->name->local, local) != 0) continue;
            if (value) {
                // Copied before the old value is freed, so value may point at the old one.
                char *v = copy_text(value);
                if (!v) return SVGDOC_STATUS_NO_MEMORY;
                std::free(a->value);
                a->value = v;
                return SVGDOC_STATUS_SUCCESS;
            }
            svgdoc_xml_qname_free(a->name);
            std::free(a->value);
            // The last item fills the gap: removing a from a, b, c leaves c, b, so positions are
            // not stable.
            list->items[i] = list->items[list->count - 1];
            --list->count;
            // A node without attributes has a null list and not an empty one.
            if (list->count == 0) {
                svgdoc_xml_attr_list_free(list);
                node->attributes = nullptr;
            }
            return SVGDOC_STATUS_SUCCESS;
        }
    }
    // Removing an attribute that is not there counts as success.
    if (!value) return SVGDOC_STATUS_SUCCESS;
    if (!list) {
        if (svgdoc_xml_attr_list_new(&list, 1) != SVGDOC_STATUS_SUCCESS)
            return SVGDOC_STATUS_NO_MEMORY;
        if (svgdoc_xml_attr_init(&list->items[0], ns, local, value) != SVGDOC_STATUS_SUCCESS) {
            svgdoc_xml_attr_list_free(list);
            return SVGDOC_STATUS_NO_MEMORY;
        }
        node->attributes = list;
        node->owns_attributes = 1;
        return SVGDOC_STATUS_SUCCESS;
    }
    // Made before the list grows, so that a failure at either step leaves the node's list as it
    // was.
    svgdoc_xml_attr_t added{nullptr, nullptr};
    if (svgdoc_xml_attr_init(&added, ns, local, value) != SVGDOC_STATUS_SUCCESS)
        return SVGDOC_STATUS_NO_MEMORY;
    svgdoc_xml_attr_list_t *grown = grow_list(list);
    if (!grown) {
        svgdoc_xml_qname_free(added.name);
        std::free(added.value);
        return SVGDOC_STATUS_NO_MEMORY;
    }
    grown->items[grown->count++] = added;
    // Growing may have moved the list, so the old pointer must not be used any more.
    node->attributes = grown;
    return SVGDOC_STATUS_SUCCESS;
}

// The first line set stays; later calls change nothing. Larger numbers are cut to INT_MAX.
void svgdoc_xml_node_set_line(svgdoc_xml_node_t *node, long line) {
    if (node->line < 0) node->line = line > INT_MAX ? INT_MAX : static_cast<int>(line);
}

namespace {

// The node's own record of URIs, made from the shared one at the first change.
svgdoc_xml_node_uris_t *own_uris(svgdoc_xml_node_t *node) {
    // After this a change to the record no longer reaches the parent or other nodes that share the
    // old one.
    if (node->owns_uris) return node->uris;
    auto *uris = static_cast<svgdoc_xml_node_uris_t *>(std::malloc(sizeof(svgdoc_xml_node_uris_t)));
    if (!uris) return nullptr;
    *uris = node->uris ? *node->uris : svgdoc_xml_node_uris_t{nullptr, nullptr};
    node->uris = uris;
    node->owns_uris = 1;
    // The copied base URI still belongs to whoever owned it before.
    node->owns_base_uri = 0;
    return uris;
}

} // namespace

// With owned set, the node frees the URI when it is replaced or the node goes; on failure it stays
// with the caller. Children pushed later share the new record, while earlier ones keep the record
// they borrowed.
svgdoc_status_t svgdoc_xml_node_set_base_uri(svgdoc_xml_node_t *node, svgdoc_uri_t *uri,
                                             int owned) {
    svgdoc_xml_node_uris_t *uris = own_uris(node);
    if (!uris) return SVGDOC_STATUS_NO_MEMORY;
    // Setting the same URI again must not free it.
    if (node->owns_base_uri && uris->base_uri != uri) svgdoc_uri_free(uris->base_uri);
    uris->base_uri = uri;
    node->owns_base_uri = owned;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_xml_node_set_document_uri(svgdoc_xml_node_t *node, svgdoc_uri_t *uri) {
    svgdoc_xml_node_uris_t *uris = own_uris(node);
    if (!uris) return SVGDOC_STATUS_NO_MEMORY;
    // Borrowed: the node does not free it, so it has to outlive the node.
    uris->document_uri = uri;
    return SVGDOC_STATUS_SUCCESS;
}

// Stores one of the two declaration lists and frees the one it replaces. The node takes over
// decls; when there is no memory for the record they are freed here, so the caller has nothing to
// release in either case.
svgdoc_status_t svgdoc_xml_node_set_declarations(svgdoc_xml_tree_t *tree, svgdoc_xml_node_t *node,
                                                 int from_style_attribute,
                                                 svgdoc_css_declaration_t *decls, int count) {
    svgdoc_xml_node_css_t *css = node->css;
    if (!css) {
        // Nodes without any declarations get no record at all.
        if (!decls && count == 0) return SVGDOC_STATUS_SUCCESS;
        void *p = nullptr;
        if (tree) {
            svgdoc_arena_t *arena = arena_of(tree);
            p = arena ? svgdoc_arena_alloc(arena, sizeof(svgdoc_xml_node_css_t)) : nullptr;
        } else {
            p = std::malloc(sizeof(svgdoc_xml_node_css_t));
        }
        if (!p) {
            svgdoc_css_declarations_free(decls, count);
            return SVGDOC_STATUS_NO_MEMORY;
        }
        css = static_cast<svgdoc_xml_node_css_t *>(p);
        *css = svgdoc_xml_node_css_t{nullptr, nullptr, 0, 0};
        node->css = css;
        // A record in the arena goes with it; one from malloc, made when no tree is given, is
        // freed with the node.
        node->owns_css = tree ? 0 : 1;
    }
    // References, so that the same lines below serve both lists.
    svgdoc_css_declaration_t *&field = from_style_attribute ? css->style_decls : css->css_props;
    int &field_count = from_style_attribute ? css->style_decl_count : css->css_prop_count;
    svgdoc_css_declarations_free(field, field_count);
    field = decls;
    field_count = count;
    return SVGDOC_STATUS_SUCCESS;
}

// Null when the node has no record or the record no base. The URI stays the property of its owner.
svgdoc_uri_t *svgdoc_xml_node_base_uri(const svgdoc_xml_node_t *node) {
    return node->uris ? node->uris->base_uri : nullptr;
}

svgdoc_uri_t *svgdoc_xml_node_document_uri(const svgdoc_xml_node_t *node) {
    return node->uris ? node->uris->document_uri : nullptr;
}

// The innermost open element, also while text is being collected in a child of it; null outside
// the root.
svgdoc_xml_node_t *svgdoc_xml_tree_current_element(const svgdoc_xml_tree_t *tree) {
    svgdoc_xml_node_t *c = tree->current;
    if (c && c->kind == SVGDOC_XML_TEXT) return c->parent;
    return c;
}

svgdoc_xml_node_t *svgdoc_xml_tree_current_text(const svgdoc_xml_tree_t *tree) {
    svgdoc_xml_node_t *c = tree->current;
    return c && c->kind == SVGDOC_XML_TEXT ? c : nullptr;
}

// This and the next three accept null and return null for it, so a walk can chain them without
// checks.
svgdoc_xml_node_t *svgdoc_xml_node_parent(const svgdoc_xml_node_t *node) {
    return node ? node->parent : nullptr;
}

svgdoc_xml_node_t *svgdoc_xml_node_first_child(const svgdoc_xml_node_t *node) {
    return node ? node->first_child : nullptr;
}

svgdoc_xml_node_t *svgdoc_xml_node_next_sibling(const svgdoc_xml_node_t *node) {
    return node ? node->next : nullptr;
}

svgdoc_xml_node_t *svgdoc_xml_node_previous_sibling(const svgdoc_xml_node_t *node) {
    return node ? node->previous : nullptr;
}

bool svgdoc_xml_node_is_element(const svgdoc_xml_node_t *node) {
    return node && node->kind == SVGDOC_XML_ELEMENT;
}

// Null for a text node, which has no name.
const char *svgdoc_xml_node_local_name(const svgdoc_xml_node_t *node) {
    return node && node->name ? node->name->local : nullptr;
}

// Compares the local name alone, so "href" finds an attribute of that name in any namespace,
// whichever stands first in the list. Null is returned both for a missing attribute and for one
// without a value.
const char *svgdoc_xml_node_attribute(const svgdoc_xml_node_t *node, const char *local) {
    if (!node || !node->attributes || !local) return nullptr;
    for (int i = 0; i < node->attributes->count; ++i)
        if (std::strcmp(node->attributes->items[i].name->local, local) == 0)
            return node->attributes->items[i].value;
    return nullptr;
}

// Returns the node's text with white space handled, in a new buffer without a terminator that the
// caller frees. A null buffer with success means that there is no text. By default newlines
// vanish, blanks shrink to one and the ends are trimmed: "  a\\n b  " in a node without siblings
// becomes "a b".
svgdoc_status_t svgdoc_xml_node_text(const svgdoc_xml_node_t *node, char **buffer, int *length) {
    *buffer = nullptr;
    *length = 0;
    if (node->kind != SVGDOC_XML_TEXT || !node->text || node->text_size <= 0)
        return SVGDOC_STATUS_SUCCESS;
    const auto *bytes = reinterpret_cast<const unsigned char *>(node->text);
    size_t size = static_cast<size_t>(node->text_size);
    // No step writes more bytes than it reads, so the input's size is enough.
    char *out = static_cast<char *>(std::malloc(size));
    if (!out) return SVGDOC_STATUS_NO_MEMORY;
    size_t n = 0;
    bool in_blanks = false;
    for (size_t i = 0; i < size;) {
        int len = svgdoc_utf8_sequence_length(bytes + i, size - i);
        if (len == 0) {
            std::free(out);
            return SVGDOC_STATUS_XML_INVALID_TOKEN;
        }
        unsigned char c = bytes[i];
        // Keeps every blank and turns newlines, carriage returns and tabs into one space each.
        if (node->preserve_space) {
            if (len == 1 && (c == '\n' || c == '\r' || c == '\t'))
                out[n++] = ' ';
            else
                for (int k = 0; k < len; ++k)
                    out[n++] = static_cast<char>(bytes[i + k]);
        } else if (len == 1 && c == '\n') {
            // Dropped without ending or starting a run of blanks.
        } else if (len == 1 && (c == ' ' || c == '\t' || c == '\r')) {
            // Since a newline does not end a run, "a \\n b" gives "a b" with a single space, while
            // "a\\nb" gives "ab".
            if (!in_blanks) out[n++] = ' ';
            in_blanks = true;
        } else {
            for (int k = 0; k < len; ++k)
                out[n++] = static_cast<char>(bytes[i + k]);
            in_blanks = false;
        }
        i += static_cast<size_t>(len);
    }
    size_t start = 0;
    if (!node->preserve_space) {
        // Trimmed just at the edges of the parent's content: in "a " followed by a tspan the space
        // is kept, because the node has a next sibling.
        if (!node->previous && n > 0 && out[0] == ' ') start = 1;
        // Testing against start keeps a text that is one single space from being trimmed twice; n
        // and start are then both 1.
        if (n > start && !node->next && out[n - 1] == ' ') --n;
    }
    if (n <= start) {
        std::free(out);
        return SVGDOC_STATUS_SUCCESS;
    }
    // The ranges overlap, which memmove allows. The start moves to the front so that the caller
    // can free the pointer it gets.
    if (start) std::memmove(out, out + start, n - start);
    *buffer = out;
    *length = static_cast<int>(n - start);
    return SVGDOC_STATUS_SUCCESS;
}

// Returns the number of bytes in the sequence at bytes, or 0 when there is none. The first byte
// decides the length, and the bytes after it must lie between 0x80 and 0xBF.
int svgdoc_utf8_sequence_length(const unsigned char *bytes, size_t available) {
    if (available == 0) return 0;
    unsigned char b = bytes[0];
    int len;
    if (b < 0x80) return 1;
    if (b >= 0xC0 && b <= 0xDF)
        len = 2;
    else if (b >= 0xE0 && b <= 0xEF)
        len = 3;
    else if (b >= 0xF0 && b <= 0xF7)
        len = 4;
    else
        return 0;
    // A sequence cut off by the end of the data gives 0, before any byte beyond it is read.
    if (available < static_cast<size_t>(len)) return 0;
    for (int i = 1; i < len; ++i)
        if (bytes[i] < 0x80 || bytes[i] > 0xBF) return 0;
    return len;
}

// Joins the payload bits of one sequence: C3 A9 gives 3 << 6 | 0x29 = 0xE9, and E2 82 AC gives
// 0x20AC. The length is stored if asked for, and 0 there is how a caller recognises a bad
// sequence.
unsigned svgdoc_utf8_decode(const unsigned char *bytes, size_t available, int *length) {
    int len = svgdoc_utf8_sequence_length(bytes, available);
    if (length) *length = len;
    switch (len) {
    case 1:
        return bytes[0];
    case 2:
        return ((bytes[0] & 0x1Fu) << 6) | (bytes[1] & 0x3Fu);
    case 3:
        return ((bytes[0] & 0x0Fu) << 12) | ((bytes[1] & 0x3Fu) << 6) | (bytes[2] & 0x3Fu);
    case 4:
        return ((bytes[0] & 0x07u) << 18) | ((bytes[1] & 0x3Fu) << 12) | ((bytes[2] & 0x3Fu) << 6) |
               (bytes[3] & 0x3Fu);
    default:
        // A surrogate, which well-formed UTF-8 does not encode, so it cannot be taken for a
        // character of such a text.
        return 0xD800;
    }
}
