// Window 118 on a fixture tree over the controller's positions: the empty opening until the target
// arrives, the selected position's texts, rewards and featured generals, the rows' tints and locks,
// the member panel, and the chain of checks and confirmations before an application is sent.

#include "Game/Foundation/EngineNames.h"
#include "Game/Module15/Views/Win118View.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Module15/Win118Ctrl.h"
#include "Game/PlayerGroup/Mod10Ctrl.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Game/Module15/FeatureFixture.h"
#include "Tests/Support/GameUi/FeatureUiClasses.h"
#include "Tests/Support/GameUi/ViewTestScene.h"

#include <algorithm>

namespace Game
{
namespace
{
using namespace System;
using ZorvoEngine::UI::RawImage;
using ZorvoEngine::UI::Text;
using namespace ViewTree;

class HoldingsWindowTest : public FeatureTest
{
protected:
    void SetUp() override
    {
        FeatureTest::SetUp();
        Win118Ctrl::Release();
        Mod10Ctrl::Release();
        UseTexts({21461, 610, 611, 612, 700, 701, 210477, 100477, 100476, 210038, 21331, 210476});
        UseText(100478, "won {0}");
        UseText(100484, "{0} members");
        UseText(100479, "holds {0} {1}");
        UseText(100480, "move {0} {1}");
        UseText(100481, "change {0} {1}");
        // Three positions: the third has no row (locked); an item of picture 0 ends the list.
        ItemRowOf(31, 2);
        ItemRowOf(32, 2);
        RewardGroupOf(90, {{31, 5}, {32, 2}});
        RewardGroupOf(91, {{32, 1}});
        FeatureListOf(3, {{5, 610, 90, 200}, {6, 611, 91, 201}, {7, 612, 0, 202}, {0, 612, 0, 203}});
        FeatureRowOf(58, 58, 3, {});
        FeatureRowOf(200, 41, 0, {0, 0, 700, 0, 0, 0, 1001});
        FeatureRowOf(201, 42, 0, {0, 0, 701, 0, 0, 0, 1002});
        canvas = UITest::MakeCanvas("HoldingsCanvas");
    }
    void TearDown() override
    {
        UITest::DestroyNow(canvas);
        Win118Ctrl::Release();
        Mod10Ctrl::Release();
        FeatureTest::TearDown();
    }
    static Win118Ctrl& ctrl() { return *Win118Ctrl::Instance(); }

    // The window made on its tree and shown.
    void Open()
    {
        Ref<GameObject> root = Node("Wn118Holdings", canvas);
        Part<RawImage>("Background", root);
        for (const char* name : {"NameText", "TitleText", "HolderText", "StatusText", "SecondStatusText"})
            Part<Text>(name, root);
        Ref<GameObject> panel = Node("MemberPanel", root);
        Part<Text>("MemberCountText", panel);
        for (int32_t i = 0; i < Win118View::kRewardCells; ++i)
        {
            Ref<GameObject> cell = Node(("RewardCell" + std::to_string(i)).c_str(), root);
            cell->AddComponent<Button>();
            Part<Image>("Frame", cell);
            Part<Image>("Icon", cell);
            Part<Text>("Name", cell);
            Part<Text>("Count", cell);
        }
        for (int32_t i = 0; i < Win118View::kRoleCells; ++i)
        {
            Ref<GameObject> cell = Node(("RoleCell" + std::to_string(i)).c_str(), root);
            Part<Image>("Icon", cell);
            Node("FormationMark", cell);
        }
        view = root->AddComponent<Win118View>();
        view->positionList = ViewTest::MakeList(root, 300, 60, [](const Ref<GameObject>& row) {
            Ref<Button> button = Part<Button>("PositionButton", row);
            Part<RawImage>("Picture", button->get_gameObject());
            Part<Text>("Name", button->get_gameObject());
            Node("Lock", button->get_gameObject());
            row->AddComponent<Win118EntryCell>();
        });
        view->memberList = ViewTest::MakeList(panel, 200, 30, [](const Ref<GameObject>& row) {
            Part<Text>("MemberName", row);
            Part<Text>("MemberValue", row);
            row->AddComponent<Win118MemberCell>();
        });
        view->Setup();
        ASSERT_EQ(Win118Calls::Find(), static_cast<Win118Calls*>(view.Get()));
        ui.shown.insert(118);
        ui.windows[118] = Ref<Object>(view.Get());
        TakeSentPairs();
        view->Show(true);
    }
    // The player in group 77 (as its leader, who holds every right) or in none.
    static void Group(uint16_t id)
    {
        PlayerData::Instance()->SetGroupId(id);
        GroupInfo info = NewRecord<GroupInfo>();
        info.id = id;
        Mod10Ctrl::Instance()->SetGroupInfo(info, false);
    }
    Ref<Win118EntryCell> Row(int32_t index) { return ViewTest::CellShowing<Win118EntryCell>(view->positionList, index); }
    Ref<RawImage> Picture(int32_t index) { return Row(index)->Widgets().picture; }

    Ref<GameObject> canvas;
    Ref<Win118View> view;
};
} // namespace

TEST_F(HoldingsWindowTest, OpensEmptyUntilTheTargetSelectsAPosition)
{
    Open();
    // The opening asks for the target and shows nothing of a position yet.
    EXPECT_EQ(TakeSentPairs(), Lines{"15,29"});
    for (const Ref<Text>& text : {view->nameText, view->titleText, view->holderText, view->statusText, view->secondStatusText})
        EXPECT_EQ(TextOf(text), "");
    for (ItemCell& cell : view->RewardCells())
        EXPECT_FALSE(Shown(cell.root));
    for (Win118RoleWidgets& cell : view->RoleCells())
        EXPECT_FALSE(Shown(cell.root));
    EXPECT_FALSE(Shown(view->memberPanel));
    // The background and each row's picture by their names.
    const Lines loads = ReplySink::LinesOf("TextureLoader");
    for (const char* name : {"Holdings/background", "Holdings/pic_005", "Holdings/pic_007"})
        EXPECT_NE(std::find(loads.begin(), loads.end(), std::string("TextureLoader.LoadToImage(\"") + name + "\", true)"), loads.end()) << name;

    // The rows: three positions, the third locked; none lit before a selection.
    ASSERT_TRUE(Row(2));
    EXPECT_FALSE(Row(3));
    EXPECT_EQ(ViewTree::Utf8(Row(1)->Widgets().nameText->get_text()), "T611");
    EXPECT_FALSE(Shown(Row(0)->Widgets().lockMark));
    EXPECT_TRUE(Shown(Row(2)->Widgets().lockMark));
    EXPECT_EQ(Picture(0)->get_color().r, Picture(2)->get_color().r);

    // Holders, featured roles (two empty) and a target of no position: the first is selected.
    Deliver(15, 111, ByteWriter().U8(1).U16(1002).U16(88).Str("Wei").U8(1));
    Deliver(15, 112, ByteWriter().U16(1).U16(0).U16(3).U16(0).U16(5).U16(6));
    Deliver(15, 29, ByteWriter().U8(1).U16(0));
    EXPECT_EQ(ctrl().GetSelected(), 0);
    EXPECT_EQ(TextOf(view->nameText), "T610");
    EXPECT_EQ(TextOf(view->titleText), "T700");
    EXPECT_EQ(TextOf(view->holderText), "T21461");
    EXPECT_EQ(TextOf(view->statusText), "T100476");
    EXPECT_EQ(TextOf(view->secondStatusText), "won 0");
    // Two rewards of group 90; the cells past the list stay hidden.
    EXPECT_TRUE(Shown(view->RewardCells()[0].root));
    EXPECT_EQ(TextOf(view->RewardCells()[0].countText), "5");
    EXPECT_TRUE(Shown(view->RewardCells()[1].root));
    EXPECT_FALSE(Shown(view->RewardCells()[2].root));
    // The featured roles: an empty one hides its cell.
    const std::vector<bool> roles = {true, false, true, false, true, true};
    for (size_t i = 0; i < roles.size(); ++i)
        EXPECT_EQ(Shown(view->RoleCells()[i].root), roles[i]) << i;
    // The selected row is lit, the others and the locked one dimmed.
    EXPECT_GT(Picture(0)->get_color().r, Picture(1)->get_color().r);
    EXPECT_EQ(Picture(1)->get_color().r, Picture(2)->get_color().r);

    // A row's button selects its position; the locked one only says so.
    Row(1)->Widgets().button->get_clickEvent()->Invoke();
    EXPECT_EQ(ctrl().GetSelected(), 1);
    EXPECT_EQ(TextOf(view->holderText), "Wei");
    EXPECT_EQ(TextOf(view->RewardCells()[0].countText), "1");
    EXPECT_GT(Picture(1)->get_color().r, Picture(0)->get_color().r);
    TakeMessages();
    Row(2)->Widgets().button->get_clickEvent()->Invoke();
    EXPECT_EQ(ctrl().GetSelected(), 1);
    EXPECT_EQ(TakeMessages(), Lines{"7:T21331"});

    // The target's status line; then the members of the selected position in the panel.
    Deliver(15, 29, ByteWriter().U8(1).U16(42));
    EXPECT_EQ(TextOf(view->statusText), "T210477");
    TakeSentPairs();
    view->OnShowMembers();
    EXPECT_EQ(Sent(15, 30), (Bytes{42, 0}));
    Deliver(15, 30, ByteWriter().U8(1).U8(2).U16(1).Str("Guan").U8(1).U8(2).U8(3).U16(2).Str("Zhang").U8(4).U8(5).U8(16));
    EXPECT_TRUE(Shown(view->memberPanel));
    EXPECT_EQ(TextOf(view->memberCountText), "2 members");
    Ref<Win118MemberCell> second = ViewTest::CellShowing<Win118MemberCell>(view->memberList, 1);
    ASSERT_TRUE(second);
    EXPECT_EQ(ViewTree::Utf8(second->Widgets().nameText->get_text()), "Zhang");
    EXPECT_EQ(ViewTree::Utf8(second->Widgets().valueText->get_text()), "16");
    EXPECT_FALSE(ViewTest::CellShowing<Win118MemberCell>(view->memberList, 2));
    view->CloseMembers();
    EXPECT_FALSE(Shown(view->memberPanel));

    // Opening again hides the panel and asks for the target again.
    view->OnShowMembers();
    Deliver(15, 30, ByteWriter().U8(1).U8(0));
    view->Show(false);
    TakeSentPairs();
    view->Show(true);
    EXPECT_EQ(TakeSentPairs(), Lines{"15,29"});
    EXPECT_FALSE(Shown(view->memberPanel));
}

TEST_F(HoldingsWindowTest, TheMembersButtonWithoutASelectionSendsNothing)
{
    Open();
    TakeSentPairs();
    view->OnShowMembers();
    view->OnApply();
    EXPECT_TRUE(TakeSentPairs().empty());
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(HoldingsWindowTest, ApplyingChecksTheTargetTheRightAndTheHoldingsFirst)
{
    struct Row
    {
        const char* what;
        uint16_t group;      // the player's group (0: none, so no right)
        uint16_t holderOf0;  // the holder group of position 0
        uint16_t holderOf1;  // the holder group of position 1
        uint16_t target;     // the target key
        const char* message; // the message shown instead, if any
        const char* body;    // the confirmation's body, if any
        bool sentAtOnce;
    };
    // Position 1 (key 42, "T611") is selected in every row.
    const Row rows[] = {
        {"already the target, even without a right", 0, 0, 0, 42, "7:T210477", nullptr, false},
        {"no right", 0, 0, 0, 0, "7:T210038", nullptr, false},
        {"held by the own group, no target", 77, 0, 77, 0, nullptr, nullptr, true},
        {"held by the own group, another target", 77, 0, 77, 41, nullptr, "move T611 T610", false},
        {"the own group holds another", 77, 77, 0, 0, nullptr, "holds T611 T610", false},
        {"nothing held, no target", 77, 0, 0, 0, nullptr, nullptr, true},
        {"nothing held, another target", 77, 0, 0, 41, nullptr, "change T611 T610", false},
    };
    Open();
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.what);
        Group(r.group);
        Deliver(15, 111, ByteWriter().U8(2).U16(1001).U16(r.holderOf0).Str("A").U8(0).U16(1002).U16(r.holderOf1).Str("B").U8(0));
        ctrl().Select(1);
        ctrl().SetTargetKey(r.target);
        ui.dialogs.clear();
        TakeMessages();
        TakeSentPairs();
        view->OnApply();
        EXPECT_EQ(TakeMessages(), r.message ? Lines{r.message} : Lines{});
        EXPECT_EQ(TakeSentPairs(), r.sentAtOnce ? Lines{"15,5"} : Lines{});
        ASSERT_EQ(ui.dialogs.size(), r.body ? 1u : 0u);
        if (!r.body)
            continue;
        EXPECT_EQ(ui.dialogs[0].title, "T210476");
        EXPECT_EQ(ui.dialogs[0].body, r.body);
        EXPECT_EQ(ui.dialogs[0].mode, 4);
        // Only the action button sends the application.
        view->OnApplyConfirmed(0);
        EXPECT_TRUE(TakeSentPairs().empty());
        ui.PressDialogButton();
        EXPECT_EQ(Sent(15, 5), (Bytes{42, 0}));
    }
}
} // namespace Game
