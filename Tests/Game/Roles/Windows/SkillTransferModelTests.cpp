// Window 27 without widgets: the current role and its slot, the material roles, the confirmation
// and the result codes.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/Windows/SkillTransferModel.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/GameUi.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/UI/UITestSupport.h"

#include "Game/Data/Rows/EffectRows.h"
#include "Game/Roles/Windows/SkillTransferView.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameUi/ViewTestScene.h"
#include "Tests/Game/Roles/RoleTestSupport.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
using System::Ref;
using System::String;

class SkillTransferModelTest : public ::testing::Test
{
protected:
    static constexpr uint16_t kActive = 501, kPassive = 502, kFixed = 503;

    void SetUp() override
    {
        UITest::StartEngine();
        RoleTest::ResetRoleState();
        RoleTest::UseTexts({{68724, u"Nothing to move"}, {69976, u"Passive slot"}, {68714, u"Passive material"}, {20768, u"Transfer"},
                            {20769, u"Take {0}"}, {20770, u"for {0}"}, {20775, u"{0} -> {1}"}, {20867, u"Done"}, {20868, u"Failed"},
                            {9001, u"Fire"}, {9002, u"Ice"}, {20008, u"Lv {0}"}, {20764, u"Pick a material"}, {69872, u"Shop"},
                            {69873, u"Buy {0}?"}, {30106, u"Charm"}, {20004, u"Go"}});
        Ref<System::Array<BattleActionRow>> skills = System::Array<BattleActionRow>::New(3);
        const uint16_t ids[3] = {kActive, kPassive, kFixed};
        for (int32_t i = 0; i < 3; ++i)
        {
            (*skills)[i] = NewRecord<BattleActionRow>();
            (*skills)[i].id = ids[i];
            (*skills)[i].nameTextId = 9001;
            (*skills)[i].value7 = ids[i] == kPassive ? 2 : 1;
            (*skills)[i].value27 = ids[i] == kFixed ? 0 : 50;
        }
        ConfigTables::FillBattleActionRows(skills);
        PlayerData::Instance()->SetRoleCapacity(10);
        SetRole(0, 1, {kActive, kActive, kActive});
        SetRole(2, 20, {kFixed, kActive, kPassive});
        SetRole(4, 21, {kActive, kActive, kActive});
        SetRole(6, 22, {kFixed, kFixed, kFixed});
        SetRole(7, 23, {kActive, kActive, kActive}, 1);
        SetRole(8, 24, {kPassive, kPassive, kPassive});
        RoleListFilter::Instance()->Build(0, 0, 1, 0);
    }
    void TearDown() override
    {
        ReplySink::ResetSeams();
        ConfigTables::SetTextTable(nullptr);
        RoleTest::ResetRoleState();
    }
    static void SetRole(uint8_t index, uint16_t roleId, std::array<uint16_t, 3> slots, uint8_t busy = 0)
    {
        RoleRecord r = NewRecord<RoleRecord>();
        r.roleId = roleId;
        r.level = 30;
        r.flag = busy;
        for (int32_t i = 0; i < 3; ++i)
            (*r.skills)[i + 2] = {slots[i], 3};
        PlayerData::Instance()->SetRole(index, r, false);
    }
    RecordingGameUi ui;
    SkillTransferModel window;
};

TEST_F(SkillTransferModelTest, OpeningPicksTheFirstMovableSlotAndListsTheRolesThatCanGiveIt)
{
    window.OnShowParams({2});
    EXPECT_EQ(window.currentRole, 2);
    EXPECT_EQ(window.selectedSlot, 3); // slot 2's skill cannot be moved
    EXPECT_EQ(window.slotMarkers, (std::array<bool, 3>{false, true, false}));
    // Role 4 can give slot 3; role 6's skill has no rate, role 7 is busy, role 8's is passive and
    // the lead (index 0) is never a material.
    EXPECT_EQ(RoleListFilter::Instance()->GetMaterialCount(), 1);
    EXPECT_EQ(RoleListFilter::Instance()->GetMaterialAt(0), 4);
    EXPECT_EQ(RoleListFilter::Instance()->GetMaterialAt(1), 255);
    EXPECT_EQ(RoleListFilter::Instance()->GetMaterialPosition(0), -1);
    EXPECT_EQ(window.materialListCount, 2); // one empty cell at the end
    EXPECT_TRUE(window.materialListShown);
    EXPECT_EQ(window.materialRole, 0);
    EXPECT_TRUE(window.materialHintShown);
    EXPECT_EQ(RoleListFilter::Instance()->GetSelectedRole(), 2);

    window.SelectSlot(4); // a passive skill
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Passive slot");
    EXPECT_EQ(window.selectedSlot, 3);

    window.Show(4);
    EXPECT_FALSE(window.materialHintShown);
    EXPECT_EQ(window.materialLevelText->ToUtf8(), "Lv 30");
    EXPECT_EQ(window.materialCellsShown, (std::array<bool, 3>{true, true, true}));
    window.Show(6); // not a material role
    EXPECT_TRUE(window.materialHintShown);
    EXPECT_EQ(window.materialCellsShown, (std::array<bool, 3>{false, false, false}));
}

TEST_F(SkillTransferModelTest, ARoleWithNothingToMoveGoesBackAndAnEmptyMaterialListShowsTheHint)
{
    window.Open(6);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kBack, 0), 1);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Nothing to move");
    EXPECT_EQ(RoleListFilter::Instance()->GetSelectedRole(), 6);

    // Only role 4 could give a skill; without it the list is empty.
    SetRole(4, 21, {kFixed, kFixed, kFixed});
    window.Open(2);
    EXPECT_FALSE(window.materialListShown);
    EXPECT_TRUE(window.noMaterialHintShown);
    EXPECT_EQ(window.materialListCount, 0);
}

TEST_F(SkillTransferModelTest, TheTransferAsksWithTheSkillNamesAndResultsRefreshAllOrOnlyTheBoosts)
{
    window.Open(2);
    window.OnTransferClicked(); // no material role yet
    EXPECT_TRUE(ui.dialogs.empty());
    window.Show(4);
    window.OnTransferClicked();
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].title, "Transfer");
    EXPECT_EQ(ui.dialogs[0].body, "Take Fire\nfor " + GameUtil::GetRoleName(20)->ToUtf8() + "\nFire -> Fire");
    EXPECT_TRUE(ui.dialogs[0].threeButtons);

    SetRole(4, 21, {kPassive, kPassive, kPassive}); // the material's skill became passive meanwhile
    window.OnTransferClicked();
    EXPECT_EQ(ui.messages.back().text, "Passive material");
    SetRole(4, 21, {kActive, kActive, kActive});

    struct Case
    {
        uint8_t code;
        int32_t boost2Before; // the bag holds none
        const char* message;
        bool fullRefresh;
    };
    for (Case c : {Case{2, 5, "Failed", false}, Case{2, 0, "Failed", true}, Case{1, 5, "Done", true}, Case{13, 0, "", true}})
    {
        ui.messages.clear();
        window.Show(4);
        window.rateMultiplier = 1.5f;
        window.boost2CountAtOpen = c.boost2Before;
        window.OnTransferResult(c.code);
        if (*c.message)
        {
            ASSERT_EQ(ui.messages.size(), 1u) << int(c.code);
            EXPECT_EQ(ui.messages[0].text, c.message);
        }
        else
            EXPECT_TRUE(ui.messages.empty());
        EXPECT_EQ(window.materialRole, c.fullRefresh ? 0 : 4) << int(c.code);
        EXPECT_EQ(window.boost2CountAtOpen, 0);
        EXPECT_EQ(window.rateMultiplier, 1.0f); // boost item 1 is no longer owned
    }
}
TEST_F(SkillTransferModelTest, TheRateFollowsTheBaseRateAndTheDistanceOfTheRolesBytesAndNeedsAMaterial)
{
    window.Open(2);
    EXPECT_EQ(window.successRate, 0.0f); // no material
    EXPECT_EQ(window.ratePercent, 0);
    EXPECT_FALSE(window.incomingShown);
    EXPECT_FALSE(window.readyLight);
    window.Show(4);
    EXPECT_EQ(window.ratePercent, 75); // base 50, distance 0
    EXPECT_TRUE(window.incomingShown);
    EXPECT_TRUE(window.readyLight);
    window.Show(0); // the material given up: the comparison goes back to none
    EXPECT_EQ(window.ratePercent, 0);
    EXPECT_FALSE(window.incomingShown);
    EXPECT_FALSE(window.readyLight);
    window.Show(4);

    Ref<System::Array<RoleRow>> rows = System::Array<RoleRow>::New(2);
    for (int32_t i = 0; i < 2; ++i)
    {
        (*rows)[i] = NewRecord<RoleRow>();
        (*rows)[i].id = static_cast<uint16_t>(20 + i);
        (*rows)[i].value4 = i == 0 ? 10 : 250; // the bytes at offset 5 set the distance
        (*rows)[i].value5 = 128;
    }
    ConfigTables::FillRoleRows(rows);
    window.UpdateRate();
    EXPECT_FLOAT_EQ(window.successRate, 0.5f * 1.42f); // distance 16 around the ring
    EXPECT_EQ(window.ratePercent, 71);
}

TEST_F(SkillTransferModelTest, BoostsNeedAMaterialAndTheirItemAndTheDetailOpensWindow39)
{
    window.Open(2);
    window.OnBoostClicked(1);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Pick a material");
    window.Show(4);
    window.OnBoostClicked(1); // item 6551 is not owned: the shop question
    EXPECT_FALSE(window.boost1On);
    EXPECT_EQ(window.rateMultiplier, 1.0f);
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].body, "Buy Charm?");
    ui.dialogs[0].onButton();
    ASSERT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kNavigate, 80), 1);
    EXPECT_EQ(ui.events.back().params, (std::vector<int32_t>{1, 0, 1, 0}));

    window.materialRole = 0;
    window.OpenSkillDetail(2); // no material: nothing
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kOpen, 39), 0);
    window.OpenSkillDetail(1);
    ASSERT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kOpen, 39), 1);
    EXPECT_EQ(ui.events.back().params, (std::vector<int32_t>{2, kActive, 3}));
}
// The window on its widgets: both lists of Win27RoleCells, the skill cells, panels and boosts.
class SkillTransferViewTest : public SkillTransferModelTest
{
protected:
    void SetUp() override
    {
        SkillTransferModelTest::SetUp();
        EffectDisplayRow display{};
        display.id = 1;
        ConfigTables::BuildEffectDisplayTable(System::Array<EffectDisplayRow>::From({display}));
        using ViewTest::Node;
        using ZorvoEngine::GameObject;
        using ZorvoEngine::UI::Image;
        using ZorvoEngine::UI::Text;
        canvas = UITest::MakeCanvas("TransferCanvas");
        Ref<GameObject> root = Node("Wn027SkillTransfer", canvas);
        view = root->AddComponent<SkillTransferView>();
        ui.windows[27] = Ref<System::Object>(view.Get());
        view->titleText = Node("Title", root)->AddComponent<Text>();
        view->currentNameText = Node("Current", root)->AddComponent<Text>();
        view->materialNameText = Node("MaterialName", root)->AddComponent<Text>();
        view->materialLevelText = Node("MaterialLevel", root)->AddComponent<Text>();
        view->materialIconImage = Node("MaterialIcon", root)->AddComponent<Image>();
        view->materialHintText = Node("MaterialHint", root)->AddComponent<Text>();
        view->rateText = Node("Rate", root)->AddComponent<Text>();
        view->readyGraphic = Node("Ready", root)->AddComponent<Image>();
        view->noMaterialHint = Node("NoMaterial", root);
        for (Ref<TransferSkillCells>* cells : {&view->currentSkillCells, &view->materialSkillCells})
        {
            *cells = TransferSkillCells::New(3);
            for (int32_t i = 0; i < 3; ++i)
            {
                TransferSkillCell& c = (**cells)[i];
                c.root = Node("Skill", root);
                c.grade = Node("Grade", c.root)->AddComponent<Image>();
                c.classText = Node("Class", c.root)->AddComponent<Text>();
                c.nameText = Node("Name", c.root)->AddComponent<Text>();
                c.levelText = Node("Level", c.root)->AddComponent<Text>();
                c.selectedMarker = Node("Selected", c.root);
                c.secondMarker = Node("Second", c.root);
            }
        }
        view->skillPanels = System::Array<TransferSkillPanel>::New(2);
        for (int32_t k = 0; k < 2; ++k)
        {
            TransferSkillPanel& p = (*view->skillPanels)[k];
            p.icon = Node("PanelIcon", root)->AddComponent<Image>();
            p.nameText = Node("PanelName", root)->AddComponent<Text>();
            p.content = Node("PanelContent", root);
        }
        auto addCell = [](bool material) {
            return [material](const Ref<GameObject>& line) {
                Ref<Win27RoleCell> cell = line->AddComponent<Win27RoleCell>();
                cell->material = material;
                cell->selectButton = Node("Select", line)->AddComponent<ZorvoEngine::UI::Button>();
                cell->frameImage = Node("Frame", line)->AddComponent<Image>();
                cell->iconImage = Node("Icon", line)->AddComponent<Image>();
                cell->levelText = Node("Level", line)->AddComponent<Text>();
                cell->chosenMarker = Node("Chosen", line);
            };
        };
        view->roleList = ViewTest::MakeList(root, 300, 100, addCell(false));
        view->materialList = ViewTest::MakeList(root, 300, 100, addCell(true));
        view->Setup();
    }
    void TearDown() override
    {
        ui.windows.clear();
        UITest::DestroyNow(canvas);
        SkillTransferModelTest::TearDown();
        ConfigTables::ResetForTests();
    }
    static std::string TextOf(const Ref<ZorvoEngine::UI::Text>& t) { return t->get_text() ? t->get_text()->ToUtf8() : ""; }
    Ref<Win27RoleCell> Material(int32_t row) { return ViewTest::CellShowing<Win27RoleCell>(view->materialList, row); }

    Ref<ZorvoEngine::GameObject> canvas;
    Ref<SkillTransferView> view;
};

TEST_F(SkillTransferViewTest, AChosenMaterialFillsItsSideAndTheComparisonAndAResultRedrawsOnTheNextFrame)
{
    view->ShowWithParams(System::Array<int32_t>::From({2}));
    EXPECT_EQ(TextOf(view->currentNameText), GameUtil::GetRoleName(20)->ToUtf8());
    const TransferSkillCell& slot3 = (*view->currentSkillCells)[1];
    EXPECT_TRUE(slot3.selectedMarker->get_activeSelf());
    EXPECT_FALSE((*view->currentSkillCells)[0].selectedMarker->get_activeSelf());
    EXPECT_EQ(TextOf(slot3.nameText), "Fire");
    EXPECT_EQ(TextOf(slot3.levelText), "Lv 3");
    EXPECT_FALSE(slot3.secondMarker->get_activeSelf());
    EXPECT_TRUE(view->materialHintText->get_gameObject()->get_activeSelf());
    EXPECT_EQ(TextOf(view->rateText), "0%");
    EXPECT_FALSE((*view->skillPanels)[1].content->get_activeSelf());
    EXPECT_EQ(view->materialList->GetSource()->count, 2); // role 4 and an empty cell
    EXPECT_FALSE(view->noMaterialHint->get_activeSelf());

    Ref<Win27RoleCell> material = Material(0);
    Ref<Win27RoleCell> empty = Material(1);
    ASSERT_TRUE(material.Get() && empty.Get());
    EXPECT_FALSE(empty->selectButton->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(empty->iconImage->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(material->chosenMarker->get_activeSelf());
    material->selectButton->get_clickEvent()->Invoke();
    EXPECT_EQ(view->Model().materialRole, 4);
    EXPECT_TRUE(Material(0)->chosenMarker->get_activeSelf());
    EXPECT_FALSE(view->materialHintText->get_gameObject()->get_activeSelf());
    EXPECT_EQ(TextOf(view->materialLevelText), "Lv 30");
    EXPECT_EQ(TextOf(view->materialNameText), GameUtil::GetRoleName(21)->ToUtf8());
    EXPECT_TRUE((*view->materialSkillCells)[2].root->get_activeSelf());
    EXPECT_EQ(TextOf(view->rateText), "75%");
    EXPECT_TRUE((*view->skillPanels)[1].content->get_activeSelf());

    // A successful transfer (the reply's path): a full refresh that the next frame shows.
    view->Model().OnTransferResult(1);
    EXPECT_EQ(TextOf(view->rateText), "75%");
    view->Update();
    EXPECT_EQ(TextOf(view->rateText), "0%");
    EXPECT_TRUE(view->materialHintText->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(Material(0)->chosenMarker->get_activeSelf());
}
} // namespace
} // namespace Game
