#include "Runtime/Mono/ScriptingGlue.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "Platform/Managed/Array.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Runtime.h"
#include "Platform/Managed/String.h"
#include "Platform/Managed/Type.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/ObjectModel/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingWrapperLayout.h"

using System::Ref;

namespace
{
// Every wrapper derives from ZorvoEngine.Object, whose first two fields the bridge reads.
int32_t& WrapperInstanceID(ScriptingObjectPtr wrapper)
{
    return SCRIPTING_FIELD(wrapper, ScriptingWrapperLayout, m_InstanceID);
}
void*& WrapperCachedPtr(ScriptingObjectPtr wrapper)
{
    return SCRIPTING_FIELD(wrapper, ScriptingWrapperLayout, m_CachedPtr);
}

[[noreturn]] void RaiseFormatted(System::Image* image, const char* ns, const char* name, const char* format,
                                 va_list args)
{
    char buffer[5120];
    vsnprintf(buffer, sizeof(buffer), format, args);
    Ref<System::Exception> e = System::RuntimeExceptionFromName(image, ns, name, buffer);
    if (!e.Get())
        e = System::RuntimeExceptionFromName(System::CorlibImage(), "System", "Exception", buffer);
    System::RaiseManagedException(e);
}

struct AttachSlot
{
    std::thread::id identity;
    System::RuntimeThread* thread = nullptr;
    int32_t count = 0;
};
std::mutex gAttachMutex;
AttachSlot gAttachSlots[4];

uint64_t ThreadIdentityValue(std::thread::id id)
{
    uint64_t v = std::hash<std::thread::id>()(id);
    return v != 0 ? v : 1;
}
} // namespace

void RegisterInternalCall(const char* name, const void* function) { System::RuntimeAddInternalCall(name, function); }

::Object* GetCachedNativePointer(ScriptingObjectPtr wrapper)
{
    return wrapper != nullptr ? static_cast<::Object*>(WrapperCachedPtr(wrapper)) : nullptr;
}
int GetManagedInstanceID(ScriptingObjectPtr wrapper)
{
    return wrapper != nullptr ? WrapperInstanceID(wrapper) : 0;
}
void SetCachedNativePointer(ScriptingObjectPtr wrapper, ::Object* object)
{
    WrapperCachedPtr(wrapper) = object;
}
void SetManagedInstanceID(ScriptingObjectPtr wrapper, int instanceID)
{
    WrapperInstanceID(wrapper) = instanceID;
}

::Object* ScriptingNativeObjectOrThrow(ScriptingObjectPtr wrapper)
{
    ::Object* native = GetCachedNativePointer(wrapper);
    if (native == nullptr)
        RaiseNullReferenceExceptionNoMessage(wrapper);
    return native;
}

void RaiseExceptionByClassName(const char* namespaze, const char* name, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    RaiseFormatted(System::CorlibImage(), namespaze, name, format, args);
}
void RaiseZorvoException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The engine's exception class lives in the script-side engine assembly, registered at start-up.
    ScriptingClass klass = ScriptingClassByName("ZorvoEngine.dll", "ZorvoEngine", "ZorvoException");
    System::Image* image = klass != nullptr ? klass->image : System::CorlibImage();
    RaiseFormatted(image, "ZorvoEngine", "ZorvoException", format, args);
}
void RaiseNullReferenceException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    RaiseFormatted(System::CorlibImage(), "System", "NullReferenceException", format, args);
}
void RaiseArgumentException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    RaiseFormatted(System::CorlibImage(), "System", "ArgumentException", format, args);
}
void RaiseSecurityException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    RaiseFormatted(System::CorlibImage(), "System.Security", "SecurityException", format, args);
}
void RaiseNullReferenceExceptionNoMessage(ScriptingObjectPtr)
{
    System::RaiseManagedException(
        System::RuntimeExceptionFromName(System::CorlibImage(), "System", "NullReferenceException", ""));
}

Ref<System::String> ScriptingStringNew(const char* text) { return System::RuntimeStringNew(text); }
Ref<System::String> ScriptingStringNewWithLength(const char* bytes, int length)
{
    return System::RuntimeStringNewLen(bytes, length);
}
std::string ScriptingStringToUtf8(const System::String* string)
{
    std::string out;
    if (string == nullptr || !System::RuntimeStringToUtf8(string, out))
        return std::string();
    return out;
}

Ref<System::ArrayBase> ScriptingArrayNew(ScriptingClass elementClass, int, int length)
{
    return System::RuntimeArrayNew(elementClass, length);
}
Ref<System::ArrayBase> ScriptingArrayNew2D(ScriptingClass elementClass, int, int length0, int length1)
{
    return System::RuntimeArrayNew2D(elementClass, length0, length1);
}
ScriptingClass ScriptingArrayClassOf(ScriptingClass elementClass, int rank)
{
    return System::RuntimeArrayClassOf(elementClass, rank);
}
int GetScriptingArrayLength(const System::ArrayBase* array) { return array != nullptr ? array->GetLength() : 0; }
void* ScriptingArrayElementAddress(System::ArrayBase* array, int index, int elementSize)
{
    return array->DataBytes() + size_t(index) * size_t(elementSize);
}
void ScriptingArraySetElement(System::ArrayBase* array, int index, ScriptingObjectPtr value)
{
    *static_cast<Ref<System::Object>*>(ScriptingArrayElementAddress(array, index, sizeof(void*))) =
        Ref<System::Object>(value);
}
ScriptingObjectPtr ScriptingArrayGetElement(System::ArrayBase* array, int index)
{
    return *static_cast<System::Object**>(ScriptingArrayElementAddress(array, index, sizeof(void*)));
}

uint32_t ScriptingGCHandleNew(ScriptingObjectPtr object) { return System::RuntimeGCHandleNew(object, true); }
ScriptingObjectPtr ScriptingGCHandleGetTarget(uint32_t handle) { return System::RuntimeGCHandleTarget(handle); }
void ScriptingGCHandleFree(uint32_t handle) { System::RuntimeGCHandleFree(handle); }
void ScriptingCollectGarbage() { System::RuntimeCollectGarbage(); }

ScriptingObjectPtr GetOrCreateCachedScriptingObject(uint32_t* slot, ScriptingClass klass)
{
    if (slot == nullptr)
        return nullptr;
    if (*slot != 0)
    {
        if (ScriptingObjectPtr target = System::RuntimeGCHandleTarget(*slot))
            return target;
        System::RuntimeGCHandleFree(*slot);
        *slot = 0;
    }
    Ref<System::Object> object = ScriptingObjectNew(klass);
    if (!object.Get())
        return nullptr;
    *slot = System::RuntimeGCHandleNew(object.Get(), true);
    *reinterpret_cast<void**>(reinterpret_cast<unsigned char*>(object.Get()) + System::kObjectHeaderSize) = slot;
    return object.Get();
}

Ref<System::Object> ScriptingObjectNew(ScriptingClass klass)
{
    return klass != nullptr ? System::RuntimeApiNewObjectSafe(klass) : Ref<System::Object>();
}
bool ScriptingRunConstructor(ScriptingObjectPtr object, Ref<System::Exception>* exception)
{
    return System::RuntimeObjectInit(object, exception);
}
void ScriptingRunConstructorLogged(ScriptingObjectPtr object)
{
    Ref<System::Exception> exception;
    if (!System::RuntimeObjectInit(object, &exception) && exception.Get())
        LogScriptingException(exception.Get(), 0, "");
}
bool ScriptingClassIsSubclassOf(ScriptingClass klass, ScriptingClass base)
{
    return klass != nullptr && base != nullptr && klass->IsSubclassOf(base, true);
}
ScriptingMethod ScriptingVirtualMethodOf(ScriptingObjectPtr object, ScriptingMethod method)
{
    return System::RuntimeObjectVirtualMethod(object, method);
}
ScriptingClass ScriptingClassFromSystemType(System::Object* typeObject)
{
    System::Type* type = typeObject != nullptr && typeObject->GetClass()->IsSubclassOf(System::Type::StaticClass(), false)
                             ? static_cast<System::Type*>(typeObject)
                             : nullptr;
    return type != nullptr ? type->GetClassInfo() : nullptr;
}
Ref<System::Object> ScriptingTypeObjectOfClass(ScriptingClass klass)
{
    return klass != nullptr ? Ref<System::Object>(System::Type::Of(klass).Get()) : nullptr;
}

bool ScriptingClassIsGenericList(ScriptingClass klass)
{
    return klass != nullptr && klass->name != nullptr && std::strcmp(klass->name, "List`1") == 0 &&
           klass->image == System::CorlibImage();
}
ScriptingField ScriptingListItemsField(ScriptingClass klass)
{
    if (!ScriptingClassIsGenericList(klass) || klass->fields.size() < 2)
        return nullptr;
    return klass->fields[1];
}
std::string FormatUnsupportedEnumMessage(ScriptingField field)
{
    char buffer[1024];
    System::ClassInfo* typeClass = field->type.Class();
    snprintf(buffer, sizeof(buffer), "Unsupported enum type '%s' used for field '%s' in class '%s'",
             typeClass ? typeClass->FullName().c_str() : "", field->name, field->parent ? field->parent->name : "");
    return buffer;
}

uint64_t ScriptingThreadAttachCounted()
{
    std::lock_guard<std::mutex> lock(gAttachMutex);
    std::thread::id self = std::this_thread::get_id();
    for (AttachSlot& slot : gAttachSlots)
        if (slot.count > 0 && slot.identity == self)
        {
            ++slot.count;
            return ThreadIdentityValue(self);
        }
    for (AttachSlot& slot : gAttachSlots)
        if (slot.count == 0)
        {
            slot.identity = self;
            slot.thread = System::RuntimeThreadAttach(System::RuntimeGetDomain());
            slot.count = 1;
            return ThreadIdentityValue(self);
        }
    return 0;
}

bool ScriptingThreadDetachCounted()
{
    std::lock_guard<std::mutex> lock(gAttachMutex);
    std::thread::id self = std::this_thread::get_id();
    for (AttachSlot& slot : gAttachSlots)
        if (slot.count > 0 && slot.identity == self)
        {
            if (--slot.count == 0)
            {
                if (slot.thread != nullptr)
                    System::RuntimeThreadDetach(slot.thread);
                slot = AttachSlot();
            }
            return true;
        }
    return false;
}

namespace
{
class WrapperBridge : public ScriptingObjectBridge
{
public:
    uint64_t NewStrongHandle(void* wrapper) override
    {
        return ScriptingGCHandleNew(static_cast<ScriptingObjectPtr>(wrapper));
    }
    void FreeStrongHandle(uint64_t handle) override
    {
        if (handle != 0)
            ScriptingGCHandleFree(uint32_t(handle));
    }
    void SetWrapperInstanceID(void* wrapper, int instanceID) override
    {
        SetManagedInstanceID(static_cast<ScriptingObjectPtr>(wrapper), instanceID);
    }
    void SetWrapperNativeObject(void* wrapper, ::Object* object) override
    {
        SetCachedNativePointer(static_cast<ScriptingObjectPtr>(wrapper), object);
    }
};
WrapperBridge gWrapperBridge;
} // namespace

void InstallScriptingObjectBridge() { SetScriptingObjectBridge(&gWrapperBridge); }
