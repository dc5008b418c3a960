#pragma once

#include "svgdoc/element.h"
#include "svgdoc/xml_tree.h"
#include "xml/attr.h"

// The attributes an element's build reads by name, found in one walk of its node's list
// instead of one walk per name. Each is the first attribute of its name, as
// svgdoc_attr_find_ns finds it, or null.
struct svgdoc_element_attributes_t {
    svgdoc_xml_attr_t *style;
    svgdoc_xml_attr_t *transform;
    svgdoc_xml_attr_t *id;
    svgdoc_xml_attr_t *xml_id; // "id" of the XML namespace
    svgdoc_xml_attr_t *class_name;
    svgdoc_xml_attr_t *d;
    svgdoc_xml_attr_t *points;
};

void svgdoc_element_find_attributes(svgdoc_xml_attr_list_t *list,
                                    svgdoc_element_attributes_t *found);

// The text of a found attribute as svgdoc_attr_get_string gives it (trimmed in place), or
// null when there is none.
inline const char *svgdoc_element_attribute_text(svgdoc_xml_attr_t *attribute) {
    return attribute && attribute->value ? svgdoc_strip_spaces(attribute->value) : nullptr;
}

// svgdoc_element_apply_attributes with the attributes found already in the element's list.
svgdoc_status_t svgdoc_element_apply_found(svgdoc_element_t *element,
                                           const svgdoc_element_attributes_t *found);
