/*
 * Covers how the text of a style attribute becomes an array of declarations. The table rows and
 * two further tests call svgdoc_css_parse_style_attribute directly and compare its status, its
 * count and the array as text_of prints it. The last two tests go through whole documents: one
 * reads the declarations kept on the node, the other the error that a malformed attribute records.
 * A direct call hands the array to the caller, who gives it back with its count to
 * svgdoc_css_declarations_free.
 */
#include "bridge_test_support.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <ostream>
#include <string>

using namespace bridgetest;

namespace {

// One attribute text with the status and the declarations it must give. Failing rows expect an
// empty list, even where a well-formed declaration comes first, as in "fill:red; stroke".
struct AttributeCase {
    const char *text;
    svgdoc_status_t status;
    const char *expected; // declarations on success
};

const AttributeCase kAttributeCases[] = {
    {"fill:red", SVGDOC_STATUS_SUCCESS, "fill=red"},
    {"fill:red;;", SVGDOC_STATUS_SUCCESS, "fill=red"},
    {"fill:red;;stroke:blue;", SVGDOC_STATUS_SUCCESS, "fill=red; stroke=blue"},
    {"", SVGDOC_STATUS_SUCCESS, ""},
    {" ; ; ", SVGDOC_STATUS_SUCCESS, ""},
    {"/* only a comment */", SVGDOC_STATUS_SUCCESS, ""},
    {" /*a*/ fill /*b*/ : /*c*/ red /*d*/ ; /*e*/ ", SVGDOC_STATUS_SUCCESS, "fill=red"},
    // A style attribute's !important has normal weight.
    {"fill:red !important", SVGDOC_STATUS_SUCCESS, "fill=red"},
    {"fill:url(\"#g\"); font-family:'Times New Roman', serif", SVGDOC_STATUS_SUCCESS,
     "fill=url(#g); font-family='Times New Roman', serif"},
    {"stroke-dasharray:1px, 2.5 ,3%", SVGDOC_STATUS_SUCCESS, "stroke-dasharray=1px, 2.5, 3%"},
    {"Fill:RED", SVGDOC_STATUS_SUCCESS, "Fill=RED"},
    {"-vendor-x:1;--custom:2", SVGDOC_STATUS_SUCCESS, "-vendor-x=1; --custom=2"},
    {"fill:red;\nstroke:blue", SVGDOC_STATUS_SUCCESS, "fill=red; stroke=blue"},
    {"font-family:'open", SVGDOC_STATUS_SUCCESS, "font-family='open'"}, // the end closes it
    // Strict: one malformed declaration fails the whole attribute.
    {"fill red", SVGDOC_STATUS_CSS_PARSE_ERROR, ""},
    {"fill:red stroke:blue", SVGDOC_STATUS_CSS_PARSE_ERROR, ""},
    {"fill:", SVGDOC_STATUS_CSS_PARSE_ERROR, ""},
    {"fill:red}", SVGDOC_STATUS_CSS_PARSE_ERROR, ""},
    {"fill:red !imp", SVGDOC_STATUS_CSS_PARSE_ERROR, ""},
    {"fill:red; stroke", SVGDOC_STATUS_CSS_PARSE_ERROR, ""},
    {":red", SVGDOC_STATUS_CSS_PARSE_ERROR, ""},
    {"font-family:'a\nb'", SVGDOC_STATUS_CSS_PARSE_ERROR, ""},
    {"rect{fill:red}", SVGDOC_STATUS_CSS_PARSE_ERROR, ""},
};

// GoogleTest finds this overload through the parameter's namespace and prints the text in place of
// the raw bytes of the struct.
void PrintTo(const AttributeCase &c, std::ostream *os) {
    *os << '\'' << c.text << '\'';
}

class StyleAttribute : public ::testing::TestWithParam<AttributeCase> {};

TEST_P(StyleAttribute, ParsesAsABareDeclarationList) {
    const AttributeCase &c = GetParam();
    // Address 1 and a count of -1 are junk that the parser has to overwrite on failure as well,
    // since text_of and the free below use both values whatever the status was.
    svgdoc_css_declaration_t *decls = reinterpret_cast<svgdoc_css_declaration_t *>(1);
    int count = -1;
    std::string text = c.text;
    EXPECT_EQ(svgdoc_css_parse_style_attribute(&decls, &count, text.data(),
                                               static_cast<int>(text.size())),
              c.status)
        << c.text;
    EXPECT_EQ(text_of(decls, count), c.expected) << c.text;
    // No declaration survives a failure; none at all gives no array.
    if (count == 0) {
        EXPECT_EQ(decls, nullptr) << c.text;
    }
    // This runs for failed and empty rows too, where it gets a null array and a count of 0.
    svgdoc_css_declarations_free(decls, count);
}

// The prefix makes the parameterized suite Texts/StyleAttribute, so the plain tests below can use
// the name StyleAttribute without its fixture class.
INSTANTIATE_TEST_SUITE_P(Texts, StyleAttribute, ::testing::ValuesIn(kAttributeCases));

// A long list costs about its own size: one block holds the array and every text.
TEST(StyleAttribute, ALongListIsOneBlockOfAboutItsSize) {
    std::string text;
    const int n = 100000;
    // Half the declarations take 9 characters and half take 15, so the text is 50000 * 24 =
    // 1200000 characters long.
    for (int i = 0; i < n; ++i)
        text += i % 2 ? "fill:red;" : "stroke-width:2;";
    svgdoc_css_declaration_t *decls = nullptr;
    int count = 0;
    ASSERT_EQ(svgdoc_css_parse_style_attribute(&decls, &count, text.data(),
                                               static_cast<int>(text.size())),
              SVGDOC_STATUS_SUCCESS);
    ASSERT_EQ(count, n);
    // malloc_usable_size accepts only a pointer that malloc returned, so the start of the
    // allocation is asked for and not taken to be decls.
    void *block = svgdoc_css_declarations_allocation(decls);
    const char *begin = reinterpret_cast<const char *>(decls);
    const char *end = static_cast<const char *>(block) + malloc_usable_size(block);
    // The text size is enough for all the strings: "fill:red;" takes 9 bytes, and so do "fill" and
    // "red" with a terminator each. The 4096 bytes are slack for a header and the allocator's
    // rounding.
    EXPECT_LE(malloc_usable_size(block), n * sizeof(svgdoc_css_declaration_t) + text.size() + 4096);
    for (int i = 0; i < n; ++i) {
        ASSERT_STREQ(decls[i].name, i % 2 ? "fill" : "stroke-width") << i;
        ASSERT_STREQ(decls[i].value, i % 2 ? "red" : "2") << i;
        // A name past the start of the array and a value before the end of the allocation show
        // that no string has a block of its own.
        ASSERT_TRUE(decls[i].name > begin && decls[i].value < end) << i;
    }
    svgdoc_css_declarations_free(decls, count);
}

TEST(StyleAttribute, LengthBoundsTheText) {
    const char text[] = "fill:red;stroke:blue";
    svgdoc_css_declaration_t *decls = nullptr;
    int count = 0;
    // The first 8 characters are "fill:red", and the next one is a semicolon, not a terminator.
    // The parser must stop by the length alone.
    ASSERT_EQ(svgdoc_css_parse_style_attribute(&decls, &count, text, 8), SVGDOC_STATUS_SUCCESS);
    EXPECT_EQ(text_of(decls, count), "fill=red");
    svgdoc_css_declarations_free(decls, count);
    // Null text is accepted with length 0. The count still holds 1 from the call before, so the 0
    // below has to be written by this call.
    EXPECT_EQ(svgdoc_css_parse_style_attribute(&decls, &count, nullptr, 0), SVGDOC_STATUS_SUCCESS);
    EXPECT_EQ(count, 0);
    // A negative length is an error of the caller and has a status apart from that of malformed
    // text.
    EXPECT_EQ(svgdoc_css_parse_style_attribute(&decls, &count, text, -1),
              SVGDOC_STATUS_INVALID_CALL);
}

TEST(StyleAttribute, DeclarationsReachTheNode) {
    svgdoc_status_t s = SVGDOC_STATUS_SUCCESS;
    Doc d = parse_body(
        "<rect id='a' style='fill:red;stroke:blue !important' width='1' height='1'/>"
        "<rect id='b' style='' width='1' height='1'/><rect id='c' width='1' height='1'/>",
        &s);
    ASSERT_EQ(s, SVGDOC_STATUS_SUCCESS);
    EXPECT_EQ(inline_of(d.get(), "a"), "fill=red; stroke=blue");
    // An empty attribute leaves the same record as an absent one.
    for (const char *id : {"b", "c"}) {
        svgdoc_xml_node_t *n = node(d.get(), id);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(css_record(n).style_decls, nullptr) << id;
        EXPECT_EQ(css_record(n).style_decl_count, 0) << id;
    }
}

TEST(StyleAttribute, MalformedAttributeFailsTheDocumentNamingStyle) {
    for (const char *style : {"fill red", "fill:red stroke:blue", "fill:red}"}) {
        svgdoc_status_t s = SVGDOC_STATUS_SUCCESS;
        // The rect sits in a g so that the recorded element can be told from its parent.
        Doc d = parse_body(
            std::string("<g><rect id='a' style='") + style + "' width='1' height='1'/></g>", &s);
        EXPECT_EQ(s, SVGDOC_STATUS_CSS_PARSE_ERROR) << style;
        EXPECT_EQ(svgdoc_get_status(d.get()), SVGDOC_STATUS_CSS_PARSE_ERROR) << style;
        const char *attribute = svgdoc_get_error_attribute(d.get());
        EXPECT_STREQ(attribute ? attribute : "", "style") << style;
        const char *element = svgdoc_get_error_element(d.get());
        EXPECT_STREQ(element ? element : "", "rect") << style;
    }
}

} // namespace
