#pragma once
// Operations on the animated values: creating tables, value arrays, masks and weights; copying
// values (whole, through index maps, under a mask); and the blending steps (weighted accumulation,
// completion with defaults, layers, additive differences).
#include "Runtime/Animation/Core/MuscleClip.h"
#include "Runtime/Animation/Core/ValueArray.h"

namespace animcore
{
// One flag per value of the integer, float, position, rotation and scale arrays (bools: none).
struct ValueArrayMask
{
    uint32_t m_BoolCount = 0;
    OffsetPtr<uint8_t> m_BoolValues;
    uint32_t m_IntCount = 0;
    OffsetPtr<uint8_t> m_IntValues;
    uint32_t m_FloatCount = 0;
    OffsetPtr<uint8_t> m_FloatValues;
    uint32_t m_PositionCount = 0;
    OffsetPtr<uint8_t> m_PositionValues;
    uint32_t m_QuaternionCount = 0;
    OffsetPtr<uint8_t> m_QuaternionValues;
    uint32_t m_ScaleCount = 0;
    OffsetPtr<uint8_t> m_ScaleValues;
};

// One weight per value of the same five arrays.
struct ValueArrayWeight
{
    uint32_t m_IntCount = 0;
    OffsetPtr<float> m_IntValues;
    uint32_t m_FloatCount = 0;
    OffsetPtr<float> m_FloatValues;
    uint32_t m_PositionCount = 0;
    OffsetPtr<float> m_PositionValues;
    uint32_t m_QuaternionCount = 0;
    OffsetPtr<float> m_QuaternionValues;
    uint32_t m_ScaleCount = 0;
    OffsetPtr<float> m_ScaleValues;
};

ValueArrayConstant* CreateValueArrayConstant(uint32_t type, uint32_t count, memory::Allocator& allocator);
ValueArrayConstant* CreateValueArrayConstantCopy(const ValueArrayConstant& constant, uint32_t count, memory::Allocator& allocator);
void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator);
ValueArray* CreateValueArray(const ValueArrayConstant& constant, memory::Allocator& allocator);
void DestroyValueArray(ValueArray* values, memory::Allocator& allocator);
ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant& constant, memory::Allocator& allocator);
void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& allocator);
ValueArrayWeight* CreateValueArrayWeight(const ValueArrayConstant& constant, memory::Allocator& allocator);
void DestroyValueArrayWeight(ValueArrayWeight* weights, memory::Allocator& allocator);

void ValueArrayMaskFill(ValueArrayMask& mask, bool flag);
void ValueArrayMaskClear(ValueArrayMask& mask);
void ValueArrayMaskCopy(ValueArrayMask& destination, const ValueArrayMask& source);
void ValueArrayMaskAnd(ValueArrayMask& destination, const ValueArrayMask& source);
void ValueArrayMaskInvert(ValueArrayMask& mask);
void ValueArrayWeightFill(ValueArrayWeight& weights, float weight);

void ValueArrayCopy(const ValueArray& source, ValueArray& destination);
void ValueArrayCopyRemapped(const ValueArrayConstant& sourceConstant, const ValueArray& source, const ValueArrayConstant& destinationConstant,
                            ValueArray& destination, const int32_t* mapBySource);
void ValueArrayCopyRemappedByDestination(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                                         const ValueArrayConstant& destinationConstant, ValueArray& destination, const int32_t* mapByDestination);
void ValueArrayCopyMasked(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask);

void ValueArrayAccumulateWeighted(ValueArray& accumulator, ValueArrayWeight& weights, ValueArrayMask& written, const ValueArray& source,
                                  const ValueArrayMask& mask, float weight);
void ValueArrayFinishWeighted(ValueArray& accumulator, const ValueArrayMask& written, const ValueArrayWeight& weights, const ValueArray* defaults);
void ValueArrayBlendLayer(const ValueArray& base, const ValueArray& layer, const ValueArrayMask& mask, bool additive, ValueArray& output,
                          ValueArrayMask& pending, float weight);
void ValueArraySubtractReference(const ValueArray& reference, ValueArray& values, const ValueArrayMask& mask);
void ValueArrayAddDifference(const ValueArray& a, const ValueArray& b, ValueArray& output, const ValueArrayMask& mask, float weight);

float ConstantClipGetValue(const animation::ConstantClip& clip, uint32_t index);

namespace quat
{
math::float4 Multiply(const math::float4& a, const math::float4& b);
math::float4 Conjugate(const math::float4& q);
// Reciprocal square root refined by two Newton steps; a zero quaternion gives identity.
math::float4 Normalize(const math::float4& q);
} // namespace quat
} // namespace animcore
