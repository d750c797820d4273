#pragma once
// An actor of the shared scene: the player's own character or another player's.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"

#include <cstdint>
#include <map>

namespace Game
{
class SceneActor final : public Singleton<SceneActor>
{
    ZORVO_CLASS(SceneActor, Singleton<SceneActor>)

    bool hasModel = true;
    // Its position on the ground (x, z) and its state entries by kind.
    float x = 0;
    float z = 0;
    std::map<int32_t, int32_t> states;

    float GetX() const { return x; }
    float GetZ() const { return z; }
    // False when the actor has no state entry of the kind.
    bool GetStateValue(int32_t kind, int32_t& value) const
    {
        const auto it = states.find(kind);
        if (it == states.end())
            return false;
        value = it->second;
        return true;
    }

    // Stops the movement through the actor's model.
    void StopMove();
    // The title text (padding stripped) of its name plate.
    void SetTitle(const System::Ref<System::String>& title);
    void RefreshPartDisplays();
    void SetPartsWanted();
    void ReloadParts();
    // The group rank and name on the name plate.
    void SetGroupPlate(uint8_t rank, const System::Ref<System::String>& groupName);
    // The model gets the layer settings of the object kind.
    void SetLayerKind(uint8_t objectKind);
    void SetFacing(float degrees);
    void SetPosition(float x, float y, float z);
    // The radius of its model (how near counts as near).
    float modelRadius = 0;
    float GetModelRadius() const { return modelRadius; }
    // The head bubble shows the text (kind value, seconds).
    void ShowBubble(const System::Ref<System::String>& text, int32_t kind, float duration);
};
} // namespace Game
