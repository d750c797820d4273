#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Animation/Core/ValueArrayOps.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"

using namespace animcore;

namespace
{
// Two of each stored type: floats, ints, positions, rotations, scales and a bool and a trigger.
ValueArrayConstant* MixedConstant(memory::Allocator& allocator)
{
    ValueArrayConstant* c = CreateValueArrayConstant(kFloatType, 12, allocator);
    const uint32_t types[12] = {kFloatType, kFloatType, kInt32Type, kInt32Type, kPositionType, kPositionType,
                                kQuaternionType, kQuaternionType, kScaleType, kScaleType, kBoolType, kTriggerType};
    uint32_t next[16] = {};
    for (uint32_t i = 0; i < 12; ++i)
    {
        const uint32_t store = types[i] == kTriggerType ? uint32_t(kBoolType) : uint32_t(types[i]);
        c->m_ValueArray[i] = ValueConstant{100 + i, 0, types[i], next[store]++};
    }
    return c;
}
} // namespace

TEST(ValueArrays, CreationDefaultsAndCopies)
{
    memory::ChainedAllocator chain;
    ValueArrayConstant* c = MixedConstant(chain);
    ValueArray* v = CreateValueArray(*c, chain);
    EXPECT_EQ(v->m_BoolCount, 2u); // bools and triggers share their store
    EXPECT_EQ(v->m_FloatCount, 2u);
    EXPECT_EQ(v->m_QuaternionValues[1], math::float4(0, 0, 0, 1));
    EXPECT_EQ(v->m_ScaleValues[0], math::float4(1, 1, 1, 1));

    // A copy between arrays of different sizes copies the common prefix.
    ValueArrayConstant* small = CreateValueArrayConstant(kFloatType, 1, chain);
    ValueArray* one = CreateValueArray(*small, chain);
    one->m_FloatValues[0] = 7;
    ValueArrayCopy(*one, *v);
    EXPECT_EQ(v->m_FloatValues[0], 7);
    EXPECT_EQ(v->m_FloatValues[1], 0);

    // A remapped copy skips entries whose types differ.
    ValueArray* w = CreateValueArray(*c, chain);
    v->m_FloatValues[1] = 3;
    v->m_IntValues[0] = 9;
    const int32_t map[12] = {1, 2, 2, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    ValueArrayCopyRemapped(*c, *v, *c, *w, map);
    EXPECT_EQ(w->m_FloatValues[1], 7); // entry 0 (float 7) to entry 1 (float)
    EXPECT_EQ(w->m_IntValues[0], 9);   // entry 2 (int) to entry 2
    EXPECT_EQ(AnimationBlob::FindIndexById(c, 105), 5);
}

TEST(ValueArrays, FloatAccumulationEqualsTheOneByOneForm)
{
    // Random flags (any non-zero byte counts), random sources with signed zeros and five inputs of
    // which some are shorter than the accumulator or carry a shorter mask: every float, weight and
    // written flag equals, bit for bit, what the value-by-value rule gives.
    std::mt19937 random(34);
    std::uniform_int_distribution<int> coin(0, 3);
    std::uniform_real_distribution<float> value(-2, 2);
    const uint32_t counts[5] = {37, 37, 35, 37, 12};     // source float counts
    const uint32_t maskCounts[5] = {37, 30, 37, 37, 37}; // mask float counts
    memory::ChainedAllocator chain;
    ValueArrayConstant* full = CreateValueArrayConstant(kFloatType, 37, chain);
    ValueArray* acc = CreateValueArray(*full, chain);
    ValueArrayWeight* weights = CreateValueArrayWeight(*full, chain);
    ValueArrayMask* written = CreateValueArrayMask(*full, chain);
    std::vector<float> refAcc(37, 0), refWeight(37, 0);
    std::vector<uint8_t> refWritten(37, 0);
    for (uint32_t i = 0; i < 37; ++i)
        if (coin(random) == 0) // left over from an earlier input
        {
            written->m_FloatValues[i] = refWritten[i] = 1;
            weights->m_FloatValues[i] = refWeight[i] = 0.25f;
            acc->m_FloatValues[i] = refAcc[i] = value(random);
        }
    for (int k = 0; k < 5; ++k)
    {
        ValueArray* source = CreateValueArray(*CreateValueArrayConstant(kFloatType, counts[k], chain), chain);
        ValueArrayMask* mask = CreateValueArrayMask(*CreateValueArrayConstant(kFloatType, maskCounts[k], chain), chain);
        for (uint32_t i = 0; i < counts[k]; ++i)
            source->m_FloatValues[i] = coin(random) == 0 ? -0.0f : value(random);
        for (uint32_t i = 0; i < maskCounts[k]; ++i)
            mask->m_FloatValues[i] = k == 0 ? 1 : uint8_t(coin(random) == 0 ? 0 : coin(random) == 0 ? 200 : 1);
        const float w = k == 3 ? 0.0f : 0.1f * float(k + 1);
        for (uint32_t i = 0; i < std::min(counts[k], maskCounts[k]); ++i)
        {
            if (mask->m_FloatValues[i] == 0)
                continue;
            if (refWritten[i] == 0)
            {
                refWeight[i] = 0;
                refAcc[i] = 0;
                refWritten[i] = 1;
            }
            refWeight[i] += w;
            refAcc[i] += w * source->m_FloatValues[i];
        }
        ValueArrayAccumulateWeighted(*acc, *weights, *written, *source, *mask, w);
        for (uint32_t i = 0; i < 37; ++i)
        {
            EXPECT_EQ(written->m_FloatValues[i] != 0, refWritten[i] != 0) << k << " " << i;
            if (refWritten[i] == 0)
                continue;
            EXPECT_EQ(std::memcmp(&acc->m_FloatValues[i], &refAcc[i], sizeof(float)), 0) << k << " " << i << " " << acc->m_FloatValues[i];
            EXPECT_EQ(std::memcmp(&weights->m_FloatValues[i], &refWeight[i], sizeof(float)), 0) << k << " " << i;
        }
    }
}

TEST(ValueArrays, WeightedAccumulationAndLayers)
{
    memory::ChainedAllocator chain;
    ValueArrayConstant* c = MixedConstant(chain);
    ValueArray* acc = CreateValueArray(*c, chain);
    ValueArray* a = CreateValueArray(*c, chain);
    ValueArray* b = CreateValueArray(*c, chain);
    ValueArrayWeight* weights = CreateValueArrayWeight(*c, chain);
    ValueArrayMask* written = CreateValueArrayMask(*c, chain);
    ValueArrayMask* mask = CreateValueArrayMask(*c, chain);
    ValueArrayMaskFill(*mask, true);
    mask->m_FloatValues[1] = 0; // float 1 is written by nobody

    const float s = 0.70710677f;
    a->m_QuaternionValues[0] = math::float4(0, s, 0, s);
    b->m_QuaternionValues[0] = math::float4(0, -s, 0, -s); // the same rotation, opposite sign
    a->m_IntValues[0] = 1;
    b->m_IntValues[0] = 2;
    a->m_FloatValues[0] = 2;
    b->m_FloatValues[0] = 4;
    acc->m_FloatValues[1] = 42;
    ValueArrayAccumulateWeighted(*acc, *weights, *written, *a, *mask, 0.4f);
    ValueArrayAccumulateWeighted(*acc, *weights, *written, *b, *mask, 0.4f);
    ValueArrayFinishWeighted(*acc, *written, *weights, nullptr);
    EXPECT_NEAR(acc->m_QuaternionValues[0].y, s, 1e-5f);
    EXPECT_NEAR(acc->m_QuaternionValues[0].w, s, 1e-5f);
    EXPECT_EQ(acc->m_IntValues[0], 1); // equal weights: the earlier stays
    EXPECT_FLOAT_EQ(acc->m_FloatValues[0], 0.4f * 2 + 0.4f * 4);
    EXPECT_EQ(acc->m_FloatValues[1], 42); // not written, not touched
    EXPECT_EQ(written->m_FloatValues[1], 0);

    // With defaults the missing weight comes from them.
    ValueArray* defaults = CreateValueArray(*c, chain);
    defaults->m_FloatValues[0] = 10;
    ValueArrayFinishWeighted(*acc, *written, *weights, defaults);
    EXPECT_NEAR(acc->m_FloatValues[0], 2.4f + 10 * 0.2f, 1e-5f);

    // Layers: integers need more than half the weight; floats mix; the pending flag picks the base.
    ValueArray* out = CreateValueArray(*c, chain);
    ValueArrayMask* pending = CreateValueArrayMask(*c, chain);
    ValueArrayMaskFill(*pending, true);
    a->m_FloatValues[1] = 1;
    b->m_FloatValues[1] = 3;
    ValueArrayBlendLayer(*a, *b, *mask, false, *out, *pending, 0.5f);
    EXPECT_EQ(out->m_IntValues[0], 1);
    EXPECT_FLOAT_EQ(out->m_FloatValues[0], 3);
    EXPECT_EQ(pending->m_IntValues[0], 0);
    ValueArrayBlendLayer(*a, *b, *mask, true, *out, *pending, 0.5f);
    EXPECT_FLOAT_EQ(out->m_FloatValues[0], 3 + 4 * 0.5f); // the output, no longer pending, is the base

    // Additive differences: subtract a reference, add it back.
    ValueArray* v = CreateValueArray(*c, chain);
    v->m_PositionValues[0] = math::float4(1, 2, 3, 0);
    ValueArray* reference = CreateValueArray(*c, chain);
    reference->m_PositionValues[0] = math::float4(1, 1, 1, 0);
    ValueArraySubtractReference(*reference, *v, *mask);
    EXPECT_EQ(v->m_PositionValues[0], math::float4(0, 1, 2, 0));
    EXPECT_EQ(quat::Normalize(math::float4(0, 0, 0, 0)), math::float4(0, 0, 0, 1));
}

TEST(ValueArrays, StoredBoolsReadAsTrueOrFalse)
{
    memory::ChainedAllocator allocator;
    ValueArrayConstant* constant = memory::AllocateDefault<ValueArrayConstant>(allocator);
    constant->m_Count = 2;
    ValueConstant* entries = memory::AllocateArray<ValueConstant>(allocator, 2);
    entries[0] = ValueConstant();
    entries[0].m_Type = kBoolType;
    entries[0].m_Index = 0;
    entries[1] = entries[0];
    entries[1].m_Index = 1;
    constant->m_ValueArray.Set(entries);
    ValueArray* values = CreateValueArray(*constant, allocator);
    ASSERT_EQ(values->m_BoolCount, 2u);
    values->m_BoolValues.Get()[0] = true;
    values->m_BoolValues.Get()[1] = false;
    dynamic_array<uint8_t> bytes = WriteBase(*values);
    // The count, then the first bool's byte: a writer that stored 4 for true.
    ASSERT_EQ(bytes[4], 1);
    bytes[4] = 4;
    ValueArray read;
    MemoryCacheReader source(bytes);
    ReadTransfer transfer;
    transfer.SetAllocator(&allocator);
    transfer.GetCache().Init(&source, 0, bytes.size());
    transfer.Transfer(read, "Base");
    transfer.GetCache().End();
    ASSERT_EQ(read.m_BoolCount, 2u);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(read.m_BoolValues.Get())[0], 1);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(read.m_BoolValues.Get())[1], 0);
}
