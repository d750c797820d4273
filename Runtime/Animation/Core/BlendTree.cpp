#include "Runtime/Animation/Core/BlendTree.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/Core/MuscleClip.h"

namespace animcore
{
namespace animation
{
BlendTreeInput* CreateBlendTreeInput(memory::Allocator& allocator) { return memory::AllocateDefault<BlendTreeInput>(allocator); }

void DestroyBlendTreeInput(BlendTreeInput* input, memory::Allocator& allocator)
{
    if (input != nullptr)
        allocator.Deallocate(input);
}

BlendTreeOutput* CreateBlendTreeOutput(uint32_t leafCapacity, memory::Allocator& allocator)
{
    BlendTreeOutput* output = memory::AllocateDefault<BlendTreeOutput>(allocator);
    if (output == nullptr)
        return nullptr;
    output->leaves = memory::AllocateArray<BlendTreeLeaf>(allocator, leafCapacity);
    output->leafCount = output->leaves != nullptr ? leafCapacity : 0;
    return output;
}

void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    allocator.Deallocate(output->leaves);
    allocator.Deallocate(output);
}

BlendTreeWorkspace* CreateBlendTreeWorkspace(uint32_t n, memory::Allocator& allocator)
{
    BlendTreeWorkspace* workspace = memory::AllocateDefault<BlendTreeWorkspace>(allocator);
    if (workspace == nullptr)
        return nullptr;
    workspace->nodeWeights = memory::AllocateArray<float>(allocator, n);
    workspace->childWeights = memory::AllocateArray<float>(allocator, n);
    workspace->indices = memory::AllocateArray<int32_t>(allocator, n);
    workspace->points = memory::AllocateArray<Vector2f>(allocator, n);
    workspace->count = workspace->nodeWeights != nullptr && workspace->childWeights != nullptr && workspace->points != nullptr ? n : 0;
    return workspace;
}

void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    allocator.Deallocate(workspace->nodeWeights);
    allocator.Deallocate(workspace->childWeights);
    allocator.Deallocate(workspace->indices);
    allocator.Deallocate(workspace->points);
    allocator.Deallocate(workspace);
}

uint32_t BlendTreeLeafCount(const BlendTreeConstant& tree)
{
    uint32_t n = 0;
    for (uint32_t i = 0; i < tree.m_NodeArray.size(); ++i)
        if (!tree.m_NodeArray.Pointer(i).IsNull() && tree.m_NodeArray[i].m_ClipID != 0xFFFFFFFFu)
            ++n;
    return n;
}

float Blend1dWeight(const float* t, uint32_t count, uint32_t i, float x)
{
    if (count == 0)
        return 0;
    x = std::clamp(x, std::min(t[0], t[count - 1]), std::max(t[0], t[count - 1]));
    float b;
    if (x >= t[i])
    {
        if (i + 1 == count)
            return 1;
        b = t[i + 1];
        if (x > b)
            return 0;
    }
    else
    {
        if (i == 0)
            return 1;
        b = t[i - 1];
        if (x < b)
            return 0;
    }
    const float d = t[i] - b;
    return d == 0 ? 1.0f : (x - b) / d;
}

namespace
{
bool IsZero(const Vector2f& v) { return v.x == 0 && v.y == 0; }
float Length(const Vector2f& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

void EqualWeights(float* weights, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i)
        weights[i] = 1.0f / float(n);
}

void SimpleDirectional(const Blend2dDataConstant& data, uint32_t n, float* weights, float px, float py)
{
    for (uint32_t i = 0; i < n; ++i)
        weights[i] = 0;
    if (n <= 1)
    {
        if (n == 1)
            weights[0] = 1;
        return;
    }
    const Vector2f* positions = data.m_ChildPositionArray.Get();
    if (px == 0 && py == 0)
    {
        for (uint32_t i = 0; i < n; ++i)
            if (IsZero(positions[i]))
            {
                weights[i] = 1;
                return;
            }
        EqualWeights(weights, n);
        return;
    }
    int32_t centre = -1, left = -1, right = -1;
    float bestLeft = -100000, bestRight = -100000;
    for (uint32_t i = 0; i < n; ++i)
    {
        const Vector2f& p = positions[i];
        if (IsZero(p))
        {
            if (centre >= 0)
                return; // two centres: no weights
            centre = int32_t(i);
            continue;
        }
        const float len = Length(p);
        const float ux = p.x / len, uy = p.y / len;
        const float r = ux * px + uy * py;
        const float c = ux * py - uy * px;
        if (c > 0)
        {
            if (r > bestLeft)
                bestLeft = r, left = int32_t(i);
        }
        else if (r > bestRight)
            bestRight = r, right = int32_t(i);
    }
    float l = 1;
    if (left >= 0 && right >= 0)
    {
        const Vector2f& a = positions[left];
        const Vector2f& b = positions[right];
        const float det = a.x * b.y - a.y * b.x;
        if (det == 0)
        {
            // Opposite children span no plane: no share can be solved, everyone gets the same.
            EqualWeights(weights, n);
            return;
        }
        float wa = (b.y * px - b.x * py) / det;
        float wb = (a.x * py - a.y * px) / det;
        l = 1 - wa - wb;
        if (l < 0)
        {
            l = 0;
            const float s = wa + wb;
            wa /= s;
            wb /= s;
        }
        else if (l > 1)
        {
            l = 1;
            wa = wb = 0;
        }
        weights[left] = wa;
        weights[right] = wb;
    }
    if (centre < 0)
    {
        for (uint32_t i = 0; i < n; ++i)
            weights[i] += l / float(n);
    }
    else
        weights[centre] = l;
}

const Vector2f& Pair(const Blend2dDataConstant& data, uint32_t n, uint32_t i, uint32_t j) { return data.m_ChildPairVectorArray[j * n + i]; }
float PairInv(const Blend2dDataConstant& data, uint32_t n, uint32_t i, uint32_t j) { return data.m_ChildPairAvgMagInvArray[j * n + i]; }

bool HasPairs(const Blend2dDataConstant& data, uint32_t n)
{
    return uint64_t(data.m_ChildPairVectorCount) >= uint64_t(n) * n && uint64_t(data.m_ChildPairAvgMagInvCount) >= uint64_t(n) * n &&
           data.m_ChildNeighborListCount >= n && data.m_ChildMagnitudeCount >= n;
}

void FreeformDirectional(const Blend2dDataConstant& data, uint32_t n, float* weights, Vector2f* points, float px, float py)
{
    const Vector2f* positions = data.m_ChildPositionArray.Get();
    const float d = std::sqrt(px * px + py * py);
    const bool inputZero = px == 0 && py == 0;
    for (uint32_t i = 0; i < n; ++i)
    {
        const Vector2f& p = positions[i];
        float a = 0;
        if (!inputZero && !IsZero(p))
        {
            const float c = std::clamp((px * p.x + py * p.y) / (d * Length(p)), -1.0f, 1.0f);
            a = std::acos(c);
            if (p.x * py - p.y * px < 0)
                a = -a;
        }
        points[i].x = a;
        points[i].y = d - data.m_ChildMagnitudeArray[i];
    }
    float sum = 0;
    for (uint32_t i = 0; i < n; ++i)
    {
        float w = 1 - std::fabs(points[i].x) / 3.14159265f;
        const MotionNeighborList& neighbours = data.m_ChildNeighborListArray[i];
        for (uint32_t k = 0; k < neighbours.m_Count; ++k)
        {
            const uint32_t j = neighbours.m_NeighborArray[k];
            if (j >= n)
                continue;
            float e = Pair(data, n, i, j).x;
            const float f = Pair(data, n, i, j).y;
            float l = points[i].x;
            if (IsZero(positions[i]))
                e = points[j].x;
            else if (IsZero(positions[j]))
                e = points[i].x;
            else if (e == 0 || inputZero)
                l = e;
            const float denominator = f * f + e * e;
            if (denominator == 0)
                continue;
            const float g = f * (d - data.m_ChildMagnitudeArray[i]) * PairInv(data, n, i, j);
            const float h = 1 - (g + e * l) / denominator;
            if (h <= 0)
            {
                w = 0;
                break;
            }
            w = std::min(w, h);
        }
        weights[i] = w;
        sum += w;
    }
    if (sum > 0)
        for (uint32_t i = 0; i < n; ++i)
            weights[i] /= sum;
    else
        EqualWeights(weights, n);
}

void FreeformCartesian(const Blend2dDataConstant& data, uint32_t n, float* weights, Vector2f* points, float px, float py)
{
    const Vector2f* positions = data.m_ChildPositionArray.Get();
    for (uint32_t i = 0; i < n; ++i)
    {
        points[i].x = px - positions[i].x;
        points[i].y = py - positions[i].y;
    }
    float sum = 0;
    for (uint32_t i = 0; i < n; ++i)
    {
        float w = 1;
        const MotionNeighborList& neighbours = data.m_ChildNeighborListArray[i];
        for (uint32_t k = 0; k < neighbours.m_Count; ++k)
        {
            const uint32_t j = neighbours.m_NeighborArray[k];
            if (j == i || j >= n)
                continue;
            const Vector2f& v = Pair(data, n, i, j);
            const float h = 1 - (points[i].x * v.x + points[i].y * v.y) * PairInv(data, n, i, j);
            if (h < 0)
            {
                w = 0;
                break;
            }
            w = std::min(w, h);
        }
        weights[i] = w;
        sum += w;
    }
    if (sum != 0)
    {
        const float inv = 1.0f / sum;
        for (uint32_t i = 0; i < n; ++i)
            weights[i] *= inv;
    }
    else
        EqualWeights(weights, n); // no child claims the point: share it out instead of dividing by zero
}

// The float value of a parameter; 0 for an ID that is not in the table.
float ParameterValue(const BlendTreeInput& input, uint32_t id)
{
    if (input.valuesConstant == nullptr || input.values == nullptr || id == 0xFFFFFFFFu)
        return 0;
    const int32_t index = AnimationBlob::FindIndexById(input.valuesConstant, id);
    if (index < 0)
        return 0;
    const uint32_t slot = input.valuesConstant->m_ValueArray[uint32_t(index)].m_Index;
    return slot < input.values->m_FloatCount ? input.values->m_FloatValues[slot] : 0.0f;
}
} // namespace

void ComputeBlendWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, float* weights, float x, float y)
{
    const uint32_t n = node.m_ChildCount;
    if (n == 0)
        return;
    switch (node.m_BlendType)
    {
    case 0:
        if (node.m_Blend1dData.IsNull() || node.m_Blend1dData->m_ChildThresholdCount < n)
        {
            EqualWeights(weights, n);
            return;
        }
        for (uint32_t i = 0; i < n; ++i)
            weights[i] = Blend1dWeight(node.m_Blend1dData->m_ChildThresholdArray.Get(), n, i, x);
        return;
    case 1:
    case 2:
    case 3:
    {
        const Blend2dDataConstant* data = node.m_Blend2dData.Get();
        if (data == nullptr || data->m_ChildPositionCount < n || (node.m_BlendType != 1 && !HasPairs(*data, n)) || workspace.count < n)
        {
            EqualWeights(weights, n);
            return;
        }
        if (node.m_BlendType == 1)
            SimpleDirectional(*data, n, weights, x, y);
        else if (node.m_BlendType == 2)
            FreeformDirectional(*data, n, weights, workspace.points, x, y);
        else
            FreeformCartesian(*data, n, weights, workspace.points, x, y);
        return;
    }
    default:
        return;
    }
}

void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input, BlendTreeOutput& output, BlendTreeWorkspace& workspace,
                       const BlendTreeClips& clips)
{
    for (uint32_t i = 0; i < output.leafCount; ++i)
        output.leaves[i].clipID = -1;
    output.duration = 0;
    const uint32_t nodeCount = std::min(tree.m_NodeArray.size(), workspace.count);
    if (nodeCount == 0)
    {
        output.duration = 1;
        return;
    }
    for (uint32_t i = 0; i < nodeCount; ++i)
        workspace.nodeWeights[i] = 0;
    workspace.nodeWeights[0] = 1;
    uint32_t used = 0;
    int32_t leafOrdinal = 0;
    float leafSum = 0;
    for (uint32_t i = 0; i < nodeCount; ++i)
    {
        if (tree.m_NodeArray.Pointer(i).IsNull())
            continue;
        const BlendTreeNodeConstant& node = tree.m_NodeArray[i];
        const float nodeWeight = workspace.nodeWeights[i];
        if (node.m_ClipID != 0xFFFFFFFFu)
        {
            if (nodeWeight > 0 && used < output.leafCount)
            {
                BlendTreeLeaf& leaf = output.leaves[used++];
                leaf.weight = nodeWeight;
                leaf.clipID = int32_t(node.m_ClipID);
                leaf.reciprocalDuration = node.m_Duration == 0 ? 1.0f : 1.0f / node.m_Duration;
                leaf.cycleOffset = node.m_CycleOffset;
                leaf.mirror = node.m_Mirror;
                leaf.leafIndex = leafOrdinal;
                const ClipMuscleConstant* clip = clips.lookup != nullptr ? clips.lookup(clips.userData, node.m_ClipID) : nullptr;
                const float length = clip != nullptr ? clip->m_StopTime - clip->m_StartTime : 0.0f;
                output.duration += std::fabs(length * node.m_Duration) * nodeWeight;
                leafSum += nodeWeight;
            }
            ++leafOrdinal;
            continue;
        }
        const uint32_t children = node.m_ChildCount;
        if (children == 0 || children > workspace.count)
            continue;
        if (node.m_BlendType <= 3)
        {
            // A parameter missing from the controller reads 0.
            const float x = ParameterValue(input, node.m_BlendEventID);
            const float y = node.m_BlendType == 0 ? 0.0f : ParameterValue(input, node.m_BlendEventYID);
            ComputeBlendWeights(node, workspace, workspace.childWeights, x, y);
        }
        else if (node.m_BlendType == 4)
        {
            const BlendDirectDataConstant* direct = node.m_BlendDirectData.Get();
            float total = 0;
            for (uint32_t k = 0; k < children; ++k)
            {
                const uint32_t id = direct != nullptr && k < direct->m_ChildBlendEventIDCount ? direct->m_ChildBlendEventIDArray[k] : 0xFFFFFFFFu;
                const float v = ParameterValue(input, id);
                workspace.childWeights[k] = std::max(v, 0.0f);
                total += v;
            }
            if (total > 1 && direct != nullptr && direct->m_NormalizedBlendValues)
                for (uint32_t k = 0; k < children; ++k)
                    workspace.childWeights[k] /= total;
        }
        else
            continue;
        for (uint32_t k = 0; k < children; ++k)
        {
            const uint32_t child = node.m_ChildIndices[k];
            if (child < nodeCount)
                workspace.nodeWeights[child] = workspace.childWeights[k] * nodeWeight;
        }
    }
    if (leafSum == 0)
        output.duration = 1;
    else if (leafSum < 1)
        output.duration /= leafSum;
}
} // namespace animation
} // namespace animcore
