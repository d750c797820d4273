#include "Runtime/Animation/GenericBindingCache.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Animation/Core/ValueArray.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Serialization/SerializedFileLoading.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/CRC32.h"

namespace
{
GenericAnimationBindingCache* gCache = nullptr;
constexpr uint32_t kScriptMemoryBit = 0x80000000u;
constexpr uint32_t kNotAnimatableMeta = 0x800000u;

uint32_t Crc(const char* text) { return Crc32Finish(Crc32Update(Crc32Begin(), text, std::strlen(text))); }

bool AsBool(float v) { return v > 0.001f || v < -0.001f; }

void Walk(TypeTreeIterator node, uint32_t registerValue, bool topLevel, bool scriptTable, ClassBindingTable& table)
{
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.Next())
    {
        uint32_t r = registerValue;
        if (!topLevel)
            r = Crc32Update(r, ".", 1);
        const char* name = child.Name();
        r = Crc32Update(r, name, std::strlen(name));
        const int32_t offset = child.GetTree()->GetByteOffset(child.GetIndex());
        const char* type = child.Type();
        int kind = 0;
        if ((child.MetaFlags() & kNotAnimatableMeta) == 0)
        {
            if (std::strcmp(type, "float") == 0)
                kind = 5;
            else if (std::strcmp(type, "bool") == 0 || (std::strcmp(type, "UInt8") == 0 && (child.MetaFlags() & 0x100) != 0))
                kind = 6;
        }
        const bool scriptMemory = offset != -1 && (uint32_t(offset) & kScriptMemoryBit) != 0;
        if (kind != 0 && offset != -1 && scriptMemory == scriptTable)
            table.entries.push_back({Crc32Finish(r), int32_t(uint32_t(offset) & ~kScriptMemoryBit), kind, -1});
        Walk(child, r, false, scriptTable, table);
    }
}

ClassBindingTable* BuildClassBindingTable(int classID, const void* scriptClass, Object& object)
{
    ClassBindingTable* table = new ClassBindingTable();
    table->classID = classID;
    table->scriptClass = scriptClass;
    TypeTree tree;
    GenerateTypeTree(object, tree, 0);
    Walk(tree.Root(), Crc32Begin(), true, scriptClass != nullptr, *table);
    std::sort(table->entries.begin(), table->entries.end(),
              [](const ClassBindingEntry& a, const ClassBindingEntry& b) { return a.attributeHash < b.attributeHash; });
    return table;
}

int LookupClassBinding(const ClassBindingTable& table, const GenericBinding& binding, Object& target, char* base, BoundGenericCurve& bound)
{
    auto it = std::lower_bound(table.entries.begin(), table.entries.end(), binding.attribute,
                               [](const ClassBindingEntry& e, uint32_t hash) { return e.attributeHash < hash; });
    if (it == table.entries.end() || it->attributeHash != binding.attribute || base == nullptr)
    {
        bound = BoundGenericCurve();
        return -1;
    }
    bound.targetObject = &target;
    bound.targetPtr = base + it->offset;
    bound.kind = it->kind;
    if (binding.isPPtrCurve == 0)
    {
        if (it->kind == kGenericBool)
            return kBindResultBool;
        if (it->kind == kGenericFloat)
            return kBindResultFloat;
    }
    else if (it->kind == kGenericScriptObject)
        return it->classID;
    bound = BoundGenericCurve();
    return -1;
}

// The script behaviour on the game object running the binding's script.
MonoBehaviour* FindScriptBehaviour(Zorvo::GameObject& go, int32_t script)
{
    if (script == 0)
        return nullptr;
    for (int i = 0; i < go.GetComponentCount(); ++i)
        if (MonoBehaviour* behaviour = dynamic_object_cast<MonoBehaviour>(&go.GetComponentAtIndex(i)))
            if (behaviour->GetScript() != nullptr && behaviour->GetScript()->GetInstanceID() == script)
                return behaviour;
    return nullptr;
}

Object* TargetFor(Zorvo::GameObject& go, const GenericBinding& binding)
{
    if (binding.classID == ClassID_MonoBehaviour)
        return FindScriptBehaviour(go, binding.script);
    return go.GetComponentDerivedFrom(binding.classID);
}
} // namespace

GenericAnimationBindingCache* GenericAnimationBindingCache::Get() { return gCache; }

void GenericAnimationBindingCache::Create()
{
    if (gCache == nullptr)
        gCache = new GenericAnimationBindingCache();
}

void GenericAnimationBindingCache::Destroy()
{
    delete gCache;
    gCache = nullptr;
}

GenericAnimationBindingCache::GenericAnimationBindingCache() : m_ClassTables(kClassCount, nullptr), m_ActiveHash(Crc("m_IsActive")) {}

GenericAnimationBindingCache::~GenericAnimationBindingCache()
{
    for (ClassBindingTable* table : m_ClassTables)
        delete table;
    ClearScriptTables();
}

void GenericAnimationBindingCache::ClearScriptTables()
{
    for (ClassBindingTable* table : m_ScriptTables)
        delete table;
    m_ScriptTables.clear();
}

size_t GenericAnimationBindingCache::GetClassTableCount() const
{
    return size_t(std::count_if(m_ClassTables.begin(), m_ClassTables.end(), [](const ClassBindingTable* t) { return t != nullptr; }));
}

void GenericAnimationBindingCache::RegisterIAnimationBinding(int classID, int customType, IAnimationBinding* binding)
{
    RegisterCustomAnimationBinding(classID, customType, binding);
}

int GenericAnimationBindingCache::BindCustom(const GenericBinding& binding, Object& target, BoundGenericCurve& bound)
{
    IAnimationBinding* custom = FindCustomAnimationBindingOfKind(binding.customType);
    if (custom == nullptr)
        return -1;
    uint32_t attribute = 0;
    const int result = custom->BindValue(target, binding, attribute);
    if (result == -1)
        return -1;
    bound.attribute = attribute;
    bound.targetObject = &target;
    bound.targetPtr = nullptr;
    bound.kind = binding.customType;
    bound.customBinding = custom;
    return result;
}

const ClassBindingTable* GenericAnimationBindingCache::ScriptTableFor(Object& object)
{
    MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(object);
    // Keyed by the managed class (script assets may go and others take their addresses).
    const void* scriptClass = behaviour.GetScriptClass();
    if (scriptClass == nullptr)
        return nullptr;
    for (ClassBindingTable* table : m_ScriptTables)
        if (table->scriptClass == scriptClass)
            return table;
    m_ScriptTables.push_back(BuildClassBindingTable(ClassID_MonoBehaviour, scriptClass, behaviour));
    return m_ScriptTables.back();
}

int GenericAnimationBindingCache::BindGeneric(const GenericBinding& binding, Transform& transform, BoundGenericCurve& bound)
{
    Zorvo::GameObject& go = transform.GetGameObject();
    if (binding.customType != 0)
    {
        Object* target = TargetFor(go, binding);
        return target != nullptr ? BindCustom(binding, *target, bound) : -1;
    }
    if (binding.classID == ClassID_MonoBehaviour)
    {
        MonoBehaviour* behaviour = FindScriptBehaviour(go, binding.script);
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr)
        {
            bound = BoundGenericCurve();
            return -1;
        }
        const ClassBindingTable* table = ScriptTableFor(*behaviour);
        if (table == nullptr)
            return -1;
        return LookupClassBinding(*table, binding, *behaviour, reinterpret_cast<char*>(behaviour->GetInstance()), bound);
    }
    if (binding.classID == ClassID_Animator)
        return kBindResultFloat;
    if (binding.classID == ClassID_GameObject)
    {
        if (binding.attribute != m_ActiveHash || binding.path == 0)
            return -1;
        bound.targetObject = &go;
        bound.targetPtr = &go;
        bound.kind = kGenericActive;
        return kBindResultBool;
    }
    if (binding.classID >= m_ClassTables.size())
        return -1;
    Object* component = go.GetComponentDerivedFrom(binding.classID);
    if (component == nullptr)
        return -1;
    ClassBindingTable*& table = m_ClassTables[binding.classID];
    if (table == nullptr)
        table = BuildClassBindingTable(binding.classID, nullptr, *component);
    return LookupClassBinding(*table, binding, *component, reinterpret_cast<char*>(component), bound);
}

int GenericAnimationBindingCache::BindPPtrGeneric(const GenericBinding& binding, Transform& transform, BoundGenericCurve& bound)
{
    Zorvo::GameObject& go = transform.GetGameObject();
    if (binding.customType != 0)
    {
        Object* target = TargetFor(go, binding);
        return target != nullptr ? BindCustom(binding, *target, bound) : -1;
    }
    if (binding.classID != ClassID_MonoBehaviour)
        return -1;
    MonoBehaviour* behaviour = FindScriptBehaviour(go, binding.script);
    const ClassBindingTable* table = behaviour != nullptr && behaviour->GetInstance() != nullptr ? ScriptTableFor(*behaviour) : nullptr;
    if (table == nullptr)
        return -1;
    return LookupClassBinding(*table, binding, *behaviour, reinterpret_cast<char*>(behaviour->GetInstance()), bound);
}

float GetGenericCurveFloatValue(const BoundGenericCurve& curve)
{
    switch (curve.kind)
    {
    case kGenericFloat: return *static_cast<const float*>(curve.targetPtr);
    case kGenericBool: return *static_cast<const uint8_t*>(curve.targetPtr) != 0 ? 1.0f : 0.0f;
    case kGenericActive: return static_cast<Zorvo::GameObject*>(curve.targetObject)->IsSelfActive() ? 1.0f : 0.0f;
    case kGenericUnbound: return 0;
    default: return curve.customBinding != nullptr ? curve.customBinding->GetFloatValue(curve) : 0.0f;
    }
}

bool SetGenericCurveFloatValue(const BoundGenericCurve& curve, float value)
{
    switch (curve.kind)
    {
    case kGenericActive: static_cast<Zorvo::GameObject*>(curve.targetObject)->SetActive(AsBool(value)); return false;
    case kGenericBool:
    {
        uint8_t& stored = *static_cast<uint8_t*>(curve.targetPtr);
        const uint8_t next = AsBool(value) ? 1 : 0;
        const bool changed = stored != next;
        stored = next;
        return changed;
    }
    case kGenericFloat:
    {
        float& stored = *static_cast<float*>(curve.targetPtr);
        const bool changed = !(stored == value);
        stored = value;
        return changed;
    }
    case kGenericUnbound: return false;
    default:
        if (curve.customBinding != nullptr)
            curve.customBinding->SetFloatValue(curve, value);
        return false;
    }
}

int32_t GetGenericCurvePPtrValue(const BoundGenericCurve& curve)
{
    if (curve.kind != kGenericUnbound && curve.kind != kGenericScriptObject && curve.customBinding != nullptr)
        return curve.customBinding->GetPPtrValue(curve);
    return 0;
}

bool SetGenericCurvePPtrValue(const BoundGenericCurve& curve, int32_t instanceID)
{
    if (curve.kind != kGenericUnbound && curve.kind != kGenericScriptObject && curve.customBinding != nullptr)
        curve.customBinding->SetPPtrValue(curve, instanceID);
    return false;
}

namespace
{
template<class Set>
void WriteCurves(const BoundGenericCurve* curves, uint32_t count, Set set, bool flagRects)
{
    Object* last = nullptr;
    for (uint32_t i = 0; i < count; ++i)
    {
        const BoundGenericCurve& curve = curves[i];
        if (curve.kind == kGenericUnbound || !set(curve, i))
            continue;
        Object* target = curve.targetObject;
        if (flagRects && target != nullptr && target->IsDerivedFrom(ClassID_RectTransform))
        {
            Transform* rect = static_cast<Transform*>(target);
            rect->StoreLocalPositionDeferred(rect->GetLocalPosition());
        }
        if (target != last)
        {
            if (last != nullptr)
                last->PostLoad(16);
            last = target;
        }
    }
    if (last != nullptr)
        last->PostLoad(16);
}
} // namespace

void WriteGenericFloatCurves(const BoundGenericCurve* curves, uint32_t count, const animcore::ValueArray& values)
{
    const float* floats = values.m_FloatValues.Get();
    const uint32_t n = std::min(count, values.m_FloatCount);
    WriteCurves(curves, n, [&](const BoundGenericCurve& c, uint32_t i) { return SetGenericCurveFloatValue(c, floats[i]); }, true);
}

void WriteGenericPPtrCurves(const BoundGenericCurve* curves, uint32_t count, const animcore::ValueArray& values)
{
    const int32_t* ints = values.m_IntValues.Get();
    const uint32_t n = std::min(count, values.m_IntCount);
    WriteCurves(curves, n, [&](const BoundGenericCurve& c, uint32_t i) { return SetGenericCurvePPtrValue(c, ints[i]); }, false);
}
