#pragma once
// The areas of the scene, by area id.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
struct SceneAreaRecord;

class SceneAreaManager final : public Singleton<SceneAreaManager>
{
    ZORVO_CLASS(SceneAreaManager, Singleton<SceneAreaManager>)

    void AddArea(uint16_t areaId, const SceneAreaRecord& record);
    // Mode 1 hides every area.
    void Clear(int32_t mode);
};
} // namespace Game
