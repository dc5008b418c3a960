/*
 * Checks which trace a document holds after enabling and attaching, and who must free it. The
 * tests read the trace and owns_trace fields directly: enabling sets owns_trace to 1, while
 * attaching a trace created elsewhere leaves it 0 and its creator destroys it.
 */
#include "document/document_record.h"
#include "support.h"

#include "trace/trace.h"

#include <gtest/gtest.h>

namespace {

TEST(TraceAttach, EnableTwiceAttachesOne) {
    doc_ptr d = new_document();
    ASSERT_EQ(svgdoc_enable_trace(d.get()), 0);
    svgdoc_trace_t *first = d->trace;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(d->owns_trace, 1);
    ASSERT_EQ(svgdoc_enable_trace(d.get()), 0);
    EXPECT_EQ(d->trace, first);
}

TEST(TraceAttach, ReattachingTheOwnedTraceKeepsIt) {
    doc_ptr d = new_document();
    ASSERT_EQ(svgdoc_enable_trace(d.get()), 0);
    svgdoc_trace_t *owned = d->trace;
    EXPECT_EQ(svgdoc_attach_trace(d.get(), owned, 0), 0);
    EXPECT_EQ(d->trace, owned);
    EXPECT_EQ(d->owns_trace, 1); // still freed exactly once, with the document
}

TEST(TraceAttach, BorrowedTraceOutlivesTheDocument) {
    svgdoc_trace_t *shared = nullptr;
    ASSERT_EQ(svgdoc_trace_create(&shared), 0);
    {
        // The inner scope destroys the document first, so the shared trace is still there to be
        // destroyed afterwards.
        doc_ptr d = new_document();
        ASSERT_EQ(svgdoc_enable_trace(d.get()), 0); // replaced and freed by the attach
        EXPECT_EQ(svgdoc_attach_trace(d.get(), shared, 0), 0);
        EXPECT_EQ(d->owns_trace, 0);
    }
    svgdoc_trace_destroy(shared);
}

TEST(TraceAttach, RenderThroughTheTraceLeavesNoFrame) {
    svgdoc_status_t s;
    doc_ptr d = parse_text(SVG_OPEN "<g><rect width='1' height='1'/></g></svg>", &s);
    ASSERT_EQ(s, 0);
    ASSERT_EQ(svgdoc_enable_trace(d.get()), 0);
    // A zeroed table with a null closure is enough for the render to succeed.
    svgdoc_render_ops_t none{};
    EXPECT_EQ(svgdoc_render(d.get(), &none, nullptr), 0);
    EXPECT_EQ(d->trace->frames, nullptr);
}

} // namespace
