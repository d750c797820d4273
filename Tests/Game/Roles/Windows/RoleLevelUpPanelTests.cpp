// Window 22's level-up without widgets: affordability, tap and hold, the maximum affordable
// levels and the level-up through entry 132.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/FloatTextCtrl.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/Windows/RoleLevelUpPanel.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/UI/UITestSupport.h"
#include "Tests/Game/Roles/RoleTestSupport.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
using System::Ref;

class RoleLevelUpPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        RoleTest::ResetRoleState();
        Ref<System::Array<LevelRow>> levels = System::Array<LevelRow>::New(6);
        for (int32_t i = 0; i < 6; ++i)
        {
            (*levels)[i] = NewRecord<LevelRow>();
            (*levels)[i].level = static_cast<uint16_t>(10 + i);
            (*levels)[i].threshold2 = 50;
        }
        ConfigTables::BuildLevelTable(levels);
        RoleTest::UseTexts({{20869, u"To {0}: {1} exp, {2} gold"}, {20676, u"Levels"}, {68739, u"Failed"}});
        SetRole(0, 1, 13);
        SetRole(3, 20, 10);
        SetMoney(100000, 100000);
        RoleListFilter::Instance()->levelDivisor = 100;
        panel.currentRole = 3;
        panel.Show();
        panel.showDialog = [this](const Ref<System::String>& title, const Ref<System::String>& text,
                                  std::function<void()> confirm) {
            dialogs.push_back(title->ToUtf8() + ": " + text->ToUtf8());
            this->confirm = std::move(confirm);
        };
    }
    void TearDown() override
    {
        ReplySink::ResetSeams();
        ReplySink::Take();
        ConfigTables::SetTextTable(nullptr);
        RoleTest::ResetRoleState();
    }
    static void SetRole(uint8_t index, uint16_t roleId, uint16_t level, uint8_t busy = 0)
    {
        RoleRecord r = NewRecord<RoleRecord>();
        r.roleId = roleId;
        r.level = level;
        r.flag = busy;
        PlayerData::Instance()->SetRole(index, r, false);
    }
    static void SetMoney(uint32_t currency3, uint32_t currency4)
    {
        PlayerData::Instance()->SetCurrency3(currency3);
        PlayerData::Instance()->SetCurrency4(currency4);
    }
    static std::vector<std::string> Calls() { return ReplySink::LinesOf("Mod3Sub30Ctrl"); }

    RecordingGameUi ui;
    RoleLevelUpPanel panel;
    std::vector<std::string> dialogs;
    std::function<void()> confirm;
};

TEST_F(RoleLevelUpPanelTest, TheNextLevelIsAffordableWhenBothResourcesCoverIt)
{
    struct Case
    {
        const char* name;
        uint16_t roleLevel;
        uint8_t busy;
        uint32_t currency3, currency4;
        bool affordable, short3, short4, statusMark, levelControls;
    };
    // Level 10 costs 10 x 100 and 50 experience.
    for (const Case& c : {Case{"exactly enough", 10, 0, 1000, 50, true, false, false, false, true},
                          Case{"busy and affordable", 10, 1, 1000, 50, true, false, false, true, true},
                          Case{"gold short", 10, 1, 999, 50, false, true, false, false, true},
                          Case{"experience short", 10, 0, 1000, 49, false, false, true, false, true},
                          Case{"at the player's level", 13, 0, 100000, 100000, true, false, false, false, false}})
    {
        SCOPED_TRACE(c.name);
        SetRole(3, 20, c.roleLevel, c.busy);
        SetMoney(c.currency3, c.currency4);
        panel.Fill(3);
        EXPECT_EQ(panel.nextCost3, c.roleLevel * 100u);
        EXPECT_EQ(panel.nextCost4, 50u);
        EXPECT_EQ(panel.buttonsInteractable, c.affordable);
        EXPECT_EQ(panel.cost3Short, c.short3);
        EXPECT_EQ(panel.cost4Short, c.short4);
        EXPECT_EQ(panel.statusMark, c.statusMark);
        EXPECT_EQ(panel.levelControls, c.levelControls);
    }
}

TEST_F(RoleLevelUpPanelTest, ATapAndALongPressEachAskForOneLevel)
{
    panel.Fill(3);
    for (float pressed : {0.5f, 1.5f})
    {
        SCOPED_TRACE(pressed);
        ReplySink::Take();
        panel.OnPress();
        ASSERT_TRUE(panel.holding);
        for (float t = 0; t < pressed; t += 0.1f)
            panel.Extra(0.1f);
        EXPECT_EQ(panel.effectsShown, pressed > panel.holdDelay);
        panel.OnRelease();
        EXPECT_FALSE(panel.holding);
        EXPECT_TRUE(panel.requestPending);
        EXPECT_EQ(Calls(), (std::vector<std::string>{"Mod3Sub30Ctrl.QueryOne(132, true, 3)"}));
        panel.OnLevelQueried(true, 3, 1);
        EXPECT_EQ(ReplySink::LinesOf("Mod3Sub30Ctrl", "Use"),
                  (std::vector<std::string>{"Mod3Sub30Ctrl.Use(132, [1, 3, 1], 3)"}));
        panel.OnLevelUpReply(true);
        EXPECT_FALSE(panel.requestPending);
        for (int i = 0; i < 30; ++i)
            panel.Extra(0.1f); // the effects end after their time
        EXPECT_FALSE(panel.effectsShown);
    }
    panel.OnPress();
    panel.OnRelease();
    panel.OnLevelUpReply(false);
    ui.DropMessages(Mod3Sub30Ctrl::kNoPriceNotice); // uses with no price, no server here
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Failed");
}

TEST_F(RoleLevelUpPanelTest, GreyedButtonsSendNothingAndNameWhatIsShort)
{
    struct Case
    {
        uint32_t currency3, currency4;
        const char* notice;
    };
    for (const Case& c : {Case{999, 50, "Not enough coins for the next level."}, Case{1000, 49, "Not enough experience for the next level."}})
    {
        SetRole(3, 20, 10);
        SetMoney(c.currency3, c.currency4);
        panel.Fill(3);
        ASSERT_FALSE(panel.buttonsInteractable);
        ReplySink::Take();
        panel.OnPress();
        panel.OnRelease();
        panel.RequestMaxLevels();
        EXPECT_TRUE(Calls().empty());
        EXPECT_EQ(ui.TakeMessageTexts(), (std::vector<std::string>{c.notice, c.notice}));
    }
}

TEST_F(RoleLevelUpPanelTest, TheMaximumLevelsStopBelowThePlayersLevelAndOfferAtLeastOne)
{
    panel.Fill(3);
    panel.RequestMaxLevels();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Mod3Sub30Ctrl.QueryOne(132, true, 3)"}));
    // Levels 11 and 12 at 100 a level each; the player's level 13 ends the count.
    panel.OnMaxLevelsQueried(true, 132);
    EXPECT_EQ(panel.pendingLevels, 3);
    EXPECT_EQ(panel.cost3, 2300u);
    ASSERT_EQ(dialogs, (std::vector<std::string>{"Levels: To 13: 150 exp, 2300 gold"}));
    ReplySink::Take();
    confirm();
    panel.OnLevelQueried(true, 3, 3);
    EXPECT_EQ(ReplySink::LinesOf("Mod3Sub30Ctrl", "Use"),
              (std::vector<std::string>{"Mod3Sub30Ctrl.Use(132, [1, 3, 3], 3)"}));

    SetMoney(0, 0);
    panel.OnMaxLevelsQueried(true, 132);
    EXPECT_EQ(panel.pendingLevels, 1);
}
} // namespace
} // namespace Game
