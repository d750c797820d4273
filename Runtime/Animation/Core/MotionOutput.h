#pragma once
// The root motion of one evaluation: the step's time, velocities and the transforms later steps
// derive it from, the feet and target transforms of humanoid clips, and how mixers and layers
// combine it (accumulated by weight in a mixer, interpolated from layer to layer).
#include "Runtime/Animation/Core/ControllerConstant.h"
#include "Runtime/Animation/Core/Float4.h"

namespace animcore
{
namespace animation
{
struct MotionOutput
{
    float m_DeltaTime = 0;
    math::float4 m_Velocity;
    math::float4 m_AngularVelocity;
    math::xform m_PreviousMotionX;
    math::xform m_MotionX;
    math::xform m_MotionStartX;
    math::xform m_MotionStopX;
    math::xform m_PreviousRootX;
    math::xform m_LeftFootX;
    math::xform m_RightFootX;
    math::xform m_TargetX;
    float m_GravityWeight = 0;
    float m_PositionXZWeight = 0;
    float m_FootSpeeds[4] = {0, 0, 0, 0}; // left translation, left rotation, right translation, right rotation
};

inline bool HumanPoseMaskBit(const HumanPoseMask& mask, int bit)
{
    const uint32_t word = bit < 32 ? mask.word0 : (bit < 64 ? mask.word1 : mask.word2);
    return ((word >> (bit & 31)) & 1u) != 0;
}
HumanPoseMask HumanPoseMaskFull();

void MotionOutputReset(MotionOutput& out);
void MotionOutputClear(MotionOutput& out);
void MotionOutputCopy(MotionOutput& out, const MotionOutput& in, bool generic, bool human, const HumanPoseMask& mask);
void MotionOutputAccumulate(MotionOutput& out, const MotionOutput& in, bool generic, bool human, const HumanPoseMask& mask, float weight);
void MotionOutputNormalize(MotionOutput& out, bool generic, bool human, const HumanPoseMask& mask, float weightSum);
void MotionOutputBlend(MotionOutput& out, const MotionOutput& in, bool generic, bool human, const HumanPoseMask& mask, float weight);

math::float4 MotionOutputDeltaPosition(const MotionOutput& out);
math::float4 MotionOutputDeltaRotation(const MotionOutput& out);
math::xform MotionOutputDeltaX(const MotionOutput& out);
void MotionOutputSetVelocity(MotionOutput& out, const math::float4& deltaPosition);
void MotionOutputSetAngularVelocity(MotionOutput& out, const math::float4& deltaRotation);
void MotionOutputSetVelocities(MotionOutput& out, const math::xform& delta);
} // namespace animation
} // namespace animcore
