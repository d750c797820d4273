#include "Runtime/Animation/Core/MuscleClip.h"

#include <algorithm>

#include <cmath>
#include <cstring>
#include <limits>

namespace animcore
{
namespace animation
{
void ClipMuscleConstantUpgrade(ClipMuscleConstant& constant) { constant.m_LoopTime = constant.m_LoopBlend; }

uint32_t ClipCurveCount(const Clip& clip)
{
    return clip.m_StreamedClip.curveCount + clip.m_DenseClip.m_CurveCount + clip.m_ConstantClip.m_DataCount;
}

uint32_t ClipCurveCount(const ClipMuscleConstant& constant)
{
    return constant.m_Clip.IsNull() ? 0 : ClipCurveCount(*constant.m_Clip);
}

namespace
{
bool StreamedClipIsValid(const StreamedClip& streamed)
{
    const uint32_t words = streamed.m_DataCount;
    if (words == 0)
        return true;
    if (streamed.data.IsNull())
        return false;
    const uint32_t* data = streamed.data.Get();
    uint64_t w = 0;
    float previous = -std::numeric_limits<float>::infinity();
    while (w < words)
    {
        if (w + 2 > words)
            return false;
        float time;
        std::memcpy(&time, &data[w], 4);
        int32_t count = int32_t(data[w + 1]);
        if (count < 1 || !(time >= previous) || w + 2 + 5 * uint64_t(count) > words)
            return false;
        for (int32_t k = 0; k < count; ++k)
            if (data[w + 2 + 5 * uint64_t(k)] >= streamed.curveCount)
                return false;
        previous = time;
        w += 2 + 5 * uint64_t(count);
    }
    return true;
}

bool DenseClipIsValid(const DenseClip& dense)
{
    if (dense.m_CurveCount == 0)
        return true;
    if (dense.m_FrameCount <= 0 || dense.m_SampleArray.IsNull())
        return false;
    return uint64_t(dense.m_FrameCount) * dense.m_CurveCount <= dense.m_SampleCount;
}
} // namespace

bool ValidateClipMuscleConstant(ClipMuscleConstant& constant)
{
    bool valid = true;
    if (!constant.m_Clip.IsNull())
    {
        Clip& clip = *constant.m_Clip;
        // Curve counts size the sampling memory and output: a streamed curve needs a key of five of
        // the data's words and a dense one a sample in every frame, so counts beyond the data read
        // are damage (they would ask for gigabytes).
        if (clip.m_StreamedClip.curveCount > clip.m_StreamedClip.m_DataCount)
        {
            clip.m_StreamedClip.curveCount = clip.m_StreamedClip.m_DataCount;
            valid = false;
        }
        if (clip.m_DenseClip.m_CurveCount > clip.m_DenseClip.m_SampleCount)
        {
            clip.m_DenseClip.m_CurveCount = clip.m_DenseClip.m_SampleCount;
            valid = false;
        }
        if (!StreamedClipIsValid(clip.m_StreamedClip))
        {
            // The curves stay counted (the binding numbers them) and sample 0.
            clip.m_StreamedClip.m_DataCount = 0;
            clip.m_StreamedClip.data.Reset();
            valid = false;
        }
        if (!DenseClipIsValid(clip.m_DenseClip))
        {
            clip.m_DenseClip.m_FrameCount = 0;
            clip.m_DenseClip.m_SampleCount = 0;
            clip.m_DenseClip.m_SampleArray.Reset();
            valid = false;
        }
        if (clip.m_ConstantClip.m_DataCount != 0 && clip.m_ConstantClip.data.IsNull())
        {
            clip.m_ConstantClip.m_DataCount = 0;
            valid = false;
        }
        if (!clip.m_Binding.IsNull() && clip.m_Binding->m_Count != 0 && clip.m_Binding->m_ValueArray.IsNull())
        {
            clip.m_Binding->m_Count = 0;
            valid = false;
        }
    }
    const int32_t curves = int32_t(ClipCurveCount(constant));
    for (int32_t& index : constant.m_IndexArray)
    {
        if (index < -1 || index >= curves)
        {
            index = -1;
            valid = false;
        }
    }
    if (constant.m_ValueArrayDeltaCount != 0 && constant.m_ValueArrayDelta.IsNull())
    {
        constant.m_ValueArrayDeltaCount = 0;
        valid = false;
    }
    return valid;
}

ClipMemory* CreateClipMemory(const Clip& clip, uint32_t totalCurveCount, memory::Allocator& allocator)
{
    ClipMemory* memory = memory::AllocateDefault<ClipMemory>(allocator);
    if (memory == nullptr)
        return nullptr;
    const uint32_t streamed = clip.m_StreamedClip.curveCount;
    memory->cacheCount = streamed;
    memory->cache = memory::AllocateArray<float>(allocator, size_t(streamed) * 5);
    memory->cachedTime = -std::numeric_limits<float>::infinity();
    memory->cursor = 0;
    int64_t constants = int64_t(totalCurveCount) - streamed - clip.m_DenseClip.m_CurveCount;
    if (constants > int64_t(clip.m_ConstantClip.m_DataCount))
        constants = clip.m_ConstantClip.m_DataCount;
    memory->constantCount = constants > 0 ? int32_t(constants) : 0;
    return memory;
}

void DestroyClipMemory(ClipMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    allocator.Deallocate(memory->cache);
    allocator.Deallocate(memory);
}

ClipOutput* CreateClipOutputOfCount(uint32_t count, memory::Allocator& allocator)
{
    ClipOutput* output = memory::AllocateDefault<ClipOutput>(allocator);
    if (output == nullptr)
        return nullptr;
    output->count = count;
    output->values = memory::AllocateArray<float>(allocator, count);
    return output;
}

ClipOutput* CreateClipOutput(const Clip& clip, memory::Allocator& allocator) { return CreateClipOutputOfCount(ClipCurveCount(clip), allocator); }

void DestroyClipOutput(ClipOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    allocator.Deallocate(output->values);
    allocator.Deallocate(output);
}

namespace
{
void SeekStreamed(const StreamedClip& streamed, float time, ClipMemory& memory)
{
    if (time == memory.cachedTime || memory.cache == nullptr)
        return;
    if (time < memory.cachedTime)
    {
        memory.cursor = 0;
        memory.cachedTime = -std::numeric_limits<float>::infinity();
    }
    const uint32_t* data = streamed.data.Get();
    const uint32_t words = streamed.m_DataCount;
    // The walk is bounded by the word count; frames were checked when the clip was read.
    uint32_t w = uint32_t(memory.cursor) / 4;
    while (w + 2 <= words)
    {
        float frameTime;
        std::memcpy(&frameTime, &data[w], 4);
        if (!(frameTime <= time))
            break;
        uint32_t count = data[w + 1];
        if (count > (words - w - 2) / 5)
            break;
        for (uint32_t k = 0; k < count; ++k)
        {
            const uint32_t* key = &data[w + 2 + 5 * k];
            if (key[0] >= memory.cacheCount)
                continue;
            float* entry = &memory.cache[key[0] * 5];
            entry[0] = frameTime;
            std::memcpy(&entry[1], &key[1], 16);
        }
        w += 2 + 5 * count;
    }
    memory.cursor = int32_t(w * 4);
    memory.cachedTime = time;
}

inline float EvaluateStreamed(const float* entry, float time)
{
    float d = time - entry[0];
    return ((entry[1] * d + entry[2]) * d + entry[3]) * d + entry[4];
}

inline void DenseFrames(const DenseClip& dense, float time, int32_t& a, int32_t& b, float& fraction)
{
    float f = (time - dense.m_BeginTime) * dense.m_SampleRate;
    float whole = std::trunc(f);
    fraction = f - whole;
    int32_t last = dense.m_FrameCount - 1;
    int32_t i = std::isfinite(whole) && std::fabs(whole) < 2e9f ? int32_t(whole) : (whole > 0 ? last : 0);
    a = i < 0 ? 0 : (i > last ? last : i);
    b = i + 1 > 0 ? i + 1 : 0;
    if (b > last)
        b = last;
    if (!std::isfinite(fraction))
        fraction = 0;
}
} // namespace

void SampleClip(const Clip& clip, float time, ClipMemory& memory, ClipOutput& output)
{
    float* out = output.values;
    uint32_t written = 0;
    const StreamedClip& streamed = clip.m_StreamedClip;
    if (streamed.curveCount != 0)
    {
        SeekStreamed(streamed, time, memory);
        const uint32_t n = memory.cache != nullptr ? streamed.curveCount : 0;
        for (uint32_t i = 0; i < n && written < output.count; ++i)
            out[written++] = EvaluateStreamed(&memory.cache[i * 5], time);
        for (uint32_t i = n; i < streamed.curveCount && written < output.count; ++i)
            out[written++] = 0;
    }
    const DenseClip& dense = clip.m_DenseClip;
    if (dense.m_CurveCount != 0)
    {
        if (dense.m_FrameCount > 0 && !dense.m_SampleArray.IsNull())
        {
            int32_t a, b;
            float r;
            DenseFrames(dense, time, a, b, r);
            const float* __restrict rowA = dense.m_SampleArray.Get() + size_t(a) * dense.m_CurveCount;
            const float* __restrict rowB = dense.m_SampleArray.Get() + size_t(b) * dense.m_CurveCount;
            // One loop over the row, four curves a step in one vector register (the compiler does not
            // vectorise a loop of unknown length at -O2); the output never overlaps the samples.
            const uint32_t n = std::min(dense.m_CurveCount, output.count - written);
            float* __restrict target = out + written;
            uint32_t c = 0;
            typedef float Lanes __attribute__((vector_size(16)));
            const Lanes weight = {r, r, r, r};
            for (; c + 4 <= n; c += 4)
            {
                Lanes a, b;
                std::memcpy(&a, rowA + c, sizeof(a));
                std::memcpy(&b, rowB + c, sizeof(b));
                const Lanes value = a + weight * (b - a);
                std::memcpy(target + c, &value, sizeof(value));
            }
            for (; c < n; ++c)
                target[c] = rowA[c] + r * (rowB[c] - rowA[c]);
            written += n;
        }
        else
            for (uint32_t c = 0; c < dense.m_CurveCount && written < output.count; ++c)
                out[written++] = 0;
    }
    const float* constants = clip.m_ConstantClip.data.Get();
    for (int32_t c = 0; c < memory.constantCount && written < output.count; ++c)
        out[written++] = constants[c];
}

float SampleClipCurve(const Clip& clip, float time, ClipMemory& memory, uint32_t curveIndex)
{
    const StreamedClip& streamed = clip.m_StreamedClip;
    if (curveIndex < streamed.curveCount)
    {
        SeekStreamed(streamed, time, memory);
        return memory.cache != nullptr ? EvaluateStreamed(&memory.cache[curveIndex * 5], time) : 0.0f;
    }
    uint32_t j = curveIndex - streamed.curveCount;
    const DenseClip& dense = clip.m_DenseClip;
    if (j < dense.m_CurveCount)
    {
        if (dense.m_FrameCount <= 0 || dense.m_SampleArray.IsNull())
            return 0.0f;
        int32_t a, b;
        float r;
        DenseFrames(dense, time, a, b, r);
        float va = dense.m_SampleArray[size_t(a) * dense.m_CurveCount + j];
        float vb = dense.m_SampleArray[size_t(b) * dense.m_CurveCount + j];
        return va + r * (vb - va);
    }
    j -= dense.m_CurveCount;
    return j < clip.m_ConstantClip.m_DataCount ? clip.m_ConstantClip.data[j] : 0.0f;
}
} // namespace animation
} // namespace animcore
