#pragma once
// The one layer through which engine code touches the managed runtime: managed wrappers of engine
// objects and the rule by which a wrapper yields its native object, managed exceptions raised by
// class name, string conversion, arrays, strong handles and the counted attachment of threads.

#include <cstdint>
#include <string>

#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Object.h"
#include "Platform/Managed/Runtime.h"

class Object;
namespace System
{
class String;
class ArrayBase;
class Exception;
struct Image;
} // namespace System

typedef System::ClassInfo* ScriptingClass;
typedef System::Object* ScriptingObjectPtr;
typedef const System::MethodDef* ScriptingMethod;
typedef const System::FieldDef* ScriptingField;

// ---- Internal calls ----
void RegisterInternalCall(const char* name, const void* function);
template<class Fn>
void RegisterInternalCallTyped(const char* name, Fn* function)
{
    System::RegisterTypedInternalCall(name, function);
}

// ---- Wrappers: instance ID and cached native pointer, the first two fields ----
::Object* GetCachedNativePointer(ScriptingObjectPtr wrapper);
int GetManagedInstanceID(ScriptingObjectPtr wrapper);
void SetCachedNativePointer(ScriptingObjectPtr wrapper, ::Object* object);
void SetManagedInstanceID(ScriptingObjectPtr wrapper, int instanceID);
// The native object of a wrapper argument, or a NullReferenceException with an empty message.
::Object* ScriptingNativeObjectOrThrow(ScriptingObjectPtr wrapper);
template<class T>
T* ScriptingNativeOrThrow(ScriptingObjectPtr wrapper)
{
    return static_cast<T*>(ScriptingNativeObjectOrThrow(wrapper));
}

// ---- Exceptions (none return) ----
[[noreturn]] void RaiseExceptionByClassName(const char* namespaze, const char* name, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
[[noreturn]] void RaiseZorvoException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseNullReferenceException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseSecurityException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseNullReferenceExceptionNoMessage(ScriptingObjectPtr wrapper);
template<class T>
T* RequireNonNull(T* pointer)
{
    if (pointer == nullptr)
        RaiseNullReferenceException("(null)");
    return pointer;
}

// ---- Strings ----
System::Ref<System::String> ScriptingStringNew(const char* text);
System::Ref<System::String> ScriptingStringNewWithLength(const char* bytes, int length);
// UTF-8 of a managed string; empty for null and for text that cannot be converted.
std::string ScriptingStringToUtf8(const System::String* string);
inline std::string IcallStringToUtf8(const System::String* string) { return ScriptingStringToUtf8(string); }
inline bool IcallStringIsNull(const System::String* string) { return string == nullptr; }

// ---- Arrays ----
System::Ref<System::ArrayBase> ScriptingArrayNew(ScriptingClass elementClass, int elementSize, int length);
System::Ref<System::ArrayBase> ScriptingArrayNew2D(ScriptingClass elementClass, int elementSize, int length0,
                                                   int length1);
ScriptingClass ScriptingArrayClassOf(ScriptingClass elementClass, int rank);
int GetScriptingArrayLength(const System::ArrayBase* array);
void* ScriptingArrayElementAddress(System::ArrayBase* array, int index, int elementSize);
void ScriptingArraySetElement(System::ArrayBase* array, int index, ScriptingObjectPtr value);
ScriptingObjectPtr ScriptingArrayGetElement(System::ArrayBase* array, int index);

// ---- Handles ----
uint32_t ScriptingGCHandleNew(ScriptingObjectPtr object);
ScriptingObjectPtr ScriptingGCHandleGetTarget(uint32_t handle);
void ScriptingGCHandleFree(uint32_t handle);
void ScriptingCollectGarbage();
// The object behind a slot holding a strong handle: the live target, or a new object of the class
// (no constructor) whose first field points back at the slot.
ScriptingObjectPtr GetOrCreateCachedScriptingObject(uint32_t* slot, ScriptingClass klass);

// ---- Objects and classes ----
// A zeroed object of the class, no constructor run; null when it cannot be made.
System::Ref<System::Object> ScriptingObjectNew(ScriptingClass klass);
bool ScriptingRunConstructor(ScriptingObjectPtr object, System::Ref<System::Exception>* exception);
// Runs the constructor; an exception is logged with context 0 and nothing else happens.
void ScriptingRunConstructorLogged(ScriptingObjectPtr object);
bool ScriptingClassIsSubclassOf(ScriptingClass klass, ScriptingClass base);
ScriptingMethod ScriptingVirtualMethodOf(ScriptingObjectPtr object, ScriptingMethod method);
bool ScriptingClassIsGenericList(ScriptingClass klass);
ScriptingClass ScriptingClassFromSystemType(System::Object* typeObject);
System::Ref<System::Object> ScriptingTypeObjectOfClass(ScriptingClass klass);
// The field that holds a generic list's item array: its second declared field.
ScriptingField ScriptingListItemsField(ScriptingClass klass);
inline bool ScriptingFieldIsPublic(uint32_t flags) { return (flags & 0xf) == 6; }
std::string FormatUnsupportedEnumMessage(ScriptingField field);

// ---- Threads ----
// Attaches the calling thread (counted); the thread identity, or 0 when the four slots are taken.
uint64_t ScriptingThreadAttachCounted();
bool ScriptingThreadDetachCounted();

// Installs the bridge through which the object model keeps wrappers (handles, the two fields).
void InstallScriptingObjectBridge();
