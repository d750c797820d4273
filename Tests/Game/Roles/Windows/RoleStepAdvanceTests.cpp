// Window 22's step advance without widgets: step chains, materials, the request (4,26) exchanged
// with the test game server, and its reply.

#include "Game/Data/ConfigTables.h"
#include "Game/Network/NetManager.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/FloatTextCtrl.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/Windows/RoleStepAdvance.h"
#include "Tests/Support/GameReplies/ClientFrames.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/UI/UITestSupport.h"
#include "Tools/TestGameServer/TestGameServer.h"
#include "Tests/Game/Roles/RoleTestSupport.h"
#include "Tests/Support/GameBehaviour/ManagedArrays.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
using System::Array;
using System::Ref;

StepRow Step(uint8_t id, uint8_t tier, uint8_t requiredLevel, std::initializer_list<ValueTag> materials)
{
    StepRow s = NewRecord<StepRow>();
    s.id = id;
    s.tier = tier;
    s.value7 = requiredLevel;
    GameTest::FillFront(s.tags, materials);
    return s;
}

class RoleStepAdvanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        NetManager::ResetForTests();
        RoleTest::ResetRoleState();
        Ref<Array<RoleRow>> roles = Array<RoleRow>::New(2);
        (*roles)[0] = NewRecord<RoleRow>();
        (*roles)[0].id = 1;
        (*roles)[0].value5 = 1; // the lead's chain: 127-154
        (*roles)[1] = NewRecord<RoleRow>();
        (*roles)[1].id = 20; // chain 1-28
        ConfigTables::FillRoleRows(roles);
        Ref<Array<StepRow>> steps = Array<StepRow>::New(5);
        (*steps)[0] = Step(2, 1, 10, {{0xFFFF, 1}, {700, 0}, {0, 0}, {0, 0}});
        (*steps)[1] = Step(3, 2, 30, {{0, 0}, {0, 0}, {0, 0}, {0, 0}});
        (*steps)[2] = Step(128, 1, 1, {});
        (*steps)[3] = Step(4, 1, 1, {{701, 1}, {0, 0}, {0, 0}, {0, 0}});
        (*steps)[4] = Step(127, 1, 1, {});
        ConfigTables::FillStepRows(steps);
        SetRole(0, 1, 40, 127);
        SetRole(3, 20, 10, 1);
        SetRole(5, 20, 10, 1);
        SetMoney(1000);
        RoleTest::UseTexts({{68722, u"Not ready"}, {68738, u"Level {0}"}, {68737, u"Tier {0}"}, {69502, u"Gold"},
                            {68734, u"Two"}, {68735, u"Three"}, {68736, u"Four or five"}});
    }
    void TearDown() override
    {
        NetManager::ResetForTests();
        server.Stop();
        RoleTest::ResetRoleState();
        ConfigTables::SetTextTable(nullptr);
    }
    static void SetRole(uint8_t index, uint16_t roleId, uint16_t level, uint8_t step)
    {
        RoleRecord r = NewRecord<RoleRecord>();
        r.roleId = roleId;
        r.level = level;
        r.step = step;
        PlayerData::Instance()->SetRole(index, r, false);
    }
    static void SetMoney(uint32_t money) { RoleTest::SetMoney(money); }
    std::vector<std::string> Messages() const { return ui.MessageTexts(); }
    void Connect()
    {
        ASSERT_TRUE(server.Start(0));
        NetTest::Connect(server.Port());
    }

    Tools::TestGameServer server;
    RecordingGameUi ui;
    RoleStepAdvance panel;
};

TEST_F(RoleStepAdvanceTest, ChainsByStepRangeAndRole)
{
    struct Case
    {
        uint8_t range;
        bool own;
        uint8_t first, last;
    };
    for (Case c : {Case{1, true, 127, 154}, Case{1, false, 28, 55}, Case{0, true, 100, 127}, Case{0, false, 1, 28}})
    {
        const StepBounds b = RoleStepAdvance::Bounds(c.range, c.own);
        EXPECT_EQ(b.first, c.first);
        EXPECT_EQ(b.last, c.last);
    }
}

TEST_F(RoleStepAdvanceTest, AnUnstartedRoleAdvancesToStepTwoOnceItsMaterialsAndMoneyAreThere)
{
    Connect();
    panel.Refresh(3);
    EXPECT_EQ(panel.nextStepRow.id, 2);
    EXPECT_FALSE(panel.atMax);
    EXPECT_EQ(panel.slots[0].kind, StepMaterialSlot::kRoleCopy);
    EXPECT_FALSE(panel.slots[0].satisfied); // no copy picked yet
    EXPECT_EQ(panel.slots[1].kind, StepMaterialSlot::kItem);
    EXPECT_TRUE(panel.slots[1].satisfied); // none of item 700 asked
    EXPECT_TRUE(panel.slots[2].satisfied);
    EXPECT_EQ(panel.slots[2].kind, StepMaterialSlot::kPlaceholder); // item id 0 asks for nothing
    EXPECT_FALSE(panel.canAdvance);
    panel.SendAdvance();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Not ready"}));

    RoleListFilter::Instance()->materialSlots = {5, 255, 255, 255};
    for (uint32_t money : {999u, 1000u})
    {
        SetMoney(money);
        panel.Refresh(3);
        EXPECT_EQ(panel.canAdvance, money == 1000u) << money;
    }
    panel.SendAdvance();
    ASSERT_TRUE(server.WaitFor(4, 26, 1, 2000));
    EXPECT_EQ(server.Received().back().payload, (Tools::Bytes{3, 5, 255, 255, 255}));

    panel.OnAdvanceReply(6); // a refusal: nothing changes
    EXPECT_EQ(PlayerData::Instance()->GetRole(3).step, 1);
    panel.OnAdvanceReply(1);
    EXPECT_EQ(PlayerData::Instance()->GetRole(3).step, 2);
    EXPECT_EQ(RoleListFilter::Instance()->materialSlots[0], 255);
    EXPECT_EQ(panel.nextStepRow.id, 3);
    panel.ShowPowerChange();
}

TEST_F(RoleStepAdvanceTest, TheLastStepOfTheChainIsTheMaximum)
{
    SetRole(0, 1, 40, 154);
    panel.Refresh(0);
    EXPECT_TRUE(panel.atMax);
    for (const StepMaterialSlot& s : panel.slots)
        EXPECT_EQ(s.kind, StepMaterialSlot::kPlaceholder);
    EXPECT_FALSE(panel.canAdvance);
}

TEST_F(RoleStepAdvanceTest, RefusalsSendNothingAndSayWhy)
{
    Connect();
    // An item short by one.
    SetRole(3, 20, 10, 3);
    panel.Refresh(3);
    EXPECT_EQ(panel.nextStepRow.id, 4);
    EXPECT_EQ(panel.slots[0].owned, 0);
    EXPECT_FALSE(panel.slots[0].satisfied);
    EXPECT_FALSE(panel.canAdvance);
    // The player's level below the next step's.
    SetRole(3, 20, 10, 2);
    panel.Refresh(3);
    ASSERT_TRUE(panel.canAdvance);
    PlayerData::Instance()->SetRole(0, [] {
        RoleRecord r = NewRecord<RoleRecord>();
        r.roleId = 1;
        r.level = 20;
        r.step = 128;
        return r;
    }(), false);
    panel.SendAdvance();
    // Then a tier above the lead's own.
    SetRole(0, 1, 40, 128);
    panel.SendAdvance();
    // Reply codes 2-5 have their texts; any other refusal (0, 6) says the advance did not take.
    for (uint8_t code : {2, 3, 4, 5, 0, 6})
        panel.OnAdvanceReply(code);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Level 30", "Tier Gold", "Two", "Three", "Four or five", "Four or five",
                                                    "Four or five", "Four or five"}));
    EXPECT_EQ(server.CountReceived(4, 26), 0);
}
} // namespace
} // namespace Game
