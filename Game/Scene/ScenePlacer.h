#pragma once
// The scene placer: after a map entry it places the map's placement table in the scene, one effect
// for each row, and a map change removes them again. A row's id names the effect (a scene effect,
// kind 1, playing until removed) and its first pair its ground position (x, z) in thousandths of a
// world unit.

#include "Game/Foundation/Singleton.h"

#include <vector>

namespace Game
{
class EffectData;
struct ScenePlacementRow;

class ScenePlacer final : public Singleton<ScenePlacer>
{
    ZORVO_CLASS(ScenePlacer, Singleton<ScenePlacer>)

public:
    static constexpr uint8_t kEffectKind = 1;

    // Rows with id 0 place nothing.
    void PlaceAll(const std::vector<ScenePlacementRow>& rows);
    // The config tables' placement list of the current map.
    void PlaceMapEntries();
    // Every placed effect stopped and forgotten.
    void ClearObjects();
    const std::vector<System::Ref<EffectData>>& Placed() const { return m_Placed; }

private:
    std::vector<System::Ref<EffectData>> m_Placed;
};
} // namespace Game
