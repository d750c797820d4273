#pragma once
// The named objects the server places in the scene, by id, as the message handlers name them: the
// placed object manager (Game/Scene/PlacedObjectManager.h) under another name.

#include "Game/Foundation/Singleton.h"

#include <cstdint>
#include <vector>

namespace Game
{
struct SpotRecord;

class SceneSpotManager final : public Singleton<SceneSpotManager>
{
    ZORVO_CLASS(SceneSpotManager, Singleton<SceneSpotManager>)

    // Alias: AddAll.
    void LoadSpots(const std::vector<SpotRecord>& records);
    // Alias: Add.
    void AddSpot(const SpotRecord& record);
    void RemoveSpot(uint16_t spotId);
};
} // namespace Game
