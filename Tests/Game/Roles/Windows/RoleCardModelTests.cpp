// Window 17 without widgets: the two sources, the card's actions and levels, the action
// information it opens and its close button.

#include "Game/Bag/Win84Ctrl.h"
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Characters/GameObjectPool.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Data/Roles/RoleCalc.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Player/PlayerData.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Text/GameSprites.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/Windows/RoleCardModel.h"
#include "Game/Roles/Windows/RolePickerView.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/Widgets/TabBarWidget.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Game/Foundation/SoundMgr.h"
#include "Game/Data/Rows/EffectRows.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "Tests/Game/Roles/RoleTestSupport.h"
#include "Tests/Support/GameUi/ViewTestScene.h"
#include "Tests/Support/GameScene/RecordingSceneServices.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Game
{
namespace
{
class RoleCardModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        ConfigTables::ResetRowsForTests();
        RoleListFilter::Release();
        System::Ref<System::Array<RoleRow>> rows = System::Array<RoleRow>::New(1);
        RoleRow& row = (*rows)[0];
        row = NewRecord<RoleRow>();
        row.id = 30;
        row.grade = 2;
        row.value21->Data()[0] = 801;
        row.value21->Data()[1] = 802;
        row.value22->Data()[2] = 811;
        row.value24->Data()[2] = 812;
        row.value26->Data()[2] = 813;
        ConfigTables::FillRoleRows(rows);
    }
    void TearDown() override
    {
        RoleListFilter::Release();
        ConfigTables::ResetRowsForTests();
    }
    const RecordingGameUi::WindowEvent& Last() const { return ui.events.back(); }

    RecordingGameUi ui;
    RoleCardModel card;
};

TEST_F(RoleCardModelTest, ADefinitionShowsANewRoleAndARecordShowsItself)
{
    RoleListFilter* filter = RoleListFilter::Instance();
    filter->pickerContext = 30;
    card.detail.power = 500; // left from an earlier card
    card.Open({0});
    EXPECT_EQ(card.ShownRoleId(), 30);
    EXPECT_EQ(card.ShownLevel(), 1);
    EXPECT_EQ(card.ShownStar(), 3); // grade 2
    EXPECT_FALSE(card.ItemsTabShown());
    EXPECT_EQ(card.detail.power, 0);
    EXPECT_EQ(card.GetCardAction(0), 811);
    EXPECT_EQ(card.GetCardAction(2), 813);
    EXPECT_EQ(card.GetCardActionLevel(1), 1);

    RoleRecord r = NewRecord<RoleRecord>();
    r.roleId = 30;
    r.level = 44;
    r.rank = 5;
    const RoleSkill actions[] = {{801, 1}, {802, 1}, {821, 7}, {822, 8}, {823, 9}};
    for (int32_t i = 0; i < 5; ++i)
        r.skills->Data()[i] = actions[i];
    RoleDetailRecord d = NewRecord<RoleDetailRecord>();
    d.power = 1234;
    filter->OpenPickerForRecord(r, d, nullptr, 0);
    card.Open({1, 0});
    EXPECT_EQ(card.ShownLevel(), 44);
    EXPECT_EQ(card.ShownStar(), 5);
    EXPECT_TRUE(card.ItemsTabShown());
    EXPECT_EQ(card.detail.power, 1234);
    struct Case
    {
        int32_t button;
        std::vector<int32_t> params; // of window 39
    };
    for (Case c : {Case{0, {0, 801, 1}}, Case{1, {0, 802, 1}}, Case{2, {0, 821, 7}}, Case{4, {0, 823, 9}},
                   Case{-1, {0, 0, 0}}})
    {
        card.OnActionClick(c.button);
        EXPECT_EQ(Last().id, 39);
        EXPECT_EQ(Last().params, c.params) << c.button;
    }
}

TEST_F(RoleCardModelTest, TheCloseButtonGoesBackWithHistoryOrClosesAndCallsBackOnce)
{
    RoleListFilter* filter = RoleListFilter::Instance();
    int calls = 0;
    filter->pickerCallback = [&] { ++calls; };
    filter->pickerMode = 1;
    filter->pickerFlag = 1;
    EXPECT_EQ(card.CloseButtonText(), 69874);
    // Navigated to over window 16: back to it.
    UIManager::Navigate(16);
    UIManager::Navigate(17, {0});
    card.OnCloseClick();
    EXPECT_EQ(Last().kind, RecordingGameUi::WindowEvent::kBack);
    EXPECT_TRUE(ui.IsShown(16));
    EXPECT_EQ(calls, 0);
    // A role's view opened over a window, not navigated to, closes itself alone: that window stays.
    UIManager::Open(17, {0});
    card.OnCloseClick();
    EXPECT_EQ(Last().kind, RecordingGameUi::WindowEvent::kClose);
    EXPECT_EQ(Last().id, 17);
    EXPECT_TRUE(ui.IsShown(16));
    EXPECT_EQ(calls, 0);
    filter->pickerMode = 0;
    filter->pickerFlag = 0;
    EXPECT_EQ(card.CloseButtonText(), 20225);
    card.OnCloseClick();
    EXPECT_EQ(Last().kind, RecordingGameUi::WindowEvent::kClose);
    EXPECT_EQ(Last().id, 17);
    EXPECT_EQ(calls, 1);
    card.OnTabClick(2);
    EXPECT_EQ(card.currentTab, 2);
    card.OnTabClick(-1);
    EXPECT_EQ(card.currentTab, 2);
}
using ZorvoEngine::GameObject;

// The card on its widgets.
class RolePickerViewTest : public RoleCardModelTest
{
protected:
    void SetUp() override
    {
        RoleCardModelTest::SetUp();
        RoleTest::UseTexts({{9030, u"Guan"}, {9031, u"Blade"}, {20008, u"Lv {0}"}, {69963, u"Spear"}, {20225, u"Close"}});
        System::Ref<System::Array<RoleRow>> rows = System::Array<RoleRow>::New(1);
        (*rows)[0] = ConfigTables::GetRoleRow(30);
        (*rows)[0].nameTextId = 9030;
        (*rows)[0].titleTextId = 9031;
        (*rows)[0].group = 2; // the role kind
        ConfigTables::FillRoleRows(rows);
        System::Ref<System::Array<BattleActionRow>> actions = System::Array<BattleActionRow>::New(2);
        for (int32_t i = 0; i < 2; ++i)
        {
            (*actions)[i] = NewRecord<BattleActionRow>();
            (*actions)[i].id = static_cast<uint16_t>(i == 0 ? 801 : 811);
            (*actions)[i].value24 = static_cast<uint16_t>(60 + i);
            (*actions)[i].kind = static_cast<uint8_t>(i == 0 ? 1 : 2);
        }
        ConfigTables::FillBattleActionRows(actions);
        sprites.known = {RolePickerView::kMissingActionSprite};
        canvas = UITest::MakeCanvas("CardCanvas");
        using ViewTest::Node;
        using ZorvoEngine::UI::Image;
        using ZorvoEngine::UI::Text;
        System::Ref<GameObject> root = Node("Wn017RolePicker", canvas);
        view = root->AddComponent<RolePickerView>();
        view->nameText = Node("Name", root)->AddComponent<Text>();
        view->levelText = Node("Level", root)->AddComponent<Text>();
        view->kindText = Node("Kind", root)->AddComponent<Text>();
        view->titleText = Node("Title", root)->AddComponent<Text>();
        view->buttonText = Node("Close", root)->AddComponent<Text>();
        view->badgeImage = Node("Badge", root)->AddComponent<Image>();
        view->infoPanel = Node("Info", root);
        view->bonusPanel = Node("Bonus", root);
        view->itemsPanel = Node("Items", root);
        view->notBonusPanel = Node("NotBonus", root);
        view->baseActionIcons = CardImageArray::New(2);
        for (int32_t i = 0; i < 2; ++i)
            (*view->baseActionIcons)[i] = Node("Base", root)->AddComponent<Image>();
        view->actionSlots = System::Array<CardActionSlot>::New(3);
        for (int32_t k = 0; k < 3; ++k)
        {
            (*view->actionSlots)[k].icon = Node("Action", root)->AddComponent<Image>();
            (*view->actionSlots)[k].mark = Node("Mark", root);
        }
        System::Ref<GameObject> bar = Node("Tabs", root);
        view->tabObjects = CardObjectArray::New(3);
        for (int32_t t = 0; t < 3; ++t)
        {
            System::Ref<GameObject> tab = Node("Tab", bar);
            ZorvoEngine::ObjectAPI::set_name(System::Ref<ZorvoEngine::Object>(tab.Get()),
                                             System::String::New(RolePickerView::kTabNames[t]));
            tab->AddComponent<Image>();
            tab->AddComponent<ZorvoEngine::UI::Button>();
            (*view->tabObjects)[t] = tab;
        }
        view->tabBar = bar->AddComponent<TabBarWidget>();
        view->tabBar->mode = 2;
        view->tabBar->selectableStrip.tabMode = true;
        view->tabBar->selectableStrip.tabs = System::Array<TabBarWidget::SelectableTab>::New(0);
        view->tabBar->Init();
        view->Setup();
    }
    void TearDown() override
    {
        UITest::DestroyNow(canvas);
        ConfigTables::SetTextTable(nullptr);
        RoleCardModelTest::TearDown();
    }
    static std::string TextOf(const System::Ref<ZorvoEngine::UI::Text>& t) { return t->get_text() ? t->get_text()->ToUtf8() : ""; }
    // The sprite names asked for since the last call.
    std::vector<std::string> Asked()
    {
        std::vector<std::string> asked = sprites.asked;
        sprites.asked.clear();
        return asked;
    }

    RecordingSprites sprites;
    System::Ref<GameObject> canvas;
    System::Ref<RolePickerView> view;
};

TEST_F(RolePickerViewTest, ADefinitionShowsItsInformationPageWithoutTheItemsTab)
{
    RoleListFilter::Instance()->pickerContext = 30;
    sprites.asked.clear();
    view->ShowWithParams(System::Array<int32_t>::From({0}));
    EXPECT_EQ(TextOf(view->nameText), "Guan");
    EXPECT_EQ(view->nameText->get_color(), GameUtil::GetRoleGradeColor(2));
    EXPECT_EQ(TextOf(view->titleText), "Blade");
    EXPECT_EQ(TextOf(view->kindText), "Spear");
    EXPECT_EQ(TextOf(view->levelText), "Lv 1");
    EXPECT_EQ(TextOf(view->buttonText), "Close");
    EXPECT_FALSE((*view->tabObjects)[2]->get_activeSelf());
    EXPECT_TRUE(view->infoPanel->get_activeSelf());
    EXPECT_FALSE(view->bonusPanel->get_activeSelf());
    EXPECT_TRUE(view->notBonusPanel->get_activeSelf());
    // Star 3 for grade 2; base action 802 and card actions 812, 813 are missing rows; 811 is of
    // kind 2 and carries the mark.
    const std::vector<std::string> asked = Asked();
    auto askedFor = [&](const std::string& name) { return std::count(asked.begin(), asked.end(), name); };
    EXPECT_EQ(askedFor(GameUtil::OffsetSpriteName(3, 250)->ToUtf8()), 1);
    EXPECT_EQ(askedFor(RolePickerView::kMissingActionSprite), 3);
    EXPECT_TRUE((*view->actionSlots)[0].mark->get_activeSelf());
    EXPECT_FALSE((*view->actionSlots)[1].mark->get_activeSelf());
}

TEST_F(RolePickerViewTest, ShowingTheCardPlaysTheRolesFirstAppearanceVoice)
{
    // Row 30's first appearance is display row 9, whose voices are sound 7.
    System::Ref<System::Array<RoleRow>> rows = System::Array<RoleRow>::New(1);
    (*rows)[0] = ConfigTables::GetRoleRow(30);
    (*rows)[0].appearanceIds = System::Array<uint16_t>::From({9, 0, 0});
    ConfigTables::FillRoleRows(rows);
    EffectDisplayRow display{};
    display.id = 9;
    display.soundId1 = 7;
    display.soundId2 = 7;
    ConfigTables::BuildEffectDisplayTable(System::Array<EffectDisplayRow>::From({display}));
    view->background = ViewTest::Node("Background", canvas)->AddComponent<ZorvoEngine::UI::RawImage>();
    SoundMgr::Instance()->PlaySound(3, 0, 1.0f); // some other music first
    // An earlier role sound may have left the next row voice muted: a silent row takes that turn.
    SoundMgr::Instance()->PlayRowVoice(EffectDisplayRow{});
    RoleListFilter::Instance()->pickerContext = 30;
    view->ShowWithParams(System::Array<int32_t>::From({0}));
    EXPECT_EQ(SoundMgr::Instance()->CurrentMusicId(), 7);

    // A role without appearances plays nothing.
    (*rows)[0].appearanceIds = System::Array<uint16_t>::New(0);
    ConfigTables::FillRoleRows(rows);
    SoundMgr::Instance()->PlaySound(3, 0, 1.0f);
    view->Show(true);
    EXPECT_EQ(SoundMgr::Instance()->CurrentMusicId(), 3);
}

TEST_F(RolePickerViewTest, TabsByNameSwitchPagesAndActionButtonsOpenTheirInformation)
{
    RoleListFilter::Instance()->pickerContext = 30;
    view->ShowWithParams(System::Array<int32_t>::From({0}));
    view->OnTabClick((*view->tabObjects)[1]);
    EXPECT_EQ(view->Model().currentTab, 1);
    EXPECT_TRUE(view->bonusPanel->get_activeSelf());
    EXPECT_FALSE(view->infoPanel->get_activeSelf());
    EXPECT_FALSE(view->notBonusPanel->get_activeSelf());
    EXPECT_EQ(view->tabBar->GetSelectedTab(), 1);
    System::Ref<GameObject> other = ViewTest::Node("Other", canvas);
    view->OnTabClick(other); // only refreshes
    EXPECT_EQ(view->Model().currentTab, 1);

    System::Ref<GameObject> button = ViewTest::Node("Button", canvas);
    ZorvoEngine::ObjectAPI::set_name(System::Ref<ZorvoEngine::Object>(button.Get()),
                                     System::String::New(RolePickerView::kActionNames[2]));
    view->OnActionClick(button);
    EXPECT_EQ(Last().id, 39);
    EXPECT_EQ(Last().params, (std::vector<int32_t>{0, 811, 1}));
    view->OnActionClick(other);
    EXPECT_EQ(Last().params, (std::vector<int32_t>{0, 0, 0}));
}

// The bonus page lists the shown role's bonuses as window 15 does: a definition's card has no
// bonus active; an empty entry clears its row.
TEST_F(RolePickerViewTest, TheBonusPageListsTheRolesBonusesAndClearsEmptyEntries)
{
    using ViewTest::Node;
    ConfigTables::GetTextTable()->Add(9101, System::String::New(u"Valor"));
    System::Ref<System::Array<RoleRow>> rows = System::Array<RoleRow>::New(1);
    (*rows)[0] = ConfigTables::GetRoleRow(30);
    (*rows)[0].talentIds->Data()[0] = 11;
    ConfigTables::FillRoleRows(rows);
    TalentRow bonus = NewRecord<TalentRow>();
    bonus.id = 11;
    bonus.value2 = 9101;
    bonus.value3 = 2;
    ConfigTables::FillTalentRows(System::Array<TalentRow>::From({bonus}));
    view->bonusRows = System::Array<BonusRowWidgets>::New(2);
    for (BonusRowWidgets& w : *view->bonusRows)
    {
        System::Ref<GameObject> row = Node("BonusRow", canvas);
        w.nameText = Node("Name", row)->AddComponent<ZorvoEngine::UI::Text>();
        w.nameText->set_text(System::String::New(u"stale"));
        w.conditionText = Node("Condition", row)->AddComponent<ZorvoEngine::UI::Text>();
        w.effectText = Node("Effect", row)->AddComponent<ZorvoEngine::UI::Text>();
        w.effectMark = Node("Mark", row)->AddComponent<ZorvoEngine::UI::Image>();
        w.activeMark = Node("Active", row);
    }
    RoleListFilter::Instance()->pickerContext = 30;
    view->ShowWithParams(System::Array<int32_t>::From({0}));
    EXPECT_EQ(TextOf((*view->bonusRows)[0].nameText), "stale"); // the information page is shown
    view->OnTabClick((*view->tabObjects)[1]);
    const System::Array<BonusRowWidgets>& shown = *view->bonusRows;
    EXPECT_EQ(TextOf(shown[0].nameText), "Valor");
    EXPECT_EQ(shown[0].nameText->get_color(), RoleDetailWindowView::kBonusInactiveColour);
    EXPECT_EQ(shown[0].effectMark->get_color(), RoleDetailWindowView::kBonusInactiveColour);
    EXPECT_FALSE(shown[0].activeMark->get_activeSelf());
    EXPECT_EQ(TextOf(shown[1].nameText), "");
    EXPECT_EQ(shown[1].conditionText->get_color(), RoleDetailWindowView::kBonusConditionColour);
}

// The items page of a given record: a worn item's icon by its id and quality frame at 65x65, an
// empty record the slot kind's empty sprite at 40x47 with the empty frame.
TEST_F(RolePickerViewTest, TheItemsPageShowsEachRecordsIconOrTheSlotsEmptySprite)
{
    using ViewTest::Node;
    ItemRow row = NewRecord<ItemRow>();
    row.id = 70;
    row.quality = 3;
    ConfigTables::FillItemRows(System::Array<ItemRow>::From({row}));
    System::Ref<System::Array<ItemRecord>> records = System::Array<ItemRecord>::New(2);
    (*records)[0] = NewRecord<ItemRecord>();
    (*records)[0].itemId = 70;
    (*records)[1] = NewRecord<ItemRecord>();
    view->itemSlots = System::Array<CardItemSlot>::New(2);
    for (CardItemSlot& slot : *view->itemSlots)
    {
        slot.icon = Node("ItemIcon", canvas)->AddComponent<ZorvoEngine::UI::Image>();
        slot.frame = Node("ItemFrame", canvas)->AddComponent<ZorvoEngine::UI::Image>();
        slot.frame->get_gameObject()->AddComponent<ZorvoEngine::UI::Button>();
    }
    RoleRecord record = NewRecord<RoleRecord>();
    record.roleId = 30;
    RoleListFilter::Instance()->pickerRole = record;
    RoleListFilter::Instance()->pickerExtra = records;
    view->ShowWithParams(System::Array<int32_t>::From({1}));
    sprites.asked.clear();
    view->OnTabClick((*view->tabObjects)[2]);
    EXPECT_TRUE(view->itemsPanel->get_activeSelf());
    EXPECT_EQ(Asked(), (std::vector<std::string>{"item_00070", GameUtil::QualitySpriteName(3)->ToUtf8(),
                                                 GameUtil::EquipKindSpriteName(110)->ToUtf8(),
                                                 RolePickerView::kEmptyItemFrameSprite}));
    EXPECT_EQ((*view->itemSlots)[0].icon->get_rectTransform()->get_sizeDelta(), (ZorvoEngine::Vector2{65, 65}));
    EXPECT_EQ((*view->itemSlots)[1].icon->get_rectTransform()->get_sizeDelta(), (ZorvoEngine::Vector2{40, 47}));
    // The worn item's slot shows its tip on a tap; the empty one, with nothing to show, takes none.
    const auto takesTaps = [&](int32_t i) {
        return (*view->itemSlots)[i].frame->get_gameObject()->GetComponent<ZorvoEngine::UI::Button>()->get_interactable();
    };
    EXPECT_TRUE(takesTaps(0));
    EXPECT_FALSE(takesTaps(1));
}

// The mark sprite is the row's mark number + 232; the model loads into the pool's slot 7 under the
// card's parent (none for a given record without a role); item buttons show a filled record's tip.
TEST_F(RolePickerViewTest, TheMarkModelAndItemButtonsFollowTheShownRole)
{
    using ViewTest::Node;
    GameObjectPool::ResetAll();
    ReplySink::ResetSeams();
    System::Ref<System::Array<RoleRow>> rows = System::Array<RoleRow>::New(1);
    (*rows)[0] = ConfigTables::GetRoleRow(30);
    (*rows)[0].value15 = 5;
    ConfigTables::FillRoleRows(rows);
    ConfigTables::BuildEffectDisplayTable(System::Array<EffectDisplayRow>::From({EffectDisplayRow{}}));
    view->markImage = Node("Mark", canvas)->AddComponent<ZorvoEngine::UI::Image>();
    System::Ref<GameObject> parent = Node("ModelParent", canvas);
    view->modelParent = parent->get_transform();

    RoleListFilter::Instance()->pickerContext = 30;
    sprites.asked.clear();
    view->ShowWithParams(System::Array<int32_t>::From({0}));
    const std::vector<std::string> asked = Asked();
    EXPECT_NE(std::find(asked.begin(), asked.end(), "icon_mark_237"), asked.end());
    GameObjectPool::Entry* entry = GameObjectPool::GetEntry(RolePickerView::kModelSlot);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->loading);
    CoroutineMgr::StopAll();
    GameObjectPool::ResetAll();

    ItemRow item = NewRecord<ItemRow>();
    item.id = 70;
    ConfigTables::FillItemRows(System::Array<ItemRow>::From({item}));
    System::Ref<System::Array<ItemRecord>> records = System::Array<ItemRecord>::New(2);
    (*records)[0] = NewRecord<ItemRecord>();
    (*records)[1] = NewRecord<ItemRecord>();
    (*records)[1].itemId = 70;
    RoleListFilter::Instance()->pickerRole = NewRecord<RoleRecord>(); // no role
    RoleListFilter::Instance()->pickerExtra = records;
    const int32_t running = CoroutineMgr::RunningCount();
    view->ShowWithParams(System::Array<int32_t>::From({1, 0}));
    EXPECT_EQ(CoroutineMgr::RunningCount(), running);

    System::Ref<GameObject> button = Node("Button", canvas);
    std::vector<uint16_t> tips;
    ui.onOpen = [&tips](int32_t id, const std::vector<int32_t>& params) {
        if (id == 84 && params == std::vector<int32_t>{0})
            tips.push_back(Win84Ctrl::Instance()->GetItem()->GetItemId());
    };
    for (const char16_t* name : {u"Item1", u"Other", u"Item2"})
    {
        ZorvoEngine::ObjectAPI::set_name(System::Ref<ZorvoEngine::Object>(button.Get()), System::String::New(name));
        view->OnItemClick(button); // slot 0 (empty) and an unknown name show nothing
    }
    EXPECT_EQ(tips, (std::vector<uint16_t>{70}));
    ReplySink::ResetSeams();
}

// The information page's six stats and power: a given record's detail as it is; a definition's
// those of a new role at level 1.
TEST_F(RolePickerViewTest, TheInformationPageShowsTheStatsAndPowerOfTheShownDetail)
{
    using ViewTest::Node;
    ConfigTables::GetTextTable()->Add(20007, System::String::New(u"Power {0}"));
    view->statTexts = System::Array<System::Ref<ZorvoEngine::UI::Text>>::New(6);
    for (int32_t i = 0; i < 6; ++i)
        (*view->statTexts)[i] = Node("Stat", canvas)->AddComponent<ZorvoEngine::UI::Text>();
    view->powerText = Node("Power", canvas)->AddComponent<ZorvoEngine::UI::Text>();
    RoleRecord record = NewRecord<RoleRecord>();
    record.roleId = 30;
    record.level = 12;
    RoleDetailRecord detail = NewRecord<RoleDetailRecord>();
    const int32_t values[6] = {900, 60, 70, 80, 100, 110}; // stats 9, 6, 7, 8, 10, 11
    for (int32_t i = 0; i < 6; ++i)
        RoleCalc::AddToDetail(RolePickerView::kCardStats[i], values[i], detail);
    detail.power = 4321;
    RoleListFilter::Instance()->pickerRole = record;
    RoleListFilter::Instance()->pickerRoleDetail = detail;
    view->ShowWithParams(System::Array<int32_t>::From({1}));
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(TextOf((*view->statTexts)[i]), std::to_string(values[i])) << i;
    EXPECT_EQ(TextOf(view->powerText), "Power 4321");

    RoleListFilter::Instance()->pickerContext = 30;
    view->ShowWithParams(System::Array<int32_t>::From({0}));
    RoleRecord fresh = NewRecord<RoleRecord>();
    fresh.roleId = 30;
    fresh.rank = 3; // grade 2's first star
    fresh.level = 1;
    const RoleDetailRecord expected = RoleCalc::ComputeDetail(fresh, NewRecord<RoleDetailRecord>(), PlayerData::DefaultCalcInput());
    EXPECT_EQ(TextOf((*view->statTexts)[0]), std::to_string(RoleCalc::DetailValue(expected, 9)));
    EXPECT_EQ(TextOf(view->powerText), "Power " + std::to_string(expected.power));
}
} // namespace
} // namespace Game
