#pragma once
// What scripts do with engine objects as a whole: destroy them (with a delay), create script-only
// objects, find all loaded objects of a managed type, send a message by name to the behaviours of a
// game object, and query a game object's components by managed type.

#include "Runtime/Mono/ScriptingGlue.h"

namespace Zorvo
{
class GameObject;
}
namespace System
{
class Type;
template<class T> class List;
} // namespace System
class Behaviour;

// Wrappers.
ScriptingObjectPtr InstanceIDToScriptingObject(int instanceID);

// Destruction from scripts.
void DestroyObjectFromScript(int instanceID, float delay);
void DestroyObjectImmediateFromScript(::Object* object);
void UnloadAssetFromScript(::Object* object);

// Script-only objects.
ScriptingObjectPtr CreateScriptableObjectFromType(System::Type* type);
ScriptingObjectPtr CreateScriptableObjectFromName(const char* className);
void CreateScriptableObjectForWrapper(ScriptingObjectPtr wrapper);

// Class lookups and searches.
int ScriptingClassToClassID(ScriptingClass klass);
System::Ref<System::ArrayBase> FindAllObjectsOfType(System::Type* type);
Behaviour* GetBehaviourFromInstanceID(int instanceID);

// Messages by name; true when at least one method ran (or the game object died in one).
bool SendMessageToBehaviours(Zorvo::GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument);

// Component queries by managed type.
struct ComponentQuery
{
    Zorvo::GameObject* gameObject = nullptr;
    System::Type* type = nullptr;
    ScriptingObjectPtr resultList = nullptr; // a List`1 to fill, or null for an array result
    bool recursive = false;
    bool single = false;
    bool includeInactive = false;
    int direction = 0; // 0 down through the children, 1 up through the parents
    bool typedArray = true;
};
System::Ref<System::Object> FindComponentsOfType(const ComponentQuery& query);
ScriptingObjectPtr GetComponentOfType(Zorvo::GameObject& gameObject, System::Type* type);

