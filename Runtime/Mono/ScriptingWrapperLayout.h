#pragma once
// The fields of the script-side engine classes that the bridge reads and writes. The classes are
// declared above the bridge (ScriptingAPI/Core/EngineObject.h), which checks at compile time that
// their fields lie where these layouts put them.

#include <cstddef>
#include <cstdint>

#include "Platform/Managed/Object.h"

// ZorvoEngine.Object: the instance ID and the cached native pointer are its first two fields.
struct ScriptingWrapperLayout : System::Object
{
    int32_t m_InstanceID;
    void* m_CachedPtr;
};

// ZorvoEngine.WaitForSeconds: the seconds to wait (its base, YieldInstruction, has no fields).
struct WaitForSecondsLayout : System::Object
{
    float m_Seconds;
};

// ZorvoEngine.Coroutine: the native coroutine record.
struct CoroutineObjectLayout : System::Object
{
    void* m_Ptr;
};

// The field at the offset of a layout's member, in an object of the script-side class.
template<class Field>
Field& ScriptingFieldAt(System::Object* object, size_t offset)
{
    return *reinterpret_cast<Field*>(reinterpret_cast<char*>(object) + offset);
}

#define SCRIPTING_FIELD(object, Layout, member)                                                  \
    ScriptingFieldAt<decltype(Layout::member)>(object, offsetof(Layout, member))
