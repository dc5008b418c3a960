/*
 * Looks up an XML node's attributes by namespace and local name and turns their text into strings,
 * lengths and numbers. All lookups end in one linear search, and the length and number getters go
 * through the string getter, which trims the stored value in place. Those getters store a default
 * first, so their output is defined when the attribute is missing, while the status still tells
 * the two cases apart.
 */
#include "xml/attr.h"

#include "base/ascii.h"
#include "base/number.h"

#include <cstring>

svgdoc_status_t svgdoc_attr_find_ns(svgdoc_xml_attr_list_t *list, int ns, const char *local,
                                    svgdoc_xml_attr_t **attr) {
    if (list) {
        for (int i = 0; i < list->count; ++i) {
            svgdoc_xml_attr_t *a = &list->items[i];
            // The first letter settles most misses without a call; every element's style
            // looks up each property this way.
            const svgdoc_xml_qname_t *name = a->name;
            // The first match wins, and attr is left untouched when there is none. local must not
            // be null, as its first letter is read here.
            if (name && name->local[0] == local[0] && name->ns == ns &&
                std::strcmp(name->local, local) == 0) {
                *attr = a;
                return SVGDOC_STATUS_SUCCESS;
            }
        }
    }
    return SVGDOC_STATUS_ATTRIBUTE_NOT_FOUND;
}

svgdoc_status_t svgdoc_attr_find(svgdoc_xml_attr_list_t *list, const char *local,
                                 svgdoc_xml_attr_t **attr) {
    return svgdoc_attr_find_ns(list, SVGDOC_NS_SVG, local, attr);
}

svgdoc_status_t svgdoc_attr_get_ns_string(svgdoc_xml_attr_list_t *list, int ns, const char *local,
                                          const char **text, const char *default_text) {
    *text = default_text;
    svgdoc_xml_attr_t *a = nullptr;
    // An attribute whose value is null counts as missing. The default text is handed back as
    // given, without trimming.
    if (svgdoc_attr_find_ns(list, ns, local, &a) != SVGDOC_STATUS_SUCCESS || !a->value)
        return SVGDOC_STATUS_ATTRIBUTE_NOT_FOUND;
    *text = svgdoc_strip_spaces(a->value);
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_attr_get_string(svgdoc_xml_attr_list_t *list, const char *local,
                                       const char **text, const char *default_text) {
    return svgdoc_attr_get_ns_string(list, SVGDOC_NS_SVG, local, text, default_text);
}

svgdoc_status_t svgdoc_attr_get_length(svgdoc_xml_attr_list_t *list, const char *local,
                                       svgdoc_length_t *length, const char *default_text) {
    // The default goes in before the search, so a missing attribute leaves it in length. A default
    // that does not parse is reported as an internal error, apart from bad input.
    if (svgdoc_length_parse(length, default_text) != SVGDOC_STATUS_SUCCESS)
        return SVGDOC_STATUS_INTERNAL_ERROR;
    const char *text = nullptr;
    if (svgdoc_attr_get_string(list, local, &text, nullptr) != SVGDOC_STATUS_SUCCESS)
        return SVGDOC_STATUS_ATTRIBUTE_NOT_FOUND;
    return svgdoc_length_parse(length, text);
}

svgdoc_status_t svgdoc_attr_get_number(svgdoc_xml_attr_list_t *list, const char *local,
                                       double *number, double default_number) {
    *number = default_number;
    const char *text = nullptr;
    if (svgdoc_attr_get_string(list, local, &text, nullptr) != SVGDOC_STATUS_SUCCESS)
        return SVGDOC_STATUS_ATTRIBUTE_NOT_FOUND;
    const char *end = text;
    double v = svgdoc_ascii_strtod(text, &end);
    // A text with no number at its start is refused and the default stays; what follows a number
    // is not looked at.
    if (end == text) return SVGDOC_STATUS_PARSE_ERROR;
    *number = v;
    return SVGDOC_STATUS_SUCCESS;
}

// For a stored "  a b \n" the result points at "a b" inside the same memory, so it must not be
// freed on its own. White space within the text stays, and a text of nothing else comes back as
// its empty end.
char *svgdoc_strip_spaces(char *text) {
    if (!text) return text;
    while (svgdoc_ascii_isspace(*text))
        ++text;
    // From the end backwards: long values (path data) end without white space as a rule.
    // Written only when there is something to cut: texts without white space at their ends
    // may be shared by many lists.
    const size_t full = std::strlen(text);
    size_t length = full;
    while (length > 0 && svgdoc_ascii_isspace(text[length - 1]))
        --length;
    if (length != full) text[length] = '\0';
    return text;
}
