// The build finds the attributes it reads in one walk of a node's list: each must be the
// very attribute a look-up by name finds, whatever else the list holds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elements/element_attributes.h"
#include "xml/attr.h"

namespace {

struct written_attr {
    int ns;
    const char *local;
    const char *value;
};

void expect_same_as_look_ups(svgdoc_xml_attr_list_t *list, const std::string &label) {
    svgdoc_element_attributes_t found;
    svgdoc_element_find_attributes(list, &found);
    const struct {
        int ns;
        const char *local;
        svgdoc_xml_attr_t *walked;
    } names[] = {
        {SVGDOC_NS_SVG, "style", found.style},
        {SVGDOC_NS_SVG, "transform", found.transform},
        {SVGDOC_NS_SVG, "id", found.id},
        {SVGDOC_NS_XML, "id", found.xml_id},
        {SVGDOC_NS_SVG, "class", found.class_name},
        {SVGDOC_NS_SVG, "d", found.d},
        {SVGDOC_NS_SVG, "points", found.points},
    };
    for (const auto &n : names) {
        svgdoc_xml_attr_t *looked_up = nullptr;
        svgdoc_attr_find_ns(list, n.ns, n.local, &looked_up);
        EXPECT_EQ(n.walked, looked_up) << label << ": " << n.local << " of namespace " << n.ns;
    }
}

} // namespace

TEST(AttributeWalk, FindsWhatTheLookUpsFind) {
    const std::vector<std::vector<written_attr>> lists = {
        {},
        {{SVGDOC_NS_SVG, "fill", "red"},
         {SVGDOC_NS_SVG, "stroke", "blue"},
         {SVGDOC_NS_SVG, "stroke-width", "2"},
         {SVGDOC_NS_SVG, "d", "M0 0"}},
        // Names that share a first letter or a beginning with the ones read.
        {{SVGDOC_NS_SVG, "styles", "a"},
         {SVGDOC_NS_SVG, "styl", "a"},
         {SVGDOC_NS_SVG, "ids", "a"},
         {SVGDOC_NS_SVG, "i", "a"},
         {SVGDOC_NS_SVG, "d2", "a"},
         {SVGDOC_NS_SVG, "", "a"},
         {SVGDOC_NS_SVG, "clas", "a"},
         {SVGDOC_NS_SVG, "classes", "a"},
         {SVGDOC_NS_SVG, "transformation", "a"},
         {SVGDOC_NS_SVG, "point", "a"},
         {SVGDOC_NS_SVG, "pointsx", "a"}},
        // Every name, twice: the first one counts, even without a value.
        {{SVGDOC_NS_SVG, "id", nullptr},
         {SVGDOC_NS_SVG, "id", "b"},
         {SVGDOC_NS_SVG, "style", "fill:red"},
         {SVGDOC_NS_SVG, "style", "fill:blue"},
         {SVGDOC_NS_SVG, "transform", "scale(2)"},
         {SVGDOC_NS_SVG, "transform", "scale(3)"},
         {SVGDOC_NS_SVG, "class", "x"},
         {SVGDOC_NS_SVG, "class", "y"},
         {SVGDOC_NS_SVG, "d", "M1 1"},
         {SVGDOC_NS_SVG, "d", "M2 2"},
         {SVGDOC_NS_SVG, "points", "1 2"},
         {SVGDOC_NS_SVG, "points", "3 4"},
         {SVGDOC_NS_XML, "id", "c"},
         {SVGDOC_NS_XML, "id", "d"}},
        // The names in other namespaces are other attributes.
        {{SVGDOC_NS_XLINK, "d", "a"},
         {SVGDOC_NS_XLINK, "id", "a"},
         {SVGDOC_NS_NONE, "style", "a"},
         {SVGDOC_NS_XML, "class", "a"},
         {SVGDOC_NS_XML, "ids", "a"},
         {SVGDOC_NS_XML, "id", "x"},
         {SVGDOC_NS_SVG, "id", "y"}},
    };
    for (std::size_t l = 0; l < lists.size(); ++l) {
        const auto &written = lists[l];
        const int count = static_cast<int>(written.size());
        // A list of names of its own, as lists made outside the parser are.
        svgdoc_xml_attr_list_t *own = nullptr;
        ASSERT_EQ(svgdoc_xml_attr_list_new(&own, count), SVGDOC_STATUS_SUCCESS);
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(svgdoc_xml_attr_init(&own->items[i], written[i].ns, written[i].local,
                                           written[i].value),
                      SVGDOC_STATUS_SUCCESS);
        expect_same_as_look_ups(own, "list " + std::to_string(l));
        svgdoc_xml_attr_list_free(own);
        // The packed list the parser makes, with the usual names shared.
        std::vector<int> ns;
        std::vector<const char *> locals, values;
        for (const written_attr &a : written) {
            ns.push_back(a.ns);
            locals.push_back(a.local);
            values.push_back(a.value);
        }
        svgdoc_xml_attr_list_t *packed = nullptr;
        ASSERT_EQ(svgdoc_xml_attr_list_new_packed(&packed, count, ns.data(), locals.data(),
                                                  values.data()),
                  SVGDOC_STATUS_SUCCESS);
        expect_same_as_look_ups(packed, "packed list " + std::to_string(l));
        svgdoc_xml_attr_list_free(packed);
    }
    svgdoc_element_attributes_t none;
    svgdoc_element_find_attributes(nullptr, &none);
    EXPECT_EQ(none.d, nullptr);
    EXPECT_EQ(none.style, nullptr);
}
