#include "Runtime/Mono/ScriptFieldTransfer.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include "Platform/Managed/Array.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Runtime.h"
#include "Platform/Managed/String.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Utilities/Log.h"

using System::Ref;
using System::String;

struct ScriptFieldCommandCache
{
    std::mutex mutex;
    ScriptFieldCommandList* lists[8] = {};
    ~ScriptFieldCommandCache()
    {
        for (ScriptFieldCommandList* list : lists)
            delete list;
    }
};

void DestroyScriptFieldCommandCache(ScriptFieldCommandCache* cache) { delete cache; }

namespace
{
struct ScriptBuiltinEntry
{
    ScriptingClass klass;
    ScriptBuiltinFieldType type;
    ScriptingMethod afterDeserialize;
    size_t minimumStreamSize; // of the native default, the smallest value the stream can hold
};
// Filled at start-up, before any script data moves; lookups hand out pointers into it, so it never
// grows past its first reservation in practice (a handful of types).
std::vector<ScriptBuiltinEntry>& ScriptBuiltinEntries()
{
    static std::vector<ScriptBuiltinEntry> entries = [] {
        std::vector<ScriptBuiltinEntry> reserved;
        reserved.reserve(16);
        return reserved;
    }();
    return entries;
}
const ScriptBuiltinEntry* FindScriptBuiltinEntry(ScriptingClass klass)
{
    for (const ScriptBuiltinEntry& entry : ScriptBuiltinEntries())
        if (entry.klass == klass)
            return &entry;
    return nullptr;
}
} // namespace

void RegisterScriptBuiltinFieldType(ScriptingClass klass, const ScriptBuiltinFieldType& type)
{
    if (klass == nullptr || type.valueSize > kScriptBuiltinValueCapacity)
        return;
    // The default value's stream size bounds how many elements a stored count can ask for.
    size_t minimumStreamSize = 4;
    {
        alignas(16) unsigned char value[kScriptBuiltinValueCapacity];
        type.construct(value);
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        MemoryCacheWriter sink(bytes);
        WriteTransfer transfer;
        transfer.GetCache().Init(&sink);
        type.write(value, transfer);
        if (transfer.GetCache().Finish())
            minimumStreamSize = std::max<size_t>(bytes.size(), 1);
        type.destroy(value);
    }
    ScriptBuiltinEntry entry{klass, type, klass->FindMethod("InternalOnAfterDeserialize", 0), minimumStreamSize};
    for (ScriptBuiltinEntry& existing : ScriptBuiltinEntries())
        if (existing.klass == klass)
        {
            existing = entry;
            return;
        }
    ScriptBuiltinEntries().push_back(entry);
}

const ScriptBuiltinFieldType* FindScriptBuiltinFieldType(ScriptingClass klass)
{
    const ScriptBuiltinEntry* entry = FindScriptBuiltinEntry(klass);
    return entry != nullptr ? &entry->type : nullptr;
}

namespace
{
constexpr int kMaxDepth = 8;

bool IsCorlib(ScriptingClass klass) { return klass != nullptr && klass->image == System::CorlibImage(); }

// The element class of an array class or of a generic list class.
ScriptingClass ElementClassOf(ScriptingClass arrayOrList)
{
    if (arrayOrList->IsArray())
        return arrayOrList->elementClass;
    if (ScriptingField items = ScriptingListItemsField(arrayOrList))
        if (ScriptingClass arrayClass = items->type.Class())
            return arrayClass->elementClass;
    return nullptr;
}

// The kind of a plain value of a class; false when the class is no plain value.
bool PlainKindOf(ScriptingClass klass, ScriptFieldKind& kind, int32_t& size, bool reportEnums, ScriptingField field)
{
    const KnownScriptingClasses& known = GetKnownScriptingClasses();
    System::TypeCode code = klass == System::String::StaticClass() ? System::kTypeString : klass->typeCode;
    if (klass->IsEnum() && klass->enumBaseType != nullptr)
    {
        System::TypeCode base = klass->enumBaseType->typeCode;
        if (base == System::kTypeI4 || base == System::kTypeU4)
        {
            kind = kFieldInt32, size = 4;
            return true;
        }
        if (base == System::kTypeU1)
        {
            kind = kFieldUInt8, size = 1;
            return true;
        }
        if (reportEnums && field != nullptr)
            ErrorString(FormatUnsupportedEnumMessage(field));
        return false;
    }
    switch (code)
    {
    case System::kTypeBoolean:
    case System::kTypeU1: kind = kFieldUInt8, size = 1; return true;
    case System::kTypeI1: kind = kFieldSInt8, size = 1; return true;
    case System::kTypeI2: kind = kFieldSInt16, size = 2; return true;
    case System::kTypeChar:
    case System::kTypeU2: kind = kFieldUInt16, size = 2; return true;
    case System::kTypeI4:
    case System::kTypeU4:
    case System::kTypeR4: kind = kFieldInt32, size = 4; return true;
    case System::kTypeI8:
    case System::kTypeU8:
    case System::kTypeR8: kind = kFieldInt64, size = 8; return true;
    case System::kTypeString: kind = kFieldString, size = sizeof(void*); return true;
    default: break;
    }
    if (FindScriptBuiltinFieldType(klass) != nullptr)
    {
        kind = kFieldBuiltin, size = sizeof(void*);
        return true;
    }
    if (klass->IsValueType())
    {
        for (ScriptingClass math : {known.vector2, known.vector3, known.vector4, known.rect, known.quaternion,
                                    known.matrix4x4, known.bounds, known.color, known.color32, known.layerMask})
            if (math != nullptr && klass == math)
            {
                kind = kFieldPlainStruct, size = klass->valueSize;
                return true;
            }
        return false;
    }
    if (known.engineObject != nullptr && klass->IsSubclassOf(known.engineObject, false))
    {
        kind = kFieldReference, size = sizeof(void*);
        return true;
    }
    return false;
}

// Whether a value of the kind can reach references to engine objects.
bool CanHoldReferences(ScriptFieldKind kind, ScriptingClass klass)
{
    if (kind == kFieldBuiltin)
        return FindScriptBuiltinFieldType(klass)->hasReferences;
    return kind == kFieldReference;
}

struct Builder
{
    ScriptTransferKind kind;
    ScriptFieldCommandList& list;

    bool ReferencesOnly() const { return (kind >> 8) != 0; }

    void AddCallback(ScriptingClass klass, bool before)
    {
        const KnownScriptingClasses& known = GetKnownScriptingClasses();
        if (known.serializationCallbackReceiver == nullptr || !klass->IsSubclassOf(known.serializationCallbackReceiver))
            return;
        ScriptingMethod m = System::RuntimeClassVirtualMethod(klass, before ? known.onBeforeSerialize
                                                                            : known.onAfterDeserialize);
        if (m == nullptr)
            return;
        ScriptFieldInfo info;
        info.kind = kFieldCallback;
        info.callback = m;
        info.before = before;
        info.after = !before;
        list.commands.push_back(info);
    }

    bool IsSerialized(ScriptingClass walked, int depth, ScriptingField field)
    {
        const KnownScriptingClasses& known = GetKnownScriptingClasses();
        if (field->flags & (System::kFieldStatic | System::kFieldInitOnly | System::kFieldNotSerialized))
            return false;
        ScriptingClass type = field->type.Class();
        if (type == nullptr)
            return false;
        if (field->type.code == System::kTypeClass)
        {
            if (known.multicastDelegate && type->IsSubclassOf(known.multicastDelegate, false))
                return false;
            if (type == field->parent && !(known.engineObject && type->IsSubclassOf(known.engineObject, false)))
                return false;
        }
        if (depth >= kMaxDepth && (field->type.code == System::kTypeClass || IsArrayOrListType(type)))
        {
            if (!list.depthErrorReported)
            {
                list.depthErrorReported = true;
                std::string name = walked->namespaze && *walked->namespaze
                                       ? std::string(walked->namespaze) + "::" + walked->name
                                       : std::string(walked->name);
                MonoScript* script = FindMonoScriptForClass(walked);
                ErrorStringObject("Serialization depth limit exceeded at '" + name +
                                      "'. There may be an object composition cycle in one or more of your "
                                      "serialized classes.",
                                  script != nullptr ? script->GetInstanceID() : 0);
            }
            return false;
        }
        if (std::strchr(field->name, '.') != nullptr)
            return false;
        return ScriptingFieldIsPublic(field->flags) ||
               (known.serializePrivateVariables && walked->HasAttribute(known.serializePrivateVariables)) ||
               (known.serializeField && field->HasAttribute(known.serializeField));
    }

    void AddField(ScriptingField field, int depth)
    {
        ScriptingClass type = field->type.Class();
        ScriptFieldInfo info;
        info.field = field;
        info.offset = field->offset;
        info.valueClass = type;
        if (IsArrayOrListType(type))
        {
            ScriptingClass element = ElementClassOf(type);
            if (element == nullptr)
                return;
            info.isList = !type->IsArray();
            info.valueClass = element;
            if (PlainKindOf(element, info.elementKind, info.valueSize, true, field))
            {
                if (ReferencesOnly() && !CanHoldReferences(info.elementKind, element))
                    return;
                info.kind = kFieldArray;
                if (info.elementKind == kFieldUInt8 && element->typeCode == System::kTypeBoolean)
                    info.metaFlags |= 0x100;
                list.commands.push_back(info);
                return;
            }
            if (!IsSerializableScriptClass(element))
                return;
            info.kind = kFieldClassArray;
            info.isValueType = element->IsValueType();
            info.valueSize = element->IsValueType() ? element->valueSize : int32_t(sizeof(void*));
            AddNested(info, element, depth);
            return;
        }
        if (PlainKindOf(type, info.kind, info.valueSize, true, field))
        {
            if (ReferencesOnly() && !CanHoldReferences(info.kind, type))
                return;
            if (type->typeCode == System::kTypeBoolean)
                info.metaFlags |= 0x100;
            if (type->typeCode == System::kTypeChar)
                info.metaFlags |= 0x2000000;
            list.commands.push_back(info);
            return;
        }
        if ((field->type.code == System::kTypeValueType || field->type.code == System::kTypeClass) &&
            IsSerializableScriptClass(type))
        {
            info.kind = kFieldNested;
            info.isValueType = type->IsValueType();
            AddNested(info, type, depth);
        }
    }

    void AddNested(ScriptFieldInfo info, ScriptingClass klass, int depth)
    {
        ScriptFieldCommandList nested;
        nested.depthErrorReported = list.depthErrorReported;
        Builder inner{kind, nested};
        inner.BuildClass(klass, depth + 1, false);
        if (nested.depthErrorReported)
            list.depthErrorReported = true;
        info.nestedCount = int32_t(nested.commands.size());
        if (ReferencesOnly() && nested.commands.empty())
            return;
        list.commands.push_back(info);
        list.commands.insert(list.commands.end(), nested.commands.begin(), nested.commands.end());
    }

    void BuildClass(ScriptingClass klass, int depth, bool basePart)
    {
        const KnownScriptingClasses& known = GetKnownScriptingClasses();
        if (!basePart)
            AddCallback(klass, true);
        ScriptingClass parent = klass->parent;
        if (parent != nullptr && parent != known.monoBehaviour && parent != known.scriptableObject &&
            parent != known.systemObject && !IsCorlib(parent))
            BuildClass(parent, depth, true);
        for (ScriptingField field : klass->fields)
            if (IsSerialized(klass, depth, field))
                AddField(field, depth);
        if (!basePart)
            AddCallback(klass, false);
    }
};

// ---- Running the commands ----

struct Context
{
    bool isObject;
    unsigned char* data;
    // The managed object whose memory holds a struct context (its parent object or its array).
    System::Object* owner = nullptr;
};

// The managed object whose memory holds the context's fields.
System::Object* OwnerOf(const Context& c)
{
    return c.isObject ? reinterpret_cast<System::Object*>(c.data) : c.owner;
}

unsigned char* FieldAddress(const Context& c, const ScriptFieldInfo& info)
{
    return c.isObject ? c.data + info.offset : c.data + info.offset - System::kObjectHeaderSize;
}

Ref<System::Object> NewDefaultObject(ScriptingClass klass)
{
    Ref<System::Object> object = ScriptingObjectNew(klass);
    if (object.Get())
        ScriptingRunConstructorLogged(object.Get());
    return object;
}

template<class T>
constexpr bool kIsWriting = std::is_same_v<T, WriteTransfer>;

// A temporary native value of a built-in type, constructed as the native default.
class BuiltinScratch
{
public:
    explicit BuiltinScratch(const ScriptBuiltinFieldType& type) : m_Type(type) { type.construct(m_Storage); }
    ~BuiltinScratch() { m_Type.destroy(m_Storage); }
    BuiltinScratch(const BuiltinScratch&) = delete;
    BuiltinScratch& operator=(const BuiltinScratch&) = delete;
    void* Get() { return m_Storage; }

private:
    const ScriptBuiltinFieldType& m_Type;
    alignas(16) unsigned char m_Storage[kScriptBuiltinValueCapacity];
};

// The native value behind a built-in type's object, or null.
void* BuiltinNativeValue(System::Object* object, const ScriptBuiltinFieldType& type)
{
    if (object == nullptr)
        return nullptr;
    return *reinterpret_cast<void**>(reinterpret_cast<unsigned char*>(object) + type.nativePointerOffset);
}

// The value behind the object in the slot; a null slot leaves the default, which is what a new
// object of the type holds.
void CopyBuiltinFromScriptObject(const ScriptBuiltinFieldType& type, System::Object* object, void* value)
{
    if (void* native = BuiltinNativeValue(object, type))
        type.assign(value, native);
}

// Copies the value into the object in the slot (a new object when there is none) and lets the object
// know it was filled.
void AssignBuiltinToScriptObject(const ScriptBuiltinEntry& entry, Ref<System::Object>& slot, const void* value)
{
    if (!slot.Get())
        slot = NewDefaultObject(entry.klass);
    void* native = BuiltinNativeValue(slot.Get(), entry.type);
    if (native == nullptr)
        return;
    entry.type.assign(native, value);
    if (entry.afterDeserialize != nullptr)
        ScriptingInvocation(entry.afterDeserialize, slot.Get()).Invoke();
}

template<class T>
void TransferBuiltin(T& t, Ref<System::Object>& slot, ScriptingClass klass)
{
    const ScriptBuiltinEntry* entry = FindScriptBuiltinEntry(klass);
    if (entry == nullptr)
        return;
    BuiltinScratch value(entry->type);
    if constexpr (kIsWriting<T>)
    {
        CopyBuiltinFromScriptObject(entry->type, slot.Get(), value.Get());
        entry->type.write(value.Get(), t);
    }
    else
    {
        if constexpr (std::is_same_v<T, ReadTransfer>)
            entry->type.read(value.Get(), t);
        else
            entry->type.readSwapped(value.Get(), t);
        if (!t.GetCache().IsOutOfBounds())
            AssignBuiltinToScriptObject(*entry, slot, value.Get());
    }
}

template<class T>
void TransferString(T& t, Ref<System::String>& slot)
{
    if constexpr (kIsWriting<T>)
    {
        std::string text = ScriptingStringToUtf8(slot.Get());
        size_t zero = text.find('\0');
        if (zero != std::string::npos)
            text.resize(zero);
        t.TransferEngineString(text);
        t.Align();
    }
    else
    {
        std::string text;
        t.TransferEngineString(text);
        t.Align();
        // A length beyond what remains leaves the field as it was.
        if (!t.GetCache().IsOutOfBounds())
            slot = ScriptingStringNewWithLength(text.data(), int(text.size()));
    }
}

// A reference stored in a file to a behaviour of the same load whose script instance does not exist
// yet (its object is read later) waits in this thread's list until every object of the load has been
// read; the slot's owner is kept alive with it.
struct DeferredReference
{
    Ref<System::Object> owner;
    Ref<System::Object>* slot;
    int32_t instanceID;
    ScriptingClass expected;
};
thread_local std::vector<DeferredReference> tDeferredReferences;

// The object, or null for an object of another class than the field's.
ScriptingObjectPtr OfFieldClass(ScriptingObjectPtr object, ScriptingClass expected)
{
    if (object != nullptr && expected != nullptr && !object->GetClass()->IsSubclassOf(expected, true))
        return nullptr;
    return object;
}

// The managed object of a stored reference, null for an object of another class than the field's.
ScriptingObjectPtr ReadReferenceTarget(int32_t id, uint32_t flags, ScriptingClass expected, System::Object* owner,
                                       Ref<System::Object>& slot)
{
    bool awaited = false;
    ScriptingObjectPtr object = InstanceIDToScriptingObjectForTransfer(id, flags, &awaited);
    if (object == nullptr && awaited && owner != nullptr)
        tDeferredReferences.push_back(DeferredReference{Ref<System::Object>(owner), &slot, id, expected});
    return OfFieldClass(object, expected);
}

template<class T>
void TransferReference(T& t, Ref<System::Object>& slot, ScriptingClass expected, System::Object* owner)
{
    int32_t id = 0;
    if constexpr (kIsWriting<T>)
    {
        id = GetManagedInstanceID(slot.Get());
        t.TransferPPtr(id);
    }
    else
    {
        t.TransferPPtr(id);
        if (t.GetCache().IsOutOfBounds())
            return;
        slot = Ref<System::Object>(ReadReferenceTarget(id, t.GetFlags(), expected, owner, slot));
    }
}

// One basic value; a read past the end of the data leaves the value as it was.
template<class V, class T>
void TransferBasic(T& t, unsigned char* address)
{
    V value;
    std::memcpy(&value, address, sizeof(V));
    t.TransferBasicData(value);
    if constexpr (!kIsWriting<T>)
        if (!t.GetCache().IsOutOfBounds())
            std::memcpy(address, &value, sizeof(V));
}

template<class T>
void TransferValue(T& t, ScriptFieldKind kind, unsigned char* address, int32_t size, ScriptingClass klass, System::Object* owner)
{
    switch (kind)
    {
    case kFieldUInt8:
    case kFieldSInt8: TransferBasic<uint8_t>(t, address); break;
    case kFieldSInt16:
    case kFieldUInt16: TransferBasic<uint16_t>(t, address); break;
    case kFieldInt32: TransferBasic<uint32_t>(t, address); break;
    case kFieldInt64: TransferBasic<uint64_t>(t, address); break;
    case kFieldString: TransferString(t, *reinterpret_cast<Ref<System::String>*>(address)); break;
    case kFieldReference: TransferReference(t, *reinterpret_cast<Ref<System::Object>*>(address), klass, owner); break;
    case kFieldBuiltin: TransferBuiltin(t, *reinterpret_cast<Ref<System::Object>*>(address), klass); break;
    case kFieldPlainStruct:
        // Math values are runs of 4-byte floats or words (Color32 one 32-bit word); a matrix is
        // stored row by row while the managed matrix keeps its elements column by column.
        if (klass != nullptr && klass == GetKnownScriptingClasses().matrix4x4)
        {
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    TransferBasic<uint32_t>(t, address + 4 * (c * 4 + r));
            break;
        }
        for (int32_t i = 0; i + 4 <= size; i += 4)
            TransferBasic<uint32_t>(t, address + i);
        break;
    default: break;
    }
}

bool IsSmallKind(ScriptFieldKind kind) { return kind <= kFieldUInt16; }

template<class T>
void Run(const ScriptFieldInfo* begin, const ScriptFieldInfo* end, T& t, Context context);

// The array behind an array or list field, with the number of elements in use.
struct ArraySlot
{
    System::ArrayBase* array = nullptr;
    int32_t count = 0;
};

ArraySlot GetArraySlot(unsigned char* address, const ScriptFieldInfo& info)
{
    ArraySlot slot;
    System::Object* holder = *reinterpret_cast<System::Object**>(address);
    if (holder == nullptr)
        return slot;
    if (!info.isList)
    {
        slot.array = static_cast<System::ArrayBase*>(holder);
        slot.count = slot.array->GetLength();
        return slot;
    }
    ScriptingField items = ScriptingListItemsField(holder->GetClass());
    if (items == nullptr)
        return slot;
    slot.array = *reinterpret_cast<System::ArrayBase**>(reinterpret_cast<unsigned char*>(holder) + items->offset);
    const System::FieldDef* size = holder->GetClass()->FindField("_size");
    int32_t listCount = size ? *reinterpret_cast<int32_t*>(reinterpret_cast<unsigned char*>(holder) + size->offset) : 0;
    slot.count = slot.array ? std::min(listCount, slot.array->GetLength()) : 0;
    return slot;
}

// Stores a freshly read array into an array field, or into the list of a list field.
void StoreArray(unsigned char* address, const ScriptFieldInfo& info, const Ref<System::ArrayBase>& array, int32_t count)
{
    if (!info.isList)
    {
        *reinterpret_cast<Ref<System::Object>*>(address) = Ref<System::Object>(array.Get());
        return;
    }
    Ref<System::Object>& listSlot = *reinterpret_cast<Ref<System::Object>*>(address);
    if (!listSlot.Get())
        listSlot = NewDefaultObject(info.field->type.Class());
    System::Object* list = listSlot.Get();
    if (list == nullptr)
        return;
    ScriptingField items = ScriptingListItemsField(list->GetClass());
    const System::FieldDef* size = list->GetClass()->FindField("_size");
    const System::FieldDef* version = list->GetClass()->FindField("_version");
    if (items == nullptr || size == nullptr)
        return;
    unsigned char* base = reinterpret_cast<unsigned char*>(list);
    *reinterpret_cast<Ref<System::Object>*>(base + items->offset) = Ref<System::Object>(array.Get());
    *reinterpret_cast<int32_t*>(base + size->offset) = count;
    if (version)
        ++*reinterpret_cast<int32_t*>(base + version->offset);
}

template<class T>
void TransferArray(T& t, const ScriptFieldInfo& info, Context context, const ScriptFieldInfo* nested)
{
    unsigned char* address = FieldAddress(context, info);
    const bool classArray = info.kind == kFieldClassArray;
    const int32_t elementSize = classArray ? info.valueSize : info.valueSize;
    if constexpr (kIsWriting<T>)
    {
        ArraySlot slot = GetArraySlot(address, info);
        int32_t count = slot.count;
        t.TransferBasicData(count);
        for (int32_t i = 0; i < count; ++i)
        {
            unsigned char* element = slot.array->DataBytes() + size_t(i) * size_t(elementSize);
            if (!classArray)
                TransferValue(t, info.elementKind, element, info.valueSize, info.valueClass, slot.array);
            else if (info.isValueType)
                Run(nested, nested + info.nestedCount, t, Context{false, element, slot.array});
            else
            {
                Ref<System::Object>& e = *reinterpret_cast<Ref<System::Object>*>(element);
                if (!e.Get())
                    e = NewDefaultObject(info.valueClass);
                if (e.Get())
                    Run(nested, nested + info.nestedCount, t, Context{true, reinterpret_cast<unsigned char*>(e.Get())});
            }
        }
        if (!classArray && IsSmallKind(info.elementKind))
            t.Align();
    }
    else
    {
        // A count beyond what remains is corrupt data: reported by the reader and read as 0.
        size_t minimum = classArray ? 0 : (info.elementKind == kFieldString ? 4 : info.elementKind == kFieldReference ? 12 : size_t(info.valueSize));
        if (!classArray && info.elementKind == kFieldBuiltin)
            if (const ScriptBuiltinEntry* entry = FindScriptBuiltinEntry(info.valueClass))
                minimum = entry->minimumStreamSize;
        int32_t count = t.ReadCount(minimum);
        if (t.GetCache().IsOutOfBounds())
            return; // the field keeps its value
        Ref<System::ArrayBase> array = ScriptingArrayNew(info.valueClass, elementSize, count);
        if (!array.Get())
            return;
        for (int32_t i = 0; i < count && !t.GetCache().IsOutOfBounds(); ++i)
        {
            unsigned char* element = array->DataBytes() + size_t(i) * size_t(array->ElementSize());
            if (!classArray)
                TransferValue(t, info.elementKind, element, info.valueSize, info.valueClass, array.Get());
            else if (info.isValueType)
                Run(nested, nested + info.nestedCount, t, Context{false, element, array.Get()});
            else
            {
                Ref<System::Object>& e = *reinterpret_cast<Ref<System::Object>*>(element);
                e = NewDefaultObject(info.valueClass);
                if (e.Get())
                    Run(nested, nested + info.nestedCount, t, Context{true, reinterpret_cast<unsigned char*>(e.Get())});
            }
        }
        if (!classArray && IsSmallKind(info.elementKind))
            t.Align();
        StoreArray(address, info, array, count);
    }
}

template<class T>
void Run(const ScriptFieldInfo* begin, const ScriptFieldInfo* end, T& t, Context context)
{
    for (const ScriptFieldInfo* p = begin; p < end; ++p)
    {
        // Once the data ran out, the remaining fields keep their values.
        if constexpr (!kIsWriting<T>)
            if (t.GetCache().IsOutOfBounds())
                return;
        const ScriptFieldInfo& info = *p;
        switch (info.kind)
        {
        case kFieldCallback:
            if (context.isObject && context.data != nullptr && (kIsWriting<T> ? info.before : info.after))
            {
                ScriptingInvocation invocation(info.callback, reinterpret_cast<System::Object*>(context.data));
                invocation.Invoke();
            }
            break;
        case kFieldNested:
        {
            unsigned char* address = FieldAddress(context, info);
            if (info.isValueType)
                Run(p + 1, p + 1 + info.nestedCount, t, Context{false, address, OwnerOf(context)});
            else
            {
                Ref<System::Object>& slot = *reinterpret_cast<Ref<System::Object>*>(address);
                if (!slot.Get())
                    slot = NewDefaultObject(info.valueClass);
                if (slot.Get())
                    Run(p + 1, p + 1 + info.nestedCount, t, Context{true, reinterpret_cast<unsigned char*>(slot.Get())});
            }
            p += info.nestedCount;
            break;
        }
        case kFieldArray: TransferArray(t, info, context, nullptr); break;
        case kFieldClassArray:
            TransferArray(t, info, context, p + 1);
            p += info.nestedCount;
            break;
        default:
        {
            unsigned char* address = FieldAddress(context, info);
            TransferValue(t, info.kind, address, info.valueSize, info.valueClass, OwnerOf(context));
            if (IsSmallKind(info.kind))
                t.Align();
            break;
        }
        }
    }
}

// The class's command list of that kind: the script cache's when there is one, else built into temporary.
const ScriptFieldCommandList& CommandsFor(ScriptingClass klass, MonoScriptCache* cache, ScriptTransferKind kind,
                                          ScriptFieldCommandList& temporary)
{
    if (const ScriptFieldCommandList* cached = cache != nullptr ? GetCachedScriptFieldCommands(cache, kind) : nullptr)
        return *cached;
    BuildScriptFieldCommands(klass, kind, temporary);
    return temporary;
}

template<class T>
void TransferScriptFields(T& t, ScriptingObjectPtr instance, ScriptingClass klass, MonoScriptCache* cache,
                          ScriptTransferKind kind)
{
    if (instance == nullptr || klass == nullptr)
        return;
    ScriptFieldCommandList temporary;
    const ScriptFieldCommandList& list = CommandsFor(klass, cache, kind, temporary);
    const ScriptFieldInfo* begin = list.commands.data();
    Run(begin, begin + list.commands.size(), t, Context{true, reinterpret_cast<unsigned char*>(instance)});
}
} // namespace

bool IsArrayOrListType(ScriptingClass klass)
{
    return klass != nullptr && ((klass->IsArray() && klass->rank == 1) || ScriptingClassIsGenericList(klass));
}

bool IsSerializableScriptClass(ScriptingClass klass)
{
    if (klass == nullptr || IsCorlib(klass) || klass->IsAbstract() || klass->IsInterface() || klass->IsGeneric() ||
        klass->IsEnum())
        return false;
    const KnownScriptingClasses& known = GetKnownScriptingClasses();
    if (known.engineObject != nullptr && klass->IsSubclassOf(known.engineObject, false))
        return false;
    return (klass->typeAttributes & System::kTypeAttrSerializable) != 0;
}

void BuildScriptFieldCommands(ScriptingClass klass, ScriptTransferKind kind, ScriptFieldCommandList& list)
{
    Builder builder{kind, list};
    builder.BuildClass(klass, 0, false);
}

const ScriptFieldCommandList* GetCachedScriptFieldCommands(MonoScriptCache* cache, ScriptTransferKind kind)
{
    if (cache == nullptr || cache->klass == nullptr || kind == kScriptTransferReadSwapped)
        return nullptr;
    ScriptFieldCommandCache* commands = cache->commandCache.load(std::memory_order_acquire);
    if (commands == nullptr)
    {
        ScriptFieldCommandCache* fresh = new ScriptFieldCommandCache();
        if (cache->commandCache.compare_exchange_strong(commands, fresh, std::memory_order_acq_rel))
            commands = fresh;
        else
            delete fresh;
    }
    const int index = kind & 0xff;
    std::lock_guard<std::mutex> lock(commands->mutex);
    if (commands->lists[index] == nullptr)
    {
        ScriptFieldCommandList* list = new ScriptFieldCommandList();
        BuildScriptFieldCommands(cache->klass, kind, *list);
        commands->lists[index] = list;
    }
    return commands->lists[index];
}

void TransferScriptFieldsWrite(WriteTransfer& transfer, ScriptingObjectPtr instance, ScriptingClass klass,
                               MonoScriptCache* cache)
{
    TransferScriptFields(transfer, instance, klass, cache, kScriptTransferWrite);
}
void TransferScriptFieldsRead(ReadTransfer& transfer, ScriptingObjectPtr instance, ScriptingClass klass,
                              MonoScriptCache* cache)
{
    TransferScriptFields(transfer, instance, klass, cache, kScriptTransferRead);
}
void TransferScriptFieldsReadSwapped(SwappedReadTransfer& transfer, ScriptingObjectPtr instance, ScriptingClass klass,
                                     MonoScriptCache* cache)
{
    TransferScriptFields(transfer, instance, klass, cache, kScriptTransferReadSwapped);
}

void ResolveDeferredScriptReferences()
{
    // Taken first: a resolution reads nothing, but the list must be empty for the next load either way.
    std::vector<DeferredReference> deferred;
    deferred.swap(tDeferredReferences);
    for (DeferredReference& entry : deferred)
    {
        ScriptingObjectPtr object = InstanceIDToScriptingObjectForTransfer(entry.instanceID, kTransferReadPreallocatedObjects);
        *entry.slot = Ref<System::Object>(OfFieldClass(object, entry.expected));
    }
}

// ---- Type tree ----

namespace
{
const char* BasicTypeName(ScriptingClass klass)
{
    System::TypeCode code = klass->typeCode;
    if (klass->IsEnum() && klass->enumBaseType != nullptr)
        code = klass->enumBaseType->typeCode;
    switch (code)
    {
    case System::kTypeI1: return "SInt8";
    case System::kTypeBoolean:
    case System::kTypeU1: return "UInt8";
    case System::kTypeI2: return "SInt16";
    case System::kTypeChar:
    case System::kTypeU2: return "UInt16";
    case System::kTypeI4: return "int";
    case System::kTypeU4: return "unsigned int";
    case System::kTypeI8: return "SInt64";
    case System::kTypeU8: return "UInt64";
    case System::kTypeR4: return "float";
    case System::kTypeR8: return "double";
    default: return "int";
    }
}

void FloatMembers(TypeTreeBuildTransfer& t, std::initializer_list<const char*> names, uint32_t flags = 0)
{
    for (const char* name : names)
    {
        t.BeginField(name, "float", nullptr, flags);
        t.SetByteSize(4);
        t.EndField();
    }
}

void PPtrMembers(TypeTreeBuildTransfer& t)
{
    t.BeginField("m_FileID", "int", nullptr, 1);
    t.SetByteSize(4);
    t.EndField();
    t.BeginField("m_PathID", "SInt64", nullptr, 1);
    t.SetByteSize(8);
    t.EndField();
}

// The node of one value of a kind; the caller aligns single values of 1 or 2 bytes.
void ValueNode(TypeTreeBuildTransfer& t, const char* name, ScriptFieldKind kind, ScriptingClass klass,
               uint32_t metaFlags, const void* address)
{
    const KnownScriptingClasses& known = GetKnownScriptingClasses();
    switch (kind)
    {
    case kFieldString:
    {
        t.BeginField(name, "string", nullptr, metaFlags);
        t.BeginArray("Array", "Array", nullptr, 1);
        t.BeginField("data", "char", nullptr, 0);
        t.SetByteSize(1);
        t.EndField();
        t.EndArray();
        t.Align();
        t.EndField();
        return;
    }
    case kFieldReference:
    {
        std::string typeName = "PPtr<$" + std::string(klass->name) + ">";
        t.BeginField(name, typeName.c_str(), nullptr, metaFlags);
        PPtrMembers(t);
        t.EndField();
        return;
    }
    case kFieldBuiltin:
    {
        const ScriptBuiltinFieldType& type = *FindScriptBuiltinFieldType(klass);
        t.BeginField(name, type.typeName, nullptr, metaFlags);
        BuiltinScratch value(type);
        type.typeTree(value.Get(), t);
        t.EndField();
        return;
    }
    case kFieldPlainStruct:
    {
        if (klass == known.vector2 || klass == known.vector3 || klass == known.vector4 || klass == known.quaternion)
        {
            const bool q = klass == known.quaternion;
            const char* type = klass == known.vector2 ? "Vector2f" : klass == known.vector3 ? "Vector3f" : q ? "Quaternionf" : "Vector4f";
            t.BeginField(name, type, address, metaFlags | 0x200000);
            if (klass == known.vector2)
                FloatMembers(t, {"x", "y"});
            else if (klass == known.vector3)
                FloatMembers(t, {"x", "y", "z"});
            else
                FloatMembers(t, {"x", "y", "z", "w"});
        }
        else if (klass == known.rect)
        {
            t.BeginField(name, "Rectf", address, metaFlags);
            t.SetVersion(2);
            FloatMembers(t, {"x", "y", "width", "height"});
        }
        else if (klass == known.matrix4x4)
        {
            t.BeginField(name, "Matrix4x4f", address, metaFlags);
            FloatMembers(t, {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13", "e20", "e21", "e22", "e23",
                             "e30", "e31", "e32", "e33"});
        }
        else if (klass == known.bounds)
        {
            t.BeginField(name, "AABB", address, metaFlags);
            for (const char* member : {"m_Center", "m_Extent"})
            {
                t.BeginField(member, "Vector3f", nullptr, 0x200000);
                FloatMembers(t, {"x", "y", "z"});
                t.EndField();
            }
        }
        else if (klass == known.color)
        {
            t.BeginField(name, "ColorRGBA", address, metaFlags | 0x200000);
            FloatMembers(t, {"r", "g", "b", "a"}, 1);
        }
        else
        {
            const bool mask = klass == known.layerMask;
            t.BeginField(name, mask ? "BitField" : "ColorRGBA", address, metaFlags);
            t.SetVersion(2);
            t.BeginField(mask ? "m_Bits" : "rgba", "unsigned int", nullptr, mask ? 0x400001 : 1);
            t.SetByteSize(4);
            t.EndField();
        }
        t.EndField();
        return;
    }
    default:
        t.BeginField(name, BasicTypeName(klass), address, metaFlags);
        t.SetByteSize(kind == kFieldInt64 ? 8 : kind == kFieldInt32 ? 4 : IsSmallKind(kind) && kind >= kFieldSInt16 ? 2 : 1);
        t.EndField();
        return;
    }
}

void RunTypeTree(const ScriptFieldInfo* begin, const ScriptFieldInfo* end, TypeTreeBuildTransfer& t, Context context)
{
    for (const ScriptFieldInfo* p = begin; p < end; ++p)
    {
        const ScriptFieldInfo& info = *p;
        const char* name = info.field != nullptr ? info.field->name : "";
        unsigned char* address = context.data != nullptr ? FieldAddress(context, info) : nullptr;
        switch (info.kind)
        {
        case kFieldCallback: break;
        case kFieldNested:
        {
            Context nested{true, nullptr};
            if (address != nullptr && info.isValueType)
                nested = Context{false, address};
            else if (address != nullptr)
            {
                Ref<System::Object>& slot = *reinterpret_cast<Ref<System::Object>*>(address);
                if (!slot.Get())
                    slot = NewDefaultObject(info.valueClass);
                nested = Context{true, reinterpret_cast<unsigned char*>(slot.Get())};
            }
            t.BeginField(name, info.valueClass->name, nullptr, info.metaFlags);
            RunTypeTree(p + 1, p + 1 + info.nestedCount, t, nested);
            t.EndField();
            p += info.nestedCount;
            break;
        }
        case kFieldClassArray:
            t.BeginField(name, info.valueClass->name, nullptr, info.metaFlags);
            t.BeginArray("Array", "Array", nullptr, 0);
            t.BeginField("data", "Generic Mono", nullptr, 0);
            RunTypeTree(p + 1, p + 1 + info.nestedCount, t, Context{true, nullptr});
            t.EndField();
            t.EndArray();
            t.EndField();
            p += info.nestedCount;
            break;
        case kFieldArray:
            t.BeginField(name, "vector", nullptr, info.metaFlags);
            t.BeginArray("Array", "Array", nullptr, 0);
            ValueNode(t, "data", info.elementKind, info.valueClass, 0, nullptr);
            t.EndArray();
            if (info.elementKind == kFieldUInt8)
                t.Align();
            t.EndField();
            if (IsSmallKind(info.elementKind))
                t.Align();
            break;
        default:
            ValueNode(t, name, info.kind, info.valueClass, info.metaFlags, address);
            if (IsSmallKind(info.kind))
                t.Align();
            break;
        }
    }
}
} // namespace

void TransferScriptFieldsTypeTree(TypeTreeBuildTransfer& transfer, ScriptingObjectPtr instance, ScriptingClass klass,
                                  MonoScriptCache* cache)
{
    if (klass == nullptr)
        return;
    ScriptFieldCommandList temporary;
    const ScriptFieldCommandList& list = CommandsFor(klass, cache, kScriptTransferTypeTree, temporary);
    const ScriptFieldInfo* begin = list.commands.data();
    RunTypeTree(begin, begin + list.commands.size(), transfer,
                Context{true, reinterpret_cast<unsigned char*>(instance)});
}

// ---- Tolerant read ----

namespace
{
std::string ValueTypeName(ScriptFieldKind kind, ScriptingClass klass)
{
    const KnownScriptingClasses& known = GetKnownScriptingClasses();
    switch (kind)
    {
    case kFieldString: return "string";
    case kFieldReference: return "PPtr<$" + std::string(klass != nullptr ? klass->name : "") + ">";
    case kFieldBuiltin: return FindScriptBuiltinFieldType(klass)->typeName;
    case kFieldPlainStruct:
        if (klass == known.vector2) return "Vector2f";
        if (klass == known.vector3) return "Vector3f";
        if (klass == known.vector4) return "Vector4f";
        if (klass == known.quaternion) return "Quaternionf";
        if (klass == known.rect) return "Rectf";
        if (klass == known.matrix4x4) return "Matrix4x4f";
        if (klass == known.bounds) return "AABB";
        if (klass == known.layerMask) return "BitField";
        return "ColorRGBA";
    default: return BasicTypeName(klass);
    }
}

// A float (or 32-bit word) member looked up by name; a missing member keeps its value.
template<class V>
void TolerantMember(TolerantReadTransfer& t, const char* name, const char* typeName, unsigned char* address)
{
    ConversionFunction conversion = nullptr;
    int result = t.BeginField(name, typeName, &conversion, false);
    if (result == TolerantReadTransfer::kNotFound)
        return;
    if (result == TolerantReadTransfer::kFoundOtherType)
    {
        if (conversion != nullptr)
            conversion(address, t);
    }
    else
    {
        V value;
        t.ReadStored(value, t.GetCurrentPosition());
        if (!t.GetCache().IsOutOfBounds())
            std::memcpy(address, &value, sizeof(V));
    }
    t.EndField();
}

void TolerantStructMembers(TolerantReadTransfer& t, ScriptingClass klass, unsigned char* address)
{
    const KnownScriptingClasses& known = GetKnownScriptingClasses();
    auto floats = [&](std::initializer_list<const char*> names) {
        int i = 0;
        for (const char* name : names)
            TolerantMember<float>(t, name, "float", address + 4 * i++);
    };
    if (klass == known.vector2)
        floats({"x", "y"});
    else if (klass == known.vector3)
        floats({"x", "y", "z"});
    else if (klass == known.vector4 || klass == known.quaternion)
        floats({"x", "y", "z", "w"});
    else if (klass == known.rect)
        floats({"x", "y", "width", "height"});
    else if (klass == known.color)
        floats({"r", "g", "b", "a"});
    else if (klass == known.matrix4x4)
    {
        // Stored row by row; the managed matrix keeps its elements column by column.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
            {
                char name[4] = {'e', char('0' + r), char('0' + c), 0};
                TolerantMember<float>(t, name, "float", address + 4 * (c * 4 + r));
            }
    }
    else if (klass == known.bounds)
    {
        int part = 0;
        for (const char* member : {"m_Center", "m_Extent"})
        {
            ConversionFunction conversion = nullptr;
            int result = t.BeginField(member, "Vector3f", &conversion, true);
            if (result != TolerantReadTransfer::kNotFound)
            {
                if (result != TolerantReadTransfer::kFoundOtherType)
                {
                    unsigned char* base = address + 12 * part;
                    TolerantMember<float>(t, "x", "float", base);
                    TolerantMember<float>(t, "y", "float", base + 4);
                    TolerantMember<float>(t, "z", "float", base + 8);
                }
                t.EndField();
            }
            ++part;
        }
    }
    else
        TolerantMember<uint32_t>(t, klass == known.layerMask ? "m_Bits" : "rgba", "unsigned int", address);
}

// Reads one value of a plain kind from the open field (result as BeginField gave it, not 0);
// the caller closes the field.
void TolerantValueBody(TolerantReadTransfer& t, int result, ConversionFunction conversion, ScriptFieldKind kind,
                       ScriptingClass klass, unsigned char* address, System::Object* owner)
{
    const bool converted = result == TolerantReadTransfer::kFoundOtherType;
    switch (kind)
    {
    case kFieldString:
    {
        std::string text;
        if (converted)
        {
            if (conversion != nullptr)
                conversion(&text, t);
        }
        else
            t.TransferEngineString(text);
        if (!t.GetCache().IsOutOfBounds())
            *reinterpret_cast<Ref<String>*>(address) = ScriptingStringNewWithLength(text.data(), int(text.size()));
        return;
    }
    case kFieldReference:
    {
        int32_t id = 0;
        if (!converted)
            t.TransferPPtr(id);
        else if (conversion != nullptr)
            conversion(&id, t);
        Ref<System::Object>& slot = *reinterpret_cast<Ref<System::Object>*>(address);
        slot = Ref<System::Object>(ReadReferenceTarget(id, t.GetFlags(), klass, owner, slot));
        return;
    }
    case kFieldPlainStruct:
        if (converted)
        {
            if (conversion != nullptr)
                conversion(address, t);
        }
        else
            TolerantStructMembers(t, klass, address);
        return;
    case kFieldBuiltin:
    {
        // Members missing from the stored data keep their native defaults: the whole value replaces
        // the object's.
        const ScriptBuiltinEntry* entry = FindScriptBuiltinEntry(klass);
        BuiltinScratch value(entry->type);
        if (!converted)
            entry->type.tolerantRead(value.Get(), t);
        else if (conversion != nullptr)
            conversion(value.Get(), t);
        if (!t.GetCache().IsOutOfBounds())
            AssignBuiltinToScriptObject(*entry, *reinterpret_cast<Ref<System::Object>*>(address), value.Get());
        return;
    }
    default:
        break;
    }
    if (converted)
    {
        if (conversion != nullptr)
            conversion(address, t);
        return;
    }
    switch (kind)
    {
    case kFieldUInt8:
    case kFieldSInt8:
    {
        uint8_t v;
        t.ReadStored(v, t.GetCurrentPosition());
        if (!t.GetCache().IsOutOfBounds())
            *address = v;
        break;
    }
    case kFieldSInt16:
    case kFieldUInt16:
    {
        uint16_t v;
        t.ReadStored(v, t.GetCurrentPosition());
        if (!t.GetCache().IsOutOfBounds())
            std::memcpy(address, &v, 2);
        break;
    }
    case kFieldInt32:
    {
        uint32_t v;
        t.ReadStored(v, t.GetCurrentPosition());
        if (!t.GetCache().IsOutOfBounds())
            std::memcpy(address, &v, 4);
        break;
    }
    default:
    {
        uint64_t v;
        t.ReadStored(v, t.GetCurrentPosition());
        if (!t.GetCache().IsOutOfBounds())
            std::memcpy(address, &v, 8);
        break;
    }
    }
}

bool IsCompositeKind(ScriptFieldKind kind)
{
    return kind == kFieldReference || kind == kFieldPlainStruct || kind == kFieldBuiltin;
}

// A script field under its own name, or else under each former name that its
// FormerlySerializedAsAttributes give, in their order.
int BeginScriptField(TolerantReadTransfer& t, ScriptingField field, const char* typeName, ConversionFunction* conversion,
                     bool matchAnyType)
{
    int result = t.BeginField(field->name, typeName, conversion, matchAnyType);
    ScriptingClass formerly = GetKnownScriptingClasses().formerlySerializedAs;
    if (result != TolerantReadTransfer::kNotFound || formerly == nullptr)
        return result;
    for (const Ref<System::Object>& attribute : field->attributes)
    {
        if (!attribute.Get() || attribute->GetClass() == nullptr || !attribute->GetClass()->IsSubclassOf(formerly, false))
            continue;
        const System::MethodDef* getter = attribute->GetClass()->FindMethod("get_oldName", 0);
        if (getter == nullptr)
            continue;
        ScriptingInvocation invocation(getter, attribute.Get());
        Ref<System::Object> oldName = invocation.Invoke();
        const std::string name = ScriptingStringToUtf8(dynamic_cast<System::String*>(oldName.Get()));
        if (name.empty())
            continue;
        result = t.BeginField(name.c_str(), typeName, conversion, matchAnyType);
        if (result != TolerantReadTransfer::kNotFound)
            return result;
    }
    return TolerantReadTransfer::kNotFound;
}

// One value of a plain kind under a name; true when the stored data had it.
bool TolerantValue(TolerantReadTransfer& t, const char* name, ScriptFieldKind kind, ScriptingClass klass,
                   unsigned char* address, System::Object* owner, ScriptingField field = nullptr)
{
    const std::string typeName = ValueTypeName(kind, klass);
    ConversionFunction conversion = nullptr;
    int result = field != nullptr ? BeginScriptField(t, field, typeName.c_str(), &conversion, IsCompositeKind(kind))
                                  : t.BeginField(name, typeName.c_str(), &conversion, IsCompositeKind(kind));
    if (result == TolerantReadTransfer::kNotFound)
        return false;
    TolerantValueBody(t, result, conversion, kind, klass, address, owner);
    t.EndField();
    return true;
}

void RunTolerant(const ScriptFieldInfo* begin, const ScriptFieldInfo* end, TolerantReadTransfer& t, Context context);

void TolerantArray(TolerantReadTransfer& t, const ScriptFieldInfo& info, Context context, const ScriptFieldInfo* nested)
{
    unsigned char* address = FieldAddress(context, info);
    const bool classArray = info.kind == kFieldClassArray;
    ConversionFunction conversion = nullptr;
    int result = BeginScriptField(t, info.field, classArray ? info.valueClass->name : "vector", &conversion, true);
    if (result == TolerantReadTransfer::kNotFound)
        return;
    if (result == TolerantReadTransfer::kFoundOtherType)
    {
        t.EndField();
        return;
    }
    int32_t count = 0;
    if (!t.BeginArray("Array", "Array", count))
    {
        t.EndField();
        return;
    }
    Ref<System::ArrayBase> array;
    ArraySlot current = GetArraySlot(address, info);
    if (current.array != nullptr && current.count == count && !info.isList)
        array = Ref<System::ArrayBase>(current.array); // an array of the stored length is reused
    else
        array = ScriptingArrayNew(info.valueClass, info.valueSize, count);
    auto elementAddress = [&](int32_t i) {
        return array->DataBytes() + size_t(i) * size_t(array->ElementSize());
    };
    // The context of a class element: value-type elements in place, reference-type elements as
    // objects (an empty one gets a new object first); false when none can be made.
    auto classElement = [&](int32_t i, Context& elementContext) {
        unsigned char* element = elementAddress(i);
        elementContext = Context{false, element, array.Get()};
        if (info.isValueType)
            return true;
        Ref<System::Object>& e = *reinterpret_cast<Ref<System::Object>*>(element);
        if (!e.Get())
            e = NewDefaultObject(info.valueClass);
        if (!e.Get())
            return false;
        elementContext = Context{true, reinterpret_cast<unsigned char*>(e.Get())};
        return true;
    };
    const std::string elementType = classArray ? std::string(info.valueClass->name) : ValueTypeName(info.elementKind, info.valueClass);
    const bool composite = classArray || IsCompositeKind(info.elementKind);
    if (array.Get() && count > 0)
    {
        // Elements of a fixed size without alignment are read by position, with one lookup for all.
        int probe = t.BeginField("data", elementType.c_str(), nullptr, composite);
        if (probe == TolerantReadTransfer::kFoundFixedSize)
        {
            const size_t base = t.GetCurrentPosition();
            const size_t stride = size_t(t.GetCurrentStoredNode().ByteSize());
            for (int32_t i = 0; i < count && !t.GetCache().IsOutOfBounds(); ++i)
            {
                t.MoveToFixedSizeElement(base, stride, size_t(i));
                if (!classArray)
                {
                    TolerantValueBody(t, probe, nullptr, info.elementKind, info.valueClass, elementAddress(i), array.Get());
                    continue;
                }
                Context elementContext{false, nullptr};
                if (classElement(i, elementContext))
                    RunTolerant(nested, nested + info.nestedCount, t, elementContext);
            }
            t.EndField();
        }
        else
        {
            if (probe != TolerantReadTransfer::kNotFound)
                t.EndField();
            t.SetArrayElementIndex(0);
            for (int32_t i = 0; i < count && !t.GetCache().IsOutOfBounds(); ++i)
            {
                if (!classArray)
                {
                    TolerantValue(t, "data", info.elementKind, info.valueClass, elementAddress(i), array.Get());
                    continue;
                }
                Context elementContext{false, nullptr};
                if (!classElement(i, elementContext))
                    continue;
                ConversionFunction elementConversion = nullptr;
                int found = t.BeginField("data", info.valueClass->name, &elementConversion, true);
                if (found == TolerantReadTransfer::kNotFound)
                    continue;
                if (found != TolerantReadTransfer::kFoundOtherType)
                    RunTolerant(nested, nested + info.nestedCount, t, elementContext);
                t.EndField();
            }
        }
    }
    t.EndArray();
    t.EndField();
    if (array.Get() && !t.GetCache().IsOutOfBounds())
        StoreArray(address, info, array, count);
}

void RunTolerant(const ScriptFieldInfo* begin, const ScriptFieldInfo* end, TolerantReadTransfer& t, Context context)
{
    for (const ScriptFieldInfo* p = begin; p < end; ++p)
    {
        if (t.GetCache().IsOutOfBounds())
            return;
        const ScriptFieldInfo& info = *p;
        switch (info.kind)
        {
        case kFieldCallback:
            if (info.after && context.isObject && context.data != nullptr)
                ScriptingInvocation(info.callback, reinterpret_cast<System::Object*>(context.data)).Invoke();
            break;
        case kFieldNested:
        {
            unsigned char* address = FieldAddress(context, info);
            Context nested{false, address, OwnerOf(context)};
            if (!info.isValueType)
            {
                // A null field receives its object even when the data lacks the field.
                Ref<System::Object>& slot = *reinterpret_cast<Ref<System::Object>*>(address);
                if (!slot.Get())
                    slot = NewDefaultObject(info.valueClass);
                nested = Context{true, reinterpret_cast<unsigned char*>(slot.Get())};
            }
            ConversionFunction conversion = nullptr;
            int result = BeginScriptField(t, info.field, info.valueClass->name, &conversion, true);
            if (result != TolerantReadTransfer::kNotFound)
            {
                if (result != TolerantReadTransfer::kFoundOtherType && nested.data != nullptr)
                    RunTolerant(p + 1, p + 1 + info.nestedCount, t, nested);
                t.EndField();
            }
            p += info.nestedCount;
            break;
        }
        case kFieldArray: TolerantArray(t, info, context, nullptr); break;
        case kFieldClassArray:
            TolerantArray(t, info, context, p + 1);
            p += info.nestedCount;
            break;
        default:
            TolerantValue(t, info.field->name, info.kind, info.valueClass, FieldAddress(context, info), OwnerOf(context), info.field);
            break;
        }
    }
}
} // namespace

void TransferScriptFieldsTolerantRead(TolerantReadTransfer& transfer, ScriptingObjectPtr instance, ScriptingClass klass,
                                      MonoScriptCache* cache)
{
    if (instance == nullptr || klass == nullptr)
        return;
    ScriptFieldCommandList temporary;
    const ScriptFieldCommandList& list = CommandsFor(klass, cache, kScriptTransferTolerantRead, temporary);
    const ScriptFieldInfo* begin = list.commands.data();
    RunTolerant(begin, begin + list.commands.size(), transfer,
                Context{true, reinterpret_cast<unsigned char*>(instance)});
}

// ---- Reference remapping ----

namespace
{
int32_t RemapID(PPtrRemapTransfer& t, int32_t id)
{
    int32_t result = t.GetGenerateIDFunctor()->GenerateInstanceID(id, t.GetMetaFlags());
    return t.IsWriteBack() ? result : id;
}

ScriptingObjectPtr ResolveForField(int32_t id, uint32_t flags, ScriptingClass expected)
{
    return OfFieldClass(InstanceIDToScriptingObjectForTransfer(id, flags), expected);
}

// The references of the value behind the object in the slot (defaults for an empty slot), copied
// back into the object (a new one when there was none).
void RemapBuiltin(PPtrRemapTransfer& t, Ref<System::Object>& slot, ScriptingClass klass)
{
    const ScriptBuiltinEntry* entry = FindScriptBuiltinEntry(klass);
    if (entry == nullptr)
        return;
    BuiltinScratch value(entry->type);
    CopyBuiltinFromScriptObject(entry->type, slot.Get(), value.Get());
    entry->type.remap(value.Get(), t);
    AssignBuiltinToScriptObject(*entry, slot, value.Get());
}

void RunRemap(const ScriptFieldInfo* begin, const ScriptFieldInfo* end, PPtrRemapTransfer& t, Context context)
{
    for (const ScriptFieldInfo* p = begin; p < end; ++p)
    {
        const ScriptFieldInfo& info = *p;
        switch (info.kind)
        {
        case kFieldCallback:
            if (context.isObject && context.data != nullptr && (info.before || t.IsWriteBack()))
                ScriptingInvocation(info.callback, reinterpret_cast<System::Object*>(context.data)).Invoke();
            break;
        case kFieldReference:
        {
            Ref<System::Object>& slot = *reinterpret_cast<Ref<System::Object>*>(FieldAddress(context, info));
            t.PushMetaFlags(info.metaFlags);
            int32_t id = RemapID(t, GetManagedInstanceID(slot.Get()));
            t.PopMetaFlags();
            slot = Ref<System::Object>(ResolveForField(id, t.GetFlags(), info.valueClass));
            break;
        }
        case kFieldBuiltin:
            t.PushMetaFlags(info.metaFlags);
            RemapBuiltin(t, *reinterpret_cast<Ref<System::Object>*>(FieldAddress(context, info)), info.valueClass);
            t.PopMetaFlags();
            break;
        case kFieldArray:
        {
            unsigned char* address = FieldAddress(context, info);
            ArraySlot current = GetArraySlot(address, info);
            if (info.elementKind == kFieldBuiltin)
            {
                // Elements in place; a field holding no array gets an empty one when answers are stored.
                t.PushMetaFlags(info.metaFlags);
                for (int32_t i = 0; i < current.count; ++i)
                    RemapBuiltin(t, *reinterpret_cast<Ref<System::Object>*>(current.array->DataBytes() + size_t(i) * sizeof(void*)),
                                 info.valueClass);
                t.PopMetaFlags();
                if (current.array == nullptr && t.IsWriteBack())
                    if (Ref<System::ArrayBase> empty = ScriptingArrayNew(info.valueClass, sizeof(void*), 0); empty.Get())
                        StoreArray(address, info, empty, 0);
                break;
            }
            std::vector<int32_t> ids(size_t(current.count));
            for (int32_t i = 0; i < current.count; ++i)
                ids[size_t(i)] = GetManagedInstanceID(
                    *reinterpret_cast<System::Object**>(current.array->DataBytes() + size_t(i) * sizeof(void*)));
            t.PushMetaFlags(info.metaFlags);
            for (int32_t& id : ids)
                id = RemapID(t, id);
            t.PopMetaFlags();
            Ref<System::ArrayBase> array = current.array != nullptr && !info.isList
                                               ? Ref<System::ArrayBase>(current.array)
                                               : ScriptingArrayNew(info.valueClass, sizeof(void*), current.count);
            if (!array.Get())
                break;
            for (int32_t i = 0; i < current.count; ++i)
                *reinterpret_cast<Ref<System::Object>*>(array->DataBytes() + size_t(i) * sizeof(void*)) =
                    Ref<System::Object>(ResolveForField(ids[size_t(i)], t.GetFlags(), info.valueClass));
            if (t.IsWriteBack() && (current.array == nullptr || info.isList))
                StoreArray(address, info, array, current.count);
            break;
        }
        case kFieldNested:
        {
            unsigned char* address = FieldAddress(context, info);
            Context nested{false, address};
            if (!info.isValueType)
            {
                Ref<System::Object>& slot = *reinterpret_cast<Ref<System::Object>*>(address);
                if (!slot.Get())
                    slot = NewDefaultObject(info.valueClass);
                nested = Context{true, reinterpret_cast<unsigned char*>(slot.Get())};
            }
            if (nested.data != nullptr)
                RunRemap(p + 1, p + 1 + info.nestedCount, t, nested);
            p += info.nestedCount;
            break;
        }
        case kFieldClassArray:
        {
            ArraySlot current = GetArraySlot(FieldAddress(context, info), info);
            for (int32_t i = 0; i < current.count; ++i)
            {
                unsigned char* element = current.array->DataBytes() + size_t(i) * size_t(current.array->ElementSize());
                if (info.isValueType)
                {
                    RunRemap(p + 1, p + 1 + info.nestedCount, t, Context{false, element});
                    continue;
                }
                Ref<System::Object>& e = *reinterpret_cast<Ref<System::Object>*>(element);
                if (!e.Get())
                    e = NewDefaultObject(info.valueClass);
                if (e.Get())
                    RunRemap(p + 1, p + 1 + info.nestedCount, t, Context{true, reinterpret_cast<unsigned char*>(e.Get())});
            }
            p += info.nestedCount;
            break;
        }
        default: break;
        }
    }
}
} // namespace

void TransferScriptFieldsRemapPPtrs(PPtrRemapTransfer& transfer, ScriptingObjectPtr instance, ScriptingClass klass,
                                    MonoScriptCache* cache)
{
    if (instance == nullptr || klass == nullptr || transfer.GetGenerateIDFunctor() == nullptr)
        return;
    ScriptFieldCommandList temporary;
    const ScriptFieldCommandList& list = CommandsFor(klass, cache, kScriptTransferRemapPPtrs, temporary);
    const ScriptFieldInfo* begin = list.commands.data();
    RunRemap(begin, begin + list.commands.size(), transfer, Context{true, reinterpret_cast<unsigned char*>(instance)});
}
