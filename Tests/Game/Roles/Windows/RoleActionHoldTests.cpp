// Window 15's action page without widgets: what each slot shows, and the hold-to-upgrade on a
// scripted pointer with its one request (4,22) exchanged with the test game server.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Network/NetManager.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/FloatTextCtrl.h"
#include "Game/Roles/Mod4Sub23Ctrl.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/Windows/RoleActionHold.h"
#include "Game/Roles/Windows/RoleQuickUpgradeFlow.h"
#include "Tests/Support/GameReplies/ClientFrames.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/UI/UITestSupport.h"
#include "Tools/TestGameServer/TestGameServer.h"
#include "Tests/Game/Roles/RoleTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Game
{
namespace
{
class RoleActionHoldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        NetManager::ResetForTests();
        RoleTest::ResetRoleState();
        SetMoney(100000);
        RoleRecord main = NewRecord<RoleRecord>();
        main.roleId = 1;
        main.level = 40;
        PlayerData::Instance()->SetRole(0, main, false);
        SetRole(20, 6, {{501, 5}, {502, 10}, {503, 300}, {504, 2}});
        hold.currentRole = kRole;
        hold.onLevelAdded = [this](uint8_t slot) { added.push_back(slot); };
        hold.onCheckFailed = [this] { ++failedChecks; };
    }
    void TearDown() override
    {
        NetManager::ResetForTests();
        server.Stop();
        RoleTest::ResetRoleState();
    }
    static constexpr uint8_t kRole = 3;
    static void SetMoney(uint32_t money) { RoleTest::SetMoney(money); }
    static void SetRole(uint16_t level, uint8_t star, std::initializer_list<RoleSkill> actions)
    {
        PlayerData::Instance()->SetRole(kRole, RoleTest::RoleTwenty(level, star, actions), false);
    }
    void Connect()
    {
        ASSERT_TRUE(server.Start(0));
        NetTest::Connect(server.Port());
    }
    // Frames of 0.05 s with the pointer held for the seconds, then released.
    void HoldFor(float seconds)
    {
        for (int frames = static_cast<int>(seconds / 0.05f + 0.5f); frames > 0; --frames)
            hold.Step(0.05f, true, false);
        hold.Step(0.05f, false, true);
    }
    std::vector<Tools::Bytes> Sent4_22() const { return NetTest::Payloads(server, 4, 22); }

    Tools::TestGameServer server;
    RecordingGameUi ui;
    RoleActionHold hold;
    std::vector<uint8_t> added;
    int failedChecks = 0;
};

TEST_F(RoleActionHoldTest, SlotsShowTheirStateCostAndPendingLevels)
{
    struct Case
    {
        const char* name;
        uint16_t roleLevel;
        uint8_t star;
        uint32_t money;
        int32_t slot;
        uint16_t pending; // on slot 1, the selected slot
        int32_t state;
        uint32_t levelAfter;
        uint32_t cost;
    };
    const Case cases[] = {
        {"two pending levels on level 10", 20, 6, 100000, 1, 2, ActionSlotState::kCanUpgrade, 12, 1200},
        {"the money short of the next level", 20, 6, 400, 0, 0, ActionSlotState::kCurrencyShort, 5, 500},
        {"the highest level before the role's level", 300, 6, 100000, 2, 0, ActionSlotState::kHighestLevel, 300, 30000},
        {"the action at the role's level", 10, 6, 100000, 1, 0, ActionSlotState::kRoleLevelReached, 10, 1000},
        {"slot 3 at star 4", 20, 4, 100000, 3, 0, ActionSlotState::kLocked, 2, 200},
        {"an empty slot", 20, 6, 100000, 4, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetMoney(c.money);
        SetRole(c.roleLevel, c.star, {{501, 5}, {502, 10}, {503, 300}, {504, 2}});
        RoleListFilter::Instance()->SetSelectedActionSlot(1);
        hold.pendingLevels = c.pending;
        const ActionSlotState s = hold.SlotState(c.slot);
        EXPECT_EQ(s.state, c.state);
        EXPECT_EQ(s.levelAfter, c.levelAfter);
        EXPECT_EQ(s.cost, c.cost);
        if (c.state == ActionSlotState::kLocked)
        {
            EXPECT_EQ(s.lockTextId, 69982);
            EXPECT_EQ(s.lockArg, 5);
        }
    }
    SetRole(20, 6, {{501, 5}, {502, 10}});
    hold.pendingLevels = 2;
    EXPECT_EQ(hold.GetPendingCost(false), 2100u); // 10 x 100 + 11 x 100
    hold.pendingLevels = 0;
    EXPECT_EQ(hold.GetPendingCost(false), 0u);
}

TEST_F(RoleActionHoldTest, AHeldButtonAddsALevelEveryQuarterSecondAndTheReleaseSendsThemInOneRequest)
{
    Connect();
    hold.Press(1);
    ASSERT_EQ(hold.holdState, RoleActionHold::kHolding);
    EXPECT_EQ(hold.pendingLevels, 1);
    EXPECT_FALSE(hold.scrollEnabled);
    HoldFor(0.6f);
    EXPECT_EQ(hold.holdState, RoleActionHold::kReleased);
    EXPECT_TRUE(hold.scrollEnabled);
    EXPECT_EQ(added, (std::vector<uint8_t>{1, 1, 1}));
    // Each level floats the action's name.
    EXPECT_EQ(FloatTextCtrl::Instance()->PendingTextCount(), 3);
    EXPECT_TRUE(std::any_of(ui.events.begin(), ui.events.end(), [](const RecordingGameUi::WindowEvent& e) {
        return e.kind == RecordingGameUi::WindowEvent::kOpen && e.id == 9;
    }));
    ASSERT_TRUE(server.WaitFor(4, 22, 1, 2000));
    EXPECT_EQ(Sent4_22(), (std::vector<Tools::Bytes>{{kRole, 1, 3, 0}}));

    // Presses wait for the reply; the reply's reset clears the pending levels at the next step.
    hold.Press(0);
    EXPECT_EQ(hold.pendingLevels, 3);
    hold.ResetHold();
    hold.Press(0);
    EXPECT_EQ(hold.pendingLevels, 3);
    hold.Step(0.05f, false, false);
    EXPECT_EQ(hold.holdState, RoleActionHold::kIdle);
    EXPECT_EQ(hold.pendingLevels, 0);
    hold.Press(0);
    EXPECT_EQ(hold.holdState, RoleActionHold::kHolding);
    EXPECT_EQ(RoleListFilter::Instance()->GetSelectedActionSlot(), 0);
}

TEST_F(RoleActionHoldTest, AHoldThatRunsOutOfMoneyKeepsItsLevelsAndSaysSoOnce)
{
    Connect();
    SetMoney(1100); // levels 5 -> 6 -> 7 of slot 0: 500 + 600
    hold.Press(0);
    HoldFor(1.0f);
    EXPECT_EQ(added.size(), 2u);
    EXPECT_GT(failedChecks, 5); // the slots are refilled every frame the check fails
    EXPECT_EQ(ui.dialogs.size(), 1u);
    ASSERT_TRUE(server.WaitFor(4, 22, 1, 2000));
    EXPECT_EQ(Sent4_22(), (std::vector<Tools::Bytes>{{kRole, 0, 2, 0}}));
}

TEST_F(RoleActionHoldTest, APressTheCheckRefusesStartsNoHold)
{
    struct Case
    {
        const char* name;
        uint32_t money;
        int32_t slot;
        size_t dialogs;
    };
    for (const Case& c : {Case{"the money short", 100, 0, 1}, Case{"the action at the role's level", 100000, 2, 0},
                          Case{"a locked slot", 100000, 3, 0}})
    {
        SCOPED_TRACE(c.name);
        ui.dialogs.clear();
        SetMoney(c.money);
        SetRole(20, 4, {{501, 5}, {502, 10}, {503, 300}, {504, 2}});
        hold.Press(static_cast<uint8_t>(c.slot));
        EXPECT_EQ(hold.holdState, RoleActionHold::kIdle);
        EXPECT_EQ(hold.pendingLevels, 0);
        EXPECT_TRUE(added.empty());
        EXPECT_EQ(ui.dialogs.size(), c.dialogs);
    }
}
class QuickUpgradeFlowTest : public RoleActionHoldTest
{
protected:
    void SetUp() override
    {
        RoleActionHoldTest::SetUp();
        ReplySink::ResetSeams();
        ReplySink::Take();
        RoleTest::UseTexts({{69876, u"Not for the lead"}, {69747, u"A{0} M{1}"}, {69749, u"C{0} P{1} M{2}"},
                            {20676, u"Quick"}, {28049, u"Too poor"}});
        RoleListFilter::Instance()->levelDivisor = 10;
        flow.showDialog = [this](const System::Ref<System::String>& title, const System::Ref<System::String>& text,
                                 std::function<void()> confirm) {
            dialogs.push_back(title->ToUtf8() + ": " + text->ToUtf8());
            this->confirm = std::move(confirm);
        };
        flow.onApplied = [this] { ++applied; };
    }
    void TearDown() override
    {
        ConfigTables::SetTextTable(nullptr);
        RoleTest::ResetRoleState();
        RoleActionHoldTest::TearDown();
    }
    std::vector<std::string> Messages() const { return ui.MessageTexts(); }

    RoleQuickUpgradeFlow flow{hold};
    std::vector<std::string> dialogs;
    std::function<void()> confirm;
    int applied = 0;
};

TEST_F(QuickUpgradeFlowTest, ConfirmedActionLevelsAreBoughtWithOneRequestPerAction)
{
    Connect();
    SetMoney(1200);
    SetRole(5, 6, {{501, 4}, {502, 4}, {503, 4}});
    flow.PlanQuickUpgrade();
    ASSERT_EQ(dialogs, (std::vector<std::string>{"Quick: A5 M1200"}));
    EXPECT_EQ(flow.quickPlan, (std::vector<uint16_t>{1, 1, 1}));
    EXPECT_EQ(server.CountReceived(4, 22), 0);
    confirm();
    EXPECT_EQ(PlayerData::Instance()->GetCurrency3(), 0u);
    EXPECT_EQ(applied, 1);
    EXPECT_TRUE(flow.showPowerChange);
    EXPECT_TRUE(flow.quickPlan.empty());
    ASSERT_TRUE(server.WaitFor(4, 22, 3, 2000));
    EXPECT_EQ(Sent4_22(), (std::vector<Tools::Bytes>{{kRole, 0, 1, 0}, {kRole, 1, 1, 0}, {kRole, 2, 1, 0}}));
    EXPECT_TRUE(ReplySink::LinesOf("Mod3Sub30Ctrl").empty());
}

TEST_F(QuickUpgradeFlowTest, RoleLevelsGoThroughEntry132BeforeTheActionLevels)
{
    Connect();
    SetMoney(100000);
    PlayerData::Instance()->SetCurrency4(1000);
    System::Ref<System::Array<LevelRow>> levels = System::Array<LevelRow>::New(20);
    for (int32_t i = 0; i < 20; ++i)
    {
        (*levels)[i] = NewRecord<LevelRow>();
        (*levels)[i].level = static_cast<uint16_t>(20 + i);
        (*levels)[i].threshold2 = 10;
    }
    ConfigTables::BuildLevelTable(levels);
    SetRole(20, 6, {{501, 19}});
    // One pass lifts the action to 20 (1900); levels 20-39 then cost 110 x level each (64900)
    // and 10 experience each, up to role 0's level.
    flow.PlanQuickUpgrade();
    ASSERT_EQ(dialogs, (std::vector<std::string>{"Quick: C40 P200 M66800"}));
    EXPECT_EQ(flow.plannedRoleLevels, 20);
    EXPECT_EQ(hold.pendingLevels, 0); // no phantom action levels
    confirm();
    EXPECT_EQ(flow.moneyAfterQuick, 33200);
    EXPECT_EQ(ReplySink::LinesOf("Mod3Sub30Ctrl"), (std::vector<std::string>{"Mod3Sub30Ctrl.QueryOne(132, true, 3)"}));
    flow.OnLevelItemQueried(true, 20);
    EXPECT_EQ(ReplySink::LinesOf("Mod3Sub30Ctrl", "Use"),
              (std::vector<std::string>{"Mod3Sub30Ctrl.Use(132, [1, 3, 20], 3)"}));
    flow.OnLevelItemUsed(false); // a failed use applies nothing; the plan stays
    EXPECT_EQ(PlayerData::Instance()->GetCurrency3(), 100000u);
    EXPECT_EQ(flow.quickPlan, (std::vector<uint16_t>{21}));
    flow.OnLevelItemUsed(true);
    EXPECT_EQ(PlayerData::Instance()->GetCurrency3(), 33200u);
    ASSERT_TRUE(server.WaitFor(4, 22, 1, 2000));
    EXPECT_EQ(Sent4_22(), (std::vector<Tools::Bytes>{{kRole, 0, 21, 0}}));
}

TEST_F(QuickUpgradeFlowTest, RefusalsAreMessagesWithoutADialog)
{
    hold.currentRole = 0;
    flow.PlanQuickUpgrade();
    hold.currentRole = kRole;
    SetMoney(100);
    flow.PlanQuickUpgrade();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Not for the lead", "Too poor"}));
    EXPECT_TRUE(dialogs.empty());
    // A confirmation whose money fell below what the plan leaves buys nothing.
    SetMoney(1300);
    SetRole(5, 6, {{501, 4}, {502, 4}, {503, 4}});
    flow.PlanQuickUpgrade();
    ASSERT_EQ(dialogs.size(), 1u);
    SetMoney(50);
    confirm();
    EXPECT_EQ(applied, 0);
    EXPECT_EQ(PlayerData::Instance()->GetCurrency3(), 50u);
}
} // namespace
} // namespace Game
