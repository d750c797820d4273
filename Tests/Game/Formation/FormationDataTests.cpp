// The formation feature's data against the test server: the power and link refresh, the formation
// items and (4,8), the timed slots and the notice, the group page's figures ((4,152)-(4,154)) and
// the post page's posts and actions ((4,65)-(4,68), priced actions 13, 121 and 143-145).

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Formation/Win13Ctrl.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Tests/Game/Formation/FormationTestSupport.h"
#include "Tests/Support/GameReplies/ClientFrames.h"
#include "Tests/Support/GameReplies/ReplyExchange.h"

#include <cmath>
#include <utility>

namespace Game
{
using Tools::ByteWriter;
using namespace FormationTest;

class FormationDataTest : public ReplyExchangeTest
{
protected:
    void SetUp() override
    {
        ReplyExchangeTest::SetUp();
        Win13Ctrl::Services() = FormationServices{};
        PlayerData::Instance()->SetRoleCapacity(20);
        SetRoleRows({{1, 100, 1, 1, 0, {}, 700}, {20, 200, 3, 4, 1, {31, 32}, 701}, {21, 210, 3, 5, 2, {33}, 702}});
        SetRole(0, 1, 1);
        SetRole(2, 20);
        SetRole(3, 21);
    }
    void TearDown() override
    {
        Win13Ctrl::Services() = FormationServices{};
        ReplyExchangeTest::TearDown();
    }
    Win13Ctrl& ctrl() { return *Win13Ctrl::Instance(); }
    std::vector<Tools::Bytes> Sent(uint8_t main, uint8_t sub, int n) { return NetTest::AwaitPayloads(server, main, sub, n); }
    static void Links(std::initializer_list<std::pair<uint16_t, uint8_t>> idKinds)
    {
        System::Ref<System::Array<TalentRow>> rows = System::Array<TalentRow>::New(static_cast<int32_t>(idKinds.size()));
        int32_t i = 0;
        for (const auto& [id, kind] : idKinds)
        {
            (*rows)[i] = NewRecord<TalentRow>();
            (*rows)[i].id = id;
            (*rows)[i].value3 = kind;
            (*rows)[i].value2 = 800u + id;
            ++i;
        }
        ConfigTables::FillTalentRows(rows);
    }
    // Formation items: equipment records at the indices with their item ids, grades and levels.
    struct ItemSpec
    {
        uint16_t equipSlot;
        uint16_t itemId;
        uint16_t grade;
        uint8_t level;
    };
    static void Items(std::initializer_list<ItemSpec> items)
    {
        PlayerData* player = PlayerData::Instance();
        System::Ref<System::Array<EquipRecord>> bag = System::Array<EquipRecord>::New(12);
        for (EquipRecord& r : *bag)
            r = PlayerData::DefaultEquipRecord();
        for (const ItemSpec& s : items)
        {
            EquipRecord& r = (*bag)[s.equipSlot];
            r.itemId = s.itemId;
            (*r.mainValues)[0] = s.grade;
            r.quantity = s.level;
        }
        player->SetEquipRecords(bag);
    }
    static void ItemRows(std::initializer_list<std::tuple<uint16_t, uint8_t, uint8_t>> rows)
    {
        System::Ref<System::Array<ItemRow>> table = System::Array<ItemRow>::New(static_cast<int32_t>(rows.size()));
        int32_t i = 0;
        for (const auto& [id, kind, quality] : rows)
        {
            (*table)[i] = NewRecord<ItemRow>();
            (*table)[i].id = id;
            (*table)[i].kind = kind;
            (*table)[i].quality = quality;
            ++i;
        }
        ConfigTables::FillItemRows(table);
    }
    std::vector<uint16_t> ListedSlots() const
    {
        std::vector<uint16_t> slots;
        for (const FormationItemEntry& e : Win13Ctrl::Instance()->GetItemList())
            slots.push_back(e.equipSlot);
        return slots;
    }

    FakeWin13View window;
};

TEST_F(FormationDataTest, LinksAreAnnouncedOnlyWhenTheSameFormationIsRefreshedAgainOneMessagePerRole)
{
    UseText(65999, "%112&0%: %112&1%");
    UseTexts({700, 701, 702, 831, 832, 833});
    Links({{31, 1}, {32, 2}, {33, 6}});
    std::map<uint8_t, uint8_t> bits{{2, 0x03}, {3, 0x01}};
    Win13Ctrl::Services().EvaluateLinks = [&](uint8_t& out, uint8_t role, const auto&, const FormationRecord&) { out = bits[role]; };
    SetFormation(0, {{0, 4}, {2, 0}});
    // The stored detail of role 2 already holds its links.
    RoleDetailRecord stored = PlayerData::Instance()->GetRoleDetail(2);
    stored.talentBits = 0x03;
    PlayerData::Instance()->SetRoleDetail(2, stored);
    ctrl().LoadFormations();
    ctrl().SetSelectedFormation(0);
    ctrl().InitFormationPower();
    ctrl().RefreshFormationPower();
    EXPECT_TRUE(TakeMessages().empty()) << "nothing newly active against the stored detail";
    // Role 3 enters: every active link of its row counts as new (link 33, kind 6).
    ctrl().AssignSlot(0, 3, 2, 1);
    ctrl().RefreshFormationPower();
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"7:T702: T833"});
    ctrl().RefreshFormationPower();
    EXPECT_TRUE(TakeMessages().empty()) << "nothing changed";
    // Switching formations and back announces nothing on the first refresh after the switch.
    ctrl().SetSelectedFormation(1);
    ctrl().RefreshFormationPower();
    ctrl().SetSelectedFormation(0);
    bits = {{2, 0}, {3, 0}};
    ctrl().RefreshFormationPower();
    EXPECT_TRUE(TakeMessages().empty());
    // Two roles gaining links in one refresh: one message each, in slot order; link 32 (kind 2) is
    // never announced.
    bits = {{2, 0x03}, {3, 0x01}};
    ctrl().RefreshFormationPower();
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"7:T701: T831", "7:T702: T833"}));
}

TEST_F(FormationDataTest, APostsFactorFollowsItsRowsGradeWhenItsConditionMatchesItsRole)
{
    PlacementRow row = NewRecord<PlacementRow>();
    row.id = 4;
    row.boost = 3;
    row.kind = 2;
    row.matchId = 200;
    PlacementRow byCategory = row;
    byCategory.id = 5;
    byCategory.boost = 2;
    byCategory.kind = 1;
    byCategory.matchId = 3;
    ConfigTables::BuildPlacementTable(System::Array<PlacementRow>::From({row, byCategory}));
    ctrl().posts[0] = PostRecord{4, 0, 2};
    ctrl().posts[1] = PostRecord{4, 0, 255};
    ctrl().posts[2] = PostRecord{5, 0, 3};
    ctrl().posts[3] = PostRecord{9, 0, 2};
    EXPECT_FLOAT_EQ(ctrl().GetPostFactor(0), 1.5f);
    EXPECT_FLOAT_EQ(ctrl().GetPostFactor(1), 1.0f) << "no role";
    EXPECT_FLOAT_EQ(ctrl().GetPostFactor(2), 1.2f);
    EXPECT_FLOAT_EQ(ctrl().GetPostFactor(3), 1.0f) << "no row";
    EXPECT_FLOAT_EQ(ctrl().GetPostFactor(9), 1.0f);
    for (uint8_t grade : {0, 1, 4})
        EXPECT_FLOAT_EQ(Win13Ctrl::FactorForLevel(grade), 1.0f);
    // The player state's partner list is the posts.
    Win13Ctrl::InstallHooks();
    ASSERT_TRUE(PlayerData::Hooks().PartnerList);
    EXPECT_EQ(PlayerData::Hooks().PartnerList().size(), 6u);
    EXPECT_EQ(PlayerData::Hooks().PartnerList()[2].partnerIndex, 3);
}

TEST_F(FormationDataTest, FormationItemsAreListedInOrderAttachedWithFourEightAndMoveBetweenFormations)
{
    ItemRows({{500, 151, 3}, {501, 151, 3}, {502, 151, 4}, {600, 101, 5}});
    Items({{1, 501, 2, 1}, {2, 500, 2, 1}, {3, 600, 0, 0}, {5, 502, 0, 0}, {7, 500, 2, 3}});
    ctrl().BuildItemList();
    EXPECT_EQ(ListedSlots(), (std::vector<uint16_t>{1, 2, 5, 7}));
    ctrl().BuildItemSortKeys();
    ctrl().SortItems();
    EXPECT_EQ(ListedSlots(), (std::vector<uint16_t>{5, 7, 2, 1})) << "quality, then level, then the smaller id";
    EXPECT_EQ(ctrl().GetItem(9).equipSlot, 0);
    EXPECT_EQ(ctrl().IndexOfItem(2), 2);
    EXPECT_EQ(ctrl().IndexOfItem(40), 0);
    // Removal by item id takes every match, adjacent ones too.
    ctrl().BuildItemList();
    ctrl().RemoveItems(500, false);
    EXPECT_EQ(ListedSlots(), (std::vector<uint16_t>{1, 5}));

    SetFormation(0, {{0, 4}});
    SetFormation(1, {{0, 4}}, 5);
    ctrl().LoadFormations();
    ctrl().SetSelectedFormation(0);
    ctrl().BuildItemList();
    ctrl().SendAttachItem(7);
    ctrl().SendAttachItem(1);
    EXPECT_EQ(Sent(4, 8, 1), (std::vector<Tools::Bytes>{{0, 2, 0}})) << "an index beyond the list sends nothing";
    EXPECT_TRUE(log.ContainsSubstring("item 7 is not in the list"));
    ctrl().SendAttachItem(2);
    Deliver(4, 8, ByteWriter().U8(1));
    PlayerData* player = PlayerData::Instance();
    EXPECT_EQ(player->GetFormationValue(0), 5);
    EXPECT_EQ(player->GetFormationValue(1), -1) << "the other formation loses the item";
    EXPECT_EQ(FormationItemFields::Formation(player->GetEquipRecord(5)), 0);
    EXPECT_EQ(ctrl().GetSelectedItemSlot(), 5);
    EXPECT_EQ(window.steps, std::vector<std::string>{"Refresh"});
    Deliver(4, 8, ByteWriter().U8(2));
    EXPECT_EQ(window.steps.size(), 1u) << "another result changes nothing";
}

TEST_F(FormationDataTest, TimedSlotsAreAskedInTurnAndTheirTimerDatesSetTheStateAndTheNotice)
{
    ConfigTables::SetServerTime(45000.0);
    ctrl().QueryTimedSlots();
    EXPECT_EQ(Sent(4, 52, 2), (std::vector<Tools::Bytes>{{1, 2}, {2, 2}}));
    // Kind 2 is the controller's answer: the first fills slot 0, the second slot 1.
    Deliver(4, 52, ByteWriter().U8(2).U8(3).U16(7).U8(0).I32(0).U8(0));
    EXPECT_EQ(ctrl().timedSlotRoles[0], 3);
    EXPECT_EQ(server.CountReceived(4, 130), 0);
    Deliver(4, 52, ByteWriter().U8(2).U8(255).U16(0xFFFF).U8(0).I32(0).U8(0));
    EXPECT_EQ(Sent(4, 130, 1), (std::vector<Tools::Bytes>{{2, 5, 6}}));
    ui.shown.insert(13);
    ui.shown.insert(kWindowMain);
    Deliver(4, 130, ByteWriter().U8(2).U8(5).F64(45000.0 + 600.0 / 86400).U8(6).F64(0));
    EXPECT_EQ(ctrl().timedState, 1) << "a role reported, its timer ten minutes ahead";
    EXPECT_EQ(window.timedState, 1);
    EXPECT_FALSE(ctrl().notice);

    struct Case
    {
        double slot0;
        double slot1;
        uint16_t level;
        uint8_t state;
        bool notice;
    };
    int told = 0;
    Win13Ctrl::Services().RefreshNoticeMarks = [&] { ++told; };
    for (const Case& c : {Case{1.0, 0, 13, 2, true}, Case{-60.0, 0, 12, 2, false}, Case{0, 0, 20, 0, false}})
    {
        ctrl().notice = false;
        RoleRecord lead = PlayerData::Instance()->GetRole(0);
        lead.level = c.level;
        PlayerData::Instance()->SetRole(0, lead, false);
        ctrl().timedSlotRoles = {255, 255};
        DateEntries dates{{5, DateEntry{5, c.slot0 == 0 ? 0.0 : 45000.0 + c.slot0 / 86400}}, {6, DateEntry{6, c.slot1}}};
        ctrl().OnTimerDates(true, dates);
        EXPECT_EQ(ctrl().timedState, c.state) << c.slot0;
        EXPECT_EQ(ctrl().notice, c.notice) << c.slot0;
    }
    EXPECT_EQ(told, 1);
    // A timer whose date is no date counts as no timer; the other slot decides.
    ctrl().timedSlotRoles = {255, 255};
    for (const double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, 2958466.0})
        for (const auto& [other, state] : {std::pair{45000.0 + 1.0 / 86400, 2}, std::pair{0.0, 0}})
        {
            ctrl().OnTimerDates(true, DateEntries{{5, DateEntry{5, bad}}, {6, DateEntry{6, other}}});
            EXPECT_EQ(ctrl().timedState, state) << bad << " " << other;
        }
    ctrl().OnTimerDates(false, {});
    EXPECT_EQ(ctrl().timedState, 0) << "a failed query changes nothing";
    // The latch keeps the notice while the main panel recomputes it.
    ctrl().noticeLatch = true;
    ctrl().SetNotice(false);
    EXPECT_TRUE(ctrl().notice);
}

TEST_F(FormationDataTest, AnItemStandsInOneTimedSlotOnly)
{
    ItemRows({{500, 151, 3}});
    Items({{2, 500, 1, 0}});
    ctrl().BuildItemList();
    ctrl().selectedTimedSlot = 0;
    ctrl().SetTimedSlotItem(2);
    EXPECT_EQ(ctrl().GetTimedSlot(0).equip.itemId, 500);
    int refreshed = -1;
    Win13Ctrl::Services().RefreshTimedSlotRow = [&](uint8_t slot) { refreshed = slot; };
    ctrl().selectedTimedSlot = 1;
    ctrl().SetTimedSlotItem(2);
    EXPECT_EQ(ctrl().GetTimedSlot(0).equip.itemId, TimedSlotRecord::kNoItem);
    EXPECT_EQ(ctrl().GetTimedSlot(1).equip.itemId, 500);
    EXPECT_EQ(refreshed, -1) << "no window 28: no row to redraw";
    ctrl().SetTimedSlotItem(TimedSlotRecord::kNoItem);
    EXPECT_EQ(ctrl().GetTimedSlot(1).equip.itemId, TimedSlotRecord::kNoItem);
    EXPECT_EQ(ctrl().GetTimedSlot(7).roleIndex, 0);
    ctrl().ResetTimedSlots();
    EXPECT_EQ(ctrl().GetTimedSlot(0).roleIndex, 255);
}

TEST_F(FormationDataTest, TheGroupPagesMembersBecomeSixFiguresAndTheirPlacesGoBackAsSaved)
{
    PlayerData::Instance()->SetPlayerName(System::String::New(u"Lu"));
    Win13Ctrl::Services().GroupMemberState = [](int32_t member) { return member == 1 ? 2 : 1; };
    ByteWriter w;
    w.U8(1);
    const uint8_t places[3][2] = {{1, 2}, {3, 0}, {9, 255}};
    for (int i = 0; i < 3; ++i)
    {
        w.U32(uint32_t(10 + i)).Fixed(i == 0 ? "Lu" : "Bo", 16);
        for (int j = 0; j < 2; ++j)
            w.U16(uint16_t(i * 10 + j)).U16(0x0102).U32(7).U16(uint16_t(20 + j)).U8(places[i][j]);
    }
    ui.shown.insert(13);
    Deliver(4, 152, w);
    Win13GroupPanel& group = window.group;
    EXPECT_TRUE(group.isFirstMember);
    const std::array<FigureRecord, 6>& figures = ctrl().GetFigures();
    EXPECT_EQ(figures[0], (FigureRecord{20, 2, 0}));
    EXPECT_EQ(figures[3].placeIndex, 255) << "place 0 is not placed";
    EXPECT_EQ(figures[5].placeIndex, 255) << "place 255 reads as 254 and is left unplaced";
    EXPECT_EQ(window.steps, (std::vector<std::string>{"ReleaseModels", "Refresh"}));
    EXPECT_EQ(group.GetFigureKind(1), 0);
    EXPECT_EQ(group.GetFigureKind(2), 1);
    EXPECT_EQ(group.GetFigureKind(3), 2);
    EXPECT_EQ(group.GetFigureKind(8), 2);
    EXPECT_EQ(group.GetMemberNameAt(3)->ToUtf8(), "Bo");
    EXPECT_EQ(group.GetMemberStateAt(2), 2) << "place index 2 is member 1's";
    EXPECT_EQ(group.GetMemberStateAt(4), 0);
    EXPECT_EQ(group.GetMemberIndexAt(8), 2);
    EXPECT_EQ(group.GetMemberIndexAt(7), 3);
    EXPECT_EQ(group.GetFigureAt(5).roleId, 0);
    // The places back: place index + 1, 255 for none.
    group.SavePlaces();
    EXPECT_EQ(Sent(4, 153, 1), (std::vector<Tools::Bytes>{{1, 2, 3, 255, 9, 255}}));
    Deliver(4, 153, ByteWriter().U8(1).U8(4).U8(5).U8(6).U8(7).U8(8).U8(1));
    EXPECT_EQ(ctrl().GetFigures()[5].placeIndex, 0);
    // (4,154) replaces the second figure of every member with the id.
    Deliver(4, 154, ByteWriter().U8(1).U32(11).U16(1).U16(3).U32(4).U16(99).U8(7));
    EXPECT_EQ(ctrl().GetFigures()[3].roleId, 99);
    Deliver(4, 154, ByteWriter().U8(1).U32(77).U16(1).U16(3).U32(4).U16(98).U8(7));
    EXPECT_EQ(ctrl().GetFigures()[3].roleId, 99);
    Deliver(4, 152, ByteWriter().U8(2));
    EXPECT_EQ(group.Members()[1].memberId, 11u) << "another result changes nothing";
    // Not in a group: the message and one step back.
    UseTexts({21706});
    group.RequestMembers();
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"7:T21706"});
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kBack, 0), 1);
    Win13Ctrl::Services().IsGroupActive = [] { return true; };
    group.RequestMembers();
    EXPECT_EQ(Sent(4, 152, 1), (std::vector<Tools::Bytes>{{}}));
}

TEST_F(FormationDataTest, PostsArriveWithFourSixtySixAndTheirActionsGoThroughThePricedActions)
{
    UseTexts({68726, 21704, 21705, 68706, 68710});
    ByteWriter posts;
    for (uint8_t i = 0; i < 6; ++i)
        posts.U8(uint8_t(i + 1)).U8(i == 5 ? 3 : 0).U8(i == 0 ? 2 : 255);
    Deliver(4, 66, posts);
    EXPECT_EQ(ctrl().posts[0], (PostRecord{1, 0, 2}));
    EXPECT_TRUE(window.steps.empty()) << "window 13 not shown on page 3";
    ui.shown.insert(13);
    window.page = 3;
    Deliver(4, 66, posts);
    EXPECT_EQ(window.steps, std::vector<std::string>{"RefreshPostPage"});
    window.steps.clear();
    Win13PostPanel& panel = window.post;
    EXPECT_EQ(panel.StateOf(0), Win13PostPanel::PostState::OpenWithRole);
    EXPECT_EQ(panel.StateOf(1), Win13PostPanel::PostState::OpenEmpty);

    // The level action: its price and the server's cost arrive in either order.
    PlayerData* player = PlayerData::Instance();
    player->SetCurrency3(1000);
    player->SetCurrency4(1000);
    panel.selectedPost = 1;
    panel.Upgrade();
    EXPECT_EQ(Sent(3, 30, 1), (std::vector<Tools::Bytes>{{1, 143, 1, 0}}));
    EXPECT_EQ(Sent(4, 68, 1), (std::vector<Tools::Bytes>{{1}}));
    panel.Upgrade(); // asked again before any answer
    Deliver(4, 68, ByteWriter().U32(50)); // the first upgrade's cost: late, ignored
    EXPECT_FALSE(panel.costReady);
    Deliver(4, 68, ByteWriter().U32(60));
    EXPECT_TRUE(panel.costReady);
    EXPECT_TRUE(ui.dialogs.empty());
    ByteWriter price;
    price.U8(1).U8(143).U16(0).U8(3).U32(200).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).F64(0).U32(0);
    Deliver(3, 30, price); // the first query's answer: the first upgrade's, ignored
    EXPECT_TRUE(ui.dialogs.empty());
    Deliver(3, 30, price);
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(panel.upgradeCost, 60u);
    EXPECT_EQ(panel.upgradePrice, 200u);
    ui.dialogs.back().onButton();
    EXPECT_EQ(Sent(3, 31, 1), (std::vector<Tools::Bytes>{{143, 1, 0}})) << "no bytes of an earlier request go along";
    Deliver(3, 31, ByteWriter().U8(1).U8(143).U16(0).U8(3).U32(200));
    EXPECT_EQ(ctrl().posts[1].level, 1);
    EXPECT_EQ(player->GetCurrency4(), 940u);
    EXPECT_EQ(window.steps, (std::vector<std::string>{"PlayPostEffect(1)", "RefreshPostPage"}));
    panel.selectedPost = 5;
    panel.Upgrade();
    EXPECT_EQ(server.CountReceived(4, 68), 2) << "a post at level 3 sends nothing";

    // (4,67): a message, and on page 3 the effect over the action's post.
    window.steps.clear();
    panel.actionPost = 4;
    Deliver(4, 67, ByteWriter().U8(1));
    EXPECT_EQ(window.steps, std::vector<std::string>{"PlayPostEffect(4)"});
    // (4,65): the picked role holds the post; the displaced one is freed, the lead never.
    Win13Ctrl::Services().PickedRole = [] { return uint8_t{3}; };
    panel.selectedPost = 0;
    panel.OnRolePicked();
    EXPECT_EQ(Sent(4, 65, 1), (std::vector<Tools::Bytes>{{0, 3}}));
    SetRole(2, 20, 7);
    Deliver(4, 65, ByteWriter().U8(1));
    EXPECT_EQ(player->GetRole(3).flag, 7);
    EXPECT_EQ(player->GetRole(2).flag, 0);
    panel.previousRole = 0;
    panel.OnAssigned();
    EXPECT_EQ(player->GetRole(0).flag, 1) << "the lead keeps its formation mark";
}
} // namespace Game
