// Sending chat messages and the chat reply: the requests (8,1) byte for byte, the text check, the
// repetition window, the length rules, the channel checks, and reply (8,1) of every channel.
#include "Game/Chat/ChatCtrl.h"
#include "Game/Chat/WindowCalls.h"
#include "Game/Chat/Mod7Ctrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Player/PlayerData.h"
#include "Game/Records/Record.h"
#include "Game/Text/GameText.h"
#include "Tests/Game/Chat/ChatTestSupport.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace ChatTest
{
namespace
{
using namespace Game;
using System::Ref;
using System::String;

Ref<String> S(const char* text) { return String::New(text); }

class ChatSendTest : public ChatFixture
{
protected:
    void SetUp() override
    {
        ChatFixture::SetUp();
        UseTexts({220001, 220002, 220003, 220005, 220062, 220063, 220090, 220217, 28080, 220117});
    }
    ChatCtrl* chat() { return ChatCtrl::Instance(); }
    // A text sent on channel 1 (wire 1), as the server receives it.
    static std::string TextFrame(uint8_t wire, const std::string& receiver, const std::string& text)
    {
        return Sent(8, 1, ByteWriter().U8(wire).Str(receiver).U8(1).Str(text));
    }
};

TEST_F(ChatSendTest, ATextGoesOutOnItsWireChannel)
{
    struct Case
    {
        int32_t channel;
        uint8_t wire;
    };
    for (const Case c : {Case{1, 1}, Case{0, 1}, Case{100, 1}, Case{2, 2}, Case{5, 4}})
    {
        chat()->SendText(c.channel, 0, S(("line " + std::to_string(c.channel)).c_str()), S("Bob"));
        EXPECT_EQ(TakeSent(), Lines{TextFrame(c.wire, "Bob", "line " + std::to_string(c.channel))}) << c.channel;
    }
    // Trailing blanks are not sent.
    chat()->SendText(1, 0, S("trimmed   "), S(""));
    EXPECT_EQ(TakeSent(), Lines{TextFrame(1, "", "trimmed")});
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(ChatSendTest, RefusalsShowTheirTextAndSendNothing)
{
    System::Ref<System::Array<BannedWordRow>> words = System::Array<BannedWordRow>::New(2);
    (*words)[0] = NewRecord<BannedWordRow>();
    (*words)[0].word = S("bad");
    (*words)[1] = NewRecord<BannedWordRow>();
    (*words)[1].word = S("fine");
    (*words)[1].exempt = 1;
    GameText::SetReservedWords(words);
    chat()->BlockList.Ids = {77};
    chat()->MinChatLevel = 40;
    struct Case
    {
        const char* what;
        int32_t channel;
        uint32_t receiver;
        const char* text;
        const char* message; // empty: sent
    };
    const Case cases[] = {
        {"only blanks", 2, 0, "   ", "7:T220001"},
        {"a forbidden word", 2, 0, "bad", "7:T28080"},
        {"a word exempt in chat", 2, 0, "fine", ""},
        {"a blocked receiver", 5, 77, "hello", "7:T220090"},
        {"the party channel without a party", 4, 0, "hello party", "7:T220003"},
        {"channel 1 below the chat level", 1, 0, "hello one", "7:T220217"},
        {"the combined tab below the chat level", 100, 0, "hello all", "7:T220217"},
        {"the group channel without a group", 3, 0, "hello group", "7:T220005"},
        {"seven codes", 2, 0, "#1#2#3#4#5#6#7", "7:T220063"},
        {"six codes in 19 units", 2, 0, "#1#2#3#4#5#6abcdefg", "7:T220062"},
        {"six codes in 18 units", 2, 0, "#1#2#3#4#5#6abcdef", ""},
        {"five codes normalised to 18 units", 2, 0, "#1#2#3#4#5abc", "7:T220062"},
        {"five codes normalised to 17 units", 2, 0, "#1#2#3#4#5ab", ""},
        {"no code, no limit", 2, 0, "a text far longer than any emoticon rule would ever allow", ""},
    };
    for (const Case& c : cases)
    {
        TakeSent();
        chat()->SendText(c.channel, c.receiver, S(c.text), S(""));
        const bool sent = *c.message == 0;
        EXPECT_EQ(TakeSent().size(), sent ? 1u : 0u) << c.what;
        EXPECT_EQ(TakeMessages(), sent ? Lines{} : Lines{c.message}) << c.what;
    }
    GameText::SetReservedWords(nullptr);
}

// A text table of the game sample's rows alone ({"id": N, "text": "..."}, as its descriptions
// write them).
void UseSampleTexts()
{
    ConfigTables::SetTextTable(ConfigTables::TextTable::New());
    ConfigTables::TextTable* table = ConfigTables::GetTextTable();
    for (const auto& file : std::filesystem::directory_iterator(GAME_SAMPLE_CONTENT))
    {
        std::ifstream in(file.path());
        std::stringstream all;
        all << in.rdbuf();
        const std::string text = all.str();
        const std::string head = "{\"id\": ", middle = ", \"text\": \"";
        for (size_t at = text.find(head); at != std::string::npos; at = text.find(head, at + 1))
        {
            size_t pos = at + head.size();
            const size_t digits = text.find_first_not_of("0123456789", pos);
            if (digits == pos || text.compare(digits, middle.size(), middle) != 0)
                continue;
            const int32_t id = std::stoi(text.substr(pos, digits - pos));
            std::string value;
            for (pos = digits + middle.size(); pos < text.size() && text[pos] != '"'; ++pos)
                value += text[pos] == '\\' && pos + 1 < text.size() ? text[++pos] : text[pos];
            table->Remove(id);
            table->Add(id, String::New(value));
        }
    }
}

// Every refusal of a chat line and every answer to a letter shows a text of the sample's own: none
// is shown empty.
TEST_F(ChatSendTest, TheSampleSaysWhyALineOrALetterIsNotSent)
{
    UseSampleTexts();
    chat()->MinChatLevel = 40;
    chat()->BlockList.Ids = {77};
    const struct
    {
        int32_t channel;
        uint32_t receiver;
        const char* text;
    } refusals[] = {{2, 0, "   "}, {5, 77, "hello"}, {4, 0, "hello party"}, {1, 0, "hello one"}, {3, 0, "hello group"},
                    {2, 0, "#1#2#3#4#5#6#7"}, {2, 0, "#1#2#3#4#5#6abcdefg"}};
    for (const auto& r : refusals)
    {
        chat()->SendText(r.channel, r.receiver, S(r.text), S(""));
        const Lines shown = TakeMessages();
        ASSERT_EQ(shown.size(), 1u) << r.text;
        EXPECT_GT(shown[0].size(), 2u) << r.text << " is refused without a word";
    }
    for (int i = 0; i < 4; ++i)
        chat()->SendText(2, 0, S("again"), S(""));
    Lines shown = TakeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_GT(shown[0].size(), 2u) << "a repeated line is refused without a word";
    for (uint8_t code = 1; code <= 11; ++code)
    {
        Deliver(8, 1, ByteWriter().U8(255).U8(code));
        shown = TakeMessages();
        ASSERT_EQ(shown.size(), 1u) << int(code);
        EXPECT_GT(shown[0].size(), 2u) << "the server's refusal " << int(code) << " shows no text";
    }
    LoadWindow(104);
    for (uint8_t code = 0; code <= 4; ++code)
    {
        Deliver(8, 10, ByteWriter().U8(code));
        shown = TakeMessages();
        ASSERT_EQ(shown.size(), 1u) << int(code);
        EXPECT_GT(shown[0].size(), 2u) << "the letter's answer " << int(code) << " shows no text";
    }
}

TEST_F(ChatSendTest, TheSameTextGoesOutThreeTimesInTenSeconds)
{
    for (int i = 0; i < 3; ++i)
        chat()->SendText(2, 0, S("again"), S(""));
    EXPECT_EQ(TakeSent().size(), 3u);
    chat()->SendText(2, 0, S("again"), S(""));
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_EQ(TakeMessages(), Lines{"7:T220002"});
    SetServerTime(46000.5 + 11.0 / 86400);
    chat()->SendText(2, 0, S("again"), S(""));
    EXPECT_EQ(TakeSent().size(), 1u);
    EXPECT_EQ(chat()->RepeatCount, 1);
    chat()->SendText(2, 0, S("other"), S(""));
    EXPECT_EQ(chat()->RepeatCount, 0);
}

TEST_F(ChatSendTest, LinksTextsWithValuesAndVoiceNotices)
{
    System::Ref<System::Array<ItemRow>> items = System::Array<ItemRow>::New(1);
    (*items)[0] = NewRecord<ItemRow>();
    (*items)[0].id = 8;
    (*items)[0].nameTextId = 31000;
    ConfigTables::FillItemRows(items);
    System::Ref<System::Array<RoleRow>> roles = System::Array<RoleRow>::New(1);
    (*roles)[0] = NewRecord<RoleRow>();
    (*roles)[0].id = 3;
    (*roles)[0].nameTextId = 32000;
    ConfigTables::FillRoleRows(roles);
    RoleRecord record = NewRecord<RoleRecord>();
    record.roleId = 3;
    PlayerData::Instance()->SetRole(5, record, false);
    UseTexts({31000, 32000});
    UseText(28106, "{0} ({1})");
    EquipRecord item = NewRecord<EquipRecord>();
    item.itemId = 8;
    chat()->SendItemLink(4, 0, item, S("Bob"), true);
    const Lines sent = TakeSent();
    ASSERT_EQ(sent.size(), 1u) << "links to the party channel need no party";
    // The player's own name goes as the receiver while no partner is chosen.
    EXPECT_EQ(sent[0].rfind(Sent(8, 1, ByteWriter().U8(5).Str("Alice").U8(4).Str("T31000")), 0), 0u) << sent[0];
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kOpen, 103), 0) << "stay: the window is left as it is";
    OwnedEquipRecord entry = OwnedEquipRecord::Create();
    entry.Equip.itemId = 8;
    entry.Value56 = 12;
    chat()->SendItemEntryLink(2, 0, entry, S("Bob"), false);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kOpen, 103), 1);
    const Lines entrySent = TakeSent();
    ASSERT_EQ(entrySent.size(), 1u);
    EXPECT_EQ(entrySent[0].rfind(Sent(8, 1, ByteWriter().U8(2).Str("Alice").U8(5).Str("T31000 (12)")), 0), 0u) << entrySent[0];
    services.roleSlots = {3, 5};
    chat()->SendRoleSlotLink(0, 0, 1, S("Bob"), true);
    const Lines role = TakeSent();
    ASSERT_EQ(role.size(), 1u);
    EXPECT_EQ(role[0], Sent(8, 1, ByteWriter().U8(0).Str("Alice").U8(6).Str("T32000").U8(5))) << "the slot at the position";

    chat()->SendTextWithValue(1, 7, S("join us"), S("G"));
    chat()->SendTextWithFlag(3, 2, S("flagged"), S("G"));
    EXPECT_EQ(TakeSent(), (Lines{Sent(8, 1, ByteWriter().U8(1).Str("G").U8(7).Str("join us").I32(7)),
                                 Sent(8, 1, ByteWriter().U8(3).Str("G").U8(8).Str("flagged").U8(2))}));

    // No recording: no notice. A recording goes to the partner with its packed length.
    chat()->SendVoiceMessage(5, 9, S("Bob"), S("KEY"));
    EXPECT_TRUE(TakeSent().empty());
    chat()->VoiceData = System::Array<uint8_t>::New(300);
    chat()->PartnerId = 9;
    chat()->SendVoiceMessage(5, 9, S("Bob"), S("0123ABCD-0000001"));
    EXPECT_EQ(TakeSent(), Lines{Sent(8, 1, ByteWriter().U8(4).Str("Bob").U8(2).Str("T220117").Str("0123ABCD-0000001").I32(300))});
}

TEST_F(ChatSendTest, RepliesOfEveryChannelBecomeStoredMessages)
{
    UseTexts({980086, 600});
    ConfigTables::GetTextTable()->Remove(600);
    ConfigTables::GetTextTable()->Add(600, S(""));
    Deliver(8, 1, ByteWriter().U8(4).Raw(Brief(7, "Sun")).Raw(Brief(kOwnId, "Alice")).U8(1).Str("hi"));
    const ChatMessage privateLine = chat()->GetChannelMessage(5, 0);
    EXPECT_EQ(privateLine.FromId, 7);
    EXPECT_EQ(privateLine.ToId, static_cast<int32_t>(kOwnId));
    EXPECT_EQ(privateLine.Sender.Name->ToUtf8(), "Sun");
    EXPECT_EQ(privateLine.Sender.Value40, 7000) << "the brief is kept whole";
    EXPECT_EQ(privateLine.Sender.Title->ToUtf8(), "Shu");
    Deliver(8, 1, ByteWriter().U8(5).Raw(Brief(7, "Sun")).U8(3).Str("yo"));
    EXPECT_EQ(chat()->GetChannelMessage(4, 0).Text->ToUtf8(), "yo");
    EXPECT_EQ(chat()->GetChannelMessage(4, 0).ToId, 0);
    Deliver(8, 1, ByteWriter().U8(6).U8(0).U32(600));
    EXPECT_EQ(chat()->GetChannelMessage(6, 0).Text->ToUtf8(), "T980086");
    Deliver(8, 1, ByteWriter().U8(2).Raw(Brief(7, "Sun")).U8(8).Str("flag").U8(4));
    EXPECT_EQ(chat()->GetChannelMessage(2, 0).AttachedByte, 4);
    // Kind 8 outside channel 2 carries only its text; an unknown kind one text too.
    Deliver(8, 1, ByteWriter().U8(1).Raw(Brief(7, "Sun")).U8(8).Str("no flag"));
    EXPECT_EQ(chat()->GetChannelMessage(1, 0).Text->ToUtf8(), "no flag");
    Deliver(8, 1, ByteWriter().U8(1).Raw(Brief(7, "Sun")).U8(0).Str("<color=red>plain</color>"));
    EXPECT_EQ(chat()->GetChannelMessage(1, 0).Text->ToUtf8(), "plain") << "another player's markup goes";
    Deliver(8, 1, ByteWriter().U8(2).Raw(Brief(7, "Sun")).U8(2).Str("voice").Str("0123ABCD-0000001").I32(900));
    const ChatMessage voice = chat()->GetChannelMessage(2, 0);
    EXPECT_EQ(voice.ExtraText->ToUtf8(), "0123ABCD-0000001");
    EXPECT_EQ(voice.AttachedNumber, 900);
    EXPECT_EQ(voice.ExtraFlag, 1);
    // Notices of channels 7-9 only raise the message window.
    Deliver(8, 1, ByteWriter().U8(7));
    EXPECT_EQ(TakeMessages(), Lines{"7:"});
    EXPECT_EQ(chat()->GetChannelCount(0), 7);
}

TEST_F(ChatSendTest, TheReplyRefusesBelowTheChatLevelAndCoolsTheVoiceDown)
{
    UseTexts({220224});
    chat()->MinChatLevel = 40;
    Deliver(8, 1, ByteWriter().U8(1).Raw(Brief(7, "Sun")).U8(1).Str("hi"));
    EXPECT_EQ(TakeMessages(), Lines{"7:T220217"});
    EXPECT_EQ(chat()->GetChannelCount(1), 0);
    services.guideOff = true;
    Deliver(8, 1, ByteWriter().U8(1).Raw(Brief(7, "Sun")).U8(1).Str("hi"));
    EXPECT_EQ(chat()->GetChannelCount(1), 1) << "the guide flag lifts the gate";
    Deliver(8, 1, ByteWriter().U8(255).U8(3));
    EXPECT_EQ(TakeMessages(), Lines{"7:T220224"});
    EXPECT_EQ(chat()->VoiceState, 4);
    EXPECT_EQ(chat()->VoiceCooldownEnd, ConfigTables::GetServerTime().AddSeconds(10));
    Deliver(8, 1, ByteWriter().U8(255).U8(12));
    EXPECT_TRUE(TakeMessages().empty());
}
} // namespace
} // namespace ChatTest
