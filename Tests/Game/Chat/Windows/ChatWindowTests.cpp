// The chat window (103) on the headless UI over the chat controller: its construction and first
// show, message rows and bubbles by tab, kind and sender, channel-6 lines, voice rows and their
// tweens, links, the link picker and the emoticon grid, tabs and the input layout, the
// conversations, sending, quick phrases, the hold-to-talk button, the display modes with the
// heads-up windows, the latest-message bar and the settings panel.

#include "Game/Battle/BattleScene.h"
#include "Game/Chat/ChatCtrl.h"
#include "Game/Chat/Mod1Sub5Ctrl.h"
#include "Game/Chat/Windows/ChatWindow.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Player/PlayerData.h"
#include "Game/UI/Components/UiComponents.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Game/Chat/Windows/ChatViewTestSupport.h"
#include "Tests/Support/ChatWindows/ChatWindowFixtures.h"
#include "Tests/Support/UI/UITestSupport.h"

namespace ChatViewTest
{
namespace
{
using namespace Game;
using ZorvoEngine::UI::Text;

PlayerBrief Brief(int32_t id, const char* name, uint8_t title = 0)
{
    PlayerBrief b{};
    b.PlayerId = id;
    b.Name = String::New(name);
    b.Value24 = title;
    return b;
}

class ChatWindowTest : public ChatViewFixture
{
protected:
    void SetUp() override
    {
        ChatViewFixture::SetUp();
        UseChatWindowTexts();
        w = ChatFixtures::BuildChatWindow(canvas);
        Register(w);
        chat = ChatCtrl::Instance();
    }
    void TearDown() override
    {
        w = nullptr;
        ChatViewFixture::TearDown();
    }
    // A message as the intake files it.
    static ChatMessage Line(uint8_t channel, int32_t sender, const char* text, uint8_t kind = 1)
    {
        ChatMessage m = ChatMessage::Create();
        m.Channel = channel;
        m.Sender = Brief(sender, sender == static_cast<int32_t>(kOwnId) ? "Alice" : "Bob");
        m.FromId = sender;
        m.ContentKind = kind;
        m.Text = String::New(text);
        return m;
    }
    void Expand()
    {
        manager->Open(103, System::Array<int32_t>::New(0));
        manager->Open(103, System::Array<int32_t>::From({2}));
    }
    Ref<ChatMessageCell> Row(int32_t index) { return ChatFixtures::CellShowing<ChatMessageCell>(w->messageList, index); }
    Ref<ZorvoEngine::UI::Toggle> Tab(int32_t i) { return (*w->channelToggles)[i]; }

    Ref<ChatWindow> w;
    ChatCtrl* chat = nullptr;
};

// The start-up sets the window up before the text table is there; the texts come before its first
// showing, which shows the input's hint and the default quick phrases.
using ChatWindowBeforeTheTextsTest = ChatViewFixture;

TEST_F(ChatWindowBeforeTheTextsTest, ItsFirstShowingShowsTheInputsHintAndTheDefaultPhrases)
{
    Ref<ChatWindow> early = ChatFixtures::BuildChatWindow(canvas);
    Register(early);
    UseTexts({220052, 220065});
    for (int32_t i = 0; i < 8; ++i)
        UseText(220054 + i, ("phrase" + std::to_string(i)).c_str());
    manager->Open(103, System::Array<int32_t>::New(0));
    manager->Open(103, System::Array<int32_t>::From({2}));
    EXPECT_EQ(Said(early->inputPlaceholder), "T220065");
    for (int32_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ(ChatCtrl::Instance()->QuickPhrases[static_cast<size_t>(i)]->ToUtf8(), "phrase" + std::to_string(i)) << i;
        EXPECT_EQ(Said((*early->phraseLabels)[i]), "phrase" + std::to_string(i)) << i;
    }
    EXPECT_EQ(Said(early->phraseEditCaption), "T220052");
}

TEST_F(ChatWindowTest, AFreshWindowHasItsArraysAndDefaultsBeforeItsPrefabBindsThem)
{
    Ref<ChatWindow> bare = ChatFixtures::Node("Bare", canvas)->AddComponent<ChatWindow>();
    EXPECT_EQ(bare->GetChosenConversation(), 255);
    EXPECT_TRUE(bare->IsFirstShowDue());
    for (const auto& [array, length] : std::vector<std::pair<int32_t, int32_t>>{
             {bare->channelToggles->GetLength(), 7}, {bare->channelTabMarks->GetLength(), 7}, {bare->extrasTabToggles->GetLength(), 6},
             {bare->phraseLabels->GetLength(), 8}, {bare->phraseEditMarks->GetLength(), 8}, {bare->settingsTabToggles->GetLength(), 3},
             {bare->hideToggles->GetLength(), 5}, {bare->optionToggles->GetLength(), 6}})
        EXPECT_EQ(array, length);
    EXPECT_FLOAT_EQ(bare->bannerShowTime + bare->bannerStayTime, 2.0f);
    EXPECT_EQ(ChatWindow::OwnBubbleColor.g, 245.0f / 255.0f);
}

TEST_F(ChatWindowTest, TheFirstShowLabelsTheSevenTabsHidesTheirMarksAndCollapsesToTheBar)
{
    ASSERT_EQ(ChatWindowCalls::Find(), w.Get());
    for (int32_t i = 0; i < 7; ++i)
        (*w->channelTabMarks)[i]->get_gameObject()->SetActive(true);
    manager->Open(103, System::Array<int32_t>::New(0));
    EXPECT_FALSE(w->IsFirstShowDue());
    for (int32_t i = 0; i < 7; ++i)
    {
        const Ref<Text> caption = Tab(i)->get_transform()->Find(String::New("Caption"))->get_gameObject()->GetComponent<Text>();
        EXPECT_EQ(Said(caption), "T" + std::to_string(220234 + i)) << i;
        EXPECT_FALSE(Active((*w->channelTabMarks)[i])) << i;
    }
    EXPECT_TRUE(Active(w->bar));
    EXPECT_FALSE(Active(w->expandedPanel));
    EXPECT_EQ(ChatWindowCalls::Mode, 0);
    // The bottom layout: the bar over the lower edge of the 540-high root.
    EXPECT_FLOAT_EQ(w->GetBarY(), -170.0f);
    EXPECT_FLOAT_EQ(w->GetBarLineY(), -240.0f);
}

TEST_F(ChatWindowTest, TheCurrentChannelIsTheHighestTabThatIsOnAndTheCombinedTabOtherwise)
{
    struct Case
    {
        std::vector<int32_t> on;
        int32_t channel;
    };
    for (const Case& c : std::vector<Case>{{{}, 100}, {{0}, 100}, {{3}, 3}, {{2, 5}, 5}, {{6}, 6}})
    {
        for (int32_t i = 0; i < 7; ++i)
            Tab(i)->SetChecked(false, false);
        for (int32_t i : c.on)
            Tab(i)->SetChecked(true, false);
        EXPECT_EQ(w->GetCurrentChannel(), c.channel);
        EXPECT_EQ(w->GetShownChannel(), c.channel);
    }
    w->SelectTab(100);
    EXPECT_TRUE(Tab(0)->get_checked());
    w->SelectTab(9);
    for (int32_t i = 0; i < 7; ++i)
        EXPECT_FALSE(Tab(i)->get_checked()) << "a channel without a tab leaves every tab off";
}

TEST_F(ChatWindowTest, RowsShowTheirPartsByKindTabAndSender)
{
    struct Case
    {
        const char* what;
        int32_t tab;
        uint8_t kind;
        bool own;
        std::string message; // the message text shown
        bool link;
        bool voice;
        bool head;
        std::string name;
    };
    const std::vector<Case> cases = {
        {"text on the combined tab, another player", 100, 1, false, "hi", false, false, true, "<Bob>T22003"},
        {"text on the combined tab, own", 100, 1, true, "hi", false, false, false, "T22003<Alice>"},
        {"text on channel 2", 2, 1, false, "hi", false, false, true, "<Bob>"},
        {"a value link", 2, 7, false, "hi", true, false, true, "<Bob>"},
        {"a join post", 2, 8, false, "hi", true, false, true, "<Bob>"},
        {"a voice notice", 2, 2, false, "hi", false, true, true, "<Bob>"},
        {"kind 3 keeps its text out", 2, 3, false, "", false, false, true, "<Bob>"},
        {"kind 0 keeps its text out", 2, 0, false, "", false, false, true, "<Bob>"},
    };
    for (const Case& c : cases)
    {
        chat->Reset();
        ChatMessage line = Line(2, c.own ? static_cast<int32_t>(kOwnId) : 7, "hi", c.kind);
        line.Sender.Value45 = 9;
        chat->AddMessage(line);
        Expand();
        w->SelectTab(c.tab);
        w->RefreshMessageList();
        const Ref<ChatMessageCell> cell = Row(0);
        ASSERT_TRUE(cell) << c.what;
        const ChatMessageRow& row = cell->row;
        EXPECT_TRUE(Active(row.root)) << c.what;
        EXPECT_EQ(Said(row.messageText), c.message) << c.what;
        EXPECT_EQ(Active(row.linkButton), c.link) << c.what;
        EXPECT_EQ(Active(row.voiceButton), c.voice) << c.what;
        EXPECT_EQ(Active(row.headButton), c.head) << c.what;
        EXPECT_EQ(Active(row.tierText), c.head) << c.what << ": the tier is written under the head";
        EXPECT_EQ(Said(row.tierText), "V9") << c.what;
        EXPECT_EQ(Said(row.nameText), c.name) << c.what;
    }
}

TEST_F(ChatWindowTest, AnEmptyTextHidesTheRowAndTheSystemChannelShowsItsLinesInstead)
{
    ChatMessage voice = Line(2, 7, "", 2);
    chat->AddMessage(voice);
    Expand();
    w->SelectTab(2);
    w->RefreshMessageList();
    // An empty text is not stored as a new line; one that carries nothing shows nothing.
    chat->ChannelLists[2].clear();
    chat->ChannelLists[2].push_back(std::make_shared<const ChatMessage>(voice));
    w->RefreshMessageList();
    EXPECT_FALSE(w->messageList->PoolItem(0)->get_gameObject()->get_activeSelf()) << "the row's root is its item";

    chat->AddSystemText(String::New("server news"), 6);
    ChatMessage signed6 = Line(6, 7, "tidings");
    chat->AddMessage(signed6);
    w->SelectTab(6);
    w->RefreshChannelView();
    const Ref<SystemLineCell> first = ChatFixtures::CellShowing<SystemLineCell>(w->systemList, 0);
    const Ref<SystemLineCell> second = ChatFixtures::CellShowing<SystemLineCell>(w->systemList, 1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(Said(first->row.text), "[Bob] tidings");
    EXPECT_EQ(Said(second->row.text), "server news");
    EXPECT_FLOAT_EQ(first->row.text->get_color().g, 248.0f / 255.0f);
    EXPECT_FALSE(Active(w->inputRow)) << "channel 6 has no input row";
    EXPECT_FALSE(Active(w->conversationPanel));
}

TEST_F(ChatWindowTest, BubblesAreSizedByTheirTextAndPlacedBySenderAndTab)
{
    struct Case
    {
        int32_t tab;
        bool own;
        int32_t letters; // 'A's, 3 units each
        float width;
        float x;
    };
    for (const Case& c : std::vector<Case>{{2, true, 1, 310, 140},
                                           {2, false, 1, 310, -140},
                                           {2, true, 120, 360, 115},
                                           {2, false, 200, 400, -95},
                                           {5, true, 1, 310, 150},
                                           {5, false, 1, 310, -125}})
    {
        chat->Reset();
        const std::string text(static_cast<size_t>(c.letters), 'A');
        const int32_t sender = c.own ? static_cast<int32_t>(kOwnId) : 7;
        ChatMessage m = Line(c.tab, sender, text.c_str());
        if (c.tab == 5)
        {
            m.ToId = c.own ? 7 : static_cast<int32_t>(kOwnId);
            m.Receiver = Brief(m.ToId, c.own ? "Bob" : "Alice");
        }
        chat->AddMessage(m);
        Expand();
        w->SelectTab(c.tab);
        w->RefreshMessageList();
        const Ref<ChatMessageCell> cell = Row(0);
        ASSERT_TRUE(cell) << c.tab << " " << c.own << " " << c.letters;
        const ChatMessageRow& row = cell->row;
        EXPECT_FLOAT_EQ(row.bubble->get_rectTransform()->get_sizeDelta().x, c.width) << c.letters;
        EXPECT_FLOAT_EQ(row.messageText->get_rectTransform()->get_sizeDelta().x, c.width - 40) << c.letters;
        EXPECT_FLOAT_EQ(row.bubbleHolder->get_localPosition().x, c.x) << c.tab << " " << c.own << " " << c.letters;
        EXPECT_FLOAT_EQ(row.bubbleHolder->get_localPosition().y, -10.0f);
        const ZorvoEngine::Color tint = row.bubble->get_color();
        EXPECT_EQ(tint.b, c.own ? 209.0f / 255.0f : 1.0f);
        EXPECT_EQ(row.bubble->get_transform()->get_localRotation().y, c.own ? 0.0f : 1.0f) << "others' bubbles turn";
        if (c.tab == 5) {
            EXPECT_FALSE(Active(row.headButton)) << "private rows show no head";
            EXPECT_FALSE(Active(row.tierText)) << "nor the tier under it";
        }
    }
}

// Where a part lies across the screen as the reader sees it (after every turn of its parents), and
// whether it faces the reader (its left edge drawn left of its right).
struct Span
{
    float left = 0, right = 0;
    bool facing = false;
};
Span SpanOf(const Ref<ZorvoEngine::Component>& part)
{
    const Ref<ZorvoEngine::RectTransform> rect = System::As<ZorvoEngine::RectTransform>(Ref<System::Object>(part->get_transform().Get()));
    const ZorvoEngine::Rect r = rect->get_rect();
    const float a = rect->TransformPoint(ZorvoEngine::Vector3{r.get_x(), 0, 0}).x;
    const float b = rect->TransformPoint(ZorvoEngine::Vector3{r.get_x() + r.get_width(), 0, 0}).x;
    return {std::min(a, b), std::max(a, b), a < b};
}

TEST_F(ChatWindowTest, AVoiceRowsCaptionAndButtonStandSideBySideOnEveryKindOfRow)
{
    struct Case
    {
        int32_t tab;
        bool own;
        int32_t letters;
    };
    for (const Case& c : std::vector<Case>{{2, true, 5}, {2, false, 5}, {2, true, 100}, {2, false, 100}, {5, true, 5}, {5, false, 100}})
    {
        const std::string what = "tab " + std::to_string(c.tab) + (c.own ? ", own" : ", another's") + ", " + std::to_string(c.letters) + " letters";
        chat->Reset();
        const int32_t sender = c.own ? static_cast<int32_t>(kOwnId) : 7;
        ChatMessage m = Line(c.tab, sender, std::string(static_cast<size_t>(c.letters), 'A').c_str(), 2);
        m.AttachedNumber = 3000;
        if (c.tab == 5)
        {
            m.ToId = c.own ? 7 : static_cast<int32_t>(kOwnId);
            m.Receiver = Brief(m.ToId, c.own ? "Bob" : "Alice");
        }
        chat->AddMessage(m);
        Expand();
        w->SelectTab(c.tab);
        w->RefreshMessageList();
        const Ref<ChatMessageCell> cell = Row(0);
        ASSERT_TRUE(cell) << what;
        const ChatMessageRow& row = cell->row;
        ASSERT_TRUE(Active(row.voiceButton)) << what;
        const Span bubble = SpanOf(Ref<ZorvoEngine::Component>(row.bubble.Get()));
        const Span caption = SpanOf(Ref<ZorvoEngine::Component>(row.messageText.Get()));
        const Span button = SpanOf(Ref<ZorvoEngine::Component>(row.voiceButton.Get()));
        EXPECT_TRUE(caption.facing && button.facing) << what << ": both face the reader";
        EXPECT_LE(caption.right, button.left) << what << ": the caption comes first and the button does not cover it";
        EXPECT_GE(caption.left, bubble.left) << what;
        EXPECT_LE(button.right, bubble.right) << what;
        EXPECT_GT(caption.right - caption.left, 0.0f) << what;
    }
    // A text row after a voice row in the same cell has its message field back across the bubble.
    chat->Reset();
    chat->AddMessage(Line(2, 7, "words"));
    Expand();
    w->SelectTab(2);
    w->RefreshMessageList();
    const ChatMessageRow& row = Row(0)->row;
    EXPECT_FALSE(Active(row.voiceButton));
    EXPECT_FLOAT_EQ(row.messageText->get_transform()->get_localPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(row.messageText->get_rectTransform()->get_sizeDelta().x, 270.0f);
}

TEST_F(ChatWindowTest, VoiceRowsShowTheirSecondsAndPulseUntilPlayed)
{
    for (const auto& [length, seconds] : std::vector<std::pair<int32_t, const char*>>{{1279, "1s"}, {1281, "2s"}, {20000, "10s"}})
    {
        chat->Reset();
        ChatMessage voice = Line(2, 7, "voice", 2);
        voice.AttachedNumber = length;
        voice.ExtraFlag = 1;
        voice.ExtraText = String::New("abc");
        chat->AddMessage(voice);
        Expand();
        w->SelectTab(2);
        w->RefreshMessageList();
        const ChatMessageRow& row = Row(0)->row;
        EXPECT_EQ(Said(row.voiceSeconds), seconds) << length;
        EXPECT_TRUE(Active(row.unplayedDot));
        // The pulse: the icon shows 1 - v for v from 0 to 0.1, three loops of 0.8 s, full at the end.
        Tweening::Tweens::Update(0.4f);
        EXPECT_GT(row.voiceIcon->get_fillAmount(), 0.85f);
        EXPECT_LT(row.voiceIcon->get_fillAmount(), 1.0f);
        Tweening::Tweens::Update(2.0f);
        EXPECT_FLOAT_EQ(row.voiceIcon->get_fillAmount(), 1.0f);
        EXPECT_EQ(Tweening::Tweens::ActiveCount(), 0);
    }
    // With the tab's auto-play switch on the row is played once as it is drawn, then stays played.
    (*w->optionToggles)[2]->SetChecked(true, false);
    chat->ChannelLists[2].clear();
    chat->RebuildAllList();
    ChatMessage voice = Line(2, 7, "voice", 2);
    voice.ExtraFlag = 1;
    chat->AddMessage(voice);
    w->RefreshMessageList();
    EXPECT_EQ(chat->GetChannelMessage(2, 0).ExtraFlag, 0);
    EXPECT_FALSE(Active(Row(0)->row.unplayedDot));
    w->RefreshMessageList();
    EXPECT_FALSE(Active(Row(0)->row.unplayedDot));
}

TEST_F(ChatWindowTest, OnlyTheChosenExtrasTabsSwitchIsOn)
{
    Expand();
    w->OpenExtras();
    // Each step taps a tab's switch (it flips, as a tap flips it) and the window takes the tab.
    for (int32_t tab : {0, 1, 1, 5, 0})
    {
        const Ref<ZorvoEngine::UI::Toggle> tapped = (*w->extrasTabToggles)[tab];
        tapped->SetChecked(!tapped->get_checked(), false);
        w->SelectExtrasTab(tab);
        for (int32_t i = 0; i < ChatWindow::kExtrasTabs; ++i)
            EXPECT_EQ((*w->extrasTabToggles)[i]->get_checked(), i == tab) << "tab " << tab << ", switch " << i;
    }
}

TEST_F(ChatWindowTest, EmoticonSlotsInsertTheirCodesAndLinksActOnTheirRowsMessage)
{
    Connect();
    Expand();
    ChatCtrl::ExtrasTab = 0;
    w->OpenExtras();
    const Ref<ChatEmoticonCell> third = ChatFixtures::CellShowing<ChatEmoticonCell>(w->emoticonList, 2);
    ASSERT_TRUE(third);
    EXPECT_EQ(SpriteName((*third->slots)[2].image->get_sprite()), "emoticon_17");
    (*third->slots)[2].button->get_clickEvent()->Invoke();
    EXPECT_EQ(w->GetMessageText()->ToUtf8(), "#17");
    EXPECT_EQ(Said(w->inputMirrorText), "#17");

    // A value link of 0 sends nothing; 42 asks module 10 for the number; a join post asks (7,17).
    ChatMessage zero = Line(2, 7, "value", 7);
    ChatMessage value = Line(2, 7, "value", 7);
    value.AttachedValue = 42;
    ChatMessage post = Line(2, 7, "come", 8);
    chat->AddMessage(zero);
    chat->AddMessage(value);
    chat->AddMessage(post);
    w->SelectTab(2);
    w->OnValueLinkClicked(2);
    w->OnValueLinkClicked(1);
    w->OnJoinLinkClicked(0);
    EXPECT_EQ(TakeSent(2), (Frames{{10, 19, ByteWriter().U8(1).U16(42)}, {7, 17, ByteWriter().U32(7)}}));
    EXPECT_EQ(chat->PartnerId, 7u);
    // The player's own post does nothing.
    chat->AddMessage(Line(2, static_cast<int32_t>(kOwnId), "mine", 8));
    w->OnJoinLinkClicked(0);
    EXPECT_TRUE(TakeSent().empty());
}

TEST_F(ChatWindowTest, TabsChooseTheInputLayoutAndThePrivateTabNarrowsIt)
{
    Expand();
    struct Case
    {
        int32_t channel;
        bool inputRow;
        bool conversations;
        float inputX;
        float frameWidth;
    };
    // The list title names the private and system lists, and no other tab keeps it; a tab without
    // lines says so in words.
    for (const Case& c : std::vector<Case>{{100, true, false, 56, 450}, {3, true, false, 56, 450}, {5, true, true, 140, 300}, {6, false, false, -1, -1},
                                           {2, true, false, 56, 450}})
    {
        w->SelectTab(c.channel);
        w->RefreshChannelView();
        EXPECT_EQ(Active(w->inputRow), c.inputRow) << c.channel;
        EXPECT_EQ(Active(w->inputBar), c.inputRow) << c.channel << ": no send button without a field to send from";
        EXPECT_EQ(Active(w->conversationPanel), c.conversations) << c.channel;
        EXPECT_EQ(w->inputTouchArea->get_receivesRaycasts(), c.channel != 6) << c.channel;
        if (c.inputRow)
        {
            EXPECT_FLOAT_EQ(w->messageInput->get_transform()->get_localPosition().x, c.inputX) << c.channel;
            EXPECT_FLOAT_EQ(w->inputFrame->get_rectTransform()->get_sizeDelta().x, c.frameWidth) << c.channel;
            EXPECT_EQ(Active(w->targetGroup), c.channel == 5);
        }
        EXPECT_EQ(Said(w->channelTitle), "T" + std::to_string(c.channel == 100 ? 220234 : 220234 + c.channel));
        EXPECT_EQ(Said(w->listTitle), c.channel == 5 || c.channel == 6 ? "T" + std::to_string(220234 + c.channel) : std::string()) << c.channel;
        EXPECT_EQ(Active(w->emptyChannelNotice), c.channel != 6) << c.channel << ": no lines here";
        if (c.channel == 5) {
            EXPECT_EQ(Said(w->targetHint), "T220067") << "an empty receiver name gets the hint";
        } else if (c.inputRow) {
            EXPECT_EQ(Said(w->targetHint), "");
        }
    }
}

// A player card's private chat files an empty opening line with the partner and opens the chat
// expanded: the private tab is drawn as chosen by a tap (its title, the receiver's field with the
// partner's name, the conversations with his row), and the empty line's row showing nothing, the
// tab names the partner instead; the first line of the conversation takes that place.
TEST_F(ChatWindowTest, AConversationStartedFromAPlayersCardShowsOnThePrivateTabWithThePartnerNamed)
{
    UseText(220300, "No words with {0} yet");
    manager->Open(103, System::Array<int32_t>::New(0));
    EXPECT_TRUE(Active(w->conversationsNote) || !Active(w->conversationPanel));
    chat->PartnerId = 42;
    chat->LastOwnPartnerId = 42;
    chat->PendingReceiverName = String::New("Sun");
    ChatMessage opening = ChatMessage::Create();
    opening.FromId = static_cast<int32_t>(kOwnId);
    opening.ToId = 42;
    opening.Sender = Brief(42, "Sun");
    chat->RefreshConversations();
    chat->AddPrivateMessage(opening);
    Mod1Sub5Ctrl::Instance()->ChatOpenedFromCard = true;
    manager->Open(103, System::Array<int32_t>::From({2}));

    EXPECT_EQ(w->GetCurrentChannel(), 5);
    EXPECT_EQ(Said(w->channelTitle), "T220239");
    EXPECT_TRUE(Active(w->conversationPanel));
    EXPECT_TRUE(Active(w->targetGroup));
    EXPECT_FLOAT_EQ(w->messageInput->get_transform()->get_localPosition().x, 140) << "the narrow input row";
    ASSERT_TRUE(w->GetReceiverName());
    EXPECT_EQ(w->GetReceiverName()->ToUtf8(), "Sun");
    EXPECT_FALSE(Active(w->conversationsNote)) << "how to start one is said while there is none";
    Ref<ChatConversationCell> row = ChatFixtures::CellShowing<ChatConversationCell>(w->conversationList, 0);
    ASSERT_TRUE(row);
    EXPECT_EQ(Said(row->row.nameText), "Sun");
    EXPECT_TRUE(Active(w->emptyConversationText));
    EXPECT_EQ(Said(w->emptyConversationText), "No words with Sun yet");
    EXPECT_FALSE(Active(w->emptyChannelNotice));

    ChatMessage sent = Line(5, static_cast<int32_t>(kOwnId), "well met");
    sent.ToId = 42;
    sent.Receiver = Brief(42, "Sun");
    chat->AddMessage(sent);
    ASSERT_TRUE(Row(0));
    EXPECT_EQ(Said(Row(0)->row.messageText), "well met");
    EXPECT_FALSE(Active(w->emptyConversationText));
    EXPECT_FALSE(Active(w->emptyChannelNotice));

    // The chosen row tapped again edits the rows; deleting the only one ends the editing with it.
    w->SelectConversation(chat->CurrentConversation);
    ASSERT_TRUE(w->IsConversationEditMode());
    EXPECT_TRUE(Active(w->conversationEditDone));
    w->DeleteConversation();
    EXPECT_EQ(chat->CountConversations(), 0);
    EXPECT_FALSE(w->IsConversationEditMode());
    EXPECT_FALSE(Active(w->conversationEditDone)) << "no Done is left without a row to edit";
    EXPECT_TRUE(Active(w->conversationsNote));
    EXPECT_TRUE(Active(w->emptyChannelNotice));
}

TEST_F(ChatWindowTest, APrivateMessageLightsThePrivateTabAndClearsTheCombinedMark)
{
    Expand();
    w->SelectTab(2);
    ChatMessage m = Line(5, 7, "psst");
    m.ToId = static_cast<int32_t>(kOwnId);
    m.Receiver = Brief(static_cast<int32_t>(kOwnId), "Alice");
    chat->AddMessage(m);
    EXPECT_TRUE(ChatCtrl::ChannelNew[5]);
    EXPECT_TRUE(Active((*w->channelTabMarks)[5]));
    EXPECT_FALSE(Active((*w->channelTabMarks)[0])) << "the combined tab keeps no mark while a private line is unread";
    w->SelectTab(5);
    w->RefreshChannelView();
    EXPECT_FALSE(Active((*w->channelTabMarks)[5]));
}

TEST_F(ChatWindowTest, ChoosingAConversationTwiceFlipsTheEditModeAndDeletingTheOnlyOneClearsThePartner)
{
    Expand();
    for (int32_t partner : {7, 8})
    {
        ChatMessage m = Line(5, partner, "hello");
        m.ToId = static_cast<int32_t>(kOwnId);
        m.Receiver = Brief(static_cast<int32_t>(kOwnId), "Alice");
        chat->AddMessage(m);
    }
    w->SelectTab(5);
    w->SelectConversation(1);
    EXPECT_FALSE(w->IsConversationEditMode());
    EXPECT_EQ(chat->PartnerId, 7u) << "conversation 1 is the older one";
    EXPECT_EQ(w->GetReceiverName()->ToUtf8(), "Bob");
    w->SelectConversation(1);
    EXPECT_TRUE(w->IsConversationEditMode());
    w->SelectConversation(0);
    EXPECT_TRUE(w->IsConversationEditMode()) << "another row leaves it as it is";

    chat->Conversations.assign(30, {});
    ChatMessage only = Line(5, 9, "hi");
    only.ToId = static_cast<int32_t>(kOwnId);
    chat->AddPrivateMessage(only);
    chat->PartnerId = 9;
    w->SelectTab(2); // the private tab's list would take conversation 0 again
    w->DeleteConversation();
    EXPECT_EQ(chat->Conversations.size(), 30u);
    EXPECT_EQ(chat->CountConversations(), 0);
    EXPECT_EQ(chat->PartnerId, 0u);
    EXPECT_EQ(chat->CurrentConversation, 255);
    EXPECT_FALSE(w->IsConversationEditMode()) << "the refresh ends the edit mode";
}

TEST_F(ChatWindowTest, UnreadMarksMoveWithTheirConversations)
{
    Expand();
    auto from = [](int32_t partner) {
        ChatMessage m = Line(5, partner, "hello");
        m.ToId = static_cast<int32_t>(kOwnId);
        m.Receiver = Brief(static_cast<int32_t>(kOwnId), "Alice");
        return m;
    };
    auto unread = [this](size_t n) { return std::vector<bool>(chat->ConversationUnread.begin(), chat->ConversationUnread.begin() + n); };
    chat->AddMessage(from(7));
    chat->AddMessage(from(8));
    EXPECT_EQ(unread(3), (std::vector<bool>{true, true, false})) << "partner 7's conversation moved to row 1, still unread";
    chat->ConversationUnread[0] = false;
    chat->AddMessage(from(9));
    EXPECT_EQ(unread(4), (std::vector<bool>{true, false, true, false}));
    // Deleting partner 8's conversation moves partner 7's up, with its mark; row 0 is then chosen,
    // and so read.
    chat->PartnerId = 8;
    w->SelectTab(2);
    w->DeleteConversation();
    EXPECT_EQ(unread(3), (std::vector<bool>{false, true, false}));
}

TEST_F(ChatWindowTest, AVoiceRowOnThePrivateTabMarksItsConversationsOwnMessagePlayed)
{
    Expand();
    auto voice = [](int32_t partner, const char* text) {
        ChatMessage m = Line(5, partner, text, 2);
        m.ToId = static_cast<int32_t>(kOwnId);
        m.Receiver = Brief(static_cast<int32_t>(kOwnId), "Alice");
        m.ExtraFlag = 1;
        m.ExtraText = String::New("abc");
        return m;
    };
    chat->AddMessage(voice(7, "older"));
    chat->AddMessage(voice(8, "newer"));
    w->SelectTab(5);
    w->SelectConversation(1);
    w->RefreshMessageList();
    ASSERT_EQ(Said(Row(0)->row.messageText), "older");
    ASSERT_TRUE(Active(Row(0)->row.unplayedDot));
    Row(0)->row.voiceButton->get_clickEvent()->Invoke();
    EXPECT_EQ(chat->GetConversationMessage(1, 0).ExtraFlag, 0);
    EXPECT_EQ(chat->GetConversationMessage(0, 0).ExtraFlag, 1) << "the other partner's voice stays unplayed";
    for (int32_t i = 0; i < chat->GetChannelCount(5); ++i)
    {
        const ChatMessage stored = chat->GetChannelMessage(5, i);
        EXPECT_EQ(stored.ExtraFlag, stored.FromId == 7 ? 0 : 1) << stored.FromId;
    }
    w->RefreshMessageList();
    EXPECT_FALSE(Active(Row(0)->row.unplayedDot)) << "the dot does not come back on a redraw";

    // With no conversation chosen (255) a pressed row still acts on the message it shows, the
    // one of the last chosen partner, not on conversation 0's.
    chat->AddMessage(voice(7, "again"));
    w->RefreshMessageList();
    ASSERT_EQ(Said(Row(0)->row.messageText), "again");
    chat->CurrentConversation = 255;
    Row(0)->row.voiceButton->get_clickEvent()->Invoke();
    EXPECT_EQ(chat->GetConversationMessage(1, 0).ExtraFlag, 0);
    EXPECT_EQ(chat->GetConversationMessage(0, 0).ExtraFlag, 1) << "conversation 0's voice stays unplayed";
}

TEST_F(ChatWindowTest, SendingHandsTheInputToTheControllerAndEmptiesIt)
{
    Connect();
    Expand();
    w->SelectTab(100);
    w->SetMessageText(String::New("hello all"));
    w->OnButton(1);
    EXPECT_EQ(TakeSent(1), (Frames{{8, 1, ByteWriter().U8(1).Str("").U8(1).Str("hello all")}}));
    EXPECT_EQ(w->GetMessageText()->ToUtf8(), "");
    // The private tab without a receiver name asks for the partner's record and sends the text.
    chat->PartnerId = 77;
    w->SelectTab(5);
    w->SetMessageText(String::New("psst"));
    w->OnButton(1);
    const Frames sent = TakeSent(2);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], (Frame{1, 5, ByteWriter().U8(103).U8(1).U32(77)}));
    EXPECT_EQ(sent[1], (Frame{8, 1, ByteWriter().U8(4).Str("").U8(1).Str("psst")}));
}

TEST_F(ChatWindowTest, QuickPhrasesAreShortenedOnTheirLabelsAndEditedInPlace)
{
    Expand();
    chat->QuickPhrases[0] = String::New("123456789");
    chat->QuickPhrases[1] = String::New("1234567890");
    ChatCtrl::ExtrasTab = 1;
    w->OpenExtras();
    EXPECT_EQ(Said((*w->phraseLabels)[0]), "123456789");
    EXPECT_EQ(Said((*w->phraseLabels)[1]), "123456789...");
    EXPECT_EQ(Said(w->phraseEditCaption), "T220052");
    w->TogglePhraseEditMode();
    EXPECT_EQ(Said(w->phraseEditCaption), "T220053");
    w->OnPhraseClicked(3);
    EXPECT_TRUE(Active((*w->phraseEditMarks)[3]));
    w->phraseInput->set_text(String::New("new words"));
    w->TogglePhraseEditMode();
    EXPECT_EQ(chat->QuickPhrases[3]->ToUtf8(), "new words");
    EXPECT_EQ(Said((*w->phraseLabels)[3]), "new words");
    // An emptied edit field keeps the old phrase.
    w->TogglePhraseEditMode();
    w->OnPhraseClicked(3);
    w->phraseInput->set_text(String::Empty());
    w->TogglePhraseEditMode();
    EXPECT_EQ(chat->QuickPhrases[3]->ToUtf8(), "new words");
}

TEST_F(ChatWindowTest, TheRecordButtonFollowsTheVoiceStateAndRefusesPressesItCannotServe)
{
    UseTexts({220005, 220003, 220224, 220217});
    Expand();
    ChatCtrl::VoiceInputMode = 1;
    w->RefreshVoicePanel();
    struct State
    {
        uint8_t state;
        const char* caption;
        float red;
        bool interactable;
        bool ring;
    };
    for (const State& s : std::vector<State>{{0, "T220113", 1, true, false},
                                             {2, "T220114", 1, true, true},
                                             {3, "T220116", 1, true, false},
                                             {4, "T220225", 0.5f, false, false}})
    {
        chat->VoiceState = s.state;
        w->RefreshRecordButton();
        EXPECT_EQ(Said(w->recordCaption), s.caption);
        EXPECT_FLOAT_EQ(w->recordButtonGraphic->get_color().r, s.red);
        EXPECT_EQ(w->recordButton->get_interactable(), s.interactable);
        EXPECT_EQ(Active(w->recordProgress), s.ring);
    }
    Tweening::Tweens::KillAll(false);
    chat->VoiceState = 0;
    struct Refusal
    {
        int32_t channel;
        const char* message;
    };
    chat->MinChatLevel = 60;
    for (const Refusal& r : std::vector<Refusal>{{3, "7:T220005"}, {4, "7:T220003"}, {5, "7:T220224"}, {100, "7:T220217"}, {1, "7:T220217"}})
    {
        w->SelectTab(r.channel);
        w->OnRecordPressed();
        EXPECT_EQ(TakeMessages(), Lines{r.message}) << r.channel;
        EXPECT_EQ(chat->VoiceState, 0);
    }
    // The cool-down ends at the first frame after its end.
    chat->VoiceState = 4;
    chat->VoiceCooldownEnd = ConfigTables::GetServerTime().AddSeconds(1);
    w->Update();
    EXPECT_EQ(chat->VoiceState, 4);
    ConfigTables::SetServerTime(46000.5 + 2.0 / 86400.0);
    w->Update();
    EXPECT_EQ(chat->VoiceState, 0);
    EXPECT_EQ(Said(w->recordCaption), "T220113");
    // Half a second into a recording the label reads 1, one and a half seconds in 2.
    chat->VoiceState = 2;
    chat->RecordDeadline = ConfigTables::GetServerTime().AddSeconds(9.5);
    w->Update();
    EXPECT_EQ(Said(w->recordSecondsLabel), "1s");
    chat->RecordDeadline = ConfigTables::GetServerTime().AddSeconds(8.5);
    w->Update();
    EXPECT_EQ(Said(w->recordSecondsLabel), "2s");
    // A release outside a recording does nothing.
    chat->VoiceState = 3;
    w->OnRecordReleased();
    EXPECT_EQ(chat->VoiceState, 3);
}

TEST_F(ChatWindowTest, ModesHandTheHeadsUpWindowsOverAsATrace)
{
    Ref<GameObject> main = ChatFixtures::Node("Wn002Main", canvas);
    manager->Open(103, System::Array<int32_t>::New(0));
    for (int32_t id : {8, 49, 51})
        EXPECT_TRUE(Shown(id)) << id;
    TakeWindowEvents();
    w->SetMode(2);
    EXPECT_EQ(TakeWindowEvents(), (Lines{"closed 8", "closed 49", "closed 51", "closed 108"}));
    EXPECT_TRUE(Active(w->expandedPanel));
    EXPECT_FALSE(Active(w->bar));
    EXPECT_EQ(ChatWindowCalls::Mode, 2);
    w->SetMode(0);
    EXPECT_EQ(TakeWindowEvents(), (Lines{"opened 8", "opened 49", "opened 51"}));
    EXPECT_EQ(ChatWindowCalls::Mode, 0);
    // A new line while collapsed shows the bar with it; the kept mode stays 0.
    chat->AddMessage(Line(2, 7, "ping"));
    EXPECT_EQ(ChatWindowCalls::Mode, 0);
    EXPECT_TRUE(Active(w->barMessageLine));
    EXPECT_EQ(Said(w->bannerText), "ping");
    EXPECT_EQ(Said(w->bannerSender), "Bob");
    EXPECT_TRUE(w->GetBannerSequence());
    Tweening::Tweens::Update(2.1f);
    EXPECT_FALSE(w->GetBannerSequence() && w->GetBannerSequence()->IsActive());
    EXPECT_TRUE(TakeWindowEvents().empty());
    // Before a login nothing is reopened; during a battle only window 8.
    services.loggedIn = false;
    w->SetMode(2);
    TakeWindowEvents();
    w->SetMode(0);
    EXPECT_TRUE(TakeWindowEvents().empty());
    services.loggedIn = true;
    Ref<BattleScene> battle = BattleScene::GetOrAdd(ChatFixtures::Node("Battle", canvas));
    battle->running = true;
    w->SetMode(2);
    TakeWindowEvents();
    w->SetMode(0);
    EXPECT_EQ(TakeWindowEvents(), Lines{"opened 8"});
    battle->running = false;
}

// The main window's showing opens the heads-up windows with the chat, as the real one does.
struct MainWindowReopensTheChat : IEventListener<WindowEvent>
{
    void OnEvent(const WindowEvent& e) override
    {
        if (e.windowId == Ui::UIManager::kMainWindow && e.action == WindowAction::Opened)
            Ui::UIManager::Instance()->Open(103, System::Array<int32_t>::New(0));
    }
};

// The player card closes the main window while it shows; expanding the chat closes the card without
// the card's own hiding, so collapsing (the expanded view's cross) must bring the main window back,
// not only the heads-up windows, and leave the chat collapsed when the main window reopens it.
TEST_F(ChatWindowTest, CollapsingReopensAMainWindowThatWasClosedWhileTheChatWasExpanded)
{
    AddStandIn(2);
    manager->Open(2, System::Array<int32_t>::New(0));
    manager->Open(103, System::Array<int32_t>::New(0));
    manager->Open(108, System::Array<int32_t>::New(0));
    manager->Close(2, true);
    TakeWindowEvents();
    manager->Open(103, System::Array<int32_t>::From({2}));
    EXPECT_EQ(TakeWindowEvents(), (Lines{"closed 8", "closed 49", "closed 51", "closed 108", "opened 103"}));
    EXPECT_FALSE(Shown(2));
    MainWindowReopensTheChat main;
    EventHub::Instance()->AddWindowEventListener(&main);
    w->OnButton(0);
    EventHub::Instance()->RemoveWindowEventListener(&main);
    EXPECT_TRUE(Shown(2));
    const Lines trace = TakeWindowEvents();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.front(), "opened 2");
    for (const std::string& line : trace)
        EXPECT_EQ(line.rfind("closed", 0), std::string::npos) << "the reopened chat expanded again: " << line;
    EXPECT_EQ(ChatWindowCalls::Mode, 0);
    EXPECT_FALSE(Active(w->expandedPanel));
    for (int32_t id : {8, 49, 51})
        EXPECT_TRUE(Shown(id)) << id;
    // A main window that is only hidden by the expanded chat is shown again without a reopening.
    w->SetMode(2);
    EXPECT_TRUE(Shown(2));
    TakeWindowEvents();
    w->OnButton(0);
    EXPECT_EQ(TakeWindowEvents(), (Lines{"opened 8", "opened 49", "opened 51"}));
}

// A chat expanded over a window the player went on to from the main window (a card that came late
// opened it) collapses to that window: neither the main window nor the heads-up windows come over it.
TEST_F(ChatWindowTest, CollapsingOverAWindowTheHistoryStandsOnLeavesThatWindowInFront)
{
    AddStandIn(2);
    AddStandIn(16);
    manager->Navigate(2, System::Array<int32_t>::New(0));
    manager->Navigate(16, System::Array<int32_t>::New(0));
    ASSERT_FALSE(Shown(2));
    manager->Open(103, System::Array<int32_t>::From({2}));
    TakeWindowEvents();
    w->OnButton(0);
    EXPECT_FALSE(Shown(2));
    EXPECT_TRUE(Shown(16));
    for (int32_t id : {8, 49, 51})
        EXPECT_FALSE(Shown(id)) << id;
    EXPECT_EQ(ChatWindowCalls::Mode, 0);
    manager->BackTo(0);
}

TEST_F(ChatWindowTest, TheLatestMessageOfAHiddenOrPrivateChannelShowsInTheBar)
{
    Expand();
    w->SetMode(0);
    ChatMessage privateLine = Line(5, 7, "psst");
    privateLine.ToId = static_cast<int32_t>(kOwnId);
    Mod1Sub5Ctrl::Instance()->ChatOpenedFromCard = true;
    w->ShowLatestMessage(privateLine);
    EXPECT_TRUE(Active(w->barPrivateMark));
    EXPECT_EQ(w->GetCurrentChannel(), 5);
    EXPECT_FALSE(Mod1Sub5Ctrl::Instance()->ChatOpenedFromCard);
    EXPECT_EQ(Said(w->bannerChannel), "[T220239]");
    chat->HiddenChannels[3] = true;
    w->barMessageLine->SetActive(false);
    w->ShowLatestMessage(Line(3, 7, "group talk"));
    EXPECT_TRUE(Active(w->barMessageLine));
    EXPECT_EQ(Said(w->bannerText), "") << "a hidden channel's line shows no text";
    EXPECT_EQ(Said(w->bannerChannel), "[T220237]");
}

TEST_F(ChatWindowTest, ANewBannerKeepsItsOwnColoursOverTheOneItStops)
{
    // Item 901 is of quality 2.
    ChatMessage link = Line(2, 7, "sword", 4);
    link.AttachedEquip.itemId = 901;
    Expand();
    w->SetMode(0);
    // Each line follows a running banner of another channel and colour.
    struct Case
    {
        ChatMessage before, line;
        ZorvoEngine::Color text;
    } cases[] = {
        {Line(2, 7, "guild"), Line(3, 7, "group talk"), ChatWindow::BarTextColor},
        {link, Line(1, 7, "plain"), ChatWindow::BarTextColor},
        {Line(1, 7, "plain"), link, UIPalette::GetQualityColor(static_cast<QualityGrade>(2))},
    };
    for (const Case& c : cases)
    {
        w->ShowLatestMessage(c.before);
        ASSERT_TRUE(w->GetBannerSequence());
        w->ShowLatestMessage(c.line);
        EXPECT_EQ(w->bannerText->get_color(), c.text) << Said(w->bannerText);
        EXPECT_EQ(w->bannerChannel->get_color(), UIPalette::GetChannelColor(c.line.Channel)) << Said(w->bannerText);
        // Its own end puts back its own colours.
        Tweening::Tweens::Update(2.1f);
        EXPECT_EQ(w->bannerText->get_color(), c.text) << Said(w->bannerText);
        EXPECT_EQ(w->bannerChannel->get_color(), UIPalette::GetChannelColor(c.line.Channel)) << Said(w->bannerText);
    }
}

TEST_F(ChatWindowTest, ShowingWithTheExpandedParameterClearsTheSwitchesAndTheSettingsTabsOpenTheirPages)
{
    UseTexts({220071, 220072, 220074});
    (*w->hideToggles)[2]->SetChecked(true, false);
    (*w->optionToggles)[4]->SetChecked(true, false);
    manager->Open(103, System::Array<int32_t>::From({2}));
    EXPECT_TRUE(Active(w->expandedPanel));
    EXPECT_EQ(ChatWindowCalls::Mode, 2);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_FALSE((*w->hideToggles)[i]->get_checked());
    EXPECT_FALSE(chat->HiddenChannels[2]);

    // Option 4 on and option 5 off: the copy leaves entry 4 on and entry 5 off.
    (*w->optionToggles)[4]->SetChecked(true, false);
    w->ApplySettingsToggles();
    EXPECT_TRUE(chat->ChannelOptions[4]);
    EXPECT_FALSE(chat->ChannelOptions[5]);

    // Tab 0 with an empty block list: no request, the empty hint.
    Connect();
    ChatCtrl::SettingsTab = 0;
    w->RefreshSettingsTabs();
    EXPECT_TRUE(Active(w->settingsPanel));
    EXPECT_EQ(Said(w->settingsTitle), "T220071");
    EXPECT_TRUE(Active(w->blockEmptyHint));
    EXPECT_TRUE(TakeSent().empty());
    w->OnSettingsTab(2);
    EXPECT_EQ(Said(w->settingsTitle), "T220074");
    EXPECT_TRUE(Active(w->optionToggleGroup));
    EXPECT_FALSE(Active(w->hideToggleGroup));
    w->optionToggleGroup->SetActive(false);
    w->OnSettingsTab(2);
    EXPECT_FALSE(Active(w->optionToggleGroup)) << "the current tab is not rebuilt";
}
} // namespace
} // namespace ChatViewTest
