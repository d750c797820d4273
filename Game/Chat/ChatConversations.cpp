// Private messages grouped by partner into at most 30 conversations, the partners' summaries and
// the player summary requests (1,5) of purpose 103.
#include "Game/Chat/ChatCtrl.h"

#include "Game/Chat/WindowCalls.h"
#include "Game/Chat/Mod1Sub5Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/GameUi.h"

#include <algorithm>

namespace Game
{
using namespace System;

namespace
{
constexpr int32_t kChatConversationsFullText = 220006;
constexpr int8_t kChatConversationPurpose = 103;

uint32_t ChatConversationOwnId() { return PlayerData::Instance()->GetPlayerId(); }

void ChatConversationAskSummary(uint32_t playerId)
{
    PacketIO::BeginRequest();
    PacketIO::WriteSByte(kChatConversationPurpose);
    PacketIO::WriteByte(1);
    PacketIO::WriteUInt32(playerId);
    NetManager::SendRequest(1, 5, true);
}

void ChatConversationAddId(std::vector<uint32_t>& ids, uint32_t id)
{
    if (std::find(ids.begin(), ids.end(), id) == ids.end())
        ids.push_back(id);
}
} // namespace

uint32_t ChatCtrl::GetPartnerId(const ChatMessage& msg) const
{
    const uint32_t own = ChatConversationOwnId();
    const uint32_t sender = static_cast<uint32_t>(msg.FromId);
    const uint32_t receiver = static_cast<uint32_t>(msg.ToId);
    if (receiver == own && receiver != 0)
        return sender;
    if (sender == own)
        return sender == 0 ? 0 : receiver;
    return 0;
}

uint32_t ChatCtrl::OtherPartyId(uint32_t senderId, uint32_t receiverId) const
{
    return senderId == ChatConversationOwnId() ? receiverId : senderId;
}

PlayerBrief ChatCtrl::OtherPartyRecord(const PlayerBrief& sender, const PlayerBrief& receiver) const
{
    return static_cast<uint32_t>(sender.PlayerId) == ChatConversationOwnId() ? receiver : sender;
}

void ChatCtrl::EnsureConversations()
{
    if (Conversations.size() < static_cast<size_t>(kConversationCount))
        Conversations.resize(kConversationCount);
}

uint8_t ChatCtrl::FindConversation(uint32_t playerId) const
{
    if (playerId == 0 || playerId == ChatConversationOwnId())
        return 0;
    for (size_t i = 0; i < Conversations.size(); ++i)
    {
        if (Conversations[i].empty())
            continue;
        const ChatMessage& first = *Conversations[i].front();
        if (OtherPartyId(static_cast<uint32_t>(first.FromId), static_cast<uint32_t>(first.ToId)) == playerId)
            return static_cast<uint8_t>(i);
    }
    return 0;
}

int32_t ChatCtrl::CountConversations()
{
    EnsureConversations();
    return static_cast<int32_t>(std::count_if(Conversations.begin(), Conversations.end(),
                                              [](const ChatConversation& c) { return !c.empty(); }));
}

int32_t ChatCtrl::GetConversationCount(int32_t index) const
{
    if (index < 0)
        return 0;
    if (index >= kConversationCount)
        index = 0;
    return index < static_cast<int32_t>(Conversations.size()) ? static_cast<int32_t>(Conversations[static_cast<size_t>(index)].size()) : 0;
}

ChatMessage ChatCtrl::GetConversationMessage(int32_t conversation, int32_t index) const
{
    if (conversation < 0 || conversation >= static_cast<int32_t>(Conversations.size()) || index < 0)
        return ChatMessage{};
    const ChatConversation& list = Conversations[static_cast<size_t>(conversation)];
    return index < static_cast<int32_t>(list.size()) ? *list[static_cast<size_t>(index)] : ChatMessage{};
}

void ChatCtrl::AddPrivateMessage(const ChatMessage& msg)
{
    if (ChatWindowCalls* window = ChatWindowCalls::Find())
        window->SetReceiverName(String::Empty());
    PartnerId = GetPartnerId(msg);
    ChatConversationAddId(PartnerIds, PartnerId);
    EnsureConversations();
    bool found = false;
    if (!Conversations[0].empty())
        for (const ChatConversation& c : Conversations)
        {
            if (c.empty())
                continue;
            const ChatMessage& first = *c.front();
            if (static_cast<uint32_t>(first.FromId) == PartnerId || static_cast<uint32_t>(first.ToId) == PartnerId)
            {
                found = true;
                break;
            }
        }
    const ChatEntry entry = std::make_shared<const ChatMessage>(msg);
    if (!found)
    {
        // A full set loses its most recently started conversation, the one at the front.
        if (CountConversations() >= kConversationCount)
            RemoveConversationAt(0);
        InsertConversationFront(ChatConversation{entry});
        ConversationUnread[FindConversation(PartnerId)] = true;
        const int32_t senderId = msg.Sender.PlayerId;
        if (senderId != 0 && static_cast<uint32_t>(senderId) != ChatConversationOwnId() && !KnownPlayers.count(senderId))
            KnownPlayers.emplace(senderId, msg.Sender);
    }
    else if (!String::IsNullOrEmpty(msg.Text))
        for (ChatConversation& c : Conversations)
        {
            if (c.empty())
                continue;
            const ChatMessage& first = *c.front();
            if (static_cast<uint32_t>(first.FromId) == PartnerId || static_cast<uint32_t>(first.ToId) == PartnerId)
            {
                c.push_front(entry);
                ConversationUnread[FindConversation(PartnerId)] = true;
            }
        }
    Conversations.resize(kConversationCount);
}

void ChatCtrl::InsertConversationFront(ChatConversation conversation)
{
    Conversations.insert(Conversations.begin(), std::move(conversation));
    std::copy_backward(ConversationUnread.begin(), ConversationUnread.end() - 1, ConversationUnread.end());
    ConversationUnread[0] = false;
    if (Conversations.size() > static_cast<size_t>(kConversationCount))
        Conversations.pop_back();
}

void ChatCtrl::RemoveConversationAt(size_t index)
{
    if (index >= Conversations.size())
        return;
    Conversations.erase(Conversations.begin() + static_cast<std::ptrdiff_t>(index));
    if (index < ConversationUnread.size())
    {
        std::copy(ConversationUnread.begin() + static_cast<std::ptrdiff_t>(index) + 1, ConversationUnread.end(),
                  ConversationUnread.begin() + static_cast<std::ptrdiff_t>(index));
        ConversationUnread.back() = false;
    }
}

void ChatCtrl::OpenConversation(int32_t index)
{
    if (index == 255)
        index = 0;
    if (index < 0 || index >= static_cast<int32_t>(Conversations.size()) || Conversations[static_cast<size_t>(index)].empty())
        return;
    const ChatMessage& first = *Conversations[static_cast<size_t>(index)].front();
    const uint32_t partner = OtherPartyId(static_cast<uint32_t>(first.FromId), static_cast<uint32_t>(first.ToId));
    if (partner == 0)
        return;
    const auto known = KnownPlayers.find(static_cast<int32_t>(partner));
    if (known == KnownPlayers.end())
    {
        PendingInfoAction = 2;
        ChatConversationAskSummary(partner);
        return;
    }
    PartnerRecord = known->second;
    ChatWindowCalls* window = ChatWindowCalls::Find();
    if (window != nullptr && window->IsConversationPanelShown())
        window->ShowConversations(CountConversations());
}

void ChatCtrl::RefreshConversations()
{
    for (size_t i = 0; i < Conversations.size(); ++i)
    {
        if (Conversations[i].empty())
            continue;
        const uint32_t partner = GetPartnerId(*Conversations[i].front());
        if (KnownPlayers.count(static_cast<int32_t>(partner)))
            OpenConversation(CurrentConversation);
        else
            RequestPartnerInfo(partner);
        if (i >= Conversations.size())
            break;
        // A filter typed in the message field keeps only the conversations whose partner's name
        // holds it.
        ChatWindowCalls* window = ChatWindowCalls::Find();
        if (window != nullptr && !NameMatches(window->GetMessageText(), PartnerRecord.Name))
            Conversations[i].clear();
    }
}

bool ChatCtrl::NameMatches(const Ref<String>& filter, const Ref<String>& name)
{
    if (String::IsNullOrEmpty(filter))
        return true;
    if (!name)
        return false;
    return name->ToLower()->Contains(filter->ToLower());
}

void ChatCtrl::SelectMessage(int32_t index)
{
    ChatMessage msg;
    if (GetCurrentChannel() == kCombinedTab)
    {
        if (index < 0 || index >= GetAllCount())
            return;
        msg = GetAllMessage(index);
    }
    else
    {
        if (CountConversations() >= kConversationCount)
        {
            GameUtil::ShowMessage(GameText::GetText(kChatConversationsFullText), kMessageNotice);
            return;
        }
        msg = GetChannelMessage(GetCurrentChannel(), index);
    }
    SelectedMessage = msg;
    const uint32_t sender = static_cast<uint32_t>(msg.Sender.PlayerId);
    if (sender != ChatConversationOwnId() && sender != 0)
    {
        PendingInfoAction = 1;
        PartnerId = sender;
        ChatConversationAskSummary(sender);
    }
}

void ChatCtrl::RequestPartnerInfo(uint32_t playerId)
{
    if (playerId == 0 || playerId == ChatConversationOwnId())
        return;
    PendingInfoAction = 2;
    ChatConversationAskSummary(playerId);
}

void ChatCtrl::RequestCurrentPartnerInfo()
{
    if (PartnerId == 0 || PartnerId == ChatConversationOwnId())
        return;
    PendingInfoAction = 1;
    ChatConversationAskSummary(PartnerId);
}

void ChatCtrl::OnPlayerInfo(const PlayerBrief& brief, uint32_t id)
{
    ChatWindowCalls* window = ChatWindowCalls::Find();
    if (id == 0)
    {
        PendingInfoAction = 0;
        if (window != nullptr)
            window->RefreshChannelView();
        Mod1Sub5Ctrl::Instance()->SetProfileFromChat(1, brief);
        PartnerId = static_cast<uint32_t>(brief.PlayerId);
        return;
    }
    if (brief.PlayerId == 0)
        return;
    if (!KnownPlayers.count(static_cast<int32_t>(id)))
    {
        KnownPlayers.emplace(static_cast<int32_t>(id), brief);
        ChatConversationAddId(PartnerIds, id);
    }
    if (PendingInfoAction == 2)
    {
        PendingInfoAction = 0;
        if (window != nullptr)
            window->SelectTab(5);
        PrivateTabReady = true;
        if (window != nullptr)
            window->RefreshLists();
    }
    else if (PendingInfoAction == 1)
    {
        PartnerId = static_cast<uint32_t>(brief.PlayerId);
        PendingInfoAction = 0;
        PrivateTabReady = true;
        if (window != nullptr)
            window->SetMode(0);
        Mod1Sub5Ctrl::Instance()->SetProfileFromChat(1, brief);
        UIManager::Open(108, {1, 103});
    }
}
} // namespace Game
