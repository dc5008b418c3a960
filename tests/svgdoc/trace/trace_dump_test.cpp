/*
 * Runs the trace program as a child process through the shell and checks its exit status and the
 * first and last lines of its output. Documents arrive by standard input, by file name or as
 * broken input, which shows when a URI appears and when nothing is printed.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

// The trace program on whole documents: the document markers around a render.

namespace {

struct Output {
    std::string out;
    int status = -1;
};

// Collects standard output only. The status stays -1 when the pipe can't be opened or the child
// doesn't exit normally.
Output run(const std::string &command) {
    Output r;
    FILE *p = popen(command.c_str(), "r");
    if (!p) return r;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0)
        r.out.append(buffer, n);
    int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

std::string first_line(const std::string &text) {
    return text.substr(0, text.find('\n'));
}

std::string last_line(const std::string &text) {
    if (text.empty()) return text;
    size_t end = text.back() == '\n' ? text.size() - 1 : text.size();
    // For "a\nb\n" end is 3 and start is 1, which gives "b". With a single line, start is npos and
    // start + 1 wraps to 0.
    size_t start = text.rfind('\n', end - 1);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start + 1));
}

const std::string kDocument = std::string(PEL_TEST_DATA) + "/trace/two_rects.svg";

TEST(TraceDump, StandardInputHasNoDocumentUri) {
    Output r = run(std::string(TRACE_DUMP) + " - < '" + kDocument + "'");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(first_line(r.out), "in_document()");
    EXPECT_EQ(last_line(r.out), "out_document()");
    EXPECT_NE(r.out.find("\n  begin_render\n"), std::string::npos);
}

TEST(TraceDump, AFileIsNamedByItsUri) {
    Output r = run(std::string(TRACE_DUMP) + " '" + kDocument + "'");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(first_line(r.out), "in_document(file://" + kDocument + ")");
    EXPECT_EQ(last_line(r.out), "out_document(file://" + kDocument + ")");
}

TEST(TraceDump, AnUnreadableDocumentFailsWithoutTrace) {
    Output r = run(std::string(TRACE_DUMP) + " /nonexistent/none.svg 2>/dev/null");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // The shell reports the status of the last command in a pipeline, so this is the trace
    // program's status, not that of printf.
    Output bad = run("printf '<svg' | " + std::string(TRACE_DUMP) + " - 2>/dev/null");
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.out, "");
}

} // namespace
