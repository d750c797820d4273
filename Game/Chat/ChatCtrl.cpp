// The chat controller's life cycle, the message lists and their intake, and the text helpers of
// the chat window.
#include "Game/Chat/ChatCtrl.h"

#include "Game/Chat/ChatServices.h"
#include "Game/Chat/WindowCalls.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Platform/Managed/Regex/Regex.h"

#include <algorithm>

namespace Game
{
using namespace System;
namespace ChatRx = System::Text::RegularExpressions;
using ChatRx::Regex;

namespace
{
// An emoticon code: '#' and one or two digits, the number captured; the same pattern counts the
// codes that the length rules of a send apply to.
constexpr const char* kChatEmoticonPattern = "#([0-9]{1,2})";
// The largest emoticon number the chat has a picture for.
constexpr int32_t kChatLastEmoticon = 21;
constexpr int32_t kChatEmoticonMarkupText = 21544;
// After each emoticon's picture, so that the next character does not touch it.
constexpr std::u16string_view kChatEmoticonSuffix = u" ";
constexpr int32_t kChatFirstPhraseText = 220054;
constexpr uint32_t kChatRegexMatchLimit = 100000;

Regex* ChatEmoticonRegex()
{
    static Ref<Regex> regex = Regex::New(String::New(kChatEmoticonPattern), ChatRx::RegexOptions::None,
                                          kChatRegexMatchLimit);
    return regex.Get();
}

// The two-digit form of a captured number ("5" -> "05").
Ref<String> ChatPadded(const Ref<String>& digits) { return digits->PadLeft(2, u'0'); }

uint32_t ChatOwnId() { return PlayerData::Instance()->GetPlayerId(); }

void ChatInsertFront(std::vector<ChatEntry>& list, const ChatEntry& entry) { list.insert(list.begin(), entry); }
} // namespace

uint8_t ChatWireChannel(int32_t channel)
{
    if (channel == 4)
        return 5;
    if (channel == 5)
        return 4;
    return static_cast<uint8_t>(channel);
}

Ref<String> StripRichText(const Ref<String>& text)
{
    if (String::IsNullOrEmpty(text) || text->IndexOf(u'<') < 0)
        return text ? text : String::Empty();
    static Ref<Regex> tags =
        Regex::New(String::New("</?(color|b|i|size|material|quad)(=[^>]*|\\s[^>]*)?>"),
                   ChatRx::RegexOptions::IgnoreCase, kChatRegexMatchLimit);
    return tags->Replace(text, String::Empty());
}

void ChatCtrl::Init()
{
    const DateTime now = ConfigTables::GetServerTime();
    RepeatWindowEnd = now;
    SelectedMessage = ChatMessage::Create();
    ScratchMessage = ChatMessage::Create();
    PartnerRecord = NewRecord<PlayerBrief>();
    PendingText = String::Empty();
    PendingReceiverName = String::Empty();
    LastSentText = String::Empty();
    VoiceServer = String::Empty();
    LoadBlockList();
}

void ChatCtrl::Reset()
{
    Reserved20 = -1;
    ChannelNew = {};
    AllMessages.clear();
    for (std::vector<ChatEntry>& list : ChannelLists)
        list.clear();
    Conversations.assign(kConversationCount, {});
    ConversationUnread = {};
    SelectedMessage = ChatMessage::Create();
    KnownPlayers.clear();
    PartnerRecord = NewRecord<PlayerBrief>();
    PendingInfoAction = 0;
    Reserved32 = 0;
    PrivateTabReady = false;
    PartnerId = 0;
    PartnerIds.clear();
    RepeatCount = 0;
    RepeatWindowEnd = ConfigTables::GetServerTime();
    LinkRoles.clear();
    BlockedPlayers.clear();
    LastNewChannel = 0;
    BlockList = ChatBlockList{};
    ClearChannelToggles();
    VoiceState = 0;
    HasMicrophone = false;
    RecordFrequency = kVoiceFrequency;
    VoiceClip = nullptr;
    IsRecording = false;
    RecordDeadline = DateTime{};
    VoiceCooldownEnd = ConfigTables::GetServerTime();
    HasRecorded = false;
    EncodedLength = 0;
    ClipFrequency = kVoiceFrequency;
    ExtrasTab = 0;
    SettingsTab = 0;
    PendingBlockKind = 0;
    VoiceInputMode = 0;
    BlockTargetId = 0;
    if (ChatWindowCalls* window = ChatWindowCalls::Find())
    {
        window->SelectTab(kCombinedTab);
        window->SetMessageText(String::Empty());
        window->SetReceiverName(String::Empty());
    }
    ChatWindowCalls::Mode = 0;
}

// ---- Intake and lists ------------------------------------------------------------------------------

ChatEntry ChatCtrl::Store(const ChatMessage& msg) { return std::make_shared<const ChatMessage>(msg); }

void ChatCtrl::AddMessage(const ChatMessage& msg)
{
    if (GetChatServices().SceneMode() == 0)
        return;
    // Channel 0 holds copies of the other channels; a message that names it is dropped like the
    // notices of 7-9.
    if (msg.Channel < 1 || msg.Channel >= kListCount)
        return;
    const uint32_t own = ChatOwnId();
    if (HiddenChannels[msg.Channel] && static_cast<uint32_t>(msg.FromId) != own)
        return;
    if (IsBlocked(static_cast<uint32_t>(msg.FromId)))
        return;
    const ChatEntry entry = Store(msg);
    ChatInsertFront(ChannelLists[0], entry);
    ChatInsertFront(ChannelLists[msg.Channel], entry);
    ChannelNew[msg.Channel] = true;
    for (std::vector<ChatEntry>& list : ChannelLists)
        if (list.size() > static_cast<size_t>(kListCapacity))
            list.erase(list.begin() + kListCapacity);
    if (msg.Channel == 5)
    {
        AddPrivateMessage(msg);
        if (static_cast<uint32_t>(msg.FromId) == own)
            LastOwnPartnerId = static_cast<uint32_t>(msg.ToId);
    }
    ChatWindowCalls* window = ChatWindowCalls::Find();
    if (!String::IsNullOrEmpty(msg.Text) && ChatWindowCalls::Mode != 2)
    {
        LastNewChannel = msg.Channel;
        if (msg.Channel != 6 && window != nullptr)
            window->SetMode(1);
    }
    if (!HiddenChannels[0])
    {
        if (static_cast<uint32_t>(msg.Sender.PlayerId) != own)
            ChannelNew[0] = true;
        RebuildAllList();
    }
    if (window != nullptr)
        window->RefreshChannelView();
}

void ChatCtrl::AddSystemText(const Ref<String>& text, int32_t channel)
{
    ChatMessage msg = ChatMessage::Create();
    msg.Channel = static_cast<uint8_t>(channel);
    msg.Text = text;
    msg.ContentKind = 1;
    AddMessage(msg);
}

void ChatCtrl::AddNoticeMessages(const std::vector<RewardEntry>& entries)
{
    bool hadRankNotice = false;
    for (const RewardEntry& e : entries)
    {
        if (e.itemId == 50)
        {
            hadRankNotice = true;
            continue;
        }
        ChatMessage msg = ChatMessage::Create();
        msg.Channel = 6;
        msg.ContentKind = 1;
        msg.Text = GameUtil::FormatNoticeEntry(e);
        AddMessage(msg);
    }
    if (hadRankNotice)
        GetChatServices().OnRankNotice();
}

void ChatCtrl::RebuildAllList()
{
    AllMessages.clear();
    for (const int32_t list : {1, 2, 4, 3})
        AllMessages.insert(AllMessages.end(), ChannelLists[list].begin(), ChannelLists[list].end());
    // Newest first; equal times keep no defined order.
    std::sort(AllMessages.begin(), AllMessages.end(),
              [](const ChatEntry& a, const ChatEntry& b) { return b->Time < a->Time; });
}

ChatMessage ChatCtrl::GetAllMessage(int32_t index) const
{
    if (index < 0 || index >= GetAllCount())
        return ChatMessage{};
    return *AllMessages[static_cast<size_t>(index)];
}

ChatMessage ChatCtrl::GetChannelMessage(int32_t list, int32_t index) const
{
    if (list < 0 || list >= kListCount || index < 0 || index >= static_cast<int32_t>(ChannelLists[list].size()))
        return ChatMessage{};
    return *ChannelLists[list][static_cast<size_t>(index)];
}

int32_t ChatCtrl::GetChannelCount(int32_t list) const
{
    return list < 0 || list >= kListCount ? 0 : static_cast<int32_t>(ChannelLists[list].size());
}

ChatMessage ChatCtrl::GetLatestMessage() const
{
    for (const ChatEntry& e : ChannelLists[0])
        if (e->Channel != 6)
            return *e;
    return ChatMessage{};
}

void ChatCtrl::MarkVoicePlayed(const ChatMessage& msg, int32_t index)
{
    auto cleared = [](const ChatEntry& e) {
        ChatMessage copy = *e;
        copy.ExtraFlag = 0;
        return std::make_shared<const ChatMessage>(copy);
    };
    // The message itself, wherever it is kept: a row index of another list (the private tab's
    // rows are a conversation's) must not clear another message's flag.
    auto same = [&msg](const ChatEntry& e) {
        return e->Time == msg.Time && e->FromId == msg.FromId && e->Channel == msg.Channel && e->Text.Get() == msg.Text.Get();
    };
    if (msg.Channel >= 1 && msg.Channel <= 6)
    {
        std::vector<ChatEntry>& list = ChannelLists[msg.Channel];
        const bool atIndex = index >= 0 && index < static_cast<int32_t>(list.size()) && same(list[static_cast<size_t>(index)]);
        for (size_t i = atIndex ? static_cast<size_t>(index) : 0; i < list.size(); ++i)
            if (same(list[i]))
            {
                if (list[i]->ExtraFlag != 0)
                    list[i] = cleared(list[i]);
                break;
            }
    }
    for (ChatEntry& e : ChannelLists[0])
        if (e->Time == msg.Time && e->ExtraFlag != 0)
            e = cleared(e);
    for (ChatConversation& conversation : Conversations)
        for (ChatEntry& e : conversation)
            if (e->ExtraFlag != 0 && same(e))
                e = cleared(e);
    RebuildAllList();
}

void ChatCtrl::SetChannelHidden(int32_t index, bool on)
{
    if (index >= 0 && index < kListCount)
        HiddenChannels[index] = on;
}

bool ChatCtrl::IsChannelHidden(int32_t index) const { return index >= 0 && index < kListCount && HiddenChannels[index]; }

void ChatCtrl::SetChannelOption(int32_t index, bool on)
{
    if (index >= 0 && index < kListCount)
        ChannelOptions[index] = on;
}

void ChatCtrl::ClearChannelToggles()
{
    HiddenChannels = {};
    ChannelOptions = {};
    if (ChatWindowCalls* window = ChatWindowCalls::Find())
        window->ClearToggles();
}

bool ChatCtrl::HasChatWindow() const { return ChatWindowCalls::Find() != nullptr; }

void ChatCtrl::DockChatWindow(bool shown, int32_t siblingIndex)
{
    if (ChatWindowCalls* window = ChatWindowCalls::Find())
        window->PlaceBar(shown, siblingIndex);
}

void ChatCtrl::CollapseChatWindow()
{
    if (ChatWindowCalls* window = ChatWindowCalls::Find())
        window->Collapse();
}

int32_t ChatCtrl::GetChatDisplayMode() const { return ChatWindowCalls::Mode; }

int32_t ChatCtrl::GetCurrentChannel() const
{
    ChatWindowCalls* window = ChatWindowCalls::Find();
    return window != nullptr ? window->GetCurrentChannel() : kCombinedTab;
}

// ---- Text helpers ------------------------------------------------------------------------------------

Ref<String> ChatCtrl::ExpandEmoticons(const Ref<String>& text) const
{
    if (String::IsNullOrEmpty(text))
        return text ? text : String::Empty();
    Ref<ChatRx::MatchCollection> matches = ChatEmoticonRegex()->Matches(text);
    if (matches->get_Count() == 0)
        return text;
    // Each code with a picture is replaced where it stands; codes above the last picture stay as
    // typed (and are never mistaken for a later code's place).
    const Ref<String> markup = GameText::GetText(kChatEmoticonMarkupText);
    std::u16string out;
    int32_t from = 0;
    const std::u16string_view source = text->View();
    for (const Ref<ChatRx::Match>& m : *matches)
    {
        const Ref<String> padded = ChatPadded((*m->get_Groups())[1]->get_Value());
        const int32_t number = GameText::ParseIntOrZero(padded->View());
        out.append(source.substr(static_cast<size_t>(from), static_cast<size_t>(m->get_Index() - from)));
        if (number <= kChatLastEmoticon)
        {
            out += GameText::FillWith(markup, padded)->View();
            out += kChatEmoticonSuffix;
        }
        else
            out += m->get_Value()->View();
        from = m->get_Index() + m->get_Length();
    }
    out.append(source.substr(static_cast<size_t>(from)));
    return String::New(out);
}

int32_t ChatCtrl::CountEmoticonCodes(const Ref<String>& text)
{
    return String::IsNullOrEmpty(text) ? 0 : ChatEmoticonRegex()->Matches(text)->get_Count();
}

Ref<String> ChatCtrl::NormaliseEmoticons(const Ref<String>& text)
{
    if (String::IsNullOrEmpty(text))
        return text ? text : String::Empty();
    return ChatEmoticonRegex()->Replace(
        text, ChatRx::MatchEvaluator::New([](Ref<ChatRx::Match> m) {
            return String::Concat(String::New("#"), ChatPadded((*m->get_Groups())[1]->get_Value()));
        }));
}

void ChatCtrl::LoadDefaultPhrases()
{
    for (int32_t i = 0; i < 8; ++i)
        QuickPhrases[static_cast<size_t>(i)] = GameText::GetText(kChatFirstPhraseText + i);
}

Ref<String> ChatCtrl::GetExtrasTitle(int32_t tab)
{
    static constexpr int32_t kTitles[] = {220045, 220047, 220048, 220049, 220050, 220051};
    return tab >= 0 && tab < 6 ? GameText::GetText(kTitles[tab]) : String::Empty();
}

Ref<String> ChatCtrl::GetSettingsTitle(int32_t tab)
{
    static constexpr int32_t kTitles[] = {220071, 220072, 220074};
    return tab >= 0 && tab < 3 ? GameText::GetText(kTitles[tab]) : String::Empty();
}

ItemInfoList ChatCtrl::BuildLinkItemList(int32_t pickerKind)
{
    ItemInfoList items;
    switch (pickerKind)
    {
        case 3: items = GameUtil::FindItemsByKindRange(101, 115); break;
        case 4: items = GameUtil::FindItemsByKind(116); break;
        case 5: items = GameUtil::FindItemsByKindRange(151, 254); break;
        default: return {};
    }
    std::sort(items.begin(), items.end(),
              [](const ItemInfoRef& a, const ItemInfoRef& b) { return a->GetQuality() > b->GetQuality(); });
    LinkItems = items;
    return LinkItems;
}

GAME_DEFINE_CLASS(ChatCtrl)
{
    // The recorded voice clip stays while the unused assets go: a map change between the recording
    // and its sending would take it.
    GAME_SINGLETON_ROOT(ChatCtrl)
    ZORVO_REGISTER_FIELD(System::Ref<ZorvoEngine::AudioClip>, VoiceClip, Public)
}
} // namespace Game
