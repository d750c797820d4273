// The mailbox (104) on the headless UI over the mail controller: tabs and their empty state, the
// days left in their colours, the detail by message kind with the kind-4 player lookup, the
// attachments of system mails and letters, collect and remove with the bag check, delete on the
// letter tab, and composing: typed recipients split into one (8,10) each, the reply's locked
// recipient, the content limits and the friend picker.

#include "Game/Chat/Win104Ctrl.h"
#include "Game/Chat/Win105Ctrl.h"
#include "Game/Chat/Windows/Win104View.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/Misc/MiscUtil.h"
#include "Platform/Managed/DateTime.h"
#include "Runtime/Utilities/PlatformSettings.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Game/Chat/Windows/ChatViewTestSupport.h"
#include "Tests/Support/ChatWindows/ChatWindowFixtures.h"
#include "Tests/Support/MemorySettingsStore.h"

namespace ChatViewTest
{
namespace
{
using namespace Game;

double Today() { return System::DateTime::get_Now().ToOADate(); }

class MailWindowTest : public ChatViewFixture
{
protected:
    void SetUp() override
    {
        ChatViewFixture::SetUp();
        m_Previous = GetPlatformSettingsStore();
        SetPlatformSettingsStore(&prefs);
        ConfigTables::SetServerTime(Today());
        UseTexts({31844, 20843, 20603, 90003, 90004, 90005, 90006, 990005, 990008, 990009, 21092, 500, 501, 28097, 28009, 20001, 210046});
        UseText(210591, "row {0}");
        UseText(20590, "left {0}");
        UseText(600, "got {0} x{1}");
        w = ChatFixtures::BuildMailWindow(canvas);
        Register(w);
        mail = Win104Ctrl::Instance();
    }
    void TearDown() override
    {
        w = nullptr;
        ChatViewFixture::TearDown();
        SetPlatformSettingsStore(m_Previous);
    }
    // A message of the kind sent `daysAgo` days before now.
    static Win104Item Message(uint8_t kind, int32_t titleId, int32_t bodyId, double daysAgo, uint32_t arg0 = 0, uint32_t arg1 = 0)
    {
        Win104Item item = NewRecord<Win104Item>();
        item.Value0 = static_cast<int32_t>(kOwnId);
        item.Ids.Value0 = kind;
        item.Ids.Value4 = titleId;
        item.Ids.Value8 = bodyId;
        (*item.Ids.Ids)[0] = arg0;
        (*item.Ids.Ids)[1] = arg1;
        item.Value32 = Win104Ctrl::OleBitsOf(Today() - daysAgo);
        item.Text = String::New("body text");
        return item;
    }
    static Win104NoteEntry Letter(int32_t entryNo, uint32_t letterId, std::vector<uint32_t> itemIds)
    {
        Win104NoteEntry e = NewRecord<Win104NoteEntry>();
        e.Value0 = entryNo;
        e.Note.Value4 = static_cast<int32_t>(letterId);
        e.Note.Value8 = Win104Ctrl::OleBitsOf(Today());
        e.Note.Text = String::New("A letter");
        e.Note.Text2 = String::New("Dear Alice");
        for (size_t i = 0; i < itemIds.size(); ++i)
        {
            (*e.Note.Pairs)[static_cast<int32_t>(i)].Value0 = static_cast<uint16_t>(itemIds[i]);
            (*e.Note.Pairs)[static_cast<int32_t>(i)].Value4 = 3;
        }
        return e;
    }
    void Open() { manager->Open(104, System::Array<int32_t>::New(0)); }

    MemorySettingsStore prefs;
    Ref<Win104View> w;
    Win104Ctrl* mail = nullptr;

private:
    PlatformSettingsStore* m_Previous = nullptr;
};

TEST_F(MailWindowTest, AnEmptyTabShowsItsHintAndHidesTheDetail)
{
    Open();
    for (uint8_t tab : {1, 2, 3})
    {
        w->SelectTab(tab);
        EXPECT_EQ(Said(w->EmptyHint), "T20843") << int(tab);
        EXPECT_FALSE(Active(w->DetailWidgets));
        EXPECT_FALSE(Active(w->ListActions));
        EXPECT_EQ(Said(w->TitleText), "");
        EXPECT_EQ(Said(w->TimeText), "");
        // The current tab's caption is the light one.
        EXPECT_FLOAT_EQ((*w->Tabs)[tab - 1].Caption->get_color().r, 245.0f / 255.0f);
        EXPECT_FLOAT_EQ((*w->Tabs)[tab % 3].Caption->get_color().r, 153.0f / 255.0f);
    }
}

// The letters' Collect and Remove go with the letters: the empty letters page, chosen after the
// messages page with a message, shows neither.
TEST_F(MailWindowTest, AnEmptyTabChosenAfterOneWithEntriesHidesItsActions)
{
    Connect();
    Open();
    mail->OnMessage(Message(3, 500, 600, 1, 7, 42));
    w->SelectTab(2);
    EXPECT_TRUE(Active((*w->Tabs)[1].Group));
    w->SelectTab(3);
    EXPECT_FALSE(Active((*w->Tabs)[2].Group));
    EXPECT_EQ(Said(w->EmptyHint), "T20843");
}

TEST_F(MailWindowTest, DaysLeftReadAsWeeksDaysOrLessThanADayInTheirColours)
{
    struct Case
    {
        double daysAgo; // of 8
        const char* text;
        bool red;
    };
    for (const Case& c : std::vector<Case>{{0.5, "left 7+", false}, {3.5, "left 4", false}, {7.5, "left <1", true}})
    {
        w->ShowDetailTimeLeft(w->TimeText, Today() - c.daysAgo);
        EXPECT_EQ(Said(w->TimeText), c.text) << c.daysAgo;
        EXPECT_FLOAT_EQ(w->TimeText->get_color().g, c.red ? 53.0f / 255.0f : 248.0f / 255.0f) << c.daysAgo;
    }
    w->ShowRowTimeLeft(w->TimeText, Today() - 3.5);
    EXPECT_EQ(Said(w->TimeText), "row 4");
}

TEST_F(MailWindowTest, MessagesShowTheirDetailByKindAndAreMarkedReadWhenOpened)
{
    Connect();
    Open();
    mail->OnMessage(Message(3, 500, 600, 1, 7, 42));
    mail->OnMessage(Message(4, 501, 600, 1, 12345));
    w->SelectTab(2);
    // Newest first: the kind-4 message asks module 10 for its player and keeps the body for the answer.
    EXPECT_EQ(Said(w->TitleText), "T501");
    EXPECT_EQ(w->LookupTextId, 600);
    EXPECT_EQ(TakeSent(1), (Frames{{10, 19, ByteWriter().U8(1).U16(12345)}}));
    const Ref<Win104Cell> first = ChatFixtures::CellShowing<Win104Cell>(w->MessageList, 0);
    ASSERT_TRUE(first);
    EXPECT_FALSE(Active(first->widgets.Badge)) << "opened: its read mark is hidden";
    EXPECT_TRUE(mail->VisibleMessages[0].Flag);
    w->ShowDetail(1);
    EXPECT_EQ(Said(w->BodyText), "got T31844 x42") << "an unknown item's name and the count";
    EXPECT_EQ(Said(w->TimeText), "left 7+");
    EXPECT_FALSE(Active(MiscUtil::FindChildByName((*w->Tabs)[1].Group, String::New("Reply"))));
}

TEST_F(MailWindowTest, ALetterWithoutAttachmentsOffersRemovingAndDeletingItAnswers210046)
{
    Connect();
    Open();
    mail->LetterMails = {Letter(1, 77, {}), Letter(2, 78, {901})};
    w->SelectTab(3);
    const Ref<GameObject> group = (*w->Tabs)[2].Group;
    auto part = [&](const char* name) { return Active(MiscUtil::FindChildByName(group, String::New(name))); };
    EXPECT_EQ(Said(w->TitleText), "A letter");
    EXPECT_FALSE(part("Collect"));
    EXPECT_TRUE(part("Remove"));
    EXPECT_FALSE(w->LetterItemList->get_gameObject()->get_activeInHierarchy());
    w->OnRemoveLetterClicked();
    EXPECT_EQ(TakeSent(1), (Frames{{8, 11, ByteWriter().U8(4).U8(1).U32(77)}}));
    w->ShowDetail(1);
    EXPECT_TRUE(part("Collect"));
    EXPECT_FALSE(part("Remove"));
    w->OnCollectClicked();
    EXPECT_EQ(TakeSent(1), (Frames{{8, 11, ByteWriter().U8(4).U8(1).U32(78)}}));
    w->OnDeleteClicked();
    EXPECT_EQ(TakeMessages(), Lines{"7:T210046"});
    EXPECT_EQ(mail->LetterMails.size(), 2u) << "letters leave only by the server's answer";
}

// Delete on the system tab deletes no system mail, and says so rather than nothing.
TEST_F(MailWindowTest, DeleteOnASystemMailSaysItIsKept)
{
    Connect();
    Open();
    mail->SystemMails = {Win104DetailEntry{}};
    mail->SystemMails[0].Value0 = 1;
    w->SelectTab(1);
    TakeMessages();
    w->OnDeleteClicked();
    EXPECT_EQ(TakeMessages(), Lines{"7:T90006"});
    EXPECT_EQ(mail->SystemMails.size(), 1u);
    mail->SystemMails.clear();
}

// The letter shown is the one the buttons act on, by what it is: a letter come in above it keeps it
// shown and collected; gone, the first is shown.
TEST_F(MailWindowTest, TheLetterShownStaysShownWhenTheListRefills)
{
    Connect();
    Open();
    mail->LetterMails = {Letter(1, 77, {}), Letter(2, 78, {901})};
    w->SelectTab(3);
    w->ShowDetail(1);
    mail->LetterMails = {Letter(3, 79, {}), Letter(1, 77, {}), Letter(2, 78, {901})};
    w->RefreshAll();
    EXPECT_EQ(w->GetSelectedIndex(), 2);
    w->OnCollectClicked();
    EXPECT_EQ(TakeSent(1), (Frames{{8, 11, ByteWriter().U8(4).U8(1).U32(78)}}));
    mail->LetterMails = {Letter(3, 79, {}), Letter(1, 77, {})};
    w->RefreshAll();
    EXPECT_EQ(w->GetSelectedIndex(), 0);
    // Another tab forgets the letter.
    w->SelectTab(3);
    EXPECT_EQ(w->GetSelectedIndex(), 0);
}

TEST_F(MailWindowTest, TypedRecipientsGoOneRequestEachAndTheContentIsLimited)
{
    Connect();
    Open();
    w->OpenCompose(1);
    EXPECT_TRUE(Active(w->ComposePanel));
    struct Case
    {
        const char* recipients;
        std::string content;
        Frames sent;
        const char* message;
    };
    const std::string hundred(100, 'x');
    const std::vector<Case> cases = {
        // Refused in words of their own, not the fields' hints again.
        {"", "hi", {}, "7:T990008"},
        {"Bob", "", {}, "7:T990009"},
        {"Bob", std::string(101, 'x'), {}, "7:T90005"},
        {"Bob;Cao;Liu", "hi",
         {{8, 10, ByteWriter().Str("Bob").Str("hi")}, {8, 10, ByteWriter().Str("Cao").Str("hi")}, {8, 10, ByteWriter().Str("Liu").Str("hi")}},
         nullptr},
        {"Bob;", hundred, {{8, 10, ByteWriter().Str("Bob").Str(hundred)}}, nullptr},
        // An empty name between separators names nobody.
        {"Bob;;Cao", "hi", {{8, 10, ByteWriter().Str("Bob").Str("hi")}, {8, 10, ByteWriter().Str("Cao").Str("hi")}}, nullptr},
        {";Liu", "hi", {{8, 10, ByteWriter().Str("Liu").Str("hi")}}, nullptr},
        {";;", "hi", {}, "7:T990008"},
        // A letter to oneself is refused saying why, before anything is sent, among others too.
        {"Zhao", "hi", {}, "7:T990005"},
        {"Bob;Zhao", "hi", {}, "7:T990005"},
    };
    PlayerData::Instance()->SetPlayerName(String::New("Zhao"));
    for (const Case& c : cases)
    {
        w->RecipientInput->set_text(String::New(c.recipients));
        w->ContentInput->set_text(String::New(c.content));
        w->OnSendClicked();
        EXPECT_EQ(TakeSent(c.sent.size()), c.sent) << c.recipients;
        EXPECT_EQ(TakeMessages(), c.message ? Lines{c.message} : Lines{}) << c.recipients;
        // A refused letter, the overlong one too, stays as it was typed.
        EXPECT_EQ(w->ContentInput->get_text()->ToUtf8(), c.content) << c.recipients;
    }
}

TEST_F(MailWindowTest, AReplyGoesToTheSenderShownWhateverTheInputHolds)
{
    Connect();
    Open();
    mail->OnMessage(Message(1, 0, 0, 1, 55));
    EXPECT_EQ(TakeSent(1), (Frames{{1, 5, ByteWriter().U8(104).U8(1).U32(55)}}));
    PlayerBrief sender = NewRecord<PlayerBrief>();
    sender.PlayerId = 55;
    sender.Name = String::New("Zhou");
    mail->OnSenderInfo(sender);
    w->SelectTab(2);
    w->OpenCompose(3);
    EXPECT_EQ(w->CurrentTab, 5);
    EXPECT_FALSE(w->RecipientInput->get_interactable());
    w->RecipientInput->set_text(String::New("Somebody"));
    w->ContentInput->set_text(String::New("thanks"));
    w->OnSendClicked();
    EXPECT_EQ(TakeSent(1), (Frames{{8, 10, ByteWriter().Str("Zhou").Str("thanks")}}));
    w->CloseCompose(1);
    EXPECT_EQ(w->CurrentTab, 2);
    EXPECT_FALSE(Active(w->ComposePanel));
}

TEST_F(MailWindowTest, ThePickerListsFriendsAndSelectAllChecksThemAll)
{
    Connect();
    Open();
    w->OpenCompose(2);
    EXPECT_EQ(TakeMessages(), Lines{"7:T21092"}) << "no friends: the picker stays shut";
    EXPECT_EQ(TakeSent(1), (Frames{{8, 12, ByteWriter().U8(4).U8(0)}})) << "the info request goes anyway";
    Win105Ctrl* friends = Win105Ctrl::Instance();
    for (int32_t id : {31, 32, 33, 34})
    {
        ChatFlagEntry e{};
        e.Value0 = 3;
        e.Value4 = id;
        friends->Relations.push_back(e);
    }
    ChatFlagEntry applicant{};
    applicant.Value0 = 2;
    applicant.Value4 = 40;
    friends->Relations.push_back(applicant);
    w->OpenCompose(2);
    EXPECT_EQ(w->CurrentTab, 4);
    EXPECT_EQ(w->GetFriends().size(), 4u);
    TakeSent(1);
    std::vector<ChatLine> infos;
    for (const char* name : {"Ann", "Ben", "Cal", "Dee"})
    {
        ChatLine info = NewRecord<ChatLine>();
        info.Name = String::New(name);
        infos.push_back(info);
    }
    // The rows' ticks reach the picks by themselves: nothing is bound here.
    mail->SetFriendInfos(infos);
    w->ToggleAllFriends();
    EXPECT_FALSE(w->GetSelectAllState());
    EXPECT_EQ(w->GetRecipients().size(), 4u);
    w->ConfirmRecipients();
    EXPECT_EQ(w->RecipientInput->get_text()->ToUtf8(), "Ann;Ben;Cal;Dee");
    w->ToggleAllFriends();
    EXPECT_TRUE(w->GetRecipients().empty()) << "the second press unchecks them";
}
} // namespace
} // namespace ChatViewTest
