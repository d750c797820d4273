#pragma once
// A scene helper of the developer test scenes: at start it switches off the stored listeners of
// one method on every active button and toggle of its object and below, so that a test scene can
// keep prefabs whose buttons would otherwise call into features the scene does not have.

#include "ScriptingAPI/Core/EngineObject.h"

namespace Game
{
#define GAME_BUTTON_LISTENER_MUTER_FIELDS(F) F(int32_t, mutedCount, Private)

class ButtonListenerMuter final : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(ButtonListenerMuter, ZorvoEngine::MonoBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_BUTTON_LISTENER_MUTER_FIELDS)

public:
    // The method whose stored listeners are switched off.
    static constexpr const char16_t* kMutedMethod = u"PlayClickSound";

    void Start();
    // Listeners switched off by the last start.
    int32_t MutedCount() const { return mutedCount; }
};
} // namespace Game
