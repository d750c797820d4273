// The lead role's action options: which options are listed and may replace the selected one, the
// option limits and costs, and the three requests with their replies, byte for byte against the
// test game server.

#include "Game/Data/ConfigTables.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/Mod4Sub23Ctrl.h"
#include "Tests/Support/GameReplies/ClientFrames.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/TestGameServer/TestGameServer.h"
#include "Tests/Game/Roles/RoleTestSupport.h"
#include "Tests/Support/GameBehaviour/ManagedArrays.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
using namespace System;

RoleOptionRow OptRow(uint16_t id, uint8_t counter, uint8_t group, uint16_t action, uint16_t required,
                     std::initializer_list<uint16_t> costs = {10, 20, 30}, uint8_t maxLevel = 3)
{
    RoleOptionRow r = NewRecord<RoleOptionRow>();
    r.id = id;
    r.counterIndex = counter;
    r.group = group;
    r.actionId = action;
    r.requiredLevel = required;
    r.maxLevel = maxLevel;
    r.roleType = 4;
    GameTest::FillFront(r.levelCosts, costs);
    return r;
}

PacketBuffer OptPayload(std::initializer_list<uint8_t> bytes)
{
    PacketBuffer b;
    b.Data = Array<uint8_t>::From(bytes);
    b.Pos = 0;
    b.Length = static_cast<int32_t>(bytes.size());
    return b;
}

class Mod4Sub23Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BehaviourTest::StartEngine();
        ConfigTables::ResetRowsForTests();
        NetManager::ResetForTests();
        PlayerData::Release();
        Mod4Sub23Ctrl::Release();
        // Eight rows of type 4; rows 6-8 need levels 5, 12 and 10. The role knows actions 103 and 101.
        RoleTest::FillOptionRole({OptRow(1, 0, 1, 101, 1), OptRow(2, 1, 1, 102, 1), OptRow(3, 2, 1, 103, 1),
                                  OptRow(4, 3, 2, 104, 1), OptRow(5, 4, 1, 105, 11), OptRow(6, 5, 1, 106, 5),
                                  OptRow(7, 6, 1, 107, 12), OptRow(8, 7, 2, 108, 10)},
                                 {{103, 2}, {101, 1}});
        c = Mod4Sub23Ctrl::Instance();
    }
    void TearDown() override
    {
        NetManager::ResetForTests();
        server.Stop();
        ConfigTables::FillRoleOptionRows(nullptr);
        RoleTest::ResetRoleState();
    }
    void Connect()
    {
        ASSERT_TRUE(server.Start(0));
        NetTest::Connect(server.Port());
    }
    std::vector<uint16_t> OptionIds() const
    {
        std::vector<uint16_t> out;
        for (const RoleOptionRow& o : c->options)
            out.push_back(o.id);
        return out;
    }
    Tools::TestGameServer server;
    RecordingGameUi ui;
    Mod4Sub23Ctrl* c = nullptr;
};

TEST_F(Mod4Sub23Test, ListsTheRolesOwnOptionsFirstThenTheFirstFiveAndThoseItsLevelReached)
{
    ASSERT_TRUE(c->SelectRole(0));
    EXPECT_EQ(OptionIds(), (std::vector<uint16_t>{3, 1, 2, 4, 5, 6, 8}));
    EXPECT_EQ(c->GetRoleLevel(), 10);
    EXPECT_TRUE(c->RoleHasAction(101));
    EXPECT_FALSE(c->RoleHasAction(0));
    EXPECT_TRUE(c->CanUseOption(104));
    EXPECT_FALSE(c->CanUseOption(105)) << "needs level 11";
    EXPECT_FALSE(c->CanUseOption(999));
    EXPECT_EQ(c->GetOptionLevelCost(102, 0), 10);
    EXPECT_EQ(c->GetOptionLevelCost(102, 1), 10);
    EXPECT_EQ(c->GetOptionLevelCost(102, 3), 30);
    EXPECT_EQ(c->GetOptionLevelCost(102, 21), 0);
    EXPECT_EQ(c->GetOptionLevelCost(999, 1), 0);
    EXPECT_TRUE(c->IsOptionAtMax(102, 3));
    EXPECT_FALSE(c->IsOptionAtMax(102, 2));
    EXPECT_FALSE(c->IsOptionAtMax(999, 9));
    EXPECT_EQ(c->GetOptionRequirement(105), 11);
    EXPECT_EQ(c->GetOptionRequirement(999), 0);
    EXPECT_EQ(c->GetOptionRequirementOrOne(999), 1);
    EXPECT_EQ(c->GetOptionAt(99).id, 0);
    // A role type without options is refused and the list stays.
    RoleRecord other = NewRecord<RoleRecord>();
    other.roleId = 77;
    PlayerData::Instance()->SetRole(1, other, false);
    EXPECT_FALSE(c->SelectRole(1));
    EXPECT_EQ(c->options.size(), 7u);
    EXPECT_EQ(c->selectedRole, 0);
}

TEST_F(Mod4Sub23Test, CandidatesShareTheGroupAreUsableAndNotKnown)
{
    ASSERT_TRUE(c->SelectRole(0));
    c->SelectOption(0, false); // option 3 (action 103), group 1
    std::vector<uint16_t> ids;
    for (int32_t i = 0; i < c->GetCandidateCount(); ++i)
        ids.push_back(c->GetCandidateAt(i).id);
    EXPECT_EQ(ids, (std::vector<uint16_t>{2, 6})) << "1 is known, 5 needs level 11, 4 and 8 are group 2";
    EXPECT_TRUE(c->CanReplaceSelected());
    EXPECT_EQ(c->GetSelectedActionSlot(), 0);
    c->SelectOption(4, false); // option 5 needs level 11
    EXPECT_EQ(c->GetCandidateCount(), 0);
    EXPECT_EQ(c->GetSelectedActionSlot(), -1);
    EXPECT_FALSE(c->CanReplaceSelected());
}

TEST_F(Mod4Sub23Test, CountersAreAskedOnceAndRepliesStopAtThePayloadsEnd)
{
    Connect();
    c->RequestCounters();
    c->RequestCounters();
    PacketBuffer none = OptPayload({0});
    c->OnCountersReply(none);
    EXPECT_TRUE(c->countersLoaded) << "n = 0 still completes the request";
    c->RequestCounters();
    PacketBuffer reply = OptPayload({4, 2, 7, 30, 9, 25, 5, 3}); // 30 is outside; the fourth entry is cut short
    c->OnCountersReply(reply);
    EXPECT_EQ(c->counters[2], 7);
    EXPECT_EQ(c->counters[25], 5);
    EXPECT_EQ(c->GetCounterLevel(0), 1);
    EXPECT_EQ(c->GetCounterLevel(2), 7);
    EXPECT_EQ(c->GetCounterLevel(26), 1);
    c->Reset();
    c->RequestCounters();
    // Asked twice before the first reply, not after it, and again after the reset.
    ASSERT_TRUE(server.WaitFor(4, 25, 3, 2000));
    EXPECT_EQ(server.CountReceived(4, 25), 3);
    EXPECT_TRUE(server.Received()[0].payload.empty());
}

TEST_F(Mod4Sub23Test, UpgradesAndReplacesSendTheirBytesOrSayWhy)
{
    Connect();
    ASSERT_TRUE(c->SelectRole(0));
    c->SelectOption(1, false); // option 1 (action 101), counter 0
    LogCapture log;
    c->SendUpgrade(0);
    EXPECT_TRUE(log.Contains("Option counter 0 at 0 has no cost; nothing is sent."));
    EXPECT_EQ(ui.TakeMessageTexts(), std::vector<std::string>{"This option's level is not known yet; it cannot be raised now."});
    PacketBuffer counters = OptPayload({1, 0, 2});
    c->OnCountersReply(counters);
    c->SendUpgrade(1); // not the selected option's counter
    c->SendUpgrade(0); // costs 20 of the option currency, which the player lacks
    EXPECT_TRUE(c->pendingActions.empty());
    EXPECT_EQ(c->GetSelectedCounterText()->ToUtf8(), "2");

    c->SendReplace(9, 0);
    c->SendReplace(0, 20);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text, "This action slot cannot take an option.");
    EXPECT_EQ(ui.messages[1].text, "No option uses this counter.");
    c->SendReplace(1, 2);
    ASSERT_TRUE(server.WaitFor(4, 24, 1, 2000));
    EXPECT_EQ(server.Received().back().payload, (Tools::Bytes{1, 2}));
    EXPECT_EQ(server.CountReceived(4, 23), 0);

    // With the option currency the upgrade goes out and the state before it is kept for the view.
    PlayerData::Instance()->SetAmount21(100);
    c->SendUpgrade(0);
    c->SendUpgrade(0);
    ASSERT_TRUE(server.WaitFor(4, 23, 2, 2000));
    EXPECT_EQ(server.Received().back().payload, (Tools::Bytes{0, 1, 0}));
    EXPECT_EQ(c->pendingActions, std::vector<uint16_t>{101}) << "one entry per action";
    EXPECT_EQ(c->pendingSnapshots.size(), 1u);
    EXPECT_TRUE(c->TakePendingAction(101));
    c->TakePendingSnapshot(0);

    PacketBuffer refused = OptPayload({14});
    c->OnUpgradeReply(refused);
    PacketBuffer other = OptPayload({3});
    c->OnReplaceReply(other);
    EXPECT_EQ(ui.messages.back().text, "That could not be done.");
    EXPECT_EQ(c->TakePendingSnapshot(0).power, 0);
    EXPECT_FALSE(c->TakePendingAction(101));
}
} // namespace
} // namespace Game
