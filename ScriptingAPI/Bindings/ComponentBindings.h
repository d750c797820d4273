#pragma once
// Components and behaviours as script code sees them: the owning game object and transform, tag
// comparison, the enabled flag and a script behaviour's GUI-layout flag.

#include "ScriptingAPI/Core/EngineObject.h"

namespace ZorvoEngine
{
struct ComponentAPI
{
    static Ref<Object> get_transform(const Ref<Component>& self);
    static Ref<Object> get_gameObject(const Ref<Component>& self);
    static bool CompareTag(const Ref<Component>& self, const Ref<System::String>& tag);
};

struct BehaviourAPI
{
    static bool get_enabled(const Ref<Behaviour>& self);
    static void set_enabled(const Ref<Behaviour>& self, bool value);
    static bool get_isActiveAndEnabled(const Ref<Behaviour>& self);
    // The same for a behaviour the caller holds (no reference is taken).
    static bool get_isActiveAndEnabled(Behaviour& self);
};

struct MonoBehaviourAPI
{
    static void set_useGUILayout(const Ref<MonoBehaviour>& self, bool value);
};

void RegisterComponentInternalCalls();
} // namespace ZorvoEngine
