// Whole documents through the trace program, compared line by line with their golden
// traces in tests/data/trace/: groups, nested viewports, a symbol drawn through use, text
// runs and chunks, and an element with much style.

#include "process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kData = std::string(PEL_TEST_DATA) + "/trace/";

std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Reports the first line that differs, with its number, rather than two whole traces.
void expect_same_lines(const std::vector<std::string> &got, const std::vector<std::string> &want) {
    size_t n = std::min(got.size(), want.size());
    for (size_t i = 0; i < n; ++i)
        ASSERT_EQ(got[i], want[i]) << "first difference at line " << i + 1;
    EXPECT_EQ(got.size(), want.size()) << "line counts differ";
}

class GoldenTrace : public ::testing::TestWithParam<const char *> {};

// Read from standard input, the document has no URI: empty parentheses.
TEST_P(GoldenTrace, FromStandardInput) {
    const std::string name = GetParam();
    testsupport::ProcessResult r =
        testsupport::run_process({TRACE_DUMP, "-"}, "", "", kData + name + ".svg");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> want = lines_of(testsupport::read_file(kData + name + ".trace"));
    ASSERT_FALSE(want.empty());
    expect_same_lines(lines_of(r.out), want);
}

// Read by file name, the same trace framed by the document's URI.
TEST_P(GoldenTrace, FromAFileNamedByItsUri) {
    const std::string name = GetParam();
    const std::string path = kData + name + ".svg";
    testsupport::ProcessResult r = testsupport::run_process({TRACE_DUMP, path});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> want = lines_of(testsupport::read_file(kData + name + ".trace"));
    ASSERT_GE(want.size(), 2u);
    ASSERT_EQ(want.front(), "in_document()");
    ASSERT_EQ(want.back(), "out_document()");
    want.front() = "in_document(file://" + path + ")";
    want.back() = "out_document(file://" + path + ")";
    expect_same_lines(lines_of(r.out), want);
}

INSTANTIATE_TEST_SUITE_P(Documents, GoldenTrace,
                         ::testing::Values("groups", "nested_svg", "use_symbol", "text_runs",
                                           "style_heavy"),
                         [](const ::testing::TestParamInfo<const char *> &test_info) {
                             return std::string(test_info.param);
                         });

} // namespace
