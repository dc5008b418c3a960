// A large document's paths have their "d" texts checked on another thread while the document
// is read. The build must come out as when every text is checked in its turn: the same paths
// keep a text, and a bad one fails the build at the same element and line.

#include "../support.h"
#include "document/document_record.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Texts of every kind the check tells apart, used in turn.
const char *const texts[] = {
    "M0 0c10-20 30-20 40 0s30 20 40 0a15 10 30 0 1 20 20z",
    "M",                 // no operation: the path keeps no text
    "  M1 1L2 2",        // white space before: taken from the first command
    "M1 1L2 2 \n",       // white space after: cut by the build first
    "M0 0L1e3 4",        // an exponent: the check hands it to the full reader
    "M0 0L10 10 20",     // an incomplete group, dropped
    "M1.5.5l-.5-.5h3v4", // points and signs as separators
    "m0 0 0x10 5",       // a hexadecimal form
};

struct built_t {
    svgdoc_status_t status;
    long line;
    std::string element, property;
    std::vector<bool> kept; // per path of the root, whether it keeps a text
};

std::string document(int paths, int bad_at, bool with_use) {
    std::string s = SVG_OPEN "\n";
    for (int i = 0; i < paths; ++i) {
        s += "<path id='p" + std::to_string(i) + "' d='";
        s += i == bad_at ? "M0 0a1 1 0 2 1 1 1" : texts[i % (sizeof texts / sizeof *texts)];
        s += "'/>\n";
        // Clones are built from copies of their texts, out of the order read.
        if (with_use && i % 97 == 0) s += "<use xlink:href='#p" + std::to_string(i / 2) + "'/>\n";
    }
    return s + "</svg>";
}

built_t build(const std::string &text, std::size_t checks_from) {
    doc_ptr d = new_document();
    d->parser.path_checks_from = checks_from;
    built_t b{};
    b.status = svgdoc_parse_buffer(d.get(), text.data(), text.size());
    b.line = svgdoc_get_error_line(d.get());
    if (const char *e = svgdoc_get_error_element(d.get())) b.element = e;
    if (const char *p = svgdoc_get_error_property(d.get())) b.property = p;
    if (b.status == SVGDOC_STATUS_SUCCESS) {
        const svgdoc_element_list_t &list = d->root->data.children;
        for (int i = 0; i < list.count; ++i)
            if (list.items[i]->kind == SVGDOC_ELEMENT_PATH)
                b.kept.push_back(list.items[i]->data.path.text != nullptr);
    }
    return b;
}

void expect_same(const built_t &ahead, const built_t &in_turn, const char *what) {
    EXPECT_EQ(ahead.status, in_turn.status) << what;
    EXPECT_EQ(ahead.line, in_turn.line) << what;
    EXPECT_EQ(ahead.element, in_turn.element) << what;
    EXPECT_EQ(ahead.property, in_turn.property) << what;
    EXPECT_EQ(ahead.kept, in_turn.kept) << what;
}

TEST(PathChecksAhead, GiveTheBuildOfChecksInTurn) {
    const struct {
        const char *what;
        int paths, bad_at;
        bool with_use;
    } cases[] = {
        {"every kind of text", 3000, -1, false},
        {"with use clones among them", 3000, -1, true},
        {"a bad arc flag far in", 3000, 2500, false},
        {"a bad arc flag among clones", 3000, 1800, true},
    };
    for (const auto &c : cases) {
        const std::string text = document(c.paths, c.bad_at, c.with_use);
        const built_t in_turn = build(text, SIZE_MAX);
        // From the first path, and from the default point on.
        expect_same(build(text, 0), in_turn, c.what);
        expect_same(build(text, 512), in_turn, c.what);
        if (c.bad_at < 0) {
            ASSERT_EQ(in_turn.status, SVGDOC_STATUS_SUCCESS) << c.what;
            EXPECT_EQ(in_turn.kept.size(), static_cast<std::size_t>(c.paths)) << c.what;
        } else {
            EXPECT_NE(in_turn.status, SVGDOC_STATUS_SUCCESS) << c.what;
            EXPECT_EQ(in_turn.property, "d") << c.what;
        }
    }
}

} // namespace
