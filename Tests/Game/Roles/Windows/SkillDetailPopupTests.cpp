// Window 39 without widgets: the skill's lines at a level, the panel by kind, and closing.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Roles/Windows/SkillDetailPopup.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
class SkillDetailPopupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        ConfigTables::ResetRowsForTests();
        auto table = ConfigTables::TextTable::New();
        for (auto [id, text] : std::initializer_list<std::pair<int32_t, const char16_t*>>{
                 {9001, u"Fire"}, {9002, u"Burns"}, {21450, u"About: {0}"}, {21451, u"Extra {0}"}, {69981, u"No extra"}})
            table->Add(id, System::String::New(text));
        ConfigTables::SetTextTable(table);
        System::Ref<System::Array<BattleActionRow>> rows = System::Array<BattleActionRow>::New(2);
        for (int32_t i = 0; i < 2; ++i)
        {
            (*rows)[i] = NewRecord<BattleActionRow>();
            (*rows)[i].id = static_cast<uint16_t>(501 + i);
            (*rows)[i].nameTextId = 9001;
            (*rows)[i].value5 = 9002;
            (*rows)[i].kind = 4;
            (*rows)[i].value6 = 2;
            (*rows)[i].value24 = 77;
            (*rows)[i].value17 = static_cast<uint8_t>(i * 5);
        }
        ConfigTables::FillBattleActionRows(rows);
    }
    void TearDown() override
    {
        ConfigTables::SetTextTable(nullptr);
        ConfigTables::ResetRowsForTests();
    }
    RecordingGameUi ui;
    SkillDetailPopup popup;
};

TEST_F(SkillDetailPopupTest, ASkillShowsItsLinesAndTheKindSetsThePanel)
{
    popup.OnShowParams({0, 501, 3});
    EXPECT_EQ(popup.skillNameText->ToUtf8(), "Fire");
    EXPECT_EQ(popup.skillLevelText->ToUtf8(), "3");
    EXPECT_EQ(popup.skillDescText->ToUtf8(), "About: Burns");
    EXPECT_EQ(popup.skillExtraText->ToUtf8(), "No extra");
    EXPECT_EQ(popup.nameColourIndex, 4);
    EXPECT_EQ(popup.iconNumber, 77);
    EXPECT_EQ(popup.frameSprite, 3);
    EXPECT_FALSE(popup.kindPartShown);
    EXPECT_EQ(popup.panelHeight, 340.0f);
    EXPECT_EQ(popup.skillLevel, 3);

    popup.OnShowParams({2, 502, 1});
    EXPECT_EQ(popup.skillExtraText->ToUtf8(), "Extra 5");
    EXPECT_TRUE(popup.kindPartShown);
    EXPECT_TRUE(popup.commonPartShown);
    EXPECT_EQ(popup.panelHeight, 401.4f);
    EXPECT_EQ(popup.panelWidth, 474.5f);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kClose, 39), 0);
}

TEST_F(SkillDetailPopupTest, AnUnknownSkillOrOtherParametersCloseThePopup)
{
    popup.OnShowParams({2, 0, 0});
    popup.OnShowParams({2, 501});
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kClose, 39), 2);
    EXPECT_EQ(popup.skillId, 0); // nothing was stored

    popup.OnGoClicked();
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kClose, 39), 3);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kNavigate, 131), 1);
}
} // namespace
} // namespace Game
