#pragma once
// A humanoid rig in the runtime's terms: which skeleton bone plays each of the 24 body roles, their
// masses, the finger mappings, attachment points, collision volumes and the twist, stretch and
// spacing settings.
#include "Runtime/Animation/Core/Skeleton.h"

namespace animcore
{
namespace human
{
enum Bones
{
    kHips = 0,
    kLeftUpperLeg,
    kRightUpperLeg,
    kLeftLowerLeg,
    kRightLowerLeg,
    kLeftFoot,
    kRightFoot,
    kSpine,
    kChest,
    kNeck,
    kHead,
    kLeftShoulder,
    kRightShoulder,
    kLeftUpperArm,
    kRightUpperArm,
    kLeftLowerArm,
    kRightLowerArm,
    kLeftHand,
    kRightHand,
    kLeftToes,
    kRightToes,
    kLeftEye,
    kRightEye,
    kJaw,
    kLastBone
};
} // namespace human

namespace hand
{
enum
{
    kLastPhalange = 15
};

struct Hand
{
    StaticArray<int32_t, kLastPhalange> m_HandBoneIndex;

    // Every bone index -1.
    Hand()
    {
        for (int32_t& index : m_HandBoneIndex)
            index = -1;
    }

    DECLARE_BLOB_SERIALIZE(Hand)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_HandBoneIndex, "m_HandBoneIndex");
    }
};
// All 15 indexes -1.
void HandInit(Hand* hand);
} // namespace hand

namespace human
{
struct Handle
{
    math::xform m_X;
    int32_t m_ParentHumanIndex = -1; // stored as "unsigned int"
    uint32_t m_ID = 0xFFFFFFFFu;

    DECLARE_BLOB_SERIALIZE(Handle)
    static constexpr bool kPackedTransfer = true;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_X, "m_X");
        transfer.Transfer(reinterpret_cast<uint32_t&>(m_ParentHumanIndex), "m_ParentHumanIndex");
        transfer.Transfer(m_ID, "m_ID");
    }
};

struct Collider
{
    math::xform m_X;
    int32_t m_Type = 1; // the four types are stored as "unsigned int"
    int32_t m_XMotionType = 0;
    int32_t m_YMotionType = 0;
    int32_t m_ZMotionType = 0;
    float m_MinLimitX = 0;
    float m_MaxLimitX = 0;
    float m_MaxLimitY = 0;
    float m_MaxLimitZ = 0;

    DECLARE_BLOB_SERIALIZE(Collider)
    static constexpr bool kPackedTransfer = true;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_X, "m_X");
        transfer.Transfer(reinterpret_cast<uint32_t&>(m_Type), "m_Type");
        transfer.Transfer(reinterpret_cast<uint32_t&>(m_XMotionType), "m_XMotionType");
        transfer.Transfer(reinterpret_cast<uint32_t&>(m_YMotionType), "m_YMotionType");
        transfer.Transfer(reinterpret_cast<uint32_t&>(m_ZMotionType), "m_ZMotionType");
        transfer.Transfer(m_MinLimitX, "m_MinLimitX");
        transfer.Transfer(m_MaxLimitX, "m_MaxLimitX");
        transfer.Transfer(m_MaxLimitY, "m_MaxLimitY");
        transfer.Transfer(m_MaxLimitZ, "m_MaxLimitZ");
    }
};

struct Human
{
    math::xform m_RootX;
    OffsetPtr<skeleton::Skeleton> m_Skeleton;
    OffsetPtr<skeleton::SkeletonPose> m_SkeletonPose;
    OffsetPtr<hand::Hand> m_LeftHand;
    OffsetPtr<hand::Hand> m_RightHand;
    uint32_t m_HandlesCount = 0;
    OffsetPtr<Handle> m_Handles;
    uint32_t m_ColliderCount = 0;
    OffsetPtr<Collider> m_ColliderArray;
    StaticArray<int32_t, kLastBone> m_HumanBoneIndex;
    StaticArray<float, kLastBone> m_HumanBoneMass;
    StaticArray<int32_t, kLastBone> m_ColliderIndex;
    float m_Scale = 1.0f;
    float m_ArmTwist = 0.5f;
    float m_ForeArmTwist = 0.5f;
    float m_UpperLegTwist = 0.5f;
    float m_LegTwist = 0.5f;
    float m_ArmStretch = 0.05f;
    float m_LegStretch = 0.05f;
    float m_FeetSpacing = 0.0f;
    bool m_HasLeftHand = false;
    bool m_HasRightHand = false;
    bool m_HasTDoF = false;

    // A default human: roles unmapped, the normalised mass table.
    Human();

    DECLARE_BLOB_SERIALIZE(Human)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_RootX, "m_RootX");
        transfer.Transfer(m_Skeleton, "m_Skeleton");
        transfer.Transfer(m_SkeletonPose, "m_SkeletonPose");
        transfer.Transfer(m_LeftHand, "m_LeftHand");
        transfer.Transfer(m_RightHand, "m_RightHand");
        TransferBlobArray(m_HandlesCount, m_Handles, "m_Handles", transfer);
        TransferBlobArray(m_ColliderCount, m_ColliderArray, "m_ColliderArray", transfer);
        transfer.Transfer(m_HumanBoneIndex, "m_HumanBoneIndex");
        transfer.Transfer(m_HumanBoneMass, "m_HumanBoneMass");
        transfer.Transfer(m_ColliderIndex, "m_ColliderIndex");
        transfer.Transfer(m_Scale, "m_Scale");
        transfer.Transfer(m_ArmTwist, "m_ArmTwist");
        transfer.Transfer(m_ForeArmTwist, "m_ForeArmTwist");
        transfer.Transfer(m_UpperLegTwist, "m_UpperLegTwist");
        transfer.Transfer(m_LegTwist, "m_LegTwist");
        transfer.Transfer(m_ArmStretch, "m_ArmStretch");
        transfer.Transfer(m_LegStretch, "m_LegStretch");
        transfer.Transfer(m_FeetSpacing, "m_FeetSpacing");
        transfer.Transfer(m_HasLeftHand, "m_HasLeftHand");
        transfer.Transfer(m_HasRightHand, "m_HasRightHand");
        transfer.Transfer(m_HasTDoF, "m_HasTDoF");
        transfer.Align();
    }
};

// The default mass weight of each body role, divided by the single-precision sum of the weights
// taken in role order.
float HumanBoneDefaultMass(int bone);
// Fills a human's defaults in place.
void HumanInit(Human* human);
Handle* CreateHandleArray(uint32_t count, memory::Allocator& allocator);
Collider* CreateColliderArray(uint32_t count, memory::Allocator& allocator);
// Indexes from data: bone roles inside the skeleton, colliders inside their array, handle parents
// among the roles, hand bones inside the skeleton.
bool HumanIsValid(const Human& human);
} // namespace human
} // namespace animcore
