#include "Runtime/Mono/ScriptComponentQuery.h"

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/GameObject.h"

Zorvo::Component* FindComponentOfClassOrScript(Zorvo::GameObject& gameObject, int classID, MonoScript* script)
{
    if (classID != ClassID_MonoBehaviour)
        return gameObject.GetComponentDerivedFrom(classID);
    ScriptingClass klass = script != nullptr ? script->GetClass() : nullptr;
    if (klass == nullptr)
        return nullptr;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        MonoBehaviour* behaviour = dynamic_object_cast<MonoBehaviour>(&gameObject.GetComponentAtIndex(i));
        if (behaviour == nullptr)
            continue;
        ScriptingClass own = behaviour->GetScriptClass();
        if (own != nullptr && ScriptingClassIsSubclassOf(own, klass))
            return behaviour;
    }
    return nullptr;
}
