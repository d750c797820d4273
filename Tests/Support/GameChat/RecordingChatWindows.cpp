#include "Tests/Support/GameChat/RecordingChatWindows.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/UI/GameUi.h"

using Game::RecordCall;
using System::Ref;
using System::String;

namespace
{
Ref<String> OrEmpty(const Ref<String>& text) { return text ? text : String::Empty(); }
} // namespace

bool RecordingChatWindow::IsActive() { return Game::UIManager::IsShown(103); }
void RecordingChatWindow::SetMode(uint8_t mode)
{
    Mode = mode == 1 ? 0 : mode;
    RecordCall("ChatWindow", "SetMode", mode);
}
void RecordingChatWindow::SelectTab(int32_t channel)
{
    currentChannel = channel;
    RecordCall("ChatWindow", "SelectTab", channel);
}
void RecordingChatWindow::RefreshChannelView() { RecordCall("ChatWindow", "RefreshChannelView"); }
void RecordingChatWindow::RefreshLists() { RecordCall("ChatWindow", "RefreshLists"); }
Ref<String> RecordingChatWindow::GetMessageText() { return OrEmpty(messageText); }
void RecordingChatWindow::SetMessageText(const Ref<String>& text)
{
    messageText = text;
    RecordCall("ChatWindow", "SetMessageText", text);
}
Ref<String> RecordingChatWindow::GetReceiverName() { return OrEmpty(receiverName); }
void RecordingChatWindow::SetReceiverName(const Ref<String>& text)
{
    receiverName = text;
    RecordCall("ChatWindow", "SetReceiverName", text);
}
void RecordingChatWindow::RefreshRecordButton() { RecordCall("ChatWindow", "RefreshRecordButton"); }
void RecordingChatWindow::RefreshVoicePanel() { RecordCall("ChatWindow", "RefreshVoicePanel"); }
void RecordingChatWindow::ShowConversations(int32_t rows) { RecordCall("ChatWindow", "ShowConversations", rows); }
void RecordingChatWindow::ClearToggles() { RecordCall("ChatWindow", "ClearToggles"); }
void RecordingChatWindow::ShowBlockedEmptyHint() { RecordCall("ChatWindow", "ShowBlockedEmptyHint"); }
void RecordingChatWindow::RefreshBlockedList() { RecordCall("ChatWindow", "RefreshBlockedList"); }
void RecordingChatWindow::PlaceBar(bool top, int32_t siblingIndex) { RecordCall("ChatWindow", "PlaceBar", top, siblingIndex); }
void RecordingChatWindow::Collapse() { RecordCall("ChatWindow", "Collapse"); }

void RecordingMailWindow::RefreshTab() { RecordCall("Win104View", "RefreshTab"); }
void RecordingMailWindow::RefreshAll() { RecordCall("Win104View", "RefreshAll"); }
void RecordingMailWindow::SetMessageCount(int32_t count) { RecordCall("Win104View", "SetMessageCount", count); }
void RecordingMailWindow::CloseCompose(int32_t mode) { RecordCall("Win104View", "CloseCompose", mode); }
void RecordingMailWindow::RefreshFriendList() { RecordCall("Win104View", "RefreshFriendList"); }
void RecordingMailWindow::SetBodyText(const Ref<String>& text)
{
    BodyText = text;
    RecordCall("Win104View", "SetBodyText", text);
}

void RecordingFriendsWindow::OnDataChanged(int32_t what) { RecordCall("Win105View", "OnDataChanged", what); }
void RecordingFriendsWindow::SelectTab(uint8_t tab)
{
    CurrentTab = tab;
    RecordCall("Win105View", "SelectTab", tab);
}
void RecordingFriendsWindow::Refresh() { RecordCall("Win105View", "Refresh"); }
void RecordingFriendsWindow::RequestUnknownInfos() { RecordCall("Win105View", "RequestUnknownInfos"); }
void RecordingFriendsWindow::RebuildGiftList() { RecordCall("Win105View", "RebuildGiftList"); }
void RecordingFriendsWindow::UpdateCollectCounter() { RecordCall("Win105View", "UpdateCollectCounter"); }
void RecordingFriendsWindow::ShowDetailPopup(bool show) { RecordCall("Win105View", "ShowDetailPopup", show); }
void RecordingFriendsWindow::HideGiftTabBadge() { RecordCall("Win105View", "HideGiftTabBadge"); }
void RecordingFriendsWindow::RefreshFriendItems() { RecordCall("Win105View", "RefreshFriendItems"); }
Ref<String> RecordingFriendsWindow::GetProfileInput(int32_t index)
{
    return index >= 0 && index < 3 ? OrEmpty(ProfileInputs[static_cast<size_t>(index)]) : String::Empty();
}
void RecordingFriendsWindow::SetProfileInput(int32_t index, const Ref<String>& text)
{
    if (index >= 0 && index < 3)
        ProfileInputs[static_cast<size_t>(index)] = text;
    RecordCall("Win105View", "SetProfileInput", index, text);
}
void RecordingFriendsWindow::OnDialogButton(int32_t data) { RecordCall("Win105View", "OnDialogButton", data); }

void RecordingPartyWindow::SetupOnce() { RecordCall("Win35View", "SetupOnce"); }
void RecordingPartyWindow::ShowOption(int32_t option) { RecordCall("Win35View", "ShowOption", option); }
void RecordingPartyWindow::SetCounter(int32_t index, uint8_t value) { RecordCall("Win35View", "SetCounter", index, value); }
void RecordingPartyWindow::RefreshMembers() { RecordCall("Win35View", "RefreshMembers"); }
void RecordingPartyWindow::FillMemberRow(const Game::MemberRecord& record) { RecordCall("Win35View", "FillMemberRow", record); }
void RecordingPartyWindow::ClearMemberRow(int32_t slot) { RecordCall("Win35View", "ClearMemberRow", slot); }
void RecordingPartyWindow::ResetMembers() { RecordCall("Win35View", "ResetMembers"); }
void RecordingPartyWindow::ShowCandidates(const std::vector<Game::MemberBrief>& list) { RecordCall("Win35View", "ShowCandidates", list); }
void RecordingPartyWindow::RefreshCandidate(const Game::MemberBrief& candidate) { RecordCall("Win35View", "RefreshCandidate", candidate); }

bool RecordingPlayerCard::IsActive() { return Game::UIManager::IsShown(108); }
void RecordingPlayerCard::RefreshBlockLabel(int32_t playerId) { RecordCall("Win108View", "RefreshBlockLabel", playerId); }
void RecordingPlayerCard::RefreshFriendAction() { RecordCall("Win108View", "RefreshFriendAction"); }
void RecordingPlayerCard::CloseForGroup(int32_t windowId) { RecordCall("Win108View", "CloseForGroup", windowId); }
