#pragma once
// Blend trees: the child weights of one blend node from one or two float parameters (one
// dimension, simple directional, freeform directional, freeform cartesian), and the evaluation of a
// whole tree into the leaves to play with their weights, time scales and cycle offsets.
#include "Runtime/Animation/Core/ControllerConstant.h"

namespace animcore
{
namespace animation
{
struct ClipMuscleConstant;

struct BlendTreeInput
{
    const ValueArrayConstant* valuesConstant = nullptr;
    const ValueArray* values = nullptr;
};

struct BlendTreeLeaf
{
    float weight = 0;
    int32_t clipID = 0; // -1: not used in this evaluation
    float reciprocalDuration = 1;
    bool mirror = false;
    float cycleOffset = 0;
    int32_t leafIndex = 0;
};

struct BlendTreeOutput
{
    BlendTreeLeaf* leaves = nullptr;
    uint32_t leafCount = 0; // capacity
    float duration = 0;
};

struct BlendTreeWorkspace
{
    float* nodeWeights = nullptr;
    float* childWeights = nullptr;
    int32_t* indices = nullptr;
    Vector2f* points = nullptr;
    uint32_t count = 0;
};

BlendTreeInput* CreateBlendTreeInput(memory::Allocator& allocator);
void DestroyBlendTreeInput(BlendTreeInput* input, memory::Allocator& allocator);
BlendTreeOutput* CreateBlendTreeOutput(uint32_t leafCapacity, memory::Allocator& allocator);
void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& allocator);
BlendTreeWorkspace* CreateBlendTreeWorkspace(uint32_t nodeCount, memory::Allocator& allocator);
void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& allocator);

// The number of nodes that carry a clip.
uint32_t BlendTreeLeafCount(const BlendTreeConstant& tree);

float Blend1dWeight(const float* thresholds, uint32_t count, uint32_t child, float x);
// Child weights of a node of type 0 to 3 (one per child into weights).
void ComputeBlendWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, float* weights, float x, float y);

// The muscle constant of a clip ID (null when the controller has no such clip or it has none).
typedef const ClipMuscleConstant* (*BlendTreeClipLookup)(void* userData, uint32_t clipID);
struct BlendTreeClips
{
    BlendTreeClipLookup lookup = nullptr;
    void* userData = nullptr;
};
void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input, BlendTreeOutput& output, BlendTreeWorkspace& workspace,
                       const BlendTreeClips& clips);
} // namespace animation
} // namespace animcore
