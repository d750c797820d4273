#pragma once
// Game objects as script code sees them: the transform, layer, tag and active state.

#include <cstdint>

namespace System
{
class String;
}

namespace ZorvoEngine
{
class GameObject;
class Component;

void RegisterGameObjectInternalCalls();

// The engine game object's component list version (see Zorvo::GameObject::GetComponentListVersion);
// 0 for a destroyed game object.
uint32_t GameObjectComponentListVersion(GameObject& gameObject);
// get_activeInHierarchy's own body, read in place (event dispatch asks it of every object it sends to).
bool GameObjectActiveInHierarchy(GameObject& gameObject);
// get_gameObject().activeInHierarchy of a component, read in place: the same answer and, for a
// component without a game object, the same NullReferenceException.
bool ComponentActiveInHierarchy(Component& owner);
// The component list version for the game object of a component; 0 when there is none.
uint32_t ComponentListVersionOf(Component& owner);
// The tag number of a tag name; raises for a null or undefined name.
uint16_t TagFromString(System::String* tag);
} // namespace ZorvoEngine
