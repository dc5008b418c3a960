/*
 * Tests documents that pull in other documents through use references, over HTTP and from local
 * files. Each test writes or serves a small set of SVG files, parses the top one, and then checks
 * the status, the separate external status and the tree of loaded externals. The tree hangs off
 * first_external and next_external, and it is what lets a document be reused instead of loaded
 * twice. Limits on depth and number are checked at their exact edges.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "document/document_record.h"
#include "http_server.h"
#include "io_test_util.h"
#include "load_test_util.h"

namespace {

// Wraps a body in a complete document, with svg_open supplying the start of the root element.
std::string svg(const std::string &body) {
    return std::string(svg_open) + body + "</svg>";
}

// The href sits in single quotes, so it must not contain one.
std::string use(const std::string &href) {
    return "<use xlink:href='" + href + "'/>";
}

// Counts the externals below d at all depths, leaving out d itself. A chain d0 -> d1 -> d2 gives 2
// for d0.
int count_externals(const svgdoc_t *d) {
    int n = 0;
    for (const svgdoc_t *e = d->first_external; e; e = e->next_external)
        n += 1 + count_externals(e);
    return n;
}

class External : public ::testing::Test {
  protected:
    void SetUp() override {
        // Keeps a proxy set in the environment from catching the requests to the local server.
        setenv("no_proxy", "127.0.0.1", 1);
        server_.add("/top.svg",
                    http_route(200, svg("<rect id='t' width='1' height='1'/>" + use("ext.svg#a") +
                                        use("ext.svg#b") + use("back.svg#c"))));
        server_.add(
            "/ext.svg",
            http_route(200, svg("<rect id='a' width='1' height='1'/><circle id='b' r='1'/>")));
        server_.add("/back.svg",
                    http_route(200, svg("<rect id='c' width='1' height='1'/>" + use("top.svg#t"))));
        server_.add("/zipped.svg", http_route(200, svg(use("inner.svgz#z"))));
        server_.add("/inner.svgz",
                    http_route(200, gzip_bytes(svg("<rect id='z' width='1' height='1'/>"))));
        server_.add("/to-missing.svg", http_route(200, svg(use("missing.svg#a"))));
        ASSERT_TRUE(server_.start());
    }
    TestHttpServer server_;
};

// top.svg refers to ext.svg twice and to back.svg once, and back.svg refers back to top.svg. One
// request for each shows that a document already in the tree, the top one included, is found by
// its URI.
TEST_F(External, ReferencedTwiceFetchedOnceAndBackReferencesReuseTheTop) {
    Doc d = new_doc();
    ASSERT_EQ(svgdoc_parse_uri(d.get(), server_.url("/top.svg").c_str()), 0);
    EXPECT_EQ(server_.requests("/top.svg"), 1);
    EXPECT_EQ(server_.requests("/ext.svg"), 1);
    EXPECT_EQ(server_.requests("/back.svg"), 1);
    EXPECT_EQ(count_externals(d.get()), 2);
    // Newest first.
    ASSERT_NE(d->first_external, nullptr);
    // New externals go to the head of the list, so back.svg, referenced last, comes first.
    EXPECT_EQ(uri_text(d->first_external->document_uri), server_.url("/back.svg"));
    EXPECT_EQ(d->first_external->parent, d.get());
}

// The external is gzip data, so the loader has to unpack it before parsing.
TEST_F(External, CompressedExternalDocument) {
    Doc d = new_doc();
    EXPECT_EQ(svgdoc_parse_uri(d.get(), server_.url("/zipped.svg").c_str()), 0);
    EXPECT_EQ(count_externals(d.get()), 1);
}

// The parse reports that an external failed, and the external status tells why. The failed
// document does not stay in the tree.
TEST_F(External, MissingExternalDocumentKeepsItsOwnStatus) {
    Doc d = new_doc();
    EXPECT_EQ(svgdoc_parse_uri(d.get(), server_.url("/to-missing.svg").c_str()),
              SVGDOC_STATUS_EXTERNAL_DOCUMENT_ERROR);
    EXPECT_EQ(svgdoc_get_external_status(d.get()), SVGDOC_STATUS_IO_ERROR);
    EXPECT_EQ(count_externals(d.get()), 0);
    EXPECT_EQ(server_.requests("/missing.svg"), 1);
}

// Tells apart a document that cannot be loaded from a reference that cannot be resolved. In the
// first case the external status holds the cause; in the last two rows the reference itself is at
// fault, so the external status remains SUCCESS.
TEST(ExternalFiles, Failures) {
    TempDir dir;
    dir.write("tagmismatch.svg", svg("<g></rect>"));
    dir.write("badtransform.svg", svg("<rect id='a' transform='skew(1)' width='1' height='1'/>"));
    dir.write("noid.svg", svg("<rect id='other' width='1' height='1'/>"));
    const struct {
        std::string body;
        svgdoc_status_t status, external;
    } cases[] = {
        {use("tagmismatch.svg#a"), SVGDOC_STATUS_EXTERNAL_DOCUMENT_ERROR,
         SVGDOC_STATUS_XML_TAG_MISMATCH},
        {use("badtransform.svg#a"), SVGDOC_STATUS_EXTERNAL_DOCUMENT_ERROR,
         SVGDOC_STATUS_PARSE_ERROR},
        {use("absent.svg#a"), SVGDOC_STATUS_EXTERNAL_DOCUMENT_ERROR, SVGDOC_STATUS_FILE_NOT_FOUND},
        {use("noid.svg#a"), SVGDOC_STATUS_UNKNOWN_REFERENCE, SVGDOC_STATUS_SUCCESS},
        {use("noid.svg"), SVGDOC_STATUS_MISSING_REFERENCE_ID, SVGDOC_STATUS_SUCCESS},
    };
    for (const auto &c : cases) {
        // top.svg is overwritten on each round. It lies beside the other files, so the plain names
        // in the references resolve to them.
        std::string path = dir.write("top.svg", svg(c.body));
        Doc d = new_doc();
        EXPECT_EQ(svgdoc_parse_uri(d.get(), path.c_str()), c.status) << c.body;
        EXPECT_EQ(svgdoc_get_external_status(d.get()), c.external) << c.body;
    }
}

// "../top.svg" is right only when seen from sub/ext.svg; resolved against the top document it
// would leave the directory. It leads back to the top document, so the count stays at 1.
TEST(ExternalFiles, RelativeReferencesResolveAgainstTheDocumentsOwnUri) {
    TempDir dir;
    mkdir(dir.file("sub").c_str(), 0700);
    dir.write("sub/ext.svg", svg("<rect id='a' width='1' height='1'/>" + use("../top.svg#t")));
    std::string top =
        dir.write("top.svg", svg("<rect id='t' width='1' height='1'/>" + use("sub/ext.svg#a")));
    Doc d = new_doc();
    ASSERT_EQ(svgdoc_parse_uri(d.get(), top.c_str()), 0);
    ASSERT_EQ(count_externals(d.get()), 1);
    EXPECT_EQ(uri_text(d->first_external->document_uri), file_uri_text(dir.file("sub/ext.svg")));
}

// The three files refer to one another in full. Loading a.svg must end, with b.svg and c.svg in
// the tree once each, although each is referenced from two places.
TEST(ExternalFiles, MutualReferencesLoadEachDocumentOnce) {
    TempDir dir;
    dir.write("b.svg",
              svg("<rect id='x' width='1' height='1'/>" + use("a.svg#y") + use("c.svg#w")));
    dir.write("c.svg",
              svg("<rect id='w' width='1' height='1'/>" + use("b.svg#x") + use("a.svg#y")));
    std::string a = dir.write(
        "a.svg", svg("<rect id='y' width='1' height='1'/>" + use("b.svg#x") + use("c.svg#w")));
    Doc d = new_doc();
    ASSERT_EQ(svgdoc_parse_uri(d.get(), a.c_str()), 0);
    EXPECT_EQ(count_externals(d.get()), 2);
}

TEST(ExternalFiles, NestingIsBounded) {
    TempDir dir;
    // d0 -> d1 -> ... -> d<n>; each references the next.
    auto make_chain = [&](int n) {
        // Writes n + 1 files; the last has no reference, so the chain has n externals below d0.
        for (int i = 0; i <= n; ++i) {
            std::string body = "<rect id='x' width='1' height='1'/>";
            if (i < n) body += use("d" + std::to_string(i + 1) + ".svg#x");
            dir.write("d" + std::to_string(i) + ".svg", svg(body));
        }
        return dir.file("d0.svg");
    };
    {
        Doc d = new_doc();
        EXPECT_EQ(svgdoc_parse_uri(d.get(), make_chain(SVGDOC_EXTERNAL_MAX_DEPTH).c_str()), 0);
        EXPECT_EQ(count_externals(d.get()), SVGDOC_EXTERNAL_MAX_DEPTH);
    }
    {
        // The longer chain reuses the names, so the former last file now refers to one more. That
        // one is refused, the error travels up the chain, and no level keeps its external, hence
        // the count of 0.
        Doc d = new_doc();
        EXPECT_EQ(svgdoc_parse_uri(d.get(), make_chain(SVGDOC_EXTERNAL_MAX_DEPTH + 1).c_str()),
                  SVGDOC_STATUS_EXTERNAL_DOCUMENT_ERROR);
        EXPECT_EQ(count_externals(d.get()), 0);
    }
}

TEST(ExternalFiles, TooManyDocumentsInOneTree) {
    TempDir dir;
    std::string body;
    // Runs to the limit inclusive, making one document more than is allowed.
    for (int i = 0; i <= SVGDOC_EXTERNAL_MAX_DOCUMENTS; ++i) {
        std::string name = "e" + std::to_string(i) + ".svg";
        dir.write(name, svg("<rect id='x' width='1' height='1'/>"));
        body += use(name + "#x");
    }
    std::string many = dir.write("many.svg", svg(body));
    Doc d = new_doc();
    EXPECT_EQ(svgdoc_parse_uri(d.get(), many.c_str()), SVGDOC_STATUS_EXTERNAL_DOCUMENT_ERROR);
    EXPECT_EQ(svgdoc_get_external_status(d.get()), SVGDOC_STATUS_EXTERNAL_DOCUMENT_ERROR);
    // The externals accepted before the refusal are siblings of the refused one and stay, unlike
    // in the chain above.
    EXPECT_EQ(count_externals(d.get()), SVGDOC_EXTERNAL_MAX_DOCUMENTS);
}

TEST(ExternalFiles, SameDocumentReferenceInAStreamDocument) {
    // A document parsed from memory has no URI of its own, so "#a" and the xpointer form must be
    // looked up in the document itself rather than loaded.
    std::string doc =
        svg("<rect id='a' width='1' height='1'/>" + use("#a") + use("#xpointer(id(a))"));
    Doc d = new_doc();
    ASSERT_EQ(svgdoc_parse_buffer(d.get(), doc.data(), doc.size()), 0);
    EXPECT_EQ(count_externals(d.get()), 0);

    // The same document given as a data: URI: no URI to resolve '#a' against either.
    std::string encoded = "data:image/svg+xml,";
    for (char ch : doc) {
        char buf[4];
        // Escapes each byte, so '#', quotes and spaces in the document cannot be read as URI
        // syntax. The cast keeps the value to two hex digits, which with '%' and the terminator
        // fill buf.
        std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(ch));
        encoded += buf;
    }
    Doc inline_doc = new_doc();
    EXPECT_EQ(svgdoc_parse_uri(inline_doc.get(), encoded.c_str()), 0);
    EXPECT_EQ(count_externals(inline_doc.get()), 0);

    // An unknown id in the same document is a reference error, not an external one.
    Doc missing = new_doc();
    std::string bad = svg(use("#nope"));
    EXPECT_EQ(svgdoc_parse_buffer(missing.get(), bad.data(), bad.size()),
              SVGDOC_STATUS_UNKNOWN_REFERENCE);
}

TEST(ExternalFiles, FindWithoutIdOrInTheSameDocument) {
    std::string doc = svg("<rect id='a' width='1' height='1'/>");
    Doc d = new_doc();
    ASSERT_EQ(svgdoc_parse_buffer(d.get(), doc.data(), doc.size()), 0);
    // Zeroed, so it has no id at first; that is refused before any search.
    svgdoc_elemref_t ref{};
    svgdoc_element_t *found = nullptr;
    EXPECT_EQ(svgdoc_find_referenced_element(d.get(), d.get(), &ref, &found),
              SVGDOC_STATUS_MISSING_REFERENCE_ID);
    char id[] = "a";
    ref.id = id;
    ASSERT_EQ(svgdoc_find_referenced_element(d.get(), d.get(), &ref, &found), 0);
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->id, "a");
}

} // namespace
