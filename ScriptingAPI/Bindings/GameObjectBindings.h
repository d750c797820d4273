#pragma once
// Game objects as script code sees them: the transform, layer, tag and active state.

#include <cstdint>

namespace ZorvoEngine
{
class GameObject;
class Component;

void RegisterGameObjectInternalCalls();

// The engine game object's component list version (see Zorvo::GameObject::GetComponentListVersion);
// 0 for a destroyed game object.
uint32_t GameObjectComponentListVersion(GameObject& gameObject);
// The same for the game object of a component; 0 when there is none.
uint32_t ComponentListVersionOf(Component& owner);
} // namespace ZorvoEngine
