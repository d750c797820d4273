#include "Game/Chat/Win105Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(Win105Ctrl)

void Win105Ctrl::SetRelations(const std::vector<ChatFlagEntry>& entries)
{
    RecordCall("Win105Ctrl", "SetRelations", entries);
}
void Win105Ctrl::AddRelation(uint32_t id, uint8_t kind) { RecordCall("Win105Ctrl", "AddRelation", id, kind); }
void Win105Ctrl::PromoteRelation(uint32_t id) { RecordCall("Win105Ctrl", "PromoteRelation", id); }
void Win105Ctrl::RemoveRelation(uint32_t id) { RecordCall("Win105Ctrl", "RemoveRelation", id); }
void Win105Ctrl::SetStatus(uint32_t id, uint8_t status) { RecordCall("Win105Ctrl", "SetStatus", id, status); }
void Win105Ctrl::UpdateRelation(uint32_t id, int32_t change, uint16_t value)
{
    RecordCall("Win105Ctrl", "UpdateRelation", id, change, value);
}
void Win105Ctrl::SetContactList(const std::vector<ChatLine>& entries)
{
    RecordCall("Win105Ctrl", "SetContactList", entries);
}
void Win105Ctrl::SetPinned(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    RecordCall("Win105Ctrl", "SetPinned", a, b, c, d);
}
void Win105Ctrl::SyncInputs() { RecordCall("Win105Ctrl", "SyncInputs"); }
void Win105Ctrl::OnCleared() { RecordCall("Win105Ctrl", "OnCleared"); }
void Win105Ctrl::ShowGiftCount() { RecordCall("Win105Ctrl", "ShowGiftCount"); }
void Win105Ctrl::SetMode(uint8_t mode) { RecordCall("Win105Ctrl", "SetMode", mode); }
void Win105Ctrl::ShowResult(uint8_t code) { RecordCall("Win105Ctrl", "ShowResult", code); }
void Win105Ctrl::SetSwitchState(bool on) { RecordCall("Win105Ctrl", "SetSwitchState", on); }
} // namespace Game
