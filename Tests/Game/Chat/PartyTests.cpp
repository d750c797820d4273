// The party: the roster replies, the state and option, the main window's party label, the member
// requests byte for byte, the candidate list, invitations, applications and the join query.
#include "Game/Chat/Mod7Ctrl.h"
#include "Game/Chat/Win105Ctrl.h"
#include "Game/Chat/WindowCalls.h"
#include "Game/Records/ModuleRecords.h"
#include "Tests/Game/Chat/ChatTestSupport.h"

namespace ChatTest
{
namespace
{
using namespace Game;

Bytes Member(uint8_t slot, uint32_t id, const std::string& name, uint16_t level = 30)
{
    return ByteWriter().U8(slot).U32(id).Fixed(name, 16).U8(1).U16(101).U8(0).U16(4).U16(level).U16(1).U8(2).F64(46000);
}

Bytes Candidate(uint32_t id, const std::string& name)
{
    return ByteWriter().U32(id).Fixed(name, 16).U8(1).U16(2).U16(30).U16(0).U16(101).U8(3);
}

class PartyTest : public ChatFixture
{
protected:
    void SetUp() override
    {
        ChatFixture::SetUp();
        UseTexts({21074, 21433, 220095, 220110, 220111, 220109, 28138, 21471, 20882, 220097, 20002, 20001});
        UseText(21518, "T21518({0})");
        UseText(21601, "T21601({0})");
        UseText(28140, "T28140({0})");
        UseText(21619, "T21619({0}, {1})");
    }
    Mod7Ctrl* party() { return Mod7Ctrl::Instance(); }
};

TEST_F(PartyTest, TheRosterFollowsTheServerAndTheLabelCountsTheMembers)
{
    Deliver(7, 3, ByteWriter().U8(1).U8(2).Raw(Member(1, kOwnId, "Alice")).Raw(Member(3, 7, "Sun")).U8(2).U8(1));
    EXPECT_TRUE(party()->IsActive());
    EXPECT_TRUE(party()->IsState1());
    EXPECT_TRUE(party()->IsPlayerFirstMember());
    EXPECT_EQ(party()->GetOption(), 2);
    EXPECT_EQ(party()->CountMembers(), 2);
    EXPECT_EQ(party()->GetMemberRecord(2).Value0, 7);
    EXPECT_EQ(party()->GetMemberRecord(2).Value32, 30);
    EXPECT_EQ(party()->GetMemberName(7)->ToUtf8(), "Sun");
    EXPECT_TRUE(party()->IsMember(7));
    EXPECT_EQ(party()->GetLeaderId(), static_cast<int32_t>(kOwnId));
    EXPECT_EQ(TakeMessages(), Lines{"7:T220110"});
    EXPECT_EQ(party()->GetMainPartyLabel()->ToUtf8(), "T21518(2)");
    EXPECT_EQ(party()->GetMemberRecord(5).Value0, 0);
    EXPECT_TRUE(party()->AnyMemberLevelAtLeast(30));
    EXPECT_FALSE(party()->AnyMemberLevelAtLeast(31));
    // A member leaves; the player's own actor leaving ends the party.
    Deliver(7, 5, ByteWriter().U8(1).U8(2).U32(7).Str("Sun"));
    EXPECT_EQ(party()->CountMembers(), 1);
    EXPECT_EQ(party()->GetMainPartyLabel()->ToUtf8(), "T21518(1)");
    services.playerActor = static_cast<int32_t>(kOwnId);
    TakeMessages();
    Deliver(7, 5, ByteWriter().U8(1).U8(1).U32(kOwnId).Str("Alice"));
    EXPECT_FALSE(party()->IsActive());
    EXPECT_EQ(party()->GetState(), 0);
    EXPECT_EQ(party()->GetMainPartyLabel()->ToUtf8(), "T21074");
    EXPECT_EQ(TakeMessages(), (Lines{"7:T220095", "7:T21433"}));
}

TEST_F(PartyTest, OneMemberInTheLastSlotAndSlotsOutsideTheParty)
{
    Deliver(7, 4, Member(3, 7, "Sun"));
    EXPECT_EQ(party()->CountMembers(), 1);
    EXPECT_TRUE(party()->IsActive());
    EXPECT_EQ(party()->GetLeaderId(), 0);
    EXPECT_EQ(party()->GetMainPartyLabel()->ToUtf8(), "T21518(1)");
    // A slot outside 1-3 changes nothing; (7,3) with one is dropped whole.
    Deliver(7, 4, Member(4, 8, "Ma"));
    Deliver(7, 3, ByteWriter().U8(1).U8(2).Raw(Member(1, 9, "Liu")).Raw(Member(0, 8, "Ma")).U8(1).U8(1));
    EXPECT_EQ(party()->CountMembers(), 1);
    EXPECT_EQ(party()->GetState(), 0);
    EXPECT_TRUE(party()->AnyMemberLevelAtLeast(0));
    // An empty snapshot clears the slots and keeps the party on.
    Deliver(7, 3, ByteWriter().U8(0).U8(0).U8(0).U8(0));
    EXPECT_EQ(party()->CountMembers(), 0);
    EXPECT_TRUE(party()->IsActive());
}

TEST_F(PartyTest, TheStateIsRefilledOnlyWhenItChangesAndTheBoundViewHearsIt)
{
    LoadWindow(35);
    party()->AttachView();
    party()->SetState(0);
    party()->SetState(1);
    Deliver(7, 13, ByteWriter().U8(0).U8(2));
    Deliver(7, 13, ByteWriter().U8(1));
    Deliver(7, 14, ByteWriter().U8(6));
    EXPECT_EQ(TakeCalls(), (Lines{"Win35View.SetupOnce()", "Win35View.RefreshMembers()", "Win35View.ShowOption(2)", "Win35View.SetCounter(0, 6)"}));
    Deliver(7, 16, ByteWriter().U8(1).U8(1));
    EXPECT_TRUE(TakeMessages().empty());
    Deliver(7, 16, ByteWriter().U8(1).U8(0));
    EXPECT_EQ(TakeMessages(), Lines{"7:T220109"});
}

TEST_F(PartyTest, MemberRequestsGoOutByteForByte)
{
    Deliver(7, 3, ByteWriter().U8(0).U8(2).Raw(Member(1, kOwnId, "Alice")).Raw(Member(2, 7, "Sun")).U8(0).U8(0));
    services.playerActor = static_cast<int32_t>(kOwnId);
    TakeSent();
    party()->SendLeaveOrKick(0);
    party()->SendLeaveOrKick(1);
    party()->SendLeaveOrKick(3);
    party()->SendMemberAction(1);
    party()->SendMemberAction(2);
    party()->SendOption(1);
    party()->SendToggleState();
    party()->RequestCandidates(2);
    party()->RequestCandidates(3);
    EXPECT_EQ(TakeSent(), (Lines{Sent(7, 5, ByteWriter().U8(1).U32(kOwnId)), Sent(7, 5, ByteWriter().U8(2).U32(7)),
                                 Sent(7, 8, ByteWriter().U32(7)), Sent(7, 13, ByteWriter().U8(1)), Sent(7, 15, ByteWriter().U8(1)),
                                 Sent(7, 6, ByteWriter().U8(2))}));
}

TEST_F(PartyTest, CandidatesAreDedupedMarkedAndSortedByRequestAndRelation)
{
    services.groupKnown = {8};
    Win105Ctrl::Instance()->OnRelationList({[] {
        ChatFlagEntry e{};
        e.Value0 = 3;
        e.Value4 = 8;
        return e;
    }(), [] {
        ChatFlagEntry e{};
        e.Value0 = 3;
        e.Value4 = 9;
        return e;
    }()});
    Deliver(7, 6, ByteWriter().U8(1).U8(2).U16(5).Raw(Candidate(7, "A")).Raw(Candidate(8, "B")).Raw(Candidate(9, "C"))
                      .Raw(Candidate(7, "A2")).Raw(Candidate(0, "Z")));
    ASSERT_EQ(party()->Candidates.size(), 3u);
    EXPECT_EQ(party()->FindCandidate(8).Value24, 3) << "known to the group and a friend: 3";
    EXPECT_EQ(party()->FindCandidate(9).Value24, 1);
    EXPECT_EQ(party()->FindCandidate(7).Name->ToUtf8(), "A2") << "the later record of an id";
    EXPECT_EQ(party()->GetCandidate(0).Value0, 8);
    EXPECT_EQ(party()->GetCandidate(1).Value0, 9);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kNavigate, 35), 1);
    // A click invites once; the request flag puts it first.
    TakeSent();
    party()->OnCandidateButton(2);
    party()->OnCandidateButton(party()->IndexOfCandidate(7));
    EXPECT_EQ(TakeSent(), Lines{Sent(7, 1, ByteWriter().U32(7))});
    EXPECT_EQ(TakeMessages(), Lines{"7:T20882"});
    EXPECT_EQ(party()->FindCandidate(7).Value25, 1);
    MemberBrief a = party()->FindCandidate(7), b = party()->FindCandidate(8), c = party()->FindCandidate(9);
    EXPECT_LT(Mod7Ctrl::CompareCandidates(a, b), 0);
    EXPECT_LT(Mod7Ctrl::CompareCandidates(b, c), 0);
    EXPECT_EQ(Mod7Ctrl::CompareCandidates(c, c), 0);
    // The invitation answered: the row's button works again.
    party()->OnInviteAnswered(6, 7);
    EXPECT_EQ(party()->FindCandidate(7).Value25, 0);
    EXPECT_EQ(TakeMessages(), Lines{"7:T28140(A2)"});
    Deliver(7, 6, ByteWriter().U8(3).U8(1));
    EXPECT_EQ(party()->Candidates.size(), 3u) << "a refusal keeps the list";
}

TEST_F(PartyTest, AnInvitationAsksInATimedBoxThatRefusesWhenItRunsOut)
{
    UseTexts({21321, 20688});
    UseText(21320, "T21320({0})");
    // Button 0 and button 1 refuse (answer 2), button 2 accepts (answer 1); the minute's end presses button 1.
    const struct
    {
        int button;
        uint8_t answer;
    } cases[] = {{0, 2}, {1, 2}, {2, 1}};
    for (const auto& c : cases)
    {
        ui.dialogs.clear();
        party()->ShowInviteDialog(7, System::String::New("Sun"));
        ASSERT_EQ(ui.dialogs.size(), 1u);
        const RecordingGameUi::Dialog d = ui.dialogs[0];
        EXPECT_EQ(d.title, "T21321");
        EXPECT_NE(d.body.find("Sun"), std::string::npos) << d.body;
        EXPECT_TRUE(d.threeButtons);
        EXPECT_EQ(d.button1, "T20688");
        EXPECT_EQ(d.minutes, 1);
        EXPECT_EQ(d.autoClick, 1);
        EXPECT_EQ(d.mode, 4);
        EXPECT_EQ(party()->PendingInviterId, 7);
        (c.button == 0 ? d.onButton0 : c.button == 1 ? d.onButton1 : d.onButton)();
        EXPECT_EQ(TakeSent(), Lines{Sent(7, 10, ByteWriter().U8(c.answer).U32(7))}) << c.button;
        EXPECT_EQ(party()->PendingInviterId, 0);
    }
}

// A party applied to stays applied when its list is shown again (the other tab and back), and its
// Join sends no second application.
TEST_F(PartyTest, AnApplicationStaysAppliedThroughAListShownAgainAndGoesOutOnce)
{
    const auto parties = [this] {
        Deliver(7, 6, ByteWriter().U8(1).U8(1).U16(2).Raw(Candidate(7, "A")).Raw(Candidate(9, "C")));
    };
    parties();
    TakeSent();
    party()->OnCandidateButton(party()->IndexOfCandidate(7));
    EXPECT_EQ(TakeSent(), Lines{Sent(7, 9, ByteWriter().U32(7))});
    Deliver(7, 6, ByteWriter().U8(1).U8(2).U16(1).Raw(Candidate(8, "B")));
    parties();
    EXPECT_EQ(party()->FindCandidate(7).Value25, 1) << "still applied";
    EXPECT_EQ(party()->FindCandidate(9).Value25, 0);
    party()->OnCandidateButton(party()->IndexOfCandidate(7));
    EXPECT_TRUE(TakeSent().empty()) << "no second (7,9) for the same party";
    party()->ResetAll();
    parties();
    EXPECT_EQ(party()->FindCandidate(7).Value25, 0) << "a new account has applied to none";
}

TEST_F(PartyTest, ApplicationsAndTheJoinQuery)
{
    party()->SendJoinQuery(7, System::String::New("Sun"));
    EXPECT_EQ(TakeSent(), Lines{Sent(7, 17, ByteWriter().U32(7))});
    // The author is here: the application goes at once; elsewhere the travel dialog asks first.
    Deliver(7, 17, ByteWriter().U8(0).U8(1).U16(0).U8(1).U32(50));
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].body, "T21619(Sun, 50)");
    EXPECT_TRUE(TakeSent().empty());
    ui.dialogs[0].onButton();
    EXPECT_EQ(TakeSent(), Lines{Sent(7, 9, ByteWriter().U32(7))});
    EXPECT_EQ(party()->TargetId, 7);
    EXPECT_EQ(party()->TargetName->ToUtf8(), "Sun");
    // The application answered: 2 gives the row back, or 21471 without it.
    Deliver(7, 10, ByteWriter().U8(2));
    EXPECT_EQ(TakeMessages(), Lines{"7:T21471"});
    Deliver(7, 10, ByteWriter().U8(1));
    EXPECT_EQ(party()->TargetId, 0);
    Deliver(7, 9, ByteWriter().U8(2));
    Deliver(7, 9, ByteWriter().U8(14));
    EXPECT_EQ(TakeMessages(), Lines{"7:T28138"});
    // The server's leave ends the party and the candidates stay until the reset.
    Deliver(7, 4, Member(1, 7, "Sun"));
    party()->Candidates.push_back(MemberBrief::Create());
    Deliver(7, 7, ByteWriter().U8(1));
    EXPECT_FALSE(party()->IsActive());
    EXPECT_EQ(party()->Candidates.size(), 1u);
    party()->ResetAll();
    EXPECT_TRUE(party()->Candidates.empty());
    EXPECT_EQ(Mod7Ctrl::ComparePairs(1, 5, 2, 9), 1);
    EXPECT_EQ(Mod7Ctrl::ComparePairs(1, 5, 1, 9), 0);
}
} // namespace
} // namespace ChatTest
