#pragma once

#include "doc_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace styletest {

// The style calls (between begin_style and end_style) of the first element whose opening
// call starts with opening; "" for the first style of the render (the root's).
inline std::string style_after(const rec::Recorder &log, const std::string &opening) {
    size_t i = 0;
    if (!opening.empty()) {
        while (i < log.calls.size() && log.calls[i].rfind(opening, 0) != 0)
            ++i;
        if (i == log.calls.size()) return "<no " + opening + ">";
    }
    while (i < log.calls.size() && log.calls[i] != "begin_style()")
        ++i;
    std::string out;
    for (++i; i < log.calls.size() && log.calls[i] != "end_style()"; ++i)
        out += (out.empty() ? "" : " ") + log.calls[i];
    if (i == log.calls.size()) out += " <no end_style>";
    return out;
}

// Renders body (inside the root) and returns the style calls of the element with id "t".
inline std::string style_of_target(const std::string &body, rec::Recorder &log,
                                   svgdoc_status_t *status = nullptr) {
    svgdoc_status_t st;
    docfix::Doc d = docfix::parse_body(body, &st);
    if (status) *status = st;
    if (st != 0) return "<parse failed " + std::to_string(st) + ">";
    EXPECT_EQ(svgdoc_render(d.get(), &rec::ops(), &log), 0) << body;
    return style_after(log, "begin_element('t'");
}

} // namespace styletest
