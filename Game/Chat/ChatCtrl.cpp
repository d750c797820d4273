#include "Game/Chat/ChatCtrl.h"

#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Game/Foundation/ReplyArgs.h"
#include "Game/Player/PlayerData.h"
#include "Game/Records/FeatureRecords.h"

namespace Game
{
GAME_DEFINE_SEAM(ChatCtrl)

// The message's channel, sender and receiver ids, content kind and text.
void ChatCtrl::AddMessage(const ChatMessage& message)
{
    RecordCall("ChatCtrl", "AddMessage", message.Channel, message.FromId, message.ToId, message.ContentKind, message.Text);
}
void ChatCtrl::PostSystemText(const System::Ref<System::String>& text, int32_t channel)
{
    RecordCall("ChatCtrl", "PostSystemText", text, channel);
}
void ChatCtrl::PostRewardTexts(const std::vector<RewardEntry>& entries)
{
    RecordCall("ChatCtrl", "PostRewardTexts", entries);
}
void ChatCtrl::ShareListing(int32_t kind, int32_t channel, const OwnedEquipRecord& entry, const System::Ref<System::String>& name,
                            int32_t extra)
{
    RecordCall("ChatCtrl", "ShareListing", kind, channel, entry.Value0, name, extra);
}
void ChatCtrl::SendItemLink(int32_t channel, const ItemRecord& record, const System::Ref<System::String>& name)
{
    RecordCall("ChatCtrl", "SendItemLink", channel, record.itemId, name);
}
bool ChatCtrl::IsBelowChatLevel() const { return PlayerData::Instance()->GetLevel() < minChatLevel; }
void ChatCtrl::ShowSendResult(uint8_t code) { RecordCall("ChatCtrl", "ShowSendResult", code); }
void ChatCtrl::RefreshVoiceButton() { RecordCall("ChatCtrl", "RefreshVoiceButton"); }
void ChatCtrl::SendVoiceMessage(int32_t channel, uint32_t targetId, const System::Ref<System::String>& targetName, const System::Ref<System::String>& address)
{
    RecordCall("ChatCtrl", "SendVoiceMessage", channel, targetId, targetName, address);
}
void ChatCtrl::CheckMicrophone() { RecordCall("ChatCtrl", "CheckMicrophone"); }
void ChatCtrl::SetIdList(uint8_t result, const std::vector<uint32_t>& ids)
{
    RecordCall("ChatCtrl", "SetIdList", result, ids);
}
} // namespace Game
