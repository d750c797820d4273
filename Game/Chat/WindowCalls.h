#pragma once
// The windows of the chat features as their controllers reach them: the chat window (103), the
// mailbox (104), the friends window (105), the party window (35) and the player card (108). The
// windows sit above the controllers (Game/Chat/Windows/): each registers its face here when it is
// set up and leaves when it goes, so Find answers null while the window is not loaded and every
// controller works with its window absent. The state a controller keeps in its window while it is
// loaded is held by the face; the class-wide state of the chat window outlives it.

#include "Game/Foundation/WindowFace.h"
#include "Game/Records/ModuleRecords.h"
#include "Platform/Managed/String.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <cstdint>
#include <vector>

namespace Game
{
// Window 103.
class ChatWindowCalls : public WindowFace<ChatWindowCalls>
{
public:
    // The display mode the next show applies: 0 the collapsed bar, 2 expanded (1, the bar with a
    // new message, is never kept). Read by the controller whether the window exists or not.
    static inline uint8_t Mode = 0;

    // Active and enabled on an active object.
    virtual bool IsActive() = 0;
    virtual void SetMode(uint8_t mode) = 0;
    // The tab of a channel switched on (100: the combined tab), the others off.
    virtual void SelectTab(int32_t channel) = 0;
    // The channel of the tab that is on (100 for the combined tab or none).
    virtual int32_t GetCurrentChannel() = 0;
    virtual void RefreshChannelView() = 0;
    virtual void RefreshLists() = 0;
    // The message input and the receiver-name input of the private channel.
    virtual System::Ref<System::String> GetMessageText() = 0;
    virtual void SetMessageText(const System::Ref<System::String>& text) = 0;
    virtual System::Ref<System::String> GetReceiverName() = 0;
    virtual void SetReceiverName(const System::Ref<System::String>& text) = 0;
    // The hold-to-talk button is active in the hierarchy.
    virtual bool IsRecordButtonActive() = 0;
    virtual void RefreshRecordButton() = 0;
    virtual void RefreshVoicePanel() = 0;
    virtual bool IsConversationPanelShown() = 0;
    // The conversation list drawn again with that many rows.
    virtual void ShowConversations(int32_t rows) = 0;
    // Both rows of the settings panel's toggles switched off.
    virtual void ClearToggles() = 0;
    // The blocked-player list hidden and its empty hint shown.
    virtual void ShowBlockedEmptyHint() = 0;
    virtual void RefreshBlockedList() = 0;
    // The bar over the top or the bottom of the screen, beside a window of the sibling index.
    virtual void PlaceBar(bool top, int32_t siblingIndex) = 0;
    virtual void Collapse() = 0;
};

// Window 104.
class MailWindowCalls : public WindowFace<MailWindowCalls>
{
public:
    // 1 system mails, 2 messages, 3 letters; 4 recipients from the picker, 5 a reply.
    uint8_t CurrentTab = 1;
    // The body text of a message waiting for its player lookup ({0} title, {1} name).
    int32_t LookupTextId = 0;

    virtual void RefreshTab() = 0;
    virtual void RefreshAll() = 0;
    virtual void SetMessageCount(int32_t count) = 0;
    // 1 the compose panel, 2 the friend picker.
    virtual void CloseCompose(int32_t mode) = 0;
    virtual void RefreshFriendList() = 0;
    virtual void SetBodyText(const System::Ref<System::String>& text) = 0;
};

// Window 105.
class FriendsWindowCalls : public WindowFace<FriendsWindowCalls>
{
public:
    // 1 friends, 2 gifts received, 3 search and recommended players, 4 profile texts.
    uint8_t CurrentTab = 1;
    // The relations listed on tab 1 (friends and applications received).
    std::vector<ChatFlagEntry> FriendEntries;
    // Set while a gift sent from a slot waits for its intimacy change.
    bool GiftFloatPending = false;
    ZorvoEngine::Vector3 GiftButtonPosition{};
    uint16_t GiftItemId = 6591;
    System::Ref<System::String> GiftItemName;
    int32_t GiftCount = 0;

    // 0 nothing, 1 the friend list rebuilt, 2 the gift list, 3 the tab-3 infos asked, other values
    // the page; refreshed only while the window is shown.
    virtual void OnDataChanged(int32_t what) = 0;
    virtual void SelectTab(uint8_t tab) = 0;
    virtual void Refresh() = 0;
    virtual void RequestUnknownInfos() = 0;
    virtual void RebuildGiftList() = 0;
    virtual void UpdateCollectCounter() = 0;
    virtual void ShowDetailPopup(bool show) = 0;
    virtual void HideGiftTabBadge() = 0;
    // The friend list's pooled rows filled again.
    virtual void RefreshFriendItems() = 0;
    // Profile input 0-2.
    virtual System::Ref<System::String> GetProfileInput(int32_t index) = 0;
    virtual void SetProfileInput(int32_t index, const System::Ref<System::String>& text) = 0;
    virtual void OnDialogButton(int32_t data) = 0;
};

// Window 35.
class PartyWindowCalls : public WindowFace<PartyWindowCalls>
{
public:
    virtual void SetupOnce() = 0;
    virtual void ShowOption(int32_t option) = 0;
    virtual void SetCounter(int32_t index, uint8_t value) = 0;
    virtual void RefreshMembers() = 0;
    virtual void FillMemberRow(const MemberRecord& record) = 0;
    virtual void ClearMemberRow(int32_t slot) = 0;
    virtual void ResetMembers() = 0;
    virtual void ShowCandidates(const std::vector<MemberBrief>& list) = 0;
    virtual void RefreshCandidate(const MemberBrief& candidate) = 0;
};

// Window 108.
class PlayerCardCalls : public WindowFace<PlayerCardCalls>
{
public:
    virtual bool IsActive() = 0;
    virtual void RefreshBlockLabel(int32_t playerId) = 0;
    virtual void RefreshFriendAction() = 0;
    // Hides the card (the group controller, after a position or member change).
    virtual void CloseForGroup(int32_t windowId) = 0;
};
} // namespace Game
