#pragma once
// An engine animator controller with the game's animator parameters, for the tests of the models'
// animators: Idle (looping, 1 s) is the default state; TriggerB enters Arrive (0.5 s, then back to
// Idle) and TriggerD enters Death (0.75 s, where it stays). The header keeps the engine's animation
// headers out of the test files that use it.
#include "Platform/Managed/Object.h"

#include <memory>

namespace ZorvoEngine
{
class Animator;
class RuntimeAnimatorController;
} // namespace ZorvoEngine

class FigureControllerFixture
{
public:
    static constexpr float kIdleLength = 1.0f;
    static constexpr float kArriveLength = 0.5f;
    static constexpr float kDeathLength = 0.75f;

    FigureControllerFixture();
    ~FigureControllerFixture();
    System::Ref<ZorvoEngine::RuntimeAnimatorController> Script() const;
    // One animator step of dt seconds, as the player loop runs it after the scripts' updates.
    static void Step(const System::Ref<ZorvoEngine::Animator>& animator, double dt);
    // A bool or trigger parameter of the animator (false when it has none of that name).
    static bool GetBool(const System::Ref<ZorvoEngine::Animator>& animator, const char* name);

private:
    struct Native;
    std::unique_ptr<Native> m_Native;
};
