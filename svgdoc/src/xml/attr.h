#pragma once

#include "svgdoc/length.h"
#include "svgdoc/status.h"
#include "svgdoc/xml_tree.h"

// Attribute getters over the attribute list of an XML node. Returned texts are the stored
// values, trimmed in place, owned by the node.

svgdoc_status_t svgdoc_attr_find(svgdoc_xml_attr_list_t *list, const char *local,
                                 svgdoc_xml_attr_t **attr);
svgdoc_status_t svgdoc_attr_find_ns(svgdoc_xml_attr_list_t *list, int ns, const char *local,
                                    svgdoc_xml_attr_t **attr);
svgdoc_status_t svgdoc_attr_get_string(svgdoc_xml_attr_list_t *list, const char *local,
                                       const char **text, const char *default_text);
svgdoc_status_t svgdoc_attr_get_ns_string(svgdoc_xml_attr_list_t *list, int ns, const char *local,
                                          const char **text, const char *default_text);
svgdoc_status_t svgdoc_attr_get_length(svgdoc_xml_attr_list_t *list, const char *local,
                                       svgdoc_length_t *length, const char *default_text);
svgdoc_status_t svgdoc_attr_get_number(svgdoc_xml_attr_list_t *list, const char *local,
                                       double *number, double default_number);
// Position of the first non-white character; trailing white space is cut off in place.
char *svgdoc_strip_spaces(char *text);
