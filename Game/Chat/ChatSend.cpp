// Sending chat messages: the common text check, the repetition window, the length rules of
// emoticon codes, the channel checks, the requests (8,1) of every content kind, and the chat reply.
#include "Game/Chat/ChatCtrl.h"

#include "Game/Chat/ChatServices.h"
#include "Game/Chat/WindowCalls.h"
#include "Game/Chat/Mod7Ctrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/Text/TextArgs.h"
#include "Game/UI/GameUi.h"

namespace Game
{
using namespace System;

namespace
{
constexpr int32_t kChatSendBlankText = 220001;
constexpr int32_t kChatSendRepeatText = 220002;
constexpr int32_t kChatSendPartyText = 220003;
constexpr int32_t kChatSendGroupText = 220005;
constexpr int32_t kChatSendLongText = 220062;
constexpr int32_t kChatSendManyCodesText = 220063;
constexpr int32_t kChatSendBlockedText = 220090;
constexpr int32_t kChatSendLevelText = 220217;
constexpr int32_t kChatSendVoiceCaption = 220117;
constexpr int32_t kChatSendEntryCaption = 28106;
constexpr double kChatSendRepeatSeconds = 10;

Ref<String> ChatSendOrEmpty(const Ref<String>& s) { return s ? s : String::Empty(); }

// The wire channel of a plain text (0 and the combined tab go out as 1) and of the other sends
// (the combined tab goes out as 1, 0 as it is).
uint8_t ChatSendTextChannel(int32_t channel)
{
    return channel == 0 || channel == ChatCtrl::kCombinedTab ? 1 : ChatWireChannel(channel);
}
uint8_t ChatSendLinkChannel(int32_t channel) { return channel == ChatCtrl::kCombinedTab ? 1 : ChatWireChannel(channel); }

bool ChatSendHasGroup() { return PlayerData::Instance()->GetGroupId() != 0; }
} // namespace

bool ChatCtrl::IsBelowChatLevel() const { return PlayerData::Instance()->GetLevel() < MinChatLevel; }

bool ChatCtrl::CheckText(const Ref<String>& text)
{
    const Ref<String> trimmed = ChatSendOrEmpty(text)->TrimEnd();
    if (trimmed->Length() == 0)
    {
        TextArgs::NoticeText(kChatSendBlankText);
        return false;
    }
    if (GameText::HasForbiddenWord(trimmed))
        return false;
    if (!String::Equals(ChatSendOrEmpty(text), ChatSendOrEmpty(LastSentText)))
    {
        RepeatCount = 0;
        return true;
    }
    ++RepeatCount;
    const DateTime now = ConfigTables::GetServerTime();
    if (RepeatCount > 2)
    {
        if (now < RepeatWindowEnd)
        {
            TextArgs::NoticeText(kChatSendRepeatText);
            return false;
        }
        RepeatWindowEnd = now.AddSeconds(kChatSendRepeatSeconds);
        RepeatCount = 1;
        return true;
    }
    RepeatWindowEnd = now.AddSeconds(kChatSendRepeatSeconds);
    return true;
}

bool ChatCtrl::SendChecksPass(int32_t channel, uint32_t receiverId)
{
    if (IsBlocked(receiverId))
    {
        TextArgs::NoticeText(kChatSendBlockedText);
        return false;
    }
    if (channel != 5)
        PartnerId = 0;
    return true;
}

void ChatCtrl::SendText(int32_t channel, uint32_t receiverId, const Ref<String>& text, const Ref<String>& receiverName)
{
    if (IsBlocked(receiverId))
    {
        TextArgs::NoticeText(kChatSendBlockedText);
        return;
    }
    PrivateTabReady = false;
    if (channel != 5)
        PartnerId = 0;
    const Ref<String> trimmed = ChatSendOrEmpty(text)->TrimEnd();
    if (!CheckText(trimmed))
        return;
    if (channel == 4 && !Mod7Ctrl::Instance()->IsActive())
    {
        TextArgs::NoticeText(kChatSendPartyText);
        return;
    }
    if ((channel == 0 || channel == 1 || channel == kCombinedTab) && IsBelowChatLevel())
    {
        TextArgs::NoticeText(kChatSendLevelText);
        return;
    }
    if (channel == 3 && !ChatSendHasGroup())
    {
        TextArgs::NoticeText(kChatSendGroupText);
        return;
    }
    LastSentText = ChatSendOrEmpty(text);
    const int32_t codes = CountEmoticonCodes(text);
    if (codes >= 7)
    {
        TextArgs::NoticeText(kChatSendManyCodesText);
        return;
    }
    if ((codes == 6 && LastSentText->Length() > 18) || (codes >= 1 && codes <= 5 && NormaliseEmoticons(text)->Length() > 17))
    {
        TextArgs::NoticeText(kChatSendLongText);
        return;
    }
    PacketIO::BeginRequest();
    PacketIO::WriteByte(ChatSendTextChannel(channel));
    PacketIO::WriteString(ChatSendOrEmpty(receiverName));
    PacketIO::WriteByte(1);
    PacketIO::WriteString(trimmed);
    NetManager::SendRequest(8, 1, true);
}

void ChatCtrl::WriteLinkHeader(int32_t channel, const Ref<String>& receiverName, uint8_t kind, const Ref<String>& caption)
{
    PacketIO::BeginRequest();
    PacketIO::WriteByte(ChatSendLinkChannel(channel));
    PacketIO::WriteString(PartnerId == 0 ? ChatSendOrEmpty(PlayerData::Instance()->GetPlayerName())
                                         : GameText::StripPadding(receiverName));
    PacketIO::WriteByte(kind);
    PacketIO::WriteString(caption);
}

void ChatCtrl::SendItemLink(int32_t channel, uint32_t receiverId, const EquipRecord& item, const Ref<String>& receiverName,
                            bool stay)
{
    if (!SendChecksPass(channel, receiverId))
        return;
    if (!stay)
    {
        UIManager::BackToMain();
        UIManager::Open(103, {2});
    }
    const Ref<String> caption = GameText::GetText(static_cast<int32_t>(ConfigTables::GetItemRow(item.itemId).nameTextId));
    if (!CheckText(caption))
        return;
    if (channel == 3 && !ChatSendHasGroup())
    {
        TextArgs::NoticeText(kChatSendGroupText);
        return;
    }
    WriteLinkHeader(channel, receiverName, 4, caption);
    PacketIO::WriteStruct(item);
    NetManager::SendRequest(8, 1, true);
}

void ChatCtrl::SendItemEntryLink(int32_t channel, uint32_t receiverId, const OwnedEquipRecord& entry,
                                 const Ref<String>& receiverName, bool stay)
{
    if (!SendChecksPass(channel, receiverId))
        return;
    if (!stay)
    {
        UIManager::BackToMain();
        UIManager::Open(103, {2});
    }
    const Ref<String> itemName =
        GameText::GetText(static_cast<int32_t>(ConfigTables::GetItemRow(entry.Equip.itemId).nameTextId));
    const Ref<String> caption = GameText::GetTextWith(kChatSendEntryCaption, itemName, entry.Value56);
    if (!CheckText(caption))
        return;
    if (channel == 3 && !ChatSendHasGroup())
    {
        TextArgs::NoticeText(kChatSendGroupText);
        return;
    }
    WriteLinkHeader(channel, receiverName, 5, caption);
    PacketIO::WriteStruct(entry);
    NetManager::SendRequest(8, 1, true);
}

void ChatCtrl::SendRoleSlotLink(int32_t channel, uint32_t receiverId, int32_t position, const Ref<String>& receiverName,
                                bool stay)
{
    if (!SendChecksPass(channel, receiverId))
        return;
    // The role is taken before the window changes: the slot at the position of the role list.
    const std::vector<uint8_t> slots = GetChatServices().RoleSlots();
    const uint8_t slot = position >= 0 && position < static_cast<int32_t>(slots.size()) ? slots[static_cast<size_t>(position)] : 0;
    const RoleRow row = ConfigTables::GetRoleRow(PlayerData::Instance()->GetRole(slot).roleId);
    if (!stay)
    {
        UIManager::BackToMain();
        UIManager::Open(103, {2});
    }
    const Ref<String> caption = GameText::GetText(static_cast<int32_t>(row.nameTextId));
    if (!CheckText(caption))
        return;
    if (channel == 3 && !ChatSendHasGroup())
    {
        TextArgs::NoticeText(kChatSendGroupText);
        return;
    }
    WriteLinkHeader(channel, receiverName, 6, caption);
    PacketIO::WriteByte(slot);
    NetManager::SendRequest(8, 1, true);
}

bool ChatCtrl::BeginTextRequest(int32_t channel, uint8_t kind, const Ref<String>& text, const Ref<String>& receiverName)
{
    if (!CheckText(text))
        return false;
    LastSentText = ChatSendOrEmpty(text);
    PacketIO::BeginRequest();
    PacketIO::WriteByte(static_cast<uint8_t>(channel));
    PacketIO::WriteString(ChatSendOrEmpty(receiverName));
    PacketIO::WriteByte(kind);
    PacketIO::WriteString(LastSentText);
    return true;
}

void ChatCtrl::SendTextWithValue(int32_t channel, int32_t value, const Ref<String>& text, const Ref<String>& receiverName)
{
    if (!BeginTextRequest(channel, 7, text, receiverName))
        return;
    PacketIO::WriteInt32(value);
    NetManager::SendRequest(8, 1, true);
}

bool ChatCtrl::SendTextWithFlag(int32_t channel, uint8_t flag, const Ref<String>& text, const Ref<String>& receiverName)
{
    if (!BeginTextRequest(channel, 8, text, receiverName))
        return false;
    PacketIO::WriteByte(flag);
    NetManager::SendRequest(8, 1, true);
    return true;
}

void ChatCtrl::SendVoiceMessage(int32_t channel, uint32_t receiverId, const Ref<String>& receiverName,
                                const Ref<String>& voiceKey)
{
    if (IsBlocked(receiverId))
    {
        TextArgs::NoticeText(kChatSendBlockedText);
        return;
    }
    if (!VoiceData)
        return;
    if (channel != 5)
        PartnerId = 0;
    if (channel == 3 && !ChatSendHasGroup())
    {
        TextArgs::NoticeText(kChatSendGroupText);
        return;
    }
    const Ref<String> caption = GameText::GetText(kChatSendVoiceCaption);
    if (!CheckText(caption))
    {
        ChatWindowCalls* window = ChatWindowCalls::Find();
        if (window != nullptr && window->IsRecordButtonActive())
        {
            StartCooldown();
            return;
        }
    }
    WriteLinkHeader(channel, receiverName, 2, caption);
    PacketIO::WriteString(ChatSendOrEmpty(voiceKey));
    PacketIO::WriteInt32(VoiceData->get_Length());
    NetManager::SendRequest(8, 1, true);
}

void ChatCtrl::ShowSendError(uint8_t code)
{
    static constexpr int32_t kTexts[] = {0,      220008, 220227, 220224, 220003, 200005,
                                         220007, 220227, 28080,  220002, 220228, 220217};
    if (code >= 1 && code <= 11)
        TextArgs::NoticeText(kTexts[code]);
}

void ChatCtrl::StartCooldown()
{
    VoiceState = 4;
    VoiceCooldownEnd = ConfigTables::GetServerTime().AddSeconds(kRecordSeconds);
    RefreshVoicePanel();
}

// ---- The chat reply --------------------------------------------------------------------------------

namespace
{
// The content after the kind byte. Kinds the table does not name carry one text; kind 8 carries
// its flag in channel 2 only.
void ChatReplyContent(PacketBuffer& b, ChatMessage& msg)
{
    msg.ContentKind = PacketIO::ReadByte(b);
    msg.Text = PacketIO::ReadString(b);
    switch (msg.ContentKind)
    {
        case 2:
            msg.ExtraText = PacketIO::ReadString(b);
            msg.AttachedNumber = PacketIO::ReadInt32(b);
            msg.ExtraFlag = 1;
            break;
        case 4: PacketIO::ReadStruct(b, msg.AttachedEquip); break;
        case 5: PacketIO::ReadStruct(b, msg.AttachedOwnedEquip); break;
        case 6: PacketIO::ReadStruct(b, msg.AttachedRole); break;
        case 7: msg.AttachedValue = PacketIO::ReadInt32(b); break;
        case 8:
            if (msg.Channel == 2)
                msg.AttachedByte = PacketIO::ReadByte(b);
            break;
        default: break;
    }
    // Another player's words are shown as words: their own markup goes.
    msg.Text = StripRichText(msg.Text);
}

// A brief as a message keeps it: the whole record, the name's padding and markup gone.
PlayerBrief ChatReplyBrief(PacketBuffer& b)
{
    PlayerBrief brief = NewRecord<PlayerBrief>();
    PacketIO::ReadStruct(b, brief);
    brief.Name = StripRichText(GameText::StripPadding(brief.Name));
    brief.Title = StripRichText(GameText::StripPadding(brief.Title));
    return brief;
}
} // namespace

void ChatCtrl::OnChatReply(PacketBuffer& b)
{
    const uint8_t wire = PacketIO::ReadByte(b);
    if (wire == 255)
    {
        ShowSendError(PacketIO::ReadByte(b));
        StartCooldown();
        return;
    }
    const uint8_t channel = ChatWireChannel(wire);
    if (channel == 1 && !GetChatServices().IsGuideOff() && IsBelowChatLevel())
    {
        TextArgs::NoticeText(kChatSendLevelText);
        return;
    }
    ChatMessage msg = ChatMessage::Create();
    msg.Channel = channel;
    switch (channel)
    {
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
            msg.Sender = ChatReplyBrief(b);
            msg.FromId = msg.Sender.PlayerId;
            msg.ToId = 0;
            if (channel == 5)
            {
                msg.Receiver = ChatReplyBrief(b);
                msg.ToId = msg.Receiver.PlayerId;
            }
            ChatReplyContent(b, msg);
            break;
        case 6:
            msg.Text = PacketIO::ReadByte(b) != 0 ? PacketIO::ReadString(b)
                                                  : GameText::GetText(static_cast<int32_t>(PacketIO::ReadUInt32(b)));
            if (String::IsNullOrEmpty(msg.Text))
                msg.Text = GameText::GetText(980086);
            break;
        case 7: GameUtil::ShowMessage(String::Empty(), 7); break;
        case 8: GameUtil::ShowMessage(String::Empty(), 8); break;
        case 9: GameUtil::ShowMessageWithId(9, String::Empty(), 0); break;
        default: break;
    }
    PendingText = String::Empty();
    PendingReceiverName = String::Empty();
    msg.Time = ConfigTables::GetServerTime();
    AddMessage(msg);
}
} // namespace Game
