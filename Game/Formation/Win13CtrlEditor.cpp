// The editor operations of window 13, recording their calls until the placement feature is built.
#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Game/Formation/Win13Ctrl.h"
#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
namespace
{
// The editor state starts afresh for each test exchange like the other seams' state.
[[maybe_unused]] const bool gWin13EditorReset = (ReplySink::AddSeamReset(&Win13Ctrl::Release), true);
}

void Win13Ctrl::ApplyPendingEquip() { RecordCall("Win13Ctrl", "ApplyPendingEquip"); }
void Win13Ctrl::CommitFormation(int32_t formation) { RecordCall("Win13Ctrl", "CommitFormation", formation); }
bool Win13Ctrl::CountDownSaves()
{
    RecordCall("Win13Ctrl", "CountDownSaves");
    if (outstandingSaves > 0)
        --outstandingSaves;
    return outstandingSaves == 0;
}
void Win13Ctrl::RebuildPending() { RecordCall("Win13Ctrl", "RebuildPending"); }
void Win13Ctrl::SelectCurrentFormation() { RecordCall("Win13Ctrl", "SelectCurrentFormation"); }
void Win13Ctrl::SyncSelectedFormation() { RecordCall("Win13Ctrl", "SyncSelectedFormation"); }
void Win13Ctrl::RefreshSlotValues() { RecordCall("Win13Ctrl", "RefreshSlotValues"); }
void Win13Ctrl::RefreshColliders() { RecordCall("Win13Ctrl", "RefreshColliders"); }
void Win13Ctrl::OnSub52Failed(uint8_t entry, const Mod4Marker& record)
{
    RecordCall("Win13Ctrl", "OnSub52Failed", entry, record);
}
void Win13Ctrl::SetViewData(const std::vector<Mod4Marker>& records, const EquipRecord& record, uint16_t value)
{
    RecordCall("Win13Ctrl", "SetViewData", records, record, value);
}
void Win13Ctrl::OpenForViewData() { RecordCall("Win13Ctrl", "OpenForViewData"); }

void Win13Ctrl::AddToFormation(uint8_t roleIndex) { RecordCall("Win13Ctrl", "AddToFormation", roleIndex); }
void Win13Ctrl::PutInSelectedPlace(uint8_t roleIndex) { RecordCall("Win13Ctrl", "PutInSelectedPlace", roleIndex); }
void Win13Ctrl::SendPendingChanges() { RecordCall("Win13Ctrl", "SendPendingChanges"); }
} // namespace Game
