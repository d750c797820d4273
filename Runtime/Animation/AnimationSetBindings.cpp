#include "Runtime/Animation/AnimationSetBindings.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Core/AnimationSet.h"
#include "Runtime/Animation/Core/ClipEvaluation.h"
#include "Runtime/Animation/Core/ControllerConstant.h"
#include "Runtime/Animation/Core/PropertyNameIDs.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

using namespace animcore;
using namespace animcore::animation;

namespace
{
constexpr uint16_t kTransformClass = 4;
constexpr uint8_t kBuiltinAnimatorValue = 8;
constexpr uint32_t kMaxIndexedCurves = 32767;

bool IsTransform(const GenericBinding& b) { return b.classID == kTransformClass; }
int ClassKey(const GenericBinding& b) { return b.classID == kTransformClass ? -1 : int(b.classID); }

struct BindingLess
{
    bool operator()(const GenericBinding& a, const GenericBinding& b) const { return GenericBindingLess(a, b); }
};

enum BindingState
{
    kStateConstant,
    kStateVarying,
};

struct BindingEntry
{
    BindingState state = kStateConstant;
    float values[4] = {0, 0, 0, 0};
    int valueCount = 0;
    int32_t valueIndex = -1; // within its type
    uint32_t valueType = kLastType;
};

int16_t* NewIndexTable(uint32_t count, memory::Allocator& allocator)
{
    int16_t* table = memory::AllocateArray<int16_t>(allocator, count);
    for (uint32_t i = 0; i < count; ++i)
        table[i] = -1;
    return table;
}

const ClipMuscleConstant* MuscleOf(AnimationClip* clip) { return clip != nullptr ? clip->GetMuscleClip() : nullptr; }
} // namespace

int GenericBindingCurveCount(const GenericBinding& b)
{
    if (!IsTransform(b))
        return 1;
    return b.attribute == 2 ? 4 : (b.attribute == 1 || b.attribute == 3 ? 3 : 1);
}

bool GenericBindingLess(const GenericBinding& a, const GenericBinding& b)
{
    if (IsTransform(a) && IsTransform(b))
        return a.attribute != b.attribute ? a.attribute < b.attribute : a.path < b.path;
    if (ClassKey(a) != ClassKey(b))
        return ClassKey(a) < ClassKey(b);
    if (a.isPPtrCurve != b.isPPtrCurve)
        return a.isPPtrCurve < b.isPPtrCurve;
    if (a.customType != b.customType)
        return a.customType < b.customType;
    if (a.path != b.path)
        return a.path < b.path;
    if (a.script != b.script)
        return a.script < b.script;
    return a.attribute < b.attribute;
}

AnimationSetBindings* CreateAnimationSetBindings(AnimationClip* const* clips, uint32_t clipCount, uint32_t layerCount,
                                                 const ValueArrayConstant* parameters, memory::Allocator& allocator)
{
    const uint32_t parameterCount = parameters != nullptr ? parameters->m_Count : 0;
    AnimationSet* set = CreateAnimationSet(clipCount, layerCount, parameterCount, allocator);
    if (set == nullptr)
        return nullptr;
    AnimationSetBindings* result = memory::AllocateDefault<AnimationSetBindings>(allocator);
    result->animationSet = set;
    set->builderValue = 4;

    // Which clips take part: those with a muscle clip whose curves an int16 table can index.
    std::vector<const ClipMuscleConstant*> muscles(clipCount, nullptr);
    for (uint32_t c = 0; c < clipCount; ++c)
    {
        const ClipMuscleConstant* muscle = MuscleOf(clips[c]);
        if (muscle == nullptr || muscle->m_Clip.IsNull())
            continue;
        if (ClipCurveCount(*muscle) > kMaxIndexedCurves)
        {
            ErrorStringObject(FormatString("The animation clip '%s' has more than %u curves and cannot be played by an animator.",
                                           clips[c]->GetName(), kMaxIndexedCurves),
                              clips[c]->GetInstanceID());
            continue;
        }
        muscles[c] = muscle;
        set->clipFlags = set->clipFlags || HasMotionCurves(*muscle) || HasRootCurves(*muscle);
    }

    // The union of the bindings, with whether each is the same constant everywhere.
    std::map<GenericBinding, BindingEntry, BindingLess> entries;
    for (uint32_t c = 0; c < clipCount; ++c)
    {
        const ClipMuscleConstant* muscle = muscles[c];
        if (muscle == nullptr)
            continue;
        const Clip& data = *muscle->m_Clip;
        const uint32_t firstConstant = data.m_StreamedClip.curveCount + data.m_DenseClip.m_CurveCount;
        uint32_t curve = 0;
        for (const GenericBinding& b : clips[c]->GetBindingConstant().genericBindings)
        {
            const int width = GenericBindingCurveCount(b);
            auto found = entries.find(b);
            const bool isNew = found == entries.end();
            BindingEntry& entry = isNew ? entries[b] : found->second;
            const bool constant = IsTransform(b) && curve >= firstConstant && curve - firstConstant + uint32_t(width) <= data.m_ConstantClip.m_DataCount;
            if (!constant)
                entry.state = kStateVarying;
            else if (isNew)
            {
                entry.valueCount = width;
                for (int k = 0; k < width; ++k)
                    entry.values[k] = data.m_ConstantClip.data[curve - firstConstant + uint32_t(k)];
            }
            else if (entry.state == kStateConstant)
            {
                float here[4] = {0, 0, 0, 0};
                for (int k = 0; k < width; ++k)
                    here[k] = data.m_ConstantClip.data[curve - firstConstant + uint32_t(k)];
                if (entry.valueCount != width || std::memcmp(here, entry.values, sizeof(float) * size_t(width)) != 0)
                    entry.state = kStateVarying;
            }
            curve += uint32_t(width);
        }
    }

    // Varying bindings first, then the constant ones, each in binding order; values by type.
    std::vector<std::pair<const GenericBinding*, BindingEntry*>> ordered;
    for (int pass = 0; pass < 2; ++pass)
        for (auto& [binding, entry] : entries)
            if ((entry.state == kStateVarying) == (pass == 0))
                ordered.emplace_back(&binding, &entry);
    uint32_t positions = 0, rotations = 0, scales = 0, floats = 0, ints = 0;
    std::vector<GenericBinding> floatList, pptrList;
    std::vector<TransformBinding> transformList;
    std::vector<float> constants;
    uint32_t animatedTransforms = 0;
    for (auto& [binding, entry] : ordered)
    {
        if (IsTransform(*binding))
        {
            if (binding->attribute == 1)
                entry->valueType = kPositionType, entry->valueIndex = int32_t(positions++);
            else if (binding->attribute == 2)
                entry->valueType = kQuaternionType, entry->valueIndex = int32_t(rotations++);
            else if (binding->attribute == 3)
                entry->valueType = kScaleType, entry->valueIndex = int32_t(scales++);
            transformList.push_back({binding->path, binding->attribute});
            if (entry->state == kStateVarying)
                animatedTransforms = uint32_t(transformList.size());
            else
                constants.insert(constants.end(), entry->values, entry->values + entry->valueCount);
        }
        else if (binding->isPPtrCurve)
        {
            entry->valueType = kInt32Type;
            entry->valueIndex = int32_t(ints++);
            pptrList.push_back(*binding);
        }
        else if (!(binding->classID == ClassID_Animator && binding->customType == kBuiltinAnimatorValue))
        {
            entry->valueType = kFloatType;
            entry->valueIndex = int32_t(floats++);
            floatList.push_back(*binding);
        }
    }

    // The value layout: floats, object references, then the transforms in their order.
    const uint32_t valueCount = uint32_t(floatList.size() + pptrList.size() + transformList.size());
    ValueArrayConstant* layout = memory::AllocateDefault<ValueArrayConstant>(allocator);
    ValueConstant* values = memory::AllocateArray<ValueConstant>(allocator, valueCount);
    layout->m_Count = values != nullptr ? valueCount : 0;
    layout->m_ValueArray.Set(values);
    uint32_t v = 0;
    for (uint32_t i = 0; i < floatList.size(); ++i, ++v)
        values[v] = {floatList[i].attribute, 0, kFloatType, i};
    for (uint32_t i = 0; i < pptrList.size(); ++i, ++v)
        values[v] = {pptrList[i].attribute, 0, kInt32Type, i};
    uint32_t perType[3] = {0, 0, 0};
    for (const TransformBinding& t : transformList)
    {
        if (t.attribute >= 1 && t.attribute <= 3)
            values[v] = {t.path, 0, uint32_t(kPositionType + t.attribute - 1), perType[t.attribute - 1]++};
        else
            values[v] = {t.path, 0, kLastType, 0}; // carried without a value of its own
        ++v;
    }
    set->valuesConstant = layout;

    auto copyOut = [&](auto& list, auto*& out, uint32_t& count) {
        typedef std::remove_reference_t<decltype(list[0])> T;
        out = memory::AllocateArray<T>(allocator, list.size());
        count = out != nullptr ? uint32_t(list.size()) : 0;
        for (uint32_t i = 0; i < count; ++i)
            out[i] = list[i];
    };
    copyOut(floatList, result->floatBindings, result->floatBindingCount);
    copyOut(pptrList, result->pptrBindings, result->pptrBindingCount);
    copyOut(transformList, result->transformBindings, result->transformBindingCount);
    copyOut(constants, result->constantValues, result->constantValueCount);
    result->animatedTransformCount = animatedTransforms;

    // Per clip: from each value to the clip's first curve for it.
    for (uint32_t c = 0; c < clipCount; ++c)
    {
        AnimationSetClip& clipEntry = set->clips[c];
        clipEntry.clip = clips[c];
        clipEntry.clipInstanceID = clips[c] != nullptr ? clips[c]->GetInstanceID() : 0;
        const ClipMuscleConstant* muscle = muscles[c];
        if (muscle == nullptr)
            continue;
        clipEntry.muscleConstant = muscle;
        clipEntry.pptrCurveMapping = &clips[c]->GetBindingConstant().pptrCurveMapping;
        clipEntry.positionIndex = NewIndexTable(positions, allocator);
        clipEntry.rotationIndex = NewIndexTable(rotations, allocator);
        clipEntry.scaleIndex = NewIndexTable(scales, allocator);
        clipEntry.floatIndex = NewIndexTable(floats, allocator);
        clipEntry.intIndex = NewIndexTable(ints, allocator);
        uint32_t curve = 0, evaluated = 0;
        for (const GenericBinding& b : clips[c]->GetBindingConstant().genericBindings)
        {
            const BindingEntry& entry = entries[b];
            const int16_t first = int16_t(curve);
            if (entry.valueIndex >= 0)
            {
                switch (entry.valueType)
                {
                case kPositionType: clipEntry.positionIndex[entry.valueIndex] = first; break;
                case kQuaternionType: clipEntry.rotationIndex[entry.valueIndex] = first; break;
                case kScaleType: clipEntry.scaleIndex[entry.valueIndex] = first; break;
                case kFloatType: clipEntry.floatIndex[entry.valueIndex] = first; break;
                case kInt32Type: clipEntry.intIndex[entry.valueIndex] = first; break;
                default: break;
                }
            }
            curve += uint32_t(GenericBindingCurveCount(b));
            if (entry.state == kStateVarying)
                evaluated = curve;
        }
        for (int32_t index : muscle->m_IndexArray)
            if (index >= 0)
                evaluated = std::max(evaluated, uint32_t(index) + 1);
        clipEntry.curveCount = std::min(evaluated, ClipCurveCount(*muscle));
    }

    // Controller parameters animated by curves of the animator.
    if (parameters != nullptr)
        for (uint32_t i = 0; i < floatList.size(); ++i)
            if (floatList[i].classID == ClassID_Animator)
            {
                const int32_t parameter = AnimationBlob::FindIndexById(parameters, floatList[i].attribute);
                if (parameter >= 0 && uint32_t(parameter) < set->additionalCount)
                    set->additionalIndexes[parameter] = int32_t(i);
            }
    const int32_t gravity = AnimationBlob::FindIndexById(layout, GetAnimationValueNameID(kAnimationValueGravityWeight));
    set->gravityWeightIndex = gravity >= 0 ? int32_t(layout->m_ValueArray[uint32_t(gravity)].m_Index) : -1;
    return result;
}

AnimationSetBindings* CreateAnimationSetBindingsForClips(AnimationClip* const* clips, uint32_t clipCount, memory::Allocator& allocator)
{
    return CreateAnimationSetBindings(clips, clipCount, 1, nullptr, allocator);
}

AnimationSetBindings* CreateControllerAnimationSetBindings(const ControllerConstant& constant, AnimationClip* const* clips, uint32_t clipCount,
                                                           memory::Allocator& allocator)
{
    const uint32_t layers = constant.m_LayerArray.size();
    AnimationSetBindings* bindings = CreateAnimationSetBindings(clips, clipCount, layers, constant.m_Values.Get(), allocator);
    if (bindings == nullptr)
        return nullptr;
    AnimationSet& set = *bindings->animationSet;
    for (uint32_t l = 0; l < set.layerCount; ++l)
    {
        ValueArrayMask* mask = CreateValueArrayMask(*set.valuesConstant, allocator);
        set.layerMasks[l] = mask;
        const SkeletonMask* skeletonMask = constant.m_LayerArray.Pointer(l).IsNull() ? nullptr : constant.m_LayerArray[l].m_SkeletonMask.Get();
        if (skeletonMask == nullptr || skeletonMask->m_Count == 0)
        {
            ValueArrayMaskFill(*mask, true);
            continue;
        }
        ValueArrayMaskFill(*mask, false);
        auto inMask = [&](uint32_t id) {
            for (uint32_t e = 0; e < skeletonMask->m_Count; ++e)
                if (skeletonMask->m_Data[e].m_Weight > 0 && (skeletonMask->m_Data[e].m_PathHash == id || id == 0))
                    return true;
            return false;
        };
        for (uint32_t i = 0; i < set.valuesConstant->m_Count; ++i)
        {
            const ValueConstant& value = set.valuesConstant->m_ValueArray[i];
            const bool in = value.m_Type == kFloatType || inMask(value.m_ID);
            uint8_t* flags = nullptr;
            uint32_t count = 0;
            switch (value.m_Type)
            {
            case kFloatType: flags = mask->m_FloatValues.Get(), count = mask->m_FloatCount; break;
            case kInt32Type: flags = mask->m_IntValues.Get(), count = mask->m_IntCount; break;
            case kPositionType: flags = mask->m_PositionValues.Get(), count = mask->m_PositionCount; break;
            case kQuaternionType: flags = mask->m_QuaternionValues.Get(), count = mask->m_QuaternionCount; break;
            case kScaleType: flags = mask->m_ScaleValues.Get(), count = mask->m_ScaleCount; break;
            default: break;
            }
            if (flags != nullptr && value.m_Index < count)
                flags[value.m_Index] = in ? 1 : 0;
        }
    }
    return bindings;
}

void DestroyAnimationSetBindings(AnimationSetBindings* bindings, memory::Allocator& allocator)
{
    if (bindings == nullptr)
        return;
    DestroyAnimationSet(bindings->animationSet, allocator);
    allocator.Deallocate(bindings->floatBindings);
    allocator.Deallocate(bindings->pptrBindings);
    allocator.Deallocate(bindings->transformBindings);
    allocator.Deallocate(bindings->constantValues);
    allocator.Deallocate(bindings);
}
