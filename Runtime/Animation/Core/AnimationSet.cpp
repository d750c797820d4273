#include "Runtime/Animation/Core/AnimationSet.h"

#include <algorithm>

namespace animcore
{
namespace animation
{
AnimationSet* CreateAnimationSet(uint32_t clipCount, uint32_t layerCount, uint32_t additionalCount, memory::Allocator& allocator)
{
    AnimationSet* set = memory::AllocateDefault<AnimationSet>(allocator);
    if (set == nullptr)
        return nullptr;
    set->clips = memory::AllocateArray<AnimationSetClip>(allocator, clipCount);
    set->clipCount = set->clips != nullptr ? clipCount : 0;
    set->additionalIndexes = memory::AllocateArray<int32_t>(allocator, additionalCount);
    set->additionalCount = set->additionalIndexes != nullptr ? additionalCount : 0;
    for (uint32_t i = 0; i < set->additionalCount; ++i)
        set->additionalIndexes[i] = -1;
    set->layerMasks = memory::AllocateArray<ValueArrayMask*>(allocator, layerCount);
    set->layerCount = set->layerMasks != nullptr ? layerCount : 0;
    return set;
}

void DestroyAnimationSet(AnimationSet* set, memory::Allocator& allocator)
{
    if (set == nullptr)
        return;
    for (uint32_t l = 0; l < set->layerCount; ++l)
        DestroyValueArrayMask(set->layerMasks[l], allocator);
    for (uint32_t i = 0; i < set->clipCount; ++i)
    {
        AnimationSetClip& clip = set->clips[i];
        allocator.Deallocate(clip.positionIndex);
        allocator.Deallocate(clip.rotationIndex);
        allocator.Deallocate(clip.scaleIndex);
        allocator.Deallocate(clip.floatIndex);
        allocator.Deallocate(clip.intIndex);
    }
    allocator.Deallocate(set->clips);
    allocator.Deallocate(set->additionalIndexes);
    allocator.Deallocate(set->layerMasks);
    DestroyValueArrayConstant(set->valuesConstant, allocator);
    allocator.Deallocate(set);
}

AnimationSetMemory* CreateAnimationSetMemory(const AnimationSet& set, bool useStoredCounts, memory::Allocator& allocator)
{
    AnimationSetMemory* memory = memory::AllocateDefault<AnimationSetMemory>(allocator);
    if (memory == nullptr)
        return nullptr;
    memory->clipMemories = memory::AllocateArray<ClipMemory*>(allocator, set.clipCount);
    memory->clipCount = memory->clipMemories != nullptr ? set.clipCount : 0;
    uint32_t largest = 0;
    for (uint32_t i = 0; i < memory->clipCount; ++i)
    {
        const AnimationSetClip& entry = set.clips[i];
        if (entry.clip == nullptr || entry.muscleConstant == nullptr || entry.muscleConstant->m_Clip.IsNull())
            continue;
        const uint32_t count = useStoredCounts ? entry.curveCount : ClipCurveCount(*entry.muscleConstant);
        memory->clipMemories[i] = CreateClipMemory(*entry.muscleConstant->m_Clip, count, allocator);
        largest = std::max(largest, count);
    }
    memory->clipOutput = CreateClipOutputOfCount(largest, allocator);
    return memory;
}

void DestroyAnimationSetMemory(AnimationSetMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    for (uint32_t i = 0; i < memory->clipCount; ++i)
        DestroyClipMemory(memory->clipMemories[i], allocator);
    allocator.Deallocate(memory->clipMemories);
    DestroyClipOutput(memory->clipOutput, allocator);
    allocator.Deallocate(memory);
}
} // namespace animation
} // namespace animcore
