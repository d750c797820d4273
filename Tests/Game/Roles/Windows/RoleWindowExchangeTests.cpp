// The role windows' requests exchanged with the test game server on its role-windows scenario,
// and the replies handled by the game's reply handlers.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/FloatTextCtrl.h"
#include "Game/Roles/Mod4Sub23Ctrl.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/Windows/RoleActionHold.h"
#include "Game/Roles/Windows/RoleStepAdvance.h"
#include "Game/Roles/Windows/SkillTransferModel.h"
#include "Game/Roles/Windows/TrainingWindowModel.h"
#include "Game/Text/GameText.h"
#include "Tests/Support/GameReplies/ClientFrames.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/UI/UITestSupport.h"
#include "Tools/TestGameServer/Scenario.h"
#include "Tools/TestGameServer/TestGameServer.h"
#include "Tests/Game/Roles/RoleTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace Game
{
namespace
{
class RoleWindowExchangeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        NetManager::ResetForTests();
        RoleTest::ResetRoleState();
        auto table = ConfigTables::TextTable::New();
        table->Add(20867, System::String::New("Moved"));
        table->Add(20868, System::String::New("Not moved"));
        ConfigTables::SetTextTable(table);
        Tools::Scenario scenario;
        std::string error;
        ASSERT_TRUE(Tools::Scenario::Load(ROLE_WINDOWS_SCENARIO, scenario, error)) << error;
        Tools::ApplyScenario(server, scenario);
        NetManager::RegisterHandlers();
        ASSERT_TRUE(server.Start(0));
        bool connected = false;
        NetManager::Connect("127.0.0.1", server.Port(), true, [&](bool ok) { connected = ok; });
        ASSERT_TRUE(connected);
    }
    void TearDown() override
    {
        ConfigTables::SetTextTable(nullptr);
        NetManager::ResetForTests();
        server.Stop();
        RoleListFilter::SetWindowRefresh(15, nullptr);
        RoleTest::ResetRoleState();
    }
    // Reads and handles replies until the condition holds (at most five seconds).
    static bool HandleUntil(const std::function<bool()>& done) { return NetTest::HandleUntil(done); }

    Tools::TestGameServer server;
    RecordingGameUi ui;
};

TEST_F(RoleWindowExchangeTest, AReleasedHoldIsAnsweredAndTheReplyResetsTheHoldOfTheShownWindow)
{
    PlayerData::Instance()->SetCurrency3(100000);
    RoleRecord r = NewRecord<RoleRecord>();
    r.roleId = 20;
    r.level = 20;
    r.rank = 6;
    r.skills->Data()[0] = {501, 5};
    PlayerData::Instance()->SetRole(3, r, false);
    RoleActionHold hold;
    hold.currentRole = 3;
    ui.shown.insert(15);
    bool reset = false;
    RoleListFilter::SetWindowRefresh(15, [&] {
        hold.ResetHold();
        reset = true;
    });
    hold.Press(0);
    hold.Step(0.05f, false, true);
    ASSERT_EQ(hold.holdState, RoleActionHold::kReleased);
    ASSERT_TRUE(HandleUntil([&] { return reset; }));
    hold.Step(0.05f, false, false);
    EXPECT_EQ(hold.holdState, RoleActionHold::kIdle);
    EXPECT_EQ(hold.pendingLevels, 0);
    ASSERT_EQ(server.CountReceived(4, 22), 1);
    EXPECT_EQ(server.Received()[0].payload, (Tools::Bytes{3, 0, 1, 0}));
}
TEST_F(RoleWindowExchangeTest, AStepAdvanceWithoutRoleMaterialsIsRefusedByTheScenarioAndTheReplyReachesWindow22)
{
    System::Ref<System::Array<RoleRow>> roles = System::Array<RoleRow>::New(1);
    (*roles)[0] = NewRecord<RoleRow>();
    (*roles)[0].id = 20;
    ConfigTables::FillRoleRows(roles);
    System::Ref<System::Array<StepRow>> steps = System::Array<StepRow>::New(1);
    (*steps)[0] = NewRecord<StepRow>();
    (*steps)[0].id = 2;
    ConfigTables::FillStepRows(steps);
    RoleRecord lead = NewRecord<RoleRecord>();
    lead.roleId = 1;
    lead.level = 30;
    PlayerData::Instance()->SetRole(0, lead, false);
    RoleRecord r = NewRecord<RoleRecord>();
    r.roleId = 20;
    r.step = 1;
    PlayerData::Instance()->SetRole(3, r, false);
    PlayerData::Instance()->SetCurrency3(1000);
    ui.windows[22] = System::String::New("window 22");
    RoleStepAdvance panel;
    panel.Refresh(3);
    ASSERT_TRUE(panel.canAdvance);
    panel.SendAdvance();
    ASSERT_TRUE(HandleUntil([] { return !ReplySink::LinesOf("Win22ResultPanel").empty(); }));
    EXPECT_EQ(ReplySink::LinesOf("Win22ResultPanel"), (std::vector<std::string>{"Win22ResultPanel.OnSub26(2)"}));
    EXPECT_EQ(server.Received().back().payload, (Tools::Bytes{3, 255, 255, 255, 255}));
    ConfigTables::ResetRowsForTests();
}
TEST_F(RoleWindowExchangeTest, TheTrainingWindowAsksForItsOptionsAndRenewsThemAndTheRepliesReachIt)
{
    ui.windows[25] = System::String::New("window 25");
    ConfigTables::BuildWin27Table(System::Array<Win27Row>::From({NewRecord<Win27Row>()})); // the offered options have no rows
    TrainingWindowModel window;
    window.ConnectReplies();
    window.OnShowParams();
    ASSERT_TRUE(HandleUntil([&] { return window.optionIds[0] == 5; }));
    EXPECT_EQ(window.optionIds, (std::array<uint16_t, 3>{5, 0, 9}));
    ASSERT_EQ(server.CountReceived(4, 31), 1);
    EXPECT_TRUE(server.Received()[0].payload.empty());

    window.renewMode = 0;
    window.freeRenewals = 2;
    ReplySink::Take();
    window.OnRefreshClicked(); // no option with a role of grade 2: at once
    EXPECT_EQ(window.freeRenewals, 1);
    ASSERT_TRUE(HandleUntil([] { return !ReplySink::LinesOf("Mod4Sub106Ctrl", "QueryOne130").empty(); }));
    ASSERT_EQ(server.CountReceived(4, 30), 1);
    for (const Tools::ReceivedFrame& f : server.Received())
        if (f.main == 4 && f.sub == 30)
        {
            EXPECT_TRUE(f.payload.empty());
        }
    // The free state's date is asked of the value cache: one id, 3.
    ASSERT_TRUE(server.WaitFor(4, 130, 1, 2000));
    for (const Tools::ReceivedFrame& f : server.Received())
        if (f.main == 4 && f.sub == 130)
        {
            EXPECT_EQ(f.payload, (Tools::Bytes{1, 3}));
        }
    EXPECT_TRUE(ReplySink::LinesOf("Win25View").empty());
}
TEST_F(RoleWindowExchangeTest, ASkillTransferSendsBothRolesTheSlotAndTheBoostsAndItsResultReachesWindow27)
{
    ui.windows[27] = System::String::New("window 27");
    SkillTransferModel window;
    window.ConnectReplies();
    window.currentRole = 2;
    window.materialRole = 4;
    window.selectedSlot = 3;
    window.boost1On = true;
    window.SendTransfer();
    ASSERT_TRUE(HandleUntil([&] { return ui.messages.size() == 1; }));
    EXPECT_EQ(ui.messages[0].text, GameText::GetText(20867)->ToUtf8()); // result 1
    EXPECT_EQ(server.Received().back().payload, (Tools::Bytes{2, 4, 3, 0x97, 0x19, 0, 0}));
    window.materialRole = 4;
    window.boost1On = false;
    window.boost2On = true;
    window.SendTransfer();
    ASSERT_TRUE(HandleUntil([&] { return ui.messages.size() == 2; }));
    EXPECT_EQ(server.Received().back().payload, (Tools::Bytes{2, 4, 3, 0, 0, 0xBA, 0x19}));
    EXPECT_EQ(ui.messages[1].text, GameText::GetText(20868)->ToUtf8()); // result 2
    EXPECT_EQ(server.CountReceived(4, 21), 2);
    EXPECT_TRUE(ReplySink::LinesOf("Win27View").empty());
}
} // namespace
} // namespace Game
