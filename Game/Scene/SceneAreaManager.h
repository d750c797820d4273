#pragma once
// The areas of the scene: rectangles on the ground between two corners in millimetres, each a box
// trigger with an optional effect, created from the scene's area rows and updated by the server
// (corners, state, interaction id). Updates for an area not created yet wait until it is.
// Not built yet: the interaction components (the area keeps its interaction id) and the map
// markers of the scene map window.

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/Singleton.h"
#include "Game/Records/ReplyRecords.h"
#include "Game/Scene/EffectData.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Game
{
// One row of the scene's area table (44 bytes).
struct SceneAreaRow
{
    uint16_t value0 = 0;
    uint16_t id = 0;
    uint16_t effectRowId = 0;
    int32_t interactionId = 0;
    int32_t x1 = 0, z1 = 0, x2 = 0, z2 = 0;
    uint32_t markerKind = 0;
    uint32_t textId = 0;
    uint32_t tail = 0;
};

class SceneArea final : public GameBehaviour
{
    ZORVO_CLASS(SceneArea, GameBehaviour)

public:
    uint8_t state = 0;
    System::Ref<System::String> name;
    System::Ref<ZorvoEngine::BoxCollider> collider;
    SceneAreaRow row{};
    System::Ref<EffectData> effect;
    System::Ref<System::String> label;
    int32_t interactionId = 0;

    void Init(const SceneAreaRow& areaRow, const System::Ref<System::String>& areaName);
    // 0 shows the area's object, 1 hides it; other values are only stored.
    void SetState(uint8_t value);
    void ApplyUpdate(const SceneAreaRecord& record);
    // Centre between the corners; the box spans their distance in whole metres.
    void SetCorners(int32_t x1, int32_t z1, int32_t x2, int32_t z2);
    // An id of 0 or less never replaces the one held.
    void SetInteraction(int32_t id);
    uint16_t GetId() const { return row.id; }
    uint32_t GetMarkerKind() const { return row.markerKind; }
};

class SceneAreaManager final : public Singleton<SceneAreaManager>
{
    ZORVO_CLASS(SceneAreaManager, Singleton<SceneAreaManager>)

public:
    static constexpr const char* kRootName = "SceneAreas";
    static constexpr int32_t kLayer = 30;

    void Init() override;
    void OnRelease() override;

    void CreateAreas(const std::vector<SceneAreaRow>& rows);
    System::Ref<SceneArea> CreateArea(const System::Ref<ZorvoEngine::GameObject>& prefab, const SceneAreaRow& row);
    // The area applies the update; without the area it waits (a second waiting update for the same
    // id is refused with the dictionary's duplicate-key error).
    void AddArea(uint16_t areaId, const SceneAreaRecord& record);
    void SetAllStates(uint8_t value);
    // Message 2:30 with no areas: mode 1 hides every area.
    void Clear(int32_t mode) { SetAllStates(static_cast<uint8_t>(mode)); }
    SceneArea* Get(uint16_t id);
    int32_t Count() const { return static_cast<int32_t>(m_Areas.size()); }
    int32_t PendingCount() const { return static_cast<int32_t>(m_Pending.size()); }
    // The areas by id in the order they were made, and the updates still waiting for their area.
    const std::vector<std::pair<uint16_t, System::Ref<SceneArea>>>& Areas() const { return m_Areas; }
    const std::vector<std::pair<uint16_t, SceneAreaRecord>>& PendingUpdates() const { return m_Pending; }
    // Leaving the scene: pending updates dropped, effects stopped, area objects destroyed.
    void Reset();
    System::Ref<ZorvoEngine::GameObject> GetRoot();

private:
    std::vector<std::pair<uint16_t, System::Ref<SceneArea>>> m_Areas;
    std::vector<std::pair<uint16_t, SceneAreaRecord>> m_Pending;
    System::Ref<ZorvoEngine::GameObject> m_Object;
    System::Ref<ZorvoEngine::GameObject> m_Root;
};
} // namespace Game
