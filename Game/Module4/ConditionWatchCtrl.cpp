#include "Game/Module4/ConditionWatchCtrl.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Records/ModuleRecords.h"

namespace Game
{
GAME_DEFINE_SEAM(ConditionWatchCtrl)

void ConditionWatchCtrl::Check(int32_t kind, int32_t value)
{
    RecordCall("ConditionWatchCtrl", "Check", kind, value);
}
void ConditionWatchCtrl::OnFlagChanged(int32_t action, int32_t flagId)
{
    RecordCall("ConditionWatchCtrl", "OnFlagChanged", action, flagId);
}
void ConditionWatchCtrl::OnCounterChanged(int32_t kind, int32_t id, int32_t value)
{
    RecordCall("ConditionWatchCtrl", "OnCounterChanged", kind, id, value);
}
void ConditionWatchCtrl::OnStoreValue(int32_t id, int32_t value)
{
    RecordCall("ConditionWatchCtrl", "OnStoreValue", id, value);
}
void ConditionWatchCtrl::RequestClaim(uint16_t id) { RecordCall("ConditionWatchCtrl", "RequestClaim", id); }
void ConditionWatchCtrl::OnClaimed(uint16_t id) { RecordCall("ConditionWatchCtrl", "OnClaimed", id); }
void ConditionWatchCtrl::OnReached(uint16_t id) { RecordCall("ConditionWatchCtrl", "OnReached", id); }
void ConditionWatchCtrl::KeepActorValue(const SceneActorRecord& record)
{
    RecordCall("ConditionWatchCtrl", "KeepActorValue", record);
}
void ConditionWatchCtrl::CheckOnceKind16() { RecordCall("ConditionWatchCtrl", "CheckOnceKind16"); }
} // namespace Game
