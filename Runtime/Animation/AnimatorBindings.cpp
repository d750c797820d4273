#include "Runtime/Animation/AnimatorBindings.h"

#include <cmath>
#include <cstring>

#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/Core/AnimationSet.h"
#include "Runtime/Animation/Core/ControllerConstant.h"
#include "Runtime/Animation/Core/ValueArrayOps.h"
#include "Runtime/Animation/GenericBindingCache.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/CRC32.h"

using namespace animcore;

namespace
{
void Collect(Transform& transform, uint32_t registerValue, std::vector<HierarchyTransform>& out)
{
    out.push_back({Crc32Finish(registerValue), &transform});
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        Transform& child = transform.GetChild(i);
        uint32_t r = registerValue;
        if (r != Crc32Begin())
            r = Crc32Update(r, "/", 1);
        const char* name = child.GetName();
        Collect(child, Crc32Update(r, name, std::strlen(name)), out);
    }
}

Transform* FindByPath(const std::vector<HierarchyTransform>& hierarchy, uint32_t pathHash)
{
    for (const HierarchyTransform& entry : hierarchy)
        if (entry.pathHash == pathHash)
            return entry.transform;
    return nullptr;
}

math::float4 Float4(const Vector3f& v, float w) { return math::float4(v.x, v.y, v.z, w); }
Vector3f Vector(const math::float4& v) { return Vector3f(v.x, v.y, v.z); }

// The transform's current value of a part, as the set stores it (3 or 4 floats).
void CurrentValue(const Transform& t, uint32_t part, float out[4])
{
    if (part == 2)
    {
        const Quaternionf& q = t.GetLocalRotation();
        out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
        return;
    }
    const Vector3f& v = part == 1 ? t.GetLocalPosition() : t.GetLocalScale();
    out[0] = v.x, out[1] = v.y, out[2] = v.z, out[3] = 0;
}

int Width(uint32_t part) { return part == 2 ? 4 : (part == 1 || part == 3 ? 3 : 0); }

// A bound object going away: every record that points to it is cleared (a transform record keeps
// its part, so the counters of the writes keep every later record on its own value).
void BoundObjectDestroyed(void* userData, Object* object, int eventKind)
{
    if (eventKind != kObjectEventWillDestroy)
        return;
    AnimatorGenericBindings& bindings = *static_cast<AnimatorGenericBindings*>(userData);
    for (uint32_t i = 0; i < bindings.transformCount; ++i)
        if (bindings.transforms[i].transform == object)
            bindings.transforms[i].transform = nullptr;
    for (BoundGenericCurve* curves : {bindings.floats, bindings.pptrs})
    {
        const uint32_t count = curves == bindings.floats ? bindings.floatCount : bindings.pptrCount;
        for (uint32_t i = 0; i < count; ++i)
            if (curves[i].targetObject == object)
                curves[i] = BoundGenericCurve();
    }
}

void Watch(Object* object, AnimatorGenericBindings& bindings)
{
    if (object != nullptr && !object->HasEvent(&BoundObjectDestroyed, &bindings))
        object->AddEvent(&BoundObjectDestroyed, &bindings);
}

void Unwatch(Object* object, AnimatorGenericBindings& bindings)
{
    if (object != nullptr && object->HasEvent(&BoundObjectDestroyed, &bindings))
        object->RemoveEvent(&BoundObjectDestroyed, &bindings);
}
} // namespace

void CollectHierarchyTransforms(Transform& root, std::vector<HierarchyTransform>& out)
{
    out.clear();
    Collect(root, Crc32Begin(), out);
}

uint32_t CountTransformBindingsToKeep(const AnimationSetBindings& set, const Transform* const* boundTransforms)
{
    uint32_t keep = set.animatedTransformCount;
    uint32_t offset = 0;
    for (uint32_t i = set.animatedTransformCount; i < set.transformBindingCount; ++i)
    {
        const uint32_t part = set.transformBindings[i].attribute;
        const int width = Width(part);
        const Transform* t = boundTransforms[i];
        if (t != nullptr && width > 0 && offset + uint32_t(width) <= set.constantValueCount)
        {
            float current[4];
            CurrentValue(*t, part, current);
            for (int k = 0; k < width; ++k)
                if (std::fabs(set.constantValues[offset + uint32_t(k)] - current[k]) > 1e-5f)
                {
                    keep = i + 1;
                    break;
                }
        }
        offset += uint32_t(width);
    }
    return keep;
}

AnimatorGenericBindings* CreateAnimatorGenericBindings(const AnimationSetBindings& set, Transform& animatorTransform,
                                                       const animation::ControllerConstant* controller, bool allowConstantOptimisation,
                                                       memory::Allocator& allocator)
{
    AnimatorGenericBindings* result = memory::AllocateDefault<AnimatorGenericBindings>(allocator);
    std::vector<HierarchyTransform> hierarchy;
    CollectHierarchyTransforms(animatorTransform, hierarchy);

    std::vector<Transform*> found(set.transformBindingCount, nullptr);
    for (uint32_t i = 0; i < set.transformBindingCount; ++i)
        found[i] = FindByPath(hierarchy, set.transformBindings[i].path);
    const uint32_t kept = allowConstantOptimisation ? CountTransformBindingsToKeep(set, found.data()) : set.transformBindingCount;
    result->skipConstantCurves = allowConstantOptimisation && kept == set.animatedTransformCount;

    result->transforms = memory::AllocateArray<BoundTransform>(allocator, kept);
    result->transformCount = result->transforms != nullptr ? kept : 0;
    uint32_t counters[3] = {0, 0, 0};
    for (uint32_t i = 0; i < result->transformCount; ++i)
    {
        BoundTransform& bound = result->transforms[i];
        bound.part = set.transformBindings[i].attribute;
        bound.transform = found[i];
        if (bound.part < 1 || bound.part > 3)
            continue;
        const int32_t index = int32_t(counters[bound.part - 1]++);
        if (bound.transform == nullptr)
            continue;
        result->animatedParts |= bound.part == 1 ? 1u : (bound.part == 2 ? 2u : 8u);
        if (bound.transform->GetClassID() == ClassID_RectTransform)
            result->hasRectTransform = true;
        if (bound.transform == &animatorTransform)
            (bound.part == 1 ? result->rootPositionIndex : (bound.part == 2 ? result->rootRotationIndex : result->rootScaleIndex)) = index;
    }
    if (animatorTransform.GetClassID() == ClassID_RectTransform)
        result->hasRectTransform = true;
    for (uint32_t i = 0; i < result->transformCount; ++i)
        Watch(result->transforms[i].transform, *result);

    // Other properties through the binding cache, on the first transform with the binding's path.
    result->floats = memory::AllocateArray<BoundGenericCurve>(allocator, set.floatBindingCount);
    result->floatCount = result->floats != nullptr ? set.floatBindingCount : 0;
    result->pptrs = memory::AllocateArray<BoundGenericCurve>(allocator, set.pptrBindingCount);
    result->pptrCount = result->pptrs != nullptr ? set.pptrBindingCount : 0;
    if (GenericAnimationBindingCache* cache = GenericAnimationBindingCache::Get())
    {
        for (uint32_t i = 0; i < result->floatCount; ++i)
            if (Transform* t = FindByPath(hierarchy, set.floatBindings[i].path))
                if (cache->BindGeneric(set.floatBindings[i], *t, result->floats[i]) == -1)
                    result->floats[i] = BoundGenericCurve();
        for (uint32_t i = 0; i < result->pptrCount; ++i)
            if (Transform* t = FindByPath(hierarchy, set.pptrBindings[i].path))
                if (cache->BindPPtrGeneric(set.pptrBindings[i], *t, result->pptrs[i]) == -1)
                    result->pptrs[i] = BoundGenericCurve();
    }
    for (uint32_t i = 0; i < result->floatCount; ++i)
        Watch(result->floats[i].targetObject, *result);
    for (uint32_t i = 0; i < result->pptrCount; ++i)
        Watch(result->pptrs[i].targetObject, *result);

    const ValueArrayConstant& layout = *set.animationSet->valuesConstant;
    const uint32_t valueCount = layout.m_Count - set.transformBindingCount + kept;
    result->valuesConstant = CreateValueArrayConstantCopy(layout, valueCount, allocator);
    if (result->valuesConstant != nullptr)
    {
        result->defaultValues = CreateValueArray(*result->valuesConstant, allocator);
        if (result->defaultValues != nullptr)
        {
            CaptureDefaultValues(*result, *result->defaultValues);
            // The controller's parameter defaults for the values its curves animate.
            if (controller != nullptr && !controller->m_Values.IsNull() && !controller->m_DefaultValues.IsNull())
                for (uint32_t p = 0; p < set.animationSet->additionalCount; ++p)
                {
                    const int32_t floatIndex = set.animationSet->additionalIndexes[p];
                    const ValueConstant& parameter = controller->m_Values->m_ValueArray[p];
                    if (floatIndex >= 0 && parameter.m_Type == kFloatType && parameter.m_Index < controller->m_DefaultValues->m_FloatCount &&
                        uint32_t(floatIndex) < result->defaultValues->m_FloatCount)
                        result->defaultValues->m_FloatValues.Get()[floatIndex] = controller->m_DefaultValues->m_FloatValues.Get()[parameter.m_Index];
                }
        }
    }
    return result;
}

void DestroyAnimatorGenericBindings(AnimatorGenericBindings* bindings, memory::Allocator& allocator)
{
    if (bindings == nullptr)
        return;
    for (uint32_t i = 0; i < bindings->transformCount; ++i)
        Unwatch(bindings->transforms[i].transform, *bindings);
    for (uint32_t i = 0; i < bindings->floatCount; ++i)
        Unwatch(bindings->floats[i].targetObject, *bindings);
    for (uint32_t i = 0; i < bindings->pptrCount; ++i)
        Unwatch(bindings->pptrs[i].targetObject, *bindings);
    DestroyValueArray(bindings->defaultValues, allocator);
    DestroyValueArrayConstant(bindings->valuesConstant, allocator);
    allocator.Deallocate(bindings->transforms);
    allocator.Deallocate(bindings->floats);
    allocator.Deallocate(bindings->pptrs);
    allocator.Deallocate(bindings);
}

void CaptureDefaultValues(const AnimatorGenericBindings& bindings, ValueArray& defaults)
{
    uint32_t counters[3] = {0, 0, 0};
    for (uint32_t i = 0; i < bindings.transformCount; ++i)
    {
        const BoundTransform& bound = bindings.transforms[i];
        if (bound.part < 1 || bound.part > 3)
            continue;
        const uint32_t index = counters[bound.part - 1]++;
        if (bound.transform == nullptr)
            continue;
        const Transform& t = *bound.transform;
        if (bound.part == 1 && index < defaults.m_PositionCount)
            defaults.m_PositionValues.Get()[index] = Float4(t.GetLocalPosition(), 0);
        else if (bound.part == 2 && index < defaults.m_QuaternionCount)
        {
            const Quaternionf& q = t.GetLocalRotation();
            defaults.m_QuaternionValues.Get()[index] = math::float4(q.x, q.y, q.z, q.w);
        }
        else if (bound.part == 3 && index < defaults.m_ScaleCount)
            defaults.m_ScaleValues.Get()[index] = Float4(t.GetLocalScale(), 1);
    }
    for (uint32_t i = 0; i < bindings.floatCount && i < defaults.m_FloatCount; ++i)
        if (bindings.floats[i].kind != 0)
            defaults.m_FloatValues.Get()[i] = GetGenericCurveFloatValue(bindings.floats[i]);
    for (uint32_t i = 0; i < bindings.pptrCount && i < defaults.m_IntCount; ++i)
        if (bindings.pptrs[i].kind != 0)
            defaults.m_IntValues.Get()[i] = GetGenericCurvePPtrValue(bindings.pptrs[i]);
}

namespace
{
void WritePart(const AnimatorGenericBindings& bindings, const ValueArray& values, Transform* t, uint32_t part, uint32_t index)
{
    if (part == 1 && index < values.m_PositionCount)
    {
        const Vector3f p = Vector(values.m_PositionValues.Get()[index]);
        bindings.hasRectTransform ? t->SetLocalPositionDeferred(p) : t->StoreLocalPositionDeferred(p);
    }
    else if (part == 2 && index < values.m_QuaternionCount)
    {
        const math::float4& v = values.m_QuaternionValues.Get()[index];
        const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z + v.w * v.w);
        // A zero quaternion is the identity.
        const Quaternionf q = length > 0 ? Quaternionf(v.x / length, v.y / length, v.z / length, v.w / length) : Quaternionf(0, 0, 0, 1);
        bindings.hasRectTransform ? t->SetLocalRotationDeferred(q) : t->StoreLocalRotationDeferred(q);
    }
    else if (part == 3 && index < values.m_ScaleCount)
    {
        const Vector3f s = Vector(values.m_ScaleValues.Get()[index]);
        bindings.hasRectTransform ? t->SetLocalScaleDeferred(s) : t->StoreLocalScaleDeferred(s);
    }
}
} // namespace

void WriteTransformBindings(const AnimatorGenericBindings& bindings, const ValueArray& values, const Transform* skip)
{
    uint32_t counters[3] = {0, 0, 0};
    for (uint32_t i = 0; i < bindings.transformCount; ++i)
    {
        const BoundTransform& bound = bindings.transforms[i];
        if (bound.part < 1 || bound.part > 3)
            continue;
        const uint32_t index = counters[bound.part - 1]++;
        if (bound.transform != nullptr && bound.transform != skip)
            WritePart(bindings, values, bound.transform, bound.part, index);
    }
}

bool RootHasAnimatedParts(const AnimatorGenericBindings& bindings, bool rootMotionApplied)
{
    if (rootMotionApplied || (bindings.rootPositionIndex < 0 && bindings.rootRotationIndex < 0))
        return bindings.rootScaleIndex >= 0;
    return true;
}

void WriteRootTransformBindings(const AnimatorGenericBindings& bindings, const ValueArray& values, Transform& animatorTransform,
                                bool rootMotionApplied)
{
    if (!rootMotionApplied)
    {
        if (bindings.rootPositionIndex >= 0)
            WritePart(bindings, values, &animatorTransform, 1, uint32_t(bindings.rootPositionIndex));
        if (bindings.rootRotationIndex >= 0)
            WritePart(bindings, values, &animatorTransform, 2, uint32_t(bindings.rootRotationIndex));
    }
    if (bindings.rootScaleIndex >= 0)
        WritePart(bindings, values, &animatorTransform, 3, uint32_t(bindings.rootScaleIndex));
    FlushTransformChanges(animatorTransform);
}

void FlushTransformChanges(Transform& transform) { transform.FlushDeferredChanges(); }
