/*
 * Checks which style sheets a document fetches and in what order their rules take effect. The
 * table rows write a set of sheets to a temporary directory, parse a document beside them and
 * compare the declarations on #a and the number of loads. The ImportBounds tests then push against
 * the limits one at a time: nesting depth, number of loads, total bytes and bytes per sheet. In
 * those documents a sheet left out does not fail the parse; it shows as missing declarations and
 * in the counters.
 */
#include "bridge_test_support.h"
#include "document/document_record.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace bridgetest;

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

struct ImportCase {
    const char *what;
    Files files;        // written into the document's directory (sub/ exists)
    std::string prolog; // instructions before the root
    std::string body;   // inside the root; the target is #a
    const char *expected;
    // Failed fetches count too: a.css with a missing and an unreadable import makes 3. A style
    // element adds none for itself, but its imports do, a data URI included.
    int loads; // sheets fetched
};

void PrintTo(const ImportCase &c, std::ostream *os) {
    *os << c.what;
}

const ImportCase kImportCases[] = {
    {"imported rules come before the importer's",
     {{"a.css", "@import 'b.css'; rect{fill:red}"}, {"b.css", "rect{fill:blue;stroke:blue}"}},
     pi("a.css"),
     "<rect id='a' width='1' height='1'/>",
     "stroke=blue; fill=red",
     2},
    {"relative to the importing sheet",
     {{"sub/a.css", "@import url(b.css);"},
      {"sub/b.css", "rect{fill:red}"},
      {"b.css", "rect{fill:blue}"}},
     pi("sub/a.css"),
     "<rect id='a' width='1' height='1'/>",
     "fill=red",
     2},
    {"style element imports relative to the document",
     {{"sub/b.css", "rect{fill:red}"}},
     "",
     "<style>@import 'sub/b.css';</style><rect id='a' width='1' height='1'/>",
     "fill=red",
     1},
    {"data URI import used unchanged",
     {},
     "",
     "<style>@import url(data:text/css;base64,cmVjdHtmaWxsOnJlZH0=);</style><rect id='a' width='1' "
     "height='1'/>",
     "fill=red",
     1},
    {"import after a rule ignored",
     {{"a.css", "rect{stroke:blue} @import 'b.css';"}, {"b.css", "rect{fill:red}"}},
     pi("a.css"),
     "<rect id='a' width='1' height='1'/>",
     "stroke=blue",
     1},
    {"media list not evaluated",
     {{"a.css", "@import 'b.css' print, tv;"}, {"b.css", "rect{fill:red}"}},
     pi("a.css"),
     "<rect id='a' width='1' height='1'/>",
     "fill=red",
     2},
    {"failed import leaves the importer",
     {{"a.css", "@import 'missing.css'; @import 'bad.css'; rect{fill:red}"},
      {"bad.css", "rect{stroke:\xFF}"}},
     pi("a.css"),
     "<rect id='a' width='1' height='1'/>",
     "fill=red",
     3},
    {"sheet importing itself loads once",
     {{"a.css", "@import 'a.css'; @import './a.css'; rect{fill:red}"}},
     pi("a.css"),
     "<rect id='a' width='1' height='1'/>",
     "fill=red",
     1},
    {"cycle of two loads each once",
     {{"a.css", "@import 'b.css'; rect{fill:red}"},
      {"b.css", "@import 'sub/../a.css'; rect{stroke:blue}"}},
     pi("a.css"),
     "<rect id='a' width='1' height='1'/>",
     "stroke=blue; fill=red",
     2},
    {"a sheet done loading may load again",
     {{"a.css", "@import 'c.css'; @import 'b.css';"},
      {"b.css", "@import 'c.css';"},
      {"c.css", "rect{fill:red}"}},
     pi("a.css"),
     "<rect id='a' width='1' height='1'/>",
     "fill=red",
     4},
};

class Import : public ::testing::TestWithParam<ImportCase> {};

TEST_P(Import, LoadsIntoTheDocumentSheet) {
    TempDir dir;
    // Needed before the loop below, as some rows write names such as sub/b.css.
    dir.make_dir("sub");
    // Written before the parse, because the sheets are fetched during it.
    for (const auto &[name, text] : GetParam().files)
        dir.write(name, text);
    svgdoc_status_t s = SVGDOC_STATUS_SUCCESS;
    Doc d = parse_file(dir, GetParam().prolog, GetParam().body, &s);
    // Holds for the row with failing imports as well: a sheet that cannot be used is not a parse
    // error.
    ASSERT_EQ(s, SVGDOC_STATUS_SUCCESS);
    EXPECT_EQ(css_of(d.get(), "a"), GetParam().expected);
    EXPECT_EQ(d->parser.sheet->loads, GetParam().loads);
}

INSTANTIATE_TEST_SUITE_P(Imports, Import, ::testing::ValuesIn(kImportCases));

// s0 imports s1 ... each sK styles #rK: sixteen nested imports load, the seventeenth not.
TEST(ImportBounds, NestingStopsAtSixteen) {
    TempDir dir;
    std::string body;
    for (int k = 0; k <= 18; ++k) {
        std::string id = "r" + std::to_string(k);
        // Files exist up to s18.css, so a missing style on #r17 comes from the nesting limit and
        // not from a missing file. s18.css names an s19.css that is not written, which does not
        // matter as the chain ends earlier.
        dir.write("s" + std::to_string(k) + ".css",
                  "@import 's" + std::to_string(k + 1) + ".css'; #" + id + "{fill:red}");
        body += "<rect id='" + id + "' width='1' height='1'/>";
    }
    svgdoc_status_t s = SVGDOC_STATUS_SUCCESS;
    Doc d = parse_file(dir, pi("s0.css"), body, &s);
    ASSERT_EQ(s, SVGDOC_STATUS_SUCCESS);
    EXPECT_EQ(css_of(d.get(), "r16"), "fill=red");
    EXPECT_EQ(css_of(d.get(), "r17"), "");
    // s0.css from the instruction plus the sixteen nested imports s1.css to s16.css.
    EXPECT_EQ(d->parser.sheet->loads, 17);
}

// Each level imports the next twice: 2^17 loads without a budget.
TEST(ImportBounds, DiamondsStopAtTheSheetBudget) {
    TempDir dir;
    // d0.css to d15.css import, and d16.css is the sixteenth nested import, so the depth limit
    // does not cut the tree and the load budget has to.
    for (int k = 0; k < 16; ++k) {
        std::string next = "d" + std::to_string(k + 1) + ".css";
        dir.write("d" + std::to_string(k) + ".css",
                  "@import '" + next + "'; @import '" + next + "'; #a{fill:red}");
    }
    dir.write("d16.css", "#a{stroke:blue}");
    svgdoc_status_t s = SVGDOC_STATUS_SUCCESS;
    Doc d = parse_file(dir, pi("d0.css"), "<rect id='a' width='1' height='1'/>", &s);
    ASSERT_EQ(s, SVGDOC_STATUS_SUCCESS);
    EXPECT_EQ(d->parser.sheet->loads, SVGDOC_CSS_MAX_SHEET_LOADS);
    // Loading goes depth first, so d16.css is reached after 17 loads, long before the budget runs
    // out. Its stroke precedes the fill of the importers, and the many repeats of a rule still
    // leave one entry per property.
    EXPECT_EQ(css_of(d.get(), "a"), "stroke=blue; fill=red");
}

// pK.css styles #rK; 260 instructions, 256 loads.
TEST(ImportBounds, InstructionsShareTheSheetBudget) {
    TempDir dir;
    std::string prolog, body;
    for (int k = 0; k < 260; ++k) {
        std::string id = "r" + std::to_string(k);
        dir.write("p" + std::to_string(k) + ".css", "#" + id + "{fill:red}");
        prolog += pi("p" + std::to_string(k) + ".css");
        body += "<rect id='" + id + "' width='1' height='1'/>";
    }
    svgdoc_status_t s = SVGDOC_STATUS_SUCCESS;
    Doc d = parse_file(dir, prolog, body, &s);
    ASSERT_EQ(s, SVGDOC_STATUS_SUCCESS);
    // Numbering starts at 0, so r255 belongs to the 256th sheet, the last within the budget, and
    // r256 to the first one refused.
    EXPECT_EQ(css_of(d.get(), "r255"), "fill=red");
    EXPECT_EQ(css_of(d.get(), "r256"), "");
    EXPECT_EQ(css_of(d.get(), "r259"), "");
    EXPECT_EQ(d->parser.sheet->loads, SVGDOC_CSS_MAX_SHEET_LOADS);
}

// With the byte budget lowered to 100: two 40-byte sheets fit, the third is refused and
// spends the rest, the fourth is not fetched.
TEST(ImportBounds, ByteBudgetCountsEveryFetchedSheet) {
    TempDir dir;
    std::string prolog, body;
    for (int k = 1; k <= 4; ++k) {
        std::string sheet = "#r" + std::to_string(k) + "{fill:red}";
        // Trailing spaces bring the 13 characters of the rule to exactly 40 bytes without changing
        // its meaning.
        sheet.resize(40, ' ');
        dir.write("b" + std::to_string(k) + ".css", sheet);
        prolog += pi("b" + std::to_string(k) + ".css");
        body += "<rect id='r" + std::to_string(k) + "' width='1' height='1'/>";
    }
    svgdoc_status_t s = SVGDOC_STATUS_SUCCESS;
    // The 0 keeps the default number of loads, so the byte budget of 100 is the limit that acts.
    Doc d = parse_file(dir, prolog, body, &s, "", 0, 100);
    ASSERT_EQ(s, SVGDOC_STATUS_SUCCESS);
    EXPECT_EQ(ids_with(d.get(), "fill"), "r1 r2");
    // After two sheets 80 bytes are used and 20 remain. The third needs 40 and is refused, yet it
    // counts as a load and raises loaded_bytes to 100, so the fourth is not tried.
    EXPECT_EQ(d->parser.sheet->loads, 3);
    EXPECT_EQ(d->parser.sheet->loaded_bytes, 100u);
}

// A sheet above the size limit (lowered to 20 bytes here) is refused whole; the document
// stays valid and the next sheet loads.
TEST(ImportBounds, OversizedSheetIgnored) {
    TempDir dir;
    // 21 bytes with its spaces, one over the limit. Cut to 20 it would still hold the complete
    // rule, so the absent fill shows that the sheet is dropped and not truncated. t.css has 17
    // bytes and fits.
    dir.write("big.css", "rect{fill:red}       ");
    dir.write("t.css", "rect{stroke:blue}");
    Doc d = new_doc();
    // Has to be set before parsing. parse_file() has no parameter for this limit, so the document
    // is put together by hand.
    d->parser.sheet->max_sheet_bytes = 20;
    std::string path = dir.write("doc.svg", pi("big.css") + pi("t.css") + svg_open +
                                                "<rect id='a' width='1' height='1'/></svg>");
    ASSERT_EQ(svgdoc_parse_uri(d.get(), path.c_str()), SVGDOC_STATUS_SUCCESS);
    EXPECT_EQ(css_of(d.get(), "a"), "stroke=blue");
}

// Calls the loader directly, without a document, to see the statuses that a parse does not pass
// on.
TEST(ImportBounds, LoadRefusesOnceTheBudgetIsSpent) {
    TempDir dir;
    std::string path = dir.write("s.css", "rect{fill:red}");
    svgdoc_uri_t *uri = nullptr;
    ASSERT_EQ(svgdoc_uri_from_posix_path(path.c_str(), &uri), SVGDOC_STATUS_SUCCESS);
    svgdoc_css_sheet_t *sheet = nullptr;
    ASSERT_EQ(svgdoc_css_sheet_new(&sheet), SVGDOC_STATUS_SUCCESS);
    sheet->max_loads = 1;
    EXPECT_EQ(svgdoc_css_sheet_load(sheet, uri), SVGDOC_STATUS_SUCCESS);
    // The same URI loaded a moment ago, so the refusal is due to the spent budget and not to the
    // file.
    EXPECT_EQ(svgdoc_css_sheet_load(sheet, uri), SVGDOC_STATUS_NO_MEMORY);
    // The budget is already spent here, so this status shows that a null URI is rejected before
    // the budget is considered.
    EXPECT_EQ(svgdoc_css_sheet_load(sheet, nullptr), SVGDOC_STATUS_INVALID_CALL);
    svgdoc_css_sheet_free(sheet);
    // The loads did not take over the URI: it was passed twice and is still freed here.
    svgdoc_uri_free(uri);
}

} // namespace
