// The mailbox: messages kept on the device (per player, pruned by the server's clock, shown by the
// device's), system mails and letters of the server with their results, the friend infos of the
// recipient picker, the send and lookup results and the mail badge.
#include "Game/Chat/Win104Ctrl.h"
#include "Game/Chat/WindowCalls.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Player/PlayerData.h"
#include "Game/Records/Record.h"
#include "Platform/Managed/DateTime.h"
#include "Tests/Game/Chat/ChatTestSupport.h"

namespace ChatTest
{
namespace
{
using namespace Game;
using System::DateTime;

// A message's wire form (65 bytes): receiver, kind, two text ids, three arguments, sending time, text.
Bytes MailBytes(uint32_t receiver, uint8_t kind, uint32_t arg0, double sentAt, const std::string& text = "")
{
    return ByteWriter().U32(receiver).U8(kind).I32(20950).I32(20951).U32(arg0).U32(0).U32(0).F64(sentAt).Fixed(text, 16);
}

double NowDays() { return DateTime::get_Now().ToOADate(); }

class MailTest : public ChatFixture
{
protected:
    Win104Ctrl* mail() { return Win104Ctrl::Instance(); }
    void OnMessages(std::initializer_list<Bytes> records)
    {
        ByteWriter w;
        w.U16(static_cast<uint16_t>(records.size()));
        for (const Bytes& r : records)
            w.Raw(r);
        Deliver(8, 53, w);
    }
};

TEST_F(MailTest, MessagesLiveEightDaysByBothClocks)
{
    // The two clocks agree; the message's age decides.
    SetServerTime(NowDays());
    struct Case
    {
        double ageDays;
        bool kept;
        bool shown;
    };
    const Case cases[] = {{0.5, true, true}, {6.5, true, true}, {7.5, true, false}, {8.5, true, false}, {9.2, false, false}};
    for (const Case& c : cases)
    {
        ReleaseChatControllers();
        prefs.values.clear();
        OnMessages({MailBytes(kOwnId, 0, 0, NowDays() - c.ageDays)});
        EXPECT_EQ(mail()->Store.Messages.size(), c.kept ? 1u : 0u) << c.ageDays;
        EXPECT_EQ(mail()->VisibleMessages.size(), c.shown ? 1u : 0u) << c.ageDays;
    }
    // The server's clock prunes, the device's shows: a server far ahead drops what the device shows.
    ReleaseChatControllers();
    OnMessages({MailBytes(kOwnId, 0, 0, NowDays())});
    SetServerTime(NowDays() + 10);
    mail()->PruneAndSave(false);
    EXPECT_TRUE(mail()->Store.Messages.empty());
}

TEST_F(MailTest, TheStoreKeepsEveryPlayersMessagesAndNumbersThemPastTheLargest)
{
    SetServerTime(NowDays());
    OnMessages({MailBytes(kOwnId, 0, 0, NowDays()), MailBytes(kOwnId, 0, 0, NowDays()), MailBytes(kOwnId, 0, 0, NowDays())});
    OnMessages({MailBytes(777, 0, 0, NowDays())});
    EXPECT_EQ(mail()->Store.Messages.size(), 4u);
    EXPECT_EQ(mail()->MyMessages.size(), 3u) << "another player's message is kept, not shown";
    EXPECT_EQ(mail()->Store.OwnerIds, (std::vector<uint32_t>{777, kOwnId, kOwnId, kOwnId}));
    LoadWindow(104);
    mailWindow()->CurrentTab = 2;
    mail()->DeleteEntry(2);
    OnMessages({MailBytes(kOwnId, 0, 0, NowDays())});
    EXPECT_EQ(mail()->Store.Messages.front().Value0, 5) << "after 1-4 and one deletion the next is 5";
    EXPECT_EQ(mail()->FindMessage(5).Value0, 5);
    EXPECT_EQ(mail()->FindMessage(2).Value0, 0);
    // The store reads back what it wrote; a new run shows the same.
    const std::string stored = prefs.values[Win104Ctrl::kStoreKey];
    ReleaseChatControllers();
    mail()->LoadStore();
    EXPECT_EQ(mail()->Store.Messages.size(), 4u);
    EXPECT_EQ(prefs.values[Win104Ctrl::kStoreKey], stored);
    // Another player on the device sees only their own.
    PlayerData::Instance()->Profile.PlayerId = 777;
    mail()->LoadStore();
    EXPECT_EQ(mail()->MyMessages.size(), 1u);
}

TEST_F(MailTest, APlayersMessageIsSavedAtOnceAndNamedWhenItsSenderIsKnown)
{
    SetServerTime(NowDays());
    OnMessages({MailBytes(kOwnId, 1, 42, NowDays(), "old"), MailBytes(kOwnId, 1, 42, NowDays(), "new")});
    EXPECT_EQ(TakeSent(), (Lines{Sent(1, 5, ByteWriter().U8(104).U8(1).U32(42)), Sent(1, 5, ByteWriter().U8(104).U8(1).U32(42))}));
    EXPECT_NE(prefs.values[Win104Ctrl::kStoreKey].find("\"EntryNo\":2"), std::string::npos) << "saved before its name";
    Deliver(1, 5, ByteWriter().U8(104).U8(1).Raw(Brief(42, "Sun")));
    EXPECT_EQ(mail()->Store.Messages[0].Text->ToUtf8(), "Sun") << "the newest message of the sender";
    EXPECT_EQ(mail()->Store.Messages[1].Text->ToUtf8(), "");
}

TEST_F(MailTest, AnUnreadableStoreIsKeptOnceAndStartsEmpty)
{
    prefs.values[Win104Ctrl::kStoreKey] = "{not json";
    mail()->LoadStore();
    EXPECT_TRUE(mail()->Store.Messages.empty());
    EXPECT_EQ(prefs.values[Win104Ctrl::kStoreBackupKey], "{not json");
    prefs.values[Win104Ctrl::kStoreKey] = "[]";
    mail()->LoadStore();
    EXPECT_EQ(prefs.values[Win104Ctrl::kStoreBackupKey], "{not json") << "the first one stays";
    for (const char* bad : {"{\"OwnerIds\":[],\"Messages\":[{}]}", "{\"OwnerIds\":[-1],\"Messages\":[]}", "{\"Messages\":[]}"})
    {
        MailStore store;
        EXPECT_FALSE(Win104Ctrl::StoreFromJson(bad, store)) << bad;
    }
}

TEST_F(MailTest, AStoreTextOfAnEarlierRunReadsAndIsWrittenBackTheSame)
{
    // The device store holds the messages alone (no attachments), in this text.
    const std::string text =
        R"({"Messages":[{"EntryNo":3,"IsRead":true,"Message":{"Params":{"Args":[42,7,0],"BodyTextId":20951,"Kind":1,)"
        R"("TitleTextId":20950},"ReceiverId":10001,"SentAt":73000.25,"Text":"Meet at the pass"},"SenderName":"Sun"}],)"
        R"("OwnerIds":[10001]})";
    SetServerTime(NowDays());
    prefs.values[Win104Ctrl::kStoreKey] = text;
    mail()->LoadStore();
    ASSERT_EQ(mail()->MyMessages.size(), 1u);
    const Win104Entry& e = mail()->MyMessages[0];
    EXPECT_EQ(e.Value0, 3);
    EXPECT_TRUE(e.Flag);
    EXPECT_EQ(e.Text->ToUtf8(), "Sun");
    EXPECT_EQ(e.Item.Text->ToUtf8(), "Meet at the pass");
    EXPECT_EQ(Win104Ctrl::OleDaysOf(e.Item.Value32), 73000.25);
    EXPECT_EQ((*e.Item.Ids.Ids)[1], 7u);
    EXPECT_EQ(prefs.values[Win104Ctrl::kStoreKey], text);
}

TEST_F(MailTest, SystemMailsAndLettersFollowTheirResults)
{
    UseTexts({28138, 980076, 980077, 28008, 210584, 210046, 210552});
    LoadWindow(2);
    // Attachments are 6 bytes each (u16 item id, i32 count): a system mail is 62 bytes, a letter 172.
    const auto attachments = [](std::initializer_list<std::pair<uint16_t, int32_t>> items) {
        ByteWriter w;
        for (const auto& [id, count] : items)
            w.U16(id).I32(count);
        for (size_t i = items.size(); i < 4; ++i)
            w.U16(0).I32(0);
        return w.Data();
    };
    const auto systemMail = [&](uint32_t id, std::initializer_list<std::pair<uint16_t, int32_t>> items) {
        return ByteWriter().U8(0).I32(0).U32(id).F64(46000).U8(0).I32(1).I32(2).U32(0).U32(0).U32(0).Raw(attachments(items)).Data();
    };
    ASSERT_EQ(systemMail(31, {}).size(), 62u);
    Deliver(8, 11, ByteWriter().U8(1).U16(2).Raw(systemMail(31, {{501, 3}, {502, 70000}})).Raw(systemMail(32, {{503, -1}})));
    const auto letter = [&](std::initializer_list<std::pair<uint16_t, int32_t>> items) {
        return ByteWriter().I32(0).U32(41).F64(46000).Fixed("title", 16).Fixed("body", 50).Raw(attachments(items)).Data();
    };
    ASSERT_EQ(letter({}).size(), 172u);
    Deliver(8, 11, ByteWriter().U8(3).U16(2).Raw(letter({{601, 2}})).Raw(letter({})));
    ASSERT_EQ(mail()->SystemMails.size(), 2u) << "two mails of one reply are two mails";
    EXPECT_EQ(mail()->SystemMails[1].Detail.Value8, 32);
    struct Slot
    {
        const Win104Detail* mail;
        int32_t index;
        uint16_t itemId;
        int32_t count;
    };
    const Slot slots[] = {{&mail()->SystemMails[0].Detail, 0, 501, 3}, {&mail()->SystemMails[0].Detail, 1, 502, 70000},
                          {&mail()->SystemMails[0].Detail, 2, 0, 0}, {&mail()->SystemMails[1].Detail, 0, 503, -1}};
    for (const Slot& slot : slots)
    {
        EXPECT_EQ((*slot.mail->Pairs)[slot.index].Value0, slot.itemId) << slot.itemId;
        EXPECT_EQ((*slot.mail->Pairs)[slot.index].Value4, slot.count) << slot.itemId;
    }
    ASSERT_EQ(mail()->LetterMails.size(), 2u);
    EXPECT_EQ(mail()->LetterMails[1].Value0, 2);
    EXPECT_EQ((*mail()->LetterMails[0].Note.Pairs)[0].Value0, 601);
    EXPECT_EQ((*mail()->LetterMails[0].Note.Pairs)[0].Value4, 2);
    EXPECT_EQ((*mail()->LetterMails[1].Note.Pairs)[0].Value0, 0);
    mail()->SystemMails.pop_back();
    EXPECT_TRUE(services.Badge(MainBadge::Mail));
    struct Case
    {
        uint8_t kind;
        uint32_t id;
        uint8_t code;
        const char* message;
    };
    const Case cases[] = {{2, 31, 2, "7:T980076"}, {2, 31, 4, "7:T28008"}, {2, 31, 9, ""}, {4, 41, 3, "7:T210584"}, {4, 41, 1, "7:T28138"}};
    for (const Case& c : cases)
    {
        Deliver(8, 11, ByteWriter().U8(c.kind).U8(1).U32(c.id).U8(c.code));
        EXPECT_EQ(TakeMessages(), *c.message ? Lines{c.message} : Lines{}) << int(c.kind) << " " << int(c.code);
    }
    Deliver(8, 11, ByteWriter().U8(2).U8(1).U32(31).U8(0));
    Deliver(8, 11, ByteWriter().U8(4).U8(2).U32(41).U8(0).U32(99).U8(0));
    EXPECT_TRUE(mail()->SystemMails.empty());
    EXPECT_EQ(mail()->LetterMails.size(), 1u) << "one letter of the id goes per result";
    // Deleting read letters asks for those without attachments; with none read the count is 0.
    mail()->DeleteReadLetters();
    mail()->LetterMails[0].Flag = true;
    mail()->DeleteReadLetters();
    EXPECT_EQ(TakeSent(), (Lines{Sent(8, 11, ByteWriter().U8(4).U8(0)), Sent(8, 11, ByteWriter().U8(4).U8(1).U32(41))}));
    mail()->Reset();
    EXPECT_FALSE(services.Badge(MainBadge::Mail));
    // Without a main window nothing is touched.
    services.mainLoaded = false;
    services.badges.clear();
    mail()->RefreshBadge();
    EXPECT_TRUE(services.badges.empty());
}

TEST_F(MailTest, ResultsLookupsAndFriendInfos)
{
    UseTexts({210585, 210584, 220007, 90005, 20947, 20949});
    UseText(500, "{0} {1}");
    LoadWindow(104);
    mailWindow()->LookupTextId = 500;
    for (const auto& [code, text] : std::vector<std::pair<uint8_t, const char*>>{{0, "7:T210585"}, {3, "7:T210584"}, {2, "7:T220007"}, {4, "7:T90005"}})
    {
        Deliver(8, 10, ByteWriter().U8(code));
        EXPECT_EQ(TakeMessages(), Lines{text}) << int(code);
    }
    EXPECT_EQ(ReplySink::LinesOf("Win104View", "CloseCompose"), Lines{"Win104View.CloseCompose(1)"});
    Deliver(10, 19, ByteWriter().U8(1).U8(2).U16(9).Fixed("Shu", 16).U8(1).U8(2).U8(3).U8(4).Fixed("Liu", 16).U16(5).U8(6));
    EXPECT_EQ(mailWindow()->BodyText->ToUtf8(), "T20949 Shu");
    const Bytes info = ByteWriter().U32(4).Fixed("Ma", 16).U16(1).U8(2).U16(3).Str("a").Str("b").Str("c").U8(1).F64(0);
    Deliver(8, 12, ByteWriter().U8(3).U8(1).Raw(info));
    EXPECT_EQ(mail()->FriendInfos.size(), 1u);
    Deliver(8, 12, ByteWriter().U8(3).U8(0));
    EXPECT_EQ(mail()->FriendInfos.size(), 1u) << "an empty list keeps the last";
}
} // namespace
} // namespace ChatTest
