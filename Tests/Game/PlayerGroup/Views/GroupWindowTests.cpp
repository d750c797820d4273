// Window 137 on a fixture tree found by its child names: the create and browse openings, the side
// choice and the create panel's requests, a side's group list and its rows' apply buttons, the
// own-group tabs and sub-tabs, the roster's last-seen texts, the permission page's rank cycle and
// the settings card's save codes; the member card's rank choice.

#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Login/LoginCtrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/PlayerGroup/Mod10Ctrl.h"
#include "Game/Chat/Mod1Sub5Ctrl.h"
#include "Game/PlayerGroup/Views/MemberRankSelector.h"
#include "Game/PlayerGroup/Views/Win137View.h"
#include "Game/PlayerGroup/Win138Ctrl.h"
#include "Game/UI/Hub/EventHub.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameUi/FeatureUiClasses.h"
#include "Tests/Support/GameUi/ViewTestScene.h"
#include "Tests/Game/PlayerGroup/GroupTestSupport.h"
#include "Tests/Support/GameReplies/ReplyExchange.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
using namespace System;
using Tools::ByteWriter;
using Tools::Bytes;
using ZorvoEngine::UI::InputField;
using ZorvoEngine::UI::Text;

constexpr uint32_t kSelf = 500;

using namespace ViewTree;

Bytes Brief(uint16_t id, const std::string& name, uint16_t joinLevel, uint8_t applied)
{
    return ByteWriter().U16(id).Fixed(name, 16).U8(3).U8(1).U8(8).U8(30).Fixed("Lead", 16).U16(joinLevel).U8(applied);
}

Bytes Member(uint32_t id, const std::string& name, uint8_t rank, bool online, double lastSeen)
{
    return GroupTest::MemberBytes(id, name, rank, 0, online, lastSeen);
}

// A row with the named texts below it, its cell added last (it binds them when it wakes).
template<class Cell>
void Row(const Ref<GameObject>& line, std::initializer_list<const char*> texts, std::initializer_list<const char*> buttons = {})
{
    for (const char* t : texts)
        Part<Text>(t, line);
    for (const char* b : buttons)
        Part<Button>(b, line);
    line->AddComponent<Cell>();
}

class GroupWindowTest : public ReplyExchangeTest
{
protected:
    void SetUp() override
    {
        ReplyExchangeTest::SetUp();
        GroupTest::EnterAs(kSelf);
        ConfigTables::SetServerTimeForTests(DateTime::New(2026, 3, 15, 12, 0, 0));
        UseTexts({210105, 210243, 210184, 210221, 210185, 210186, 210222, 210223, 210289, 21100, 20954, 20957, 20958, 20959, 20960, 21144,
                  20948, 20949, 20961, 20962, 20963, 20964});
        UseText(20008, "Lv{0}");
        UseText(21101, "L{0}");
        UseText(210218, "{0} months");
        UseText(21090, "{0} days");
        UseText(21089, "{0} h");
        UseText(210217, "{0} min");
        canvas = UITest::MakeCanvas("GroupCanvas");
        BuildWindow();
    }
    void TearDown() override
    {
        UITest::DestroyNow(canvas);
        GroupTest::Leave();
        ReplyExchangeTest::TearDown();
    }
    static Mod10Ctrl& ctrl() { return *Mod10Ctrl::Instance(); }

    void BuildWindow()
    {
        Ref<GameObject> root = Node("Wn137Group", canvas);
        Ref<GameObject> landing = Node("LandingPage", root);
        Part<Text>("SideLabel", Node("Wn137Side1", landing));
        Part<Text>("SideLabel", Node("Wn137Side2", landing));
        Ref<ZorvoEngine::UI::RawImage> banner1 = Part<ZorvoEngine::UI::RawImage>("Banner1", landing);
        Ref<ZorvoEngine::UI::RawImage> banner2 = Part<ZorvoEngine::UI::RawImage>("Banner2", landing);
        Ref<GameObject> create = Node("CreatePanel", root);
        Node("NameInput", create)->AddComponent<InputField>();
        Part<Text>("SideNameText", create);
        Part<Text>("NumberText", create);
        Ref<GameObject> list = Node("GroupListPanel", root);
        Part<Text>("HeadingText", list);
        Node("EmptyNotice", list);
        Node("SearchInput", list)->AddComponent<InputField>();
        Ref<GameObject> own = Node("OwnGroupPage", root);
        Ref<GameObject> info = Node("InfoPage", own);
        for (const char* t : {"InfoName", "InfoLevel", "InfoAmount", "InfoSide", "InfoMembers", "InfoExp", "InfoNotice", "OnlineCount"})
            Part<Text>(t, info);
        Ref<GameObject> frame = Node("TabFrame", own);
        for (int32_t t = 1; t <= 4; ++t)
            Node(("Tab" + std::to_string(t)).c_str(), frame)->get_transform()->set_localPosition(ZorvoEngine::Vector3{100.0f * t, 0, 0});
        Node("TabMarker", frame)->AddComponent<ZorvoEngine::UI::Image>();
        for (int32_t k = 0; k < 6; ++k)
            Part<Text>("Label", Node(("SubTab" + std::to_string(k)).c_str(), frame));
        Ref<GameObject> members = Node("MemberPages", own);
        Node("RosterPage", members);
        Node("ApplicantEmpty", Node("ApplicantPage", members));
        Node("LogEmpty", Node("LogPage", members));
        Node("ConfigEmpty", Node("ConfigPage", own));
        view = root->AddComponent<Win137View>();
        view->banner1 = banner1;
        view->banner2 = banner2;
        view->groupList = ViewTest::MakeList(list, 200, 40, [](const Ref<GameObject>& line) {
            Part<Text>("StateLabel", Part<Button>("ApplyButton", line)->get_gameObject());
            Row<GroupRowCell>(line, {"IdText", "NameText", "LevelText", "FlagText", "CountText", "LeaderText", "JoinLevelText",
                                     "OtherStateText"});
        });
        view->rosterList = ViewTest::MakeList(members, 200, 40, [](const Ref<GameObject>& line) {
            Row<RosterRowCell>(line, {"NameText", "LevelText", "RoleTypeText", "RankText", "ValueText", "SecondValueText", "LastSeenText"});
        });
        view->applicantList = ViewTest::MakeList(members, 200, 40, [](const Ref<GameObject>& line) {
            Row<ApplicantRowCell>(line, {"NameText", "LevelText", "RoleTypeText", "NoteText"});
        });
        view->onlineList = ViewTest::MakeList(info, 200, 40, [](const Ref<GameObject>& line) {
            Row<MemberRowCell>(line, {"NameText", "LevelText", "RoleTypeText", "RankText"});
        });
        // The settings card after the group list, as in the window: its texts share names with the
        // group rows' texts.
        Ref<GameObject> card = Node("SettingsCard", root);
        Ref<GameObject> cardRoot = Node("CardRoot", card);
        for (const char* t : {"RankNameText", "RankCountText", "JoinModeText", "JoinLevelText"})
            Part<Text>(t, cardRoot);
        view->Setup();
        ui.windows[137] = Ref<Object>(view.Get());
    }
    void Open(std::vector<int32_t> params)
    {
        ui.shown.insert(137);
        Ref<Array<int32_t>> args = Array<int32_t>::New(static_cast<int32_t>(params.size()));
        std::copy(params.begin(), params.end(), args->Data());
        view->ShowWithParams(args);
    }
    // The leader's own group of side 1 with two more members.
    void EnterOwnGroup(std::vector<Bytes> extra = {})
    {
        Deliver(10, 11,
                ByteWriter().U8(1).U16(12).Fixed("Tigers", 16).U8(1).U8(9).U8(3).U32(10).U32(99).Fixed("", 50).U8(1).U8(2).U8(3).U8(4).U8(5)
                    .U32(100).U32(200).U8(3).U8(4).U8(0));
        ByteWriter w;
        w.U8(1).U8(static_cast<uint8_t>(1 + extra.size())).Raw(Member(kSelf, "Self", 0, true, 46000));
        for (const Bytes& m : extra)
            w.Raw(m);
        Deliver(10, 12, w);
        ui.shown.insert(137);
        view->Show(true);
    }
    Ref<GroupRowCell> GroupRow(int32_t i) { return ViewTest::CellShowing<GroupRowCell>(view->groupList, i); }
    Ref<RosterRowCell> RosterRow(int32_t i) { return ViewTest::CellShowing<RosterRowCell>(view->rosterList, i); }
    bool SubTabShown(int32_t k) { return Shown((*view->subTabButtons)[k]); }

    Ref<GameObject> canvas;
    Ref<Win137View> view;
};
} // namespace

TEST_F(GroupWindowTest, TheCreateOpeningFoundsAGroupOfTheChosenSide)
{
    Open({1, 77});
    EXPECT_EQ(Win137Calls::Find(), static_cast<Win137Calls*>(view.Get()));
    EXPECT_EQ(view->GetPage(), 1);
    // The landing page's two banners, named below the picture store's own folder.
    EXPECT_EQ(ReplySink::LinesOf("TextureLoader"), (std::vector<std::string>{"TextureLoader.LoadToImage(\"Group/pic_000\", true)",
                                                                            "TextureLoader.LoadToImage(\"Group/pic_001\", true)"}));
    EXPECT_EQ(Utf8(view->sideLabel1->get_text()), "T210105");
    EXPECT_EQ(Utf8(view->sideLabel2->get_text()), "T210105");
    EXPECT_EQ(Utf8(view->numberText->get_text()), "77");
    // In create mode a side opens the create panel; list button 3 there opens the other side's.
    view->ChooseSide(2);
    EXPECT_EQ(view->GetPage(), 2);
    EXPECT_TRUE(Shown(view->createRoot));
    EXPECT_FALSE(Shown(view->landingRoot));
    EXPECT_EQ(Utf8(view->sideNameText->get_text()), "T20949");
    view->OnListButton(3);
    EXPECT_EQ(Utf8(view->sideNameText->get_text()), "T20948");
    EXPECT_EQ(view->sideNameText->get_color(), Win137View::kSide1Colour);
    EXPECT_EQ(CountSent(10, 1), 0);
    // A name that cannot be a group's is refused in words and sends nothing; a name sends (10,2)
    // with the side.
    UseTexts({28079, 28080});
    struct Refused
    {
        const char* name;
        std::string message;
    };
    const Refused refused[] = {
        {"", "Enter a name for your group."},
        {"  \u3000 ", "Enter a name for your group."},
        {"Tig ers", "A name cannot hold spaces or any of these: < > [ ] % @ # & \\ / ' \""},
        {"Ti<g>", "A name cannot hold spaces or any of these: < > [ ] % @ # & \\ / ' \""},
        {"TigersOfShu", "T28079"},
    };
    TakeMessages();
    for (const Refused& r : refused)
    {
        SCOPED_TRACE(r.name);
        view->nameInput->set_text(String::New(r.name));
        view->OnCreateButton(1);
        EXPECT_EQ(CountSent(10, 2), 0);
        EXPECT_EQ(TakeMessages(), std::vector<std::string>{"7:" + r.message});
    }
    view->nameInput->set_text(String::New("Tigers"));
    view->OnCreateButton(1);
    EXPECT_EQ(SentPayload(10, 2), Bytes(ByteWriter().Str("Tigers").U8(1)));
    view->OnCreateButton(0);
    EXPECT_EQ(view->GetPage(), 1);
    // A member of a group (its leader at the registrar) is told so before anything is asked or sent.
    UseTexts({210030});
    const int foundings = CountSent(10, 2);
    PlayerData::Instance()->SetGroupId(4);
    TakeMessages();
    view->ChooseSide(1);
    EXPECT_EQ(view->GetPage(), 1);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"7:T210030"});
    view->OpenCreatePanel(1);
    view->nameInput->set_text(String::New("Tigers"));
    view->OnCreateButton(1);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"7:T210030"});
    EXPECT_EQ(CountSent(10, 2), foundings);
    PlayerData::Instance()->SetGroupId(0);
}

TEST_F(GroupWindowTest, TheBrowseOpeningListsASideAndItsRowsOfferWhatThePlayerMayDo)
{
    Open({2});
    EXPECT_EQ(Utf8(view->sideLabel1->get_text()), "T210243");
    view->ChooseSide(2);
    EXPECT_EQ(SentPayload(10, 1), Bytes(ByteWriter().U8(2)));
    EXPECT_EQ(view->GetPage(), 1); // the panel changes when the list arrives
    // Not applied; applied; a join level above the player's; applied elsewhere (its state label
    // kept, no apply button).
    Deliver(10, 1,
            ByteWriter().U16(4).Raw(Brief(4, "Shu", 0, 0)).Raw(Brief(5, "Wu", 0, 1)).Raw(Brief(6, "Wei", 30, 0)).Raw(Brief(7, "Jin", 0, 3)));
    EXPECT_EQ(view->GetPage(), 3);
    EXPECT_FALSE(Shown(view->emptyNotice));
    EXPECT_EQ(Utf8(view->headingText->get_text()), "T210222");
    view->Update();
    struct Case
    {
        int32_t row;
        const char* id;
        bool apply;
        bool other;
        const char* join;
    };
    for (const Case& c : {Case{0, "4", true, false, "T210289T21100"}, Case{1, "5", true, false, "T210289T21100"},
                          Case{2, "6", false, false, "T210289L30"}, Case{3, "7", false, true, "T210289T21100"}})
    {
        SCOPED_TRACE(c.row);
        Ref<GroupRowCell> row = GroupRow(c.row);
        ASSERT_TRUE(row);
        EXPECT_EQ(Utf8(row->idText->get_text()), c.id);
        EXPECT_EQ(Shown(row->applyButton), c.apply);
        EXPECT_EQ(Shown(row->otherStateText), c.other);
        EXPECT_EQ(Utf8(row->joinLevelText->get_text()), c.join);
    }
    EXPECT_EQ(Utf8(GroupRow(1)->stateLabel->get_text()), "T210221");
    // A member of a group (group 4's own row among them) is offered Apply on none.
    PlayerData::Instance()->SetGroupId(4);
    view->ShowPage(3);
    view->Update();
    for (int32_t r : {0, 1})
        EXPECT_FALSE(Shown(GroupRow(r)->applyButton)) << "row " << r << " offers Apply to a member of a group";
    PlayerData::Instance()->SetGroupId(0);
    view->ShowPage(3);
    view->Update();
    EXPECT_TRUE(Shown(GroupRow(0)->applyButton));
    // The apply button of the first row asks to join group 4 (10,3).
    GroupRow(0)->OnClick();
    EXPECT_EQ(SentPayload(10, 3), Bytes(ByteWriter().U16(4)));
    // Page 3 again only marks a refresh; refreshes never list a cell twice.
    view->ShowPage(3);
    view->Update();
    view->Update();
    std::vector<Ref<GroupRowCell>> cells = view->GetGroupCells();
    std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.Get() < b.Get(); });
    EXPECT_EQ(std::unique(cells.begin(), cells.end()), cells.end());
    EXPECT_LE(static_cast<int32_t>(cells.size()), view->groupList->PoolCount());
}

TEST_F(GroupWindowTest, AnEmptyGroupListShowsItsNotice)
{
    Open({2});
    view->OnGroupList({});
    EXPECT_TRUE(Shown(view->emptyNotice));
    view->Update();
    EXPECT_FALSE(GroupRow(0));
}

TEST_F(GroupWindowTest, TheOwnGroupsTabsShowTheirSubTabsAndTheRosterItsMembers)
{
    EnterOwnGroup({Member(601, "Old", 3, false, 46096.5 - 45), Member(602, "Month", 3, false, 46096.5 - 29),
                   Member(603, "Minute", 3, false, 46096.5 - 90.0 / 86400), Member(604, "Now", 3, false, 46096.5 - 30.0 / 86400)});
    EXPECT_EQ(view->GetPage(), 4);
    EXPECT_EQ(view->GetCurrentTab(), 1);
    EXPECT_EQ(Utf8(view->infoName->get_text()), "Tigers (12)");
    EXPECT_EQ(view->GetOnlineIndexes(), (std::vector<int32_t>{0}));
    EXPECT_TRUE(SubTabShown(0));
    EXPECT_FALSE(SubTabShown(1));
    EXPECT_EQ(Utf8((*view->subTabLabels)[0]->get_text()), "T20954");
    view->SelectTab(2);
    EXPECT_TRUE(Shown(view->membersRoot));
    EXPECT_TRUE(Shown(view->rosterRoot));
    EXPECT_FALSE(Shown(view->infoRoot));
    for (int32_t k = 0; k < 6; ++k)
        EXPECT_EQ(SubTabShown(k), k < 4) << k;
    EXPECT_EQ(Utf8((*view->subTabLabels)[3]->get_text()), "T20960");
    EXPECT_EQ(view->tabMarker->get_transform()->get_localPosition().x, 200.0f);
    // The last-seen texts: months, days, minutes, just now; the online member's place.
    const std::vector<std::string> seen = {"", "1 months", "29 days", "1 min", "T21144"};
    for (int32_t i = 1; i < 5; ++i)
    {
        Ref<RosterRowCell> row = RosterRow(i);
        ASSERT_TRUE(row) << i;
        EXPECT_EQ(Utf8(row->lastSeenText->get_text()), seen[static_cast<size_t>(i)]) << i;
    }
    EXPECT_EQ(Utf8(RosterRow(0)->rankText->get_text()), "T20961");
    // Tab 3 keeps the four sub-tab buttons.
    view->SelectTab(3);
    EXPECT_TRUE(SubTabShown(3));
    EXPECT_FALSE(Shown(view->membersRoot));
}

// Left on Activities as a row's Go opened another window, and brought back by that window's way back,
// the window shows Activities again; opened anew it starts on its first tab.
TEST_F(GroupWindowTest, BroughtBackItKeepsTheTabItWasLeftOnAndOpenedAnewItStartsOnTheFirst)
{
    EnterOwnGroup();
    for (int32_t left : {3, 4, 2})
    {
        view->SelectTab(left);
        view->Show(false);
        view->MarkBroughtBack();
        view->Show(true);
        EXPECT_EQ(view->GetPage(), 4) << left;
        EXPECT_EQ(view->GetCurrentTab(), left);
        EXPECT_EQ(Shown(view->configRoot), left != 2) << left;
        EXPECT_EQ(Shown(view->membersRoot), left == 2) << left;
    }
    view->Show(false);
    view->Show(true);
    EXPECT_EQ(view->GetCurrentTab(), 1);
    EXPECT_TRUE(Shown(view->infoRoot));
}

TEST_F(GroupWindowTest, ThePermissionPageCyclesRanksAndTheCardsSaveCodesSendTheSettings)
{
    EnterOwnGroup();
    // The leader (rank 0): back from 0 is 3, on from 3 is 0.
    view->ShowPermissions(-1);
    EXPECT_EQ(view->GetSelectedRank(), 0);
    view->ShowPermissions(0);
    EXPECT_EQ(view->GetSelectedRank(), 3);
    view->ShowPermissions(1);
    EXPECT_EQ(view->GetSelectedRank(), 0);
    struct Case
    {
        int32_t code;
        bool cardShown;
        bool goesBack; // the window closed: one step back, where it was opened from
        bool changeJoin;
        std::vector<std::string> sent;
        // The notice the card's button brings (0: none).
        int32_t said = 0;
    };
    // The first save sends both (no answer told the fixture's group what the server holds); after
    // it a card closed untouched sends nothing, and a changed join setting the join settings alone.
    // Save on an untouched card sends nothing and says so; a close says nothing.
    UseText(210690, "Nothing to save.");
    for (const Case& c : {Case{997, true, false, false, {"10,16", "10,17"}}, Case{997, true, false, false, {}, 210690},
                          Case{998, false, false, true, {"10,17"}}, Case{999, false, true, true, {"10,17"}}, Case{998, false, false, false, {}}})
    {
        SCOPED_TRACE(c.code);
        TakeSentPairs();
        ui.events.clear();
        ui.messages.clear();
        view->OnInfoButton(1);
        EXPECT_TRUE(Shown(view->cardOuter));
        EXPECT_FALSE(Shown(view->infoRoot));
        if (c.changeJoin)
            view->OnJoinSettingButton(2);
        view->OnCardButton(c.code);
        EXPECT_EQ(Shown(view->cardOuter), c.cardShown);
        EXPECT_EQ(TakeSentPairs(), c.sent);
        EXPECT_EQ(ui.messages.empty() ? std::string() : ui.messages.back().text, c.said != 0 ? "Nothing to save." : "");
        const bool back = std::any_of(ui.events.begin(), ui.events.end(),
                                      [](const RecordingGameUi::WindowEvent& e) { return e.kind == RecordingGameUi::WindowEvent::kBack; });
        EXPECT_EQ(back, c.goesBack);
    }
}

// An empty event log and empty activity and service lists say so in words; a log with lines does not.
TEST_F(GroupWindowTest, EmptyLogAndConfigurationPagesSaySo)
{
    EnterOwnGroup();
    view->SelectTab(2);
    view->SelectTab(54);
    EXPECT_TRUE(Shown(view->logEmpty));
    for (int32_t t : {3, 4})
    {
        view->SelectTab(t);
        EXPECT_TRUE(Shown(view->configEmpty)) << t;
    }
    UseText(700, "line");
    Deliver(10, 23, ByteWriter().U8(1).U8(1).U8(2).U32(700).Str("a").F64(45000));
    view->SelectTab(2);
    view->SelectTab(54);
    EXPECT_FALSE(Shown(view->logEmpty));
}

// The Applicants page lists an application, and once the last one is answered on it the page says
// it is empty.
TEST_F(GroupWindowTest, TheApplicantsPageSaysItIsEmptyOnceItsLastApplicationIsAnswered)
{
    EnterOwnGroup();
    Deliver(10, 13, ByteWriter().U8(1).U8(1).U32(21).Fixed("Wen", 16).U16(20).U8(1).Fixed("", 16));
    view->SelectTab(2);
    view->SelectTab(52);
    EXPECT_TRUE(Shown(view->applicantRoot));
    EXPECT_FALSE(Shown(view->applicantEmpty));
    ctrl().SendAnswerApplicant(21, 1);
    Deliver(10, 6, ByteWriter().U8(1));
    EXPECT_EQ(ctrl().GetApplicantCount(), 0);
    EXPECT_TRUE(Shown(view->applicantEmpty));
}

// The settings card shows the group's join mode and join level as it opens, and each step of them,
// on its own texts (not on the group rows' texts of the same names).
TEST_F(GroupWindowTest, TheSettingsCardShowsTheJoinModeAndLevelItSteps)
{
    EnterOwnGroup();
    Deliver(10, 14, ByteWriter().U8(1).U8(2).U8(1).U8(2).U16(10).U16(20).Raw(Bytes(54, 1)));
    view->OnInfoButton(1);
    ASSERT_TRUE(view->joinModeText && view->joinLevelText);
    EXPECT_EQ(view->joinModeText->get_transform()->get_parent()->get_gameObject()->get_name()->ToUtf8(), "CardRoot");
    EXPECT_EQ(Utf8(view->joinModeText->get_text()), "T210185");
    EXPECT_EQ(Utf8(view->joinLevelText->get_text()), "L20");
    view->OnJoinSettingButton(2);
    EXPECT_EQ(Utf8(view->joinModeText->get_text()), "T210186");
    view->OnJoinSettingButton(4);
    EXPECT_EQ(Utf8(view->joinLevelText->get_text()), "T21100");
}

// The rank choice on a tab bar of four tabs: which ranks the viewer may hand out, the marker on the
// member's rank, and a confirmed choice.
TEST_F(GroupWindowTest, TheRankSelectorEnablesTheRanksTheViewerMayGiveAndSendsAChangedOne)
{
    Ref<GameObject> bar = Node("RankTabs", canvas);
    std::vector<Ref<Button>> tabs;
    for (int32_t t = 0; t < 4; ++t)
    {
        tabs.push_back(Part<Button>(("Rank" + std::to_string(t)).c_str(), bar));
        tabs.back()->get_transform()->set_localPosition(ZorvoEngine::Vector3{50.0f * t, 7, 0});
    }
    MemberRankSelector selector;
    selector.rankTabs = bar->AddComponent<TabBarWidget>();
    selector.rankTabs->mode = 2;
    selector.rankTabs->selectableStrip.tabs = Array<TabBarWidget::SelectableTab>::New(0);
    selector.rankTabs->Init();
    ASSERT_EQ(selector.rankTabs->selectableStrip.Count(), 4);
    selector.marker = Node("Marker", bar)->get_transform();
    auto states = [&] {
        std::vector<bool> on;
        for (const Ref<Button>& b : tabs)
            on.push_back(b->get_interactable());
        return on;
    };
    // The viewer's rank and whether that rank holds permission 4; the member is of rank 2.
    struct Case
    {
        uint8_t own;
        bool permitted;
        std::vector<bool> enabled;
    };
    for (const Case& c : {Case{0, false, {true, true, true, true}}, Case{1, true, {false, false, true, true}},
                          Case{2, true, {false, false, false, true}}, Case{3, true, {false, false, false, false}},
                          Case{1, false, {false, false, false, false}}})
    {
        SCOPED_TRACE(std::to_string(c.own) + (c.permitted ? " permitted" : ""));
        EnterOwnGroup();
        ByteWriter settings;
        settings.U8(1).U8(0).U8(0).U8(0);
        Bytes permissions(27, 0), edit(27, 0);
        if (c.own > 0 && c.permitted)
            permissions[static_cast<size_t>((c.own - 1) * 9 + 4)] = 1;
        Deliver(10, 14, settings.Raw(permissions).Raw(edit));
        Deliver(10, 12, ByteWriter().U8(1).U8(2).Raw(Member(kSelf, "Self", c.own, true, 46000)).Raw(Member(700, "Other", 2, true, 46000)));
        for (const Ref<Button>& b : tabs)
            b->set_interactable(true);
        selector.ShowFor(700);
        EXPECT_EQ(states(), c.enabled);
        EXPECT_EQ(selector.marker->get_localPosition().x, 100.0f);
    }
    // A player outside the group and a rank without a tab leave the tabs and the marker alone.
    selector.MoveMarker(0);
    selector.ShowFor(999);
    EXPECT_EQ(selector.marker->get_localPosition().x, 0.0f);
    selector.MoveMarker(4);
    EXPECT_EQ(selector.marker->get_localPosition().x, 0.0f);
    // The leader confirms: the member's own rank sends nothing, another rank (10,18).
    EnterOwnGroup();
    Deliver(10, 12, ByteWriter().U8(1).U8(2).Raw(Member(kSelf, "Self", 0, true, 46000)).Raw(Member(700, "Other", 2, true, 46000)));
    Mod1Sub5Ctrl::Instance()->ProfileId = 700;
    TakeSentPairs();
    selector.rankTabs->SelectTab(2);
    selector.Apply();
    EXPECT_EQ(TakeSentPairs(), (std::vector<std::string>{}));
    selector.rankTabs->SelectTab(3);
    selector.Apply();
    EXPECT_EQ(TakeSentPairs(), (std::vector<std::string>{"10,18"}));
}
} // namespace Game
