#include "bridge_test_support.h"
#include "recorder.h"

#include <gtest/gtest.h>

#include <string>

using namespace bridgetest;

namespace {

// A fill from a style sheet, a stroke from a style attribute and an important opacity all
// reach the engine, and the trace prints them.
TEST(CssRender, SheetAndAttributeStylesReachTheEngine) {
    svgdoc_status_t s = SVGDOC_STATUS_SUCCESS;
    Doc d = parse_body("<rect width='4' height='4' opacity='0.25' style='stroke:#0000ff;"
                       "opacity:0.75'/><style>rect{fill:#ff0000} svg rect{opacity:0.5 "
                       "!important}</style>",
                       &s);
    ASSERT_EQ(s, SVGDOC_STATUS_SUCCESS);
    ASSERT_EQ(svgdoc_enable_trace(d.get()), 0);
    rec::Recorder r;
    testing::internal::CaptureStdout();
    svgdoc_status_t status = svgdoc_render(d.get(), &rec::address_ops(), &r);
    std::string trace = testing::internal::GetCapturedStdout();
    ASSERT_EQ(status, SVGDOC_STATUS_SUCCESS);
    size_t element = trace.find("begin_element");
    ASSERT_NE(element, std::string::npos) << trace;
    std::string rect = trace.substr(element);
    size_t opacity = rect.find("set_opacity(0.500000)");
    size_t fill = rect.find("set_fill_paint(color, #ff0000)");
    size_t stroke = rect.find("set_stroke_paint(color, #0000ff)");
    EXPECT_NE(opacity, std::string::npos) << rect;
    EXPECT_NE(fill, std::string::npos) << rect;
    EXPECT_NE(stroke, std::string::npos) << rect;
}

} // namespace
