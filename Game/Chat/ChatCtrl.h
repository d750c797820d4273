#pragma once
// The chat: per-channel message lists, the voice-message state, the minimum chat level, two stored
// texts, the reply target and a list of up to 30 ids.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"
#include "Platform/Managed/DateTime.h"

#include <cstdint>
#include <vector>

namespace Game
{
struct ChatMessage;
struct RewardEntry;
struct OwnedEquipRecord;
struct ItemRecord;

class ChatCtrl final : public Singleton<ChatCtrl>
{
    ZORVO_CLASS(ChatCtrl, Singleton<ChatCtrl>)

    // 0 idle, 1 ready, 4 waiting.
    uint8_t voiceState = 0;
    uint8_t voiceFlag = 0;
    // No voice request is sent before this time.
    System::DateTime nextVoiceTime{};
    System::Ref<System::String> uploadAddress;
    System::Ref<System::String> voiceText;
    uint16_t minChatLevel = 0;
    System::Ref<System::String> storedText1;
    System::Ref<System::String> storedText2;
    uint32_t replyTargetId = 0;
    System::Ref<System::String> replyTargetName;
    int32_t currentChannel = 0;

    // Files the message in its channel's list and the all-channel list (the newest 10 of each) and
    // refreshes the chat window.
    void AddMessage(const ChatMessage& message);
    void PostSystemText(const System::Ref<System::String>& text, int32_t channel);
    // One channel-6 line per entry (item 50 not posted).
    void PostRewardTexts(const std::vector<RewardEntry>& entries);
    bool IsBelowChatLevel() const;
    void ShowSendResult(uint8_t code);
    void RefreshVoiceButton();
    void SendVoiceMessage(int32_t channel, uint32_t targetId, const System::Ref<System::String>& targetName, const System::Ref<System::String>& address);
    // Asks for the next voice slot with (8,2) when a microphone exists.
    void CheckMicrophone();
    void SetIdList(uint8_t result, const std::vector<uint32_t>& ids);
    // A market listing shared on a channel (back to the main window, the chat window opened).
    void ShareListing(int32_t kind, int32_t channel, const OwnedEquipRecord& entry, const System::Ref<System::String>& name,
                      int32_t extra);
    // An item link on a channel with the owned record and the sender's name.
    void SendItemLink(int32_t channel, const ItemRecord& record, const System::Ref<System::String>& name);
};
} // namespace Game
