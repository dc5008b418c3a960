#pragma once

#include "svgdoc/status.h"
#include "svgdoc/style.h"

#include <cstddef>

// The XML node tree: one node per element and per run of character data.

struct svgdoc_uri_t;
struct svgdoc_css_declaration_t;
struct svgdoc_arena_t;
struct svgdoc_xml_value_table_t;

enum svgdoc_xml_ns_t : int {
    SVGDOC_NS_NONE = 0,
    SVGDOC_NS_SVG = 1,
    SVGDOC_NS_XML = 2,
    SVGDOC_NS_XLINK = 3,
};

#define SVGDOC_NS_SVG_URI "http://www.w3.org/2000/svg"
#define SVGDOC_NS_XML_URI "http://www.w3.org/XML/1998/namespace"
#define SVGDOC_NS_XLINK_URI "http://www.w3.org/1999/xlink"

// The built-in namespace names, in id order 1..3.
extern const char *const svgdoc_xml_builtin_namespaces[3];

struct svgdoc_xml_namespace_t {
    char *uri;
    int id;
};

struct svgdoc_xml_qname_t {
    int ns;
    char *local;
};

struct svgdoc_xml_attr_t {
    // Namespace and local name: in a packed list shared (the usual SVG names) or in the
    // list's allocation, else owned by the attribute.
    svgdoc_xml_qname_t *name;
    char *value; // may be null
};

// The items follow the header in the list's allocation, so a list that grows moves.
struct svgdoc_xml_attr_list_t {
    int count;
    unsigned char packed;   // names and texts share the list's allocation (parser-made lists)
    unsigned char in_arena; // that allocation is the tree's, released with it
    unsigned char any_xml;  // packed lists: some attribute is of the xml namespace
    svgdoc_xml_attr_t items[];
};

enum svgdoc_xml_node_kind_t : unsigned char {
    SVGDOC_XML_ELEMENT = 0,
    SVGDOC_XML_TEXT = 1,
};

struct svgdoc_xml_tree_t;

// The URIs a node resolves references against. Nodes share their parent's record; a node
// with a base of its own (xml:base) gets a record of its own.
struct svgdoc_xml_node_uris_t {
    svgdoc_uri_t *base_uri;
    svgdoc_uri_t *document_uri;
};

// The style declarations of an element: from the style sheets (css_props) and from its
// style attribute (style_decls). Most elements have none, so they live apart from the node.
struct svgdoc_xml_node_css_t {
    svgdoc_css_declaration_t *css_props;
    svgdoc_css_declaration_t *style_decls;
    int css_prop_count;
    int style_decl_count;
};

// Fields are grouped by size so that the node carries little padding; the marks take a
// bit each. Element nodes keep their style declarations where text nodes keep their
// character data: each kind reads only its own. The last child is not kept: the tree
// keeps the one of the element being read, which is the only one appended to at length.
struct svgdoc_xml_node_t {
    svgdoc_xml_node_t *parent;
    svgdoc_xml_node_t *next;
    svgdoc_xml_node_t *previous;
    svgdoc_xml_node_t *first_child;
    svgdoc_xml_qname_t *name;
    svgdoc_xml_attr_list_t *attributes;
    // The parent's, the tree's for the root, or the node's own while owns_uris; null for
    // nodes outside a tree.
    svgdoc_xml_node_uris_t *uris;
    // Shared with the nodes of equal style and owned by the document's table, or the
    // node's own while owns_style (see svgdoc_style_edit).
    const svgdoc_style_t *style;
    union {
        svgdoc_xml_node_css_t *css; // element nodes; null while they have no declarations
        char *text;                 // text nodes
    };
    double font_size_resolved; // user units; -1 while unresolved
    int line;                  // -1 while unknown; lines past INT_MAX read as INT_MAX
    int text_size;
    svgdoc_xml_node_kind_t kind;
    unsigned char shared : 1;
    unsigned char owns_name : 1;
    unsigned char owns_attributes : 1;
    unsigned char owns_base_uri : 1; // and the base URI in it
    unsigned char use_root : 1;
    unsigned char preserve_space : 1;
    unsigned char owns_style : 1;
    unsigned char in_arena : 1;  // the record is the tree's, released with it
    unsigned char owns_uris : 1; // uris is a record of malloc's, released with the node
    unsigned char owns_css : 1;  // so is css
};

struct svgdoc_xml_tree_t {
    svgdoc_xml_node_t *root;
    svgdoc_xml_namespace_t *namespaces;
    int namespace_count;
    svgdoc_xml_node_t *current;
    svgdoc_xml_node_t *current_last; // the last child of current, where the next one goes
    // What the root inherits in place of a parent (borrowed from the document).
    svgdoc_uri_t *base_uri;
    svgdoc_uri_t *document_uri;
    // owned: the records of the nodes and attribute lists the parser makes, which live as
    // long as the tree
    svgdoc_arena_t *arena;
    // in the arena: one copy of each short value the parser met (colours, widths), which
    // the lists point at in place of a copy of their own
    svgdoc_xml_value_table_t *short_values;
};

svgdoc_status_t svgdoc_xml_tree_init(svgdoc_xml_tree_t *tree);
void svgdoc_xml_tree_deinit(svgdoc_xml_tree_t *tree);
// Gives back the tree's own storage without visiting its nodes (what they hold elsewhere is
// left): for a document discarded at the end of a process.
void svgdoc_xml_tree_discard(svgdoc_xml_tree_t *tree);
svgdoc_status_t svgdoc_xml_tree_namespace_id(svgdoc_xml_tree_t *tree, const char *uri, int *id);

svgdoc_status_t svgdoc_xml_qname_new(svgdoc_xml_qname_t **name, int ns, const char *local);
void svgdoc_xml_qname_free(svgdoc_xml_qname_t *name);
int svgdoc_xml_qname_compare(const svgdoc_xml_qname_t *name, int ns, const char *local);
int svgdoc_xml_qname_compare_svg(const svgdoc_xml_qname_t *name, const char *local);

svgdoc_status_t svgdoc_xml_attr_list_new(svgdoc_xml_attr_list_t **list, int count);
svgdoc_status_t svgdoc_xml_attr_init(svgdoc_xml_attr_t *attr, int ns, const char *local,
                                     const char *value);
void svgdoc_xml_attr_list_free(svgdoc_xml_attr_list_t *list);
// A list of count attributes with copies of the given names and values (a value may be
// null) in a single allocation; svgdoc_xml_attr_list_free releases it like any other.
svgdoc_status_t svgdoc_xml_attr_list_new_packed(svgdoc_xml_attr_list_t **list, int count,
                                                const int *ns, const char *const *locals,
                                                const char *const *values);
// The same list in the tree's storage, released with the tree (freeing it early is allowed
// and gives nothing back).
svgdoc_status_t svgdoc_xml_tree_attr_list_new_packed(svgdoc_xml_tree_t *tree,
                                                     svgdoc_xml_attr_list_t **list, int count,
                                                     const int *ns, const char *const *locals,
                                                     const char *const *values);

svgdoc_status_t svgdoc_xml_node_new(svgdoc_xml_node_t **node, svgdoc_xml_node_kind_t kind);
svgdoc_status_t svgdoc_xml_node_free(svgdoc_xml_node_t *node);

// Tree growth while the XML parser reads the input; name and attributes are taken over
// on success and stay with the caller on failure.
svgdoc_status_t svgdoc_xml_tree_start_element(svgdoc_xml_tree_t *tree, svgdoc_xml_qname_t *name,
                                              svgdoc_xml_attr_list_t *attributes,
                                              svgdoc_xml_node_t **node);
svgdoc_status_t svgdoc_xml_tree_end_element(svgdoc_xml_tree_t *tree, svgdoc_xml_qname_t *name);
svgdoc_status_t svgdoc_xml_tree_append_text(svgdoc_xml_tree_t *tree, const char *bytes, int length,
                                            svgdoc_xml_node_t **node);
svgdoc_status_t svgdoc_xml_tree_push_node(svgdoc_xml_tree_t *tree, svgdoc_xml_node_t *node);

// Walks the parent's children to their end: for building small trees.
svgdoc_status_t svgdoc_xml_node_append_child(svgdoc_xml_node_t *parent, svgdoc_xml_node_t *child);
svgdoc_status_t svgdoc_xml_node_clone(svgdoc_xml_node_t **copy, svgdoc_xml_node_t *parent,
                                      const svgdoc_xml_node_t *source);
svgdoc_status_t svgdoc_xml_node_set_name(svgdoc_xml_node_t *node, int ns, const char *local);
svgdoc_status_t svgdoc_xml_node_set_attribute(svgdoc_xml_node_t *node, int ns, const char *local,
                                              const char *value);
void svgdoc_xml_node_set_line(svgdoc_xml_node_t *node, long line);
// The node gets a record of URIs of its own at the first change; no memory for it leaves
// the node as it was (and an owned uri with the caller).
svgdoc_status_t svgdoc_xml_node_set_base_uri(svgdoc_xml_node_t *node, svgdoc_uri_t *uri, int owned);
svgdoc_status_t svgdoc_xml_node_set_document_uri(svgdoc_xml_node_t *node, svgdoc_uri_t *uri);
// Gives an element the declarations from the style sheets (from_style_attribute 0) or from
// its style attribute (1), in place of the ones it had, which are freed. decls is taken
// over in any case. The record for them comes from the tree's storage (from malloc's
// without a tree); none is made for an element that gets none.
svgdoc_status_t svgdoc_xml_node_set_declarations(svgdoc_xml_tree_t *tree, svgdoc_xml_node_t *node,
                                                 int from_style_attribute,
                                                 svgdoc_css_declaration_t *decls, int count);
svgdoc_uri_t *svgdoc_xml_node_base_uri(const svgdoc_xml_node_t *node);
svgdoc_uri_t *svgdoc_xml_node_document_uri(const svgdoc_xml_node_t *node);

svgdoc_xml_node_t *svgdoc_xml_tree_current_element(const svgdoc_xml_tree_t *tree);
svgdoc_xml_node_t *svgdoc_xml_tree_current_text(const svgdoc_xml_tree_t *tree);

svgdoc_xml_node_t *svgdoc_xml_node_parent(const svgdoc_xml_node_t *node);
svgdoc_xml_node_t *svgdoc_xml_node_first_child(const svgdoc_xml_node_t *node);
svgdoc_xml_node_t *svgdoc_xml_node_next_sibling(const svgdoc_xml_node_t *node);
svgdoc_xml_node_t *svgdoc_xml_node_previous_sibling(const svgdoc_xml_node_t *node);
bool svgdoc_xml_node_is_element(const svgdoc_xml_node_t *node);
const char *svgdoc_xml_node_local_name(const svgdoc_xml_node_t *node);
const char *svgdoc_xml_node_attribute(const svgdoc_xml_node_t *node, const char *local);
// Whitespace-normalised text of a text node in a new buffer (free()), or none.
svgdoc_status_t svgdoc_xml_node_text(const svgdoc_xml_node_t *node, char **buffer, int *length);

int svgdoc_utf8_sequence_length(const unsigned char *bytes, size_t available);
unsigned svgdoc_utf8_decode(const unsigned char *bytes, size_t available, int *length);
