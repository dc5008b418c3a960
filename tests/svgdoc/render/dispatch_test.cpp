#include "render_recorder.h"

#include <gtest/gtest.h>

// The dispatchers: the only way the library reaches an engine.

namespace {

using rectest::call_slot;
using rectest::Recorder;
using rectest::recorder_ops;
using rectest::slot_names;
using rectest::SlotArgs;
using rectest::without_slot;

constexpr int kAdvanceSlot = 35, kMeasurePositionSlot = 47, kMeasureFontSizeSlot = 48;

bool has_out_arguments(int slot) {
    return slot == kAdvanceSlot || slot == kMeasurePositionSlot || slot == kMeasureFontSizeSlot;
}

TEST(Dispatch, EverySlotReachesItsOwnOperationWithTheArgumentsInOrder) {
    for (int slot = 0; slot < SVGDOC_RENDER_OPS_SLOT_COUNT; ++slot) {
        SCOPED_TRACE(slot_names()[slot]);
        Recorder r;
        SlotArgs a;
        std::string expected;
        EXPECT_EQ(call_slot(slot, &recorder_ops(), &r, a, &expected), 0);
        ASSERT_EQ(r.calls.size(), 1u);
        EXPECT_EQ(r.calls[0], expected);
        EXPECT_EQ(r.calls[0].substr(0, r.calls[0].find('(')), slot_names()[slot]);
    }
}

TEST(Dispatch, AnEngineStatusComesBackUnchanged) {
    for (int slot = 0; slot < SVGDOC_RENDER_OPS_SLOT_COUNT; ++slot) {
        SCOPED_TRACE(slot_names()[slot]);
        Recorder r;
        r.fail_on = slot_names()[slot];
        r.fail_status = 2 + slot % 24;
        SlotArgs a;
        EXPECT_EQ(call_slot(slot, &recorder_ops(), &r, a, nullptr), r.fail_status);
    }
}

TEST(Dispatch, AMissingSlotIsSkippedAsSuccessAndZeroesTheResults) {
    for (int slot = 0; slot < SVGDOC_RENDER_OPS_SLOT_COUNT; ++slot) {
        SCOPED_TRACE(slot_names()[slot]);
        svgdoc_render_ops_t ops = without_slot(recorder_ops(), slot);
        Recorder r;
        r.fail_status = 2; // any call would fail
        r.fail_on = slot_names()[slot];
        SlotArgs a;
        EXPECT_EQ(call_slot(slot, &ops, &r, a, nullptr), 0);
        EXPECT_TRUE(r.calls.empty());
        if (slot == kMeasurePositionSlot) {
            EXPECT_EQ(a.out[0], 0.0);
            EXPECT_EQ(a.out[1], 0.0);
        } else if (has_out_arguments(slot)) {
            EXPECT_EQ(a.out[0], 0.0);
            EXPECT_EQ(a.out[1], -1.0); // not an argument of this slot
        }
    }
}

TEST(Dispatch, ANullTableBehavesAsAnEngineWithoutOperations) {
    for (int slot = 0; slot < SVGDOC_RENDER_OPS_SLOT_COUNT; ++slot) {
        SCOPED_TRACE(slot_names()[slot]);
        SlotArgs a;
        EXPECT_EQ(call_slot(slot, nullptr, nullptr, a, nullptr), 0);
        if (has_out_arguments(slot)) {
            EXPECT_EQ(a.out[0], 0.0);
        }
    }
}

TEST(Dispatch, APresentSlotWritesItsOwnResultsAndNothingIsClearedBeforehand) {
    for (int slot : {kAdvanceSlot, kMeasurePositionSlot, kMeasureFontSizeSlot}) {
        SCOPED_TRACE(slot_names()[slot]);
        Recorder silent;
        silent.write_outputs = false;
        SlotArgs a;
        call_slot(slot, &recorder_ops(), &silent, a, nullptr);
        EXPECT_EQ(a.out[0], -1.0);

        Recorder answering;
        answering.advance = 12.0;
        answering.out_x = 3.5;
        answering.out_y = 7.25;
        answering.font_size = 19.2;
        SlotArgs b;
        call_slot(slot, &recorder_ops(), &answering, b, nullptr);
        if (slot == kAdvanceSlot) {
            EXPECT_EQ(b.out[0], 12.0);
        }
        if (slot == kMeasurePositionSlot) {
            EXPECT_EQ(b.out[0], 3.5);
            EXPECT_EQ(b.out[1], 7.25);
        }
        if (slot == kMeasureFontSizeSlot) {
            EXPECT_EQ(b.out[0], 19.2);
        }
    }
}

TEST(Dispatch, HasSlotTestsLookAtTheirOwnDrawingSlotOnly) {
    struct Case {
        int slot;
        int (*has)(const svgdoc_render_ops_t *);
    };
    const Case cases[] = {
        {40, svgdoc_ops_has_render_line},   {41, svgdoc_ops_has_render_path},
        {42, svgdoc_ops_has_render_circle}, {43, svgdoc_ops_has_render_ellipse},
        {44, svgdoc_ops_has_render_rect},   {45, svgdoc_ops_has_render_text},
        {46, svgdoc_ops_has_render_image},
    };
    const svgdoc_render_ops_t none = {};
    for (const Case &c : cases) {
        SCOPED_TRACE(slot_names()[c.slot]);
        EXPECT_EQ(c.has(&recorder_ops()), 1);
        EXPECT_EQ(c.has(&none), 0);
        EXPECT_EQ(c.has(nullptr), 0);
        for (const Case &other : cases) {
            svgdoc_render_ops_t ops = without_slot(recorder_ops(), other.slot);
            EXPECT_EQ(c.has(&ops), other.slot == c.slot ? 0 : 1) << slot_names()[other.slot];
        }
    }
}

} // namespace
