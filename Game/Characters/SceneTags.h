#pragma once
// The scene tags shared by the spawner, the relays and the scene objects (values of this game; the
// project's tag list defines them).

#include "Platform/Managed/Runtime.h"

namespace ZorvoEngine
{
class GameObject;
}

namespace Game
{
namespace SceneTags
{
inline constexpr const char* kActor = "SceneActor";
inline constexpr const char* kSecond = "Player";
inline constexpr const char* kDefault = "Untagged";
inline constexpr const char* kTriggerCollider = "TriggerCollider";

// False for a dead object and for a tag the project's list does not define.
bool Has(const System::Ref<ZorvoEngine::GameObject>& go, const char* tag);
} // namespace SceneTags
} // namespace Game
