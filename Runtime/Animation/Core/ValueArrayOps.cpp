#include "Runtime/Animation/Core/ValueArrayOps.h"
#include "Runtime/Animation/Core/Skeleton.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace animcore
{
namespace quat
{
// The skeleton code's quaternion operations serve the value arrays too.
math::float4 Multiply(const math::float4& a, const math::float4& b) { return xform_ops::QuatMul(a, b); }
math::float4 Conjugate(const math::float4& q) { return xform_ops::QuatConj(q); }
math::float4 Normalize(const math::float4& q) { return xform_ops::QuatNormalize(q); }
} // namespace quat

namespace
{
math::float4 Add(const math::float4& a, const math::float4& b) { return math::float4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
math::float4 Sub(const math::float4& a, const math::float4& b) { return math::float4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
math::float4 Scale(const math::float4& a, float s) { return math::float4(a.x * s, a.y * s, a.z * s, a.w * s); }
float Dot(const math::float4& a, const math::float4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

uint32_t CountOf(const ValueArrayConstant& constant, uint32_t type, uint32_t alsoType = 0)
{
    uint32_t n = 0;
    for (uint32_t i = 0; i < constant.m_Count; ++i)
        if (constant.m_ValueArray[i].m_Type == type || (alsoType != 0 && constant.m_ValueArray[i].m_Type == alsoType))
            ++n;
    return n;
}

template<class T>
void AllocateFilled(uint32_t& count, OffsetPtr<T>& pointer, uint32_t n, const T& value, memory::Allocator& allocator)
{
    count = n;
    T* p = memory::AllocateArray<T>(allocator, n);
    for (uint32_t i = 0; i < n; ++i)
        p[i] = value;
    pointer.Set(p);
}

// The typed element of entry (type, index); null for types without storage or indexes past the array.
template<class T>
T* At(uint32_t count, const OffsetPtr<T>& pointer, uint32_t index)
{
    return index < count ? pointer.Get() + index : nullptr;
}

bool CopyEntry(const ValueArray& source, uint32_t sourceIndex, ValueArray& destination, uint32_t destinationIndex, uint32_t type)
{
    switch (type)
    {
    case kFloatType:
        if (float* d = At(destination.m_FloatCount, destination.m_FloatValues, destinationIndex))
            if (const float* s = At(source.m_FloatCount, source.m_FloatValues, sourceIndex))
                return *d = *s, true;
        return false;
    case kInt32Type:
        if (int32_t* d = At(destination.m_IntCount, destination.m_IntValues, destinationIndex))
            if (const int32_t* s = At(source.m_IntCount, source.m_IntValues, sourceIndex))
                return *d = *s, true;
        return false;
    case kBoolType:
    case kTriggerType:
        if (bool* d = At(destination.m_BoolCount, destination.m_BoolValues, destinationIndex))
            if (const bool* s = At(source.m_BoolCount, source.m_BoolValues, sourceIndex))
                return *d = *s, true;
        return false;
    case kPositionType:
        if (math::float4* d = At(destination.m_PositionCount, destination.m_PositionValues, destinationIndex))
            if (const math::float4* s = At(source.m_PositionCount, source.m_PositionValues, sourceIndex))
                return *d = *s, true;
        return false;
    case kQuaternionType:
        if (math::float4* d = At(destination.m_QuaternionCount, destination.m_QuaternionValues, destinationIndex))
            if (const math::float4* s = At(source.m_QuaternionCount, source.m_QuaternionValues, sourceIndex))
                return *d = *s, true;
        return false;
    case kScaleType:
        if (math::float4* d = At(destination.m_ScaleCount, destination.m_ScaleValues, destinationIndex))
            if (const math::float4* s = At(source.m_ScaleCount, source.m_ScaleValues, sourceIndex))
                return *d = *s, true;
        return false;
    default: return false;
    }
}

template<class Mask>
void ForEachFlagArray(Mask& mask, void (*f)(uint8_t*, uint32_t, void*), void* user)
{
    f(mask.m_IntValues.Get(), mask.m_IntCount, user);
    f(mask.m_FloatValues.Get(), mask.m_FloatCount, user);
    f(mask.m_PositionValues.Get(), mask.m_PositionCount, user);
    f(mask.m_QuaternionValues.Get(), mask.m_QuaternionCount, user);
    f(mask.m_ScaleValues.Get(), mask.m_ScaleCount, user);
}

inline bool Flag(const OffsetPtr<uint8_t>& flags, uint32_t count, uint32_t i) { return i < count && flags[i] != 0; }
} // namespace

ValueArrayConstant* CreateValueArrayConstant(uint32_t type, uint32_t count, memory::Allocator& allocator)
{
    ValueArrayConstant* constant = memory::AllocateDefault<ValueArrayConstant>(allocator);
    constant->m_Count = count;
    ValueConstant* values = memory::AllocateArray<ValueConstant>(allocator, count);
    for (uint32_t i = 0; i < count; ++i)
        values[i] = ValueConstant{0, 0, type, i};
    constant->m_ValueArray.Set(values);
    return constant;
}

ValueArrayConstant* CreateValueArrayConstantCopy(const ValueArrayConstant& source, uint32_t count, memory::Allocator& allocator)
{
    count = std::min(count, source.m_Count);
    ValueArrayConstant* constant = memory::AllocateDefault<ValueArrayConstant>(allocator);
    constant->m_Count = count;
    ValueConstant* values = memory::AllocateArray<ValueConstant>(allocator, count);
    for (uint32_t i = 0; i < count; ++i)
        values[i] = source.m_ValueArray[i];
    constant->m_ValueArray.Set(values);
    return constant;
}

void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    allocator.Deallocate(constant->m_ValueArray.Get());
    allocator.Deallocate(constant);
}

ValueArray* CreateValueArray(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    ValueArray* values = memory::AllocateDefault<ValueArray>(allocator);
    AllocateFilled(values->m_BoolCount, values->m_BoolValues, CountOf(constant, kBoolType, kTriggerType), false, allocator);
    AllocateFilled(values->m_IntCount, values->m_IntValues, CountOf(constant, kInt32Type), int32_t(0), allocator);
    AllocateFilled(values->m_FloatCount, values->m_FloatValues, CountOf(constant, kFloatType), 0.0f, allocator);
    AllocateFilled(values->m_PositionCount, values->m_PositionValues, CountOf(constant, kPositionType), math::float4(0, 0, 0, 0), allocator);
    AllocateFilled(values->m_QuaternionCount, values->m_QuaternionValues, CountOf(constant, kQuaternionType), math::float4(0, 0, 0, 1), allocator);
    AllocateFilled(values->m_ScaleCount, values->m_ScaleValues, CountOf(constant, kScaleType), math::float4(1, 1, 1, 1), allocator);
    return values;
}

void DestroyValueArray(ValueArray* values, memory::Allocator& allocator)
{
    if (values == nullptr)
        return;
    allocator.Deallocate(values->m_BoolValues.Get());
    allocator.Deallocate(values->m_IntValues.Get());
    allocator.Deallocate(values->m_FloatValues.Get());
    allocator.Deallocate(values->m_PositionValues.Get());
    allocator.Deallocate(values->m_QuaternionValues.Get());
    allocator.Deallocate(values->m_ScaleValues.Get());
    allocator.Deallocate(values);
}

ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    ValueArrayMask* mask = memory::AllocateDefault<ValueArrayMask>(allocator);
    AllocateFilled(mask->m_IntCount, mask->m_IntValues, CountOf(constant, kInt32Type), uint8_t(0), allocator);
    AllocateFilled(mask->m_FloatCount, mask->m_FloatValues, CountOf(constant, kFloatType), uint8_t(0), allocator);
    AllocateFilled(mask->m_PositionCount, mask->m_PositionValues, CountOf(constant, kPositionType), uint8_t(0), allocator);
    AllocateFilled(mask->m_QuaternionCount, mask->m_QuaternionValues, CountOf(constant, kQuaternionType), uint8_t(0), allocator);
    AllocateFilled(mask->m_ScaleCount, mask->m_ScaleValues, CountOf(constant, kScaleType), uint8_t(0), allocator);
    return mask;
}

void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& allocator)
{
    if (mask == nullptr)
        return;
    allocator.Deallocate(mask->m_BoolValues.Get());
    allocator.Deallocate(mask->m_IntValues.Get());
    allocator.Deallocate(mask->m_FloatValues.Get());
    allocator.Deallocate(mask->m_PositionValues.Get());
    allocator.Deallocate(mask->m_QuaternionValues.Get());
    allocator.Deallocate(mask->m_ScaleValues.Get());
    allocator.Deallocate(mask);
}

ValueArrayWeight* CreateValueArrayWeight(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    ValueArrayWeight* weights = memory::AllocateDefault<ValueArrayWeight>(allocator);
    AllocateFilled(weights->m_IntCount, weights->m_IntValues, CountOf(constant, kInt32Type), 0.0f, allocator);
    AllocateFilled(weights->m_FloatCount, weights->m_FloatValues, CountOf(constant, kFloatType), 0.0f, allocator);
    AllocateFilled(weights->m_PositionCount, weights->m_PositionValues, CountOf(constant, kPositionType), 0.0f, allocator);
    AllocateFilled(weights->m_QuaternionCount, weights->m_QuaternionValues, CountOf(constant, kQuaternionType), 0.0f, allocator);
    AllocateFilled(weights->m_ScaleCount, weights->m_ScaleValues, CountOf(constant, kScaleType), 0.0f, allocator);
    return weights;
}

void DestroyValueArrayWeight(ValueArrayWeight* weights, memory::Allocator& allocator)
{
    if (weights == nullptr)
        return;
    allocator.Deallocate(weights->m_IntValues.Get());
    allocator.Deallocate(weights->m_FloatValues.Get());
    allocator.Deallocate(weights->m_PositionValues.Get());
    allocator.Deallocate(weights->m_QuaternionValues.Get());
    allocator.Deallocate(weights->m_ScaleValues.Get());
    allocator.Deallocate(weights);
}

void ValueArrayMaskFill(ValueArrayMask& mask, bool flag)
{
    uint8_t value = flag ? 1 : 0;
    ForEachFlagArray(
        mask,
        [](uint8_t* p, uint32_t n, void* v) {
            if (n != 0) // an empty array may have no storage
                std::memset(p, *static_cast<uint8_t*>(v), n);
        },
        &value);
}

void ValueArrayMaskClear(ValueArrayMask& mask) { ValueArrayMaskFill(mask, false); }

void ValueArrayMaskCopy(ValueArrayMask& destination, const ValueArrayMask& source)
{
    auto copy = [](uint8_t* d, uint32_t dn, const uint8_t* s, uint32_t sn) {
        for (uint32_t i = 0; i < dn; ++i)
            d[i] = i < sn ? s[i] : 0;
    };
    copy(destination.m_IntValues.Get(), destination.m_IntCount, source.m_IntValues.Get(), source.m_IntCount);
    copy(destination.m_FloatValues.Get(), destination.m_FloatCount, source.m_FloatValues.Get(), source.m_FloatCount);
    copy(destination.m_PositionValues.Get(), destination.m_PositionCount, source.m_PositionValues.Get(), source.m_PositionCount);
    copy(destination.m_QuaternionValues.Get(), destination.m_QuaternionCount, source.m_QuaternionValues.Get(), source.m_QuaternionCount);
    copy(destination.m_ScaleValues.Get(), destination.m_ScaleCount, source.m_ScaleValues.Get(), source.m_ScaleCount);
}

void ValueArrayMaskAnd(ValueArrayMask& destination, const ValueArrayMask& source)
{
    auto both = [](uint8_t* d, uint32_t dn, const uint8_t* s, uint32_t sn) {
        for (uint32_t i = 0; i < dn; ++i)
            d[i] = (d[i] != 0 && i < sn && s[i] != 0) ? 1 : 0;
    };
    both(destination.m_IntValues.Get(), destination.m_IntCount, source.m_IntValues.Get(), source.m_IntCount);
    both(destination.m_FloatValues.Get(), destination.m_FloatCount, source.m_FloatValues.Get(), source.m_FloatCount);
    both(destination.m_PositionValues.Get(), destination.m_PositionCount, source.m_PositionValues.Get(), source.m_PositionCount);
    both(destination.m_QuaternionValues.Get(), destination.m_QuaternionCount, source.m_QuaternionValues.Get(), source.m_QuaternionCount);
    both(destination.m_ScaleValues.Get(), destination.m_ScaleCount, source.m_ScaleValues.Get(), source.m_ScaleCount);
}

void ValueArrayMaskInvert(ValueArrayMask& mask)
{
    ForEachFlagArray(mask, [](uint8_t* p, uint32_t n, void*) {
        for (uint32_t i = 0; i < n; ++i)
            p[i] = p[i] != 0 ? 0 : 1;
    }, nullptr);
}

void ValueArrayWeightFill(ValueArrayWeight& weights, float weight)
{
    for (auto [count, pointer] : {std::pair{weights.m_IntCount, weights.m_IntValues.Get()}, std::pair{weights.m_FloatCount, weights.m_FloatValues.Get()},
                                  std::pair{weights.m_PositionCount, weights.m_PositionValues.Get()},
                                  std::pair{weights.m_QuaternionCount, weights.m_QuaternionValues.Get()},
                                  std::pair{weights.m_ScaleCount, weights.m_ScaleValues.Get()}})
        for (uint32_t i = 0; i < count; ++i)
            pointer[i] = weight;
}

void ValueArrayCopy(const ValueArray& source, ValueArray& destination)
{
    auto copy = [](auto* d, uint32_t dn, const auto* s, uint32_t sn) {
        for (uint32_t i = 0, n = std::min(dn, sn); i < n; ++i)
            d[i] = s[i];
    };
    copy(destination.m_BoolValues.Get(), destination.m_BoolCount, source.m_BoolValues.Get(), source.m_BoolCount);
    copy(destination.m_IntValues.Get(), destination.m_IntCount, source.m_IntValues.Get(), source.m_IntCount);
    copy(destination.m_FloatValues.Get(), destination.m_FloatCount, source.m_FloatValues.Get(), source.m_FloatCount);
    copy(destination.m_PositionValues.Get(), destination.m_PositionCount, source.m_PositionValues.Get(), source.m_PositionCount);
    copy(destination.m_QuaternionValues.Get(), destination.m_QuaternionCount, source.m_QuaternionValues.Get(), source.m_QuaternionCount);
    copy(destination.m_ScaleValues.Get(), destination.m_ScaleCount, source.m_ScaleValues.Get(), source.m_ScaleCount);
}

void ValueArrayCopyRemapped(const ValueArrayConstant& sourceConstant, const ValueArray& source, const ValueArrayConstant& destinationConstant,
                            ValueArray& destination, const int32_t* mapBySource)
{
    for (uint32_t i = 0; i < sourceConstant.m_Count; ++i)
    {
        const int32_t target = mapBySource[i];
        if (target < 0 || uint32_t(target) >= destinationConstant.m_Count)
            continue;
        const ValueConstant& from = sourceConstant.m_ValueArray[i];
        const ValueConstant& to = destinationConstant.m_ValueArray[uint32_t(target)];
        if (from.m_Type == to.m_Type)
            CopyEntry(source, from.m_Index, destination, to.m_Index, from.m_Type);
    }
}

void ValueArrayCopyRemappedByDestination(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                                         const ValueArrayConstant& destinationConstant, ValueArray& destination, const int32_t* mapByDestination)
{
    for (uint32_t i = 0; i < destinationConstant.m_Count; ++i)
    {
        const int32_t from = mapByDestination[i];
        if (from < 0 || uint32_t(from) >= sourceConstant.m_Count)
            continue;
        const ValueConstant& s = sourceConstant.m_ValueArray[uint32_t(from)];
        const ValueConstant& d = destinationConstant.m_ValueArray[i];
        if (s.m_Type == d.m_Type)
            CopyEntry(source, s.m_Index, destination, d.m_Index, d.m_Type);
    }
}

void ValueArrayCopyMasked(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask)
{
    auto copy = [](auto* d, uint32_t dn, const auto* s, uint32_t sn, const OffsetPtr<uint8_t>& flags, uint32_t fn) {
        for (uint32_t i = 0; i < dn; ++i)
            if (i < sn && Flag(flags, fn, i))
                d[i] = s[i];
    };
    copy(destination.m_PositionValues.Get(), destination.m_PositionCount, source.m_PositionValues.Get(), source.m_PositionCount,
         mask.m_PositionValues, mask.m_PositionCount);
    copy(destination.m_QuaternionValues.Get(), destination.m_QuaternionCount, source.m_QuaternionValues.Get(), source.m_QuaternionCount,
         mask.m_QuaternionValues, mask.m_QuaternionCount);
    copy(destination.m_ScaleValues.Get(), destination.m_ScaleCount, source.m_ScaleValues.Get(), source.m_ScaleCount, mask.m_ScaleValues,
         mask.m_ScaleCount);
    copy(destination.m_FloatValues.Get(), destination.m_FloatCount, source.m_FloatValues.Get(), source.m_FloatCount, mask.m_FloatValues,
         mask.m_FloatCount);
    copy(destination.m_IntValues.Get(), destination.m_IntCount, source.m_IntValues.Get(), source.m_IntCount, mask.m_IntValues, mask.m_IntCount);
    copy(destination.m_BoolValues.Get(), destination.m_BoolCount, source.m_BoolValues.Get(), source.m_BoolCount, mask.m_BoolValues,
         mask.m_BoolCount);
}

namespace
{
// The float part of a weighted accumulation. A flagged value not yet written starts from weight 0
// and value 0; every flagged value then gains w and w times the source. The pointers are taken once
// and four values go a step in one vector register, selecting instead of branching (the compiler
// does not vectorise a loop of unknown length at -O2); the results equal the one-by-one form.
void AccumulateFloatsWeighted(ValueArray& accumulator, ValueArrayWeight& weights, ValueArrayMask& written, const ValueArray& source,
                              const ValueArrayMask& mask, float w)
{
    // Values past the mask's count are not flagged.
    const uint32_t n = std::min({accumulator.m_FloatCount, source.m_FloatCount, mask.m_FloatCount});
    if (n == 0)
        return;
    float* __restrict acc = accumulator.m_FloatValues.Get();
    float* __restrict weight = weights.m_FloatValues.Get();
    uint8_t* __restrict done = written.m_FloatValues.Get();
    const float* __restrict src = source.m_FloatValues.Get();
    const uint8_t* __restrict flags = mask.m_FloatValues.Get();
    typedef float Lanes __attribute__((vector_size(16)));
    typedef int32_t Bits __attribute__((vector_size(16)));
    const Lanes wl = {w, w, w, w};
    const Lanes zero = {0, 0, 0, 0};
    uint32_t i = 0;
    // Whether one of four bytes read as a word is zero.
    auto anyZero = [](uint32_t v) { return ((v - 0x01010101u) & ~v & 0x80808080u) != 0; };
    for (; i + 4 <= n; i += 4)
    {
        uint32_t flagWord, doneWord;
        std::memcpy(&flagWord, flags + i, sizeof(flagWord));
        std::memcpy(&doneWord, done + i, sizeof(doneWord));
        if (!anyZero(flagWord) && (doneWord == 0 || !anyZero(doneWord)))
        {
            // All four flagged, and all four new or all four started: no selection needed.
            Lanes a, wt, s;
            std::memcpy(&s, src + i, sizeof(s));
            if (doneWord == 0)
            {
                a = zero;
                wt = zero;
                const uint32_t started = 0x01010101u;
                std::memcpy(done + i, &started, sizeof(started));
            }
            else
            {
                std::memcpy(&a, acc + i, sizeof(a));
                std::memcpy(&wt, weight + i, sizeof(wt));
            }
            wt = wt + wl;
            a = a + wl * s;
            std::memcpy(acc + i, &a, sizeof(a));
            std::memcpy(weight + i, &wt, sizeof(wt));
            continue;
        }
        const Bits on = {flags[i] != 0 ? -1 : 0, flags[i + 1] != 0 ? -1 : 0, flags[i + 2] != 0 ? -1 : 0, flags[i + 3] != 0 ? -1 : 0};
        const Bits had = {done[i] != 0 ? -1 : 0, done[i + 1] != 0 ? -1 : 0, done[i + 2] != 0 ? -1 : 0, done[i + 3] != 0 ? -1 : 0};
        Lanes a, wt, s;
        std::memcpy(&a, acc + i, sizeof(a));
        std::memcpy(&wt, weight + i, sizeof(wt));
        std::memcpy(&s, src + i, sizeof(s));
        const Lanes startWeight = had ? wt : zero;
        const Lanes startValue = had ? a : zero;
        const Lanes newWeight = startWeight + wl;
        const Lanes newValue = startValue + wl * s;
        wt = on ? newWeight : wt;
        a = on ? newValue : a;
        std::memcpy(acc + i, &a, sizeof(a));
        std::memcpy(weight + i, &wt, sizeof(wt));
        for (uint32_t k = 0; k < 4; ++k)
            done[i + k] = uint8_t(done[i + k] | (flags[i + k] != 0 ? 1 : 0));
    }
    for (; i < n; ++i)
    {
        if (flags[i] == 0)
            continue;
        if (done[i] == 0)
        {
            weight[i] = 0;
            acc[i] = 0;
            done[i] = 1;
        }
        weight[i] += w;
        acc[i] += w * src[i];
    }
}
} // namespace

void ValueArrayAccumulateWeighted(ValueArray& accumulator, ValueArrayWeight& weights, ValueArrayMask& written, const ValueArray& source,
                                  const ValueArrayMask& mask, float w)
{
    auto vectors = [&](math::float4* acc, uint32_t n, float* weight, uint8_t* writtenFlags, const math::float4* src, uint32_t sn,
                       const OffsetPtr<uint8_t>& flags, uint32_t fn, bool rotation) {
        for (uint32_t i = 0; i < n && i < sn; ++i)
        {
            if (!Flag(flags, fn, i))
                continue;
            if (writtenFlags[i] == 0)
            {
                weight[i] = 0;
                acc[i] = math::float4(0, 0, 0, 0);
                writtenFlags[i] = 1;
            }
            weight[i] += w;
            math::float4 add = Scale(src[i], w);
            if (rotation && Dot(acc[i], src[i]) < 0)
                add = Scale(add, -1);
            acc[i] = Add(acc[i], add);
        }
    };
    vectors(accumulator.m_PositionValues.Get(), accumulator.m_PositionCount, weights.m_PositionValues.Get(), written.m_PositionValues.Get(),
            source.m_PositionValues.Get(), source.m_PositionCount, mask.m_PositionValues, mask.m_PositionCount, false);
    vectors(accumulator.m_QuaternionValues.Get(), accumulator.m_QuaternionCount, weights.m_QuaternionValues.Get(),
            written.m_QuaternionValues.Get(), source.m_QuaternionValues.Get(), source.m_QuaternionCount, mask.m_QuaternionValues,
            mask.m_QuaternionCount, true);
    vectors(accumulator.m_ScaleValues.Get(), accumulator.m_ScaleCount, weights.m_ScaleValues.Get(), written.m_ScaleValues.Get(),
            source.m_ScaleValues.Get(), source.m_ScaleCount, mask.m_ScaleValues, mask.m_ScaleCount, false);
    AccumulateFloatsWeighted(accumulator, weights, written, source, mask, w);
    for (uint32_t i = 0; i < accumulator.m_IntCount && i < source.m_IntCount; ++i)
    {
        if (!Flag(mask.m_IntValues, mask.m_IntCount, i))
            continue;
        if (written.m_IntValues[i] == 0)
        {
            weights.m_IntValues[i] = -1;
            accumulator.m_IntValues[i] = 0;
            written.m_IntValues[i] = 1;
        }
        // The heaviest contribution wins; on equal weights the earlier one stays.
        if (w > weights.m_IntValues[i])
        {
            weights.m_IntValues[i] = w;
            accumulator.m_IntValues[i] = source.m_IntValues[i];
        }
    }
}

void ValueArrayFinishWeighted(ValueArray& accumulator, const ValueArrayMask& written, const ValueArrayWeight& weights, const ValueArray* defaults)
{
    if (defaults != nullptr)
    {
        auto vectors = [](math::float4* acc, uint32_t n, const float* weight, const OffsetPtr<uint8_t>& flags, uint32_t fn,
                          const math::float4* d, uint32_t dn, bool rotation) {
            for (uint32_t i = 0; i < n && i < dn; ++i)
            {
                if (!Flag(flags, fn, i) || !(weight[i] < 1))
                    continue;
                math::float4 add = Scale(d[i], 1 - weight[i]);
                if (rotation && Dot(acc[i], d[i]) < 0)
                    add = Scale(add, -1);
                acc[i] = Add(acc[i], add);
            }
        };
        vectors(accumulator.m_PositionValues.Get(), accumulator.m_PositionCount, weights.m_PositionValues.Get(), written.m_PositionValues,
                written.m_PositionCount, defaults->m_PositionValues.Get(), defaults->m_PositionCount, false);
        vectors(accumulator.m_QuaternionValues.Get(), accumulator.m_QuaternionCount, weights.m_QuaternionValues.Get(),
                written.m_QuaternionValues, written.m_QuaternionCount, defaults->m_QuaternionValues.Get(), defaults->m_QuaternionCount, true);
        vectors(accumulator.m_ScaleValues.Get(), accumulator.m_ScaleCount, weights.m_ScaleValues.Get(), written.m_ScaleValues,
                written.m_ScaleCount, defaults->m_ScaleValues.Get(), defaults->m_ScaleCount, false);
        const uint32_t n = std::min({accumulator.m_FloatCount, defaults->m_FloatCount, written.m_FloatCount});
        float* __restrict acc = accumulator.m_FloatValues.Get();
        const float* __restrict weight = weights.m_FloatValues.Get();
        const float* __restrict d = defaults->m_FloatValues.Get();
        const uint8_t* __restrict done = written.m_FloatValues.Get();
        for (uint32_t i = 0; i < n; ++i)
            if (done[i] != 0 && weight[i] < 1)
                acc[i] += d[i] * (1 - weight[i]);
    }
    for (uint32_t i = 0; i < accumulator.m_QuaternionCount; ++i)
        if (Flag(written.m_QuaternionValues, written.m_QuaternionCount, i))
            accumulator.m_QuaternionValues[i] = quat::Normalize(accumulator.m_QuaternionValues[i]);
}

void ValueArrayBlendLayer(const ValueArray& base, const ValueArray& layer, const ValueArrayMask& mask, bool additive, ValueArray& output,
                          ValueArrayMask& pending, float w)
{
    auto vectors = [&](const math::float4* b, const math::float4* l, math::float4* o, uint32_t n, const OffsetPtr<uint8_t>& flags, uint32_t fn,
                       OffsetPtr<uint8_t>& pendingFlags, uint32_t pn, bool rotation) {
        for (uint32_t i = 0; i < n; ++i)
        {
            if (!Flag(flags, fn, i))
                continue;
            const bool fromBase = Flag(pendingFlags, pn, i);
            const math::float4 start = fromBase ? b[i] : o[i];
            if (rotation)
            {
                if (additive)
                    o[i] = quat::Multiply(start, quat::Normalize(math::float4(w * l[i].x, w * l[i].y, w * l[i].z, l[i].w)));
                else if (w < 1)
                {
                    math::float4 target = Dot(l[i], start) < 0 ? Scale(l[i], -1) : l[i];
                    o[i] = quat::Normalize(Add(start, Scale(Sub(target, start), w)));
                }
                else
                    o[i] = l[i];
            }
            else if (additive)
                o[i] = Add(start, Scale(l[i], w));
            else if (w < 1)
                o[i] = Add(start, Scale(Sub(l[i], start), w));
            else
                o[i] = l[i];
            if (i < pn)
                pendingFlags[i] = 0;
        }
    };
    const uint32_t positions = std::min({output.m_PositionCount, base.m_PositionCount, layer.m_PositionCount});
    vectors(base.m_PositionValues.Get(), layer.m_PositionValues.Get(), output.m_PositionValues.Get(), positions, mask.m_PositionValues,
            mask.m_PositionCount, pending.m_PositionValues, pending.m_PositionCount, false);
    const uint32_t rotations = std::min({output.m_QuaternionCount, base.m_QuaternionCount, layer.m_QuaternionCount});
    vectors(base.m_QuaternionValues.Get(), layer.m_QuaternionValues.Get(), output.m_QuaternionValues.Get(), rotations, mask.m_QuaternionValues,
            mask.m_QuaternionCount, pending.m_QuaternionValues, pending.m_QuaternionCount, true);
    const uint32_t scales = std::min({output.m_ScaleCount, base.m_ScaleCount, layer.m_ScaleCount});
    vectors(base.m_ScaleValues.Get(), layer.m_ScaleValues.Get(), output.m_ScaleValues.Get(), scales, mask.m_ScaleValues, mask.m_ScaleCount,
            pending.m_ScaleValues, pending.m_ScaleCount, false);
    const uint32_t floats = std::min({output.m_FloatCount, base.m_FloatCount, layer.m_FloatCount});
    for (uint32_t i = 0; i < floats; ++i)
    {
        if (!Flag(mask.m_FloatValues, mask.m_FloatCount, i))
            continue;
        const float start = Flag(pending.m_FloatValues, pending.m_FloatCount, i) ? base.m_FloatValues[i] : output.m_FloatValues[i];
        const float l = layer.m_FloatValues[i];
        output.m_FloatValues[i] = additive ? l * w + start : (w < 1 ? l * w + (1 - w) * start : l);
        if (i < pending.m_FloatCount)
            pending.m_FloatValues[i] = 0;
    }
    const uint32_t ints = std::min({output.m_IntCount, base.m_IntCount, layer.m_IntCount});
    for (uint32_t i = 0; i < ints; ++i)
    {
        if (!Flag(mask.m_IntValues, mask.m_IntCount, i))
            continue;
        const int32_t start = Flag(pending.m_IntValues, pending.m_IntCount, i) ? base.m_IntValues[i] : output.m_IntValues[i];
        output.m_IntValues[i] = w > 0.5f ? layer.m_IntValues[i] : start;
        if (i < pending.m_IntCount)
            pending.m_IntValues[i] = 0;
    }
}

void ValueArraySubtractReference(const ValueArray& reference, ValueArray& values, const ValueArrayMask& mask)
{
    for (uint32_t i = 0; i < std::min(values.m_PositionCount, reference.m_PositionCount); ++i)
        if (Flag(mask.m_PositionValues, mask.m_PositionCount, i))
            values.m_PositionValues[i] = Sub(values.m_PositionValues[i], reference.m_PositionValues[i]);
    for (uint32_t i = 0; i < std::min(values.m_ScaleCount, reference.m_ScaleCount); ++i)
        if (Flag(mask.m_ScaleValues, mask.m_ScaleCount, i))
            values.m_ScaleValues[i] = Sub(values.m_ScaleValues[i], reference.m_ScaleValues[i]);
    for (uint32_t i = 0; i < std::min(values.m_FloatCount, reference.m_FloatCount); ++i)
        if (Flag(mask.m_FloatValues, mask.m_FloatCount, i))
            values.m_FloatValues[i] -= reference.m_FloatValues[i];
    for (uint32_t i = 0; i < std::min(values.m_QuaternionCount, reference.m_QuaternionCount); ++i)
        if (Flag(mask.m_QuaternionValues, mask.m_QuaternionCount, i))
            values.m_QuaternionValues[i] =
                quat::Normalize(quat::Multiply(quat::Conjugate(reference.m_QuaternionValues[i]), values.m_QuaternionValues[i]));
}

void ValueArrayAddDifference(const ValueArray& a, const ValueArray& b, ValueArray& output, const ValueArrayMask& mask, float w)
{
    for (uint32_t i = 0; i < std::min({output.m_PositionCount, a.m_PositionCount, b.m_PositionCount}); ++i)
        if (Flag(mask.m_PositionValues, mask.m_PositionCount, i))
            output.m_PositionValues[i] = Add(output.m_PositionValues[i], Scale(Sub(a.m_PositionValues[i], b.m_PositionValues[i]), w));
    for (uint32_t i = 0; i < std::min({output.m_ScaleCount, a.m_ScaleCount, b.m_ScaleCount}); ++i)
        if (Flag(mask.m_ScaleValues, mask.m_ScaleCount, i))
            output.m_ScaleValues[i] = Add(output.m_ScaleValues[i], Scale(Sub(a.m_ScaleValues[i], b.m_ScaleValues[i]), w));
    for (uint32_t i = 0; i < std::min({output.m_FloatCount, a.m_FloatCount, b.m_FloatCount}); ++i)
        if (Flag(mask.m_FloatValues, mask.m_FloatCount, i))
            output.m_FloatValues[i] += (a.m_FloatValues[i] - b.m_FloatValues[i]) * w;
    for (uint32_t i = 0; i < std::min({output.m_QuaternionCount, a.m_QuaternionCount, b.m_QuaternionCount}); ++i)
    {
        if (!Flag(mask.m_QuaternionValues, mask.m_QuaternionCount, i))
            continue;
        const math::float4 d = quat::Multiply(quat::Conjugate(b.m_QuaternionValues[i]), a.m_QuaternionValues[i]);
        output.m_QuaternionValues[i] =
            quat::Normalize(quat::Multiply(output.m_QuaternionValues[i], quat::Normalize(math::float4(w * d.x, w * d.y, w * d.z, d.w))));
    }
}

float ConstantClipGetValue(const animation::ConstantClip& clip, uint32_t index) { return clip.data[index]; }
} // namespace animcore
