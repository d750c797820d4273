#pragma once
// The scene flow: leaving the current scene state (window 56's controller state reset, windows
// 52 and the battle closed, part of the player state cleared, request (1, 68) sent).
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"

namespace Game
{
class SceneFlow final : public Singleton<SceneFlow>
{
    ZORVO_CLASS(SceneFlow, Singleton<SceneFlow>)

    void LeaveCurrentScene();
};
} // namespace Game
