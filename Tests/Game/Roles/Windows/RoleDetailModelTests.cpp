// Window 15's detail without widgets: the shown role with pending and planned levels, the stat
// change texts and the announcement of newly active bonuses.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Roles/RoleCalc.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/FloatTextCtrl.h"
#include "Game/Roles/Windows/RoleDetailModel.h"
#include "Game/Text/GameUtil.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/UI/UITestSupport.h"

#include "Game/Data/Roles/RoleCalc.h"
#include "Game/Roles/Windows/RoleDetailWindowView.h"
#include "Game/Text/GameUtil.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Game/Roles/Windows/ViewTestScene.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
using System::Array;
using System::Ref;

TalentRow Bonus(uint16_t id, uint8_t kind, uint32_t nameText)
{
    TalentRow t = NewRecord<TalentRow>();
    t.id = id;
    t.value3 = kind;
    t.value2 = nameText;
    return t;
}

class RoleDetailModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        ConfigTables::ResetRowsForTests();
        PlayerData::Release();
        FloatTextCtrl::Release();
        Ref<Array<RoleRow>> roles = Array<RoleRow>::New(2);
        for (int32_t i = 0; i < 2; ++i)
        {
            (*roles)[i] = NewRecord<RoleRow>();
            (*roles)[i].id = i == 0 ? 1 : 20;
            (*roles)[i].nameTextId = 900;
            (*roles)[i].talentIds->Data()[0] = 11;
            (*roles)[i].talentIds->Data()[1] = 12;
            (*roles)[i].talentIds->Data()[2] = 13;
        }
        ConfigTables::FillRoleRows(roles);
        ConfigTables::FillTalentRows(Array<TalentRow>::From({Bonus(11, 2, 901), Bonus(12, 3, 902), Bonus(13, 8, 903)}));
        auto table = ConfigTables::TextTable::New();
        for (auto [id, text] : std::initializer_list<std::pair<int32_t, const char16_t*>>{
                 {900, u"Guan"}, {901, u"Valor"}, {902, u"Hidden"}, {903, u"Grace"}, {65999, u"{0} gains {1}"}})
            table->Add(id, System::String::New(text));
        ConfigTables::SetTextTable(table);
        PlayerData::Instance()->SetPlayerName(System::String::New("Lead"));
        RoleRecord r = NewRecord<RoleRecord>();
        r.roleId = 20;
        r.level = 30;
        const RoleSkill actions[] = {{501, 5}, {502, 10}, {503, 3}, {504, 7}};
        for (int32_t i = 0; i < 4; ++i)
            r.skills->Data()[i] = actions[i];
        PlayerData::Instance()->SetRole(3, r, false);
        model.currentRole = 3;
    }
    void TearDown() override
    {
        FloatTextCtrl::Release();
        PlayerData::Release();
        ConfigTables::SetTextTable(nullptr);
        ConfigTables::ResetRowsForTests();
    }
    static RoleDetailRecord Detail(std::initializer_list<std::pair<int32_t, int32_t>> stats, uint8_t bonusBits = 0)
    {
        RoleDetailRecord d = NewRecord<RoleDetailRecord>();
        for (auto [stat, value] : stats)
            RoleCalc::AddToDetail(stat, value, d);
        d.talentBits = bonusBits;
        return d;
    }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> out;
        for (const RecordingGameUi::Message& m : ui.messages)
            out.push_back(m.text);
        return out;
    }

    RecordingGameUi ui;
    RoleDetailModel model;
};

TEST_F(RoleDetailModelTest, TheShownRoleCarriesPendingAndPlannedLevels)
{
    struct Case
    {
        uint16_t pending;
        uint8_t slot;
        std::vector<uint16_t> plan;
        std::vector<uint16_t> levels;
    };
    for (const Case& c : {Case{0, 0, {}, {5, 10, 3, 7}}, Case{3, 1, {}, {5, 13, 3, 7}},
                          Case{0, 0, {1, 0, 0, 2}, {6, 10, 3, 9}}, Case{3, 1, {1, 0, 0, 2}, {6, 13, 3, 9}}})
    {
        const RoleRecord shown = model.ShownRole(c.pending, c.slot, c.plan);
        std::vector<uint16_t> levels;
        for (int32_t i = 0; i < 4; ++i)
            levels.push_back(shown.skills->Data()[i].skillLevel);
        EXPECT_EQ(levels, c.levels);
    }
    EXPECT_EQ(PlayerData::Instance()->GetRole(3).skills->Data()[1].skillLevel, 10); // the record is untouched
}

TEST_F(RoleDetailModelTest, ChangedStatsFloatInStatOrderWithTheirSignAndColour)
{
    model.ShowStatChanges(Detail({{9, 500}, {1, 10}}), Detail({{9, 380}, {1, 15}, {28, 3}}), 20);
    ASSERT_EQ(model.floatQueue.size(), 2u); // stat 28 is not announced
    EXPECT_EQ(model.floatQueue[0].text->ToUtf8(), GameUtil::GetStatName(1)->ToUtf8() + "+5");
    EXPECT_EQ(model.floatQueue[0].colour, FloatTextCtrl::IncreaseColour());
    EXPECT_EQ(model.floatQueue[1].text->ToUtf8(), GameUtil::GetStatName(9)->ToUtf8() + "-120");
    EXPECT_EQ(model.floatQueue[1].colour, FloatTextCtrl::DecreaseColour());
    EXPECT_EQ(FloatTextCtrl::Instance()->PendingTextCount(), 2);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(RoleDetailModelTest, OnlyNewlyActiveBonusesOfKindsTwoEightAndNineAreAnnounced)
{
    struct Case
    {
        uint16_t roleId;
        uint8_t before, after;
        std::vector<std::string> messages;
    };
    // Bit j (from 1) stands for the j-th bonus of the row: 11 (kind 2), 12 (kind 3), 13 (kind 8).
    for (const Case& c : {Case{20, 0x0, 0xE, {"Guan gains Valor, Grace"}}, Case{20, 0x2, 0xE, {"Guan gains Grace"}},
                          Case{20, 0x0, 0x4, {}}, Case{20, 0xE, 0xE, {}}, Case{1, 0x0, 0x2, {"Lead gains Valor"}}})
    {
        ui.messages.clear();
        model.ShowStatChanges(Detail({}, c.before), Detail({}, c.after), c.roleId);
        EXPECT_EQ(Messages(), c.messages) << int(c.before) << " -> " << int(c.after);
    }
}

TEST_F(RoleDetailModelTest, TheOneShotFlagsAreClearedAndAnUnchangedPowerFloatsNothing)
{
    model.showStatChanges = model.showActionEffect = model.showPowerChange = true;
    model.RecomputeDetail(3, 1, {});
    EXPECT_FALSE(model.showStatChanges);
    EXPECT_FALSE(model.showActionEffect);
    EXPECT_FALSE(model.showPowerChange);
    EXPECT_EQ(model.powerBefore, model.powerAfter); // the role stands in no formation
    EXPECT_EQ(FloatTextCtrl::Instance()->PendingChangeCount(), 0);
    EXPECT_EQ(model.StatTable()[0].stat, 9);
    EXPECT_EQ(model.StatTable()[25].stat, 28);
}
// The header, level bar, power and attribute table on their widgets.
TEST_F(RoleDetailModelTest, TheWindowsHeaderLevelBarPowerAndTableShowTheRole)
{
    using ViewTest::Node;
    using ZorvoEngine::GameObject;
    using ZorvoEngine::UI::Text;
    auto texts = ConfigTables::TextTable::New();
    for (auto [id, text] : std::initializer_list<std::pair<int32_t, const char16_t*>>{
             {900, u"Guan"}, {69510, u"Not started"}, {69990, u"-"}, {21473, u"General"}, {20007, u"Power {0}"}})
        texts->Add(id, System::String::New(text));
    ConfigTables::SetTextTable(texts);
    Ref<Array<LevelRow>> levels = Array<LevelRow>::New(1);
    (*levels)[0] = NewRecord<LevelRow>();
    (*levels)[0].level = 30;
    (*levels)[0].threshold1 = 100;
    (*levels)[0].threshold2 = 400;
    ConfigTables::BuildLevelTable(levels);
    RoleRecord r = PlayerData::Instance()->GetRole(3);
    r.exp = 100;
    r.step = 1;
    PlayerData::Instance()->SetRole(3, r, false);

    Ref<GameObject> canvas = UITest::MakeCanvas("DetailCanvas");
    Ref<GameObject> root = Node("Wn015RoleDetail", canvas);
    Ref<RoleDetailWindowView> view = root->AddComponent<RoleDetailWindowView>();
    view->nameText = Node("Name", root)->AddComponent<Text>();
    view->stepNameText = Node("Step", root)->AddComponent<Text>();
    view->stepValueText = Node("StepValue", root)->AddComponent<Text>();
    view->levelText = Node("Level", root)->AddComponent<Text>();
    view->levelLabel = Node("LevelLabel", root)->AddComponent<Text>();
    view->expFill = Node("Fill", root)->AddComponent<ZorvoEngine::UI::Image>();
    view->powerText = Node("Power", root)->AddComponent<Text>();
    view->statNames = DetailTextArray::New(26);
    view->statValues = DetailTextArray::New(26);
    for (int32_t i = 0; i < 26; ++i)
    {
        (*view->statNames)[i] = Node("StatName", root)->AddComponent<Text>();
        (*view->statValues)[i] = Node("StatValue", root)->AddComponent<Text>();
    }
    view->Setup();
    view->ShowWithParams(Array<int32_t>::From({0, 3}));
    auto textOf = [](const Ref<Text>& t) { return t->get_text()->ToUtf8(); };
    EXPECT_EQ(textOf(view->nameText), GameUtil::GetRoleName(20)->ToUtf8());
    EXPECT_EQ(textOf(view->stepNameText), "Not started");
    EXPECT_EQ(textOf(view->stepValueText), "-");
    EXPECT_EQ(textOf(view->levelText), "30");
    EXPECT_EQ(textOf(view->levelLabel), "General"); // not the player's own role: the second threshold
    EXPECT_FLOAT_EQ(view->expFill->get_fillAmount(), 0.25f);
    EXPECT_EQ(textOf(view->powerText), "Power " + std::to_string(view->Model().detail.power));
    const auto table = view->Model().StatTable();
    for (int32_t i = 0; i < 26; ++i)
    {
        EXPECT_EQ(textOf((*view->statNames)[i]), GameUtil::GetStatName(static_cast<uint32_t>(table[static_cast<size_t>(i)].stat))->ToUtf8());
        EXPECT_EQ(textOf((*view->statValues)[i]), std::to_string(table[static_cast<size_t>(i)].value));
    }
    view->ShowWithParams(Array<int32_t>::From({0, 9})); // an empty role: nothing changes
    EXPECT_EQ(view->Model().currentRole, 3);
    UITest::DestroyNow(canvas);
    ConfigTables::ResetForTests();
}
} // namespace
} // namespace Game
