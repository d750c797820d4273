#include "Game/Chat/Win104Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(Win104Ctrl)

void Win104Ctrl::OnSendResult(int32_t kind, uint8_t code) { RecordCall("Win104Ctrl", "OnSendResult", kind, code); }
void Win104Ctrl::AddToListA(const Win104Detail& record) { RecordCall("Win104Ctrl", "AddToListA", record); }
void Win104Ctrl::OnListAAnswer(uint32_t id, uint8_t code) { RecordCall("Win104Ctrl", "OnListAAnswer", id, code); }
void Win104Ctrl::AddToListB(const Win104Note& record) { RecordCall("Win104Ctrl", "AddToListB", record); }
void Win104Ctrl::OnListBAnswer(uint32_t id, uint8_t code) { RecordCall("Win104Ctrl", "OnListBAnswer", id, code); }
void Win104Ctrl::SetContactList(const std::vector<ChatLine>& entries)
{
    RecordCall("Win104Ctrl", "SetContactList", entries);
}
void Win104Ctrl::AddHistory(const Win104Item& record) { RecordCall("Win104Ctrl", "AddHistory", record); }
void Win104Ctrl::ShowInvitation(uint8_t kind, const System::Ref<System::String>& groupName)
{
    RecordCall("Win104Ctrl", "ShowInvitation", kind, groupName);
}
} // namespace Game
