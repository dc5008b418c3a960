/*
 * Checks the engine's life cycle, its operation table and its handling of calls it has to refuse.
 * Tests without the fixture create and destroy an engine by hand, with no cairo context set; the
 * others use the fixture's context. A replaced nothrow operator new lets a test choose which
 * allocation fails, through one shared counter that has to go back to -1 afterwards. Several tests
 * provoke an error first and then draw a small rectangle or repaint, to show that the caller's
 * context still works.
 */
#include "raster_fixture.h"

#include <atomic>
#include <cstdlib>
#include <new>

using namespace rfix;

// Allocation failures for the engine's own records: the nothrow allocations, counted down.
namespace {
// Number of nothrow allocations that still succeed. At 0 they return null until the counter is
// reset; -1 turns the counting off.
std::atomic<int> nothrow_left{-1};
}

// Replaces the nothrow form for the whole program, while plain new goes on as usual. With the
// counter at 1, the first call lowers it to 0 and succeeds, and the second returns null. Memory
// comes from plain operator new, so ordinary delete can release it.
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
    int left = nothrow_left.load();
    if (left == 0) return nullptr;
    if (left > 0) nothrow_left.store(left - 1);
    try {
        return ::operator new(size);
    } catch (...) {
        // The function is noexcept, so an escaping bad_alloc would end the program instead of
        // reporting null.
        return nullptr;
    }
}

TEST(RasterEngine, CreateReportsNoMemoryAndLeavesNothing) {
    // Every allocation point of create in turn; ASan reports anything left behind.
    for (int fail_at = 0; fail_at < 2; ++fail_at) {
        // A value that is not null, so the later check proves that a failed create writes null to
        // the pointer.
        raster_engine_t *engine = reinterpret_cast<raster_engine_t *>(0x1);
        nothrow_left.store(fail_at);
        svgdoc_status_t s = raster_engine_create(&engine);
        // Counting is switched off before the checks, so nothing they allocate is affected.
        nothrow_left.store(-1);
        EXPECT_EQ(s, SVGDOC_STATUS_NO_MEMORY) << fail_at;
        EXPECT_EQ(engine, nullptr) << fail_at;
    }
}

TEST(RasterEngine, TableLeavesTheUnsupportedSlotsEmpty) {
    raster_engine_t *engine = nullptr;
    ASSERT_EQ(raster_engine_create(&engine), 0);
    const svgdoc_render_ops_t *ops = nullptr;
    void *closure = nullptr;
    raster_engine_get_render_ops(engine, &ops, &closure);
    EXPECT_EQ(closure, engine);
    // Views the table as an array of pointers so that slots can be checked by index. The assertion
    // below ensures that the table is nothing but that many pointers; a changed table stops the
    // build here.
    const void *const *slots = reinterpret_cast<const void *const *>(ops);
    static_assert(sizeof(svgdoc_render_ops_t) == SVGDOC_RENDER_OPS_SLOT_COUNT * sizeof(void *));
    // Positions in the table, counted from 0. Reordering the operations or adding a handler for
    // one of these means changing this list.
    const int empty[] = {6, 8, 9, 10, 19, 20, 21, 22, 33, 34};
    for (int slot = 0; slot < SVGDOC_RENDER_OPS_SLOT_COUNT; ++slot) {
        bool should_be_empty = false;
        for (int e : empty)
            should_be_empty |= e == slot;
        EXPECT_EQ(slots[slot] == nullptr, should_be_empty) << "slot " << slot;
    }
    EXPECT_EQ(raster_engine_destroy(engine), 0);
}

TEST(RasterEngine, HandlersWithoutContextAreInvalidCalls) {
    raster_engine_t *engine = nullptr;
    ASSERT_EQ(raster_engine_create(&engine), 0);
    const svgdoc_render_ops_t *ops = nullptr;
    void *closure = nullptr;
    raster_engine_get_render_ops(engine, &ops, &closure);
    svgdoc_length_t l = px(1);
    EXPECT_EQ(ops->begin_group(closure, 0.5, nullptr, nullptr), SVGDOC_STATUS_INVALID_CALL);
    EXPECT_EQ(ops->begin_element(closure, nullptr, nullptr), SVGDOC_STATUS_INVALID_CALL);
    EXPECT_EQ(ops->render_line(closure, &l, &l, &l, &l), SVGDOC_STATUS_INVALID_CALL);
    EXPECT_EQ(ops->render_text(closure, "a"), SVGDOC_STATUS_INVALID_CALL);
    // Rendering with a null context is refused in the same way as drawing before a context is set.
    EXPECT_EQ(raster_engine_render(engine, nullptr), SVGDOC_STATUS_INVALID_CALL);
    EXPECT_EQ(raster_engine_destroy(engine), 0);
}

using RasterEngineCanvas = Canvas;

TEST_F(RasterEngineCanvas, UnbalancedEndsAreRefusedAndLeaveTheCallerContextSound) {
    // Nothing has been begun, so there is nothing to pop. Letting cairo run an unmatched restore
    // would put the caller's context into an error state.
    EXPECT_EQ(ops->end_element(closure), SVGDOC_STATUS_INVALID_CALL);
    EXPECT_EQ(ops->end_group(closure, 0.5), SVGDOC_STATUS_INVALID_CALL);
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
    begin(color_paint(0x0000ff));
    ASSERT_EQ(rect(0, 0, 10, 10), 0);
    end();
    EXPECT_EQ(pixel(5, 5), argb(255, 0, 0, 255));
}

TEST_F(RasterEngineCanvas, DestroyAfterAnUnfinishedGroupKeepsTheCallerContext) {
    // A render that fails inside opacity groups never ends them.
    ASSERT_EQ(ops->begin_group(closure, 0.5, nullptr, nullptr), 0);
    ASSERT_EQ(ops->begin_group(closure, 0.25, nullptr, nullptr), 0);
    begin(color_paint(0xff0000));
    ASSERT_EQ(rect(0, 0, 10, 10), 0);
    // Two groups and one element are still open here, and destroy has to release them without
    // touching the caller's context.
    EXPECT_EQ(raster_engine_destroy(engine), 0);
    // Keeps TearDown from destroying the engine a second time.
    engine = nullptr;
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
    cairo_set_source_rgb(cr, 0, 1, 0);
    cairo_paint(cr);
    EXPECT_EQ(pixel(5, 5), argb(255, 0, 255, 0));
}

TEST_F(RasterEngineCanvas, ResultIsPremultipliedBlueGreenRedAlpha) {
    svgdoc_paint_t fill = color_paint(0xff8000);
    begin(fill);
    ASSERT_EQ(ops->set_fill_opacity(closure, 0.5), 0);
    ASSERT_EQ(rect(0, 0, 10, 10), 0);
    end();
    // Cairo requires a flush before the pixel memory is read directly.
    cairo_surface_flush(surface);
    const unsigned char *bytes = cairo_image_surface_get_data(surface);
    // Little-endian ARGB32: blue, green, red, alpha in memory; colour scaled by alpha.
    EXPECT_EQ(bytes[0], 0);
    // Green is 0x80, 128, and half opacity makes it 64; red goes from 255 to about 128, the same
    // as alpha.
    EXPECT_NEAR(bytes[1], 64, 1);
    EXPECT_NEAR(bytes[2], 128, 1);
    EXPECT_NEAR(bytes[3], 128, 1);
}

TEST_F(RasterEngineCanvas, RenderWithoutDocumentUsesTheEmptyOwnDocument) {
    EXPECT_EQ(raster_engine_render_document(engine, nullptr, cr), SVGDOC_STATUS_EMPTY_DOCUMENT);
    EXPECT_EQ(raster_engine_render(engine, cr), SVGDOC_STATUS_EMPTY_DOCUMENT);
    // Starting at -1 shows that the zeros were written by the call.
    int w = -1, h = -1;
    raster_engine_get_size(engine, &w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

TEST_F(RasterEngineCanvas, ParsedOwnDocumentIsSizedAndRendered) {
    const char text[] = "<svg xmlns='http://www.w3.org/2000/svg' width='1in' height='20.6'>"
                        "<path d='M10 10 H40 V40 H10 Z' fill='#00ff00'/></svg>";
    // The length leaves out the terminating null character.
    ASSERT_EQ(raster_engine_parse_buffer(engine, text, sizeof text - 1), 0);
    int w = 0, h = 0;
    raster_engine_get_size(engine, &w, &h);
    // One inch counts as 90 pixels, and the height of 20.6 is rounded to 21.
    EXPECT_EQ(w, 90);
    EXPECT_EQ(h, 21);
    EXPECT_EQ(raster_engine_render(engine, cr), 0);
    EXPECT_EQ(pixel(20, 20), argb(255, 0, 255, 0));
    EXPECT_EQ(pixel(5, 5), 0u);
}

TEST_F(RasterEngineCanvas, PushWithoutMemoryFailsTheElementOnly) {
    // At 0 the counter stays at 0, so both calls below fail. Their results are kept and checked
    // after it is reset.
    nothrow_left.store(0);
    const svgdoc_status_t element = ops->begin_element(closure, nullptr, nullptr);
    const svgdoc_status_t group = ops->begin_group(closure, 0.5, nullptr, nullptr);
    nothrow_left.store(-1);
    EXPECT_EQ(element, SVGDOC_STATUS_NO_MEMORY);
    EXPECT_EQ(group, SVGDOC_STATUS_NO_MEMORY);
    // Nothing was pushed: the stack is still at its root, the caller's context current.
    EXPECT_EQ(ops->end_element(closure), SVGDOC_STATUS_INVALID_CALL);
    EXPECT_EQ(engine->cr, cr);
    begin(color_paint(0x0000ff));
    ASSERT_EQ(rect(0, 0, 10, 10), 0);
    end();
    EXPECT_EQ(pixel(5, 5), argb(255, 0, 0, 255));
}
