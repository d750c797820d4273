#pragma once
// The clips a controller plays for one animator with what their evaluation needs: per clip the
// tables from the set's values to the clip's curves, the layout of the values, per-layer value
// masks, the map from controller parameters to animated floats; and the per-animator sampling
// memory of those clips.
#include "Runtime/Animation/Core/MuscleClip.h"
#include "Runtime/Animation/Core/ValueArrayOps.h"

namespace animcore
{
namespace animation
{
// Index tables map a value of the set to the first curve of the clip that drives it (-1: none).
struct AnimationSetClip
{
    const void* clip = nullptr; // the clip object, not owned
    const ClipMuscleConstant* muscleConstant = nullptr;
    uint32_t curveCount = 0;    // curves evaluated for the set
    int16_t* positionIndex = nullptr;
    int16_t* rotationIndex = nullptr;
    int16_t* scaleIndex = nullptr;
    int16_t* floatIndex = nullptr;
    int16_t* intIndex = nullptr;
    const void* pptrCurveMapping = nullptr; // the clip's object-reference table, not owned
    int32_t clipInstanceID = 0;
};

struct AnimationSet
{
    uint32_t layerCount = 0;
    uint32_t clipCount = 0;
    AnimationSetClip* clips = nullptr;
    uint32_t additionalCount = 0;
    int32_t* additionalIndexes = nullptr; // per controller parameter: the float value that animates it, or -1
    ValueArrayConstant* valuesConstant = nullptr;
    ValueArrayMask** layerMasks = nullptr;
    int32_t gravityWeightIndex = -1;
    int32_t builderValue = -1;
    bool clipFlags = false;
};

struct AnimationSetMemory
{
    uint32_t clipCount = 0;
    ClipMemory** clipMemories = nullptr;
    ClipOutput* clipOutput = nullptr;
};

AnimationSet* CreateAnimationSet(uint32_t clipCount, uint32_t layerCount, uint32_t additionalCount, memory::Allocator& allocator);
void DestroyAnimationSet(AnimationSet* set, memory::Allocator& allocator);
AnimationSetMemory* CreateAnimationSetMemory(const AnimationSet& set, bool useStoredCounts, memory::Allocator& allocator);
void DestroyAnimationSetMemory(AnimationSetMemory* memory, memory::Allocator& allocator);
} // namespace animation
} // namespace animcore
