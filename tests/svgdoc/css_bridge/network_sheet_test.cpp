#include "bridge_test_support.h"
#include "http_server.h"

#include <gtest/gtest.h>

#include <string>

using namespace bridgetest;

namespace {

// Sheets over HTTP: imports resolve against the sheet's own URI, a cycle through an
// absolute path loads once, and a failed fetch leaves the document valid.
TEST(NetworkSheet, InstructionAndImportsOverHttp) {
    TestHttpServer server;
    server.add("/css/a.css",
               http_route(200, "@import 'b.css'; @import '/css/a.css'; #a{fill:red}"));
    server.add("/css/b.css", http_route(200, "#a{stroke:blue}"));
    server.add("/gone.css", http_route(404, "#a{opacity:0.5}"));
    ASSERT_TRUE(server.start());
    TempDir dir;
    svgdoc_status_t s = SVGDOC_STATUS_SUCCESS;
    Doc d = parse_file(dir, pi(server.url("/gone.css")) + pi(server.url("/css/a.css")),
                       "<rect id='a' width='1' height='1'/>", &s);
    ASSERT_EQ(s, SVGDOC_STATUS_SUCCESS);
    EXPECT_EQ(css_of(d.get(), "a"), "stroke=blue; fill=red");
    EXPECT_EQ(server.requests("/css/a.css"), 1);
    EXPECT_EQ(server.requests("/css/b.css"), 1);
    EXPECT_EQ(server.requests("/gone.css"), 1);
    server.stop();
}

} // namespace
