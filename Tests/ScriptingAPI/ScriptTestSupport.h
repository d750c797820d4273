#pragma once
// Small helpers shared by the script API tests: the text of a managed exception, script-side game
// objects made and destroyed at once, and a script class's behaviour added to a game object.

#include "Platform/Managed/Exception.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <functional>
#include <string>

namespace ScriptTestSupport
{
// "ClassName: message" of the managed exception the call raises, or "no exception".
inline std::string ExceptionText(const std::function<void()>& f)
{
    try
    {
        f();
    }
    catch (const System::ManagedException& e)
    {
        return std::string(e.Get()->GetClass()->name) + ": " + e.Get()->get_Message()->ToUtf8();
    }
    return "no exception";
}

// A new game object, placed below the parent with its local placement kept.
inline System::Ref<ZorvoEngine::GameObject> MakeGameObject(const char* name,
                                                           const System::Ref<ZorvoEngine::GameObject>& parent = nullptr)
{
    System::Ref<ZorvoEngine::GameObject> go = System::New<ZorvoEngine::GameObject>(System::String::New(name));
    if (parent.Get() != nullptr)
        go->get_transform()->SetParent(parent->get_transform(), false);
    return go;
}

inline void DestroyNow(const System::Ref<ZorvoEngine::GameObject>& go)
{
    DestroyObjectChecked(GetCachedNativePointer(go.Get()));
}
// The script class's behaviour added to the game object, the class's script made first when it has
// none; answers the component (null when it could not be added).
inline Zorvo::Component* AddScriptBehaviour(Zorvo::GameObject& go, ScriptingClass klass)
{
    if (FindMonoScriptForClass(klass) == nullptr)
        CreateMonoScriptForClass(klass);
    return AddComponent(go, ClassID_MonoBehaviour, klass);
}
} // namespace ScriptTestSupport
