#include "Game/Scene/SceneUnitManager.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Records/ReplyRecords.h"

namespace Game
{
GAME_DEFINE_SEAM(SceneUnitManager)

void SceneUnitManager::LoadUnits(const std::vector<SceneUnitRecord>& units)
{
    RecordCall("SceneUnitManager", "LoadUnits", units);
}
void SceneUnitManager::AddUnit(const SceneUnitRecord& unit, uint32_t a, uint32_t b)
{
    RecordCall("SceneUnitManager", "AddUnit", unit, a, b);
}
void SceneUnitManager::PlaceUnit(uint16_t unitId, float x, float z)
{
    RecordCall("SceneUnitManager", "PlaceUnit", unitId, x, z);
}
void SceneUnitManager::MoveUnit(uint16_t unitId, float x, float z)
{
    RecordCall("SceneUnitManager", "MoveUnit", unitId, x, z);
}
void SceneUnitManager::SetUnitState(uint16_t unitId, uint8_t state, bool flag)
{
    RecordCall("SceneUnitManager", "SetUnitState", unitId, state, flag);
}
void SceneUnitManager::SetUnitState4(uint16_t unitId) { RecordCall("SceneUnitManager", "SetUnitState4", unitId); }
void SceneUnitManager::AttachUnit(uint16_t unitId, SceneActor* actor) { RecordCall("SceneUnitManager", "AttachUnit", unitId, actor != nullptr); }
void SceneUnitManager::SetUnitValue(uint16_t unitId, uint32_t value)
{
    RecordCall("SceneUnitManager", "SetUnitValue", unitId, value);
}
void SceneUnitManager::SetUnitLabel(uint16_t unitId, uint16_t value, uint8_t kind, const System::Ref<System::String>& text)
{
    RecordCall("SceneUnitManager", "SetUnitLabel", unitId, value, kind, text);
}
void SceneUnitManager::RefreshUnits() { RecordCall("SceneUnitManager", "RefreshUnits"); }
void SceneUnitManager::ShowUnitText(uint16_t unitId, const System::Ref<System::String>& text, uint16_t duration)
{
    RecordCall("SceneUnitManager", "ShowUnitText", unitId, text, duration);
}
void SceneUnitManager::PlayUnitEffect(uint16_t unitId) { RecordCall("SceneUnitManager", "PlayUnitEffect", unitId); }
void SceneUnitManager::ReleaseActorObject() { RecordCall("SceneUnitManager", "ReleaseActorObject"); }
void SceneUnitManager::ActivateUnit(uint16_t unitId) { RecordCall("SceneUnitManager", "ActivateUnit", unitId); }
void SceneUnitManager::DeactivateUnit(uint16_t unitId) { RecordCall("SceneUnitManager", "DeactivateUnit", unitId); }
void SceneUnitManager::SetUnitFacing(uint16_t unitId, uint16_t degrees)
{
    RecordCall("SceneUnitManager", "SetUnitFacing", unitId, degrees);
}
void SceneUnitManager::SetUnitType(uint16_t unitId, uint8_t unitType)
{
    RecordCall("SceneUnitManager", "SetUnitType", unitId, unitType);
}
void SceneUnitManager::SetUnitPosition(uint16_t unitId, float x, float y, float z)
{
    RecordCall("SceneUnitManager", "SetUnitPosition", unitId, x, y, z);
}
void SceneUnitManager::ShowUnitBubble(uint16_t unitId, const System::Ref<System::String>& text, float duration)
{
    RecordCall("SceneUnitManager", "ShowUnitBubble", unitId, text, duration);
}
void SceneUnitManager::HideAllUnits() { RecordCall("SceneUnitManager", "HideAllUnits"); }
void SceneUnitManager::ShowAllUnits() { RecordCall("SceneUnitManager", "ShowAllUnits"); }
void SceneUnitManager::SelectUnitById(uint16_t unitId, uint8_t mark)
{
    unitMarks[unitId] = mark;
    RecordCall("SceneUnitManager", "SelectUnitById", unitId, mark);
}
void SceneUnitManager::SelectUnit(uint16_t unitId, bool shown) { RecordCall("SceneUnitManager", "SelectUnit", unitId, shown); }
void SceneUnitManager::SpawnUnitModel(const System::Ref<EffectDisplayInfo>&, uint16_t unitId, ZorvoEngine::Vector3 position,
                                      ZorvoEngine::Vector3 rotation)
{
    RecordCall("SceneUnitManager", "SpawnUnitModel", unitId, position.x, position.z, rotation.y);
}
} // namespace Game
