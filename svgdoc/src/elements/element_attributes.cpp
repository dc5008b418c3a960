#include "elements/element_attributes.h"

namespace {

// Whether local is the name: most misses end at the first or second character, without a
// call. Names are compared by text, as lists made outside the parser hold names of their
// own.
template <std::size_t n> bool is_name(const char *local, const char (&name)[n]) {
    for (std::size_t k = 0; k < n; ++k)
        if (local[k] != name[k]) return false;
    return true;
}

void take(svgdoc_xml_attr_t *&slot, svgdoc_xml_attr_t *attribute) {
    if (!slot) slot = attribute;
}

} // namespace

void svgdoc_element_find_attributes(svgdoc_xml_attr_list_t *list,
                                    svgdoc_element_attributes_t *found) {
    *found = svgdoc_element_attributes_t{};
    if (!list) return;
    for (int i = 0; i < list->count; ++i) {
        svgdoc_xml_attr_t *a = &list->items[i];
        const svgdoc_xml_qname_t *name = a->name;
        if (!name) continue;
        const char *local = name->local;
        if (name->ns == SVGDOC_NS_XML) {
            if (is_name(local, "id")) take(found->xml_id, a);
            continue;
        }
        if (name->ns != SVGDOC_NS_SVG) continue;
        switch (local[0]) {
        case 'd':
            if (local[1] == '\0') take(found->d, a);
            break;
        case 'i':
            if (is_name(local, "id")) take(found->id, a);
            break;
        case 'c':
            if (is_name(local, "class")) take(found->class_name, a);
            break;
        case 's':
            if (is_name(local, "style")) take(found->style, a);
            break;
        case 't':
            if (is_name(local, "transform")) take(found->transform, a);
            break;
        case 'p':
            if (is_name(local, "points")) take(found->points, a);
            break;
        default:
            break;
        }
    }
}
