// The player groups against the test game server: the state the replies and pushes leave (the
// group, its members and rank counts, permissions, join settings, applicants, log, cards), the
// requests byte for byte, and window 138's ranking list.

#include "Game/Chat/MainPanelCtrl.h"
#include "Game/Chat/Mod1Sub5Ctrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/AccountResets.h"
#include "Game/Login/LoginCtrl.h"
#include "Game/Player/FeatureGates.h"
#include "Game/Player/PlayerData.h"
#include "Game/PlayerGroup/Mod10Ctrl.h"
#include "Game/PlayerGroup/Win138Ctrl.h"
#include "Game/UI/Hub/EventHub.h"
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
using Lines = std::vector<std::string>;

constexpr uint32_t kSelf = 500;

Bytes Brief(uint16_t id, const std::string& name, uint8_t applied)
{
    return ByteWriter().U16(id).Fixed(name, 16).U8(1).U8(2).U8(3).U8(4).Fixed("Lead", 16).U16(30).U8(applied);
}

Bytes Member(uint32_t id, uint8_t rank, uint32_t value36 = 0)
{
    return GroupTest::MemberBytes(id, "M" + std::to_string(id), rank, value36, true, 45000);
}

class GroupCtrlTest : public ReplyExchangeTest
{
protected:
    void SetUp() override
    {
        ReplyExchangeTest::SetUp();
        GroupTest::EnterAs(kSelf);
    }
    void TearDown() override
    {
        GroupTest::Leave();
        GetJumpHooks() = JumpHooks{};
        ReplyExchangeTest::TearDown();
    }
    static Mod10Ctrl& ctrl() { return *Mod10Ctrl::Instance(); }
    // The group record of (10,11) with the limits 3, 4 and 5.
    void DeliverGroup(uint16_t id)
    {
        Deliver(10, 11,
                ByteWriter()
                    .U8(1)
                    .U16(id)
                    .Fixed("Shu", 16)
                    .U8(2)
                    .U8(99)
                    .U8(6)
                    .U32(10)
                    .U32(99)
                    .Fixed("Hold", 50)
                    .U8(1)
                    .U8(2)
                    .U8(3)
                    .U8(4)
                    .U8(5)
                    .U32(100)
                    .U32(200)
                    .U8(3)
                    .U8(4)
                    .U8(0));
    }
    // Settings: join mode and level index, the level options, rank 1 may change the notice and
    // edit column 2, rank 3 holds permission 4.
    void DeliverSettings(uint8_t mode, uint8_t level, std::vector<uint16_t> options)
    {
        ByteWriter w;
        w.U8(1).U8(mode).U8(level).U8(static_cast<uint8_t>(options.size()));
        for (uint16_t o : options)
            w.U16(o);
        Bytes permissions(27, 0), edit(27, 0);
        permissions[0] = 1;
        permissions[18 + 4] = 1;
        edit[2] = 2;
        Deliver(10, 14, w.Raw(permissions).Raw(edit));
    }
    void DeliverMembers(const std::vector<Bytes>& list)
    {
        ByteWriter w;
        w.U8(1).U8(static_cast<uint8_t>(list.size()));
        for (const Bytes& m : list)
            w.Raw(m);
        Deliver(10, 12, w);
    }
};

TEST_F(GroupCtrlTest, PermissionsFollowTheOwnRankAndTheMatrix)
{
    // No group: every test fails, even the leader's.
    EXPECT_FALSE(ctrl().HasPermission(0, 0));
    DeliverGroup(9);
    // The matrices are absent until the settings arrive: refused.
    EXPECT_FALSE(ctrl().HasPermission(0, 1));
    EXPECT_FALSE(ctrl().CanEditPermission(2, 1));
    DeliverSettings(0, 0, {});
    struct Row
    {
        int32_t index, rank;
        bool has, edit;
    };
    const Row rows[] = {
        {0, 0, true, false},  {9, 0, true, false},  {-1, 0, true, false}, {0, 1, true, false},  {1, 1, false, false},
        {2, 1, false, true},  {9, 1, false, false}, {-1, 1, false, false}, {4, 3, true, false}, {4, 7, true, false},
        {4, 2, false, false},
    };
    for (const Row& r : rows)
    {
        EXPECT_EQ(ctrl().HasPermission(r.index, r.rank), r.has) << r.index << "," << r.rank;
        EXPECT_EQ(ctrl().CanEditPermission(r.index, r.rank), r.edit) << r.index << "," << r.rank;
    }
    // Rank 255 is the player's own: not in the member table, rank 0 (the leader).
    EXPECT_TRUE(ctrl().HasPermission(5, Mod10Ctrl::kOwnRank));
    DeliverMembers({Member(kSelf, 2)});
    EXPECT_FALSE(ctrl().HasPermission(5, Mod10Ctrl::kOwnRank));
    EXPECT_EQ(ctrl().GetOwnRank(), 2);

    // Edits in range change the matrix in place; out of range nothing.
    ctrl().SetPermission(5, 1, 1);
    EXPECT_TRUE(ctrl().HasPermission(5, 2));
    ctrl().SetPermission(9, 1, 1);
    ctrl().SetPermission(0, 3, 1);
    EXPECT_EQ((*ctrl().GetGroupInfo().permissions)[26], 0);
    // Limits: rank 3 shows one less (a limit of 0 gives -1); unknown ranks 1.
    EXPECT_EQ(ctrl().GetRankLimit(1), 3);
    EXPECT_EQ(ctrl().GetRankLimit(3), -1);
    EXPECT_EQ(ctrl().GetRankLimit(0), 1);
    EXPECT_EQ(ctrl().GetRankCount(5), 1);
}

TEST_F(GroupCtrlTest, JoinModeAndLevelStepThroughTheirValues)
{
    UseTexts({210184, 210185, 210186, 21100});
    UseText(21101, "L{0}");
    DeliverGroup(9);
    struct ModeStep
    {
        uint8_t from;
        int32_t step;
        uint8_t to;
        const char* text;
    };
    const ModeStep modes[] = {{0, 1, 2, "T210185"}, {1, 1, 2, "T210185"}, {2, 1, 3, "T210186"}, {3, 1, 0, "T210184"},
                              {7, 1, 0, "T210184"}, {0, 0, 3, "T210186"}, {3, 0, 2, "T210185"}, {2, 0, 0, "T210184"},
                              {1, 0, 0, "T210184"}, {1, -1, 1, ""}};
    for (const ModeStep& m : modes)
    {
        DeliverSettings(m.from, 0, {});
        EXPECT_EQ(ctrl().CycleJoinMode(m.step)->ToUtf8(), m.text) << int(m.from) << " " << m.step;
        EXPECT_EQ(ctrl().GetGroupInfo().joinMode, m.to);
    }
    // Four options: index 0 is no requirement whatever it holds.
    DeliverSettings(0, 0, {10, 20, 30, 40});
    EXPECT_EQ(ctrl().CycleJoinLevel(0)->ToUtf8(), "L40");
    EXPECT_EQ(ctrl().CycleJoinLevel(1)->ToUtf8(), "T21100");
    EXPECT_EQ(ctrl().CycleJoinLevel(1)->ToUtf8(), "L20");
    EXPECT_EQ(ctrl().CycleJoinLevel(-1)->ToUtf8(), "L20");
    // No options: nothing to step.
    DeliverSettings(0, 0, {});
    EXPECT_EQ(ctrl().CycleJoinLevel(1)->ToUtf8(), "T21100");
    EXPECT_EQ(ctrl().GetGroupInfo().joinLevelIndex, 0);
    // The settings go out as they stand once changed from what the server told; unchanged (a card
    // closed untouched) or just sent (a card closed after its save), nothing goes out.
    DeliverSettings(2, 1, {10, 20});
    TakeSentPairs();
    ctrl().SendJoinSettings();
    ctrl().SendPermissions();
    EXPECT_TRUE(TakeSentPairs().empty()) << "the server's own settings were sent back";
    ctrl().CycleJoinMode(1);
    ctrl().SendJoinSettings();
    EXPECT_EQ(Sent(10, 17), (Bytes{3, 1}));
    ctrl().SetPermission(1, 0, 1);
    ctrl().SendPermissions();
    Bytes permissions(27, 0);
    permissions[0] = 1;
    permissions[1] = 1;
    permissions[22] = 1;
    EXPECT_EQ(Sent(10, 16), permissions);
    TakeSentPairs();
    ctrl().SendJoinSettings();
    ctrl().SendPermissions();
    EXPECT_TRUE(TakeSentPairs().empty()) << "what was just sent was sent again";
}

TEST_F(GroupCtrlTest, MemberListsCountRanksAndOpenTheGroupWindow)
{
    PlayerData::Instance()->SetGroupId(9);
    ctrl().Enter(1);
    EXPECT_EQ(TakeSentPairs(), (Lines{"10,11", "10,12", "10,14", "10,13", "10,23", "15,28", "10,30"}));
    EXPECT_EQ(Sent(10, 23), (Bytes{0, 29}));
    DeliverGroup(9);
    // An empty list changes nothing and opens nothing.
    DeliverMembers({});
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kNavigate, 137), 0);
    DeliverMembers({Member(11, 0), Member(12, 1), Member(13, 2), Member(14, 3), Member(15, 9), Member(0, 1)});
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kNavigate, 137), 1);
    GroupInfo g = ctrl().GetGroupInfo();
    EXPECT_EQ(ctrl().GetMemberCount(), 5);
    EXPECT_EQ(g.leaderId, 11u);
    EXPECT_EQ(std::vector<int>({g.count1, g.count2, g.count3}), std::vector<int>({1, 1, 2}));
    EXPECT_EQ(ctrl().GetMemberAt(4).name->ToUtf8(), "M15");
    EXPECT_EQ(ctrl().GetMemberAt(5).playerId, 0u);
    // A second list counts afresh.
    DeliverMembers({Member(11, 0), Member(12, 1), Member(13, 2), Member(14, 3), Member(15, 9)});
    g = ctrl().GetGroupInfo();
    EXPECT_EQ(std::vector<int>({g.count1, g.count2, g.count3}), std::vector<int>({1, 1, 2}));

    // A member joins (counted as rank 3), one leaves, one changes rank; the log is asked again.
    TakeSentPairs();
    Deliver(10, 21, ByteWriter().U8(1).Raw(Member(16, 1)));
    // The same join told again, or a join without a player, adds nobody to the counts.
    Deliver(10, 21, ByteWriter().U8(1).Raw(Member(16, 1)));
    Deliver(10, 21, ByteWriter().U8(1).Raw(Member(0, 1)));
    EXPECT_EQ(ctrl().GetGroupInfo().count3, 3);
    Deliver(10, 21, ByteWriter().U8(2).U32(12).U8(1));
    Deliver(10, 18, ByteWriter().U8(1).U32(11).U8(2));
    g = ctrl().GetGroupInfo();
    EXPECT_EQ(std::vector<int>({g.count1, g.count2, g.count3}), std::vector<int>({0, 2, 2}));
    EXPECT_EQ(g.leaderId, 11u);
    EXPECT_EQ(ctrl().GetMember(11).rank, 2);
    EXPECT_EQ(ctrl().GetMember(12).playerId, 0u);
    EXPECT_EQ(TakeSentPairs(), (Lines{"10,23", "10,23"}));
    // Counts stop at 0.
    Deliver(10, 18, ByteWriter().U8(1).U32(13).U8(1));
    Deliver(10, 18, ByteWriter().U8(1).U32(16).U8(1));
    Deliver(10, 21, ByteWriter().U8(2).U32(13).U8(1));
    Deliver(10, 21, ByteWriter().U8(2).U32(16).U8(1));
    Deliver(10, 21, ByteWriter().U8(2).U32(16).U8(1));
    EXPECT_EQ(ctrl().GetGroupInfo().count1, 0);

    // Mode 0 reloads without opening the window; the mark is off at once with flag 8003.
    ui.Clear();
    PlayerData::Instance()->SetFlag(8003);
    TakeSentPairs();
    ctrl().Enter(0);
    EXPECT_EQ(TakeSentPairs(), (Lines{"10,11", "10,12", "10,14", "10,13", "10,23", "10,30"}));
    DeliverMembers({Member(11, 0)});
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kNavigate, 137), 0);
    EXPECT_FALSE(ctrl().GetMarkState());
    EXPECT_FALSE(MainPanelCtrl::Instance()->GetGroupBadge());
    Deliver(15, 28, ByteWriter().U8(1));
    EXPECT_TRUE(ctrl().GetMarkState());
    EXPECT_TRUE(MainPanelCtrl::Instance()->GetGroupBadge());
}

TEST_F(GroupCtrlTest, WithoutAGroupTheFeatureWalksToItsPlace)
{
    int32_t walkedTo = 0;
    static int32_t* target;
    target = &walkedTo;
    GetJumpHooks().GoToDestination = [](uint16_t id) { *target = id; };
    // A reload the server's news asks for (a border raid collected, an activity's news) walks
    // nobody anywhere and asks nothing.
    ctrl().Enter(0);
    EXPECT_TRUE(TakeSentPairs().empty());
    EXPECT_EQ(walkedTo, 0);
    ctrl().Enter(1);
    EXPECT_TRUE(TakeSentPairs().empty());
    EXPECT_EQ(walkedTo, 10009);
}

TEST_F(GroupCtrlTest, RequestsGoOutByteForByte)
{
    ctrl().SendCreateGroup(String::New("Wu"), 2);
    EXPECT_EQ(Sent(10, 2), (Bytes{2, 0, 'W', 0, 'u', 0, 2}));
    ctrl().SendAnswerApplicant(0x01020304, 1);
    ctrl().SendAnswerApplicant(5, 0);
    EXPECT_EQ(Sent(10, 6), (Bytes{4, 3, 2, 1}));
    EXPECT_EQ(Sent(10, 4), (Bytes{5, 0, 0, 0}));
    ctrl().SendSub7(7);
    EXPECT_EQ(Sent(10, 7), (Bytes{7, 0, 0, 0}));
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kClose, 108), 1);
    ctrl().SendLeave();
    EXPECT_EQ(Sent(10, 8), Bytes{});
    ctrl().SendChangeRank(8, 3);
    EXPECT_EQ(Sent(10, 18), (Bytes{8, 0, 0, 0, 3}));
    // A search by number: a text that is no number searches for 0; a number no group id can be
    // is refused (its low 16 bits would name another group); a search by name sends the name.
    struct Search
    {
        const char* text;
        Bytes sent; // empty: refused
    };
    const Search searches[] = {{"65535", {1, 0xFF, 0xFF}}, {" 12 ", {1, 12, 0}}, {"abc", {1, 0, 0}},     {"70000", {}},
                               {"65536", {}},              {"-1", {}},          {"99999999999", {}}, {"+7", {1, 7, 0}}};
    int expected = 0;
    for (const Search& search : searches)
    {
        SCOPED_TRACE(search.text);
        ctrl().SendSub19(1, String::New(search.text));
        if (search.sent.empty())
            continue;
        EXPECT_EQ(Sent(10, 19, ++expected), search.sent);
    }
    ctrl().SendSub19(2, String::New("Wei"));
    EXPECT_EQ(Sent(10, 19, ++expected), (Bytes{2, 3, 0, 'W', 0, 'e', 0, 'i', 0}));
    EXPECT_EQ(CountSent(10, 19), expected);
    ctrl().SendSub22();
    EXPECT_EQ(Sent(10, 22), Bytes{7});
    ctrl().RequestGroupList(1);
    EXPECT_EQ(Sent(10, 1), Bytes{1});
    ctrl().RequestPlayerCard(0x0A0B0C0D);
    EXPECT_EQ(Sent(1, 5), (Bytes{137, 1, 0x0D, 0x0C, 0x0B, 0x0A}));
    // Guarded senders: without the permissions nothing goes out, 9 shows its text.
    UseTexts({210041});
    TakeSentPairs();
    ctrl().SendClearApplicants();
    ctrl().SubmitNotice(String::New("n"));
    ctrl().ChangeMemberRank(3, 1);
    ctrl().TrySub9(3);
    ctrl().TrySub9(0);
    EXPECT_TRUE(TakeSentPairs().empty());
    EXPECT_EQ(TakeMessages(), Lines{"7:T210041"});
}

TEST_F(GroupCtrlTest, ApplyingFollowsTheListAndTheLastSearchHit)
{
    UseTexts({210281, 210221, 210184});
    UseText(210282, "%112&0%/%112&1%/%112&4%/%112&7%");
    UseTexts({20949, 21100});
    UseText(21101, "L{0}");
    Deliver(10, 1, ByteWriter().U16(3).Raw(Brief(4, "Shu", 0)).Raw(Brief(0, "None", 0)).Raw(Brief(5, "Wu", 1)));
    ASSERT_EQ(ctrl().GetBriefCount(), 2);
    EXPECT_EQ(ctrl().GetBriefAt(1).name->ToUtf8(), "Wu");
    // Not applied: (10,3); applied: (10,5).
    ctrl().ToggleApplication(0, 4);
    ctrl().ToggleApplication(0, 5);
    EXPECT_EQ(Sent(10, 3), (Bytes{4, 0}));
    EXPECT_EQ(Sent(10, 5), (Bytes{5, 0}));
    // The cancel's result: group 5 is no longer applied.
    Deliver(10, 5, ByteWriter().U8(1));
    EXPECT_EQ(ctrl().GetBrief(5).applied, 0);
    // A search hit outside the list: its box applies with the hit's state, and the hit is
    // forgotten after the result.
    Deliver(10, 19, ByteWriter().U8(1).U8(2).Raw(Brief(8, "Wei", 1)));
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].body, "Wei/8/T20949/L30");
    EXPECT_EQ(ui.dialogs[0].button, "T210221");
    ui.PressDialogButton();
    EXPECT_EQ(Sent(10, 5, 2), (Bytes{8, 0}));
    // Any apply result forgets the hit; result 1 also the pending id, listed or not.
    Deliver(10, 3, ByteWriter().U8(1));
    EXPECT_EQ(ctrl().GetSelectedBrief().id, 0);
    EXPECT_EQ(ctrl().GetPendingGroupId(), 0);
    // The apply result marks the pending group's row.
    ctrl().SendApply(4);
    Deliver(10, 3, ByteWriter().U8(1));
    EXPECT_EQ(ctrl().GetBrief(4).applied, 1);
    EXPECT_EQ(ctrl().GetPendingGroupId(), 0);
    // A cancel for a group no longer listed keeps the pending id.
    ctrl().SendCancelApply(77);
    Deliver(10, 5, ByteWriter().U8(1));
    EXPECT_EQ(ctrl().GetPendingGroupId(), 77);
    // Accepted into group 4 (10,20): no group listed offers to cancel an application any more.
    Deliver(10, 20, ByteWriter().U16(4).U8(3).Fixed("Shu", 16));
    EXPECT_EQ(ctrl().GetBrief(4).applied, 0);
    // A member of a group sees the box without an apply button.
    DeliverGroup(9);
    Deliver(10, 19, ByteWriter().U8(1).U8(1).Raw(Brief(8, "Wei", 0)));
    EXPECT_FALSE(ui.dialogs.back().onButton);
}

TEST_F(GroupCtrlTest, ApplicantsLogLinesAndCards)
{
    DeliverGroup(9);
    Deliver(10, 13,
            ByteWriter()
                .U8(1)
                .U8(3)
                .U32(21)
                .Fixed("A", 16)
                .U16(5)
                .U8(1)
                .Fixed("hi", 16)
                .U32(0)
                .Fixed("Z", 16)
                .U16(5)
                .U8(1)
                .Fixed("", 16)
                .U32(22)
                .Fixed("B", 16)
                .U16(6)
                .U8(1)
                .Fixed("", 16));
    ASSERT_EQ(ctrl().GetApplicantCount(), 2);
    EXPECT_EQ(ctrl().GetApplicantAt(0).note->ToUtf8(), "hi");
    ctrl().SendAnswerApplicant(21, 1);
    TakeSentPairs();
    Deliver(10, 6, ByteWriter().U8(1));
    EXPECT_EQ(ctrl().GetApplicantCount(), 1);
    EXPECT_EQ(TakeSentPairs(), Lines{"10,23"});
    Deliver(1, 19, ByteWriter().U8(0).U8(0).F64(46000));
    EXPECT_EQ(ctrl().GetApplicantCount(), 0);

    // The log: kinds 1-5 make lines, others none; a role without a row gives an empty name.
    UseText(100, "n%112&0%");
    UseText(101, "%112&0%+%112&1%");
    UseText(102, "%112&0%+%112&1%+%112&2%");
    UseText(20963, "R2");
    Deliver(10, 23,
            ByteWriter()
                .U8(1)
                .U8(6)
                .U8(0)
                .U32(100)
                .F64(45000)
                .U8(1)
                .U32(100)
                .U32(7)
                .F64(45000)
                .U8(3)
                .U32(101)
                .Str("a")
                .Str("b")
                .F64(45000)
                .U8(4)
                .U32(102)
                .Str("c")
                .Str("d")
                .U8(2)
                .F64(45000)
                .U8(5)
                .U32(101)
                .Str("e")
                .U32(999)
                .F64(45000)
                .U8(6)
                .U32(100)
                .Str("x")
                .F64(45001));
    ASSERT_EQ(ctrl().GetLogCount(), 4);
    EXPECT_EQ(ctrl().GetLogLineAt(0).text->ToUtf8(), "n7");
    EXPECT_EQ(ctrl().GetLogLineAt(1).text->ToUtf8(), "a+b");
    EXPECT_EQ(ctrl().GetLogLineAt(2).text->ToUtf8(), "c+d+R2");
    EXPECT_EQ(ctrl().GetLogLineAt(3).text->ToUtf8().substr(0, 2), "e+");

    // Cards: a member's is cached and opens the card window at once the next time; a
    // non-member's is asked every time.
    DeliverMembers({Member(31, 1)});
    TakeSentPairs();
    ctrl().ShowPlayerCard(0);
    EXPECT_TRUE(TakeSentPairs().empty()) << "a row without a player asks for no card";
    ctrl().ShowPlayerCard(31);
    ctrl().ShowPlayerCard(kSelf);
    ctrl().ShowPlayerCard(0);
    EXPECT_EQ(Sent(1, 5), (Bytes{137, 1, 31, 0, 0, 0}));
    const Bytes card = ByteWriter().I32(31).Fixed("C", 16).Raw(Bytes(PlayerBrief::PackedSize() - 36, 0));
    Deliver(1, 5, ByteWriter().U8(137).U8(1).Raw(card));
    EXPECT_EQ(Mod1Sub5Ctrl::Instance()->Profile.PlayerId, 31);
    EXPECT_TRUE(ctrl().HasCachedCard(31));
    EXPECT_EQ(ui.events.back().params, (std::vector<int32_t>{2, 137, 1}));
    TakeSentPairs();
    ctrl().ShowPlayerCard(31);
    EXPECT_TRUE(TakeSentPairs().empty());
    const Bytes stranger = ByteWriter().I32(32).Fixed("D", 16).Raw(Bytes(PlayerBrief::PackedSize() - 36, 0));
    Deliver(1, 5, ByteWriter().U8(137).U8(1).Raw(stranger));
    EXPECT_FALSE(ctrl().HasCachedCard(32));
    EXPECT_EQ(ui.events.back().params, (std::vector<int32_t>{2, 137, 0}));

    // Leaving resets everything and frees the roles busy in the group's service.
    RoleRecord role = NewRecord<RoleRecord>();
    role.roleId = 3;
    role.flag = 4;
    PlayerData::Instance()->SetRoleCapacity(2);
    PlayerData::Instance()->SetRole(1, role, false);
    Deliver(10, 8, ByteWriter().U8(1));
    EXPECT_EQ(ctrl().GetGroupInfo().id, 0);
    EXPECT_EQ(ctrl().GetMemberCount(), 0);
    EXPECT_EQ(ctrl().GetLogCount(), 0);
    EXPECT_EQ(PlayerData::Instance()->GetRole(1).flag, 0);
}

TEST_F(GroupCtrlTest, ConfigurationListsKeepTheGroupsSide)
{
    Ref<Array<Win79Row>> rows = Array<Win79Row>::New(4);
    const uint8_t kinds[] = {3, 3, 4, 2};
    const uint8_t sides[] = {2, 1, 0, 2};
    for (int32_t i = 0; i < 4; ++i)
    {
        (*rows)[i] = NewRecord<Win79Row>();
        (*rows)[i].id = static_cast<uint16_t>(i + 1);
        (*rows)[i].value4 = kinds[i];
        (*rows)[i].value5 = sides[i];
    }
    ConfigTables::BuildLinkTable(rows);
    DeliverGroup(9);
    EXPECT_EQ(ctrl().GetConfigRowCountA(), 1);
    EXPECT_EQ(ctrl().GetConfigRowAtA(0).id, 1);
    EXPECT_EQ(ctrl().GetConfigRowCountB(), 1);
    EXPECT_EQ(ctrl().GetConfigRowAtB(5).id, 0);
}

TEST_F(GroupCtrlTest, RankingListLoadsOnceUntilReset)
{
    Win138Ctrl* list = Win138Ctrl::Instance();
    list->RequestList();
    EXPECT_EQ(TakeSentPairs(), Lines{"10,30"});
    ByteWriter entries;
    entries.U8(0).U16(1).U8(2).U32(3);
    for (int32_t i = 1; i < 30; ++i)
        entries.U16(1).U8(2).U32(i == 5 ? 77 : 0);
    Deliver(10, 30, entries);
    ASSERT_EQ(list->GetList().size(), 2u);
    EXPECT_EQ(list->GetList()[1].playerId, 77u);
    EXPECT_TRUE(list->IsLoaded() && list->HasEntries());
    list->RequestList();
    EXPECT_TRUE(TakeSentPairs().empty());
    // Thirty empty entries: loaded, nothing in it.
    Deliver(10, 30, ByteWriter().U8(0).Raw(Bytes(30 * 7, 0)));
    EXPECT_TRUE(list->IsLoaded());
    EXPECT_FALSE(list->HasEntries());
    // A channel-14 event loads again; so does the request after the login flow's reset.
    EventHub::Instance()->DispatchUnitValue(UnitValue{1, 2});
    EXPECT_EQ(TakeSentPairs(), Lines{"10,30"});
    Deliver(10, 30, entries);
    AccountResets::RunInOrder({"Mod10Ctrl", "Win138Ctrl"});
    EXPECT_FALSE(list->IsLoaded());
    list->RequestList();
    EXPECT_EQ(TakeSentPairs(), Lines{"10,30"});
}
} // namespace
} // namespace Game
