#pragma once
// A humanoid pose in muscle space: the root, the look-at, four limb goals, both hands and the body
// muscles and translation DoFs.
#include "Runtime/Animation/Core/Blob.h"
#include "Runtime/Animation/Core/Float4.h"

namespace animcore
{
namespace hand
{
enum
{
    kFingerDoFCount = 20
};

struct HandPose
{
    math::xform m_GrabX;
    StaticArray<float, kFingerDoFCount> m_DoFArray;
    float m_Override = 0;
    float m_CloseOpen = 0;
    float m_InOut = 0;
    float m_Grab = 0;

    DECLARE_BLOB_SERIALIZE(HandPose)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_GrabX, "m_GrabX");
        transfer.Transfer(m_DoFArray, "m_DoFArray");
        transfer.Transfer(m_Override, "m_Override");
        transfer.Transfer(m_CloseOpen, "m_CloseOpen");
        transfer.Transfer(m_InOut, "m_InOut");
        transfer.Transfer(m_Grab, "m_Grab");
    }
};
} // namespace hand

namespace human
{
enum
{
    kLastGoal = 4,
    kLastDoF = 52,
    kLastTDoF = 7
};

struct HumanGoal
{
    math::xform m_X;
    float m_WeightT = 0;
    float m_WeightR = 0;
    math::float4 m_HintT;
    float m_HintWeightT = 0;

    DECLARE_BLOB_SERIALIZE(HumanGoal)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_X, "m_X");
        transfer.Transfer(m_WeightT, "m_WeightT");
        transfer.Transfer(m_WeightR, "m_WeightR");
        transfer.Transfer(m_HintT, "m_HintT");
        transfer.Transfer(m_HintWeightT, "m_HintWeightT");
    }
};

struct HumanPose
{
    math::xform m_RootX;
    math::float4 m_LookAtPosition;
    math::float4 m_LookAtWeight;
    StaticArray<HumanGoal, kLastGoal> m_GoalArray;
    hand::HandPose m_LeftHandPose;
    hand::HandPose m_RightHandPose;
    StaticArray<float, kLastDoF> m_DoFArray;
    StaticArray<math::float4, kLastTDoF> m_TDoFArray;

    DECLARE_BLOB_SERIALIZE(HumanPose)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_RootX, "m_RootX");
        transfer.Transfer(m_LookAtPosition, "m_LookAtPosition");
        transfer.Transfer(m_LookAtWeight, "m_LookAtWeight");
        transfer.Transfer(m_GoalArray, "m_GoalArray");
        transfer.Transfer(m_LeftHandPose, "m_LeftHandPose");
        transfer.Transfer(m_RightHandPose, "m_RightHandPose");
        transfer.Transfer(m_DoFArray, "m_DoFArray");
        transfer.Transfer(m_TDoFArray, "m_TDoFArray");
    }
};
} // namespace human
} // namespace animcore
