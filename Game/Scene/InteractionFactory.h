#pragma once
// The interaction components of scene units and trigger objects: what the player's touch or reach
// starts on them. The components (the scene triggers) live above the scene layer; the game installs
// their factory at start-up. Without one nothing is attached.

#include "Game/Foundation/Hook.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Core/GameObject.h"

#include <cstdint>
#include <functional>

namespace Game
{
class SceneUnit;

class InteractionFactory
{
public:
    // (object, interaction id, unit or null, target type, target id) -> the attached component or null.
    using Attacher = std::function<System::Ref<ZorvoEngine::Component>(const System::Ref<ZorvoEngine::GameObject>&, int32_t,
                                                                        const SceneUnit*, uint8_t, uint16_t)>;
    static void Install(Attacher attacher) { Source() = std::move(attacher); }
    // The component for the interaction id on the object, its target type and id set; null when
    // none is installed or the id names no interaction.
    static System::Ref<ZorvoEngine::Component> Attach(const System::Ref<ZorvoEngine::GameObject>& object, int32_t interactionId,
                                                      const SceneUnit* unit, uint8_t targetType, uint16_t targetId)
    {
        return Source() ? Source()(object, interactionId, unit, targetType, targetId) : nullptr;
    }

private:
    static Hook<System::Ref<ZorvoEngine::Component>(const System::Ref<ZorvoEngine::GameObject>&, int32_t, const SceneUnit*, uint8_t,
                    uint16_t)>&
    Source()
    {
        static Hook<System::Ref<ZorvoEngine::Component>(const System::Ref<ZorvoEngine::GameObject>&, int32_t, const SceneUnit*, uint8_t,
                    uint16_t)>
            attacher{"InteractionFactory", "Source"};
        return attacher;
    }
    // Made at load, so that the composition's check finds it before the first call.
    static inline const bool s_SourceMade = (Source(), true);
};
} // namespace Game
