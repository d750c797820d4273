#pragma once
// An actor of the shared scene: the player's own character or another player's.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class SceneActor final : public Singleton<SceneActor>
{
    ZORVO_CLASS(SceneActor, Singleton<SceneActor>)

    bool hasModel = true;

    // Stops the movement through the actor's model.
    void StopMove();
    // The title text (padding stripped) of its name plate.
    void SetTitle(const System::Ref<System::String>& title);
    void RefreshPartDisplays();
    void SetPartsWanted();
    void ReloadParts();
    // The group rank and name on the name plate.
    void SetGroupPlate(uint8_t rank, const System::Ref<System::String>& groupName);
};
} // namespace Game
