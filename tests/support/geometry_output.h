#pragma once

// Documents run through the trace program (trace lines) and through pel (the movie read
// back with the independent SWF reader). The including test target defines TRACE_DUMP.

#include "process.h"
#include "swfread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace outfix {

#define OUTFIX_OPEN                                                                                \
    "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "          \
    "width='500' height='500'>"

// The trace of a document body, one line a call, indentation removed; "status" lines hold
// the exit status when it is not 0.
inline std::vector<std::string> trace(const std::string &body) {
    auto r = testsupport::run_process({TRACE_DUMP, "-"}, OUTFIX_OPEN + body + "</svg>");
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < r.out.size()) {
        size_t end = r.out.find('\n', start);
        if (end == std::string::npos) end = r.out.size();
        std::string line = r.out.substr(start, end - start);
        line.erase(0, line.find_first_not_of(' '));
        lines.push_back(line);
        start = end + 1;
    }
    if (r.status != 0) lines.push_back("status " + std::to_string(r.status) + ": " + r.err);
    return lines;
}

// Lines from the first that starts with from to the first after it that starts with to.
inline std::vector<std::string> section(const std::vector<std::string> &lines,
                                        const std::string &from, const std::string &to) {
    std::vector<std::string> out;
    bool in = false;
    for (const std::string &l : lines) {
        if (!in && l.rfind(from, 0) == 0) in = true;
        if (!in) continue;
        out.push_back(l);
        if (out.size() > 1 && l.rfind(to, 0) == 0) break;
    }
    return out;
}

inline std::string joined(const std::vector<std::string> &lines) {
    std::string s;
    for (const std::string &l : lines)
        s += l + "\n";
    return s;
}

// The movie pel writes for a document body; failures of the run or the file are reported.
inline swfread::Movie convert(const std::string &body) {
    testsupport::TempDir dir;
    const std::string svg = dir.write("in.svg", OUTFIX_OPEN + body + "</svg>");
    const std::string swf = dir.file("out.swf");
    auto r = testsupport::run_pel({svg, swf});
    EXPECT_EQ(r.status, 0) << r.err;
    swfread::Movie m = swfread::parse_file(swf);
    EXPECT_TRUE(m.ok) << m.error;
    for (const std::string &p : swfread::check_movie(m))
        ADD_FAILURE() << p;
    return m;
}

// The drawn shapes in definition order.
inline std::vector<const swfread::Shape *> shapes(const swfread::Movie &m) {
    std::vector<const swfread::Shape *> out;
    for (const swfread::Tag &t : m.tags)
        if (const swfread::Shape *s = t.shape()) out.push_back(s);
    return out;
}

} // namespace outfix
