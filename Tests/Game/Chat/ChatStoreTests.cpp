// The chat's message lists: intake by channel, the ten-message lists and the combined list, the
// voice marker, the toggles and the reset; the text helpers of the chat window.
#include "Game/Chat/ChatCtrl.h"
#include "Game/Chat/WindowCalls.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Records/Record.h"
#include "Tests/Game/Chat/ChatTestSupport.h"

namespace ChatTest
{
namespace
{
using namespace Game;

ChatMessage Message(uint8_t channel, int32_t from, const std::string& text, double seconds = 0)
{
    ChatMessage m = ChatMessage::Create();
    m.Channel = channel;
    m.FromId = from;
    m.Sender.PlayerId = from;
    m.Text = System::String::New(text);
    m.Time = m.Time.AddSeconds(seconds);
    return m;
}

std::string TextOf(const ChatMessage& m) { return m.Text ? m.Text->ToUtf8() : std::string(); }

class ChatStoreTest : public ChatFixture
{
protected:
    ChatCtrl* chat() { return ChatCtrl::Instance(); }
};

TEST_F(ChatStoreTest, IntakeFilesByChannelAndDropsWhatItMust)
{
    struct Case
    {
        const char* what;
        uint8_t channel;
        int32_t from;
        uint8_t sceneMode;
        bool hideChannel;
        bool stored;
    };
    const Case cases[] = {
        {"a public line", 1, 7, 1, false, true},
        {"channel 0 itself", 0, 7, 1, false, false},
        {"a notice channel", 8, 7, 1, false, false},
        {"scene mode 0", 1, 7, 0, false, false},
        {"another player's line of a hidden channel", 2, 7, 1, true, false},
        {"the player's own line of a hidden channel", 2, static_cast<int32_t>(kOwnId), 1, true, true},
    };
    for (const Case& c : cases)
    {
        ReleaseChatControllers();
        services.sceneMode = c.sceneMode;
        chat()->SetChannelHidden(c.channel < 7 ? c.channel : 0, c.hideChannel);
        chat()->AddMessage(Message(c.channel, c.from, "hi"));
        EXPECT_EQ(chat()->GetChannelCount(0), c.stored ? 1 : 0) << c.what;
        EXPECT_EQ(ChatCtrl::ChannelNew[c.channel < 7 ? c.channel : 0], c.stored) << c.what;
    }
}

TEST_F(ChatStoreTest, ListsKeepTheTenNewestAndTheCombinedListHoldsChannelsOneToFour)
{
    for (int i = 0; i < 11; ++i)
        chat()->AddMessage(Message(1, 7, "one " + std::to_string(i), i));
    for (int i = 0; i < 10; ++i)
        for (uint8_t channel : {2, 3, 4})
            chat()->AddMessage(Message(channel, 7, "x", 20 + i));
    chat()->AddMessage(Message(5, 7, "private", 40));
    chat()->AddMessage(Message(6, 0, "system", 41));
    EXPECT_EQ(chat()->GetChannelCount(1), 10);
    EXPECT_EQ(TextOf(chat()->GetChannelMessage(1, 0)), "one 10");
    EXPECT_EQ(TextOf(chat()->GetChannelMessage(1, 9)), "one 1") << "the oldest went";
    EXPECT_EQ(chat()->GetChannelCount(0), 10);
    EXPECT_EQ(chat()->GetAllCount(), 40);
    for (int i = 0; i < chat()->GetAllCount(); ++i)
        EXPECT_LT(chat()->GetAllMessage(i).Channel, 5) << i;
    EXPECT_EQ(TextOf(chat()->GetLatestMessage()), "private") << "the system line is skipped";
    EXPECT_EQ(chat()->GetAllMessage(chat()->GetAllCount()).Channel, 0) << "one past the end";
    EXPECT_EQ(chat()->GetChannelMessage(7, 0).Channel, 0);
    EXPECT_EQ(chat()->GetChannelCount(-1), 0);
}

TEST_F(ChatStoreTest, TheWindowFollowsNewLinesUnlessExpanded)
{
    LoadWindow(103);
    chat()->AddMessage(Message(2, 7, "hello"));
    EXPECT_EQ(ReplySink::LinesOf("ChatWindow", "SetMode"), Lines{"ChatWindow.SetMode(1)"});
    EXPECT_EQ(ChatWindowCalls::Mode, 0) << "the bar with a new line is never the kept mode";
    EXPECT_EQ(chat()->LastNewChannel, 2);
    ChatWindowCalls::Mode = 2;
    chat()->AddMessage(Message(3, 7, "again"));
    EXPECT_EQ(chat()->LastNewChannel, 2) << "expanded: no new-line channel";
    ChatWindowCalls::Mode = 0;
    chat()->AddMessage(Message(6, 0, "news"));
    EXPECT_EQ(ReplySink::LinesOf("ChatWindow", "SetMode").size(), 1u) << "a system line keeps the bar as it is";
    EXPECT_EQ(chat()->LastNewChannel, 6);
    EXPECT_EQ(ReplySink::LinesOf("ChatWindow", "RefreshChannelView").size(), 3u);
}

TEST_F(ChatStoreTest, AVoiceIsMarkedPlayedInItsListAndInListZero)
{
    ChatMessage voice = Message(2, 7, "voice");
    voice.ContentKind = 2;
    voice.ExtraFlag = 1;
    chat()->AddMessage(voice);
    chat()->AddMessage(Message(2, 7, "later", 5));
    const ChatMessage stored = chat()->GetChannelMessage(2, 1);
    chat()->MarkVoicePlayed(stored, 1);
    EXPECT_EQ(chat()->GetChannelMessage(2, 1).ExtraFlag, 0);
    EXPECT_EQ(chat()->GetChannelMessage(0, 1).ExtraFlag, 0);
    EXPECT_EQ(chat()->GetAllMessage(1).ExtraFlag, 0);
}

TEST_F(ChatStoreTest, ResetEmptiesTheListsAndKeepsTheServerTexts)
{
    LoadWindow(103);
    chat()->AddMessage(Message(1, 7, "hi"));
    chat()->MinChatLevel = 9;
    chat()->VoiceState = 4;
    chat()->SetChannelHidden(3, true);
    ChatCtrl::VoiceInputMode = 1;
    ChatWindowCalls::Mode = 2;
    chat()->Reset();
    EXPECT_EQ(chat()->GetChannelCount(0), 0);
    EXPECT_EQ(chat()->GetAllCount(), 0);
    EXPECT_EQ(chat()->VoiceState, 0);
    EXPECT_EQ(chat()->MinChatLevel, 9);
    EXPECT_FALSE(chat()->IsChannelHidden(3));
    EXPECT_EQ(ChatCtrl::VoiceInputMode, 0);
    EXPECT_EQ(ChatWindowCalls::Mode, 0);
    EXPECT_EQ(chatWindow()->GetCurrentChannel(), 100);
}

TEST_F(ChatStoreTest, NoticeEntriesBecomeSystemLinesAndKind50IsPassedOn)
{
    UseText(20881, "{0} x{1}");
    System::Ref<System::Array<ItemRow>> items = System::Array<ItemRow>::New(1);
    (*items)[0] = NewRecord<ItemRow>();
    (*items)[0].id = 8;
    (*items)[0].nameTextId = 31000;
    ConfigTables::FillItemRows(items);
    UseTexts({31000});
    chat()->AddNoticeMessages({{8, 3}, {50, 1}, {8, 2}});
    EXPECT_EQ(chat()->GetChannelCount(6), 2);
    EXPECT_EQ(TextOf(chat()->GetChannelMessage(6, 0)), "T31000 x2");
    EXPECT_EQ(services.TakeCalls(), Lines{"OnRankNotice()"});
    chat()->AddNoticeMessages({});
    EXPECT_TRUE(services.TakeCalls().empty());
}

TEST_F(ChatStoreTest, EmoticonCodesBecomeTheirPicturesWhereTheyStand)
{
    UseText(21544, "<quad name={0}>");
    struct Case
    {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"no code", "no code"},
        {"#5", "<quad name=05> "},
        {"#22 stays", "#22 stays"},
        {"#22 then #5", "#22 then <quad name=05> "},
        {"#01#21", "<quad name=01> <quad name=21> "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chat()->ExpandEmoticons(System::String::New(c.text))->ToUtf8(), c.shown) << c.text;
    EXPECT_EQ(ChatCtrl::CountEmoticonCodes(System::String::New("#1#2 #33")), 3);
    EXPECT_EQ(ChatCtrl::NormaliseEmoticons(System::String::New("#1a#22"))->ToUtf8(), "#01a#22");
}

TEST_F(ChatStoreTest, PhrasesTitlesAndLinkItems)
{
    UseTexts({220054, 220061, 220045, 220051, 220071, 220074});
    chat()->LoadDefaultPhrases();
    EXPECT_EQ(chat()->QuickPhrases[0]->ToUtf8(), "T220054");
    EXPECT_EQ(chat()->QuickPhrases[7]->ToUtf8(), "T220061");
    EXPECT_EQ(ChatCtrl::GetExtrasTitle(0)->ToUtf8(), "T220045");
    EXPECT_EQ(ChatCtrl::GetExtrasTitle(5)->ToUtf8(), "T220051");
    EXPECT_EQ(ChatCtrl::GetExtrasTitle(6)->ToUtf8(), "");
    EXPECT_EQ(ChatCtrl::GetSettingsTitle(2)->ToUtf8(), "T220074");
    EXPECT_EQ(ChatCtrl::GetSettingsTitle(3)->ToUtf8(), "");
    // Without a bag there is nothing to link; a kind outside the table keeps the list.
    chat()->LinkItems = {std::make_shared<ItemInfo>()};
    EXPECT_TRUE(chat()->BuildLinkItemList(6).empty());
    EXPECT_EQ(chat()->LinkItems.size(), 1u);
    EXPECT_TRUE(chat()->BuildLinkItemList(4).empty());
    EXPECT_TRUE(chat()->LinkItems.empty());
}

TEST_F(ChatStoreTest, RichTextOfOtherPlayersIsTakenOut)
{
    EXPECT_EQ(StripRichText(System::String::New("<color=#ff0000>red</color> <b>x</b> 1<2"))->ToUtf8(), "red x 1<2");
    EXPECT_EQ(StripRichText(System::String::New("<size=40>big</size><quad name=a>"))->ToUtf8(), "big");
}
} // namespace
} // namespace ChatTest
