#pragma once

#include "svgdoc/status.h"

#include "css/css.h"

#include <cstddef>

// Link between the document and its author style sheet: style elements, xml-stylesheet
// instructions and their @import rules fill one sheet; style attributes are read as bare
// declaration lists; selection copies out the declarations that apply to an element node.

struct svgdoc_uri_t;
struct svgdoc_xml_node_t;

// One declaration as the computed style consumes it.
struct svgdoc_css_declaration_t {
    const char *name;  // as written
    const char *value; // the value expression as text
    int important;     // 1 only for a style-sheet declaration marked !important
};

// Bounds that keep hostile sheets from exhausting the machine.
constexpr int SVGDOC_CSS_MAX_IMPORT_DEPTH = 16;
constexpr int SVGDOC_CSS_MAX_SHEET_LOADS = 256;
constexpr size_t SVGDOC_CSS_MAX_SHEET_BYTES = 52428800;
constexpr size_t SVGDOC_CSS_MAX_DOCUMENT_BYTES = 209715200;

struct svgdoc_css_sheet_context_t;
struct svgdoc_css_shared_lists_t;

// The author style sheet of one document.
struct svgdoc_css_sheet_t {
    css::StyleSheet *sheet;
    int loads;           // sheets fetched so far, failed fetches included
    size_t loaded_bytes; // bytes of all fetched sheets
    // The document's budget, set from the constants above (tests lower it).
    int max_loads;
    size_t max_bytes;
    size_t max_sheet_bytes;
    // Made at the first selection and kept for the others (owned).
    css::Cascade *cascade;
    css::SelEng *engine;
    svgdoc_css_shared_lists_t *shared; // blocks of recent selections, handed out again
};

enum svgdoc_css_state_t : int {
    SVGDOC_CSS_IDLE = 0,
    SVGDOC_CSS_FONT_FACE = 1,
    SVGDOC_CSS_RULESET = 2,
};

svgdoc_status_t svgdoc_css_sheet_new(svgdoc_css_sheet_t **sheet);
void svgdoc_css_sheet_free(svgdoc_css_sheet_t *sheet);
// Parses sheet text (UTF-8); relative @import URIs resolve against base (may be null).
svgdoc_status_t svgdoc_css_sheet_parse(svgdoc_css_sheet_t *sheet, const svgdoc_uri_t *base,
                                       const char *text, int length);
// Fetches a sheet and parses it, its own URI serving as the base of its imports. 1 once the
// document's budget of sheets or bytes is spent, or for a sheet above the size limit.
svgdoc_status_t svgdoc_css_sheet_load(svgdoc_css_sheet_t *sheet, const svgdoc_uri_t *uri);
// The declarations of a style attribute, all of normal weight; null and 0 for none.
svgdoc_status_t svgdoc_css_parse_style_attribute(svgdoc_css_declaration_t **declarations,
                                                 int *count, const char *text, int length);
// The sheet's declarations that apply to an element node, in rising precedence. Their names
// and values are the sheet's own texts, valid as long as the sheet.
svgdoc_status_t svgdoc_css_select(svgdoc_css_declaration_t **declarations, int *count,
                                  svgdoc_xml_node_t *node, svgdoc_css_sheet_t *sheet);
// Declarations come in one counted block (a style attribute's with their names and values
// after the array), which elements selected alike share: each holder's free releases its
// reference, the last one the block.
void svgdoc_css_declarations_free(svgdoc_css_declaration_t *declarations, int count);
// A block of bytes for declarations and their texts, with one reference; null on no memory.
svgdoc_css_declaration_t *svgdoc_css_declarations_alloc(size_t bytes);
void svgdoc_css_declarations_ref(svgdoc_css_declaration_t *declarations);
// Where the block's memory begins, as malloc handed it out.
void *svgdoc_css_declarations_allocation(svgdoc_css_declaration_t *declarations);

// The XML tree as the selection engine walks it. Clone nodes (use copies) are invisible:
// never a parent, child or sibling of anybody.
css::XmlNode svgdoc_css_node_parent(css::XmlNode node);
css::XmlNode svgdoc_css_node_first_child(css::XmlNode node);
css::XmlNode svgdoc_css_node_next_sibling(css::XmlNode node);
css::XmlNode svgdoc_css_node_previous_sibling(css::XmlNode node);
const char *svgdoc_css_node_local_name(css::XmlNode node);
// A malloc'd copy of the first attribute with that local name in any namespace ("" for one
// without value), or null; released with svgdoc_css_node_free_attribute.
char *svgdoc_css_node_get_attribute(css::XmlNode node, const char *name);
// The attribute's text in place, as the tree holds it (null when absent).
const char *svgdoc_css_node_peek_attribute(css::XmlNode node, const char *name);
void svgdoc_css_node_free_attribute(char *copy);
int svgdoc_css_node_is_element(css::XmlNode node);

extern const css::NodeInterface svgdoc_css_node_interface;
