#pragma once
// The scene objects of the current scene (placed objects, by id).
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"

namespace Game
{
class SceneObjectManager final : public Singleton<SceneObjectManager>
{
    ZORVO_CLASS(SceneObjectManager, Singleton<SceneObjectManager>)

    // Every scene object hidden, or shown again (a cutscene hides the scene around it).
    void HideAll();
    void ShowAll();
};
} // namespace Game
