#pragma once
// What the object model needs of the scripting bridge for an object's managed wrapper: a strong
// handle that keeps the wrapper alive while it is stored, and access to the wrapper's instance-ID
// field and native-object pointer. The bridge installs itself with SetScriptingObjectBridge; with none
// installed wrappers are stored and cleared without a handle.

#include <cstdint>

class Object;

class ScriptingObjectBridge
{
public:
    virtual ~ScriptingObjectBridge() = default;
    virtual uint64_t NewStrongHandle(void* wrapper) = 0;
    virtual void FreeStrongHandle(uint64_t handle) = 0;
    virtual void SetWrapperInstanceID(void* wrapper, int instanceID) = 0;
    virtual void SetWrapperNativeObject(void* wrapper, Object* object) = 0;
};

void SetScriptingObjectBridge(ScriptingObjectBridge* bridge);
ScriptingObjectBridge* GetScriptingObjectBridge();
