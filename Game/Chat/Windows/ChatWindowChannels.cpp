// The chat window's tabs and channels, its lists and the private conversations.
#include "Game/Chat/Windows/ChatWindow.h"

#include "Game/Chat/ChatCtrl.h"
#include "Game/Chat/Windows/ChatViewParts.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/Components/ButtonWiring.h"
#include "Game/UI/Components/TierColor.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Graphic.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/Text.h"

#include <algorithm>

namespace Game
{
using namespace ChatViews;

namespace
{
// A conversation index brought into 0-29 (255 and any other outside value count as 0).
size_t ConversationIndex(int32_t index)
{
    return index >= 0 && index < ChatCtrl::kConversationCount ? static_cast<size_t>(index) : 0;
}

// The other party of a conversation's first message (a zero record for an empty one).
PlayerBrief ConversationPartner(const ChatCtrl* chat, size_t index)
{
    if (index >= chat->Conversations.size() || chat->Conversations[index].empty())
        return PlayerBrief{};
    const ChatMessage& first = *chat->Conversations[index].front();
    return chat->OtherPartyRecord(first.Sender, first.Receiver);
}
} // namespace

// ---- The current channel and the tabs ----------------------------------------------------------

int32_t ChatWindow::GetCurrentChannel()
{
    int32_t found = 0;
    for (int32_t tab = 0; channelToggles.Get() && tab < kTabs && tab < channelToggles->GetLength(); ++tab)
        if (Ref<ZorvoEngine::UI::Toggle> toggle = (*channelToggles)[tab]; Alive(toggle.Get()) && toggle->get_checked())
            found = tab;
    return found == 0 ? ChatCtrl::kCombinedTab : found;
}

void ChatWindow::SelectTab(int32_t channel)
{
    const int32_t tab = channel == ChatCtrl::kCombinedTab ? 0 : channel;
    for (int32_t i = 0; channelToggles.Get() && i < channelToggles->GetLength(); ++i)
        if (Ref<ZorvoEngine::UI::Toggle> toggle = (*channelToggles)[i]; Alive(toggle.Get()))
            toggle->SetChecked(false, false);
    if (tab >= 0 && tab < kTabs)
        if (Ref<ZorvoEngine::UI::Toggle> toggle = At(channelToggles, tab); Alive(toggle.Get()))
        {
            toggle->SetChecked(true, false);
            RefreshToggle(toggle);
        }
    // The toggles are set without their notification, which is what redraws the view on a tap: a
    // tab chosen by the game (the card's private chat, a private line in the bar, a partner's record
    // answered) shows its channel's title, input row and conversations as a tapped one does.
    RefreshChannelView();
}

void ChatWindow::ClearNewMark(int32_t channel)
{
    std::array<bool, ChatCtrl::kListCount>& marks = ChatCtrl::ChannelNew;
    if (marks[5])
        marks[0] = false;
    if (channel == ChatCtrl::kCombinedTab)
        marks[0] = false;
    else if (channel >= 0 && channel < ChatCtrl::kListCount)
        marks[static_cast<size_t>(channel)] = false;
    for (int32_t i = 0; i < kTabs; ++i)
        ShowPart(At(channelTabMarks, i), marks[static_cast<size_t>(i)]);
}

// ---- The channel view --------------------------------------------------------------------------

void ChatWindow::RefreshChannelView()
{
    if (!ActiveInHierarchy(expandedPanel))
        return;
    if (Alive(inputTouchArea.Get()))
        inputTouchArea->set_receivesRaycasts(true);
    const int32_t channel = GetCurrentChannel();
    if (channel == 5)
    {
        LayoutInputRow(true);
        ShowConversationPanel(true);
        SetText(listTitle, GameUtil::GetChannelName(5));
    }
    else if (channel == 6)
    {
        if (Alive(inputTouchArea.Get()))
            inputTouchArea->set_receivesRaycasts(false);
        LayoutInputRow(false);
        ShowConversationPanel(false);
        SetText(listTitle, GameUtil::GetChannelName(6));
    }
    else
    {
        LayoutInputRow(true);
        ShowConversationPanel(false);
        // The list title names the private and system lists only: another tab does not keep theirs.
        SetText(listTitle, String::Empty());
    }
    SetText(channelTitle, GameUtil::GetChannelName(channel));
    SetColour(Ref<ZorvoEngine::UI::Graphic>(channelTitle.Get()), UIPalette::GetChannelColor(channel));
    ClearNewMark(channel);
    RefreshVoicePanel();
    RefreshLists();
}

void ChatWindow::LayoutInputRow(bool show)
{
    SetActive(inputRow, show);
    if (!show)
        return;
    const bool narrow = GetCurrentChannel() == 5;
    if (narrow)
    {
        ShowPart(privateTargetInput, true);
        if (String::IsNullOrEmpty(GetReceiverName()))
            SetText(targetHint, Text(220067));
        SetActive(targetGroup, true);
    }
    else
    {
        ShowPart(privateTargetInput, false);
        SetText(targetHint, String::Empty());
        SetActive(targetGroup, false);
    }
    SetLocalPosition(messageInput, Vector3{narrow ? 140.0f : 56.0f, -42.0f, 0.0f});
    SetLocalPosition(inputMirrorText, Vector3{0, 0, 0});
    SetLocalPosition(inputPlaceholder, Vector3{0, 0, 0});
    SetLocalPosition(inputFrame, Vector3{narrow ? 130.0f : 57.0f, -42.0f, 0.0f});
    SetSize(inputPlaceholder, narrow ? 280.0f : 430.0f, 38.0f);
    SetSize(inputMirrorText, narrow ? 280.0f : 430.0f, 38.0f);
    SetSize(inputFrame, narrow ? 300.0f : 450.0f, 38.0f);
}

void ChatWindow::ShowConversationPanel(bool show) { SetActive(conversationPanel, show); }

// ---- The lists ---------------------------------------------------------------------------------

void ChatWindow::RefreshMessageList()
{
    if (!ActiveInHierarchy(messageList))
        return;
    ChatCtrl* chat = ChatCtrl::Instance();
    const int32_t channel = GetCurrentChannel();
    int32_t count;
    if (channel == ChatCtrl::kCombinedTab)
        count = chat->GetAllCount();
    else if (channel == 5)
    {
        if (chat->CurrentConversation == 255)
            chat->CurrentConversation = 0;
        count = chat->GetConversationCount(chosenConversation);
    }
    else
        count = chat->GetChannelCount(channel);
    messageList->ScrollToStart();
    messageList->SetCount(count);
    messageList->RefreshItems();
    // A channel without lines says so in words (the system tab shows its own lines instead). A
    // conversation started from a player's card holds only its empty opening line, whose row shows
    // nothing: it names the partner and says where to write to him.
    bool words = count != 0;
    PlayerBrief partner{};
    if (channel == 5)
    {
        const size_t index = ConversationIndex(chosenConversation);
        partner = ConversationPartner(chat, index);
        words = false;
        for (int32_t i = 0; i < count && !words; ++i)
            words = !String::IsNullOrEmpty(chat->GetConversationMessage(static_cast<int32_t>(index), i).Text);
    }
    const bool namedPartner = channel == 5 && !words && partner.PlayerId != 0;
    SetActive(emptyChannelNotice, !words && channel != 6 && !namedPartner);
    ShowPart(emptyConversationText, namedPartner);
    if (namedPartner)
        SetText(emptyConversationText, Format(kEmptyConversationText, GameText::StripPadding(partner.Name)));
}

void ChatWindow::RefreshSystemList()
{
    if (!ActiveInHierarchy(systemList))
        return;
    if (GetCurrentChannel() == 6)
    {
        systemList->ScrollToStart();
        systemList->SetCount(ChatCtrl::Instance()->GetChannelCount(6));
    }
    systemList->RefreshItems();
}

void ChatWindow::RefreshConversationList()
{
    if (!ActiveInHierarchy(conversationList))
        return;
    ChatCtrl* chat = ChatCtrl::Instance();
    const int32_t count = chat->CountConversations();
    // How to start a conversation is said while there is none; with none left, their editing ends
    // (its Done and its hint are drawn by the rows, which are gone).
    SetActive(conversationsNote, count == 0);
    if (count == 0)
    {
        conversationEditMode = false;
        ShowPart(conversationEditDone, false);
        ShowPart(conversationEditHint, false);
    }
    if (count > 0)
    {
        if (count >= chat->CurrentConversation)
            chat->OpenConversation(chat->CurrentConversation);
        if (String::IsNullOrEmpty(GetReceiverName()))
        {
            if (chat->LastOwnPartnerId == 0)
                chat->LastOwnPartnerId = chat->PartnerId;
            const PlayerBrief partner = ConversationPartner(chat, ConversationIndex(chat->CurrentConversation));
            SetReceiverName(GameText::StripPadding(partner.Name));
            chat->PendingReceiverName = GetReceiverName();
        }
        chat->CurrentConversation = chat->FindConversation(chat->LastOwnPartnerId);
        conversationList->SetCount(chat->CountConversations());
    }
    conversationList->RefreshItems();
}

void ChatWindow::ScrollToFirst()
{
    if (Alive(messageList.Get()))
        messageList->ScrollToItem(1, 0);
    RefreshChannelView();
}

void ChatWindow::ScrollToRow(int32_t row)
{
    if (Alive(messageList.Get()))
        messageList->ScrollToItem(1, row);
    RefreshChannelView();
}

// ---- Conversation rows -------------------------------------------------------------------------

void ChatWindow::OnConversationItemUpdate(int32_t row, const ChatConversationRow& parts)
{
    if (row < 0 || !ActiveInHierarchy(conversationPanel))
        return;
    ChatCtrl* chat = ChatCtrl::Instance();
    rowVisible = true;
    rowCount = chat->CountConversations();
    if (rowCount == 0)
        rowVisible = false;
    if (rowCount == 1 && chosenConversation == 255)
    {
        chosenConversation = 0;
        chat->CurrentConversation = 0;
    }
    if (chat->PartnerIds.empty())
        return;
    FillConversationRow(rowVisible, parts, row);
}

void ChatWindow::FillConversationRow(bool show, const ChatConversationRow& parts, int32_t row)
{
    ChatCtrl* chat = ChatCtrl::Instance();
    SetActive(parts.root, show);
    ShowPart(parts.selectButton, show);
    ShowPart(parts.partnerButton, show);
    ShowPart(parts.icon, show);
    ShowPart(parts.nameText, show);
    const size_t index = ConversationIndex(row);
    parts.SetUnreadMark(row >= 0 && row < ChatCtrl::kConversationCount && chat->ConversationUnread[static_cast<size_t>(row)]);
    if (!show)
        return;
    ShowConversationEditButtons(conversationEditMode, parts);
    const PlayerBrief partner = ConversationPartner(chat, index);
    if (Alive(parts.icon.Get()))
        parts.icon->set_sprite(System::As<ZorvoEngine::Sprite>(
            GameUtil::GetRoleIcon(partner.Value20 != 0 ? partner.Value20 : static_cast<uint32_t>(partner.Value16 + 1))));
    GameUtil::ApplyTierColor(partner.Value45, Ref<ZorvoEngine::UI::Graphic>(parts.tierText.Get()));
    SetText(parts.tierText, partner.Value45 != 0 ? Join(String::New(kTierPrefix), Decimal(partner.Value45)) : String::Empty());
    SetText(parts.nameText, GameText::StripPadding(partner.Name));
    System::WeakRef<ChatWindow> weak = Ref<ChatWindow>(this);
    GameUtil::SetButtonListener(parts.selectButton, System::Action<int32_t>::New([weak](int32_t r) {
                                    if (Ref<ChatWindow> self = weak.Lock(); Alive(self.Get()))
                                        self->SelectConversation(r);
                                }),
                                row);
    // The row's second button deletes the row's conversation.
    GameUtil::SetButtonListener(parts.deleteButton, System::Action<int32_t>::New([weak](int32_t r) {
                                    Ref<ChatWindow> self = weak.Lock();
                                    if (!Alive(self.Get()))
                                        return;
                                    ChatCtrl* c = ChatCtrl::Instance();
                                    const PlayerBrief p = ConversationPartner(c, ConversationIndex(r));
                                    c->PartnerId = static_cast<uint32_t>(p.PlayerId);
                                    self->DeleteConversation();
                                }),
                                row);
    if (chat->CurrentConversation == 255)
        chat->CurrentConversation = 0;
    // The chosen-row highlight is the select button's first child, the plain-state part the root's.
    const Ref<ZorvoEngine::GameObject> highlight =
        Alive(parts.selectButton.Get()) && parts.selectButton->get_transform()->get_childCount() > 0
            ? parts.selectButton->get_transform()->GetChild(0)->get_gameObject()
            : nullptr;
    if (row == chat->CurrentConversation)
    {
        if (partner.PlayerId == 0)
            return;
        chat->ConversationUnread[index] = false;
        SetActive(parts.part1, false);
        SetActive(highlight, true);
        GameUtil::SetButtonAction(parts.partnerButton, System::Action<>::New([weak] {
                                      if (Ref<ChatWindow> self = weak.Lock(); Alive(self.Get()))
                                          self->ShowPartnerCard();
                                  }));
    }
    else
    {
        SetActive(highlight, false);
        if (!conversationEditMode)
            ShowPart(parts.deleteButton, false);
    }
}

void ChatWindow::SelectConversation(int32_t row)
{
    ChatCtrl* chat = ChatCtrl::Instance();
    if (chat->CurrentConversation == row)
        conversationEditMode = !conversationEditMode;
    chat->CurrentConversation = static_cast<uint8_t>(row);
    chosenConversation = static_cast<uint8_t>(row);
    const size_t index = ConversationIndex(row);
    chat->ConversationUnread[index] = false;
    if (index < chat->Conversations.size() && !chat->Conversations[index].empty())
    {
        const ChatMessage& first = *chat->Conversations[index].front();
        const uint32_t partner = chat->OtherPartyId(static_cast<uint32_t>(first.FromId), static_cast<uint32_t>(first.ToId));
        chat->PartnerId = partner;
        chat->LastOwnPartnerId = partner;
        RefreshChannelView();
        SetReceiverName(GameText::StripPadding(ConversationPartner(chat, index).Name));
        chat->PendingReceiverName = GetReceiverName();
    }
    else
    {
        SetReceiverName(String::Empty());
        chat->PartnerId = 0;
        chat->LastOwnPartnerId = 0;
        chat->CurrentConversation = 255;
    }
}

void ChatWindow::ShowPartnerCard()
{
    ChatCtrl* chat = ChatCtrl::Instance();
    if (chat->CurrentConversation == 0)
        chat->ConversationUnread[0] = false;
    chat->RequestCurrentPartnerInfo();
}

void ChatWindow::DeleteConversation()
{
    ChatCtrl* chat = ChatCtrl::Instance();
    std::vector<ChatConversation>& conversations = chat->Conversations;
    for (size_t i = 0; i < conversations.size();)
    {
        if (!conversations[i].empty())
        {
            const ChatMessage& first = *conversations[i].front();
            if (chat->OtherPartyId(static_cast<uint32_t>(first.FromId), static_cast<uint32_t>(first.ToId)) == chat->PartnerId)
            {
                chat->RemoveConversationAt(i);
                conversations.emplace_back();
                // The walk goes on with the next index, past the conversation that moved up.
                ++i;
                continue;
            }
        }
        ++i;
    }
    SelectConversation(0);
    RefreshLists();
}

PlayerBrief ChatWindow::GetStoredPartner(int32_t playerId, const PlayerBrief& fallback)
{
    ChatCtrl* chat = ChatCtrl::Instance();
    const auto found = chat->KnownPlayers.find(playerId);
    return found != chat->KnownPlayers.end() ? found->second : fallback;
}
} // namespace Game
