/*
 * Drives every slot of the render operations table through call_slot and checks what reaches a
 * recording engine and what comes back. Within the loops the objects are built anew for each slot,
 * so no recorded call or result carries over to the next. The slot number ties everything
 * together: it picks the dispatcher, the expected name in slot_names() and the entry that
 * without_slot takes out. The last test leaves the engine aside and checks the svgdoc_ops_has_
 * predicates against tables with one entry removed.
 */
#include "recorder.h"

#include <gtest/gtest.h>

// The dispatchers: the only way the library reaches an engine.

namespace {

using rec::address_ops;
using rec::call_slot;
using rec::Recorder;
using rec::slot_names;
using rec::SlotArgs;
using rec::without_slot;

// These are positions in the slot table, compared directly with the loop counters, so a slot
// inserted ahead of one of them shifts its number.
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
        EXPECT_EQ(call_slot(slot, &address_ops(), &r, a, &expected), 0);
        // This has to be an ASSERT because the next lines read calls[0].
        ASSERT_EQ(r.calls.size(), 1u);
        EXPECT_EQ(r.calls[0], expected);
        // A recorded call is text with its arguments in parentheses; the part before the first one
        // must be the slot's name.
        EXPECT_EQ(r.calls[0].substr(0, r.calls[0].find('(')), slot_names()[slot]);
    }
}

TEST(Dispatch, AnEngineStatusComesBackUnchanged) {
    for (int slot = 0; slot < SVGDOC_RENDER_OPS_SLOT_COUNT; ++slot) {
        SCOPED_TRACE(slot_names()[slot]);
        Recorder r;
        r.fail_on = slot_names()[slot];
        // The status runs from 2 to 25 and wraps: slot 0 gives 2, slot 23 gives 25, slot 24 gives
        // 2 again. It is never 0, so a dispatcher that returns plain success fails in every slot.
        r.fail_status = static_cast<svgdoc_status_t>(2 + slot % 24);
        SlotArgs a;
        EXPECT_EQ(call_slot(slot, &address_ops(), &r, a, nullptr), r.fail_status);
    }
}

TEST(Dispatch, AMissingSlotIsSkippedAsSuccessAndZeroesTheResults) {
    for (int slot = 0; slot < SVGDOC_RENDER_OPS_SLOT_COUNT; ++slot) {
        SCOPED_TRACE(slot_names()[slot]);
        svgdoc_render_ops_t ops = without_slot(address_ops(), slot);
        Recorder r;
        r.fail_status = SVGDOC_STATUS_IO_ERROR; // any call would fail
        r.fail_on = slot_names()[slot];
        SlotArgs a;
        EXPECT_EQ(call_slot(slot, &ops, &r, a, nullptr), 0);
        EXPECT_TRUE(r.calls.empty());
        // The results start at -1, so a 0 here proves that the dispatcher wrote it. This slot has
        // two results, the other two slots have one.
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
        // This engine succeeds without touching the results. The -1 must survive, which shows that
        // zeroing happens only when the operation is absent.
        silent.write_outputs = false;
        SlotArgs a;
        call_slot(slot, &address_ops(), &silent, a, nullptr);
        EXPECT_EQ(a.out[0], -1.0);

        Recorder answering;
        answering.advance = 12.0;
        answering.out_x = 3.5;
        answering.out_y = 7.25;
        answering.font_size = 19.2;
        SlotArgs b;
        call_slot(slot, &address_ops(), &answering, b, nullptr);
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

TEST(Dispatch, HasSlotTestsLookAtTheirOwnSlotOnly) {
    using Has = bool (*)(const svgdoc_render_ops_t *);
// The slot list expands to one predicate address per slot, in table order, so cases[slot] belongs
// to slot_names()[slot].
#define HAS_OF(name, params, args) svgdoc_ops_has_##name,
    const std::vector<Has> cases = {SVGDOC_RENDER_OPS_SLOTS(HAS_OF)};
#undef HAS_OF
    ASSERT_EQ(cases.size(), static_cast<size_t>(SVGDOC_RENDER_OPS_SLOT_COUNT));
    const svgdoc_render_ops_t none = {};
    for (int slot = 0; slot < SVGDOC_RENDER_OPS_SLOT_COUNT; ++slot) {
        SCOPED_TRACE(slot_names()[slot]);
        Has has = cases[static_cast<size_t>(slot)];
        EXPECT_TRUE(has(&address_ops()));
        EXPECT_FALSE(has(&none));
        EXPECT_FALSE(has(nullptr));
        // With one entry removed at a time, a predicate may turn false only when its own entry is
        // gone; this catches one that reads a neighbouring slot.
        for (int other = 0; other < SVGDOC_RENDER_OPS_SLOT_COUNT; ++other) {
            svgdoc_render_ops_t ops = without_slot(address_ops(), other);
            EXPECT_EQ(has(&ops), other != slot) << slot_names()[other];
        }
    }
}

} // namespace
