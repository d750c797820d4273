#include "Game/Module15/Win106Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Records/ModuleRecords.h"

namespace Game
{
GAME_DEFINE_SEAM(Win106Ctrl)

void Win106Ctrl::SetOwnValue(uint16_t key, uint32_t value) { RecordCall("Win106Ctrl", "SetOwnValue", key, value); }
void Win106Ctrl::PutRecord(const Win106Record& record) { RecordCall("Win106Ctrl", "PutRecord", record); }
void Win106Ctrl::SetOwnRecord(const Win106Record& record) { RecordCall("Win106Ctrl", "SetOwnRecord", record); }
void Win106Ctrl::Refresh() { RecordCall("Win106Ctrl", "Refresh"); }
void Win106Ctrl::Enter(int32_t mode, const std::vector<int32_t>& values, int32_t extra)
{
    RecordCall("Win106Ctrl", "Enter", mode, values, extra);
}
} // namespace Game
