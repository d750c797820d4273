#pragma once
// The chat window (window 103) as the chat controller drives it: its display mode, current tab and
// channel, the message and receiver-name fields, the channel view, the conversation list, the voice
// controls, the blocked-player list and the settings toggles.
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields.

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class ChatWindow final : public Singleton<ChatWindow>
{
    ZORVO_CLASS(ChatWindow, Singleton<ChatWindow>)

    // 0 collapsed, 1 the bar with the latest message, 2 expanded.
    int32_t Mode = 0;
    // The channel of the current tab (100: the combined tab).
    int32_t currentChannel = 100;
    System::Ref<System::String> messageText;
    System::Ref<System::String> receiverName;
    bool recordButtonActive = false;
    bool conversationPanelShown = false;

    // The view while window 103 is loaded as it, else null.
    static ChatWindow* Find();
    void SetMode(int32_t mode);
    void SelectTab(int32_t channel);
    int32_t GetCurrentChannel() const { return currentChannel; }
    void RefreshChannelView();
    void RefreshLists();
    System::Ref<System::String> GetMessageText() const;
    void SetMessageText(const System::Ref<System::String>& text);
    System::Ref<System::String> GetReceiverName() const;
    void SetReceiverName(const System::Ref<System::String>& text);
    // The record button is shown and enabled.
    bool IsRecordButtonActive() const { return recordButtonActive; }
    void RefreshRecordButton();
    void RefreshVoicePanel(uint8_t inputMode);
    bool IsConversationPanelShown() const { return conversationPanelShown; }
    // The conversation list gets that many rows and fills them again.
    void ShowConversations(int32_t rows);
    // Both rows of the settings panel's toggles switched off.
    void ClearToggles();
    // The blocked-player list hidden and its empty hint shown.
    void ShowBlockedEmptyHint();
    void RefreshBlockedList();
    // Whether the window is active (shown).
    bool IsActive() const;
};
} // namespace Game
