// Private conversations and partner summaries, the block list (requests, replies, preferences) and
// the player summary reply (1,5) routed by purpose to the chat, the mailbox and the player card.
#include "Game/Chat/ChatCtrl.h"
#include "Game/Chat/WindowCalls.h"
#include "Game/Chat/Mod1Sub5Ctrl.h"
#include "Game/Chat/Win104Ctrl.h"
#include "Game/Records/Record.h"
#include "Game/Text/GameText.h"
#include "Tests/Game/Chat/ChatTestSupport.h"
#include "Tests/Game/PlayerGroup/RecordingWin138.h"

namespace ChatTest
{
namespace
{
using namespace Game;
using System::String;

ChatMessage Private(int32_t from, int32_t to, const std::string& text)
{
    ChatMessage m = ChatMessage::Create();
    m.Channel = 5;
    m.FromId = from;
    m.ToId = to;
    m.Sender.PlayerId = from;
    m.Sender.Name = String::New("P" + std::to_string(from));
    m.Receiver.PlayerId = to;
    m.Text = String::New(text);
    return m;
}

class ConversationTest : public ChatFixture
{
protected:
    ChatCtrl* chat() { return ChatCtrl::Instance(); }
    static std::string Ask(uint8_t purpose, std::initializer_list<uint32_t> ids)
    {
        ByteWriter w;
        w.U8(purpose).U8(static_cast<uint8_t>(ids.size()));
        for (uint32_t id : ids)
            w.U32(id);
        return Sent(1, 5, w);
    }
};

TEST_F(ConversationTest, BothDirectionsOfAPartnerShareOneConversation)
{
    const int32_t own = static_cast<int32_t>(kOwnId);
    chat()->AddMessage(Private(own, 42, "to 42"));
    chat()->AddMessage(Private(42, own, "from 42"));
    chat()->AddMessage(Private(43, own, "from 43"));
    EXPECT_EQ(chat()->CountConversations(), 2);
    EXPECT_EQ(chat()->GetConversationCount(1), 2) << "42's conversation, now behind 43's";
    EXPECT_EQ(chat()->GetConversationMessage(1, 0).Text->ToUtf8(), "from 42");
    EXPECT_EQ(chat()->FindConversation(42), 1);
    EXPECT_EQ(chat()->FindConversation(99), 0) << "an unknown partner answers 0 too";
    EXPECT_EQ(chat()->LastOwnPartnerId, 42u);
    EXPECT_TRUE(chat()->KnownPlayers.count(43));
    EXPECT_FALSE(chat()->KnownPlayers.count(own));
    EXPECT_EQ(chat()->GetConversationMessage(0, 5).Channel, 0);
    EXPECT_EQ(chat()->GetConversationCount(-1), 0);
    EXPECT_EQ(chat()->GetConversationCount(30), chat()->GetConversationCount(0));
}

TEST_F(ConversationTest, AFullSetLosesItsNewestConversationAndEmptyTextsStartOnly)
{
    const int32_t own = static_cast<int32_t>(kOwnId);
    for (int32_t partner = 100; partner < 130; ++partner)
        chat()->AddMessage(Private(partner, own, "hi"));
    ASSERT_EQ(chat()->CountConversations(), 30);
    chat()->AddMessage(Private(200, own, "new"));
    EXPECT_EQ(chat()->CountConversations(), 30);
    EXPECT_EQ(chat()->FindConversation(200), 0);
    EXPECT_EQ(chat()->GetConversationMessage(29, 0).FromId, 100) << "the oldest stays";
    EXPECT_EQ(chat()->FindConversation(129), 0) << "the most recently started one went";
    chat()->AddMessage(Private(300, own, ""));
    EXPECT_EQ(chat()->GetConversationCount(0), 1) << "an empty text starts a conversation";
    chat()->AddMessage(Private(300, own, ""));
    EXPECT_EQ(chat()->GetConversationCount(0), 1) << "but is not added to one";
}

TEST_F(ConversationTest, SendersAreAskedForWithPurpose103AndTheCardOpens)
{
    UseTexts({220006});
    LoadWindow(103);
    chatWindow()->currentChannel = 2;
    ChatMessage line = Private(42, 0, "hello");
    line.Channel = 2;
    line.ToId = 0;
    chat()->AddMessage(line);
    chat()->SelectMessage(0);
    EXPECT_EQ(TakeSent(), Lines{Ask(103, {42})});
    EXPECT_EQ(chat()->PendingInfoAction, 1);
    Deliver(1, 5, ByteWriter().U8(103).U8(1).Raw(Brief(42, "Sun")));
    EXPECT_EQ(chat()->PendingInfoAction, 0);
    EXPECT_TRUE(chat()->PrivateTabReady);
    EXPECT_EQ(Mod1Sub5Ctrl::Instance()->Profile.Name->ToUtf8(), "Sun");
    EXPECT_EQ(Mod1Sub5Ctrl::Instance()->ProfileId, 42);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kOpen, 108), 1);
    EXPECT_EQ(ChatWindowCalls::Mode, 0);
    // A partner's summary for the private tab opens no card.
    chat()->RequestPartnerInfo(43);
    EXPECT_EQ(TakeSent(), Lines{Ask(103, {43})});
    chat()->PartnerId = 43;
    Deliver(1, 5, ByteWriter().U8(103).U8(1).Raw(Brief(43, "Ma")));
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kOpen, 108), 1);
    EXPECT_EQ(chatWindow()->GetCurrentChannel(), 5);
    // Nothing is asked for 0 or for the player.
    chat()->RequestPartnerInfo(0);
    chat()->RequestPartnerInfo(kOwnId);
    EXPECT_TRUE(TakeSent().empty());
    // With 30 conversations a tap in a channel tab is refused; on the combined tab it goes through.
    for (int32_t partner = 100; partner < 130; ++partner)
        chat()->AddMessage(Private(partner, static_cast<int32_t>(kOwnId), "hi"));
    chat()->SelectMessage(0);
    EXPECT_EQ(TakeMessages(), Lines{"7:T220006"});
    chatWindow()->currentChannel = 100;
    chat()->SelectMessage(0);
    EXPECT_EQ(TakeSent(), Lines{Ask(103, {42})});
}

TEST_F(ConversationTest, SummariesGoWhereTheirPurposeSays)
{
    // The card's own purpose replaces the shown player and opens the card; 105 opens it over the
    // friends window that asked, whose place it leaves alone.
    Mod1Sub5Ctrl::RequestProfile(7);
    Mod1Sub5Ctrl::RequestProfile(kOwnId);
    Mod1Sub5Ctrl::RequestProfile(0);
    EXPECT_EQ(TakeSent(), Lines{Ask(108, {7})});
    Deliver(1, 5, ByteWriter().U8(108).U8(1).Raw(Brief(7, "Sun")));
    EXPECT_EQ(Mod1Sub5Ctrl::Instance()->Profile.PlayerId, 7);
    Deliver(1, 5, ByteWriter().U8(105).U8(1).Raw(Brief(8, "Liu")));
    EXPECT_EQ(Mod1Sub5Ctrl::Instance()->Profile.PlayerId, 8);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kOpen, 108), 2);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kNavigate, 2), 0);
    // A record cut short is not handed on; the purposes 101, 102, 106, 107 are ignored.
    Deliver(1, 5, ByteWriter().U8(108).U8(1).Raw(Bytes(40, 0)));
    EXPECT_EQ(Mod1Sub5Ctrl::Instance()->Profile.PlayerId, 8);
    Deliver(1, 5, ByteWriter().U8(106).U8(1).Raw(Brief(9, "Ma")));
    EXPECT_EQ(Mod1Sub5Ctrl::Instance()->Profile.PlayerId, 8);
    // Purpose 137 reaches the group controller, which shows the player's card; 138 only while its
    // window is shown.
    TakeCalls();
    Deliver(1, 5, ByteWriter().U8(137).U8(1).Raw(Brief(9, "Ma")));
    EXPECT_EQ(Mod1Sub5Ctrl::Instance()->Profile.PlayerId, 9);
    RecordingWin138 groupActivities;
    Deliver(1, 5, ByteWriter().U8(138).U8(1).Raw(Brief(9, "Ma")));
    LoadWindow(138);
    Deliver(1, 5, ByteWriter().U8(138).U8(1).Raw(Brief(9, "Ma")));
    EXPECT_EQ(TakeCalls(), (Lines{"Win138View.OnRankingNames([9])"}));
    // The texts of the card.
    UseTexts({21461, 20948});
    EXPECT_EQ(Mod1Sub5Ctrl::GetTitleText(0)->ToUtf8(), "T21461");
    EXPECT_EQ(Mod1Sub5Ctrl::GetTitleText(1)->ToUtf8(), "T20948");
    EXPECT_EQ(Mod1Sub5Ctrl::GetGroupNameText(String::New(std::u16string(4, GameText::kPadding)))->ToUtf8(), "T21461");
    // A player of no step yet: the row says so rather than standing empty.
    EXPECT_EQ(Mod1Sub5Ctrl::GetStepText(0)->ToUtf8(), "T21461");
}

TEST_F(ConversationTest, TheBlockListFollowsTheServerAndIsKeptInThePreferences)
{
    UseTexts({220226, 220068, 220069});
    ChatCtrl::PendingBlockKind = 1;
    chat()->BlockTargetId = 7;
    chat()->SendBlockRequest(1, {7});
    ByteWriter reply;
    reply.U8(0).U32(7).U32(0).U32(9);
    for (int i = 3; i < 30; ++i)
        reply.U32(0);
    Deliver(8, 54, reply);
    EXPECT_EQ(chat()->BlockList.Ids, (std::vector<uint32_t>{7, 9})) << "the server already listed 7: not twice";
    EXPECT_EQ(TakeMessages(), Lines{"7:T220068"});
    EXPECT_EQ(TakeSent(), (Lines{Sent(8, 54, ByteWriter().U8(1).U8(1).U32(7)), Ask(100, {7, 9})}));
    EXPECT_EQ(prefs.values[ChatCtrl::kBlockListKey], "{\"Ids\":[7,9]}");
    EXPECT_TRUE(chat()->IsBlocked(7));
    EXPECT_FALSE(chat()->IsBlocked(0));
    // The summaries put the online players first.
    Deliver(1, 5, ByteWriter().U8(100).U8(2).Raw(Brief(7, "Sun", 0)).Raw(Brief(9, "Ma", 1)));
    EXPECT_EQ(chat()->BlockList.Ids, (std::vector<uint32_t>{9, 7}));
    ASSERT_EQ(chat()->BlockedPlayers.size(), 2u);
    // Blocked players' lines are dropped.
    Deliver(8, 1, ByteWriter().U8(2).Raw(Brief(9, "Ma")).U8(1).Str("hi"));
    EXPECT_EQ(chat()->GetChannelCount(2), 0);
    // Result 1 keeps the list; an all-zero list empties it and asks for nothing.
    Deliver(8, 54, ByteWriter().U8(1).Raw(Bytes(120, 0)));
    EXPECT_EQ(TakeMessages(), Lines{"7:T220226"});
    EXPECT_EQ(chat()->BlockList.Ids.size(), 2u);
    TakeSent();
    LoadWindow(103);
    chat()->Unblock(9);
    Deliver(8, 54, ByteWriter().U8(0).Raw(Bytes(120, 0)));
    EXPECT_TRUE(chat()->BlockList.Ids.empty());
    EXPECT_EQ(TakeSent(), Lines{Sent(8, 54, ByteWriter().U8(1).U8(2).U32(9))});
    EXPECT_EQ(ReplySink::LinesOf("ChatWindow", "ShowBlockedEmptyHint").size(), 1u);
    // A new controller reads the stored list back; a text that is no list gives an empty one.
    prefs.values[ChatCtrl::kBlockListKey] = "{\"Ids\":[5,6]}";
    ReleaseChatControllers();
    EXPECT_EQ(ChatCtrl::Instance()->BlockList.Ids, (std::vector<uint32_t>{5, 6}));
    for (const char* bad : {"{\"Ids\":[-1]}", "[1,2]", "{\"Ids\":\"x\"}", "{", ""})
    {
        prefs.values[ChatCtrl::kBlockListKey] = bad;
        ReleaseChatControllers();
        EXPECT_TRUE(ChatCtrl::Instance()->BlockList.Ids.empty()) << bad;
    }
}
} // namespace
} // namespace ChatTest
