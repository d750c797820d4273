// The list slot records of the bag controller: the empty key, the received, pending and applied
// keys, and the change test that leaves the extra field out.

#include "Game/Bag/Win71Ctrl.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
const ListSlotKey kEmpty{0xFF, 0xFF, 0xFFFF, 0xFFFF};

TEST(ListSlotStateTest, InitEmptiesEveryKeyAndResetEmptiesAKey)
{
    ListSlotState state;
    state.sent = state.base = state.current = ListSlotKey{1, 2, 3, 4};
    state.displaced.push_back(ListSlotKey{1, 2, 3, 4});
    state.changed = true;
    state.Init();
    EXPECT_EQ(state.sent, kEmpty);
    EXPECT_EQ(state.base, kEmpty);
    EXPECT_EQ(state.current, kEmpty);
    EXPECT_TRUE(state.displaced.empty());
    EXPECT_FALSE(state.changed);

    ListSlotKey key{0, 1, 2, 3};
    key.Reset();
    EXPECT_EQ(key.Pack(), 0xFFFFFFFFFFFFull);
}

TEST(ListSlotStateTest, SetClearsTheIdAndTheChangeTestIgnoresTheExtraField)
{
    struct Case
    {
        ListSlotKey applied;
        ListSlotKey pending;
        bool changed;
    };
    const Case cases[] = {
        {{1, 2, 30, 5}, {1, 2, 30, 6}, false}, // extra only
        {{1, 2, 30, 5}, {1, 2, 31, 5}, true},  // id
        {{1, 2, 30, 5}, {1, 3, 30, 5}, true},  // slot index
        {{1, 2, 30, 5}, {2, 2, 30, 5}, true},  // kind
    };
    for (const Case& c : cases)
    {
        ListSlotState state;
        state.Init();
        state.base = c.pending;
        state.TakeReceived();
        state.sent = c.applied;
        state.UpdateChanged();
        EXPECT_EQ(state.changed, c.changed) << int(c.pending.roleIndex) << "," << int(c.pending.position) << "," << c.pending.slotId;
    }

    // Set puts (kind, index, 65535, extra) into the received and pending keys; applied, nothing
    // differs; against an applied key with another id it reports a change.
    ListSlotState state;
    state.Init();
    state.sent = ListSlotKey{4, 5, 77, 9};
    state.Set(4, 5, 9);
    EXPECT_EQ(state.base, (ListSlotKey{4, 5, 0xFFFF, 9}));
    EXPECT_EQ(state.current, state.base);
    state.UpdateChanged();
    EXPECT_TRUE(state.changed);
    state.Apply();
    EXPECT_EQ(state.sent, state.current);
    state.UpdateChanged();
    EXPECT_FALSE(state.changed);
}
} // namespace
} // namespace Game
