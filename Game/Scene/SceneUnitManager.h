#pragma once
// The non-player units of the current scene, by unit id: the server's unit lists and updates
// (modules 2 and 18) and the event scripts' steps reach them only through this manager. It loads
// every unit's model through its own spawn handler, counts the models of a scene load still missing
// and announces on hub channel 7 (code 2) when the last one arrived; it raises the units' selection
// records and spawns the player's companion copies of units through the follower manager.

#include "Game/Foundation/Observable.h"
#include "Game/Foundation/Singleton.h"
#include "Game/MainScreen/MapEntry.h"
#include "Game/Scene/SceneSpawner.h"
#include "Game/Scene/SceneUnit.h"
#include "Game/UI/Hub/HubRecords.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace Game
{
struct SceneUnitRecord;
class SceneActor;
class SceneUnit;
class EffectDisplayInfo;
class FollowerComponent;
class IFollowerOwner;

class UnitSpawnRequest final : public SpawnRequest
{
    ZORVO_CLASS(UnitSpawnRequest, SpawnRequest)

public:
    System::Ref<SceneUnit> unit;
};

class UnitSpawnHandler final : public TypedSpawnHandler<UnitSpawnRequest>
{
    ZORVO_CLASS(UnitSpawnHandler, SpawnHandler)

public:
    CoroutineHandle Spawn(int32_t kind, System::Ref<EffectDisplayInfo> data, int32_t number, const System::Ref<ZorvoEngine::GameObject>& parent,
                          const System::Ref<SceneUnit>& unit, ZorvoEngine::Vector3 position, ZorvoEngine::Quaternion rotation);
};

// The last selection raised: set flag (1 when raised), a zero byte, unit id, mark value, shown flag.
// On hub channel 14 it travels as a UnitValue: unitId = the unit id, value = set flag | mark << 8 |
// shown << 16.
struct UnitSelection
{
    uint8_t setFlag = 0;
    uint8_t reserved = 0;
    uint16_t unitId = 0;
    uint8_t mark = 0;
    uint8_t shown = 0;
    UnitValue ToHubValue() const;
};

class SceneUnitManager final : public Singleton<SceneUnitManager>, public IEventListener<StateCode>
{
    ZORVO_CLASS(SceneUnitManager, Singleton<SceneUnitManager>)

public:
    static constexpr int32_t kSpawnKind = 2;
    static constexpr int32_t kCompanionFollowerKind = 2;
    static constexpr int32_t kLoadedCode = 2;
    static constexpr int32_t kLoadEndEvent = 5;
    static constexpr const char* kName = "SceneUnitManager";

    // Companion spawns asked for and not yet delivered.
    int32_t companionCount = 0;
    // Unit models still awaited in the current load; -1 before the first load.
    int32_t pendingModels = -1;
    // From LoadUnits until scene event 5.
    bool loading = false;
    // The registered units by id (the manager owns them).
    std::map<uint16_t, System::Ref<SceneUnit>> units;
    UnitSelection selection;
    // While set a unit gets its model only when it is shown, and state 4 releases it.
    bool lazyModelFlag = false;
    bool LazyModelFlag() const { return lazyModelFlag; }

    // The spawn handler; the selection cleared, listener of channel 7.
    void Init() override;
    // Off channel 7 (when the hub still exists); the units are dropped, not destroyed.
    void OnRelease() override;
    UnitSpawnHandler* Handler() const { return m_Handler.Get(); }

    // ---- Registration and loading ----
    void LoadUnits(const std::vector<SceneUnitRecord>& records);
    // The unit of a server record with its progress; a duplicate id is logged and the earlier unit
    // stays (null then). Alias: AddUnit(record, value, maximum).
    System::Ref<SceneUnit> AddUnitFromRecord(const SceneUnitRecord& record, uint32_t value, uint32_t maximum);
    void AddUnit(const SceneUnitRecord& record, uint32_t value, uint32_t maximum) { AddUnitFromRecord(record, value, maximum); }
    // The unit of a table row; id 0 and a registered id are logged and change nothing.
    void AddUnit(uint16_t unitId);
    // Loading and models still missing; true while no load runs.
    bool IsLoading() const { return loading ? pendingModels > 0 : true; }
    void OnUnitSpawned(const System::Ref<UnitSpawnRequest>& request);
    void OnEvent(const StateCode& code) override;

    // ---- Queries ----
    SceneUnit* GetUnit(uint16_t unitId) const;
    bool HasUnit(uint16_t unitId) const { return units.count(unitId) != 0; }
    // The unit's current ground position (the model's, or the stored one); false when not registered.
    bool GetUnitPosition(uint16_t unitId, float& x, float& z) const;
    // Registered and its state is neither 2 nor 4.
    bool IsUnitPresent(uint16_t unitId) const;
    // The map icon of a unit kind (255: none).
    static uint8_t GetMarkerIcon(uint8_t kind);
    // The map entries of the units that are neither hidden (states 2 and 4) nor nameless, by id;
    // none while no unit is registered.
    std::optional<std::vector<MapEntry>> GetMapEntries() const;
    // One unit's entry, whatever its state; the all-zero entry for an id that is not registered.
    MapEntry GetMapEntry(uint16_t unitId) const;
    // The unit's map icon sprite ("map_icon_<n>" of its kind's icon; empty for icon 255, a hidden
    // unit or none); the colour starts white.
    static System::Ref<System::String> GetIconFor(const SceneUnit* unit, uint8_t (&rgba)[4]);
    static constexpr const char16_t* kMapIconFormat = u"map_icon_{0}";

    // ---- Unit operations by id (an id that is not registered changes nothing) ----
    void RefreshUnit(uint16_t unitId);
    // Alias: RefreshUnits, ResetAllUnits.
    void RefreshAll();
    void RefreshUnits() { RefreshAll(); }
    // RefreshUnit for every unit of the kind (ids snapshot first), then its kind icon drawn again
    // (SceneUnit::RefreshKindIcon), so that a marker whose state another feature keeps (the hand-in
    // units of kind 18) follows that state.
    void RefreshUnitsOfKind(uint8_t kind);
    void SetUnitState(uint16_t unitId, uint8_t state, bool reposition);
    // Placed at (x, 0, z), state 0.
    void PlaceUnit(uint16_t unitId, float x, float z);
    // Walks to (x, 0, z).
    void MoveUnit(uint16_t unitId, float x, float z);
    // State 4. Aliases: SetUnitState4, DeactivateUnit.
    void HideUnit(uint16_t unitId);
    void SetUnitState4(uint16_t unitId) { HideUnit(unitId); }
    void DeactivateUnit(uint16_t unitId) { HideUnit(unitId); }
    // State 0. Alias: ActivateUnit.
    void ShowUnit(uint16_t unitId);
    void ActivateUnit(uint16_t unitId) { ShowUnit(unitId); }
    // Only in state 0: the unit approaches the target (state 3).
    void SetUnitTarget(uint16_t unitId, const System::Ref<ZorvoEngine::GameObject>& target);
    // Alias: AttachUnit (the target is the actor's model; an actor without one changes nothing).
    void AttachUnit(uint16_t unitId, SceneActor* actor);
    // Alias: SetUnitValue.
    void SetUnitProgress(uint16_t unitId, uint32_t value);
    void SetUnitValue(uint16_t unitId, uint32_t value) { SetUnitProgress(unitId, value); }
    // Degrees 0-360 with a model; other angles are ignored.
    void SetUnitFacing(uint16_t unitId, uint16_t degrees);
    // Stored; a model is placed there.
    void SetUnitPosition(uint16_t unitId, float x, float y, float z);
    void ShowUnitBubble(uint16_t unitId, const System::Ref<System::String>& text, float duration);
    void ShowUnitText(uint16_t unitId, const System::Ref<System::String>& text, uint16_t duration)
    {
        ShowUnitBubble(unitId, text, static_cast<float>(duration));
    }
    // With a model and a unit type 0-16: its standing action. Alias: SetUnitType.
    void SetUnitAnimKind(uint16_t unitId, uint8_t unitType);
    void SetUnitType(uint16_t unitId, uint8_t unitType) { SetUnitAnimKind(unitId, unitType); }
    // The unit's interaction check; false when not registered.
    bool InteractUnit(uint16_t unitId);
    // The unit shows the role's model (role id, appearance index, name); the routine is started.
    // Alias: SetUnitLabel (reply 2:33).
    CoroutineHandle StartUnitRoutine(uint16_t unitId, uint16_t roleId, uint8_t index, const System::Ref<System::String>& name);
    void SetUnitLabel(uint16_t unitId, uint16_t value, uint8_t kind, const System::Ref<System::String>& text)
    {
        StartUnitRoutine(unitId, value, kind, text);
    }
    // The models of every unit hidden (marks hidden) / shown again by their states (marks restored).
    void HideAllUnits();
    void ShowAllUnits();

    // ---- Marks and selection ----
    void ResetAllMarks();
    void RestoreAllMarks();
    void ClearMarksOfKind(uint8_t kind);
    void SelectUnit(uint16_t unitId, bool shown);
    void SelectUnitById(uint16_t unitId, uint8_t mark);
    // The unit's model spawn (kind 2, no parent).
    void SpawnUnitModel(const System::Ref<EffectDisplayInfo>& info, int32_t number, const System::Ref<SceneUnit>& unit,
                        ZorvoEngine::Vector3 position, ZorvoEngine::Vector3 rotation);

    // ---- Teardown ----
    // Alias: ClearUnits.
    void DestroyAllUnits();

    // ---- Companions ----
    void SpawnCompanion(uint16_t unitId);
    void SpawnCompanionWith(uint16_t unitId, int32_t followerKind,
                            std::function<void(IFollowerOwner*, const System::Ref<FollowerComponent>&)> callback);
    static void ReleaseCompanion();
    void OnCompanionSpawned(IFollowerOwner* owner, const System::Ref<FollowerComponent>& follower);
    // Reply 18:28: result 1 releases the companion and spawns it again, 2 only releases it.
    void PlayUnitEffect(uint16_t unitId)
    {
        ReleaseCompanion();
        SpawnCompanion(unitId);
    }
    void ReleaseActorObject() { ReleaseCompanion(); }

private:
    void Raise(const UnitSelection& value);
    std::vector<System::Ref<SceneUnit>> Snapshot() const;

    System::Ref<UnitSpawnHandler> m_Handler;
    bool m_Listening = false;
};
} // namespace Game
