#pragma once
// The units the server places in the scene, by unit id.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace Game
{
struct SceneUnitRecord;
class SceneActor;
class EffectDisplayInfo;

class SceneUnitManager final : public Singleton<SceneUnitManager>
{
    ZORVO_CLASS(SceneUnitManager, Singleton<SceneUnitManager>)

    // The registered units by id with their state bytes (2 and 4: not present).
    std::map<uint16_t, uint8_t> unitStates;

    bool HasUnit(uint16_t unitId) const { return unitStates.count(unitId) != 0; }
    // The units' ground positions (x, z) by id.
    std::map<uint16_t, std::pair<float, float>> unitPositions;
    // False when the unit is not registered.
    bool GetUnitPosition(uint16_t unitId, float& x, float& z) const
    {
        const auto it = unitPositions.find(unitId);
        if (!HasUnit(unitId) || it == unitPositions.end())
            return false;
        x = it->second.first;
        z = it->second.second;
        return true;
    }
    // Registered and its state is neither 2 nor 4.
    bool IsUnitPresent(uint16_t unitId) const
    {
        const auto it = unitStates.find(unitId);
        return it != unitStates.end() && it->second != 2 && it->second != 4;
    }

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
    // The units of the scene are asked for again.
    void RefreshUnits();
    // The unit shows the text over its head for the duration.
    void ShowUnitText(uint16_t unitId, const System::Ref<System::String>& text, uint16_t duration);
    void PlayUnitEffect(uint16_t unitId);
    void ReleaseActorObject();
    // State 0 (shown) and state 4 (hidden); an id that is not registered changes nothing.
    void ActivateUnit(uint16_t unitId);
    void DeactivateUnit(uint16_t unitId);
    // Degrees 0-360; other angles are ignored by the unit.
    void SetUnitFacing(uint16_t unitId, uint16_t degrees);
    // The layer settings of the object kind of a unit type 0-16.
    void SetUnitType(uint16_t unitId, uint8_t unitType);
    void SetUnitPosition(uint16_t unitId, float x, float y, float z);
    void ShowUnitBubble(uint16_t unitId, const System::Ref<System::String>& text, float duration);
    void HideAllUnits();
    void ShowAllUnits();
    // While set a unit gets its model only when it is shown, and state 4 releases it.
    bool lazyModelFlag = false;
    bool LazyModelFlag() const { return lazyModelFlag; }
    // Raises the unit's selection record with the shown flag.
    void SelectUnit(uint16_t unitId, bool shown);
    // Queues the spawn of a unit's model at the position with the rotation (Euler degrees).
    void SpawnUnitModel(const System::Ref<EffectDisplayInfo>& info, uint16_t unitId, ZorvoEngine::Vector3 position,
                        ZorvoEngine::Vector3 rotation);
    // Sets the unit's mark (0: none) and raises its selection record. The marks are kept by unit id.
    std::map<uint16_t, uint8_t> unitMarks;
    void SelectUnitById(uint16_t unitId, uint8_t mark);
};
} // namespace Game
