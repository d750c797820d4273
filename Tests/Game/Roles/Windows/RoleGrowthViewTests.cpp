// Window 22's shared part on its widgets: the mode's panel and tab, the role strip with its
// arrows, the current role's summary and the panel refreshed for the role the strip shows.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/Win22View.h"
#include "Game/Roles/Windows/RoleGrowthView.h"
#include "Game/Roles/Windows/RoleSlotCell.h"
#include "Game/Text/GameUtil.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Game/Roles/Windows/ViewTestScene.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
using System::Ref;
using ZorvoEngine::GameObject;
using ZorvoEngine::UI::Text;

class RoleGrowthViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        ConfigTables::ResetRowsForTests();
        PlayerData::Release();
        RoleListFilter::Release();
        ReplySink::ResetSeams();
        Ref<System::Array<RoleRow>> rows = System::Array<RoleRow>::New(3);
        for (int32_t i = 0; i < 3; ++i)
        {
            (*rows)[i] = NewRecord<RoleRow>();
            (*rows)[i].id = static_cast<uint16_t>(1 + i * 10);
            (*rows)[i].grade = static_cast<uint8_t>(i);
        }
        ConfigTables::FillRoleRows(rows);
        Ref<System::Array<LevelRow>> levels = System::Array<LevelRow>::New(1);
        (*levels)[0] = NewRecord<LevelRow>();
        (*levels)[0].level = 20;
        ConfigTables::BuildLevelTable(levels);
        EffectDisplayRow display{};
        display.id = 1;
        ConfigTables::BuildEffectDisplayTable(System::Array<EffectDisplayRow>::From({display}));
        PlayerData::Instance()->SetRoleCapacity(10);
        SetRole(0, 1, 40);
        SetRole(2, 11, 20);
        SetRole(3, 21, 30);
        RoleListFilter::Instance()->Build(0, 0, 0, 0); // roles 0, 2, 3 in the filter's order

        using ViewTest::Node;
        canvas = UITest::MakeCanvas("GrowthCanvas");
        Ref<GameObject> root = Node("Wn022RoleGrowth", canvas);
        view = root->AddComponent<RoleGrowthView>();
        ui.windows[22] = Ref<System::Object>(view.Get());
        view->nameText = Node("Name", root)->AddComponent<Text>();
        view->levelText = Node("Level", root)->AddComponent<Text>();
        view->statValues = GrowthTextArray::New(6);
        view->statLabels = GrowthTextArray::New(6);
        for (int32_t i = 0; i < 6; ++i)
        {
            (*view->statValues)[i] = Node("Value", root)->AddComponent<Text>();
            (*view->statLabels)[i] = Node("Label", root)->AddComponent<Text>();
        }
        view->panelRoots = GrowthObjectArray::New(3);
        view->tabMarks = GrowthObjectArray::New(3);
        for (int32_t i = 0; i < 3; ++i)
        {
            (*view->panelRoots)[i] = Node("Panel", root);
            (*view->tabMarks)[i] = Node("Tab", root);
        }
        view->sharedAreaA = Node("SharedA", root);
        view->sharedAreaB = Node("SharedB", root);
        view->stepOnlyArea = Node("StepOnly", root);
        view->resultRoot = Node("Result", root);
        view->roleStrip = ViewTest::MakeList(root, 300, 100, [](const Ref<GameObject>& line) {
            line->AddComponent<RoleStripCell>()->modelParent = ViewTest::Node("ModelParent", line);
        });
        view->Setup();
    }
    void TearDown() override
    {
        Tweening::Tweens::Update(100.0f);
        ui.windows.clear();
        UITest::DestroyNow(canvas);
        ReplySink::ResetSeams();
        RoleListFilter::Release();
        PlayerData::Release();
        ConfigTables::ResetRowsForTests();
        ConfigTables::ResetForTests();
    }
    static void SetRole(uint8_t index, uint16_t roleId, uint16_t level)
    {
        RoleRecord r = NewRecord<RoleRecord>();
        r.roleId = roleId;
        r.level = level;
        r.step = 1;
        PlayerData::Instance()->SetRole(index, r, false);
    }
    static std::string TextOf(const Ref<Text>& t) { return t->get_text() ? t->get_text()->ToUtf8() : ""; }
    uint8_t RoleAt(int32_t position) { return RoleListFilter::Instance()->GetRoleIndexAt(static_cast<uint8_t>(position)); }

    RecordingGameUi ui;
    Ref<GameObject> canvas;
    Ref<RoleGrowthView> view;
};

TEST_F(RoleGrowthViewTest, OpeningShowsTheModesPanelOnTheSelectedRoleWithItsSummary)
{
    const uint8_t second = RoleAt(1);
    RoleListFilter::Instance()->SetSelectedRole(second);
    view->ShowWithParams(System::Array<int32_t>::From({1, 0}));
    EXPECT_EQ(view->GetMode(), 1);
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ((*view->panelRoots)[i]->get_activeSelf(), i == 1) << i;
        EXPECT_EQ((*view->tabMarks)[i]->get_activeSelf(), i == 1) << i;
    }
    EXPECT_TRUE(view->sharedAreaA->get_activeSelf());
    EXPECT_FALSE(view->stepOnlyArea->get_activeSelf());
    EXPECT_FALSE(view->resultRoot->get_activeSelf());
    EXPECT_EQ(view->GetCurrentRole(), second);
    EXPECT_EQ(view->StepPanel().role, second); // the step panel refreshed for it
    const RoleRecord record = PlayerData::Instance()->GetRole(second);
    EXPECT_EQ(TextOf(view->nameText), GameUtil::GetRoleName(record.roleId)->ToUtf8());
    EXPECT_EQ(TextOf(view->levelText), "Lv." + std::to_string(record.level));
    EXPECT_EQ(TextOf((*view->statLabels)[0]), GameUtil::GetStatName(9)->ToUtf8());

    // A mode outside 0-2 shows no panel and changes nothing else.
    view->ShowWithParams(System::Array<int32_t>::From({5, 0}));
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_FALSE((*view->panelRoots)[i]->get_activeSelf()) << i;
    EXPECT_EQ(view->GetCurrentRole(), second);
}

TEST_F(RoleGrowthViewTest, TheArrowsStopAtBothEndsAndTheStripsRoleBecomesTheCurrentOne)
{
    RoleListFilter::Instance()->SetSelectedRole(RoleAt(0));
    view->ShowWithParams(System::Array<int32_t>::From({0, 0}));
    EXPECT_EQ(view->GetCurrentRole(), RoleAt(0));
    EXPECT_EQ(view->LevelPanel().currentRole, RoleAt(0));
    view->Previous(); // position 0 - 1 asks for 255: nothing
    EXPECT_FALSE(view->roleStrip->IsAnimating());
    Tweening::Tweens::Update(5.0f);
    view->CheckStripPosition();
    EXPECT_EQ(view->GetCurrentRole(), RoleAt(0));

    view->Next();
    Tweening::Tweens::Update(5.0f);
    view->OnStripMoved();
    EXPECT_EQ(view->GetCurrentRole(), RoleAt(1));
    view->CloseResult(); // refreshes the list for the filter's selected role
    EXPECT_FALSE(view->resultRoot->get_activeSelf());

    RoleListFilter::Instance()->SetSelectedRole(RoleAt(2));
    view->RefreshList();
    EXPECT_EQ(view->GetCurrentRole(), RoleAt(2));
    EXPECT_EQ(view->LevelPanel().currentRole, RoleAt(2));
    view->Next(); // past the last: nothing
    Tweening::Tweens::Update(5.0f);
    view->CheckStripPosition();
    EXPECT_EQ(view->GetCurrentRole(), RoleAt(2));
}
} // namespace
} // namespace Game
