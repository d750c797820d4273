#pragma once
// The interactive objects the server places in the scene, by object id.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Game
{
struct Mod2Timing;
using SceneSpawnEntry = Mod2Timing;
struct TriggerEffectDesc;

class SceneTriggerManager final : public Singleton<SceneTriggerManager>
{
    ZORVO_CLASS(SceneTriggerManager, Singleton<SceneTriggerManager>)

    // The trigger objects by id: whether the object is active and its state byte.
    struct TriggerState
    {
        bool active = false;
        uint8_t state = 0;
    };
    std::map<uint16_t, TriggerState> triggers;
    // False when no trigger object has the id.
    bool GetById(uint16_t id, TriggerState& found) const
    {
        const auto it = triggers.find(id);
        if (it == triggers.end())
            return false;
        found = it->second;
        return true;
    }

    // The first id wins.
    void LoadObjects(const std::vector<SceneSpawnEntry>& entries);
    void SetObjectValue(uint16_t objectId, uint8_t value);
    void ApplyRecord(uint16_t objectId, const TriggerEffectDesc& description);
};
} // namespace Game
