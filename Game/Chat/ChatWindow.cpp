#include "Game/Chat/ChatWindow.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(ChatWindow)

ChatWindow* ChatWindow::Find() { return SeamWindowLoaded(103) ? Instance() : nullptr; }
void ChatWindow::SetMode(int32_t mode)
{
    Mode = mode;
    RecordCall("ChatWindow", "SetMode", mode);
}
void ChatWindow::SelectTab(int32_t channel)
{
    currentChannel = channel;
    RecordCall("ChatWindow", "SelectTab", channel);
}
void ChatWindow::RefreshChannelView() { RecordCall("ChatWindow", "RefreshChannelView"); }
void ChatWindow::RefreshLists() { RecordCall("ChatWindow", "RefreshLists"); }
System::Ref<System::String> ChatWindow::GetMessageText() const
{
    return messageText ? messageText : System::String::Empty();
}
void ChatWindow::SetMessageText(const System::Ref<System::String>& text)
{
    messageText = text;
    RecordCall("ChatWindow", "SetMessageText", text);
}
System::Ref<System::String> ChatWindow::GetReceiverName() const
{
    return receiverName ? receiverName : System::String::Empty();
}
void ChatWindow::SetReceiverName(const System::Ref<System::String>& text)
{
    receiverName = text;
    RecordCall("ChatWindow", "SetReceiverName", text);
}
void ChatWindow::RefreshRecordButton() { RecordCall("ChatWindow", "RefreshRecordButton"); }
void ChatWindow::RefreshVoicePanel(uint8_t inputMode) { RecordCall("ChatWindow", "RefreshVoicePanel", inputMode); }
void ChatWindow::ShowConversations(int32_t rows) { RecordCall("ChatWindow", "ShowConversations", rows); }
void ChatWindow::ClearToggles() { RecordCall("ChatWindow", "ClearToggles"); }
void ChatWindow::ShowBlockedEmptyHint() { RecordCall("ChatWindow", "ShowBlockedEmptyHint"); }
bool ChatWindow::IsActive() const { return SeamWindowShown(103); }
void ChatWindow::RefreshBlockedList() { RecordCall("ChatWindow", "RefreshBlockedList"); }
} // namespace Game
