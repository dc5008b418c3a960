#include "support.h"

#include "document/document_record.h"
#include "process.h"
#include "svgdoc/load.h"

#include <gtest/gtest.h>

#include <string>

// One budget of nodes covers a document, the text runs it keeps, its use clones and its
// external documents; the node past the budget fails the document with "no memory". The
// budget is started close to its end so that small documents reach it.

namespace {

doc_ptr document_with_headroom(long headroom) {
    doc_ptr d = new_document();
    if (d) d->node_count = SVGDOC_MAX_NODES - headroom;
    return d;
}

TEST(NodeBudget, TheNodePastTheBudgetFailsTheDocument) {
    const struct {
        const char *name;
        std::string body;
        long nodes; // what the document makes
        const char *failing_element;
    } cases[] = {
        {"elements", SVG_OPEN "<g/><g/></svg>", 3, "g"},
        // svg, text, "a", tspan, "b", "c"; then a run each for "a" and "c"
        {"text runs", SVG_OPEN "<text>a<tspan>b</tspan>c</text></svg>", 8, "text"},
        // svg, g, rect, use, and the clone of g and rect
        {"use clones",
         SVG_OPEN "<g id='a'><rect width='1' height='1'/></g><use xlink:href='#a'/></svg>", 6,
         "use"},
    };
    for (const auto &c : cases) {
        doc_ptr fits = document_with_headroom(c.nodes);
        EXPECT_EQ(svgdoc_parse_buffer(fits.get(), c.body.data(), c.body.size()), 0) << c.name;
        EXPECT_EQ(fits->node_count, SVGDOC_MAX_NODES) << c.name;

        doc_ptr over = document_with_headroom(c.nodes - 1);
        EXPECT_EQ(svgdoc_parse_buffer(over.get(), c.body.data(), c.body.size()),
                  SVGDOC_STATUS_NO_MEMORY)
            << c.name;
        EXPECT_EQ(svgdoc_get_status(over.get()), SVGDOC_STATUS_NO_MEMORY) << c.name;
        EXPECT_STREQ(svgdoc_get_error_element(over.get()), c.failing_element) << c.name;
    }
}

TEST(NodeBudget, ExternalDocumentsCountAgainstTheDocumentThatLoadsThem) {
    testsupport::TempDir dir;
    dir.write("ext.svg", SVG_OPEN "<rect id='r' width='1' height='1'/><rect width='1' "
                                  "height='1'/><rect width='1' height='1'/></svg>");
    std::string top = dir.write("top.svg", SVG_OPEN "<use xlink:href='ext.svg#r'/></svg>");
    // top: svg and use; ext: svg and three rects; the clone: one rect.
    const long nodes = 2 + 4 + 1;
    doc_ptr fits = document_with_headroom(nodes);
    ASSERT_EQ(svgdoc_parse_uri(fits.get(), top.c_str()), 0);
    EXPECT_EQ(fits->node_count, SVGDOC_MAX_NODES);
    ASSERT_NE(fits->first_external, nullptr);
    EXPECT_EQ(fits->first_external->node_count, 0);

    doc_ptr over = document_with_headroom(nodes - 2);
    EXPECT_NE(svgdoc_parse_uri(over.get(), top.c_str()), 0);
    EXPECT_EQ(svgdoc_get_external_status(over.get()), SVGDOC_STATUS_NO_MEMORY);
}

TEST(NodeBudget, CountingNeverOverflows) {
    doc_ptr d = new_document();
    EXPECT_EQ(svgdoc_count_nodes(d.get(), SVGDOC_MAX_NODES), 0);
    EXPECT_EQ(svgdoc_count_nodes(d.get(), 1), SVGDOC_STATUS_NO_MEMORY);
    EXPECT_EQ(svgdoc_count_nodes(d.get(), 0x7fffffffffffffffL), SVGDOC_STATUS_NO_MEMORY);
    EXPECT_EQ(svgdoc_count_nodes(d.get(), 1), SVGDOC_STATUS_NO_MEMORY);
}

} // namespace
