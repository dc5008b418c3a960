// The build finds each element's handlers by its name: every name of the table finds its
// own row, and nothing else finds one.

#include <gtest/gtest.h>

#include "svgdoc/xml_tree.h"
#include "xml/parser.h"

namespace {

const svgdoc_parser_element_row_t *row_of(int ns, const char *local) {
    svgdoc_xml_qname_t *name = nullptr;
    if (svgdoc_xml_qname_new(&name, ns, local) != SVGDOC_STATUS_SUCCESS) return nullptr;
    const svgdoc_parser_element_row_t *row = svgdoc_parser_find_row(name);
    svgdoc_xml_qname_free(name);
    return row;
}

} // namespace

TEST(ElementRows, EveryNameFindsItsRowAndOnlyThose) {
    for (const svgdoc_parser_element_row_t &row : svgdoc_parser_elements)
        EXPECT_EQ(row_of(SVGDOC_NS_SVG, row.name), &row) << row.name;
    for (const char *other : {"", "p", "pat", "paths", "patternx", "G", "Path", "s", "svgs",
                              "linearGradien", "markers", "foreignObject"})
        EXPECT_EQ(row_of(SVGDOC_NS_SVG, other), nullptr) << '"' << other << '"';
    EXPECT_EQ(row_of(SVGDOC_NS_NONE, "path"), nullptr);
    EXPECT_EQ(row_of(SVGDOC_NS_XLINK, "g"), nullptr);
    EXPECT_EQ(svgdoc_parser_find_row(nullptr), nullptr);
}
