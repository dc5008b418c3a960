/*
 * Checks which resources a document may reach depending on where it came from. The fixture writes
 * a local SVG file and a style sheet, and serves documents that refer to them from a loopback HTTP
 * server. The tests load such documents over the network and from disk, then compare status codes,
 * the fill that a style sheet gives to an element, and the number of requests the server saw. The
 * last test calls the fetch functions directly under an origin scope.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "document/document_record.h"
#include "http_server.h"
#include "io/fetch_origin.h"
#include "io_test_util.h"
#include "load_test_util.h"
#include "svgdoc/resource.h"

// A document that came over the network reaches only http, https and data: URIs; a local
// file it names is refused as if it did not exist, while the same document read from a
// local file still reaches it.

namespace {

std::string svg(const std::string &head, const std::string &body) {
    return "<?xml version='1.0'?>" + head + svg_open + body + "</svg>";
}

std::string use(const std::string &href) {
    return "<use xlink:href='" + href + "'/>";
}

std::string sheet_pi(const std::string &href) {
    return "<?xml-stylesheet type='text/css' href='" + href + "'?>";
}

// An unknown id gives 0xdead, which differs from both 0 and the red of the sheet, so a missing
// element is not mistaken for an unstyled one.
unsigned fill_of(const svgdoc_t *d, const char *id) {
    const svgdoc_element_t *e = svgdoc_lookup_id(d, id);
    return e ? e->node->style->fill.color.rgb : 0xdeadu;
}

class RemoteOrigin : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("no_proxy", "127.0.0.1", 1);
        dir_.write("local.svg", svg("", "<rect id='r' width='1' height='1'/>"));
        dir_.write("local.css", "#a{fill:#ff0000}");
        // Asking for an empty file name gives the directory with its final slash, so names can be
        // appended directly. This has to be set before the bodies below, which embed it.
        local_ = file_uri_text(dir_.file(""));
        const std::string rect = "<rect id='a' width='1' height='1'/>";
        // The file is named in several ways: by a direct URI, with "localhost" as host, by a
        // relative name under a file: xml:base, in a style sheet instruction and in an @import. In
        // the xml:base case the reference itself looks harmless, and it becomes a file: URI only
        // once resolved.
        bodies_ = {
            {"/use-file.svg", svg("", use(local_ + "local.svg#r"))},
            {"/use-localhost.svg",
             svg("", use("file://localhost" + dir_.file("local.svg") + "#r"))},
            {"/base-file.svg",
             svg("", "<g xml:base='" + local_ + "'>" + use("local.svg#r") + "</g>")},
            {"/sheet-file.svg", svg(sheet_pi(local_ + "local.css"), rect)},
            {"/style-import-file.svg",
             svg("", "<style>@import '" + local_ + "local.css';</style>" + rect)},
        };
        for (const auto &[path, body] : bodies_)
            server_.add(path, http_route(200, body));
        server_.add("/import-file.css", http_route(200, "@import '" + local_ + "local.css';"));
        server_.add("/remote.svg", http_route(200, svg("", "<rect id='r' width='1' height='1'/>" +
                                                               use("ext.svg#x"))));
        server_.add("/ext.svg", http_route(200, svg("", "<circle id='x' r='1'/>")));
        // The routes are registered before the server starts, and the tests ask for URLs only
        // after that.
        ASSERT_TRUE(server_.start());
    }
    TempDir dir_;
    std::string local_; // file: URI of the directory, ending in '/'
    // Kept after set-up so that a test can write the very bytes the server sends into a local
    // file.
    std::vector<std::pair<std::string, std::string>> bodies_;
    TestHttpServer server_;
};

TEST_F(RemoteOrigin, LocalReferencesFailAsMissingFiles) {
    const struct {
        const char *path;
        // The load reports that an external document failed, while the external status holds the
        // underlying cause. That cause is the one for a missing file, so the reply does not reveal
        // that the file exists.
        svgdoc_status_t remote, remote_external, local;
        unsigned remote_fill, local_fill;
    } cases[] = {
        {"/use-file.svg", SVGDOC_STATUS_EXTERNAL_DOCUMENT_ERROR, SVGDOC_STATUS_FILE_NOT_FOUND,
         SVGDOC_STATUS_SUCCESS, 0, 0},
        {"/use-localhost.svg", SVGDOC_STATUS_EXTERNAL_DOCUMENT_ERROR, SVGDOC_STATUS_FILE_NOT_FOUND,
         SVGDOC_STATUS_SUCCESS, 0, 0},
        {"/base-file.svg", SVGDOC_STATUS_EXTERNAL_DOCUMENT_ERROR, SVGDOC_STATUS_FILE_NOT_FOUND,
         SVGDOC_STATUS_SUCCESS, 0, 0},
        // A sheet that cannot be loaded is left out; the document stands.
        {"/sheet-file.svg", SVGDOC_STATUS_SUCCESS, SVGDOC_STATUS_SUCCESS, SVGDOC_STATUS_SUCCESS, 0,
         0xff0000},
        {"/style-import-file.svg", SVGDOC_STATUS_SUCCESS, SVGDOC_STATUS_SUCCESS,
         SVGDOC_STATUS_SUCCESS, 0, 0xff0000},
    };
    for (const auto &c : cases) {
        Doc remote = new_doc();
        EXPECT_EQ(svgdoc_parse_uri(remote.get(), server_.url(c.path).c_str()), c.remote) << c.path;
        EXPECT_EQ(svgdoc_get_external_status(remote.get()), c.remote_external) << c.path;
        // Fills are compared only when the document loaded. A remote fill of 0 means that the red
        // rule was not applied.
        if (c.remote == 0) {
            EXPECT_EQ(fill_of(remote.get(), "a"), c.remote_fill) << c.path;
        }

        // The same bytes from a local file reach the local resources.
        std::string body;
        for (const auto &[path, text] : bodies_)
            if (path == c.path) body = text;
        // The copy lies beside the local resources and is overwritten for each case, so origin is
        // the only thing that differs between the two loads.
        std::string name = dir_.write("copy.svg", body);
        Doc local = new_doc();
        EXPECT_EQ(svgdoc_parse_uri(local.get(), name.c_str()), c.local) << c.path;
        // A local_fill of 0 marks the cases without a styled element "a", where there is no fill
        // to compare.
        if (c.local == 0 && c.local_fill) {
            EXPECT_EQ(fill_of(local.get(), "a"), c.local_fill) << c.path;
        }
    }
}

TEST_F(RemoteOrigin, ImportsOfANetworkSheetStayOnTheNetwork) {
    std::string name = dir_.write("top.svg", svg(sheet_pi(server_.url("/import-file.css")),
                                                 "<rect id='a' width='1' height='1'/>"));
    Doc d = new_doc();
    ASSERT_EQ(svgdoc_parse_uri(d.get(), name.c_str()), 0);
    // One request proves that the network sheet was really fetched, so the fill of 0 below comes
    // from its refused import and not from a sheet that never arrived.
    EXPECT_EQ(server_.requests("/import-file.css"), 1);
    EXPECT_EQ(fill_of(d.get(), "a"), 0u);
    // The local document's own references are not affected afterwards.
    std::string direct = dir_.write(
        "direct.svg", svg(sheet_pi(local_ + "local.css"), "<rect id='a' width='1' height='1'/>"));
    // A second document in the same process shows that the restriction ended with the network
    // sheet and did not stay in force.
    Doc again = new_doc();
    ASSERT_EQ(svgdoc_parse_uri(again.get(), direct.c_str()), 0);
    EXPECT_EQ(fill_of(again.get(), "a"), 0xff0000u);
}

TEST_F(RemoteOrigin, NetworkReferencesOfARemoteDocumentStillWork) {
    Doc d = new_doc();
    ASSERT_EQ(svgdoc_parse_uri(d.get(), server_.url("/remote.svg").c_str()), 0);
    EXPECT_EQ(server_.requests("/ext.svg"), 1);
    EXPECT_TRUE(svgdoc_document_is_remote(d.get()));
    ASSERT_NE(d->first_external, nullptr);
    // The external document was itself fetched over HTTP and must count as remote too, so that its
    // own references are held to the same rule.
    EXPECT_TRUE(svgdoc_document_is_remote(d->first_external));
}

// Images are fetched into files through the same gate, also when drawn later.
TEST_F(RemoteOrigin, FilesForImagesFromARemoteOrigin) {
    svgdoc_uri_t *file = nullptr, *data = nullptr, *relative = nullptr;
    ASSERT_EQ(svgdoc_uri_parse((local_ + "local.css").c_str(), &file), 0);
    ASSERT_EQ(svgdoc_uri_parse("data:,abc", &data), 0);
    ASSERT_EQ(svgdoc_uri_parse("local.css", &relative), 0);
    char *path = nullptr;
    int temporary = 0;
    {
        // The scope object sets the origin for the fetches made in this block; the block below
        // opens its own with the opposite value.
        svgdoc_remote_origin_scope origin(true);
        EXPECT_EQ(svgdoc_fetch_to_file(file, &path, &temporary), SVGDOC_STATUS_FILE_NOT_FOUND);
        EXPECT_EQ(path, nullptr);
        // The bare relative name has no scheme to be judged by, and it is refused like the file:
        // URI.
        EXPECT_EQ(svgdoc_fetch_to_file(relative, &path, &temporary), SVGDOC_STATUS_FILE_NOT_FOUND);
        unsigned char *bytes = nullptr;
        size_t size = 0;
        EXPECT_EQ(svgdoc_fetch_all(file, &bytes, &size, SVGDOC_FETCH_NO_LIMIT),
                  SVGDOC_STATUS_FILE_NOT_FOUND);
        // A data: URI has no file behind it, so its bytes are written to a temporary one, which
        // the test removes after reading it.
        ASSERT_EQ(svgdoc_fetch_to_file(data, &path, &temporary), 0);
        EXPECT_EQ(read_file(path), "abc");
        svgdoc_fetch_remove_temp_file(path);
        path = nullptr;
    }
    {
        svgdoc_remote_origin_scope origin(false);
        ASSERT_EQ(svgdoc_fetch_to_file(file, &path, &temporary), 0);
        // A local file is used in place, so the flag is 0 and just the path string is freed;
        // removing it as a temporary file would delete the original.
        EXPECT_EQ(temporary, 0);
        std::free(path);
    }
    svgdoc_uri_free(file);
    svgdoc_uri_free(data);
    svgdoc_uri_free(relative);
}

} // namespace
