#pragma once
// The transfer of a script instance's serializable fields. Each script class is turned once per
// transfer kind into a flat list of field commands (nested classes and class arrays followed by
// the commands of their class) kept in the class's script cache, and the list is run against the
// instance.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Mono/ScriptingGlue.h"

struct MonoScriptCache;
class ReadTransfer;
class SwappedReadTransfer;
class WriteTransfer;
class TypeTreeBuildTransfer;
class TolerantReadTransfer;
class PPtrRemapTransfer;

enum ScriptTransferKind : uint16_t
{
    kScriptTransferRead = 1,
    kScriptTransferReadSwapped = 2,
    kScriptTransferWrite = 3,
    kScriptTransferTolerantRead = 5,
    kScriptTransferTypeTree = 6,
    kScriptTransferRemapPPtrs = 263,
};

// What one command moves.
enum ScriptFieldKind : uint8_t
{
    kFieldUInt8,  // Boolean, Byte, enums over Byte
    kFieldSInt8,
    kFieldSInt16,
    kFieldUInt16, // Char, UInt16
    kFieldInt32,  // Int32, enums over Int32, UInt32, Single
    kFieldInt64,  // Int64, UInt64, Double
    kFieldString,
    kFieldReference,
    kFieldPlainStruct, // math value types: a run of 4-byte values
    kFieldBuiltin,     // a script class wrapping a native value (GUIStyle, RectOffset)
    kFieldArray,       // array or list of one of the kinds above
    kFieldClassArray,  // array or list of a serializable class; nested commands follow
    kFieldNested,      // a serializable class or struct; nested commands follow
    kFieldCallback,    // OnBeforeSerialize / OnAfterDeserialize of the class
};

struct ScriptFieldInfo
{
    const System::FieldDef* field = nullptr;
    ScriptingClass valueClass = nullptr; // the field's class, or the element class of an array
    int32_t offset = 0;                  // from the start of the object, header included
    uint32_t metaFlags = 0x800;
    ScriptFieldKind kind = kFieldInt32;
    ScriptFieldKind elementKind = kFieldInt32;
    int32_t valueSize = 0;   // bytes of one value (plain structs: their value size)
    bool isList = false;     // a generic list field instead of an array
    bool isValueType = false; // nested / class-array element is a struct
    int32_t nestedCount = 0;
    ScriptingMethod callback = nullptr;
    bool before = false;
    bool after = false;
};

// A built-in serializable type: a script class whose object holds the address of a native value in
// the field at nativePointerOffset. The value moves through the native type's own field list, always
// by way of a temporary native value that starts as the native default. Each function works on a
// value of valueSize bytes; typeTree adds the nodes inside the value's own node.
inline constexpr size_t kScriptBuiltinValueCapacity = 512;
struct ScriptBuiltinFieldType
{
    const char* typeName = nullptr;
    int32_t nativePointerOffset = 0;
    bool hasReferences = false; // reference walks visit it
    size_t valueSize = 0;       // at most kScriptBuiltinValueCapacity
    void (*construct)(void* value) = nullptr;
    void (*destroy)(void* value) = nullptr;
    void (*assign)(void* to, const void* from) = nullptr;
    void (*write)(void* value, WriteTransfer&) = nullptr;
    void (*read)(void* value, ReadTransfer&) = nullptr;
    void (*readSwapped)(void* value, SwappedReadTransfer&) = nullptr;
    void (*typeTree)(void* value, TypeTreeBuildTransfer&) = nullptr;
    void (*tolerantRead)(void* value, TolerantReadTransfer&) = nullptr;
    void (*remap)(void* value, PPtrRemapTransfer&) = nullptr;
};
// Makes fields and array elements of the class move as that type (registering a class again
// replaces its entry). After a value was read into an object, the class's parameterless method
// "InternalOnAfterDeserialize" runs on it when the class has one.
void RegisterScriptBuiltinFieldType(ScriptingClass klass, const ScriptBuiltinFieldType& type);
const ScriptBuiltinFieldType* FindScriptBuiltinFieldType(ScriptingClass klass);

struct ScriptFieldCommandList
{
    std::vector<ScriptFieldInfo> commands;
    bool depthErrorReported = false;
};

// The cached lists of one script class (read, write, tolerant read, type tree, reference remap).
struct ScriptFieldCommandCache;
void DestroyScriptFieldCommandCache(ScriptFieldCommandCache* cache);

// Builds the command list of a class for a transfer kind.
void BuildScriptFieldCommands(ScriptingClass klass, ScriptTransferKind kind, ScriptFieldCommandList& list);
// The cached list of the script's class (built on first use; read-swapped lists are never cached).
const ScriptFieldCommandList* GetCachedScriptFieldCommands(MonoScriptCache* cache, ScriptTransferKind kind);

void TransferScriptFieldsWrite(WriteTransfer& transfer, ScriptingObjectPtr instance, ScriptingClass klass,
                               MonoScriptCache* cache);
void TransferScriptFieldsRead(ReadTransfer& transfer, ScriptingObjectPtr instance, ScriptingClass klass,
                              MonoScriptCache* cache);
void TransferScriptFieldsReadSwapped(SwappedReadTransfer& transfer, ScriptingObjectPtr instance,
                                     ScriptingClass klass, MonoScriptCache* cache);

// Reads from a file (transfer flag 0x800000) leave a reference to a behaviour whose script instance
// is made later in the same load waiting; once every object of the load has been read this fills in
// the references this thread left waiting (null for a behaviour that got no instance or is of another
// class than the field's).
void ResolveDeferredScriptReferences();

// The nodes of the script fields under the transfer's current node (instance may be null).
void TransferScriptFieldsTypeTree(TypeTreeBuildTransfer& transfer, ScriptingObjectPtr instance, ScriptingClass klass,
                                  MonoScriptCache* cache);

// Reads data stored with another layout of the class, guided by the stored type tree.
void TransferScriptFieldsTolerantRead(TolerantReadTransfer& transfer, ScriptingObjectPtr instance,
                                      ScriptingClass klass, MonoScriptCache* cache);

// Hands every reference of the script fields to the transfer's functor (and stores its answers when
// the transfer writes back).
void TransferScriptFieldsRemapPPtrs(PPtrRemapTransfer& transfer, ScriptingObjectPtr instance, ScriptingClass klass,
                                    MonoScriptCache* cache);

bool IsArrayOrListType(ScriptingClass klass);
bool IsSerializableScriptClass(ScriptingClass klass);
