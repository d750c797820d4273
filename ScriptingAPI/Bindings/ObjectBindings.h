#pragma once
// What script code does with any engine object wrapper: the identity and liveness rules, names,
// text form, keeping across scene loads and destruction (whose native side the scripting bridge has).

#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Math/MathTypes.h"

namespace ZorvoEngine
{
struct ObjectAPI
{
    // Both null: true; both non-null: equal instance IDs; one null: the other has no native object.
    static bool IdentityEquals(const Ref<Object>& a, const Ref<Object>& b);
    // A null reference raises NullReferenceException.
    static bool HasNativeObject(const Ref<Object>& a);
    static bool IsTrue(const Ref<Object>& a) { return a.Get() != nullptr && HasNativeObject(a); }
    // Equals with any object: one that is not an engine object counts as null.
    static bool Equals(const Ref<Object>& self, const Ref<System::Object>& other);
    static int32_t GetHashCode(const Ref<Object>& self);

    // A null source raises the argument error; a dead one the null-reference error.
    static Ref<Object> Instantiate(const Ref<Object>& original);
    static Ref<Object> Instantiate(const Ref<Object>& original, Vector3 position, Quaternion rotation);
    static void CheckNullArgument(const Ref<System::Object>& argument, const char* message);

    static void Destroy(const Ref<Object>& object, float delay = 0.0f);
    static void DestroyObject(const Ref<Object>& object, float delay = 0.0f);
    static void DestroyImmediate(const Ref<Object>& object, bool allowDestroyingAssets = false);
    static void DontDestroyOnLoad(const Ref<Object>& object);
    static void set_name(const Ref<Object>& self, const Ref<System::String>& name);
    static void set_hideFlags(const Ref<Object>& self, int32_t flags);
    static Ref<System::String> ToString(const Ref<Object>& self);
};

void RegisterObjectInternalCalls();
} // namespace ZorvoEngine
