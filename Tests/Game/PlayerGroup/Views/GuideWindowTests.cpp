// Window 134 on a fixture tree: the selected type's entries and the selected entry's detail, the
// cells' selection colours and clicks, the go and close buttons that wait for the preview, an empty
// tab, and the tab highlight's slide.

#include "Game/Foundation/EngineNames.h"
#include "Game/PlayerGroup/Views/Win134View.h"
#include "Game/Badges/BadgeCheckerRegistry.h"
#include "Game/Badges/BadgeSources.h"
#include "Game/Characters/GameObjectPool.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Guide/Win134Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/UI/Framework/UIManager.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameReplies/ReplyExchange.h"
#include "Tests/Support/GameUi/ViewTestScene.h"

namespace Game
{
namespace
{
using namespace System;
using ZorvoEngine::UI::Text;
using namespace ViewTree;

GuideRow Row(uint8_t id, uint8_t type, uint16_t levelReq, uint32_t nameText, uint16_t rewardGroup = 0)
{
    GuideRow r{};
    r.id = id;
    r.type = type;
    r.levelReq = levelReq;
    r.nameText = nameText;
    r.descText = nameText + 1;
    r.rewardGroup = rewardGroup;
    r.sequenceId = id;
    return r;
}

class GuideWindowTest : public ReplyExchangeTest
{
protected:
    void SetUp() override
    {
        ReplyExchangeTest::SetUp();
        Win134Ctrl::Release();
        BadgeCheckerRegistry::ResetForTests();
        GetBadgeSources() = BadgeSources{};
        Tweening::Tweens::ResetForTests();
        UseTexts({700, 701, 710, 711, 720, 721});
        Win134Ctrl::InstallHooks();
        Ref<Array<GuideRow>> rows = Array<GuideRow>::New(3);
        (*rows)[0] = Row(1, 1, 1, 700);
        (*rows)[1] = Row(2, 1, 1, 710);
        (*rows)[2] = Row(3, 1, 90, 720);
        ConfigTables::SetGuideRows(rows);
        // The preview's effect row (11002) is looked up in a loaded effect table.
        ConfigTables::BuildEffectTable(Array<EffectRow>::From({EffectRow{}}));
        ConfigTables::BuildEffectDisplayTable(Array<EffectDisplayRow>::From({EffectDisplayRow{}}));
        RoleRecord lead = NewRecord<RoleRecord>();
        lead.roleId = 1;
        lead.level = 10;
        PlayerData::Instance()->SetRoleCapacity(1);
        PlayerData::Instance()->SetRole(0, lead, false);
        canvas = UITest::MakeCanvas("GuideCanvas");
    }
    void TearDown() override
    {
        CoroutineMgr::StopAll();
        Tweening::Tweens::ResetForTests();
        GameObjectPool::ResetAll();
        UITest::DestroyNow(canvas);
        Win134Ctrl::Release();
        BadgeCheckerRegistry::ResetForTests();
        GetBadgeSources() = BadgeSources{};
        GuideSequenceAction::SetStartHook(nullptr);
        // The entries' icons come through the UI manager, made on first use: it goes with the test,
        // or its start on a later frame takes the next test's window calls.
        if (Ui::UIManager::HasInstance())
            ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(Ui::UIManager::Instance()->get_gameObject().Get()));
        Ui::UIManager::ResetStaticsForTests();
        ReplyExchangeTest::TearDown();
    }
    static Win134Ctrl& ctrl() { return *Win134Ctrl::Instance(); }

    void Open()
    {
        Ref<GameObject> root = Node("Wn134Guide", canvas);
        Part<ZorvoEngine::UI::Image>("TabHighlight", root);
        for (int32_t i = 0; i < Win134View::kTabs; ++i)
        {
            Ref<GameObject> tab = Node(("Tab" + std::to_string(i)).c_str(), root);
            tab->get_transform()->set_localPosition(ZorvoEngine::Vector3{-200.0f + 100.0f * i, 0, 0});
            Node(("TabBadge" + std::to_string(i)).c_str(), tab);
        }
        Part<Button>("GoButton", root);
        Ref<GameObject> detail = Node("DetailPanel", root);
        Part<Text>("NameLabel", detail);
        Part<Text>("DescLabel", detail);
        view = root->AddComponent<Win134View>();
        view->entryList = ViewTest::MakeList(root, 300, 40, [](const Ref<GameObject>& line) {
            line->AddComponent<GuideEntryCell>()->button = line->AddComponent<Button>();
            Part<ZorvoEngine::UI::Image>("Icon", line);
            Part<Text>("Name", line);
            Part<ZorvoEngine::UI::Image>("Badge", line);
        });
        view->rewardList = ViewTest::MakeList(detail, 100, 40, [](const Ref<GameObject>& line) {
            line->AddComponent<GuideRewardCell>();
            Part<Text>("Name", line);
            Part<Text>("Count", line);
        });
        view->entryOffsetRect = view->entryList->get_gameObject()->GetComponent<ZorvoEngine::RectTransform>();
        view->rewardOffsetRect = view->rewardList->get_gameObject()->GetComponent<ZorvoEngine::RectTransform>();
        view->Setup();
        ASSERT_EQ(Win134Calls::Find(), static_cast<Win134Calls*>(view.Get()));
        ui.shown.insert(134);
        ui.windows[134] = Ref<Object>(view.Get());
        view->Show(true);
    }
    Ref<GuideEntryCell> EntryCell(int32_t row) const { return ViewTest::CellShowing<GuideEntryCell>(view->entryList, row); }

    Ref<GameObject> canvas;
    Ref<Win134View> view;
};
} // namespace

TEST_F(GuideWindowTest, TheTypesOfferedEntriesAndTheSelectedOnesDetail)
{
    Open();
    // Two of the three entries are offered; the first is selected and drawn so.
    EXPECT_EQ(ctrl().GetShownCount(), 2);
    ASSERT_TRUE(EntryCell(0));
    ASSERT_TRUE(EntryCell(1));
    EXPECT_FALSE(EntryCell(2));
    EXPECT_EQ(TextOf(EntryCell(0)->name), "T700");
    EXPECT_TRUE(view->detailPanel->get_activeSelf());
    EXPECT_EQ(TextOf(view->nameLabel), "T700");
    EXPECT_EQ(TextOf(view->descLabel), "T701");
    EXPECT_EQ(EntryCell(0)->name->get_color(), UIPalette::Entry(GuideEntryCell::kSelectedName));
    EXPECT_EQ(EntryCell(1)->name->get_color(), UIPalette::Entry(GuideEntryCell::kGrey));
    // A click selects the other; the cells recolour.
    EntryCell(1)->button->get_clickEvent()->Invoke();
    EXPECT_EQ(TextOf(view->nameLabel), "T710");
    EXPECT_EQ(EntryCell(1)->name->get_color(), UIPalette::Entry(GuideEntryCell::kSelectedName));
    EXPECT_EQ(EntryCell(0)->name->get_color(), UIPalette::Entry(GuideEntryCell::kGrey));
    // An entry without a reward list shows none.
    EXPECT_EQ(ctrl().GetSelectedEntry()->GetRewardCount(), 0);
}

TEST_F(GuideWindowTest, EachShownEntryMovesTheListsOffsets150RightOfTheirScroll)
{
    Open();
    // The scrolls put the lists' contents at x 0; each show sets them 150 to the right of it, the
    // rewards at the entries' height, however often it runs.
    for (int32_t shows = 0; shows < 2; ++shows)
    {
        ctrl().SelectType(0);
        EXPECT_FLOAT_EQ(view->entryOffsetRect->get_anchoredPosition().x, 150) << shows;
        EXPECT_FLOAT_EQ(view->rewardOffsetRect->get_anchoredPosition().x, 150) << shows;
        EXPECT_FLOAT_EQ(view->rewardOffsetRect->get_anchoredPosition().y, view->entryOffsetRect->get_anchoredPosition().y) << shows;
    }
}

TEST_F(GuideWindowTest, GoAndCloseWaitForThePreview)
{
    static int32_t started;
    started = 0;
    GuideSequenceAction::SetStartHook([](const Ref<ZorvoEngine::GameObject>&, int32_t id, uint8_t, uint8_t, uint16_t) {
        started = id;
        return true;
    });
    Open();
    ASSERT_FALSE(view->IsPreviewReady());
    ui.events.clear();
    // Before the preview has spawned: go starts the sequence, the window stays; close does nothing.
    view->OnGo();
    EXPECT_NE(started, 0) << "go starts the chosen entry's sequence";
    view->OnClose();
    EXPECT_TRUE(ui.events.empty());
    // Spawned: close goes back.
    view->OnPreviewSpawned(nullptr);
    view->OnClose();
    ASSERT_EQ(ui.events.size(), 1u);
    EXPECT_EQ(ui.events[0].kind, RecordingGameUi::WindowEvent::kBack);
    // A tab without offered entries: no detail, empty lists, go does nothing.
    ctrl().SelectType(1);
    EXPECT_FALSE(view->detailPanel->get_activeSelf());
    EXPECT_EQ(TextOf(view->nameLabel), "");
    EXPECT_FALSE(EntryCell(0));
    ui.events.clear();
    started = 0;
    view->OnGo();
    EXPECT_TRUE(ui.events.empty());
    EXPECT_EQ(started, 0) << "no sequence without an entry";
}

TEST_F(GuideWindowTest, TheTabHighlightSlidesToItsTabAndSnapsWhenStopped)
{
    Open();
    const Ref<ZorvoEngine::RectTransform> highlight = view->tabHighlight->get_rectTransform();
    ctrl().SelectType(2);
    Tweening::Tweens::Update(0.5f);
    const float midway = highlight->get_anchoredPosition().x;
    EXPECT_GT(midway, -200);
    EXPECT_LT(midway, 0);
    // A new selection stops it where it is: it snaps to the tab it was heading for, then slides on.
    ctrl().SelectType(3);
    EXPECT_FLOAT_EQ(highlight->get_anchoredPosition().x, 0);
    Tweening::Tweens::Update(1.1f);
    EXPECT_FLOAT_EQ(highlight->get_anchoredPosition().x, 100);
}
} // namespace Game
