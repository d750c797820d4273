#include "Runtime/Animation/AnimatorBindings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <emmintrin.h>

#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/Director/Playable.h"
#include "Runtime/Animation/Core/AnimationSet.h"
#include "Runtime/Animation/Core/AvatarRuntime.h"
#include "Runtime/Animation/Core/PropertyNameIDs.h"
#include "Runtime/Animation/Core/Skeleton.h"
#include "Runtime/Animation/Core/AvatarConstant.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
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

// Every rotation written to a transform: normalised; a zero or non-finite quaternion is the identity.
// In one vector register: the squares summed in the order x, y, z, w as four scalar steps would, the
// square root as the instruction alone (std::sqrt also checks for errno), and the four divisions as
// one (each lane divides as the single division does).
inline __attribute__((always_inline)) Quaternionf NormalizedOrIdentity(const math::float4& q)
{
    const __m128 v = _mm_loadu_ps(&q.x);
    const __m128 squares = _mm_mul_ps(v, v);
    __m128 sum = _mm_add_ss(squares, _mm_shuffle_ps(squares, squares, _MM_SHUFFLE(1, 1, 1, 1)));
    sum = _mm_add_ss(sum, _mm_movehl_ps(squares, squares));
    sum = _mm_add_ss(sum, _mm_shuffle_ps(squares, squares, _MM_SHUFFLE(3, 3, 3, 3)));
    // Zero, negative, infinite or not a number: the sum's bits outside 1 .. the largest finite float.
    const uint32_t bits = uint32_t(_mm_cvtsi128_si32(_mm_castps_si128(sum)));
    if (bits - 1u >= 0x7f7fffffu)
        return Quaternionf(0, 0, 0, 1);
    Quaternionf r;
    _mm_storeu_ps(&r.x, _mm_div_ps(v, _mm_shuffle_ps(_mm_sqrt_ss(sum), _mm_sqrt_ss(sum), 0)));
    return r;
}

// Four rotations normalised as NormalizedOrIdentity normalises each: the same products, sums in the
// same order, square roots and divisions lane by lane, four rotations to a register.
inline __attribute__((always_inline)) void NormalizeFour(const math::float4* in, Quaternionf* out)
{
    const __m128 a = _mm_loadu_ps(&in[0].x), b = _mm_loadu_ps(&in[1].x), c = _mm_loadu_ps(&in[2].x), d = _mm_loadu_ps(&in[3].x);
    __m128 x = a, y = b, z = c, w = d;
    _MM_TRANSPOSE4_PS(x, y, z, w);
    const __m128 sum = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)), _mm_mul_ps(z, z)), _mm_mul_ps(w, w));
    // Zero, negative, infinite or not a number (every comparison with it false) give the identity.
    const __m128 usable = _mm_and_ps(_mm_cmpgt_ps(sum, _mm_setzero_ps()), _mm_cmple_ps(sum, _mm_set1_ps(std::numeric_limits<float>::max())));
    if (_mm_movemask_ps(usable) != 0xf)
    {
        for (int k = 0; k < 4; ++k)
            out[k] = NormalizedOrIdentity(in[k]);
        return;
    }
    const __m128 length = _mm_sqrt_ps(sum);
    _mm_storeu_ps(&out[0].x, _mm_div_ps(a, _mm_shuffle_ps(length, length, _MM_SHUFFLE(0, 0, 0, 0))));
    _mm_storeu_ps(&out[1].x, _mm_div_ps(b, _mm_shuffle_ps(length, length, _MM_SHUFFLE(1, 1, 1, 1))));
    _mm_storeu_ps(&out[2].x, _mm_div_ps(c, _mm_shuffle_ps(length, length, _MM_SHUFFLE(2, 2, 2, 2))));
    _mm_storeu_ps(&out[3].x, _mm_div_ps(d, _mm_shuffle_ps(length, length, _MM_SHUFFLE(3, 3, 3, 3))));
}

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

namespace
{
const skeleton::Skeleton* AvatarSkeletonOf(const animation::AvatarConstant* avatar)
{
    if (avatar == nullptr || avatar->m_AvatarSkeleton.IsNull() || avatar->m_AvatarSkeleton->m_Count == 0)
        return nullptr;
    return avatar->m_AvatarSkeleton.Get();
}

const skeleton::SkeletonPose* AvatarDefaultPoseOf(const animation::AvatarConstant& avatar)
{
    if (!avatar.m_DefaultPose.IsNull())
        return avatar.m_DefaultPose.Get();
    return avatar.m_AvatarSkeletonPose.IsNull() ? nullptr : avatar.m_AvatarSkeletonPose.Get();
}

// Whether skeleton node is a human bone of a human avatar.
bool IsHumanNode(const animation::AvatarConstant& avatar, int32_t node)
{
    return avatar.IsHuman() && node >= 0 && uint32_t(node) < avatar.m_HumanSkeletonReverseIndexCount &&
           !avatar.m_HumanSkeletonReverseIndexArray.IsNull() && avatar.m_HumanSkeletonReverseIndexArray[uint32_t(node)] != -1;
}

// Optimized mode: a path's node is the position of its hash among the avatar's skeleton name IDs.
int32_t NodeByName(const animation::AvatarConstant& avatar, uint32_t pathHash)
{
    if (avatar.m_SkeletonNameIDArray.IsNull())
        return -1;
    for (uint32_t i = 0; i < avatar.m_SkeletonNameIDCount; ++i)
        if (avatar.m_SkeletonNameIDArray[i] == pathHash)
            return int32_t(i);
    return -1;
}

// Each kept transform binding's value index, on the skeleton node of its path.
void MapSkeletonToValues(const AnimationSetBindings& set, uint32_t kept, const skeleton::Skeleton& skeleton, const Transform* const* bound,
                         animation::SkeletonBoneBinding* out)
{
    uint32_t counters[3] = {0, 0, 0};
    for (uint32_t i = 0; i < kept && i < set.transformBindingCount; ++i)
    {
        const uint32_t part = set.transformBindings[i].attribute;
        if (part < 1 || part > 3)
            continue;
        const int32_t index = int32_t(counters[part - 1]++);
        if (bound != nullptr && bound[i] == nullptr)
            continue;
        const int32_t node = skeleton::FindSkeletonNode(skeleton, set.transformBindings[i].path);
        if (node < 0)
            continue;
        animation::SkeletonBoneBinding& b = out[uint32_t(node)];
        (part == 1 ? b.position : (part == 2 ? b.rotation : b.scale)) = index;
    }
}

// Floats and object references through the binding cache, the value layout and the defaults.
void BindPropertiesAndValues(AnimatorGenericBindings& result, const AnimationSetBindings& set, uint32_t kept,
                             const std::vector<Transform*>& floatTargets, const std::vector<Transform*>& pptrTargets,
                             const animation::ControllerConstant* controller, memory::Allocator& allocator)
{
    result.floats = memory::AllocateArray<BoundGenericCurve>(allocator, set.floatBindingCount);
    result.floatCount = result.floats != nullptr ? set.floatBindingCount : 0;
    result.pptrs = memory::AllocateArray<BoundGenericCurve>(allocator, set.pptrBindingCount);
    result.pptrCount = result.pptrs != nullptr ? set.pptrBindingCount : 0;
    if (GenericAnimationBindingCache* cache = GenericAnimationBindingCache::Get())
    {
        for (uint32_t i = 0; i < result.floatCount; ++i)
            if (Transform* t = floatTargets[i])
                if (cache->BindGeneric(set.floatBindings[i], *t, result.floats[i]) == -1)
                    result.floats[i] = BoundGenericCurve();
        for (uint32_t i = 0; i < result.pptrCount; ++i)
            if (Transform* t = pptrTargets[i])
                if (cache->BindPPtrGeneric(set.pptrBindings[i], *t, result.pptrs[i]) == -1)
                    result.pptrs[i] = BoundGenericCurve();
    }
    for (uint32_t i = 0; i < result.floatCount; ++i)
        Watch(result.floats[i].targetObject, result);
    for (uint32_t i = 0; i < result.pptrCount; ++i)
        Watch(result.pptrs[i].targetObject, result);

    const ValueArrayConstant& layout = *set.animationSet->valuesConstant;
    const uint32_t valueCount = layout.m_Count - set.transformBindingCount + kept;
    result.valuesConstant = CreateValueArrayConstantCopy(layout, valueCount, allocator);
    if (result.valuesConstant == nullptr)
        return;
    result.defaultValues = CreateValueArray(*result.valuesConstant, allocator);
    if (result.defaultValues == nullptr)
        return;
    CaptureDefaultValues(result, *result.defaultValues);
    // The controller's parameter defaults for the values its curves animate.
    if (controller != nullptr && !controller->m_Values.IsNull() && !controller->m_DefaultValues.IsNull())
        for (uint32_t p = 0; p < set.animationSet->additionalCount; ++p)
        {
            const int32_t floatIndex = set.animationSet->additionalIndexes[p];
            const ValueConstant& parameter = controller->m_Values->m_ValueArray[p];
            if (floatIndex >= 0 && parameter.m_Type == kFloatType && parameter.m_Index < controller->m_DefaultValues->m_FloatCount &&
                uint32_t(floatIndex) < result.defaultValues->m_FloatCount)
                result.defaultValues->m_FloatValues.Get()[floatIndex] = controller->m_DefaultValues->m_FloatValues.Get()[parameter.m_Index];
        }
}

animation::SkeletonBoneBinding* CreateSkeletonValues(const skeleton::Skeleton& skeleton, memory::Allocator& allocator, uint32_t& count)
{
    animation::SkeletonBoneBinding* values = memory::AllocateArray<animation::SkeletonBoneBinding>(allocator, skeleton.m_Count);
    count = values != nullptr ? skeleton.m_Count : 0;
    for (uint32_t i = 0; i < count; ++i)
        values[i] = animation::SkeletonBoneBinding();
    return values;
}
} // namespace

AnimatorGenericBindings* CreateAnimatorGenericBindings(const AnimationSetBindings& set, Transform& animatorTransform,
                                                       const animation::AvatarConstant* avatar, const animation::ControllerConstant* controller,
                                                       bool allowConstantOptimisation, memory::Allocator& allocator)
{
    AnimatorGenericBindings* result = memory::AllocateDefault<AnimatorGenericBindings>(allocator);
    std::vector<HierarchyTransform> hierarchy;
    CollectHierarchyTransforms(animatorTransform, hierarchy);
    const skeleton::Skeleton* skeleton = AvatarSkeletonOf(avatar);

    std::vector<Transform*> found(set.transformBindingCount, nullptr);
    for (uint32_t i = 0; i < set.transformBindingCount; ++i)
    {
        found[i] = FindByPath(hierarchy, set.transformBindings[i].path);
        // The human pose drives the human bones.
        if (found[i] != nullptr && skeleton != nullptr && IsHumanNode(*avatar, skeleton::FindSkeletonNode(*skeleton, set.transformBindings[i].path)))
            found[i] = nullptr;
    }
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
    if (skeleton != nullptr)
    {
        result->skeletonValues = CreateSkeletonValues(*skeleton, allocator, result->skeletonValueCount);
        if (result->skeletonValues != nullptr)
            MapSkeletonToValues(set, result->transformCount, *skeleton, found.data(), result->skeletonValues);
    }

    // Other properties on the first transform with the binding's path.
    std::vector<Transform*> floatTargets(set.floatBindingCount), pptrTargets(set.pptrBindingCount);
    for (uint32_t i = 0; i < set.floatBindingCount; ++i)
        floatTargets[i] = FindByPath(hierarchy, set.floatBindings[i].path);
    for (uint32_t i = 0; i < set.pptrBindingCount; ++i)
        pptrTargets[i] = FindByPath(hierarchy, set.pptrBindings[i].path);
    BindPropertiesAndValues(*result, set, kept, floatTargets, pptrTargets, controller, allocator);
    return result;
}

AnimatorGenericBindings* CreateAnimatorGenericBindingsOptimized(const AnimationSetBindings& set, Transform& animatorTransform,
                                                                const animation::AvatarConstant& avatar,
                                                                const animation::ControllerConstant* controller, const AvatarBindings& avatarBindings,
                                                                bool allowConstantOptimisation, memory::Allocator& allocator)
{
    AnimatorGenericBindings* result = memory::AllocateDefault<AnimatorGenericBindings>(allocator);
    std::vector<HierarchyTransform> hierarchy;
    CollectHierarchyTransforms(animatorTransform, hierarchy);
    const skeleton::Skeleton* skeleton = AvatarSkeletonOf(&avatar);
    const skeleton::SkeletonPose* skeletonPose = avatar.m_AvatarSkeletonPose.IsNull() ? nullptr : avatar.m_AvatarSkeletonPose.Get();

    // The constant curves are compared with the avatar's skeleton pose.
    uint32_t kept = set.transformBindingCount;
    if (allowConstantOptimisation)
    {
        kept = set.animatedTransformCount;
        uint32_t offset = 0;
        for (uint32_t i = set.animatedTransformCount; i < set.transformBindingCount; ++i)
        {
            const uint32_t part = set.transformBindings[i].attribute;
            const int width = Width(part);
            const int32_t node = skeleton != nullptr ? skeleton::FindSkeletonNode(*skeleton, set.transformBindings[i].path) : -1;
            if (node >= 0 && skeletonPose != nullptr && uint32_t(node) < skeletonPose->m_Count && width > 0 &&
                offset + uint32_t(width) <= set.constantValueCount)
            {
                const math::xform& x = skeletonPose->m_X[uint32_t(node)];
                const math::float4& v = part == 1 ? x.t : (part == 2 ? x.q : x.s);
                const float current[4] = {v.x, v.y, v.z, v.w};
                for (int k = 0; k < width; ++k)
                    if (std::fabs(set.constantValues[offset + uint32_t(k)] - current[k]) > 1e-5f)
                    {
                        kept = i + 1;
                        break;
                    }
            }
            offset += uint32_t(width);
        }
    }
    result->skipConstantCurves = allowConstantOptimisation && kept == set.animatedTransformCount;
    if (skeleton != nullptr)
    {
        result->skeletonValues = CreateSkeletonValues(*skeleton, allocator, result->skeletonValueCount);
        if (result->skeletonValues != nullptr)
            MapSkeletonToValues(set, kept, *skeleton, nullptr, result->skeletonValues);
    }

    // Exposed scales: nodes with a scale curve and the non-human nodes below them.
    if (skeleton != nullptr && result->skeletonValues != nullptr && avatarBindings.exposedCount > 0)
    {
        std::vector<uint8_t> marked(skeleton->m_Count, 0);
        for (uint32_t i = 0; i < skeleton->m_Count; ++i)
            marked[i] = result->skeletonValues[i].scale >= 0 ? 1 : 0;
        for (uint32_t i = 1; i < skeleton->m_Count; ++i)
        {
            const int32_t parent = skeleton->m_Node[i].m_ParentId;
            if (IsHumanNode(avatar, int32_t(i)))
                marked[i] = 0;
            else if (parent >= 0 && marked[uint32_t(parent)] != 0)
                marked[i] = 1;
        }
        result->exposedScale = memory::AllocateArray<uint8_t>(allocator, avatarBindings.exposedCount);
        result->exposedScaleCount = result->exposedScale != nullptr ? avatarBindings.exposedCount : 0;
        for (uint32_t e = 0; e < result->exposedScaleCount; ++e)
        {
            const int32_t node = avatarBindings.exposed[e].nodeByPath;
            result->exposedScale[e] = node >= 0 && uint32_t(node) < marked.size() ? marked[uint32_t(node)] : 0;
        }
    }

    // Properties bind on the transform that stands for the skeleton node of their path.
    auto targetOf = [&](uint32_t path) -> Transform* {
        const int32_t node = skeleton != nullptr ? skeleton::FindSkeletonNode(*skeleton, path) : -1;
        if (node < 0)
            return nullptr;
        for (const HierarchyTransform& entry : hierarchy)
            if (NodeByName(avatar, entry.pathHash) == node)
                return entry.transform;
        return nullptr;
    };
    std::vector<Transform*> floatTargets(set.floatBindingCount), pptrTargets(set.pptrBindingCount);
    for (uint32_t i = 0; i < set.floatBindingCount; ++i)
        floatTargets[i] = targetOf(set.floatBindings[i].path);
    for (uint32_t i = 0; i < set.pptrBindingCount; ++i)
        pptrTargets[i] = targetOf(set.pptrBindings[i].path);
    BindPropertiesAndValues(*result, set, kept, floatTargets, pptrTargets, controller, allocator);
    // The transform values start from the avatar's skeleton pose.
    if (result->defaultValues != nullptr && skeleton != nullptr && skeletonPose != nullptr && result->skeletonValues != nullptr)
        animation::ValuesFromSkeletonPose(skeleton->m_Count, *skeletonPose, result->skeletonValues, *result->defaultValues);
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
    allocator.Deallocate(bindings->skeletonValues);
    allocator.Deallocate(bindings->exposedScale);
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
inline __attribute__((always_inline)) void WritePart(const AnimatorGenericBindings& bindings, const ValueArray& values, Transform* t,
                                                     uint32_t part, uint32_t index)
{
    if (part == 1 && index < values.m_PositionCount)
    {
        const Vector3f p = Vector(values.m_PositionValues.Get()[index]);
        bindings.hasRectTransform ? t->SetLocalPositionDeferred(p) : t->StoreLocalPositionDeferred(p);
    }
    else if (part == 2 && index < values.m_QuaternionCount)
    {
        const Quaternionf q = NormalizedOrIdentity(values.m_QuaternionValues.Get()[index]);
        bindings.hasRectTransform ? t->SetLocalRotationDeferred(q) : t->StoreLocalRotationDeferred(q);
    }
    else if (part == 3 && index < values.m_ScaleCount)
    {
        const Vector3f s = Vector(values.m_ScaleValues.Get()[index]);
        bindings.hasRectTransform ? t->SetLocalScaleDeferred(s) : t->StoreLocalScaleDeferred(s);
    }
}

// Writes the run of bindings of one part that starts at b, with that part's values from source on
// (available of them): a plain loop with the part's store, no per-binding choice of part or setter.
// Bindings past the last value are skipped but still belong to the run. Answers the run's end.
template<uint32_t kPart, bool kChecked>
const BoundTransform* WriteRun(const BoundTransform* b, const BoundTransform* stop, const math::float4* source, uint32_t available,
                               const Transform* skip)
{
    const BoundTransform* const limit = size_t(stop - b) > available ? b + available : stop;
    const BoundTransform* end = b;
    while (end != limit && end->part == kPart)
        ++end;
    if constexpr (kPart == 2)
    {
        // Rotations are normalised four at a time first.
        union Normalized
        {
            Normalized() {} // filled before it is read
            Quaternionf q[4];
        } four;
        for (; end - b >= 4; b += 4, source += 4)
        {
            NormalizeFour(source, four.q);
            // Unrolled: each store then addresses its binding and rotation from b and the stack alone.
            auto store = [skip](Transform* t, const Quaternionf& q) {
                if (t != nullptr && t != skip)
                    kChecked ? t->SetLocalRotationDeferred(q) : t->StoreLocalRotationDeferred(q);
            };
            store(b[0].transform, four.q[0]);
            store(b[1].transform, four.q[1]);
            store(b[2].transform, four.q[2]);
            store(b[3].transform, four.q[3]);
        }
        for (; b != end; ++b, ++source)
            if (Transform* t = b->transform; t != nullptr && t != skip)
                kChecked ? t->SetLocalRotationDeferred(NormalizedOrIdentity(*source)) : t->StoreLocalRotationDeferred(NormalizedOrIdentity(*source));
    }
    else
        for (; b != end; ++b, ++source)
            if (Transform* t = b->transform; t != nullptr && t != skip)
            {
                if constexpr (kPart == 1)
                    kChecked ? t->SetLocalPositionDeferred(Vector(*source)) : t->StoreLocalPositionDeferred(Vector(*source));
                else
                    kChecked ? t->SetLocalScaleDeferred(Vector(*source)) : t->StoreLocalScaleDeferred(Vector(*source));
            }
    while (b != stop && b->part == kPart)
        ++b;
    return b;
}

template<bool kChecked>
void WriteRuns(const BoundTransform* bound, uint32_t count, const ValueArray& values, const Transform* skip)
{
    const BoundTransform* const stop = bound + count;
    // The bindings come sorted by part (binding order), so they form a few long runs; the value
    // index of each part counts the bindings of that part before it.
    uint32_t counters[3] = {0, 0, 0};
    const math::float4* const firsts[3] = {values.m_PositionValues.Get(), values.m_QuaternionValues.Get(), values.m_ScaleValues.Get()};
    const uint32_t counts[3] = {values.m_PositionCount, values.m_QuaternionCount, values.m_ScaleCount};
    for (const BoundTransform* b = bound; b != stop;)
    {
        const uint32_t part = b->part;
        if (part < 1 || part > 3)
        {
            ++b; // other parts carry no value
            continue;
        }
        const uint32_t at = counters[part - 1];
        const bool left = firsts[part - 1] != nullptr && at < counts[part - 1];
        const math::float4* source = left ? firsts[part - 1] + at : nullptr;
        const uint32_t available = left ? counts[part - 1] - at : 0;
        const BoundTransform* end = part == 1 ? WriteRun<1, kChecked>(b, stop, source, available, skip)
                                              : (part == 2 ? WriteRun<2, kChecked>(b, stop, source, available, skip) : WriteRun<3, kChecked>(b, stop, source, available, skip));
        counters[part - 1] += uint32_t(end - b);
        b = end;
    }
}
} // namespace

void PrefetchTransformBindings(const AnimatorGenericBindings& bindings)
{
    for (uint32_t i = 0; i < bindings.transformCount; ++i)
        if (const Transform* t = bindings.transforms[i].transform)
        {
            const char* values = reinterpret_cast<const char*>(&t->GetLocalRotation());
            PrefetchLine(values);
            PrefetchLine(values + 64);
        }
}

void WriteTransformBindings(const AnimatorGenericBindings& bindings, const ValueArray& values, const Transform* skip)
{
    // Rect transforms take the change-checking setters.
    if (bindings.hasRectTransform)
        WriteRuns<true>(bindings.transforms, bindings.transformCount, values, skip);
    else
        WriteRuns<false>(bindings.transforms, bindings.transformCount, values, skip);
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

// ---- Avatar bindings ----------------------------------------------------------------------------

namespace
{
void AvatarBoundObjectDestroyed(void* userData, Object* object, int eventKind)
{
    if (eventKind != kObjectEventWillDestroy)
        return;
    AvatarBindings& bindings = *static_cast<AvatarBindings*>(userData);
    for (uint32_t i = 0; i < bindings.skeletonCount; ++i)
        if (bindings.skeletonTransforms[i] == object)
            bindings.skeletonTransforms[i] = nullptr;
    for (uint32_t i = 0; i < bindings.exposedCount; ++i)
        if (bindings.exposed[i].transform == object)
            bindings.exposed[i].transform = nullptr;
}

void WatchAvatar(Object* object, AvatarBindings& bindings)
{
    if (object != nullptr && !object->HasEvent(&AvatarBoundObjectDestroyed, &bindings))
        object->AddEvent(&AvatarBoundObjectDestroyed, &bindings);
}

void UnwatchAvatar(Object* object, AvatarBindings& bindings)
{
    if (object != nullptr && object->HasEvent(&AvatarBoundObjectDestroyed, &bindings))
        object->RemoveEvent(&AvatarBoundObjectDestroyed, &bindings);
}
} // namespace

AvatarBindings* CreateAvatarBindings(Transform& animatorTransform, const animation::AvatarConstant& avatar, memory::Allocator& allocator)
{
    AvatarBindings* result = memory::AllocateDefault<AvatarBindings>(allocator);
    const skeleton::Skeleton* skeleton = AvatarSkeletonOf(&avatar);
    if (result == nullptr || skeleton == nullptr)
        return result;
    std::vector<HierarchyTransform> hierarchy;
    CollectHierarchyTransforms(animatorTransform, hierarchy);

    // The human bones and, from the first one, its ancestors up to the root.
    std::vector<uint8_t> marked(skeleton->m_Count, 0);
    if (avatar.IsHuman() && !avatar.m_HumanSkeletonIndexArray.IsNull())
    {
        for (uint32_t i = 0; i < avatar.m_HumanSkeletonIndexCount; ++i)
        {
            const int32_t node = avatar.m_HumanSkeletonIndexArray[i];
            if (node >= 0 && uint32_t(node) < skeleton->m_Count)
                marked[uint32_t(node)] = 1;
        }
        if (avatar.m_HumanSkeletonIndexCount > 0)
            for (int32_t node = avatar.m_HumanSkeletonIndexArray[0]; node >= 0 && uint32_t(node) < skeleton->m_Count;
                 node = skeleton->m_Node[uint32_t(node)].m_ParentId)
                marked[uint32_t(node)] = 1;
    }
    result->skeletonTransforms = memory::AllocateArray<Transform*>(allocator, skeleton->m_Count);
    result->skeletonCount = result->skeletonTransforms != nullptr ? skeleton->m_Count : 0;
    for (uint32_t i = 0; i < result->skeletonCount; ++i)
        result->skeletonTransforms[i] = nullptr;
    for (const HierarchyTransform& entry : hierarchy)
    {
        const int32_t node = skeleton::FindSkeletonNode(*skeleton, entry.pathHash);
        if (node < 0 || uint32_t(node) >= result->skeletonCount || marked[uint32_t(node)] == 0 || result->skeletonTransforms[node] != nullptr)
            continue;
        result->skeletonTransforms[node] = entry.transform;
        result->animatedParts = 3;
    }
    result->defaultPose = skeleton::CreateSkeletonPose(skeleton, allocator);
    if (result->defaultPose != nullptr)
    {
        if (const skeleton::SkeletonPose* pose = AvatarDefaultPoseOf(avatar))
            skeleton::SkeletonPoseCopy(pose, result->defaultPose);
        for (uint32_t i = 0; i < result->skeletonCount && i < result->defaultPose->m_Count; ++i)
            if (const Transform* t = result->skeletonTransforms[i])
            {
                const Quaternionf& q = t->GetLocalRotation();
                result->defaultPose->m_X[i].t = Float4(t->GetLocalPosition(), 0);
                result->defaultPose->m_X[i].q = math::float4(q.x, q.y, q.z, q.w);
            }
    }
    for (uint32_t i = 0; i < result->skeletonCount; ++i)
        WatchAvatar(result->skeletonTransforms[i], *result);
    return result;
}

AvatarBindings* CreateExposedTransformBindings(Transform& animatorTransform, const animation::AvatarConstant& avatar, memory::Allocator& allocator)
{
    AvatarBindings* result = memory::AllocateDefault<AvatarBindings>(allocator);
    const skeleton::Skeleton* skeleton = AvatarSkeletonOf(&avatar);
    if (result == nullptr)
        return result;
    std::vector<ExposedTransform> kept;
    for (int c = 0; c < animatorTransform.GetChildrenCount(); ++c)
    {
        Transform& child = animatorTransform.GetChild(c);
        const char* name = child.GetName();
        ExposedTransform entry;
        entry.transform = &child;
        entry.nodeByPath = NodeByName(avatar, AnimationNameHash(name));
        entry.writeNode = entry.nodeByPath;
        // A skinned mesh follows its root bone.
        if (skeleton != nullptr)
            if (Zorvo::GameObject* go = child.GetGameObjectPtr())
                if (SkinnedMeshRenderer* renderer = static_cast<SkinnedMeshRenderer*>(go->GetComponentExactClassID(ClassID_SkinnedMeshRenderer)))
                    if (Mesh* mesh = renderer->GetMesh())
                        if (mesh->GetRootBoneNameHash() != 0)
                        {
                            const int32_t node = skeleton::FindSkeletonNode(*skeleton, mesh->GetRootBoneNameHash());
                            if (node >= 0)
                                entry.writeNode = node;
                        }
        if (entry.writeNode != -1)
            kept.push_back(entry);
    }
    result->exposed = memory::AllocateArray<ExposedTransform>(allocator, kept.size());
    result->exposedCount = result->exposed != nullptr ? uint32_t(kept.size()) : 0;
    for (uint32_t i = 0; i < result->exposedCount; ++i)
    {
        result->exposed[i] = kept[i];
        WatchAvatar(kept[i].transform, *result);
    }
    if (skeleton != nullptr)
    {
        result->defaultPose = skeleton::CreateSkeletonPose(skeleton, allocator);
        if (result->defaultPose != nullptr)
            if (const skeleton::SkeletonPose* pose = AvatarDefaultPoseOf(avatar))
                skeleton::SkeletonPoseCopy(pose, result->defaultPose);
    }
    return result;
}

void DestroyAvatarBindings(AvatarBindings* bindings, memory::Allocator& allocator)
{
    if (bindings == nullptr)
        return;
    for (uint32_t i = 0; i < bindings->skeletonCount; ++i)
        UnwatchAvatar(bindings->skeletonTransforms[i], *bindings);
    for (uint32_t i = 0; i < bindings->exposedCount; ++i)
        UnwatchAvatar(bindings->exposed[i].transform, *bindings);
    skeleton::DestroySkeletonPose(bindings->defaultPose, allocator);
    allocator.Deallocate(bindings->skeletonTransforms);
    allocator.Deallocate(bindings->exposed);
    allocator.Deallocate(bindings);
}

void WriteSkeletonPoseToTransforms(const AvatarBindings& bindings, const skeleton::SkeletonPose& pose, uint32_t firstNode)
{
    const uint32_t n = std::min(bindings.skeletonCount, pose.m_Count);
    for (uint32_t i = firstNode; i < n; ++i)
    {
        Transform* t = bindings.skeletonTransforms[i];
        if (t == nullptr)
            continue;
        const math::xform& x = pose.m_X[i];
        t->StoreLocalPositionDeferred(Vector(x.t));
        t->StoreLocalRotationDeferred(NormalizedOrIdentity(x.q));
    }
}

void WriteExposedTransforms(const AvatarBindings& bindings, const AnimatorGenericBindings& generic, const skeleton::SkeletonPose& global)
{
    for (uint32_t i = 0; i < bindings.exposedCount; ++i)
    {
        const ExposedTransform& e = bindings.exposed[i];
        if (e.transform == nullptr || e.writeNode < 0 || uint32_t(e.writeNode) >= global.m_Count)
            continue;
        const math::xform& x = global.m_X[uint32_t(e.writeNode)];
        e.transform->SetPositionAndRotation(Vector(x.t), NormalizedOrIdentity(x.q));
        if (i < generic.exposedScaleCount && generic.exposedScale[i] != 0)
        {
            Vector3f parentScale(1, 1, 1);
            if (Transform* parent = e.transform->GetParent())
                parentScale = parent->GetLocalScale();
            auto divide = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
            e.transform->SetLocalScale(Vector3f(divide(x.s.x, parentScale.x), divide(x.s.y, parentScale.y), divide(x.s.z, parentScale.z)));
        }
    }
}
