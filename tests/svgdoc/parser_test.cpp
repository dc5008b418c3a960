/*
 * Feeds XML text to the parser and checks the element tree it builds, the XML nodes beneath that
 * tree, and the status, line, element and property recorded when it fails. Many tests parse a
 * whole string and compare a one-line dump of the tree; others walk the nodes to check names,
 * attributes and sharing. The chunk tests call begin, chunk and end themselves, in that order, and
 * expect the same tree as from one piece. Several tests generate documents that are short as text
 * but deep or huge once built, to show that the limits hold.
 */
#include "document/document_record.h"
#include "support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A literal, so it joins the text around it when compiled. It holds no line break, so the line
// numbers expected below count only the breaks written in each case.
#define NS "xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink'"

// One document that must fail, with all that should be recorded about it. A line of 0 means that
// no line is recorded.
struct failure_case {
    const char *name;
    std::string text;
    svgdoc_status_t status;
    long line;
    const char *element;  // null: none recorded
    const char *property; // null: none recorded
};

void expect_failure(const failure_case &c) {
    svgdoc_status_t s;
    doc_ptr d = parse_text(c.text, &s);
    // The document must survive its own failure, since the details below are read from it.
    ASSERT_TRUE(d) << c.name;
    EXPECT_EQ(s, c.status) << c.name << ": " << svgdoc_status_text(s);
    // The status is kept in the document as well as returned, and the two must agree.
    EXPECT_EQ(svgdoc_get_status(d.get()), c.status) << c.name;
    EXPECT_EQ(svgdoc_get_error_line(d.get()), c.line) << c.name;
    if (c.element)
        EXPECT_STREQ(svgdoc_get_error_element(d.get()), c.element) << c.name;
    else
        EXPECT_EQ(svgdoc_get_error_element(d.get()), nullptr) << c.name;
    if (c.property)
        EXPECT_STREQ(svgdoc_get_error_property(d.get()), c.property) << c.name;
    else
        EXPECT_EQ(svgdoc_get_error_property(d.get()), nullptr) << c.name;
}

TEST(ParseErrors, XmlErrorsMapToStatusesWithTheirLines) {
    const failure_case cases[] = {
        {"empty input", "", SVGDOC_STATUS_EMPTY_DOCUMENT, 1, nullptr, nullptr},
        {"blanks only", "\n\n  ", SVGDOC_STATUS_EMPTY_DOCUMENT, 3, nullptr, nullptr},
        {"mismatched tag", "<svg " NS ">\n<g>\n</svg>", SVGDOC_STATUS_XML_TAG_MISMATCH, 3, nullptr,
         nullptr},
        {"unbound prefix", "<svg " NS ">\n\n<foo:bar/></svg>", SVGDOC_STATUS_XML_UNBOUND_PREFIX, 3,
         nullptr, nullptr},
        {"invalid token", "<svg " NS ">\n<g \x01/></svg>", SVGDOC_STATUS_XML_INVALID_TOKEN, 2,
         nullptr, nullptr},
        {"invalid utf-8", "<svg " NS ">\n<text>\xff</text></svg>", SVGDOC_STATUS_XML_INVALID_TOKEN,
         2, nullptr, nullptr},
        {"junk after root", "<svg " NS "/>\n<svg " NS "/>", SVGDOC_STATUS_XML_PARSE_ERROR, 2,
         nullptr, nullptr},
        // expat reports an unclosed root as "no element found".
        {"unclosed", "<svg " NS ">\n<g>", SVGDOC_STATUS_EMPTY_DOCUMENT, 2, nullptr, nullptr},
        {"unclosed tag", "<svg " NS ">\n<g", SVGDOC_STATUS_XML_PARSE_ERROR, 2, nullptr, nullptr},
        {"root without namespace", "<svg>\n<rect width='1' height='1'/></svg>",
         SVGDOC_STATUS_MISSING_SVG_NAMESPACE, 0, nullptr, nullptr},
        {"html root", "<html xmlns='http://www.w3.org/1999/xhtml'/>", SVGDOC_STATUS_ROOT_NOT_SVG, 0,
         nullptr, nullptr},
        {"svg in another namespace", "<svg xmlns='urn:other'/>", SVGDOC_STATUS_ROOT_NOT_SVG, 0,
         nullptr, nullptr},
        {"bare rect root", "<rect width='1' height='1'/>", SVGDOC_STATUS_ROOT_NOT_SVG, 0, nullptr,
         nullptr},
    };
    for (const auto &c : cases)
        expect_failure(c);
}

TEST(ParseErrors, BuildFailuresNameTheElement) {
    const failure_case cases[] = {
        {"duplicate id", "<svg " NS ">\n<g id='a'/>\n<rect id='a' width='1' height='1'/></svg>",
         SVGDOC_STATUS_DUPLICATE_ID, 3, "rect", nullptr},
        {"duplicate xml:id",
         "<svg " NS ">\n<g id='a'/>\n<rect xml:id=' a ' width='1' height='1'/></svg>",
         SVGDOC_STATUS_DUPLICATE_ID, 3, "rect", nullptr},
        {"missing reference", "<svg " NS ">\n<g/>\n<use xlink:href='#nothing'/></svg>",
         SVGDOC_STATUS_UNKNOWN_REFERENCE, 3, "use", nullptr},
        {"self reference", "<svg " NS ">\n<use id='u' xlink:href='#u'/></svg>",
         SVGDOC_STATUS_UNKNOWN_REFERENCE, 2, "use", nullptr},
        {"use without href", "<svg " NS ">\n<use/></svg>", SVGDOC_STATUS_INVALID_VALUE, 2, "use",
         "href"},
        {"reference without id", "<svg " NS ">\n<use xlink:href='other.svg'/></svg>",
         SVGDOC_STATUS_MISSING_REFERENCE_ID, 2, "use", "href"},
        {"circular use",
         "<svg " NS ">\n<g id='a'><use xlink:href='#b'/></g>\n"
         "<g id='b'>\n<use xlink:href='#a'/></g></svg>",
         SVGDOC_STATUS_PARSE_ERROR, 2, "use", "href"},
        {"use of its own ancestor",
         "<svg " NS ">\n<g id='a'>\n<g><use xlink:href='#a'/></g></g></svg>",
         SVGDOC_STATUS_PARSE_ERROR, 3, "use", "href"},
        {"tspan outside text", "<svg " NS ">\n<g>\n<tspan>x</tspan></g></svg>",
         SVGDOC_STATUS_PARSE_ERROR, 3, "tspan", nullptr},
        {"stop outside gradient", "<svg " NS ">\n<stop/></svg>", SVGDOC_STATUS_PARSE_ERROR, 2,
         "stop", nullptr},
        {"bad transform", "<svg " NS ">\n<rect transform='scale(2' width='1' height='1'/></svg>",
         SVGDOC_STATUS_PARSE_ERROR, 2, "rect", "transform"},
        {"bad xml:base", "<svg " NS ">\n<g xml:base='http://[bad'/></svg>",
         SVGDOC_STATUS_PARSE_ERROR, 2, "g", nullptr},
    };
    for (const auto &c : cases)
        expect_failure(c);
}

// The root is level one, so depth - 1 groups follow it. Each opening tag has a line of its own,
// which puts level n on line n; the tests below rely on this for the line they expect.
std::string nested(int depth, const char *leaf) {
    std::string s = "<svg " NS ">\n";
    for (int i = 1; i < depth; ++i)
        s += "<g>\n";
    s += leaf;
    for (int i = 1; i < depth; ++i)
        s += "</g>";
    return s + "</svg>";
}

TEST(Nesting, ThousandLevelsBuildOneMoreFails) {
    svgdoc_status_t s;
    doc_ptr ok = parse_text(nested(1000, ""), &s);
    EXPECT_EQ(s, 0);
    int depth = 0;
    // Follows the first child downwards until there is none, counting the root as 1.
    for (svgdoc_element_t *e = ok->root; e; ++depth) {
        svgdoc_element_list_t *c = svgdoc_element_children(e);
        e = c && c->count ? c->items[0] : nullptr;
    }
    EXPECT_EQ(depth, 1000);

    const failure_case deeper = {"1001 levels", nested(1001, ""), SVGDOC_STATUS_PARSE_ERROR, 1001,
                                 "g",           nullptr};
    expect_failure(deeper);
    // A hundred times deeper, yet reported at the same line: parsing stops at the first level over
    // the bound and does not go on until the stack or memory gives out.
    const failure_case way_deeper = {
        "100000 levels", nested(100000, ""), SVGDOC_STATUS_PARSE_ERROR, 1001, "g", nullptr};
    expect_failure(way_deeper);
}

TEST(Nesting, UseClonesCannotNestBeyondTheBound) {
    // Each use clones a chain that ends in the next use: the built tree grows with every
    // level until the bound stops it.
    std::string s = "<svg " NS ">\n";
    // A link is 32 levels deep: its named group, thirty plain groups and the use. The source never
    // nests deeper than 33 levels, but forty links cloned into one another would pass 1280, well
    // over the thousand allowed. The bound must therefore count built levels and not just levels
    // in the text.
    for (int i = 0; i < 40; ++i) {
        s += "<g id='c" + std::to_string(i) + "'>";
        for (int k = 0; k < 30; ++k)
            s += "<g>";
        s += "<use xlink:href='#c" + std::to_string(i + 1) + "'/>";
        for (int k = 0; k < 30; ++k)
            s += "</g>";
        s += "</g>\n";
    }
    // The last link points to an existing, empty group, so the failure cannot come from an unknown
    // reference.
    s += "<g id='c40'/></svg>";
    svgdoc_status_t st;
    doc_ptr d = parse_text(s, &st);
    EXPECT_EQ(st, SVGDOC_STATUS_PARSE_ERROR);
}

TEST(Deferral, ForwardReferencesAreRetriedAndBuiltOnce) {
    // In the dump a number is the kind of an element, such as 0 for svg, 1 for g, 3 for use and 9
    // for rect; the id follows a hash sign and the children stand in brackets. In "forward use"
    // the use comes first and holds a clone of the group, then the group itself follows, each with
    // its rect. A use retried twice would hold that clone twice. In the symbol case the original
    // is 4 and its clone 0.
    const struct {
        const char *name;
        std::string body;
        const char *tree;
    } cases[] = {
        {"forward use",
         "<use xlink:href='#later'/><g id='later'><rect id='in' width='1' height='1'/></g>",
         "0(3(1#later(9#in)) 1#later(9#in))"},
        {"backward use", "<g id='early'><circle r='1'/></g><use xlink:href='#early'/>",
         "0(1#early(6) 3(1#early(6)))"},
        {"chain of forward uses",
         "<use xlink:href='#g1'/><g id='g1'><use xlink:href='#g2'/></g><g id='g2'><rect "
         "id='r' width='1' height='1'/></g>",
         "0(3(1#g1(3(1#g2(9#r)))) 1#g1(3(1#g2(9#r))) 1#g2(9#r))"},
        {"deferred use inside a deferred use",
         "<use xlink:href='#a'/><g id='a'><use xlink:href='#b'/><rect id='x' width='1' "
         "height='1'/></g><g id='b'/>",
         "0(3(1#a(3(1#b()) 9#x)) 1#a(3(1#b()) 9#x) 1#b())"},
        {"use of content holding a use",
         "<g id='inner'><rect width='1' height='1'/></g><g id='outer'><use "
         "xlink:href='#inner'/></g><use xlink:href='#outer'/>",
         "0(1#inner(9) 1#outer(3(1#inner(9))) 3(1#outer(3(1#inner(9)))))"},
        {"two uses of content with ids",
         "<g id='a'><rect id='b' width='1' height='1'/></g><use xlink:href='#a'/><use "
         "xlink:href='#a'/>",
         "0(1#a(9#b) 3(1#a(9#b)) 3(1#a(9#b)))"},
        {"use of a symbol",
         "<symbol id='s'><circle r='1'/></symbol><use xlink:href='#s' width='50'/>",
         "0(4#s(6) 3(0#s(6)))"},
    };
    for (const auto &c : cases) {
        svgdoc_status_t s;
        doc_ptr d = parse_text("<svg " NS ">" + c.body + "</svg>", &s);
        ASSERT_EQ(s, 0) << c.name << ": " << svgdoc_status_text(s);
        EXPECT_EQ(dump_tree(d.get()), c.tree) << c.name;
        // Nothing may be left waiting once parsing has succeeded: neither a use held back for its
        // target nor an open element.
        EXPECT_EQ(d->parser.deferred, nullptr) << c.name;
        EXPECT_EQ(d->parser.frames, nullptr) << c.name;
    }
}

TEST(Deferral, ReferencesFindTheOriginalNotTheClone) {
    svgdoc_status_t s;
    doc_ptr d = parse_text(
        "<svg " NS "><use xlink:href='#a'/><g id='a'><rect id='b' width='1' height='1'/></g></svg>",
        &s);
    ASSERT_EQ(s, 0);
    // The clone under the use has a rect with the id b too, and that use stands first in the
    // document. The lookup must still return the rect that was written, which is the one whose
    // node is not marked as shared.
    svgdoc_element_t *b = svgdoc_lookup_id(d.get(), "b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->node->shared, 0);
}

TEST(Deferral, SymbolCloneBecomesSvgWithUseSize) {
    svgdoc_status_t s;
    doc_ptr d = parse_text("<svg " NS "><symbol id='s' viewBox='0 0 1 1'/>"
                           "<use xlink:href='#s' width='50'/></svg>",
                           &s);
    ASSERT_EQ(s, 0);
    // The symbol stays in the tree as the first child, so the use is the second.
    svgdoc_element_t *use = d->root->data.children.items[1];
    ASSERT_EQ(use->kind, SVGDOC_ELEMENT_USE);
    svgdoc_element_t *inner = use->data.children.items[0];
    EXPECT_EQ(inner->kind, SVGDOC_ELEMENT_SVG);
    EXPECT_EQ(inner->node->use_root, 1);
    // The width comes from the use. The height is given nowhere and falls back to 100%, while the
    // viewBox is carried over from the symbol.
    EXPECT_STREQ(svgdoc_xml_node_attribute(inner->node, "width"), "50");
    EXPECT_STREQ(svgdoc_xml_node_attribute(inner->node, "height"), "100%");
    EXPECT_STREQ(svgdoc_xml_node_attribute(inner->node, "viewBox"), "0 0 1 1");
    EXPECT_EQ(inner->data.width.value, 50);
    // The symbol itself is unchanged.
    svgdoc_xml_node_t *symbol = d->root->data.children.items[0]->node;
    EXPECT_EQ(svgdoc_xml_node_attribute(symbol, "width"), nullptr);
    EXPECT_STREQ(svgdoc_xml_node_local_name(symbol), "symbol");
}

TEST(Build, ElementPlacementAndText) {
    // A rect cannot hold children, so the circle written inside it becomes its sibling, placed
    // before the line. Unknown and foreign elements vanish with all they contain. In text, runs of
    // blanks shrink to one and the outer ones go, so " Hello  " becomes 'Hello '; with xml:space
    // preserved, tab and line break each become a blank instead. Text before and after an inner
    // tspan is joined in the outer one, giving 'ac' ahead of 'b', but a skipped element keeps the
    // runs apart.
    const struct {
        const char *name;
        std::string body;
        const char *tree;
    } cases[] = {
        {"circle inside rect", "<g><rect width='1' height='1'><circle r='1'/></rect><line/></g>",
         "0(1(9 6 8))"},
        {"element kinds",
         "<a/><defs/><path d='M0 0'/><polygon points='0 0'/><polyline points='0 0'/><ellipse "
         "rx='1' ry='1'/><image width='1' height='1' xlink:href='a.png'/><linearGradient><stop "
         "offset='0'/>"
         "</linearGradient><radialGradient/><pattern/><clipPath/><mask/><marker/><svg/>",
         "0(1() 2() 5 5 5 7 15 12(13) 12() 14() 16() 17() 18() 0())"},
        {"foreign and unknown elements are skipped",
         "<x:g xmlns:x='urn:x'><rect width='1' height='1'/></x:g><desc>words<rect width='1' "
         "height='1'/></desc><foo><rect width='1' height='1'/></foo>",
         "0()"},
        {"text runs", "<text> Hello  <tspan>w</tspan> </text>", "0(10(11'Hello ' 11'w'))"},
        {"nested tspans", "<text><tspan>a<tspan>b</tspan>c</tspan></text>", "0(10(11'ac' 11'b'))"},
        {"skipped element still separates runs", "<text>a <foo>x</foo> b</text>",
         "0(10(11'a ' 11' b'))"},
        {"preserved spaces", "<text xml:space='preserve'> a\tb\n</text>", "0(10(11' a b '))"},
        {"text in a group is dropped", "<g>loose text</g>", "0(1())"},
    };
    for (const auto &c : cases) {
        svgdoc_status_t s;
        doc_ptr d = parse_text("<svg " NS ">" + c.body + "</svg>", &s);
        ASSERT_EQ(s, 0) << c.name << ": " << svgdoc_status_text(s);
        EXPECT_EQ(dump_tree(d.get()), c.tree) << c.name;
    }
}

TEST(Build, CharacterDataIsStoredOnlyWhereItIsUsed) {
    svgdoc_status_t s;
    doc_ptr d = parse_text("<svg " NS ">root text<g>group text</g><desc>about</desc>"
                           "<style>rect {}</style><text>kept</text></svg>",
                           &s);
    ASSERT_EQ(s, 0);
    int text_nodes = 0;
    std::string kept;
    for (svgdoc_xml_node_t *n = d->parser.tree.root->first_child; n; n = n->next) {
        // The root has text of its own in the source, but only elements may appear among its
        // children.
        EXPECT_EQ(n->kind, SVGDOC_XML_ELEMENT);
        for (svgdoc_xml_node_t *c = n->first_child; c; c = c->next)
            if (c->kind == SVGDOC_XML_TEXT) {
                ++text_nodes;
                kept += std::string(c->text, c->text_size) + ";";
            }
    }
    EXPECT_EQ(text_nodes, 2);
    // Only style and text keep their characters; the words in the group and in desc are dropped
    // and not stored unused. The semicolons show where one node ends, so two nodes merged into one
    // would be noticed.
    EXPECT_EQ(kept, "rect {};kept;");
}

TEST(Build, NamesAttributesAndLinesFromTheParser) {
    svgdoc_status_t s;
    doc_ptr d =
        parse_text("<svg " NS " xmlns:x='urn:x' xmlns:y='urn:y'>\n"
                   "<rect x='1' xlink:href='#a' xml:space='preserve' width='1' height='1'/>\n"
                   "<y:e a='1'/><x:e/><y:f/></svg>",
                   &s);
    ASSERT_EQ(s, 0);
    svgdoc_xml_node_t *rect = d->parser.tree.root->first_child;
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->line, 2);
    ASSERT_EQ(rect->attributes->count, 5);
    // An attribute without a prefix takes the namespace of its element: SVG for x on the rect, and
    // 4 for a on y:e below.
    EXPECT_EQ(rect->attributes->items[0].name->ns, SVGDOC_NS_SVG);
    EXPECT_EQ(rect->attributes->items[1].name->ns, SVGDOC_NS_XLINK);
    EXPECT_EQ(rect->attributes->items[2].name->ns, SVGDOC_NS_XML);
    // The next node is y:e itself, as the line break between the two is not stored as text.
    svgdoc_xml_node_t *ye = rect->next;
    // Namespaces get ids in order of first use, not of declaration.
    EXPECT_EQ(ye->name->ns, 4);
    EXPECT_EQ(ye->attributes->items[0].name->ns, 4);
    // x is declared before y but used after it, so it gets the later number; y:f then finds the
    // number y already has.
    EXPECT_EQ(ye->next->name->ns, 5);
    EXPECT_EQ(ye->next->next->name->ns, 4);
    EXPECT_EQ(d->parser.tree.root->attributes, nullptr); // only namespace declarations
}

// Known SVG element names are one record for all the nodes that bear them; other names,
// and the same local name in another namespace, get records of their own. Renaming a
// node that bears a shared name, and freeing the document, leave the shared one intact.
TEST(Build, KnownElementNamesAreShared) {
    svgdoc_status_t s;
    doc_ptr d = parse_text("<svg " NS " xmlns:x='urn:x'><path d='M0 0'/><path d='M1 1'/>"
                           "<x:path/><unknown/><unknown/></svg>",
                           &s);
    ASSERT_EQ(s, 0);
    svgdoc_xml_node_t *first = d->parser.tree.root->first_child;
    ASSERT_NE(first, nullptr);
    svgdoc_xml_node_t *second = first->next, *foreign = second->next, *unknown = foreign->next;
    // The records are compared by address here and their text separately, so two equal copies
    // would fail. The foreign path shows the reverse: the same text in a record of its own.
    EXPECT_EQ(first->name, second->name);
    EXPECT_STREQ(first->name->local, "path");
    EXPECT_NE(foreign->name, first->name);
    EXPECT_STREQ(foreign->name->local, "path");
    EXPECT_NE(unknown->name, unknown->next->name);
    EXPECT_EQ(svgdoc_xml_node_set_name(first, SVGDOC_NS_SVG, "g"), 0);
    EXPECT_STREQ(first->name->local, "g");
    EXPECT_STREQ(second->name->local, "path");
    // The first document is freed before the second is parsed. If it had taken the shared record
    // with it, the name read at the end would be gone or spoiled.
    d.reset();
    s = SVGDOC_STATUS_SUCCESS;
    doc_ptr again = parse_text("<svg " NS "><path d='M0 0'/></svg>", &s);
    ASSERT_EQ(s, 0);
    EXPECT_STREQ(again->parser.tree.root->first_child->name->local, "path");
}

// Attribute names are one shared record per known name and namespace; other names are the
// list's own, and every name, value and absent value reads back as written, in lists of
// any length (past the parser's usual handful too).
TEST(Build, KnownAttributeNamesAreShared) {
    // Twenty made-up names, each with its own number as its value, so a value attached to the
    // wrong name is noticed. Together with fill that makes the 21 attributes expected below.
    std::string many;
    for (int i = 0; i < 20; ++i)
        many += " a" + std::to_string(i) + "='" + std::to_string(i) + "'";
    svgdoc_status_t s;
    doc_ptr d = parse_text("<svg " NS " xmlns:x='urn:x'><path d='M0 0' fill='red' data-k='1'/>"
                           "<path fill='blue' d='M1 1' data-k='2' x:d='3' xml:space='preserve'/>"
                           "<g" +
                               many + " fill='none'/></svg>",
                           &s);
    ASSERT_EQ(s, 0);
    svgdoc_xml_node_t *first = d->parser.tree.root->first_child;
    ASSERT_NE(first, nullptr);
    svgdoc_xml_node_t *second = first->next, *g = second->next;
    ASSERT_EQ(first->attributes->count, 3);
    ASSERT_EQ(second->attributes->count, 5);
    const svgdoc_xml_attr_t *a = first->attributes->items, *b = second->attributes->items;
    // The two paths list d and fill in opposite order, so the shared records are found by name and
    // not by position.
    EXPECT_EQ(a[0].name, b[1].name); // d
    EXPECT_EQ(a[1].name, b[0].name); // fill
    EXPECT_NE(a[2].name, b[2].name); // data-k: each list's own
    EXPECT_STREQ(b[2].name->local, "data-k");
    EXPECT_EQ(b[2].name->ns, SVGDOC_NS_SVG);
    EXPECT_NE(b[3].name, a[0].name); // d of another namespace
    EXPECT_STREQ(b[3].name->local, "d");
    EXPECT_EQ(b[3].name->ns, 4);
    EXPECT_EQ(b[4].name->ns, SVGDOC_NS_XML);
    EXPECT_STREQ(b[4].name->local, "space");
    EXPECT_STREQ(b[2].value, "2");
    EXPECT_STREQ(b[3].value, "3");
    ASSERT_EQ(g->attributes->count, 21);
    for (int i = 0; i < 20; ++i)
        EXPECT_STREQ(svgdoc_xml_node_attribute(g, ("a" + std::to_string(i)).c_str()),
                     std::to_string(i).c_str());
    EXPECT_STREQ(svgdoc_xml_node_attribute(g, "fill"), "none");

    // Lists made directly, of any length, with and without values and known names.
    for (int count : {0, 3, 16, 17, 40}) {
        std::vector<int> ns(static_cast<size_t>(count), SVGDOC_NS_SVG);
        std::vector<std::string> names, values;
        std::vector<const char *> locals, texts;
        for (int i = 0; i < count; ++i) {
            // Indexes 0, 3, 6 and so on repeat a known name, while the others are unique. The
            // value at index i is i characters long, which makes the first one empty.
            names.push_back(i % 3 == 0 ? "stroke" : "n" + std::to_string(i));
            values.push_back(std::string(static_cast<size_t>(i), 'v'));
        }
        // The pointers are taken in a second pass, after both vectors have stopped growing. Taken
        // in the first, they could dangle, since growing a vector moves its strings and short ones
        // keep their characters inside the string object.
        for (int i = 0; i < count; ++i) {
            locals.push_back(names[static_cast<size_t>(i)].c_str());
            // Indexes 1, 5, 9 and so on have no value at all.
            texts.push_back(i % 4 == 1 ? nullptr : values[static_cast<size_t>(i)].c_str());
        }
        svgdoc_xml_attr_list_t *list = nullptr;
        ASSERT_EQ(
            svgdoc_xml_attr_list_new_packed(&list, count, ns.data(), locals.data(), texts.data()),
            0);
        ASSERT_EQ(list->count, count);
        for (int i = 0; i < count; ++i) {
            const svgdoc_xml_attr_t &item = list->items[i];
            EXPECT_EQ(item.name->ns, SVGDOC_NS_SVG);
            EXPECT_STREQ(item.name->local, locals[static_cast<size_t>(i)]) << count << " " << i;
            const char *want = texts[static_cast<size_t>(i)];
            // The marker keeps an absent value apart from the empty one at index 0; both must come
            // back as they went in.
            EXPECT_STREQ(item.value ? item.value : "(none)", want ? want : "(none)") << count;
        }
        // Lists of 0 and 3 items have no item at index 3 to compare.
        if (count > 3) {
            EXPECT_EQ(list->items[0].name, list->items[3].name); // stroke, shared
        }
        svgdoc_xml_attr_list_free(list);
    }
}

// The parser keeps an element's attributes in one block; changing them one at a time, on
// the element or on a clone that borrows them, must work as on any other list.
TEST(Build, ParsedAttributesChangeOneByOne) {
    svgdoc_status_t s;
    doc_ptr d = parse_text("<svg " NS "><rect x=' 1 ' width='2' height='3'/></svg>", &s);
    ASSERT_EQ(s, 0);
    svgdoc_xml_node_t *rect = d->parser.tree.root->first_child;
    ASSERT_NE(rect, nullptr);
    ASSERT_EQ(rect->attributes->count, 3);

    svgdoc_xml_node_t *clone = nullptr;
    // The clone borrows the attributes at first, so the change below has to give it a list of its
    // own and leave the rect's height at 3.
    ASSERT_EQ(svgdoc_xml_node_clone(&clone, nullptr, rect), 0);
    EXPECT_EQ(svgdoc_xml_node_set_attribute(clone, SVGDOC_NS_SVG, "height", "30"), 0);
    EXPECT_STREQ(svgdoc_xml_node_attribute(clone, "height"), "30");
    EXPECT_STREQ(svgdoc_xml_node_attribute(rect, "height"), "3");

    // Covers the three kinds of change: one value replaced by a longer one, which cannot simply be
    // written over the old text, one attribute removed by passing null, and one added. Three less
    // one plus one leaves the count at 3.
    EXPECT_EQ(svgdoc_xml_node_set_attribute(rect, SVGDOC_NS_SVG, "width", "twenty"), 0);
    EXPECT_EQ(svgdoc_xml_node_set_attribute(rect, SVGDOC_NS_SVG, "x", nullptr), 0);
    EXPECT_EQ(svgdoc_xml_node_set_attribute(rect, SVGDOC_NS_SVG, "y", "4"), 0);
    ASSERT_EQ(rect->attributes->count, 3);
    EXPECT_EQ(svgdoc_xml_node_attribute(rect, "x"), nullptr);
    EXPECT_STREQ(svgdoc_xml_node_attribute(rect, "width"), "twenty");
    EXPECT_STREQ(svgdoc_xml_node_attribute(rect, "height"), "3");
    EXPECT_STREQ(svgdoc_xml_node_attribute(rect, "y"), "4");
    // Building the rectangle cut x's trailing blank in place; the clone copied that text.
    EXPECT_STREQ(svgdoc_xml_node_attribute(clone, "x"), " 1");
    // The clone was made without a parent, so no tree releases it.
    svgdoc_xml_node_free(clone);
}

TEST(Build, StyleSheetInstructionsNeverFail) {
    // They range from a usable reference through a wrong type, an empty or missing address and
    // plain junk to an address that is no valid URI. A style sheet that cannot be used only costs
    // the document its styling, so none of these may turn into a parse failure; the style element
    // of unknown type below is held to the same rule.
    const char *instructions[] = {
        "<?xml-stylesheet type='text/xsl' href='a.xsl'?>",
        "<?xml-stylesheet type='text/css' href=''?>",
        "<?xml-stylesheet type='text/css'?>",
        "<?xml-stylesheet bogus?>",
        "<?xml-stylesheet href=\"x.css\" type=\"text/css\"?>",
        "<?xml-stylesheet type='text/css' href='http://[broken'?>",
        "<?other-instruction data?>",
    };
    for (const char *pi : instructions) {
        svgdoc_status_t s;
        doc_ptr d = parse_text(
            std::string(pi) + "\n<svg " NS "><style type='text/xsl'>x</style></svg>", &s);
        EXPECT_EQ(s, 0) << pi;
    }
}

// Gathers what is most easily upset by being cut in pieces: a use ahead of its target, a symbol
// with its use, text around an inner tspan, and characters of two and three bytes in UTF-8.
std::string rich_document() {
    return "<?xml version='1.0' encoding='UTF-8'?>\n"
           "<!-- comment -->\n"
           "<svg " NS " width='10cm' height='5cm'>\n"
           "  <use xlink:href='#later' x='1'/>\n"
           "  <text> caf\xC3\xA9  <tspan>n\xC3\xA9</tspan> \xE2\x82\xAC </text>\n"
           "  <g id='later'><rect id='r' width='1' height='2'/><circle r='1'/></g>\n"
           "  <defs><linearGradient id='lg'><stop offset='0'/></linearGradient></defs>\n"
           "  <symbol id='s'><ellipse rx='1' ry='1'/></symbol><use xlink:href='#s'/>\n"
           "</svg>\n";
}

TEST(Chunks, OneByteAtATimeBuildsTheSameTree) {
    const std::string text = rich_document();
    svgdoc_status_t s;
    doc_ptr whole = parse_text(text, &s);
    ASSERT_EQ(s, 0);
    const std::string expected = dump_tree(whole.get());
    // Compared with a fixed text first, so that the parse in one piece is known to be right before
    // it serves as the measure for the others.
    EXPECT_EQ(expected, "0(3(1#later(9#r 6)) 10(11'caf\xC3\xA9 ' 11'n\xC3\xA9' 11' \xE2\x82\xAC') "
                        "1#later(9#r 6) 2(12#lg(13)) 4#s(7) 3(0#s(7)))");
    // With a step of 1 every character of more than one byte is split, and the other steps move
    // the cuts to different places inside tags, names and text.
    for (size_t step : {1, 2, 3, 7}) {
        doc_ptr d = new_document();
        ASSERT_EQ(svgdoc_parse_begin(d.get()), 0);
        for (size_t i = 0; i < text.size(); i += step)
            ASSERT_EQ(svgdoc_parse_chunk(d.get(), text.data() + i, std::min(step, text.size() - i)),
                      0);
        ASSERT_EQ(svgdoc_parse_end(d.get()), 0);
        EXPECT_EQ(dump_tree(d.get()), expected) << step;
        svgdoc_length_t w, h;
        // The size is read from one value and one unit, which shows that the root's attributes
        // also survived the cuts.
        svgdoc_get_size(d.get(), &w, &h);
        EXPECT_EQ(w.value, 10);
        EXPECT_EQ(h.unit, SVGDOC_LENGTH_UNIT_CM);
    }
}

// Tokens far longer than the pieces (an attribute, text, a comment) are held back until
// they end; what is built, and where a later fault is reported, stay as for one piece.
TEST(Chunks, LongTokensInSmallPieces) {
    // At a step of 512 such a token is spread over nearly 600 pieces, and with 100000 it still
    // does not fit into one.
    const std::string longs(300000, 'x');
    const struct {
        std::string text;
        svgdoc_status_t status;
    } cases[] = {
        {SVG_OPEN "<rect id='a' width='1' height='1' title='" + longs + "'/>\n<!--" + longs +
             "-->\n<text id='t'>" + longs + "</text>\n<circle id='c' r='1'/>\n</svg>\n",
         SVGDOC_STATUS_SUCCESS},
        {SVG_OPEN "<rect id='a' width='1' height='1' title='" + longs + "'/>\n\n<g></rect>\n",
         SVGDOC_STATUS_XML_TAG_MISMATCH},
    };
    for (const auto &c : cases) {
        svgdoc_status_t s;
        doc_ptr whole = parse_text(c.text, &s);
        ASSERT_EQ(s, c.status);
        for (size_t step : {512, 4096, 100000}) {
            doc_ptr d = new_document();
            ASSERT_EQ(svgdoc_parse_begin(d.get()), 0);
            svgdoc_status_t fed = SVGDOC_STATUS_SUCCESS;
            // Feeding stops at the first piece that fails, as a caller would.
            for (size_t i = 0; i < c.text.size() && fed == 0; i += step)
                fed = svgdoc_parse_chunk(d.get(), c.text.data() + i,
                                         std::min(step, c.text.size() - i));
            // Called even after a failed piece, because the end is also where held-back input is
            // released. The earlier failure is the one that counts when the status is compared
            // below.
            svgdoc_status_t ended = svgdoc_parse_end(d.get());
            EXPECT_EQ(fed ? fed : ended, c.status) << step;
            // Holding bytes back must not shift the count of lines, so a fault after a long token
            // is reported where the single piece reports it.
            EXPECT_EQ(svgdoc_get_error_line(d.get()), svgdoc_get_error_line(whole.get())) << step;
            EXPECT_EQ(dump_tree(d.get()), dump_tree(whole.get())) << step;
            EXPECT_EQ(d->parser.pending, nullptr) << step;
        }
    }
}

TEST(Chunks, EmptyChunksAreHarmless) {
    const std::string text = rich_document();
    doc_ptr d = new_document();
    ASSERT_EQ(svgdoc_parse_begin(d.get()), 0);
    // An empty piece may come before any input as well as after all of it, and with a size of 0
    // the pointer may even be null. Neither may be taken for the end of the document.
    ASSERT_EQ(svgdoc_parse_chunk(d.get(), "", 0), 0);
    ASSERT_EQ(svgdoc_parse_chunk(d.get(), text.data(), text.size()), 0);
    ASSERT_EQ(svgdoc_parse_chunk(d.get(), nullptr, 0), 0);
    ASSERT_EQ(svgdoc_parse_end(d.get()), 0);
}

TEST(ExpatMapping, Table) {
    // The numbers are expat's own error codes. Those with a close match get a status of their own:
    // 1 is lack of memory, 3 no element found, 7 mismatched tags and 27 an unbound prefix. The
    // rest, including 99, which has no entry of its own, fall back to the general parse error and
    // never to success.
    const struct {
        int code;
        svgdoc_status_t status;
    } cases[] = {{0, SVGDOC_STATUS_SUCCESS},
                 {1, SVGDOC_STATUS_NO_MEMORY},
                 {2, SVGDOC_STATUS_XML_PARSE_ERROR},
                 {3, SVGDOC_STATUS_EMPTY_DOCUMENT},
                 {4, SVGDOC_STATUS_XML_INVALID_TOKEN},
                 {5, SVGDOC_STATUS_XML_PARSE_ERROR},
                 {7, SVGDOC_STATUS_XML_TAG_MISMATCH},
                 {9, SVGDOC_STATUS_XML_PARSE_ERROR},
                 {27, SVGDOC_STATUS_XML_UNBOUND_PREFIX},
                 {99, SVGDOC_STATUS_XML_PARSE_ERROR}};
    for (const auto &c : cases)
        EXPECT_EQ(svgdoc_parser_status_from_expat(c.code), c.status) << c.code;
}

} // namespace

namespace {

TEST(Nesting, ExponentialUseExpansionIsBounded) {
    // Each level uses the previous one ten times: ten million clones unless bounded.
    std::string s = "<svg " NS "><g id='l0'><rect width='1' height='1'/></g>\n";
    // The result would be at most 17 levels deep, far from the nesting bound, and the source holds
    // just 70 uses. Only a limit on how much is cloned can stop this one.
    for (int level = 1; level <= 7; ++level) {
        s += "<g id='l" + std::to_string(level) + "'>";
        for (int k = 0; k < 10; ++k)
            s += "<use xlink:href='#l" + std::to_string(level - 1) + "'/>";
        s += "</g>\n";
    }
    s += "</svg>";
    svgdoc_status_t st;
    doc_ptr d = parse_text(s, &st);
    // The refusal is charged to the reference that asks for too much, hence an invalid value on
    // href and not a lack of memory.
    EXPECT_EQ(st, SVGDOC_STATUS_INVALID_VALUE);
    EXPECT_STREQ(svgdoc_get_error_property(d.get()), "href");
}

} // namespace

namespace {

TEST(PseudoElement, ReadsPseudoAttributesOrRefuses) {
    // The text of a processing instruction only looks like attributes, so it is read by wrapping
    // it in an element and parsing that. No text at all is fine and gives no attributes; a quote
    // left open spoils the element and is an error.
    const struct {
        const char *data;
        svgdoc_status_t status;
        const char *type;
        const char *href;
    } cases[] = {
        {"type='text/css' href='a.css'", SVGDOC_STATUS_SUCCESS, "text/css", "a.css"},
        {"href=\"b.css\"", SVGDOC_STATUS_SUCCESS, nullptr, "b.css"},
        {"", SVGDOC_STATUS_SUCCESS, nullptr, nullptr},
        {"type='text/css", SVGDOC_STATUS_PARSE_ERROR, nullptr, nullptr},
        {"a:b='1'", SVGDOC_STATUS_SUCCESS, nullptr,
         nullptr}, // no namespaces in this parser: just a name
    };
    for (const auto &c : cases) {
        // Every row needs a fresh tree that is set up before the parse and taken down after it,
        // also when the parse fails.
        svgdoc_xml_tree_t tree;
        ASSERT_EQ(svgdoc_xml_tree_init(&tree), 0);
        std::string text = std::string("<?xml version=\"1.0\"?>\n<tmp ") + c.data + " />";
        EXPECT_EQ(
            svgdoc_parser_parse_pseudo_element(&tree, text.data(), static_cast<int>(text.size())),
            c.status)
            << c.data;
        if (c.status == 0) {
            ASSERT_NE(tree.root, nullptr) << c.data;
            const char *type = svgdoc_xml_node_attribute(tree.root, "type");
            const char *href = svgdoc_xml_node_attribute(tree.root, "href");
            // Absent and empty read the same here, so the comparison does not tell them apart.
            EXPECT_STREQ(type ? type : "", c.type ? c.type : "") << c.data;
            EXPECT_STREQ(href ? href : "", c.href ? c.href : "") << c.data;
        }
        svgdoc_xml_tree_deinit(&tree);
    }
}

} // namespace

namespace {

TEST(Build, RootXmlBaseResolvesAgainstTheDocumentBase) {
    doc_ptr d = new_document();
    // Has to come before the parse, since the bases of the nodes are worked out from it as they
    // are built.
    ASSERT_EQ(svgdoc_set_base_uri(d.get(), "http://example.com/dir/doc.svg"), 0);
    const std::string text =
        "<svg " NS
        " xml:base='assets/'><g xml:base='../up/'><rect width='1' height='1'/></g></svg>";
    ASSERT_EQ(svgdoc_parse_buffer(d.get(), text.data(), text.size()), 0);
    svgdoc_xml_node_t *root = d->parser.tree.root;
    svgdoc_xml_node_t *g = root->first_child;
    svgdoc_xml_node_t *rect = g->first_child;
    // Each step starts from the result of the one outside it. "assets/" replaces doc.svg and gives
    // /dir/assets/, then "../up/" climbs out of that to /dir/up/. The rect has no xml:base and
    // takes over the value of its group.
    const struct {
        const svgdoc_xml_node_t *node;
        const char *base;
    } cases[] = {{root, "http://example.com/dir/assets/"},
                 {g, "http://example.com/dir/up/"},
                 {rect, "http://example.com/dir/up/"}};
    for (const auto &c : cases) {
        char *t = nullptr;
        ASSERT_EQ(svgdoc_uri_to_string(svgdoc_xml_node_base_uri(c.node), &t), 0);
        EXPECT_STREQ(t, c.base);
        std::free(t);
        // The text came from memory and only a base was set, so no node has a document URI; the
        // base must not be passed off as one.
        EXPECT_EQ(svgdoc_xml_node_document_uri(c.node), nullptr);
    }
    // The inherited URI is borrowed from an ancestor. Were it marked as owned, it would be freed
    // once for the rect and again for the group.
    EXPECT_EQ(rect->owns_base_uri, 0);
}

} // namespace
