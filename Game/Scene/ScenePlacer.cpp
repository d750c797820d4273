#include "Game/Scene/ScenePlacer.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Foundation/ReplyArgs.h"
#include "Game/Scene/EffectData.h"
#include "Game/Scene/EffectManager.h"

namespace Game
{
GAME_DEFINE_SEAM(ScenePlacer)

void ScenePlacer::PlaceAll(const std::vector<ScenePlacementRow>& rows)
{
    for (const ScenePlacementRow& row : rows)
    {
        if (row.id == 0)
            continue;
        const ZorvoEngine::Vector3 at{row.pair1.first * 0.001f, 0.0f, row.pair1.second * 0.001f};
        System::Ref<EffectData> effect =
            EffectManager::Instance()->PlayEffectAt(kEffectKind, row.id, true, at, ZorvoEngine::Vector3{0, 0, 0}, ZorvoEngine::Vector3{1, 1, 1});
        if (effect.Get() != nullptr)
            m_Placed.push_back(effect);
    }
}

void ScenePlacer::PlaceMapEntries()
{
    std::vector<ScenePlacementRow> rows;
    if (const auto table = ConfigTables::HomeSceneRows(); table.Get() != nullptr)
        for (auto entry : *table)
            rows.push_back(entry.Value);
    PlaceAll(rows);
}

void ScenePlacer::ClearObjects()
{
    const std::vector<System::Ref<EffectData>> placed = std::move(m_Placed);
    m_Placed.clear();
    for (const System::Ref<EffectData>& effect : placed)
        EffectManager::StopEffect(effect);
}
} // namespace Game
