#pragma once

#include "svgdoc/status.h"

// Link between the document and its author style sheet: style elements, xml-stylesheet
// instructions, style attributes and the selection of declarations for a node. This first
// version keeps the interface and gathers no rules yet.

struct svgdoc_uri_t;
struct svgdoc_xml_node_t;

struct svgdoc_css_declaration_t {
    char *name;
    char *value;
    int important;
};

struct svgdoc_css_sheet_t {
    int ruleset_count;
};

svgdoc_status_t svgdoc_css_sheet_new(svgdoc_css_sheet_t **sheet);
void svgdoc_css_sheet_free(svgdoc_css_sheet_t *sheet);
svgdoc_status_t svgdoc_css_sheet_parse(svgdoc_css_sheet_t *sheet, const svgdoc_uri_t *base,
                                       const char *text, int length);
svgdoc_status_t svgdoc_css_sheet_load(svgdoc_css_sheet_t *sheet, const svgdoc_uri_t *uri);
svgdoc_status_t svgdoc_css_parse_style_attribute(svgdoc_css_declaration_t **declarations,
                                                 int *count, const char *text, int length);
svgdoc_status_t svgdoc_css_select(svgdoc_css_declaration_t **declarations, int *count,
                                  svgdoc_xml_node_t *node, svgdoc_css_sheet_t *sheet);
void svgdoc_css_declarations_free(svgdoc_css_declaration_t *declarations, int count);
