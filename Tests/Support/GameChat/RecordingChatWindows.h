#pragma once
// Windows of the chat features for the controllers' tests: each records its calls in the reply
// sink (as "ChatWindow.SetMode(1)", "Win104View.RefreshTab()" ...), answers its queries from its
// fields and is registered while it exists.

#include "Game/Chat/WindowCalls.h"

#include <array>

class RecordingChatWindow final : public Game::ChatWindowCalls
{
public:
    RecordingChatWindow() { Register(this); }
    ~RecordingChatWindow() override { Unregister(this); }

    int32_t currentChannel = 100;
    System::Ref<System::String> messageText;
    System::Ref<System::String> receiverName;
    bool recordButtonActive = false;
    bool conversationPanelShown = false;

    bool IsActive() override;
    void SetMode(uint8_t mode) override;
    void SelectTab(int32_t channel) override;
    int32_t GetCurrentChannel() override { return currentChannel; }
    void RefreshChannelView() override;
    void RefreshLists() override;
    System::Ref<System::String> GetMessageText() override;
    void SetMessageText(const System::Ref<System::String>& text) override;
    System::Ref<System::String> GetReceiverName() override;
    void SetReceiverName(const System::Ref<System::String>& text) override;
    bool IsRecordButtonActive() override { return recordButtonActive; }
    void RefreshRecordButton() override;
    void RefreshVoicePanel() override;
    bool IsConversationPanelShown() override { return conversationPanelShown; }
    void ShowConversations(int32_t rows) override;
    void ClearToggles() override;
    void ShowBlockedEmptyHint() override;
    void RefreshBlockedList() override;
    void PlaceBar(bool top, int32_t siblingIndex) override;
    void Collapse() override;
};

class RecordingMailWindow final : public Game::MailWindowCalls
{
public:
    RecordingMailWindow() { Register(this); }
    ~RecordingMailWindow() override { Unregister(this); }

    System::Ref<System::String> BodyText;

    void RefreshTab() override;
    void RefreshAll() override;
    void SetMessageCount(int32_t count) override;
    void CloseCompose(int32_t mode) override;
    void RefreshFriendList() override;
    void SetBodyText(const System::Ref<System::String>& text) override;
};

class RecordingFriendsWindow final : public Game::FriendsWindowCalls
{
public:
    RecordingFriendsWindow() { Register(this); }
    ~RecordingFriendsWindow() override { Unregister(this); }

    std::array<System::Ref<System::String>, 3> ProfileInputs;

    void OnDataChanged(int32_t what) override;
    void SelectTab(uint8_t tab) override;
    void Refresh() override;
    void RequestUnknownInfos() override;
    void RebuildGiftList() override;
    void UpdateCollectCounter() override;
    void ShowDetailPopup(bool show) override;
    void HideGiftTabBadge() override;
    void RefreshFriendItems() override;
    System::Ref<System::String> GetProfileInput(int32_t index) override;
    void SetProfileInput(int32_t index, const System::Ref<System::String>& text) override;
    void OnDialogButton(int32_t data) override;
};

class RecordingPartyWindow final : public Game::PartyWindowCalls
{
public:
    RecordingPartyWindow() { Register(this); }
    ~RecordingPartyWindow() override { Unregister(this); }

    void SetupOnce() override;
    void ShowOption(int32_t option) override;
    void SetCounter(int32_t index, uint8_t value) override;
    void RefreshMembers() override;
    void FillMemberRow(const Game::MemberRecord& record) override;
    void ClearMemberRow(int32_t slot) override;
    void ResetMembers() override;
    void ShowCandidates(const std::vector<Game::MemberBrief>& list) override;
    void RefreshCandidate(const Game::MemberBrief& candidate) override;
};

class RecordingPlayerCard final : public Game::PlayerCardCalls
{
public:
    RecordingPlayerCard() { Register(this); }
    ~RecordingPlayerCard() override { Unregister(this); }

    bool IsActive() override;
    void RefreshBlockLabel(int32_t playerId) override;
    void RefreshFriendAction() override;
    void CloseForGroup(int32_t windowId) override;
};
