// Words before a spend: the refusal a spending button tells before its request, from what the player
// holds, and the words it is told in.
#include "Game/Data/ConfigTables.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/SpendRule.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/Player/RecordingInventory.h"

#include <gtest/gtest.h>

#include <memory>

using namespace System;
using namespace Game;

namespace
{
TEST(SpendRule, TheRefusalComesFromWhatTheAskNeedsAndWhatIsHeld)
{
    using Spend::Refusal;
    const struct
    {
        const char* label;
        Spend::Ask ask;
        Spend::Holdings held;
        Refusal refusal;
    } cases[] = {
        {"a gold draw with gold, room in the bag and the roster", {1, 200, true, true}, {500, false, 4, 10}, Refusal::None},
        {"a gold draw with a full roster", {1, 200, true, true}, {500, false, 10, 10}, Refusal::RosterFull},
        {"a roster over its room (a lowered room) is full too", {1, 200, false, true}, {500, false, 11, 10}, Refusal::RosterFull},
        {"a gold draw with a full bag", {1, 200, true, true}, {500, true, 4, 10}, Refusal::BagFull},
        {"the exact price is enough", {1, 200, false, false}, {200, false, 0, 0}, Refusal::None},
        {"one short of the price", {1, 200, false, false}, {199, false, 0, 0}, Refusal::PurseShort},
        {"the price is told before a full bag and roster", {3, 50, true, true}, {10, true, 10, 10}, Refusal::PurseShort},
        {"the bag before the roster", {0, 0, true, true}, {0, true, 10, 10}, Refusal::BagFull},
        {"a spend that pays from no purse has no price to miss", {0, 999, false, false}, {0, false, 0, 0}, Refusal::None},
        {"a full bag does not stop what brings nothing to it", {1, 10, false, true}, {20, true, 1, 10}, Refusal::None},
        {"a full roster does not stop what brings no general", {1, 10, true, false}, {20, false, 10, 10}, Refusal::None},
        {"a free spend with a full roster", {0, 0, false, true}, {0, false, 3, 3}, Refusal::RosterFull},
        {"a give-up of a general in the formation", {0, 0, false, false, {3, 4}}, {0, false, 5, 10, 1}, Refusal::RoleInFormation},
        {"a give-up of generals free to go", {0, 0, false, false, {3, 4}}, {0, false, 5, 10, 0}, Refusal::None},
        {"the price before a general in the formation", {1, 10, false, false, {3}}, {5, false, 5, 10, 1}, Refusal::PurseShort},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Spend::RefusalOf(c.ask, c.held), c.refusal) << c.label;
}

class SpendRuleWords : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlayerData::Release();
        ConfigTables::ResetRowsForTests();
        table = ConfigTables::TextTable::New();
        for (int32_t id : {28098, 28002, 20004, 980071, 38145, 68715})
            table->set_Item(id, String::New("[" + std::to_string(id) + "]"));
        ConfigTables::SetTextTable(table);
        bag = std::make_shared<TestSupport::RecordingInventory>();
        Inventory::Install(bag);
    }
    void TearDown() override
    {
        Inventory::Install(nullptr);
        ConfigTables::SetTextTable(nullptr);
        ConfigTables::ResetRowsForTests();
        PlayerData::Release();
    }
    Ref<ConfigTables::TextTable> table;
    std::shared_ptr<TestSupport::RecordingInventory> bag;
    RecordingGameUi ui;
};

TEST_F(SpendRuleWords, EachRefusalIsToldInWordsAndAnAskThatMayGoSaysNothing)
{
    PlayerData* player = PlayerData::Instance();
    player->SetMainCurrency(150, 0);
    player->SetRoleCapacity(1);
    RoleRecord role = NewRecord<RoleRecord>();
    role.roleId = 1;
    player->SetRole(0, role, false);
    bag->boolAnswer = false;

    // The purse read from the player: 150 gold is short of 200, and the shared shortfall dialog says so.
    EXPECT_FALSE(Spend::MaySpend({1, 200, false, false}));
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].title, "[28098]");
    EXPECT_TRUE(ui.messages.empty());

    // The roster read from the player: one general in a room of one.
    EXPECT_EQ(Spend::Check({1, 100, true, true}), Spend::Refusal::RosterFull);
    EXPECT_FALSE(Spend::MaySpend({1, 100, true, true}));
    EXPECT_EQ(ui.TakeMessageTexts(), std::vector<std::string>{"[38145]"});

    // The bag read from the installed bag.
    bag->boolAnswer = true;
    EXPECT_FALSE(Spend::MaySpend({1, 100, true, false}));
    EXPECT_EQ(ui.TakeMessageTexts(), std::vector<std::string>{"[980071]"});

    // Room made: the ask may go, and nothing is said.
    bag->boolAnswer = false;
    player->SetRoleCapacity(2);
    EXPECT_TRUE(Spend::MaySpend({1, 150, true, true}));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ui.dialogs.size(), 1u);

    // The formations read from the player, every one of them: general 2 stands in the third (not the
    // one chosen), general 3 in none.
    Ref<System::Array<FormationSlot>> slots = System::Array<FormationSlot>::New(PlayerData::kFormationSlots);
    for (FormationSlot& slot : *slots)
        slot.RoleIndex = 255;
    (*slots)[4].RoleIndex = 2;
    player->SetFormation(2, -1, slots);
    EXPECT_TRUE(Spend::MaySpend({0, 0, false, false, {3}}));
    EXPECT_FALSE(Spend::MaySpend({0, 0, false, false, {3, 2}}));
    EXPECT_EQ(ui.TakeMessageTexts(), std::vector<std::string>{"[68715]"});
}
} // namespace
