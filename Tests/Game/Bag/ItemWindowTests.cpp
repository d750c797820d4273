// The item tip, the item set window, the main role's choice, the item list popup and the item
// preview on the headless engine: their layouts by what they show, the actions of their buttons and
// the requests they send to the test game server.
#include "Game/Bag/Win71Ctrl.h"
#include "Game/Bag/Win72Ctrl.h"
#include "Game/Bag/Win84Ctrl.h"
#include "Game/BagWindows/ItemListPopupView.h"
#include "Game/BagWindows/Mod4Sub135View.h"
#include "Game/BagWindows/Win72View.h"
#include "Game/BagWindows/Win84View.h"
#include "Game/BagWindows/Win89View.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Module4/ItemListPopupCtrl.h"
#include "Game/Module4/Win89Ctrl.h"
#include "Game/Module4/Win86Ctrl.h"
#include "Game/UI/Cells/ItemTips.h"
#include "Game/UI/Cells/SharedCells.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "Tests/Game/Bag/BagWindowScene.h"

#include <gtest/gtest.h>

namespace BagTest
{
namespace
{
using WindowEvent = RecordingGameUi::WindowEvent;

class ItemWindowTest : public BagWindowTest
{
protected:
    void SetUp() override
    {
        BagWindowTest::SetUp();
        FillRows({
            {kSword, 101, 2, 10, 1, 100, 200, 0, 0x08},
            {kSpear, 102, 3, 30},
            {kRing, 114, 2, 1},
            {kShard, 116, 2},
            {kPotion, 160, 1},
        });
        UseTexts({320565, 320566, 21495, 21496, 21507, 100065, 20110, 20522});
        UseText(320565, "T320565(%112&0%)");
        UseText(21496, "T21496(%112&0%)");
    }
    // Every window the UI is asked to open or navigate to is shown with its parameters, as the UI
    // manager shows it.
    void Pump()
    {
        for (; m_Pumped < ui.events.size(); ++m_Pumped)
        {
            const WindowEvent e = ui.events[m_Pumped];
            if (e.kind != WindowEvent::kOpen && e.kind != WindowEvent::kNavigate)
                continue;
            Ref<UIWindow> window = System::As<UIWindow>(ui.GetWindow(e.id));
            if (!window)
                continue;
            Ref<Array<int32_t>> args = Array<int32_t>::New(static_cast<int32_t>(e.params.size()));
            for (size_t i = 0; i < e.params.size(); ++i)
                (*args)[static_cast<int32_t>(i)] = e.params[i];
            window->ShowWithParams(args);
        }
    }
    int Count(WindowEvent::Kind kind, int32_t id) const { return ui.CountEvents(kind, id); }

    size_t m_Pumped = 0;
};

// ---- Window 84 -------------------------------------------------------------------------------------

class ItemTipTest : public ItemWindowTest
{
protected:
    void SetUp() override
    {
        ItemWindowTest::SetUp();
        tip = MakeWindow<Win84View>("Window84");
        tip->detailPanel = MakeDetailPanel(tip->get_gameObject());
        tip->firstFrame = UITest::RectOf(Node("First", tip->get_gameObject()));
        tip->secondFrame = UITest::RectOf(Node("Second", tip->get_gameObject()));
        tip->thirdFrame = UITest::RectOf(Node("Third", tip->get_gameObject()));
        Register(tip);
    }
    // The sword a piece of set 5; of the other items only those named keep their rows.
    static void SwordInASet(std::initializer_list<uint16_t> kept)
    {
        EquipSetRow set = NewRecord<EquipSetRow>();
        set.id = 5;
        ConfigTables::FillEquipSetRows(Array<EquipSetRow>::From({set}));
        std::vector<ItemRow> rows{ConfigTables::GetItemRow(kSword)};
        rows.front().setId = 5;
        for (uint16_t id : kept)
            rows.push_back(ConfigTables::GetItemRow(id));
        Ref<Array<ItemRow>> table = Array<ItemRow>::New(static_cast<int32_t>(rows.size()));
        for (size_t i = 0; i < rows.size(); ++i)
            (*table)[static_cast<int32_t>(i)] = rows[i];
        ConfigTables::FillItemRows(table);
    }
    Ref<Win84View> tip;
};

TEST_F(ItemTipTest, FragmentsOpenTheSmallLayoutWithoutAButtonAndOthersTheFirst)
{
    GameUtil::ShowItemTip(kShard);
    Pump();
    EXPECT_EQ(Win84Ctrl::Instance()->mode, 2);
    EXPECT_EQ(tip->firstFrame->get_sizeDelta().y, 225.0f);
    EXPECT_EQ(tip->thirdFrame->get_sizeDelta().y, 185.0f);
    EXPECT_EQ(tip->firstFrame->get_anchoredPosition().y, -20.0f);
    EXPECT_FALSE(Active(tip->detailPanel.button3));
    // Bit 4 of the sword's flags shows the button; the ring has none.
    GameUtil::ShowItemTip(kSword);
    Pump();
    EXPECT_EQ(Win84Ctrl::Instance()->mode, 0);
    EXPECT_EQ(tip->firstFrame->get_sizeDelta().y, 270.0f);
    EXPECT_EQ(tip->secondFrame->get_sizeDelta().x, 350.0f);
    EXPECT_TRUE(Active(tip->detailPanel.button3));
    ItemTipLayout* first = tip->Layout(0);
    GameUtil::ShowItemTip(kRing);
    Pump();
    EXPECT_EQ(tip->Layout(0), first);
    EXPECT_FALSE(Active(tip->detailPanel.button3));
    // No item, or item 0: nothing opens.
    Win84Ctrl::Instance()->SetItem(ItemInfo{});
    Win84Ctrl::Instance()->Open(0);
    EXPECT_EQ(Count(WindowEvent::kOpen, 84), 3);
}

TEST_F(ItemTipTest, ALinkClosesTheTipAndThePreviewWhileClosingTheTipLeavesThePreview)
{
    GameUtil::ShowItemTip(kSword);
    Pump();
    ui.shown.insert(89);
    tip->Close();
    EXPECT_EQ(Count(WindowEvent::kClose, 84), 1);
    EXPECT_EQ(Count(WindowEvent::kClose, 89), 0);
    GameUtil::ShowItemTip(kSword);
    Pump();
    // The attribute line's before-click callback is the layout's link callback.
    (*tip->detailPanel.attrLines)[0]->OnPointerClicked(nullptr);
    EXPECT_EQ(Count(WindowEvent::kClose, 84), 2);
    EXPECT_EQ(Count(WindowEvent::kClose, 89), 1);
}

TEST_F(ItemTipTest, UsingEquipmentShowsItsSetOverTheTip)
{
    SwordInASet({});
    GameUtil::ShowItemTip(kSword);
    Pump();
    Click(tip->detailPanel.button3);
    // Layout 0: window 72 over the tip, which stays for the set's close to come back to (through the
    // history the window under the tip would come back in front of it).
    EXPECT_EQ(Count(WindowEvent::kNavigate, 72), 0);
    EXPECT_EQ(Count(WindowEvent::kOpen, 72), 1);
    EXPECT_EQ(Win72Ctrl::Instance()->mode, 1);
    EXPECT_EQ(Count(WindowEvent::kClose, 84), 0);
    // Layout 1 (the set closed first): over the tip too, which then closes.
    ui.shown.erase(72);
    Win84Ctrl::Instance()->Open(1);
    Pump();
    Click(tip->detailPanel.button3);
    EXPECT_EQ(Count(WindowEvent::kOpen, 72), 2);
    EXPECT_EQ(Win72Ctrl::Instance()->mode, 1);
    EXPECT_EQ(Count(WindowEvent::kClose, 84), 1);
    // Opened from the set window (a piece tapped there): the set comes in front and the tip goes,
    // the set's close then leading back where the set came from.
    ui.shown.insert(72);
    Win84Ctrl::Instance()->Open(0);
    Pump();
    Click(tip->detailPanel.button3);
    EXPECT_EQ(Count(WindowEvent::kOpen, 72), 3);
    EXPECT_EQ(Count(WindowEvent::kClose, 84), 2);
}

// The set the tip opened over itself, and a piece tapped there: the tip, shown beneath the set for
// its close to come back to, now shows the piece. It goes and opens anew over the set rather than
// being lifted over it still counted as opened from where the first item was tapped, so that its
// close leads to the set and the set's to where the first tip came from.
TEST_F(ItemTipTest, APieceTappedInTheSetTheTipOpenedOpensTheTipAnewOverTheSet)
{
    SwordInASet({kRing, kShard});
    GameUtil::ShowItemTip(kSword);
    Pump();
    Click(tip->detailPanel.button3);
    Pump();
    ASSERT_TRUE(ui.IsShown(72));
    ASSERT_TRUE(ui.IsShown(84));
    EXPECT_EQ(Count(WindowEvent::kClose, 84), 0);
    GameUtil::ShowItemTip(kRing);
    Pump();
    EXPECT_EQ(Count(WindowEvent::kClose, 84), 1) << "the tip beneath the set goes first";
    EXPECT_EQ(Count(WindowEvent::kOpen, 84), 2);
    EXPECT_TRUE(ui.IsShown(84));
    // Another piece tapped with the tip now in front over the set: it shows that one as it stands.
    GameUtil::ShowItemTip(kShard);
    Pump();
    EXPECT_EQ(Count(WindowEvent::kClose, 84), 1);
    EXPECT_EQ(Count(WindowEvent::kOpen, 84), 3);
}

// ---- Window 72 -------------------------------------------------------------------------------------

class ItemSetTest : public ItemWindowTest
{
protected:
    void SetUp() override
    {
        ItemWindowTest::SetUp();
        view = MakeWindow<Win72View>("Window72");
        GameObjectRef root = view->get_gameObject();
        view->contentRect = UITest::RectOf(Node("Content", root));
        view->setPanel = UITest::RectOf(Node("SetPanel", root, 120));
        view->itemPanels = Components<ZorvoEngine::RectTransform>({UITest::RectOf(Node("Panel1", root, 80))});
        view->setTitle = MakeText("SetTitle", root);
        view->bonusRows = Array<Win72BonusRow>::New(4);
        for (int32_t i = 0; i < 4; ++i)
        {
            Win72BonusRow& b = view->bonusRows->Data()[i];
            b.root = Node("Bonus", root);
            b.title = MakeText("BonusTitle", b.root);
            b.lines = Components<ZorvoEngine::UI::Text>({MakeText("Line0", b.root), MakeText("Line1", b.root)});
        }
        view->memberButtons = Array<Ref<ZorvoEngine::UI::Button>>::New(5);
        view->memberNames = Array<Ref<ZorvoEngine::UI::Text>>::New(5);
        view->memberFrames = Array<Ref<ZorvoEngine::UI::Image>>::New(5);
        view->memberIcons = Array<Ref<ZorvoEngine::UI::Image>>::New(5);
        for (int32_t i = 0; i < 5; ++i)
        {
            (*view->memberButtons)[i] = MakeButton("Member", root);
            (*view->memberNames)[i] = MakeText("MemberName", root);
            (*view->memberFrames)[i] = MakeImage("MemberFrame", root);
            (*view->memberIcons)[i] = MakeImage("MemberIcon", root);
        }
        Register(view);
        EquipSetRow set = NewRecord<EquipSetRow>();
        set.id = 9;
        set.nameTextId = 320565;
        set.value3->Data()[0] = kSword;
        set.value3->Data()[1] = kSpear;
        set.value3->Data()[3] = kRing;
        set.tierBonuses->Data()[1].attr1 = 1;
        set.tierBonuses->Data()[1].value1 = 30;
        ConfigTables::FillEquipSetRows(Array<EquipSetRow>::From({set}));
        ItemRow row = ConfigTables::GetItemRow(kSword);
        row.setId = 9;
        ConfigTables::FillItemRows(Array<ItemRow>::From({row, ConfigTables::GetItemRow(kSpear), ConfigTables::GetItemRow(kRing),
                                                         ConfigTables::GetItemRow(kPotion)}));
    }
    Ref<Win72View> view;
};

TEST_F(ItemSetTest, MembersKeepTheirPlacesAndOnlyFilledBonusRowsShow)
{
    Win72Ctrl::Instance()->ShowForItemId(1, kSword);
    Pump();
    EXPECT_EQ(Count(WindowEvent::kOpen, 72), 1);
    EXPECT_TRUE(Active(view->setPanel));
    EXPECT_FALSE(Active((*view->itemPanels)[0]));
    const bool shown[5] = {true, true, false, true, false};
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(Active((*view->memberButtons)[i]), shown[i]) << i;
    EXPECT_FALSE(Active(view->bonusRows->Data()[0].root));
    EXPECT_TRUE(Active(view->bonusRows->Data()[1].root));
    EXPECT_EQ(TextOf(view->bonusRows->Data()[1].title), "T320565(3)");
    EXPECT_EQ(view->contentRect->get_sizeDelta().y, 120 + 50.0f);
    // A member's button shows that member's tip.
    Click((*view->memberButtons)[3]);
    EXPECT_EQ(Win84Ctrl::Instance()->GetItem()->GetItemId(), kRing);
    // Opened over the bag page: closing closes it by number.
    view->OnClose();
    EXPECT_EQ(Count(WindowEvent::kClose, 72), 1);
}

TEST_F(ItemSetTest, ThroughTheHistoryClosingGoesBackAndAnItemOfNoSetSaysSo)
{
    Win72Ctrl::Instance()->ShowForItem(0, ItemInfo::FromItemId(kSword, 1));
    EXPECT_EQ(Count(WindowEvent::kNavigate, 72), 1);
    view->OnClose();
    EXPECT_EQ(Count(WindowEvent::kBack, 72), 1);
    TakeMessages();
    Win72Ctrl::Instance()->ShowForItem(1, ItemInfo::FromItemId(kPotion, 1));
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"7:T320566"}));
    EXPECT_EQ(Count(WindowEvent::kOpen, 72), 0);
    // Shown with an item whose set is gone: no set panel, the content only its margin.
    view->Refresh();
    EXPECT_FALSE(Active(view->setPanel));
    EXPECT_EQ(view->contentRect->get_sizeDelta().y, 50.0f);
}

// ---- Window 132 ----------------------------------------------------------------------------------

class RoleChoiceTest : public ItemWindowTest
{
protected:
    void SetUp() override
    {
        ItemWindowTest::SetUp();
        view = MakeWindow<Mod4Sub135View>("Window132");
        GameObjectRef root = view->get_gameObject();
        view->optionCells = Array<Win132OptionCell>::New(4);
        for (int32_t i = 0; i < 4; ++i)
        {
            Win132OptionCell& c = view->optionCells->Data()[i];
            c.name = MakeText("OptionName", root);
            c.portrait = MakeImage("Portrait", root);
            c.normalState = Node("Normal", root);
            c.selectedState = Node("Selected", root);
        }
        view->nameText = MakeText("Name", root);
        view->descriptionText = MakeText("Description", root);
        Register(view);
        Ref<Array<RoleRow>> rows = Array<RoleRow>::New(8);
        for (int32_t g = 0; g < 2; ++g)
            for (int32_t o = 0; o < 4; ++o)
            {
                RoleRow& row = rows->Data()[g * 4 + o];
                row = NewRecord<RoleRow>();
                row.id = Mod4Sub135View::kRoleTable[g][o];
                row.nameTextId = 40000u + row.id;
            }
        ConfigTables::FillRoleRows(rows);
        UseTexts({40101, 40103, 40113});
    }
    void MainRoleWears(uint16_t slot)
    {
        RoleRecord role = NewRecord<RoleRecord>();
        role.roleId = 101;
        Player()->SetRole(0, role, false);
        RoleDetailRecord detail = NewRecord<RoleDetailRecord>();
        for (uint16_t& s : *detail.equipSlots)
            s = 0xFFFF;
        detail.equipSlots->Data()[0] = slot;
        Player()->SetRoleDetail(0, detail);
    }
    Ref<Mod4Sub135View> view;
};

TEST_F(RoleChoiceTest, TheGendersOptionIsSentAndTheParameterSelectsAnOption)
{
    MainRoleWears(0xFFFF);
    Player()->Profile.Gender = 1;
    view->ShowWithParams(Array<int32_t>::From({3}));
    EXPECT_EQ(view->Selected(), 3);
    EXPECT_TRUE(Active(view->optionCells->Data()[3].selectedState));
    EXPECT_FALSE(Active(view->optionCells->Data()[3].normalState));
    view->SelectOption(2);
    EXPECT_EQ(TextOf(view->nameText), "T40113");
    view->OnConfirm();
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].body, "T21496(T40113)");
    ui.PressDialogButton();
    EXPECT_EQ(SentPayload(4, 135), (Bytes{3}));
    // Hidden and shown again: option 0 afresh.
    view->Show(false);
    EXPECT_EQ(view->Selected(), -1);
    view->ShowWithParams(Array<int32_t>::New(0));
    EXPECT_EQ(view->Selected(), 0);
}

TEST_F(RoleChoiceTest, WornEquipmentIsCommittedFirstAndItsReplyTellsSo)
{
    Load({{4, {kSword, 1, 0, 0, 0, 0}}});
    MainRoleWears(4);
    view->ShowWithParams(Array<int32_t>::New(0));
    ui.shown.insert(132);
    view->OnConfirm();
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].body, "T21507");
    ui.PressDialogButton();
    EXPECT_TRUE(view->EquipmentPending());
    // The worn weapon is staged again, which takes it off: position 0 of role 0 holds nothing.
    EXPECT_EQ(SentPayload(3, 5), (Bytes{1, 0, 0, 0xFF, 0xFF}));
    EXPECT_EQ(CountSent(4, 135), 0);
    TakeMessages();
    Deliver(3, 5, ByteWriter().U8(1));
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"7:T100065"}));
    EXPECT_FALSE(view->EquipmentPending());
    Deliver(3, 5, ByteWriter().U8(1));
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(Mod4Sub135View::GetEquipPosition(114), 6);
    EXPECT_EQ(Mod4Sub135View::GetEquipPosition(115), 5);
}

// ---- Windows 6 and 89 -------------------------------------------------------------------------------

class ItemListPopupTest : public ItemWindowTest
{
protected:
    void SetUp() override
    {
        ItemWindowTest::SetUp();
        popup = MakeWindow<ItemListPopupView>("Window6");
        GameObjectRef root = popup->get_gameObject();
        popup->list = Game::ViewTest::MakeList(root, 300, 60, [](const GameObjectRef& line) {
            line->AddComponent<ItemPopupRowCell>()->cells = MakeCells(line, ItemPopupRowCell::kPerRow);
        });
        popup->titleText = MakeText("Title", Node("TitleParent", root));
        popup->hintText = MakeText("Hint", root);
        popup->largeList = Node("Large", root);
        popup->smallList = Node("Small", root);
        popup->frame = UITest::RectOf(Node("Frame", root));
        Register(popup);
    }
    void ShowItems(int32_t n, bool reveal)
    {
        std::vector<RewardEntry> pairs;
        for (int32_t i = 0; i < n; ++i)
            pairs.push_back(RewardEntry{kPotion, static_cast<uint32_t>(i + 1)});
        ItemListPopupCtrl* ctrl = ItemListPopupCtrl::Instance();
        ctrl->SetList(pairs, true, reveal);
        ctrl->Show(System::String::New("Title"), true, 0);
        Pump();
    }
    // The scale of every cell the list shows, in its order.
    std::vector<float> ShownScales() const
    {
        std::vector<float> scales;
        Ref<ZorvoEngine::Transform> content = popup->list->get_transform();
        for (int32_t i = 0; i < content->get_childCount(); ++i)
        {
            Ref<ItemPopupRowCell> row = content->GetChild(i)->GetComponent<ItemPopupRowCell>();
            if (!row || !row->get_gameObject()->get_activeSelf())
                continue;
            for (int32_t c = 0; c < row->cells->GetLength(); ++c)
                if (const ItemCell& cell = row->cells->Data()[c]; cell.root->get_activeSelf())
                    scales.push_back(cell.root->get_transform()->get_localScale().x);
        }
        return scales;
    }
    static void Run(float seconds)
    {
        for (float t = 0; t < seconds; t += 0.05f)
            Tweening::Tweens::Update(0.05f);
    }
    Ref<ItemListPopupView> popup;
};

TEST_F(ItemListPopupTest, TheFrameAndHintFollowTheListsLength)
{
    ShowItems(6, false);
    EXPECT_EQ(popup->frame->get_sizeDelta().y, 400.0f);
    EXPECT_EQ(TextOf(popup->hintText), "T20110");
    EXPECT_TRUE(Active(popup->smallList));
    EXPECT_FALSE(Active(popup->largeList));
    EXPECT_EQ(TextOf(popup->titleText), "Title");
    ShowItems(11, false);
    EXPECT_TRUE(Active(popup->largeList));
    EXPECT_EQ(TextOf(popup->hintText), "T20522");
    ShowItems(3, false);
    EXPECT_EQ(popup->frame->get_sizeDelta().y, 240.0f);
    EXPECT_EQ(popup->hintText->get_transform()->get_localPosition().y, -90.0f);
    // A custom hint replaces the default.
    ItemListPopupCtrl::Instance()->ShowWithHint(System::String::New("Hint"), System::String::New("Title"), true);
    Pump();
    EXPECT_EQ(TextOf(popup->hintText), "Hint");
}

// OK pressed while the results are still revealed skips the reveal: with no general left to show,
// the same press closes the list (a press that only skipped would change nothing a person sees);
// with generals queued for window 86 they come on first, and the next press closes.
TEST_F(ItemListPopupTest, OkDuringARevealClosesTheListUnlessGeneralsWaitToBeShown)
{
    struct Case
    {
        bool roleQueued;
        int closesAfterFirstPress;
    };
    for (const Case& c : {Case{false, 1}, Case{true, 0}})
    {
        SCOPED_TRACE(c.roleQueued ? "a role queued" : "nothing queued");
        ShowItems(3, true);
        ItemListPopupCtrl* ctrl = ItemListPopupCtrl::Instance();
        EXPECT_TRUE(ctrl->IsRevealing());
        ASSERT_EQ(ctrl->GetRevealQueue().size(), 3u);
        Win86Ctrl::Instance()->Clear();
        if (c.roleQueued)
            Win86Ctrl::Instance()->Enqueue(402, 3);
        const int before = Count(WindowEvent::kClose, 6);
        popup->Close();
        EXPECT_FALSE(ctrl->IsRevealing());
        EXPECT_TRUE(ctrl->GetRevealQueue().empty());
        EXPECT_EQ(Count(WindowEvent::kClose, 6) - before, c.closesAfterFirstPress);
        EXPECT_EQ(ShownScales(), std::vector<float>(3, 1.0f)) << "the cells stand full at once";
        Win86Ctrl::Instance()->Clear();
        if (c.closesAfterFirstPress == 0)
        {
            popup->Close();
            EXPECT_EQ(Count(WindowEvent::kClose, 6) - before, 1);
        }
    }
}

// A reveal that ended on a general (window 86 showed him last) is still marked as running with nothing
// left to reveal: the press closes the list at once, unless roles wait in window 86's queue, which it
// shows first.
TEST_F(ItemListPopupTest, CloseAfterARevealEndedOnAGeneralClosesUnlessRolesWait)
{
    struct Case
    {
        bool roleQueued;
        int closesAfterFirstPress;
    };
    for (const Case& c : {Case{false, 1}, Case{true, 0}})
    {
        SCOPED_TRACE(c.roleQueued ? "a role queued" : "nothing queued");
        ShowItems(3, true);
        ItemListPopupCtrl* ctrl = ItemListPopupCtrl::Instance();
        ctrl->GetRevealQueue().clear();
        Win86Ctrl::Instance()->Clear();
        if (c.roleQueued)
            Win86Ctrl::Instance()->Enqueue(402, 3);
        const int before = Count(WindowEvent::kClose, 6);
        popup->Close();
        EXPECT_EQ(Count(WindowEvent::kClose, 6) - before, c.closesAfterFirstPress);
        EXPECT_FALSE(ctrl->IsRevealing());
        Win86Ctrl::Instance()->Clear();
        ctrl->SetRevealing(false);
    }
}

// A cell's size is the layout's: whatever growth of a reveal ran or was cut short, the cells of a
// list shown without a reveal, of a closed list and of a reveal that ended stand full.
TEST_F(ItemListPopupTest, EveryCellStandsFullOnceNoRevealRunsWhateverGrowthWasCutShort)
{
    enum class Then
    {
        kShowPlain,
        kCloseTwice,
        kShowAgain
    };
    struct Case
    {
        const char* what;
        Then then;
        float runAfter;
    };
    const Case cases[] = {
        {"a list without a reveal shown over a cut-short one", Then::kShowPlain, 0.0f},
        {"a cut-short reveal closed at once", Then::kCloseTwice, 0.0f},
        {"the list shown again while it reveals", Then::kShowAgain, 10.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ShowItems(7, true);
        Run(0.3f);
        ASSERT_LT(ShownScales().at(0), 1.0f);
        if (c.then == Then::kShowAgain)
            popup->Show(true);
        else
            popup->Close();
        if (c.then == Then::kShowPlain)
            ShowItems(7, false);
        if (c.then == Then::kCloseTwice)
            popup->Close();
        Run(c.runAfter);
        EXPECT_EQ(ShownScales(), std::vector<float>(7, 1.0f));
        EXPECT_TRUE(ItemListPopupCtrl::Instance()->GetRevealQueue().empty());
        EXPECT_FALSE(ItemListPopupCtrl::Instance()->IsRevealing());
        Run(10.0f);
        EXPECT_EQ(ShownScales(), std::vector<float>(7, 1.0f));
        ItemListPopupCtrl::Instance()->SetRevealing(false);
        ItemListPopupCtrl::Instance()->GetRevealQueue().clear();
    }
}

class ItemPreviewTest : public ItemWindowTest
{
protected:
    void SetUp() override
    {
        ItemWindowTest::SetUp();
        preview = MakeWindow<Win89View>("Window89");
        GameObjectRef root = preview->get_gameObject();
        preview->list = Game::ViewTest::MakeList(root, 300, 60, [](const GameObjectRef& line) {
            line->AddComponent<RewardPageCell>()->cells = MakeCells(line, 4);
        });
        preview->listScroll = preview->list->GetScrollRect();
        preview->firstText = MakeText("First", root);
        preview->secondText = MakeText("Second", root);
        preview->confirmObject = Node("Confirm", root);
        preview->frame = UITest::RectOf(Node("Frame", root));
        preview->titleText = MakeText("Title", root);
        preview->paragraphArea = Node("Paragraphs", root);
        Register(preview);
    }
    void Show(int32_t items, const char* text, const char* extra, bool confirm)
    {
        std::vector<std::pair<uint16_t, uint32_t>> counts;
        for (int32_t i = 0; i < items; ++i)
            counts.emplace_back(kPotion, 1);
        Win89Ctrl* ctrl = Win89Ctrl::Instance();
        ctrl->SetCounts(counts);
        ctrl->ShowItemList(System::String::New("Title"), System::String::New(text), System::String::New(extra),
                           confirm ? Win89ConfirmCallback([] {}) : nullptr, [this] { ++closes; });
        Pump();
    }
    Ref<Win89View> preview;
    int closes = 0;
};

TEST_F(ItemPreviewTest, TheFrameGrowsWithTheTextsAndTheConfirmButton)
{
    struct Case
    {
        const char* text;
        const char* extra;
        bool confirm;
        float height, y;
        bool paragraphs;
    };
    const Case cases[] = {
        {"", "", false, 270, 125, false},
        {"Text", "", false, 300, 140, true},
        {"", "More", false, 345, 155, true},
        {"Text", "", true, 405, 200, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + "|" + c.extra);
        Show(2, c.text, c.extra, c.confirm);
        EXPECT_EQ(preview->frame->get_sizeDelta().y, c.height);
        EXPECT_EQ(preview->frame->get_anchoredPosition().y, c.y);
        EXPECT_EQ(Active(preview->paragraphArea), c.paragraphs);
        EXPECT_EQ(Active(preview->confirmObject), c.confirm);
    }
}

TEST_F(ItemPreviewTest, MoreThanEightItemsScrollAndTheCloseCallbackRunsOnce)
{
    Show(9, "", "", false);
    EXPECT_TRUE(preview->listScroll->get_enabled());
    Show(8, "", "", false);
    EXPECT_FALSE(preview->listScroll->get_enabled());
    preview->OnClose();
    preview->OnClose();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(Count(WindowEvent::kClose, 89), 2);
}
} // namespace
} // namespace BagTest
