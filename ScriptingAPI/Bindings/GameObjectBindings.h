#pragma once
// Game objects as script code sees them: the transform, layer, tag and active state.

#include <cstdint>

namespace ZorvoEngine
{
class GameObject;

void RegisterGameObjectInternalCalls();

// The engine game object's component list version (see Zorvo::GameObject::GetComponentListVersion);
// 0 for a destroyed game object.
uint32_t GameObjectComponentListVersion(GameObject& gameObject);
} // namespace ZorvoEngine
