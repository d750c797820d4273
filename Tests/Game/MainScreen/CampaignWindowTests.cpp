// The stage campaign's windows on their widgets: the chapter map's index, strip, chapters, chests,
// progress scroll and stage cards; the stage detail's arguments, attempts, kinds, rewards and
// buttons; the clear-record window's rows and detail panel.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/MainScreen/BattleScreenServices.h"
#include "Game/MainScreen/Campaign/Win42View.h"
#include "Game/MainScreen/Campaign/Win45View.h"
#include "Game/MainScreen/Campaign/Win50View.h"
#include "Game/MainScreen/Mod6Sub6Ctrl.h"
#include "Game/MainScreen/Win36Ctrl.h"
#include "Game/Module3/Mod3Sub101Ctrl.h"
#include "Game/Module4/Win89Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/UI/Components/SpriteFrameAnimation.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "ScriptingAPI/UI/VertexHelper.h"
#include "Tests/Support/GameBehaviour/ManagedArrays.h"
#include "Tests/Support/GameEffects/EffectSpawns.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Game/MainScreen/MainScreenTestStart.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

namespace Game
{
namespace CampaignTesting
{
using ZorvoEngine::Rect;
namespace UI = ZorvoEngine::UI;

std::string Said(const Ref<UI::Text>& text) { return text->get_text().Get() ? text->get_text()->ToUtf8() : std::string(); }
Color Bytes(int r, int g, int b) { return Color{r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

template<class Row, class Build>
Ref<System::Array<Row>> Rows(std::initializer_list<Row> rows, Build build)
{
    Ref<System::Array<Row>> array = GameTest::ArrayOf(rows);
    build(array);
    return array;
}

StageFlagsRow IndexRow(uint32_t id, uint8_t part, uint8_t chapter, uint8_t stage, uint32_t name, uint8_t difficulties)
{
    StageFlagsRow row = NewRecord<StageFlagsRow>();
    row.id = id;
    row.flag1 = part;
    row.flag2 = chapter;
    row.value4 = stage;
    row.value5 = name;
    row.value6 = difficulties;
    return row;
}

// A stage: key, kind, clear flag (star 1), prerequisite, attempt counter and limit, reward group.
StageRow Stage(uint32_t key, uint8_t kind = 1, uint16_t clearFlag = 0, uint16_t prerequisite = 0, uint16_t counter = 0,
               uint8_t limit = 0, uint16_t rewards = 0)
{
    StageRow row = NewRecord<StageRow>();
    row.id = key;
    row.nameTextId = 500;
    row.value4 = kind;
    row.flagId = clearFlag;
    row.flagId2 = prerequisite;
    row.value10 = counter;
    row.value11 = limit;
    row.value8 = rewards;
    return row;
}

class CampaignWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartMainScreenTest();
        Win36Ctrl::Release();
        Mod6Sub6Ctrl::Release();
        auto table = ConfigTables::TextTable::New();
        for (int32_t id : {500, 501, 502, 21353, 20547, 21111, 20702, 20541, 20553, 20616, 20562, 20006, 20660, 20563, 28042, 160378,
                           21713, 20551, 900})
            table->Add(id, String::New("T" + std::to_string(id)));
        table->Add(20146, String::New("{0}/{1}"));
        table->Add(20552, String::New("x{0}"));
        table->Add(20627, String::New("left {0}"));
        table->Add(20555, String::New("cost {0}"));
        table->Add(20008, String::New("Lv{0}"));
        table->Add(20141, String::New("v{0}"));
        table->Add(20077, String::New("t{0}"));
        ConfigTables::SetTextTable(table);
        // The game loads every table; the ones a test does not fill hold one all-zero row.
        ConfigTables::BuildStageValueTable(System::Array<StageValueRow>::New(1));
        ConfigTables::BuildRewardGroupTable(System::Array<RewardGroupRow>::New(1));
        ConfigTables::BuildItemTable(System::Array<ItemRow>::New(1));
        ConfigTables::BuildEffectTable(System::Array<EffectRow>::New(1));
        ConfigTables::BuildEffectDisplayTable(System::Array<EffectDisplayRow>::New(1));
        ConfigTables::BuildLevelTable(System::Array<LevelRow>::New(1));
        ConfigTables::BuildRoleTable(System::Array<RoleRow>::New(1));
        canvas = UITest::MakeCanvas("CampaignCanvas");
    }
    void TearDown() override
    {
        Tweening::Tweens::ResetForTests();
        UITest::DestroyNow(canvas);
        SetBattleScreenServices(nullptr);
        ConfigTables::ResetForTests();
        ConfigTables::SetTextTable(nullptr);
        Win36Ctrl::Release();
        Mod6Sub6Ctrl::Release();
        PlayerData::Release();
        ReplySink::ResetSeams();
    }
    Ref<GameObject> Object(const char* name, const Ref<GameObject>& parent, float width = 20, float height = 20)
    {
        return UITest::MakeUIObject(name, parent, Rect::Make(0, 0, width, height));
    }
    Ref<UI::Text> Text(const char* name, const Ref<GameObject>& parent) { return Object(name, parent)->AddComponent<UI::Text>(); }
    Ref<UI::Image> Image(const char* name, const Ref<GameObject>& parent) { return Object(name, parent)->AddComponent<UI::Image>(); }
    Ref<UI::Button> Button(const char* name, const Ref<GameObject>& parent) { return Object(name, parent)->AddComponent<UI::Button>(); }
    // An item cell whose root and button are its first two parts.
    ItemCell Cell(const Ref<GameObject>& parent)
    {
        ItemCell cell{};
        cell.root = Object("Slot", parent);
        cell.button = Ref<ZorvoEngine::Component>(cell.root->AddComponent<UI::Button>().Get());
        cell.nameText = Text("Name", cell.root);
        cell.icon = Image("Icon", cell.root);
        return cell;
    }
    std::vector<std::string> Messages() { return ui.TakeMessageTexts(); }

    RecordingGameUi ui;
    EffectTest::EffectSpawns spawns;
    Ref<GameObject> canvas;
};

// ---- Window 42 ----

class ChapterMapTest : public CampaignWindowTest
{
protected:
    void SetUp() override
    {
        CampaignWindowTest::SetUp();
        // Part 1 with chapters 1 and 2 at difficulties 1 and 2, part 2 with chapter 1 at difficulty 1,
        // a chapter of part 3 whose part row is missing, and two stage rows.
        Rows<StageFlagsRow>({IndexRow(1, 1, 0, 0, 501, 2), IndexRow(2, 1, 1, 0, 502, 2), IndexRow(3, 1, 1, 1, 0, 2),
                             IndexRow(4, 1, 2, 0, 502, 2), IndexRow(5, 2, 0, 0, 501, 1), IndexRow(6, 2, 1, 0, 502, 1),
                             IndexRow(7, 3, 1, 0, 502, 1)},
                            [](const auto& rows) { ConfigTables::BuildStageIndexTable(rows); });
        Rows<StageRow>({Stage(101011, 1, 301, 300), Stage(101021, 1, 302, 301, 3, 5), Stage(101031, 4, 303, 302), Stage(102011, 1, 0, 310),
                        Stage(201011, 1, 0, 320), Stage(101012, 1, 0, 300)},
                       [](const auto& rows) { ConfigTables::BuildStageTable(rows); });
        PlayerData* player = PlayerData::Instance();
        player->SetFlagB(1, 300); // part 1, chapter 1 opened
        player->SetFlagB(1, 301); // stage 1 cleared

        root = Object("Wn042ChapterMap", canvas, 960, 540);
        w = root->AddComponent<Win42View>();
        w->pageParent = Object("Pages", root, 0, 300);
        w->pageTemplate = Object("Page", w->pageParent, 200, 300);
        Ref<Win42PageItem> page = w->pageTemplate->AddComponent<Win42PageItem>();
        page->pageButton = w->pageTemplate->AddComponent<UI::Button>();
        page->partTitleGroup = Object("PartGroup", w->pageTemplate);
        page->partTitleText = Text("PartTitle", page->partTitleGroup);
        page->chapterGroup = Object("ChapterGroup", w->pageTemplate);
        page->chapterNameText = Text("ChapterName", page->chapterGroup);
        page->tallyText = Text("Tally", page->chapterGroup);
        page->claimableMarker = Object("Claimable", page->chapterGroup);
        page->chestButton = Button("Chest", page->chapterGroup);
        page->chestImage = page->chestButton->get_gameObject()->AddComponent<UI::Image>();
        page->chestAnimation = Ref<ZorvoEngine::Behaviour>(Image("ChestAnimation", page->chapterGroup).Get());
        w->cardPoolParent = Object("CardPool", root);
        w->cardTemplate = Object("Card", w->cardPoolParent, 150, 200);
        Ref<Win42CardItem> card = w->cardTemplate->AddComponent<Win42CardItem>();
        card->cardButton = w->cardTemplate->AddComponent<UI::Button>();
        card->sweepButton = Button("Sweep", w->cardTemplate);
        card->countText = Text("Count", card->sweepButton->get_gameObject());
        card->sweepFace = Ref<UI::Graphic>(Image("SweepFace", card->sweepButton->get_gameObject()).Get());
        card->nameText = Text("Name", w->cardTemplate);
        card->limitLabel = Text("Limit", w->cardTemplate);
        card->portrait = Image("Portrait", w->cardTemplate);
        card->frame = Image("Frame", w->cardTemplate);
        card->badge = Image("Badge", w->cardTemplate);
        card->badgeLabel = Text("BadgeLabel", w->cardTemplate);
        card->stars = System::Array<Ref<UI::Graphic>>::New(3);
        for (int32_t k = 0; k < 3; ++k)
            (*card->stars)[k] = Ref<UI::Graphic>(Image("Star", w->cardTemplate).Get());
        card->rewardSlots = System::Array<ItemCell>::New(3);
        for (int32_t k = 0; k < 3; ++k)
            (*card->rewardSlots)[k] = Cell(w->cardTemplate);
        w->busyBlocker = Object("Busy", root);
        w->tabs = System::Array<Win42Tab>::New(3);
        for (int32_t k = 0; k < 3; ++k)
        {
            (*w->tabs)[k].face = Ref<UI::Graphic>(Image("Tab", root).Get());
            (*w->tabs)[k].selectedMarker = Object("Selected", root);
        }
        w->staticLabels = System::Array<Ref<UI::Text>>::New(5);
        for (int32_t k = 0; k < 5; ++k)
            (*w->staticLabels)[k] = Text("Label", root);
        w->gateButton = Ref<ZorvoEngine::Component>(Button("Gate", root).Get());
        w->Setup();
        ui.windows[42] = w;
    }
    const Win42View::Page& Page(int32_t i) const { return w->GetPages()[size_t(i)]; }
    float PageX(int32_t i) const { return UITest::RectOf(Page(i).object)->get_anchoredPosition().x; }
    float ContentWidth() const { return UITest::RectOf(w->pageParent)->get_sizeDelta().x; }
    Ref<Win42CardItem> CardItem(int32_t k) const { return w->GetCards()[size_t(k)].item; }
    void Finish()
    {
        for (int i = 0; i < 5; ++i)
            UITest::Frame();
        Tweening::Tweens::Update(2.0f);
    }

    Ref<GameObject> root;
    Ref<Win42View> w;
};

TEST_F(ChapterMapTest, ThePartsOfTheDifficultyAreListedInAscendingOrderOfTheirNumbers)
{
    struct Case
    {
        const char* what;
        std::vector<StageFlagsRow> rows;
        int32_t difficulty;
        std::vector<int> parts;
    };
    const Case cases[] = {
        {"parts 1-3 at one difficulty each", {IndexRow(1, 1, 0, 0, 501, 1), IndexRow(2, 2, 0, 0, 501, 1), IndexRow(3, 3, 0, 0, 501, 1)}, 1, {1, 2, 3}},
        {"one part at one difficulty", {IndexRow(1, 1, 0, 0, 501, 1)}, 1, {1}},
        {"parts 7 and 4, the second difficulty", {IndexRow(1, 7, 0, 0, 501, 2), IndexRow(2, 4, 0, 0, 501, 2)}, 2, {4, 7}},
        {"a difficulty no part has", {IndexRow(1, 1, 0, 0, 501, 1)}, 2, {}},
    };
    for (const Case& c : cases)
    {
        Ref<System::Array<StageFlagsRow>> rows = System::Array<StageFlagsRow>::New(int32_t(c.rows.size()));
        for (size_t i = 0; i < c.rows.size(); ++i)
            (*rows)[int32_t(i)] = c.rows[i];
        ConfigTables::BuildStageIndexTable(rows);
        w->BuildIndex();
        w->SetDifficulty(c.difficulty);
        w->RefreshAll();
        std::vector<int> parts;
        for (const Win42View::PartEntry& part : w->GetParts())
            parts.push_back(part.part);
        EXPECT_EQ(parts, c.parts) << c.what;
    }
}

TEST_F(ChapterMapTest, TheStripShowsEachPartAndItsOpenedChapters)
{
    // The index: part entries per difficulty, the chapter whose part is missing left out.
    EXPECT_EQ(w->GetIndex().size(), 3u);
    EXPECT_EQ(w->GetIndex().at(11).chapters.size(), 2u);
    EXPECT_EQ(w->GetIndex().count(31), 0u);
    w->Show(true);
    EXPECT_EQ(w->GetPageCount(), 6) << "every row without a stage, all difficulties together";
    EXPECT_EQ(w->GetPageWidth(), 200);
    ASSERT_EQ(w->GetRows().size(), 5u) << "parts 1 and 2 with their chapters at difficulty 1";
    EXPECT_EQ(w->GetParts().size(), 2u);
    // Part 1 and its first chapter are open; chapter 2 and part 2 are not.
    EXPECT_TRUE(Page(0).item->partTitleGroup->get_activeSelf());
    EXPECT_EQ(Said(Page(0).item->partTitleText), "T501");
    EXPECT_TRUE(Page(1).item->chapterGroup->get_activeSelf());
    EXPECT_EQ(Said(Page(1).item->chapterNameText), "T502");
    EXPECT_EQ(Page(1).stageKeys, (std::vector<uint32_t>{101011, 101021, 101031}));
    EXPECT_FALSE(Page(2).item->chapterGroup->get_activeSelf());
    // Only the open chapter's page takes taps: the part's title and the chapter not open yet have
    // nothing to open.
    if (Page(0).item->pageButton && Page(1).item->pageButton && Page(2).item->pageButton)
    {
        EXPECT_FALSE(Page(0).item->pageButton->get_interactable());
        EXPECT_TRUE(Page(1).item->pageButton->get_interactable());
        EXPECT_FALSE(Page(2).item->pageButton->get_interactable());
    }
    else
        ADD_FAILURE() << "the pages have no buttons";
    EXPECT_EQ(w->GetHiddenPages(), 3);
    EXPECT_FLOAT_EQ(ContentWidth(), 400.0f);
    EXPECT_FALSE(Page(5).object->get_activeSelf()) << "a page beyond the rows";
    EXPECT_EQ(Said((*w->staticLabels)[0]), "");

    // The tally, and a complete chest not claimed yet.
    PlayerData::Instance()->SetStageStars(101001, 3, 3);
    spawns.Clear();
    w->RefreshPages();
    EXPECT_EQ(Said(Page(1).item->tallyText), "3/3");
    EXPECT_TRUE(Page(1).item->claimableMarker->get_activeSelf());
    EXPECT_TRUE(ZorvoEngine::BehaviourAPI::get_enabled(Page(1).item->chestAnimation));
    EXPECT_EQ(spawns.Count(0, Win42View::kChestEffect), 1u);

    // Difficulties: 300 changes nothing; 2 lists part 1 only; tabs show the selection.
    w->SetDifficulty(300);
    EXPECT_EQ(w->GetDifficulty(), 1);
    w->SetDifficulty(2);
    EXPECT_EQ(w->GetRows().size(), 3u);
    EXPECT_EQ((*w->tabs)[1].face->get_color(), UIPalette::Entry(1));
    EXPECT_EQ((*w->tabs)[0].face->get_color(), UIPalette::Entry(45));
    EXPECT_TRUE((*w->tabs)[1].selectedMarker->get_activeSelf());
    w->SetDifficulty(4);
    EXPECT_TRUE(w->GetRows().empty());
    for (int32_t k = 0; k < 3; ++k)
        EXPECT_FALSE((*w->tabs)[k].selectedMarker->get_activeSelf());
}

TEST_F(ChapterMapTest, TouchingAChapterOpensItsCardsAndTouchingItAgainClosesIt)
{
    w->SetScrollOnShow(false);
    w->Show(true);
    const float before = PageX(2);
    w->OpenChapter(1);
    EXPECT_EQ(w->GetOpenPage(), 1);
    EXPECT_EQ(w->GetOpenCardCount(), 3) << "stage 1 cleared: every stage gets a card";
    EXPECT_FLOAT_EQ(PageX(2), before + 600.0f);
    EXPECT_FLOAT_EQ(ContentWidth(), 1000.0f);
    // While the cards slide the blocker is up and touches only say so.
    EXPECT_TRUE(w->IsBusy());
    EXPECT_TRUE(w->busyBlocker->get_activeSelf());
    w->OpenChapter(2);
    EXPECT_EQ(Messages(), std::vector<std::string>{"T21353"});
    Finish();
    EXPECT_FALSE(w->IsBusy());
    EXPECT_EQ(Said(CardItem(0)->nameText), "T500");
    EXPECT_EQ(w->GetCards()[0].object->get_transform()->get_parent().Get(), Page(1).object->get_transform().Get());

    // A part page opens nothing; the open page closes on a second touch.
    w->OpenChapter(0);
    EXPECT_EQ(w->GetOpenPage(), 1);
    w->OpenChapter(1);
    EXPECT_EQ(w->GetOpenPage(), -1);
    EXPECT_FLOAT_EQ(PageX(2), before);
    EXPECT_FLOAT_EQ(ContentWidth(), 400.0f);
    EXPECT_FALSE(w->GetCards()[0].object->get_activeSelf());
    EXPECT_FALSE(w->IsBusy());

    // A chapter whose first stage is not open yet opens without cards; the pages stay.
    PlayerData::Instance()->SetFlagB(2, 300);
    w->OpenChapter(1);
    EXPECT_EQ(w->GetOpenCardCount(), 0);
    EXPECT_FLOAT_EQ(PageX(2), before);
    Finish();
    w->OpenChapter(1);
    PlayerData::Instance()->SetFlagB(1, 300);

    // The next chapter lays out its stages once the stage before has opened its first one, before
    // that first stage is ever won (winning it needs its card).
    PlayerData::Instance()->SetFlagB(1, 310);
    w->RefreshPages();
    w->OpenChapter(2);
    EXPECT_EQ(w->GetOpenPage(), 2);
    EXPECT_EQ(w->GetOpenCardCount(), 1) << "chapter 2's first stage is open but not won";
    Finish();
    w->OpenChapter(2);
    EXPECT_EQ(w->GetOpenPage(), -1);

    // A card leads to window 45 once its stage is unlocked.
    w->OpenStage(101031);
    EXPECT_EQ(Messages(), std::vector<std::string>{"T21111"});
    w->OpenStage(101011);
    ASSERT_FALSE(ui.events.empty());
    EXPECT_EQ(ui.events.back().kind, RecordingGameUi::WindowEvent::kNavigate);
    EXPECT_EQ(ui.events.back().params, (std::vector<int32_t>{101011, 2147483647, 0, 0, 0, 0, 0, 1}));
    EXPECT_FALSE(w->GetScrollOnShow());
}

// The cards' slides are not killed when they end: the window kills them once they are done and when it
// goes, so that opening chapters all day leaves no tween behind.
TEST_F(ChapterMapTest, TheCardsSlidesEndWithTheNextOpeningAndWithTheWindow)
{
    w->SetScrollOnShow(false);
    w->Show(true);
    Finish();
    const int32_t before = Tweening::Tweens::ActiveCount();
    for (int round = 0; round < 4; ++round)
    {
        w->OpenChapter(1);
        Finish();
        ASSERT_EQ(w->GetOpenCardCount(), 3);
        EXPECT_FALSE(w->IsBusy());
        EXPECT_EQ(Tweening::Tweens::ActiveCount(), before + 3) << "the last opening's slides, round " << round;
        w->OpenChapter(1);
        ASSERT_EQ(w->GetOpenPage(), -1);
    }
    ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(root.Get()));
    EXPECT_EQ(Tweening::Tweens::ActiveCount(), before);
}

TEST_F(ChapterMapTest, TheShowScrollsToThePlayersPositionAndTheGateFollowsTheLevel)
{
    struct Case
    {
        uint32_t position;
        int32_t openPage;
        float x;
    };
    const Case cases[] = {{101011, 1, -200.0f}, {105011, -1, 0.0f}, {205011, -1, -1200.0f}};
    for (const Case& c : cases)
    {
        PlayerData::Instance()->LastClearedStage = c.position;
        UITest::RectOf(w->pageParent)->set_anchoredPosition(Vector2{0, 0});
        w->SetScrollOnShow(true);
        w->Show(true);
        EXPECT_EQ(w->GetOpenPage(), c.openPage) << c.position;
        Finish();
        EXPECT_FLOAT_EQ(UITest::RectOf(w->pageParent)->get_anchoredPosition().x, c.x) << c.position;
        EXPECT_FALSE(w->IsBusy()) << c.position;
        w->Show(false);
    }
    EXPECT_FALSE(w->gateButton->get_gameObject()->get_activeSelf());
    PlayerData::Instance()->SetMainRoleLevel(17);
    w->UpdateGateButton();
    EXPECT_TRUE(w->gateButton->get_gameObject()->get_activeSelf());
}

TEST_F(ChapterMapTest, ChestsClaimWhenCompleteAndPreviewOtherwise)
{
    w->Show(true);
    w->OnChestClick(0);
    w->OnChestClick(101);
    EXPECT_TRUE(Messages().empty()) << "a 0/0 tally counts as complete and is claimed";
    PlayerData::Instance()->SetStageStars(101001, 1, 3);
    // The preview goes to window 89's controller, which keeps the title it was shown with.
    Win89Ctrl::Instance()->title = System::String::New("not shown");
    w->OnChestClick(101);
    EXPECT_EQ(Messages(), std::vector<std::string>{"T20547"});
    ASSERT_NE(Win89Ctrl::Instance()->title.Get(), nullptr);
    EXPECT_NE(Win89Ctrl::Instance()->title->ToUtf8(), "not shown");
}

TEST_F(ChapterMapTest, AStageCardShowsItsKindStarsAttemptsAndRewards)
{
    Rows<ItemRow>({[] {
                      ItemRow row = NewRecord<ItemRow>();
                      row.id = 7;
                      row.nameTextId = 900;
                      return row;
                  }()},
                  [](const auto& rows) { ConfigTables::BuildItemTable(rows); });
    Rows<RewardGroupRow>({[] {
                             RewardGroupRow row = NewRecord<RewardGroupRow>();
                             row.id = 40;
                             (*row.entries)[0] = RewardEntry{7, 2};
                             return row;
                         }()},
                         [](const auto& rows) { ConfigTables::BuildRewardGroupTable(rows); });
    w->Show(true);
    const Win42View::Card& card = w->GetCards()[0];

    // Attempts: limit 5 with 2 used, then 7 used (the purchase follows); no limit hides the button.
    StageRow limited = Stage(101021, 1, 302, 301, 3, 5, 40);
    PlayerData::Instance()->SetStepByte(2, 2);
    w->FillStageCard(card, limited);
    EXPECT_TRUE(card.item->sweepButton->get_gameObject()->get_activeSelf());
    EXPECT_EQ(Said(card.item->countText), "x3");
    // No three stars: its tap only says so, and it is drawn refusing by the shared look.
    EXPECT_TRUE(Ui::LooksSwitchedOff(card.item->sweepButton)) << "no three stars";
    EXPECT_TRUE(card.item->sweepButton->get_interactable()) << "its tap says why";
    EXPECT_EQ(card.item->sweepFace->get_color(), UIPalette::Entry(45)) << "no three stars";
    PlayerData::Instance()->SetStepByte(2, 7);
    w->FillStageCard(card, limited);
    EXPECT_EQ(Said(card.item->countText), "x-2");
    // Rewards: one entry fills the first slot; the others are empty and not interactable.
    EXPECT_EQ(Said((*card.item->rewardSlots)[0].nameText), "T900");
    const auto slotButton = [&](int32_t k) {
        return System::As<UI::Button>(Ref<System::Object>((*card.item->rewardSlots)[k].button.Get()));
    };
    EXPECT_TRUE(slotButton(0)->get_interactable());
    EXPECT_FALSE(slotButton(1)->get_interactable());

    // A kind-4 stage colours every star by its first flag.
    StageRow special = Stage(101031, 4, 303);
    special.value16 = 304;
    PlayerData::Instance()->SetFlagB(1, 304);
    w->FillStageCard(card, special);
    for (int32_t k = 0; k < 3; ++k)
        EXPECT_EQ((*card.item->stars)[k]->get_color(), UIPalette::Entry(57)) << k;
    PlayerData::Instance()->SetFlagB(1, 303);
    w->FillStageCard(card, special);
    for (int32_t k = 0; k < 3; ++k)
        EXPECT_EQ((*card.item->stars)[k]->get_color(), UIPalette::Entry(1)) << k;
    EXPECT_FALSE(card.item->badge->get_gameObject()->get_activeSelf());

    // A missing row: no badge, no sweep button, the no-limit text, empty rewards.
    w->FillStageCard(card, NewRecord<StageRow>());
    EXPECT_FALSE(card.item->sweepButton->get_gameObject()->get_activeSelf());
    EXPECT_EQ(Said(card.item->limitLabel), "T20702");
    EXPECT_EQ((*card.item->stars)[0]->get_color(), UIPalette::Entry(57));
    EXPECT_FALSE(slotButton(0)->get_interactable());
}

// ---- Window 45 ----

class StageDetailTest : public CampaignWindowTest
{
protected:
    void SetUp() override
    {
        CampaignWindowTest::SetUp();
        SetBattleScreenServices(nullptr);
        Rows<StageRow>({Stage(101011, 1, 301, 0, 3, 0, 40), Stage(101021, 4, 302, 301, 4, 5, 40), Stage(101031, 1, 0, 399)},
                       [](const auto& rows) { ConfigTables::BuildStageTable(rows); });
        root = Object("Wn045StageDetail", canvas, 960, 540);
        w = root->AddComponent<Win45View>();
        w->stageNameText = Text("Name", root);
        w->modelAnchor = Object("Model", root)->get_transform();
        w->costText = Text("Cost", root);
        w->attemptsText = Text("Attempts", root);
        w->decorations = System::Array<Ref<GameObject>>::New(2);
        for (int32_t k = 0; k < 2; ++k)
            (*w->decorations)[k] = Object("Decoration", root);
        w->starRows = System::Array<Win45StarRow>::New(3);
        for (int32_t k = 0; k < 3; ++k)
        {
            (*w->starRows)[k].icon = Ref<UI::Graphic>(Image("Star", root).Get());
            (*w->starRows)[k].condition = Text("Condition", root);
        }
        w->sumTexts = System::Array<Ref<UI::Text>>::New(3);
        for (int32_t k = 0; k < 3; ++k)
            (*w->sumTexts)[k] = Text("Sum", root);
        w->repeatedSweep.label = Text("Repeated", root);
        w->repeatedSweep.shadow = w->repeatedSweep.label->get_gameObject()->AddComponent<UI::Shadow>();
        w->onceSweep.label = Text("Once", root);
        w->kindIcon = Image("Kind", root);
        w->choicePanel = Object("Choices", root);
        w->choiceRows = System::Array<Win45ChoiceRow>::New(2);
        for (int32_t k = 0; k < 2; ++k)
        {
            (*w->choiceRows)[k].numberText = Text("Number", w->choicePanel);
            (*w->choiceRows)[k].secondText = Text("Second", w->choicePanel);
            (*w->choiceRows)[k].label = Text("Label", w->choicePanel);
        }
        w->Setup();
    }
    void Show(std::vector<int32_t> arguments)
    {
        root->SetActive(true);
        w->OnShowArguments(arguments);
    }
    Ref<GameObject> root;
    Ref<Win45View> w;
};

TEST_F(StageDetailTest, TheArgumentsGiveTheStageTheBattleContextAndTheStayFlag)
{
    Show({999});
    EXPECT_EQ(w->GetStageRow().id, 0u) << "a missing stage keeps the window as it was";
    Show({101011, 2147483647, 0, 0, 0, 0, 0, 1});
    EXPECT_EQ(w->GetStageRow().id, 101011u);
    EXPECT_EQ(w->GetStayFlag(), 1);
    EXPECT_TRUE((*w->decorations)[0]->get_activeSelf());
    EXPECT_EQ(w->GetContext().marker, 255);
    EXPECT_EQ(Said(w->repeatedSweep.label), "x10") << "no attempt limit";
    EXPECT_FALSE(w->attemptsText->get_gameObject()->get_activeSelf());
    EXPECT_EQ(Said(w->costText), "cost 0");

    Show({101011, 7, 3, 4, 1500, 250, 2});
    EXPECT_EQ(w->GetContext().valueA, 7);
    EXPECT_EQ(w->GetContext().valueC, 4);
    EXPECT_FLOAT_EQ(w->GetContext().durationD, 1.5f);
    EXPECT_FLOAT_EQ(w->GetContext().durationE, 0.25f);
    EXPECT_EQ(w->GetContextMode(), 2);
    EXPECT_EQ(w->GetStayFlag(), 0) << "index 7 missing: no stay flag";
    EXPECT_FALSE((*w->decorations)[1]->get_activeSelf());
    Show({101011, 7, 3, 4, 1500, 250, 5});
    EXPECT_EQ(w->GetContextMode(), 0) << "a mode outside 0-2";

    // The remembered stage wins over the argument.
    Win36Ctrl::Instance()->SetSelectedStage(101021);
    Show({101011});
    EXPECT_EQ(w->GetStageRow().id, 101021u);
}

TEST_F(StageDetailTest, AKindFourStageFollowsItsFirstStarAndFightsWithoutLeavingTheWindow)
{
    Win36Ctrl::Instance()->SetSelectedStage(101021);
    PlayerData::Instance()->SetFlagB(1, 301);
    PlayerData::Instance()->SetStepByte(3, 5);
    Show({0});
    EXPECT_EQ(Said(w->attemptsText), "left 0") << "all attempts used";
    EXPECT_FALSE(w->choicePanel->get_activeSelf()) << "star 2 not won";
    PlayerData::Instance()->SetFlagB(1, 302);
    w->LoadStage(101021);
    for (int32_t k = 0; k < 3; ++k)
        EXPECT_EQ((*w->starRows)[k].icon->get_color(), Bytes(245, 245, 245)) << k;
    EXPECT_EQ(Said((*w->starRows)[0].condition), "T20616");

    // The choice panel opens once star 2 is set; a choice hides it.
    StageRow row = ConfigTables::GetStageRow(101021);
    row.value16 = 302;
    Rows<StageRow>({row, Stage(101011, 1, 301, 0, 3, 0, 40)}, [](const auto& rows) { ConfigTables::BuildStageTable(rows); });
    w->LoadStage(101021);
    EXPECT_TRUE(w->choicePanel->get_activeSelf());
    EXPECT_EQ(Said((*w->choiceRows)[0].numberText), "1.");
    EXPECT_EQ(Said((*w->choiceRows)[0].label), "T20006");
    EXPECT_EQ(Said((*w->choiceRows)[1].secondText), "T20660");
    w->ChooseOption(2);
    EXPECT_FALSE(w->choicePanel->get_activeSelf());

    // The fight: attempts left are checked by the controller; kind 4 stays.
    PlayerData::Instance()->SetStepByte(3, 0);
    w->Refresh();
    ReplySink::Clear();
    w->OnFight();
    EXPECT_EQ(ReplySink::LinesOf("Battle", "RequestStageBattle"), std::vector<std::string>{"Battle.RequestStageBattle(101021)"});
    EXPECT_EQ(w->GetStayFlag(), 1);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kBackTo, 2), 0);
}

// A sweep whose tap only says why it does not run (no three stars; the repeated sweep not allowed) is
// drawn refusing by the shared look, still taking its tap; one that sweeps or offers what it lacks
// (no attempt left: its tap offers attempts) is drawn lit.
TEST_F(StageDetailTest, TheSweepsAreDrawnRefusingExactlyWhenTheirTapOnlySaysWhy)
{
    StageRow row = Stage(101011, 1, 301, 0, 3, 5, 40);
    row.value16 = 305;
    row.value18 = 306;
    Rows<StageRow>({row}, [](const auto& rows) { ConfigTables::BuildStageTable(rows); });
    w->onceSweep.shadow = w->onceSweep.label->get_gameObject()->AddComponent<UI::Shadow>();
    Ref<UI::Button> onceButton = Object("SweepOnce", root)->AddComponent<UI::Button>();
    w->onceSweep.image = onceButton->get_gameObject()->AddComponent<UI::Image>();
    const auto drawnOn = [&] {
        const bool lit = w->onceSweep.shadow->get_effectColor() == Bytes(64, 32, 10);
        EXPECT_EQ(Ui::LooksSwitchedOff(onceButton), !lit);
        EXPECT_TRUE(onceButton->get_interactable());
        return lit;
    };
    Win36Ctrl::Instance()->SetSelectedStage(101011);
    struct Case
    {
        std::vector<uint16_t> flags;
        uint8_t used;
        bool on;
    } cases[] = {
        {{301, 305}, 0, false}, // two stars
        {{301, 305, 306}, 0, true},
        {{301, 305, 306}, 4, true}, // one attempt left
        {{301, 305, 306}, 5, true}, // none left: its tap offers attempts
    };
    for (const Case& c : cases)
    {
        for (uint16_t flag : c.flags)
            PlayerData::Instance()->SetFlagB(1, flag);
        PlayerData::Instance()->SetStepByte(2, c.used);
        Show({0});
        EXPECT_EQ(drawnOn(), c.on) << c.flags.size() << " stars, " << int(c.used) << " used";
    }
    EXPECT_EQ(Said(w->repeatedSweep.label), "x0");
    EXPECT_EQ(w->repeatedSweep.shadow->get_effectColor(), Bytes(64, 32, 10)) << "no attempt left: its tap offers attempts";
}

TEST_F(StageDetailTest, StepsToNeighbouringStagesOnlyWhenTheyAreUnlocked)
{
    Ref<UI::Button> previous = Object("PreviousStage", root)->AddComponent<UI::Button>();
    Ref<UI::Button> next = Object("NextStage", root)->AddComponent<UI::Button>();
    Show({101011});
    EXPECT_FALSE(previous->get_interactable()) << "no stage before the first";
    EXPECT_FALSE(next->get_interactable()) << "stage 2 is locked";
    w->OnNextStage();
    EXPECT_EQ(w->GetStageRow().id, 101011u) << "stage 2 needs stage 1 cleared";
    PlayerData::Instance()->SetFlagB(1, 301);
    w->Refresh();
    EXPECT_TRUE(next->get_interactable()) << "stage 2 unlocked";
    w->OnNextStage();
    EXPECT_TRUE(previous->get_interactable());
    EXPECT_FALSE(next->get_interactable()) << "stage 3 is locked";
    EXPECT_EQ(w->GetStageRow().id, 101021u);
    EXPECT_EQ(Win36Ctrl::Instance()->GetSelectedStage(), 101021);
    w->OnNextStage();
    EXPECT_EQ(w->GetStageRow().id, 101021u) << "stage 3 is locked";
    w->OnPreviousStage();
    EXPECT_EQ(w->GetStageRow().id, 101011u);
    w->OnClose();
    EXPECT_EQ(Win36Ctrl::Instance()->GetSelectedStage(), 0);
    EXPECT_EQ(ui.events.back().kind, RecordingGameUi::WindowEvent::kBack);
}

TEST(StageDetailRewards, TheEntriesAfterTheThirdAddToTheirKindsSums)
{
    UITest::StartEngine();
    ConfigTables::ResetForTests();
    Rows<ItemRow>({[] {
                      ItemRow row = NewRecord<ItemRow>();
                      row.id = 1;
                      row.kind = 3;
                      return row;
                  }(),
                   [] {
                       ItemRow row = NewRecord<ItemRow>();
                       row.id = 2;
                       row.kind = 11;
                       return row;
                   }(),
                   [] {
                       ItemRow row = NewRecord<ItemRow>();
                       row.id = 3;
                       row.kind = 9;
                       return row;
                   }(),
                   [] {
                       ItemRow row = NewRecord<ItemRow>();
                       row.id = 4;
                       row.kind = 7;
                       return row;
                   }()},
                  [](const auto& rows) { ConfigTables::BuildItemTable(rows); });
    LevelRow level = NewRecord<LevelRow>();
    level.level = 5;
    level.threshold5 = 250;
    Rows<LevelRow>({level}, [](const auto& rows) { ConfigTables::BuildLevelTable(rows); });
    RewardGroupRow group = NewRecord<RewardGroupRow>();
    (*group.entries)[0] = RewardEntry{1, 1000}; // the first three never count
    (*group.entries)[3] = RewardEntry{1, 40};
    (*group.entries)[4] = RewardEntry{2, 10};  // 10 x 250 x 0.01
    (*group.entries)[5] = RewardEntry{3, 99};  // another kind adds nothing
    (*group.entries)[6] = RewardEntry{4, 0xFFFFFFF0u};
    (*group.entries)[7] = RewardEntry{4, 0x7FFFFFF0u};
    const std::array<uint32_t, 3> sums = Win45View::SumExtraRewards(group, 5);
    EXPECT_EQ(sums[0], 65u);
    EXPECT_EQ(sums[1], 0u);
    EXPECT_EQ(sums[2], 0x7FFFFFF0u) << "a negative amount adds nothing";
    (*group.entries)[8] = RewardEntry{4, 0x7FFFFFF0u};
    (*group.entries)[9] = RewardEntry{4, 0x7FFFFFF0u};
    EXPECT_EQ(Win45View::SumExtraRewards(group, 5)[2], 0xFFFFFFFFu) << "the sum stops at its limit";
    ConfigTables::ResetForTests();
}

// ---- Window 50 ----

class ClearRecordWindowTest : public CampaignWindowTest
{
protected:
    void SetUp() override
    {
        CampaignWindowTest::SetUp();
        root = Object("Wn050ClearRecords", canvas, 960, 540);
        w = root->AddComponent<Win50View>();
        w->titleLabel = Text("Title", root);
        w->rows = System::Array<Win50Row>::New(3);
        for (int32_t i = 0; i < 3; ++i)
        {
            Win50Row& row = (*w->rows)[i];
            row.detailButton = Ref<ZorvoEngine::Component>(Button("Detail", root).Get());
            row.emptyMarker = Object("Empty", root);
            row.campaignGroup = Object("Campaign", root);
            row.teamGroup = Object("Team", root);
            row.leaderIcon = Image("Leader", row.campaignGroup);
            row.leaderLevel = Text("LeaderLevel", row.campaignGroup);
            row.playerName = Text("Player", row.campaignGroup);
            row.campaignValue = Text("Value", row.campaignGroup);
            row.memberSlots = System::Array<Win50Slot>::New(3);
            for (int32_t j = 0; j < 3; ++j)
                (*row.memberSlots)[j] = Slot(row.teamGroup);
            row.teamValue = Text("TeamValue", row.teamGroup);
        }
        w->detailPanel = Object("DetailPanel", root);
        w->detailSlots = System::Array<Win50Slot>::New(6);
        for (int32_t s = 0; s < 6; ++s)
            (*w->detailSlots)[s] = Slot(w->detailPanel);
        w->Setup();
        root->SetActive(true);
    }
    Win50Slot Slot(const Ref<GameObject>& parent)
    {
        Win50Slot slot{};
        slot.level = Text("Level", parent);
        slot.icon = Image("Icon", parent);
        slot.name = Text("Name", parent);
        return slot;
    }
    static FormationEntry Entry(uint16_t role, uint16_t level) { return FormationEntry{role, level, 0}; }
    Ref<GameObject> root;
    Ref<Win50View> w;
};

TEST_F(ClearRecordWindowTest, StageRecordsFillTheirRowsAndTheDetailShowsTheFormation)
{
    EXPECT_EQ(Said(w->titleLabel), "T20551");
    Mod6Sub6Ctrl* records = Mod6Sub6Ctrl::Instance();
    ClearRecord first = NewRecord<ClearRecord>();
    first.Text = String::New("Guan");
    (*first.Triples)[0] = Entry(11, 30);
    (*first.Triples)[2] = Entry(12, 28);
    first.Value16 = 4200;
    records->SetStageRecord(0, first);
    ClearRecord noLeader = NewRecord<ClearRecord>();
    noLeader.Text = String::New("Zhang");
    records->SetStageRecord(1, noLeader);
    (*w->rows)[1].playerName->set_text(String::New("before"));

    w->OnShowWithParams(System::Array<int32_t>::New(1));
    EXPECT_EQ(w->mode, 0) << "an empty argument array is refused";
    Ref<System::Array<int32_t>> args = System::Array<int32_t>::New(1);
    (*args)[0] = 0;
    w->OnShowWithParams(args);
    const Win50Row* rows = w->rows->Data();
    EXPECT_TRUE(rows[0].campaignGroup->get_activeSelf());
    EXPECT_FALSE(rows[0].emptyMarker->get_activeSelf());
    EXPECT_EQ(Said(rows[0].leaderLevel), "Lv30");
    EXPECT_EQ(Said(rows[0].playerName), "Guan");
    EXPECT_EQ(Said(rows[0].campaignValue), "v4200");
    EXPECT_FLOAT_EQ(UITest::RectOf(rows[0].detailButton->get_gameObject())->get_anchoredPosition().x, -135.0f);
    EXPECT_TRUE(rows[1].campaignGroup->get_activeSelf()) << "a record without a leader still shows its group";
    EXPECT_EQ(Said(rows[1].playerName), "before");
    EXPECT_TRUE(rows[2].emptyMarker->get_activeSelf());
    EXPECT_FALSE(rows[2].detailButton->get_gameObject()->get_activeSelf());

    w->ShowDetail(0);
    EXPECT_TRUE(w->detailPanel->get_activeSelf());
    const Win50Slot* slots = w->detailSlots->Data();
    EXPECT_EQ(Said(slots[0].name), "Guan");
    EXPECT_FALSE(slots[1].name->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(slots[2].level->get_gameObject()->get_activeSelf());
    EXPECT_EQ(Said(slots[2].level), "Lv28");
    w->CloseDetail();
    EXPECT_FALSE(w->detailPanel->get_activeSelf());
}

TEST_F(ClearRecordWindowTest, TeamRecordsShowTheirMembersAndTheDetailTheirRoles)
{
    Mod6Sub6Ctrl* records = Mod6Sub6Ctrl::Instance();
    Ref<System::Array<TeamMember>> members = System::Array<TeamMember>::New(3);
    for (int32_t i = 0; i < 3; ++i)
    {
        members->Data()[i] = NewRecord<TeamMember>();
        members->Data()[i].Text = String::New("M" + std::to_string(i));
        (*members->Data()[i].Triples)[0] = Entry(uint16_t(20 + i), uint16_t(40 + i));
        (*members->Data()[i].Triples)[1] = Entry(uint16_t(30 + i), uint16_t(50 + i));
    }
    records->SetTeamRecord(0, members, 77);
    Ref<System::Array<TeamMember>> laterOnly = System::Array<TeamMember>::New(3);
    for (int32_t i = 0; i < 3; ++i)
        laterOnly->Data()[i] = NewRecord<TeamMember>();
    laterOnly->Data()[1].Text = String::New("Later");
    records->SetTeamRecord(1, laterOnly, 5);
    w->SetMode(1);
    const Win50Row* rows = w->rows->Data();
    EXPECT_TRUE(rows[0].teamGroup->get_activeSelf());
    EXPECT_FALSE(rows[0].campaignGroup->get_activeSelf());
    EXPECT_EQ(Said((*rows[0].memberSlots)[2].name), "M2");
    EXPECT_EQ(Said((*rows[0].memberSlots)[1].level), "Lv41");
    EXPECT_EQ(Said(rows[0].teamValue), "t77");
    EXPECT_FLOAT_EQ(UITest::RectOf(rows[0].detailButton->get_gameObject())->get_anchoredPosition().y, -20.0f);
    EXPECT_TRUE(rows[1].emptyMarker->get_activeSelf()) << "the first member's name decides";

    w->ShowDetail(0);
    const Win50Slot* slots = w->detailSlots->Data();
    EXPECT_EQ(Said(slots[1].name), "M1");
    EXPECT_EQ(Said(slots[4].level), "Lv51") << "slot 4: member 1's second role";
    w->SetMode(3);
    EXPECT_EQ(Said(rows[0].teamValue), "t77") << "another mode changes nothing";
}
} // namespace CampaignTesting
} // namespace Game
