#pragma once
// The chat: every message received since the login, filed per channel (ten each, newest first)
// and in the combined list of the public, group and party channels; private conversations with
// their partners' summaries; sending with the text checks, the repetition window and the length
// rules; voice messages (recording, encoding, upload, the local cache, download and playback); the
// block list kept on the server and in the preferences; emoticons, quick phrases, tab titles and
// link items for the chat window (window 103).
//
// Channels as stored: 0 the list of every message, 1 and 2 public (1 with a minimum level), 3 group,
// 4 party, 5 private, 6 system; 7-9 are notices that never reach the lists; 100 is the window's
// combined tab. On the wire 4 and 5 are exchanged and 100 is sent as 1.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/Singleton.h"
#include "Game/Player/Inventory.h"
#include "Game/Records/FeatureRecords.h"
#include "Platform/Managed/DateTime.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

namespace System
{
class IEnumerator;
}

namespace Game
{
struct PacketBuffer;
struct RewardEntry;

// The block list as the preferences keep it: one member holding the ids.
struct ChatBlockList
{
    std::vector<uint32_t> Ids;
};

// A stored message: lists share one immutable copy; a change replaces the copy.
using ChatEntry = std::shared_ptr<const ChatMessage>;
// A conversation, newest first; it grows at its front for as long as the partner writes.
using ChatConversation = std::deque<ChatEntry>;

class ChatCtrl final : public Singleton<ChatCtrl>
{
    ZORVO_CLASS(ChatCtrl, Singleton<ChatCtrl>)

public:
    static constexpr int32_t kListCount = 7;
    static constexpr int32_t kListCapacity = 10;
    static constexpr int32_t kConversationCount = 30;
    static constexpr int32_t kBlockReplyIds = 30;
    static constexpr int32_t kCombinedTab = 100;
    static constexpr int32_t kRecordSeconds = 10;
    static constexpr int32_t kVoiceFrequency = 8000;
    static constexpr const char* kBlockListKey = "ChatBlockList";

    // ---- Voice (35.104) ----
    bool HasMicrophone = false;
    int32_t RecordFrequency = kVoiceFrequency;
    System::Ref<ZorvoEngine::AudioClip> VoiceClip;
    System::Ref<System::Array<uint8_t>> VoiceData;
    bool IsRecording = false;
    System::DateTime RecordDeadline{};
    System::DateTime VoiceCooldownEnd{};
    bool HasRecorded = false;
    int32_t EncodedLength = 0;
    int32_t ClipFrequency = kVoiceFrequency;
    System::Ref<System::String> VoiceKey;
    System::Ref<System::String> VoiceServer;
    std::vector<System::Ref<ZorvoEngine::AudioSource>> PlayingSources;
    // 0 idle, 1 slot granted, 2 recording allowed or under way, 3 recorded and being sent, 4 cooling down.
    uint8_t VoiceState = 0;
    bool MicWarmUpDue = true;
    bool VoicePermitted = false;
    // ---- Sending (35.102) ----
    uint16_t MinChatLevel = 0;
    // ---- Block list (35.105) ----
    uint32_t BlockTargetId = 0;
    int32_t Reserved20 = -1;
    // ---- Conversations (35.103) ----
    uint8_t CurrentConversation = 255;
    // ---- Message lists (35.101) ----
    std::vector<ChatEntry> AllMessages;
    std::array<std::vector<ChatEntry>, kListCount> ChannelLists;
    std::vector<ChatConversation> Conversations = std::vector<ChatConversation>(kConversationCount);
    std::array<bool, kConversationCount> ConversationUnread{};
    // The message of the row the window is filling.
    ChatMessage ScratchMessage{};
    ChatMessage SelectedMessage{};
    std::unordered_map<int32_t, PlayerBrief> KnownPlayers;
    PlayerBrief PartnerRecord{};
    // 0 none, 1 open the answered player's card, 2 show the private tab.
    uint8_t PendingInfoAction = 0;
    int32_t Reserved32 = 0;
    bool PrivateTabReady = false;
    System::Ref<System::String> PendingText;
    System::Ref<System::String> PendingReceiverName;
    System::Ref<System::String> LastSentText;
    uint32_t PartnerId = 0;
    uint32_t LastOwnPartnerId = 0;
    std::vector<uint32_t> PartnerIds;
    uint16_t RepeatCount = 0;
    System::DateTime RepeatWindowEnd{};
    // ---- Text helpers (35.106) ----
    std::array<System::Ref<System::String>, 8> QuickPhrases;
    ItemInfoList LinkItems;
    // The role picker's roles by their position in the role list.
    std::vector<RoleRecord> LinkRoles;
    std::vector<PlayerBrief> BlockedPlayers;
    uint8_t LastNewChannel = 0;
    std::array<bool, kListCount> HiddenChannels{};
    std::array<bool, kListCount> ChannelOptions{};
    std::vector<uint32_t> BlockRequestIds;
    ChatBlockList BlockList;
    // Set by the player card, cleared by the chat window when it collapses.
    int32_t CardValue = 0;

    // The voice last loaded for playback.
    static inline System::Ref<System::Array<uint8_t>> CurrentVoiceData;
    static inline uint8_t ExtrasTab = 0;
    static inline uint8_t SettingsTab = 0;
    // 1 block, 2 unblock, 0 none.
    static inline uint8_t PendingBlockKind = 0;
    // 0 text input, 1 voice input.
    static inline uint8_t VoiceInputMode = 0;
    // A new-message marker per list, set by intake and cleared by the window.
    static inline std::array<bool, kListCount> ChannelNew{};

    // The construction's server-time fields and the block list.
    void Init() override;
    // Every new login.
    void Reset();

    // ---- Intake and lists (35.101) ----
    void AddMessage(const ChatMessage& msg);
    // A system text of a channel (also the seam's PostSystemText and AddMessage(channel, msg)).
    void AddSystemText(const System::Ref<System::String>& text, int32_t channel);
    // One channel-6 text per notice entry of (3,100), kind 50 told to its controller instead
    // (also PostRewardTexts).
    void AddNoticeMessages(const std::vector<RewardEntry>& entries);
    void RebuildAllList();
    ChatMessage GetAllMessage(int32_t index) const;
    ChatMessage GetChannelMessage(int32_t list, int32_t index) const;
    int32_t GetChannelCount(int32_t list) const;
    int32_t GetAllCount() const { return static_cast<int32_t>(AllMessages.size()); }
    ChatMessage GetLatestMessage() const;
    void MarkVoicePlayed(const ChatMessage& msg, int32_t index);
    void SetChannelHidden(int32_t index, bool on);
    bool IsChannelHidden(int32_t index) const;
    void SetChannelOption(int32_t index, bool on);
    void ClearChannelToggles();
    // The chat window's current channel, 100 without the window.
    int32_t GetCurrentChannel() const;
    // The chat window as the battle window uses it: whether it is loaded, its bar placed beside the
    // battle window (top while that is shown, at its sibling index), collapsed, and its display mode.
    bool HasChatWindow() const;
    void DockChatWindow(bool shown, int32_t siblingIndex);
    void CollapseChatWindow();
    int32_t GetChatDisplayMode() const;

    // ---- Sending and the chat reply (35.102) ----
    bool CheckText(const System::Ref<System::String>& text);
    bool IsBelowChatLevel() const;
    void SendText(int32_t channel, uint32_t receiverId, const System::Ref<System::String>& text,
                  const System::Ref<System::String>& receiverName);
    void SendItemLink(int32_t channel, uint32_t receiverId, const EquipRecord& item,
                      const System::Ref<System::String>& receiverName, bool stay);
    // Also ShareListing with the listing.
    void SendItemEntryLink(int32_t channel, uint32_t receiverId, const OwnedEquipRecord& entry,
                           const System::Ref<System::String>& receiverName, bool stay);
    void SendRoleSlotLink(int32_t channel, uint32_t receiverId, int32_t position,
                          const System::Ref<System::String>& receiverName, bool stay);
    // Also SendChannelText.
    void SendTextWithValue(int32_t channel, int32_t value, const System::Ref<System::String>& text,
                           const System::Ref<System::String>& receiverName);
    // False when the text was refused (nothing sent).
    bool SendTextWithFlag(int32_t channel, uint8_t flag, const System::Ref<System::String>& text,
                          const System::Ref<System::String>& receiverName);
    void SendVoiceMessage(int32_t channel, uint32_t receiverId, const System::Ref<System::String>& receiverName,
                          const System::Ref<System::String>& voiceKey);
    // The refusal codes of reply (8,1) (also ShowSendResult).
    void ShowSendError(uint8_t code);
    // Reply (8,1) after its channel byte has been mapped; the payload is read from where it stands.
    void OnChatReply(PacketBuffer& payload);

    // ---- Conversations (35.103) ----
    void AddPrivateMessage(const ChatMessage& msg);
    // A conversation put in front or taken out; the unread marks move with their conversations.
    void InsertConversationFront(ChatConversation conversation);
    void RemoveConversationAt(size_t index);
    uint32_t GetPartnerId(const ChatMessage& msg) const;
    uint32_t OtherPartyId(uint32_t senderId, uint32_t receiverId) const;
    PlayerBrief OtherPartyRecord(const PlayerBrief& sender, const PlayerBrief& receiver) const;
    uint8_t FindConversation(uint32_t playerId) const;
    int32_t CountConversations();
    int32_t GetConversationCount(int32_t index) const;
    ChatMessage GetConversationMessage(int32_t conversation, int32_t index) const;
    void OpenConversation(int32_t index);
    void RefreshConversations();
    void SelectMessage(int32_t index);
    void RequestPartnerInfo(uint32_t playerId);
    void RequestCurrentPartnerInfo();
    // The (1,5) answer of purpose 103 (also SetPrivateTarget).
    void OnPlayerInfo(const PlayerBrief& brief, uint32_t id);
    static bool NameMatches(const System::Ref<System::String>& filter, const System::Ref<System::String>& name);

    // ---- Voice (35.104) ----
    void RequestVoicePermission();
    void TryStartRecording();
    void StartRecording();
    void StopRecording();
    void WarmUpMicrophone();
    void UploadVoiceData();
    void RefreshVoicePanel();
    // Reply (8,2) after its code byte.
    void OnVoiceReply(uint8_t code, PacketBuffer& payload);
    System::Ref<System::IEnumerator> LoadVoice(System::Ref<System::String> key, uint32_t senderId);
    System::Ref<System::IEnumerator> DownloadVoice(System::Ref<System::String> key, uint32_t senderId);
    void PlayVoice(const System::Ref<System::Array<uint8_t>>& data, const System::Ref<ZorvoEngine::AudioSource>& source);
    System::Ref<System::Array<uint8_t>> ReadVoiceFile(const System::Ref<System::String>& key, uint32_t senderId) const;
    // The cache file's name and the download address of a voice; empty for a key that names no file.
    static std::string VoiceFileName(const System::Ref<System::String>& key, uint32_t senderId);
    std::string VoiceAddress(const System::Ref<System::String>& key, uint32_t senderId);
    void StartCooldown();

    // ---- Block list (35.105) ----
    void LoadBlockList();
    void SaveBlockList();
    bool IsBlocked(uint32_t playerId) const;
    void SendBlockRequest(uint8_t kind, const std::vector<uint32_t>& ids);
    void Unblock(uint32_t playerId);
    // Reply (8,54) (also SetIdList).
    void OnBlockListReply(uint8_t result, const std::vector<uint32_t>& ids);
    void ApplyBlockChange(uint32_t playerId, bool add);
    void RequestBlockedPlayers();
    void OnBlockedPlayers(const std::vector<PlayerBrief>& briefs);
    void RefreshBlockPanel();
    // The block list as its stored JSON text, and back (false for a text that is not one).
    static std::string BlockListToJson(const ChatBlockList& list);
    static bool BlockListFromJson(const std::string& text, ChatBlockList& list);

    // ---- Text helpers (35.106) ----
    System::Ref<System::String> ExpandEmoticons(const System::Ref<System::String>& text) const;
    void LoadDefaultPhrases();
    static System::Ref<System::String> GetExtrasTitle(int32_t tab);
    static System::Ref<System::String> GetSettingsTitle(int32_t tab);
    ItemInfoList BuildLinkItemList(int32_t pickerKind);
    static bool IsNonZero(uint8_t value) { return value != 0; }
    // The number of emoticon codes in a text, and the text with each code as its two-digit form.
    static int32_t CountEmoticonCodes(const System::Ref<System::String>& text);
    static System::Ref<System::String> NormaliseEmoticons(const System::Ref<System::String>& text);

    // The thirty conversation lists made when missing.
    void EnsureConversations();

private:
    ChatEntry Store(const ChatMessage& msg);
    // The text checks and the head of a text request of the kind; false when the text is refused.
    bool BeginTextRequest(int32_t channel, uint8_t kind, const System::Ref<System::String>& text,
                          const System::Ref<System::String>& receiverName);
    bool SendChecksPass(int32_t channel, uint32_t receiverId);
    void WriteLinkHeader(int32_t channel, const System::Ref<System::String>& receiverName, uint8_t kind,
                         const System::Ref<System::String>& caption);
    void EncodeRecording(bool warmUp);
};

// Channel numbers between the controller and the wire (4 and 5 exchanged).
uint8_t ChatWireChannel(int32_t channel);
// Rich-text tags taken out of a text that came from another player.
System::Ref<System::String> StripRichText(const System::Ref<System::String>& text);
} // namespace Game
