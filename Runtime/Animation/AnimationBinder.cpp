#include "Runtime/Animation/AnimationBinder.h"

#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptComponentQuery.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Serialization/SerializedFileLoading.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Transform/Transform.h"

uint32_t CurveIDElfHash(const char* text)
{
    uint32_t h = 0;
    for (; *text != 0; ++text)
    {
        h = (h << 4) + uint32_t(int32_t(int8_t(*text)));
        uint32_t g = h & 0xF0000000u;
        h = h ^ (g >> 24) ^ g;
    }
    return h;
}

void CurveID::ComputeHash()
{
    hash = CurveIDElfHash(path.c_str()) ^ 4u ^ CurveIDElfHash(attribute.c_str());
    if (hash <= 1)
        hash = 2;
}

// ---- CurveIDLookup ----

CurveIDLookup::CurveIDLookup() { Init(); }

void CurveIDLookup::Init()
{
    m_Keys.clear();
    m_Keys.reserve(1024);
    m_Slots.assign(2048, -1);
}

void CurveIDLookup::Grow(size_t slots)
{
    m_Slots.assign(slots, -1);
    const size_t mask = slots - 1;
    for (size_t k = 0; k < m_Keys.size(); ++k)
    {
        size_t slot = m_Keys[k].hash & mask;
        for (size_t probe = 1; m_Slots[slot] != -1; ++probe)
            slot = (slot + probe) & mask;
        m_Slots[slot] = int32_t(k);
    }
}

int CurveIDLookup::Find(const CurveID& key) const
{
    const size_t mask = m_Slots.size() - 1;
    size_t slot = key.hash & mask;
    for (size_t probe = 1; probe <= m_Slots.size(); ++probe)
    {
        int32_t index = m_Slots[slot];
        if (index == -1)
            return -1;
        if (m_Keys[size_t(index)] == key)
            return index;
        slot = (slot + probe) & mask;
    }
    return -1;
}

int CurveIDLookup::InsertNew(const CurveID& key)
{
    int found = Find(key);
    if (found != -1)
        return found;
    if ((m_Keys.size() + 1) * 2 > m_Slots.size())
    {
        size_t slots = 32;
        while ((m_Keys.size() + 1) * 2 > slots)
            slots *= 2;
        Grow(slots);
    }
    m_Keys.push_back(key);
    const size_t mask = m_Slots.size() - 1;
    size_t slot = key.hash & mask;
    for (size_t probe = 1; m_Slots[slot] != -1; ++probe)
        slot = (slot + probe) & mask;
    m_Slots[slot] = int32_t(m_Keys.size() - 1);
    return int(m_Keys.size() - 1);
}

// ---- Type tree cache ----

AnimationTypeTreeCache::~AnimationTypeTreeCache() { Clear(); }

void AnimationTypeTreeCache::Clear()
{
    for (auto& entry : m_Trees)
        delete entry.second;
    m_Trees.clear();
}

const TypeTree* AnimationTypeTreeCache::Get(Object& object, TypeTree*& uncached)
{
    uncached = nullptr;
    const int classID = object.GetClassID();
    if (classID != ClassID_MonoBehaviour)
    {
        auto it = m_Trees.find(classID);
        if (it != m_Trees.end())
            return it->second;
    }
    TypeTree* tree = new TypeTree();
    GenerateTypeTree(object, *tree, 0);
    if (classID == ClassID_MonoBehaviour)
        uncached = tree; // a script's layout is its own: generated for each resolution
    else
        m_Trees[classID] = tree;
    return tree;
}

AnimationTypeTreeCache& GetAnimationTypeTreeCache()
{
    static AnimationTypeTreeCache cache;
    return cache;
}

// ---- Binding ----

namespace
{
bool BeginsWith(const std::string& text, const char* prefix) { return text.compare(0, std::strlen(prefix), prefix) == 0; }

bool BindMaterialProperty(const std::string& attribute, void*& address, uint32_t& kind)
{
    size_t begin = 0;
    long slot = 0;
    if (!attribute.empty() && attribute[0] == '[')
    {
        size_t dot = attribute.find('.');
        if (dot == std::string::npos)
            return false;
        slot = std::strtol(attribute.c_str() + 1, nullptr, 10);
        begin = dot + 1;
    }
    if (slot < 0)
        return false; // a material slot before the first does not exist
    const std::string property = attribute.substr(begin);
    const size_t dot = property.find('.');
    int32_t name = -1;
    uint32_t propertyKind = kBindMaterialFloat;
    uint32_t component = 0;
    // Through the registry's own entry, which creates the registry first: before it exists, Init
    // queues the handle's and the name's addresses, and both are temporaries here.
    if (dot == std::string::npos)
        name = PropertyNameToIndex(property.c_str());
    else
    {
        name = PropertyNameToIndex(property.substr(0, dot).c_str());
        const char* rest = property.c_str() + dot + 1;
        const char letter = *rest;
        const char last = attribute.back();
        propertyKind = kBindMaterialColor;
        switch (letter)
        {
        case 'x': component = 0; break;
        case 'y': component = 1; break;
        case 'z': component = 2; break;
        case 'w': component = 3; break;
        case 'r':
            if (rest[1] != 0)
                return false;
            component = 0;
            break;
        case 'g': component = 1; break;
        case 'b': component = 2; break;
        case 'a': component = 3; break;
        case 's':
            propertyKind = kBindMaterialScaleOffset;
            component = last == 'x' ? 0 : 1;
            break;
        case 'o':
            propertyKind = kBindMaterialScaleOffset;
            component = last == 'x' ? 2 : 3;
            break;
        default: return false;
        }
    }
    address = reinterpret_cast<void*>(intptr_t(slot));
    kind = propertyKind | ((uint32_t(name) & 0x00FFFFFFu) << 4) | (component << 28);
    return true;
}
} // namespace

bool BindPropertyByName(AnimationTypeTreeCache& cache, int classID, Object& target, const std::string& attribute, void*& address,
                        uint32_t& kind)
{
    address = nullptr;
    kind = kUnbound;
    if (classID == ClassID_GameObject && attribute == "m_IsActive")
    {
        address = &target;
        kind = kBindGameObjectActive;
        return true;
    }
    if (classID == ClassID_Transform)
    {
        Transform* transform = dynamic_object_cast<Transform>(&target);
        if (transform != nullptr)
        {
            if (attribute == "m_LocalPosition")
            {
                address = const_cast<Vector3f*>(&transform->GetLocalPosition());
                kind = kBindTransformPosition;
                return true;
            }
            if (attribute == "m_LocalScale")
            {
                address = const_cast<Vector3f*>(&transform->GetLocalScale());
                kind = kBindTransformScale;
                return true;
            }
            if (attribute == "m_LocalRotation")
            {
                address = const_cast<Quaternionf*>(&transform->GetLocalRotation());
                kind = kBindTransformRotation;
                return true;
            }
        }
    }
    if (classID == ClassID_Material)
        return BindMaterialProperty(attribute, address, kind);
    if (classID == ClassID_SkinnedMeshRenderer && BeginsWith(attribute, "blendShape."))
    {
        SkinnedMeshRenderer* renderer = dynamic_object_cast<SkinnedMeshRenderer>(&target);
        Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
        if (mesh != nullptr)
        {
            const std::string shape = attribute.substr(std::strlen("blendShape."));
            const auto& channels = mesh->GetBlendShapeData().channels;
            for (size_t i = 0; i < channels.size(); ++i)
                if (channels[i].name == shape)
                {
                    kind = uint32_t(i) * 16u + kBindBlendShape;
                    address = renderer;
                    return true;
                }
        }
    }
    // Any serialized field, found through the class's type tree.
    TypeTree* uncached = nullptr;
    const TypeTree* tree = cache.Get(target, uncached);
    bool bound = false;
    TypeTreeIterator node = tree != nullptr ? FindTypeTreeChildByPath(tree->Root(), attribute.c_str()) : TypeTreeIterator();
    if (!node.IsNull())
    {
        const int32_t offset = tree->GetByteOffset(node.GetIndex());
        if (offset != -1)
        {
            const char* type = node.Type();
            uint32_t found = kUnbound;
            if (std::strcmp(type, "float") == 0)
                found = kBindFloat;
            else if (std::strcmp(type, "bool") == 0 || (std::strcmp(type, "UInt8") == 0 && (node.MetaFlags() & 0x100) != 0))
                found = kBindFloatToBool;
            else if (std::strcmp(type, "PPtr<Material>") == 0)
                found = kBindMaterialPPtr;
            else if (std::strcmp(type, "PPtr<Sprite>") == 0)
                found = kBindSpritePPtr;
            if (found != kUnbound)
            {
                char* base = reinterpret_cast<char*>(&target);
                if (uint32_t(offset) & 0x80000000u)
                {
                    MonoBehaviour* behaviour = dynamic_object_cast<MonoBehaviour>(&target);
                    base = behaviour != nullptr ? reinterpret_cast<char*>(behaviour->GetInstance()) : nullptr;
                }
                if (base != nullptr)
                {
                    address = base + (uint32_t(offset) & 0x7FFFFFFFu);
                    kind = found;
                    bound = true;
                }
            }
        }
    }
    delete uncached;
    return bound;
}

void BindCurves(AnimationTypeTreeCache& cache, const CurveIDLookup& table, Transform& root, dynamic_array<BoundCurve>& bound,
                std::vector<Transform*>& animatedTransforms, int& animatedParts)
{
    bound.resize_initialized(size_t(table.GetCount()));
    animatedTransforms.clear();
    animatedParts = 0;
    // The transforms that carry a bound transform curve; the top-most of them are notified.
    std::unordered_set<const Transform*> marked;
    for (int index = 0; index < table.GetCount(); ++index)
    {
        const CurveID& key = table.GetKey(index);
        BoundCurve& curve = bound[size_t(index)];
        curve = BoundCurve();
        Transform* transform = key.path.empty() ? &root : root.FindByPath(key.path.c_str(), false);
        if (transform == nullptr || transform->GetGameObjectPtr() == nullptr)
            continue;
        Zorvo::GameObject& gameObject = transform->GetGameObject();
        Object* target = nullptr;
        if (key.classID == ClassID_GameObject)
            target = &gameObject;
        else if (key.classID == ClassID_Material)
            target = gameObject.GetComponentDerivedFrom(ClassID_Renderer);
        else if (key.classID == ClassID_MonoBehaviour)
            target = FindComponentOfClassOrScript(gameObject, ClassID_MonoBehaviour, PPtr<MonoScript>(key.script));
        else
            target = gameObject.GetComponentDerivedFrom(key.classID);
        if (target == nullptr)
            continue;
        void* address = nullptr;
        uint32_t kind = kUnbound;
        if (!BindPropertyByName(cache, key.classID, *target, key.attribute, address, kind))
            continue;
        if (key.classID == ClassID_Transform)
        {
            marked.insert(transform);
            if (BeginsWith(key.attribute, "m_LocalRotation"))
                animatedParts |= kAnimatedRotation;
            else if (BeginsWith(key.attribute, "m_LocalPosition"))
                animatedParts |= kAnimatedPosition;
            else if (BeginsWith(key.attribute, "m_LocalScale"))
                animatedParts |= kAnimatedScale;
        }
        curve.targetPtr = address;
        curve.targetType = kind;
        curve.targetObject = target;
        curve.targetInstanceID = target->GetInstanceID();
    }
    if (marked.empty())
        return;
    // Depth first from the root: a marked transform is taken and its subtree not visited.
    std::vector<Transform*> stack{&root};
    while (!stack.empty())
    {
        Transform* t = stack.back();
        stack.pop_back();
        if (marked.count(t) != 0)
        {
            animatedTransforms.push_back(t);
            continue;
        }
        for (int i = t->GetChildrenCount() - 1; i >= 0; --i)
            stack.push_back(&t->GetChild(i));
    }
}

bool SetBoundCurveFloatValue(const BoundCurve& curve, float value)
{
    const bool on = value > 0.001f || value < -0.001f;
    switch (curve.Kind())
    {
    case kBindFloat:
        *static_cast<float*>(curve.targetPtr) = value;
        return true;
    case kBindFloatToBool:
        *static_cast<uint8_t*>(curve.targetPtr) = on ? 1 : 0;
        return true;
    case kBindBlendShape:
        static_cast<SkinnedMeshRenderer*>(curve.targetObject)->SetBlendShapeWeight(int(curve.targetType >> 4), value);
        return true;
    case kBindGameObjectActive:
        static_cast<Zorvo::GameObject*>(curve.targetObject)->SetActive(on);
        return true;
    case kBindMaterialFloat:
    case kBindMaterialColor:
    case kBindMaterialScaleOffset:
    {
        Renderer* renderer = dynamic_object_cast<Renderer>(curve.targetObject);
        const intptr_t slot = reinterpret_cast<intptr_t>(curve.targetPtr);
        if (renderer == nullptr || slot < 0 || slot >= renderer->GetMaterialCount())
            return false;
        Material* material = renderer->GetMaterialInstance(int(slot), true);
        if (material == nullptr)
            return false;
        const int32_t name = int32_t((curve.targetType >> 4) & 0x00FFFFFFu);
        const int component = int((curve.targetType >> 28) & 3);
        if (curve.Kind() == kBindMaterialFloat)
            material->SetFloat(name, value);
        else if (curve.Kind() == kBindMaterialColor)
            material->SetColorIndexed(name, component, value);
        else
            material->SetTextureScaleOffsetComponent(name, component, value);
        return true;
    }
    default: return false;
    }
}
