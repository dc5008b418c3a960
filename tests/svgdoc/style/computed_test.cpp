// The computed style: defaults, marks, inheritance, the cascade of presentation attributes
// and CSS declarations, and the failures of invalid presentation attributes.

#include "style_support.h"

#include "css_bridge/css_bridge.h"
#include "document/document_record.h"
#include "svgdoc/style.h"
#include "svgdoc/xml_tree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using docfix::Doc;
using docfix::parse_body;

// The bit of one property in the flags of a style.
constexpr uint64_t bit(svgdoc_prop_t p) {
    // The constant is 64 bits wide because a plain int could not be shifted far enough for the
    // higher property numbers. The number must stay below 64.
    return uint64_t{1} << p;
}

// The reference points into the document's tree, so the document must outlive it.
const svgdoc_style_t &style_of(svgdoc_t *d, const char *id) {
    svgdoc_element_t *e = docfix::find(d->root, id);
    EXPECT_NE(e, nullptr) << id;
    // An unknown id has already been reported above. This empty style lets the test carry on
    // without a null pointer, and it is static because a reference to it leaves the function.
    static svgdoc_style_t none{};
    return e ? *e->node->style : none;
}

TEST(ComputedStyle, TheRootMarksEveryPropertyAndHoldsTheDefaults) {
    svgdoc_status_t st;
    Doc d = parse_body("", &st);
    ASSERT_EQ(st, 0);
    const svgdoc_style_t &s = *d->root->node->style;
    // The mask is built from a written-out list and compared for equality, so a missing mark fails
    // as much as an extra one. A property newly marked on the root has to be added to the list.
    uint64_t all = 0;
    for (svgdoc_prop_t p : {SVGDOC_PROP_CLIP_RULE,
                            SVGDOC_PROP_COLOR,
                            SVGDOC_PROP_DISPLAY,
                            SVGDOC_PROP_FILL_OPACITY,
                            SVGDOC_PROP_FILL,
                            SVGDOC_PROP_FILL_RULE,
                            SVGDOC_PROP_FONT_FAMILY,
                            SVGDOC_PROP_FONT_SIZE,
                            SVGDOC_PROP_FONT_STYLE,
                            SVGDOC_PROP_FONT_WEIGHT,
                            SVGDOC_PROP_MARKER_END,
                            SVGDOC_PROP_MARKER_MID,
                            SVGDOC_PROP_MARKER_START,
                            SVGDOC_PROP_OPACITY,
                            SVGDOC_PROP_STROKE_DASHARRAY,
                            SVGDOC_PROP_STROKE_DASHOFFSET,
                            SVGDOC_PROP_STROKE_LINECAP,
                            SVGDOC_PROP_STROKE_LINEJOIN,
                            SVGDOC_PROP_STROKE_MITERLIMIT,
                            SVGDOC_PROP_STROKE_OPACITY,
                            SVGDOC_PROP_STROKE,
                            SVGDOC_PROP_STROKE_WIDTH,
                            SVGDOC_PROP_TEXT_ANCHOR,
                            SVGDOC_PROP_VISIBILITY,
                            SVGDOC_PROP_OVERFLOW,
                            SVGDOC_PROP_CLIP,
                            SVGDOC_PROP_CLIP_PATH,
                            SVGDOC_PROP_MASK,
                            SVGDOC_PROP_STOP_COLOR,
                            SVGDOC_PROP_STOP_OPACITY})
        all |= bit(p);
    EXPECT_EQ(s.flags, all);
    EXPECT_EQ(s.display, 1);
    EXPECT_EQ(s.visibility, 1);
    EXPECT_EQ(s.overflow, 1);
    EXPECT_STREQ(s.font_family, "sans-serif");
    EXPECT_EQ(s.font_size.value, 10);
    // A length carries the axis it refers to: the font size is vertical, the stroke width below
    // belongs to neither axis, and the clip edges follow their side.
    EXPECT_EQ(s.font_size.orientation, SVGDOC_ORIENTATION_VERTICAL);
    // Parsing leaves the resolved size at -1, even though the computed size is already 10.
    EXPECT_EQ(d->root->node->font_size_resolved, -1);
    EXPECT_EQ(s.font_weight, 400);
    EXPECT_EQ(s.fill.kind, SVGDOC_PAINT_COLOR);
    EXPECT_EQ(s.stroke.kind, SVGDOC_PAINT_NONE);
    EXPECT_EQ(s.stroke_width.value, 1);
    EXPECT_EQ(s.stroke_width.orientation, SVGDOC_ORIENTATION_OTHER);
    EXPECT_EQ(s.miter_limit, 4);
    EXPECT_EQ(s.line_join, 1);
    EXPECT_EQ(s.dash_array, nullptr);
    EXPECT_EQ(s.clip[SVGDOC_CLIP_RIGHT].orientation, SVGDOC_ORIENTATION_HORIZONTAL);
    EXPECT_EQ(s.clip[SVGDOC_CLIP_BOTTOM].orientation, SVGDOC_ORIENTATION_VERTICAL);
}

struct MarkCase {
    const char *parent_attributes;
    uint64_t marks; // of a child that sets nothing
};

// The marks tell which values of a child differ from what it would take over from its parent.
// Plain inheritance sets none, while a property that does not inherit is put back to its default
// and marked if the parent had another value.
TEST(ComputedStyle, AChildThatSetsNothingIsMarkedOnlyForResets) {
    // In the last row black and 1 are the defaults already, so the reset changes nothing and
    // leaves no mark. With overflow='auto' clip is marked too, although the parent names no clip.
    const MarkCase cases[] = {
        {"", 0},
        {"fill='red' stroke-width='3' font-size='20' color='blue' visibility='hidden'", 0},
        {"opacity='0.5'", bit(SVGDOC_PROP_OPACITY)},
        {"display='none'", bit(SVGDOC_PROP_DISPLAY)},
        {"overflow='visible' clip='rect(1 2 3 4)'",
         bit(SVGDOC_PROP_OVERFLOW) | bit(SVGDOC_PROP_CLIP)},
        {"overflow='auto'", bit(SVGDOC_PROP_OVERFLOW) | bit(SVGDOC_PROP_CLIP)},
        {"stop-color='red' stop-opacity='0.5'",
         bit(SVGDOC_PROP_STOP_COLOR) | bit(SVGDOC_PROP_STOP_OPACITY)},
        {"stop-color='black' stop-opacity='1'", 0},
    };
    for (const MarkCase &c : cases) {
        svgdoc_status_t st;
        Doc d = parse_body(std::string("<g ") + c.parent_attributes +
                               "><rect id='c' width='1' height='1'/></g>",
                           &st);
        ASSERT_EQ(st, 0) << c.parent_attributes;
        // The whole mask is compared, so a mark on an unrelated property fails as well.
        EXPECT_EQ(style_of(d.get(), "c").flags, c.marks) << c.parent_attributes;
    }
}

// The group sets inherited and non-inherited properties together; the child must take over the
// first kind and find the second kind back at its defaults.
TEST(ComputedStyle, InheritedAndResetValues) {
    svgdoc_status_t st;
    Doc d =
        parse_body("<g visibility='hidden' opacity='0.5' overflow='visible' "
                   "clip='rect(1 2 3 4)' fill='red' stroke-dasharray='1 2 3' "
                   "font-family='serif' stop-opacity='0.2'><rect id='c' width='1' height='1'/></g>",
                   &st);
    ASSERT_EQ(st, 0);
    // The group has no id, so it is reached as the first child of the root.
    const svgdoc_style_t &g = *d->root->data.children.items[0]->node->style;
    const svgdoc_style_t &c = style_of(d.get(), "c");
    EXPECT_EQ(c.visibility, 0); // inherited
    // From here to stop_opacity the parent's values 0.5, visible, 1 and 0.2 must not come through;
    // opacity, for example, is back at 1.
    EXPECT_EQ(c.opacity, 1);
    EXPECT_EQ(c.overflow, 1);
    EXPECT_EQ(c.clip[SVGDOC_CLIP_TOP].value, 0);
    EXPECT_EQ(c.stop_opacity, 1);
    EXPECT_EQ(c.fill.kind, SVGDOC_PAINT_COLOR);
    EXPECT_EQ(c.fill.color.rgb, 0xff0000u);
    // An odd dash list is repeated once to make it even: 1 2 3 becomes 1 2 3 1 2 3, so the count
    // is 6 and the last entry is 3.
    ASSERT_EQ(c.dash_count, 6);
    EXPECT_NE(c.dash_array, g.dash_array); // a copy of its own
    EXPECT_EQ(c.dash_array[5], 3);
    EXPECT_STREQ(c.font_family, "serif");
    EXPECT_EQ(c.font_family, g.font_family); // shared, not copied
}

// The family text is shared by the styles that inherit it; each holder lets go of it on
// its own, in any order, and a new value or a second inheritance releases the old one.
TEST(ComputedStyle, ASharedFamilyOutlivesTheStyleItCameFrom) {
    svgdoc_xml_node_t *parent = nullptr, *child = nullptr, *other = nullptr;
    ASSERT_EQ(svgdoc_xml_node_new(&parent, SVGDOC_XML_ELEMENT), 0);
    ASSERT_EQ(svgdoc_xml_node_new(&child, SVGDOC_XML_ELEMENT), 0);
    ASSERT_EQ(svgdoc_xml_node_new(&other, SVGDOC_XML_ELEMENT), 0);
    // The nodes stand alone, without a document, so the test decides by itself when each holder of
    // a family text goes away.
    ASSERT_EQ(svgdoc_style_parse_font_family(parent, nullptr, "serif"), 0);
    ASSERT_EQ(svgdoc_style_parse_font_family(other, nullptr, "monospace"), 0);
    // The child gets its family by inheritance alone; nothing has been parsed for it when the
    // parent is freed on the next line.
    ASSERT_EQ(svgdoc_style_inherit(svgdoc_style_edit(child), parent->style), 0);
    // Frees the style the text came from while the child still uses it. If the child had only
    // borrowed the pointer, the next check would read freed memory.
    svgdoc_xml_node_free(parent);
    EXPECT_STREQ(child->style->font_family, "serif");
    // Inheriting again drops the text held so far.
    ASSERT_EQ(svgdoc_style_inherit(svgdoc_style_edit(child), other->style), 0);
    // The addresses are compared, not the texts, to show that the family is shared and no longer
    // the one from the first parent.
    EXPECT_EQ(child->style->font_family, other->style->font_family);
    // "inherit" shares the parent's text; a value of its own replaces it.
    child->parent = other;
    ASSERT_EQ(svgdoc_style_parse_font_family(child, nullptr, "inherit"), 0);
    EXPECT_EQ(child->style->font_family, other->style->font_family);
    ASSERT_EQ(svgdoc_style_parse_font_family(child, nullptr, "fantasy"), 0);
    EXPECT_STREQ(child->style->font_family, "fantasy");
    // Giving the child a new family must release only the child's hold on the old text and leave
    // the other holder's text intact.
    EXPECT_STREQ(other->style->font_family, "monospace");
    // The link was set by hand for "inherit". It is cut before the other node is freed, so the
    // child is not left pointing at freed memory.
    child->parent = nullptr;
    svgdoc_xml_node_free(other);
    svgdoc_xml_node_free(child);
}

// The edges come in the order top, right, bottom, left. Spaces and commas both separate them, auto
// gives 0, and neither a missing closing parenthesis nor text after it is an error.
TEST(ComputedStyle, ClipEdgesAreReadAsFarAsTheyGo) {
    svgdoc_status_t st;
    Doc d = parse_body("<svg id='a' clip='rect(1px 2mm auto 4px'/>"
                       "<svg id='b' clip='rect(auto,auto , 5,6)trailing'/>",
                       &st);
    ASSERT_EQ(st, 0);
    const svgdoc_style_t &a = style_of(d.get(), "a");
    EXPECT_EQ(a.clip[SVGDOC_CLIP_TOP].value, 1);
    EXPECT_EQ(a.clip[SVGDOC_CLIP_RIGHT].value, 2);
    EXPECT_EQ(a.clip[SVGDOC_CLIP_RIGHT].unit, SVGDOC_LENGTH_UNIT_MM);
    EXPECT_EQ(a.clip[SVGDOC_CLIP_RIGHT].orientation, SVGDOC_ORIENTATION_HORIZONTAL);
    // The third edge is auto, which leaves 0 here and does not shift the fourth value.
    EXPECT_EQ(a.clip[SVGDOC_CLIP_BOTTOM].value, 0);
    EXPECT_EQ(a.clip[SVGDOC_CLIP_LEFT].value, 4);
    const svgdoc_style_t &b = style_of(d.get(), "b");
    EXPECT_EQ(b.clip[SVGDOC_CLIP_BOTTOM].value, 5);
    EXPECT_EQ(b.clip[SVGDOC_CLIP_LEFT].value, 6);
}

// The number is read as far as it goes and then limited to the range 0 to 1. In "50 %" the space
// parts the sign from the number, so plain 50 is read and limited to 1, while "50%" gives 0.5.
TEST(ComputedStyle, OpacityNumbers) {
    const struct {
        const char *text;
        svgdoc_status_t status;
        double value;
    } cases[] = {{"50%", SVGDOC_STATUS_SUCCESS, 0.5},    {"2", SVGDOC_STATUS_SUCCESS, 1},
                 {"0.5abc", SVGDOC_STATUS_SUCCESS, 0.5}, {"50 %", SVGDOC_STATUS_SUCCESS, 1},
                 {"-3", SVGDOC_STATUS_SUCCESS, 0},       {"1e-1", SVGDOC_STATUS_SUCCESS, 0.1},
                 {"abc", SVGDOC_STATUS_PARSE_ERROR, -1}, {"", SVGDOC_STATUS_PARSE_ERROR, -1}};
    for (const auto &c : cases) {
        // Starts outside the valid range, so the failing rows can show that the output is left
        // alone.
        double v = -1;
        EXPECT_EQ(svgdoc_style_parse_opacity_value(c.text, &v), c.status) << c.text;
        EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
}

TEST(ComputedStyle, MarkersInheritedAtTheRootBecomeNone) {
    svgdoc_status_t st;
    // The last argument holds the attributes of the root element, which has no parent to inherit
    // from; the rect inside does have one.
    Doc d = parse_body(
        "<rect id='r' marker='inherit' stroke-dasharray='inherit' width='1' height='1'/>", &st,
        "marker='inherit' font-size='inherit'");
    ASSERT_EQ(st, 0);
    const svgdoc_style_t &root = *d->root->node->style;
    EXPECT_EQ(root.marker_start, nullptr);
    EXPECT_EQ(root.marker_end, nullptr);
    // With no parent the inherited font size is the default of 10.
    EXPECT_EQ(root.font_size.value, 10);
    // An explicit inherit marks a property even though the value equals the parent's. The marker
    // shorthand stands for start, mid and end, so one attribute sets three marks.
    EXPECT_EQ(style_of(d.get(), "r").flags,
              bit(SVGDOC_PROP_MARKER_START) | bit(SVGDOC_PROP_MARKER_MID) |
                  bit(SVGDOC_PROP_MARKER_END) | bit(SVGDOC_PROP_STROKE_DASHARRAY));
}

// One row of the table: the document to parse, and the status, element and property it must fail
// with.
struct StrictCase {
    const char *name;
    std::string body;
    std::string root_attributes;
    svgdoc_status_t status;
    const char *element;
    // Null where the failure records no property; the string comparison then accepts nothing but
    // null.
    const char *property;
};

// Carries no state of its own. It gives the parameterised test a suite name and access to the row
// through GetParam.
class StrictAttributes : public testing::TestWithParam<StrictCase> {};

// The status returned by the parse and the one kept in the document must agree, and the record
// must name the element and property at fault.
TEST_P(StrictAttributes, AnInvalidPresentationAttributeFailsTheDocument) {
    const StrictCase &c = GetParam();
    svgdoc_status_t st;
    Doc d = parse_body(c.body, &st, c.root_attributes);
    EXPECT_EQ(st, c.status);
    EXPECT_EQ(svgdoc_get_status(d.get()), c.status);
    EXPECT_STREQ(svgdoc_get_error_element(d.get()), c.element);
    EXPECT_STREQ(svgdoc_get_error_property(d.get()), c.property);
}

// The status depends on the property and not only on the kind of mistake: the wrongly cased
// EvenOdd is a parse error for fill-rule but an invalid value for clip-rule. References are
// resolved while the element is being read, so a fill that points to a gradient further down is
// unknown. Attributes of an unknown element are checked as well.
INSTANTIATE_TEST_SUITE_P(
    Table, StrictAttributes,
    testing::Values(
        StrictCase{"fill_rule_keyword_case", "<rect fill-rule='EvenOdd' width='1' height='1'/>", "",
                   SVGDOC_STATUS_PARSE_ERROR, "rect", "fill-rule"},
        StrictCase{"clip_rule_keyword_case", "<rect clip-rule='EvenOdd' width='1' height='1'/>", "",
                   SVGDOC_STATUS_INVALID_VALUE, "rect", "clip-rule"},
        StrictCase{"visibility_keyword_case", "<g visibility='Visible'/>", "",
                   SVGDOC_STATUS_INVALID_VALUE, "g", "visibility"},
        StrictCase{"display_unknown", "<rect display='hide' width='1' height='1'/>", "",
                   SVGDOC_STATUS_INVALID_VALUE, "rect", "display"},
        StrictCase{"opacity_without_number", "<rect opacity='half' width='1' height='1'/>", "",
                   SVGDOC_STATUS_PARSE_ERROR, "rect", "opacity"},
        StrictCase{"clip_not_a_rect", "<svg clip='rectangle'/>", "", SVGDOC_STATUS_PARSE_ERROR,
                   "svg", "clip"},
        StrictCase{"clip_path_not_a_url", "<rect clip-path='#c' width='1' height='1'/>", "",
                   SVGDOC_STATUS_INVALID_VALUE, "rect", "clip-path"},
        StrictCase{"clip_path_to_a_rect",
                   "<rect id='r' width='1' height='1'/><g clip-path='url(#r)'/>", "",
                   SVGDOC_STATUS_WRONG_REFERENCE_TYPE, "g", "clip-path"},
        StrictCase{"mask_to_a_group", "<g id='r'/><g mask='url(#r)'/>", "",
                   SVGDOC_STATUS_WRONG_REFERENCE_TYPE, "g", "mask"},
        StrictCase{
            "marker_to_a_rect",
            "<rect id='r' width='1' height='1'/><rect marker-mid='url(#r)' width='1' height='1'/>",
            "", SVGDOC_STATUS_WRONG_REFERENCE_TYPE, "rect", "marker-mid"},
        StrictCase{"marker_shorthand_not_a_url", "<rect marker='r' width='1' height='1'/>", "",
                   SVGDOC_STATUS_INVALID_VALUE, "rect", "marker"},
        StrictCase{"fill_to_a_later_element",
                   "<rect fill='url(#g)' width='1' height='1'/><linearGradient id='g'/>", "",
                   SVGDOC_STATUS_UNKNOWN_REFERENCE, "rect", "fill"},
        StrictCase{"font_weight_word", "<text font-weight='heavy'/>", "", SVGDOC_STATUS_PARSE_ERROR,
                   "text", "font-weight"},
        StrictCase{"font_size_word", "<text font-size='big'/>", "", SVGDOC_STATUS_PARSE_ERROR,
                   "text", "font-size"},
        StrictCase{"stroke_width_word", "<line stroke-width='wide'/>", "",
                   SVGDOC_STATUS_PARSE_ERROR, "line", "stroke-width"},
        StrictCase{"text_anchor_unknown", "<text text-anchor='center'/>", "",
                   SVGDOC_STATUS_INVALID_VALUE, "text", "text-anchor"},
        StrictCase{"miter_limit_word", "<path stroke-miterlimit='sharp'/>", "",
                   SVGDOC_STATUS_PARSE_ERROR, "path", "stroke-miterlimit"},
        StrictCase{"empty_color", "<rect color=' ' width='1' height='1'/>", "",
                   SVGDOC_STATUS_INVALID_VALUE, "rect", "color"},
        StrictCase{"current_color_at_the_root", "", "color='currentColor'",
                   SVGDOC_STATUS_INTERNAL_ERROR, "svg", nullptr},
        StrictCase{"unknown_element_checked_too", "<foo fill-rule='x'/>", "",
                   SVGDOC_STATUS_PARSE_ERROR, "foo", "fill-rule"}));

// A node built by hand with its attributes and CSS declarations, its style computed alone.
struct HandNode {
    svgdoc_xml_node_t *node = nullptr;
    // The document handed to svgdoc_style_compute. It has an empty body, and the node is not part
    // of its tree.
    Doc doc;

    // Takes the three sources of a style separately: presentation attributes, style sheet
    // declarations and those of a style attribute. Any of them may be empty.
    HandNode(std::vector<std::pair<const char *, const char *>> attributes,
             std::vector<svgdoc_css_declaration_t> sheet,
             std::vector<svgdoc_css_declaration_t> style) {
        svgdoc_status_t st;
        doc = parse_body("", &st);
        EXPECT_EQ(svgdoc_xml_node_new(&node, SVGDOC_XML_ELEMENT), 0);
        svgdoc_xml_attr_list_t *list = nullptr;
        EXPECT_EQ(svgdoc_xml_attr_list_new(&list, static_cast<int>(attributes.size())), 0);
        for (size_t i = 0; i < attributes.size(); ++i)
            svgdoc_xml_attr_init(&list->items[i], SVGDOC_NS_SVG, attributes[i].first,
                                 attributes[i].second);
        // The list now belongs to the node, as the flag on the next line records, so nothing here
        // frees it.
        node->attributes = list;
        node->owns_attributes = 1;
        // The third argument selects the source: 0 for the style sheet here, 1 for the style
        // attribute below. Each call gets a block of its own.
        EXPECT_EQ(svgdoc_xml_node_set_declarations(nullptr, node, 0, copy(sheet),
                                                   static_cast<int>(sheet.size())),
                  0);
        EXPECT_EQ(svgdoc_xml_node_set_declarations(nullptr, node, 1, copy(style),
                                                   static_cast<int>(style.size())),
                  0);
    }
    // The destructor body runs before the members are destroyed, so the node goes while the
    // document still exists.
    ~HandNode() { svgdoc_xml_node_free(node); }

    // One block, the texts after the array, as the bridge hands declarations out.
    static svgdoc_css_declaration_t *copy(const std::vector<svgdoc_css_declaration_t> &list) {
        // Counts the bytes of the strings, with 2 more per declaration for the two terminators:
        // fill and green take 4 + 5 + 2 = 11.
        size_t texts = 0;
        for (const auto &d : list)
            texts += std::strlen(d.name) + std::strlen(d.value) + 2;
        // One entry more than the list has. Cleared by the memset, it ends the array with null
        // pointers, and an empty list still gets a real block.
        size_t array = (list.size() + 1) * sizeof(svgdoc_css_declaration_t);
        // The array comes first because the start of the block is aligned for it; the characters
        // behind it need no alignment.
        auto *block = reinterpret_cast<char *>(svgdoc_css_declarations_alloc(array + texts));
        std::memset(block, 0, array + texts);
        auto *out = reinterpret_cast<svgdoc_css_declaration_t *>(block);
        char *text = block + array;
        for (size_t i = 0; i < list.size(); ++i) {
            // strcpy returns its destination, so the stored pointer leads into the block. The text
            // pointer then moves past the terminator to the next free byte.
            out[i].name = std::strcpy(text, list[i].name);
            text += std::strlen(text) + 1;
            out[i].value = std::strcpy(text, list[i].value);
            text += std::strlen(text) + 1;
            out[i].important = list[i].important;
        }
        // This is the address of the block itself, so array and texts are released together.
        return out;
    }
};

// The casts only satisfy the field types. The callers pass literals, which must not be written to;
// HandNode copies the texts into a block of its own.
svgdoc_css_declaration_t decl(const char *name, const char *value, int important = 0) {
    return {const_cast<char *>(name), const_cast<char *>(value), important};
}

// Three different colours are given for one property, so the result shows which source won.
TEST(Cascade, ImportantSheetRulesBeatTheStyleAttributeWhichBeatsAttributes) {
    {
        // The important green of the sheet wins over the blue of the style attribute and the red
        // attribute.
        HandNode n({{"fill", "red"}}, {decl("fill", "green", 1)}, {decl("fill", "blue")});
        ASSERT_EQ(svgdoc_style_compute(n.node, n.doc.get()), 0);
        EXPECT_EQ(n.node->style->fill.color.rgb, 0x008000u);
    }
    {
        // The same three sources without the important flag: now the style attribute wins and the
        // fill is blue.
        HandNode n({{"fill", "red"}}, {decl("fill", "green")}, {decl("fill", "blue")});
        ASSERT_EQ(svgdoc_style_compute(n.node, n.doc.get()), 0);
        EXPECT_EQ(n.node->style->fill.color.rgb, 0x0000ffu);
    }
    {
        // The later declaration of the same weight wins; an important one in a style
        // attribute would come from the bridge as normal.
        HandNode n({}, {decl("fill", "green"), decl("fill", "yellow")}, {});
        ASSERT_EQ(svgdoc_style_compute(n.node, n.doc.get()), 0);
        EXPECT_EQ(n.node->style->fill.color.rgb, 0xffff00u);
    }
}

// The same EvenOdd that fails a document as a presentation attribute is passed over when it comes
// from CSS, and the value from the weaker source stays.
TEST(Cascade, InvalidCssValuesAreDroppedSilently) {
    // Only the attribute and the opacity are plainly valid. The opacity stands last in the sheet,
    // behind the bad values and the unknown property, to show that these do not end the cascade.
    HandNode n({{"fill-rule", "evenodd"}},
               {decl("fill-rule", "EvenOdd"), decl("clip-rule", "EvenOdd"),
                decl("fill", "url(#nowhere)"), decl("stroke-dasharray", "5em"),
                decl("no-such-property", "1"), decl("opacity", "0.25")},
               {decl("clip", "rect(1px, x")});
    ASSERT_EQ(svgdoc_style_compute(n.node, n.doc.get()), 0);
    const svgdoc_style_t &s = *n.node->style;
    // The attribute's evenodd is still in force, because the sheet's wrongly cased value was
    // dropped.
    EXPECT_EQ(s.fill_rule, 1);
    // No other source sets clip-rule, so it stays at 0; likewise the fill with the unknown
    // reference stays black.
    EXPECT_EQ(s.clip_rule, 0);
    EXPECT_EQ(s.fill.color.rgb, 0u);
    // A dash list never fails: it keeps the numbers before the unit.
    ASSERT_EQ(s.dash_count, 2);
    // From 5em the 5 is kept, and the single number is doubled like other odd lists, giving 5 5.
    EXPECT_EQ(s.dash_array[0], 5);
    EXPECT_EQ(s.dash_array[1], 5);
    EXPECT_EQ(s.opacity, 0.25);
    // A clip that fails part-way keeps the edges it read.
    EXPECT_EQ(s.clip[SVGDOC_CLIP_TOP].value, 1);
    // Dropped CSS values must leave no trace in the document, or it would count as failed from
    // then on.
    EXPECT_EQ(svgdoc_get_status(n.doc.get()), 0);
}

} // namespace
