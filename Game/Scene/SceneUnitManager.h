#pragma once
// The units the server places in the scene, by unit id.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"

#include <cstdint>
#include <vector>

namespace Game
{
struct SceneUnitRecord;
class SceneActor;

class SceneUnitManager final : public Singleton<SceneUnitManager>
{
    ZORVO_CLASS(SceneUnitManager, Singleton<SceneUnitManager>)

    void LoadUnits(const std::vector<SceneUnitRecord>& units);
    // Alias: AddUnitFromRecord.
    void AddUnit(const SceneUnitRecord& unit, uint32_t a, uint32_t b);
    void PlaceUnit(uint16_t unitId, float x, float z);
    void MoveUnit(uint16_t unitId, float x, float z);
    void SetUnitState(uint16_t unitId, uint8_t state, bool flag);
    // Alias: HideUnit.
    void SetUnitState4(uint16_t unitId);
    // Alias: SetUnitTarget.
    void AttachUnit(uint16_t unitId, SceneActor* actor);
    // Alias: SetUnitProgress.
    void SetUnitValue(uint16_t unitId, uint32_t value);
    // Alias: StartUnitRoutine.
    void SetUnitLabel(uint16_t unitId, uint16_t value, uint8_t kind, const System::Ref<System::String>& text);
};
} // namespace Game
