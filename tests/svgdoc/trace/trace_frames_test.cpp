/*
 * Drives the trace's frame stack directly, without parsing a document: a test pushes a frame
 * around a recording engine, fetches the table and closure for that frame, calls operations
 * through them and pops the frame. What the trace prints is compared with exact text, and what the
 * recorder logged shows which engine the calls reached. A push that passes the trace's own table
 * and closure is a re-entry and goes on to the engine below, while a push with any other engine
 * opens a render of its own. Pops must come in reverse order of the pushes, and they also restore
 * the indentation.
 */
#include "trace_fixture.h"

#include <algorithm>
#include <string>

// The frame stack: which engine the calls go to, the document and render markers, the
// indentation across nested renders, and the slot filtering.

namespace {

using rec::address_ops;
using rec::Recorder;
using tracetest::captured;
using tracetest::make_trace;
using tracetest::make_uri;

// The table and closure that a caller would hand to the rendering code. They belong together,
// because the operations in the table expect this closure.
struct Pair {
    const svgdoc_render_ops_t *ops = nullptr;
    void *closure = nullptr;
};

// Reads the pair for the frame that is on top at this moment, so the tests call it again after
// each push whose table they want to use.
Pair pair_of(svgdoc_trace_t *t) {
    Pair p;
    svgdoc_trace_get_ops(t, &p.ops, &p.closure);
    return p;
}

TEST(TraceFrames, ADocumentWithoutUriShowsEmptyParentheses) {
    auto t = make_trace();
    Recorder r;
    std::string out = captured([&] {
        ASSERT_EQ(svgdoc_trace_push_frame(t.get(), nullptr, &address_ops(), &r), 0);
        // One level comes from in_document and one from begin_render, so the first operation would
        // be printed with four spaces.
        EXPECT_EQ(t->depth, 2);
        svgdoc_trace_pop_frame(t.get());
    });
    EXPECT_EQ(out, "in_document()\n  begin_render\n  end_render\nout_document()\n");
    EXPECT_EQ(t->depth, 0);
    EXPECT_EQ(t->frames, nullptr);
}

TEST(TraceFrames, ElementRendersOfTheSameDocumentAddNoLines) {
    auto t = make_trace();
    auto uri = make_uri("file:///work/a.svg");
    Recorder r;
    std::string out = captured([&] {
        ASSERT_EQ(svgdoc_trace_push_frame(t.get(), uri.get(), &address_ops(), &r), 0);
        Pair p = pair_of(t.get());
        // The closure is the trace itself. This is how a later push can tell a re-entry from a new
        // engine.
        ASSERT_EQ(p.closure, t.get());
        // The element render re-enters with the trace's own pair.
        ASSERT_EQ(svgdoc_trace_push_frame(t.get(), uri.get(), p.ops, p.closure), 0);
        // The element name and number are stored in the trace and appear in angle brackets after
        // the next begin_group line.
        svgdoc_trace_set_element(t.get(), "svg", 2);
        Pair q = pair_of(t.get());
        (void)svgdoc_ops_begin_group(q.ops, q.closure, 1.0, nullptr, nullptr);
        (void)svgdoc_ops_end_group(q.ops, q.closure, 1.0);
        // This frame printed nothing when it was pushed, so its pop prints nothing either. The
        // closing lines come from the pop after it.
        svgdoc_trace_pop_frame(t.get());
        svgdoc_trace_pop_frame(t.get());
    });
    EXPECT_EQ(out, "in_document(file:///work/a.svg)\n"
                   "  begin_render\n"
                   "    begin_group(1.000000, NULL, NULL)  <svg, 2>\n"
                   "    end_group(1.000000)\n"
                   "  end_render\n"
                   "out_document(file:///work/a.svg)\n");
    // The re-entry went on to the engine of the frame below.
    EXPECT_EQ(r.calls, (std::vector<std::string>{"begin_group(1,null,null)", "end_group(1)"}));
}

TEST(TraceFrames, ContentFromAnotherDocumentIsFramedByItsUri) {
    auto t = make_trace();
    auto main_uri = make_uri("file:///work/a.svg");
    auto other_uri = make_uri("http://example.org/defs.svg");
    Recorder r;
    std::string out = captured([&] {
        ASSERT_EQ(svgdoc_trace_push_frame(t.get(), main_uri.get(), &address_ops(), &r), 0);
        Pair p = pair_of(t.get());
        // The URI differs but the engine is the trace's own pair, so the document lines are
        // printed without render markers. The content moves from depth 2 to depth 3, which is six
        // spaces.
        ASSERT_EQ(svgdoc_trace_push_frame(t.get(), other_uri.get(), p.ops, p.closure), 0);
        Pair q = pair_of(t.get());
        (void)svgdoc_ops_set_opacity(q.ops, q.closure, 0.5);
        // The pair p belongs to the first frame, which is still open, so it can be used again once
        // the inner frame is gone.
        svgdoc_trace_pop_frame(t.get());
        (void)svgdoc_ops_set_opacity(p.ops, p.closure, 1.0);
        svgdoc_trace_pop_frame(t.get());
    });
    EXPECT_EQ(out, "in_document(file:///work/a.svg)\n"
                   "  begin_render\n"
                   "    in_document(http://example.org/defs.svg)\n"
                   "      set_opacity(0.500000)\n"
                   "    out_document(http://example.org/defs.svg)\n"
                   "    set_opacity(1.000000)\n"
                   "  end_render\n"
                   "out_document(file:///work/a.svg)\n");
    // Both opacity calls arrive at the one recorder, since the other document has no engine of its
    // own.
    EXPECT_EQ(r.calls.size(), 2u);
}

// Stacks three frames to show that the document lines and the render lines are decided separately:
// a new URI adds the first, a new engine adds the second.
TEST(TraceFrames, ADefinitionDrawnForAnotherEngineOpensARenderOfItsOwn) {
    auto t = make_trace();
    auto main_uri = make_uri("file:///a.svg");
    auto defs_uri = make_uri("file:///defs.svg");
    Recorder outer, inner;
    std::string out = captured([&] {
        // After this push the depth is 2, and the group opened below raises it to 3. The nested
        // begin_render line therefore starts with six spaces.
        ASSERT_EQ(svgdoc_trace_push_frame(t.get(), main_uri.get(), &address_ops(), &outer), 0);
        Pair p = pair_of(t.get());
        (void)svgdoc_ops_begin_group(p.ops, p.closure, 1.0, "root", nullptr);
        // Same document, new engine: one level deeper.
        ASSERT_EQ(svgdoc_trace_push_frame(t.get(), main_uri.get(), &address_ops(), &inner), 0);
        // The calls made through q must reach the inner recorder, although the outer group is
        // still open.
        Pair q = pair_of(t.get());
        (void)svgdoc_ops_set_opacity(q.ops, q.closure, 0.25);
        // Another document and a new engine: two levels deeper.
        ASSERT_EQ(svgdoc_trace_push_frame(t.get(), defs_uri.get(), &address_ops(), &inner), 0);
        // The depth is now 6: in_document was printed at depth 4 and begin_render at depth 5, so
        // the fill opacity line has twelve spaces.
        Pair s = pair_of(t.get());
        (void)svgdoc_ops_set_fill_opacity(s.ops, s.closure, 0.75);
        // Closes the definition's document first and then the nested render, so the depth goes
        // from 6 to 4 and then to 3, where the outer group can be ended.
        svgdoc_trace_pop_frame(t.get());
        svgdoc_trace_pop_frame(t.get());
        (void)svgdoc_ops_end_group(p.ops, p.closure, 1.0);
        svgdoc_trace_pop_frame(t.get());
    });
    EXPECT_EQ(out, "in_document(file:///a.svg)\n"
                   "  begin_render\n"
                   "    begin_group(1.000000, 'root', NULL)  <NULL, 0>\n"
                   "      begin_render\n"
                   "        set_opacity(0.250000)\n"
                   "        in_document(file:///defs.svg)\n"
                   "          begin_render\n"
                   "            set_fill_opacity(0.750000)\n"
                   "          end_render\n"
                   "        out_document(file:///defs.svg)\n"
                   "      end_render\n"
                   "    end_group(1.000000)\n"
                   "  end_render\n"
                   "out_document(file:///a.svg)\n");
    // The outer engine sees its own group and nothing of the two nested renders.
    EXPECT_EQ(outer.calls,
              (std::vector<std::string>{"begin_group(1,'root',null)", "end_group(1)"}));
    // The two nested frames share one recorder, so their calls appear in a single list in the
    // order they were made.
    EXPECT_EQ(inner.calls,
              (std::vector<std::string>{"set_opacity(0.25)", "set_fill_opacity(0.75)"}));
}

// Begin operations raise the depth and end operations lower it, so a render that stops halfway
// leaves the depth too high. The frame has to put it back when it is popped.
TEST(TraceFrames, ANestedRenderThatFailsLeavesTheIndentationAsBefore) {
    auto t = make_trace();
    Recorder outer, inner;
    // Only the inner engine fails, and only on this operation. The group and the element before it
    // succeed and each add a level.
    inner.fail_on = "render_rect";
    inner.fail_status = SVGDOC_STATUS_IO_ERROR;
    svgdoc_length_t l = {1, SVGDOC_LENGTH_UNIT_PX, SVGDOC_ORIENTATION_OTHER};
    std::string out = captured([&] {
        ASSERT_EQ(svgdoc_trace_push_frame(t.get(), nullptr, &address_ops(), &outer), 0);
        Pair p = pair_of(t.get());
        (void)svgdoc_ops_begin_group(p.ops, p.closure, 1.0, nullptr, nullptr);
        // Pushed at depth 3, inside the outer group. This is the depth that the pop must bring
        // back.
        ASSERT_EQ(svgdoc_trace_push_frame(t.get(), nullptr, &address_ops(), &inner), 0);
        Pair q = pair_of(t.get());
        (void)svgdoc_ops_begin_group(q.ops, q.closure, 1.0, "p", nullptr);
        (void)svgdoc_ops_begin_element(q.ops, q.closure, nullptr, nullptr);
        // The engine's status comes back unchanged through the trace. The line is still printed,
        // at depth 6, because the arguments are known whatever the outcome.
        EXPECT_EQ(svgdoc_ops_render_rect(q.ops, q.closure, &l, &l, &l, &l, &l, &l), 2);
        // The render stops here: nothing closes the group and the element.
        svgdoc_trace_pop_frame(t.get());
        (void)svgdoc_ops_set_opacity(p.ops, p.closure, 1.0);
        (void)svgdoc_ops_end_group(p.ops, p.closure, 1.0);
        svgdoc_trace_pop_frame(t.get());
    });
    EXPECT_EQ(out, "in_document()\n"
                   "  begin_render\n"
                   "    begin_group(1.000000, NULL, NULL)  <NULL, 0>\n"
                   "      begin_render\n"
                   "        begin_group(1.000000, 'p', NULL)  <NULL, 0>\n"
                   "          begin_element(NULL, NULL)  <NULL, 0>\n"
                   "            render_rect(1.000000px, 1.000000px, 1.000000px, 1.000000px, "
                   "1.000000px, 1.000000px)\n"
                   "      end_render\n"
                   "      set_opacity(1.000000)\n"
                   "    end_group(1.000000)\n"
                   "  end_render\n"
                   "out_document()\n");
    EXPECT_EQ(t->depth, 0);
}

// The same unfinished state as in the nested case, but with no outer render around it. The group
// and the element leave the depth at 4, and the pop must still end at 0.
TEST(TraceFrames, AFailedTopLevelRenderStillEndsAtDepthZero) {
    auto t = make_trace();
    Recorder r;
    std::string out = captured([&] {
        ASSERT_EQ(svgdoc_trace_push_frame(t.get(), nullptr, &address_ops(), &r), 0);
        Pair p = pair_of(t.get());
        (void)svgdoc_ops_begin_group(p.ops, p.closure, 1.0, nullptr, nullptr);
        (void)svgdoc_ops_begin_element(p.ops, p.closure, nullptr, nullptr);
        svgdoc_trace_pop_frame(t.get());
    });
    // Only the tail is compared, because the point here is the indentation of the closing lines.
    EXPECT_EQ(out.substr(out.size() - std::string("  end_render\nout_document()\n").size()),
              "  end_render\nout_document()\n");
    EXPECT_EQ(t->depth, 0);
}

// The trace's own pair means "use the engine of the frame below". With an empty stack there is no
// such frame, so the push is refused before it prints or stores anything.
TEST(TraceFrames, ReEntryWithoutAFrameFailsAndPrintsNothing) {
    auto t = make_trace();
    std::string out = captured([&] {
        EXPECT_EQ(svgdoc_trace_push_frame(t.get(), nullptr, &svgdoc_trace_render_ops, t.get()),
                  SVGDOC_STATUS_INTERNAL_ERROR);
        svgdoc_trace_pop_frame(t.get()); // an empty stack: nothing happens
    });
    EXPECT_EQ(out, "");
    EXPECT_EQ(t->frames, nullptr);
    EXPECT_EQ(t->depth, 0);
}

// The closure is returned even without a frame, but the table is null because there is no engine
// whose slots it could follow. Trace operations called directly then return an internal error and
// print no line.
TEST(TraceFrames, WithoutAFrameThereIsNoTableAndOperationsRefuse) {
    auto t = make_trace();
    Pair p = pair_of(t.get());
    EXPECT_EQ(p.ops, nullptr);
    EXPECT_EQ(p.closure, t.get());
    std::string out = captured([&] {
        EXPECT_EQ(svgdoc_trace_set_opacity(t.get(), 1.0), SVGDOC_STATUS_INTERNAL_ERROR);
        double advance = -1;
        EXPECT_EQ(svgdoc_trace_set_text_advance_x(t.get(), "x", &advance),
                  SVGDOC_STATUS_INTERNAL_ERROR);
    });
    EXPECT_EQ(out, "");
}

TEST(TraceFrames, DestroyPopsTheFramesStillOpen) {
    auto main_uri = make_uri("file:///a.svg");
    auto defs_uri = make_uri("file:///b.svg");
    Recorder r;
    // A plain pointer is used because the test destroys the trace itself. The owning type from the
    // fixture would destroy it a second time.
    svgdoc_trace_t *t = nullptr;
    ASSERT_EQ(svgdoc_trace_create(&t), 0);
    std::string out = captured([&] {
        ASSERT_EQ(svgdoc_trace_push_frame(t, main_uri.get(), &address_ops(), &r), 0);
        // The engine is the same as before but is passed directly, not as the trace's pair, so it
        // opens a new render with its own markers.
        ASSERT_EQ(svgdoc_trace_push_frame(t, defs_uri.get(), &address_ops(), &r), 0);
        // The frames are closed from the innermost outwards, with the same lines that explicit
        // pops would print. The URIs must still be alive here, since they are printed again.
        svgdoc_trace_destroy(t);
        svgdoc_trace_destroy(nullptr);
    });
    EXPECT_EQ(out, "in_document(file:///a.svg)\n"
                   "  begin_render\n"
                   "    in_document(file:///b.svg)\n"
                   "      begin_render\n"
                   "      end_render\n"
                   "    out_document(file:///b.svg)\n"
                   "  end_render\n"
                   "out_document(file:///a.svg)\n");
}

// Removes one slot at a time from the wrapped engine and expects a null in just that place of the
// trace's table. A caller that tests a slot before using it then acts as it would with the engine
// alone.
TEST(TraceFrames, TheTableHasExactlyTheSlotsOfTheWrappedEngine) {
    auto t = make_trace();
    // The trace's complete table serves as the reference for the slots that are present.
    const std::vector<rec::Slot> own = rec::slots_of(svgdoc_trace_render_ops);
    for (int slot = 0; slot < SVGDOC_RENDER_OPS_SLOT_COUNT; ++slot) {
        SCOPED_TRACE(rec::slot_names()[slot]);
        // A fresh full table is reduced on each pass, so exactly one slot is missing and the gaps
        // don't add up.
        svgdoc_render_ops_t wrapped = rec::without_slot(address_ops(), slot);
        Recorder r;
        std::string ignored = captured([&] {
            // One trace serves all the passes. This works because each pass pops both of its
            // frames and leaves the stack empty.
            ASSERT_EQ(svgdoc_trace_push_frame(t.get(), nullptr, &wrapped, &r), 0);
            Pair p = pair_of(t.get());
            // A re-entry filters against the same wrapped engine.
            ASSERT_EQ(svgdoc_trace_push_frame(t.get(), nullptr, p.ops, p.closure), 0);
            // Level 0 checks the table of the re-entry. Its pop uncovers the first frame, which
            // level 1 checks in the same way before popping it too.
            for (int level = 0; level < 2; ++level) {
                std::vector<rec::Slot> table = rec::slots_of(*pair_of(t.get()).ops);
                for (int i = 0; i < SVGDOC_RENDER_OPS_SLOT_COUNT; ++i)
                    EXPECT_EQ(table[i], i == slot ? nullptr : own[i]) << i;
                svgdoc_trace_pop_frame(t.get());
            }
        });
    }
    // The slot order of the trace's table follows the names of its operations.
    EXPECT_EQ(svgdoc_trace_render_ops.begin_group, svgdoc_trace_begin_group);
    EXPECT_EQ(svgdoc_trace_render_ops.end_style, svgdoc_trace_end_style);
    EXPECT_EQ(svgdoc_trace_render_ops.measure_font_size, svgdoc_trace_measure_font_size);
}

// Calls each slot once on the bare engine and once through the trace, then compares the logged
// calls, the statuses and the output values. Missing slots are called too, so their results must
// also agree.
TEST(TraceFrames, TheWrappedEngineSeesExactlyTheCallsItWouldSeeAlone) {
    const int missing[] = {6, 8, 34, 44, 47, 48}; // clip path, styles, rect, measurements
    svgdoc_render_ops_t partial = address_ops();
    for (int slot : missing)
        partial = rec::without_slot(partial, slot);

    // The same records for both runs, so that the logged addresses compare.
    std::vector<rec::SlotArgs> args(SVGDOC_RENDER_OPS_SLOT_COUNT);
    Recorder alone;
    alone.advance = 5;
    std::vector<svgdoc_status_t> alone_status;
    std::vector<double> alone_out;
    for (int slot = 0; slot < SVGDOC_RENDER_OPS_SLOT_COUNT; ++slot) {
        rec::SlotArgs &a = args[slot];
        // The slots are called in number order in both runs, so the two lists of results line up
        // entry by entry.
        alone_status.push_back(rec::call_slot(slot, &partial, &alone, a, nullptr));
        // Copied out at once, because the traced run uses the same argument records and overwrites
        // their outputs.
        alone_out.push_back(a.out[0]);
        alone_out.push_back(a.out[1]);
    }

    auto t = make_trace();
    Recorder traced;
    traced.advance = 5;
    std::vector<svgdoc_status_t> traced_status;
    std::vector<double> traced_out;
    std::string out = captured([&] {
        ASSERT_EQ(svgdoc_trace_push_frame(t.get(), nullptr, &partial, &traced), 0);
        Pair p = pair_of(t.get());
        for (int slot = 0; slot < SVGDOC_RENDER_OPS_SLOT_COUNT; ++slot) {
            rec::SlotArgs &a = args[slot];
            // Clears what the first run left behind. Otherwise an output that the trace failed to
            // pass on would still hold the right value.
            a.out[0] = a.out[1] = -1;
            traced_status.push_back(rec::call_slot(slot, p.ops, p.closure, a, nullptr));
            traced_out.push_back(a.out[0]);
            traced_out.push_back(a.out[1]);
        }
        svgdoc_trace_pop_frame(t.get());
    });
    EXPECT_EQ(traced.calls, alone.calls);
    EXPECT_EQ(traced_status, alone_status);
    EXPECT_EQ(traced_out, alone_out);
    // The two style slots are missing as well but aren't searched for, because their operations
    // print no line in any case.
    for (const char *absent :
         {"viewport_clipping_path", "render_rect", "measure_position", "measure_font_size"})
        EXPECT_EQ(out.find(absent), std::string::npos) << absent;
    // The printed result is the 5 that the recorder was told to answer, so the trace shows the
    // engine's value and not one of its own.
    EXPECT_NE(out.find("set_text_advance_x('Hi', advance) -> advance = 5.000000\n"),
              std::string::npos);
}

// A measurement line normally ends in an arrow and the results. After a failure the results mean
// nothing, so the line must stop after the arguments while the status is still returned.
TEST(TraceFrames, FailuresPassThroughAndFailedMeasurementsShowNoResult) {
    // One failing call: the operation that the recorder must refuse, the way to call it, and the
    // full line expected from the trace.
    struct Case {
        const char *op;
        std::function<svgdoc_status_t(const svgdoc_render_ops_t *, void *)> call;
        const char *line;
    };
    svgdoc_length_t l = {2, SVGDOC_LENGTH_UNIT_PT, SVGDOC_ORIENTATION_OTHER};
    const Case cases[] = {
        {"set_fill_opacity",
         [](const svgdoc_render_ops_t *o, void *c) { return svgdoc_ops_set_fill_opacity(o, c, 1); },
         "set_fill_opacity(1.000000)\n"},
        {"set_text_advance_x",
         [](const svgdoc_render_ops_t *o, void *c) {
             // Left unset on purpose: the recorder is told not to write outputs, and neither the
             // trace nor the test reads the value after the failure.
             double v;
             return svgdoc_ops_set_text_advance_x(o, c, "Hi", &v);
         },
         "set_text_advance_x('Hi', advance)\n"},
        {"measure_position",
         [&](const svgdoc_render_ops_t *o, void *c) {
             double x, y;
             return svgdoc_ops_measure_position(o, c, &l, &l, &x, &y);
         },
         "measure_position(2.000000pt, 2.000000pt, ox, oy)\n"},
        {"measure_font_size",
         [&](const svgdoc_render_ops_t *o, void *c) {
             double s;
             return svgdoc_ops_measure_font_size(o, c, "serif", 10, &l, &s);
         },
         "measure_font_size('serif', 10.000000, 2.000000pt, out_size)\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.op);
        Recorder r;
        // The recorder fails by operation name, so this text must match the name under which it
        // logs the call.
        r.fail_on = c.op;
        r.fail_status = SVGDOC_STATUS_IO_ERROR;
        // Makes the engine fail without touching the output arguments, the case in which printing
        // them would show garbage.
        r.write_outputs = false;
        svgdoc_status_t status = SVGDOC_STATUS_SUCCESS;
        // The status is stored through the capture, because the helper returns only the printed
        // text.
        std::string text = tracetest::lines_of(
            r, [&](const svgdoc_render_ops_t *o, void *cl) { status = c.call(o, cl); });
        EXPECT_EQ(status, 2);
        EXPECT_EQ(text, c.line);
    }
}

} // namespace
