#include "Runtime/Animation/Core/Human.h"

namespace animcore
{
namespace hand
{
void HandInit(Hand* hand)
{
    for (int32_t& index : hand->m_HandBoneIndex)
        index = -1;
}
} // namespace hand

namespace human
{
namespace
{
const float kHumanBoneMass[kLastBone] = {12.0f, 10.0f, 10.0f, 4.0f, 4.0f, 0.8f, 0.8f, 2.5f, 24.0f, 1.0f, 4.0f, 0.5f,
                                         0.5f,  2.0f,  2.0f,  1.5f, 1.5f, 0.5f, 0.5f, 0.2f, 0.2f,  0.0f, 0.0f, 0.0f};

float HumanMassSum()
{
    float sum = 0.0f;
    for (float mass : kHumanBoneMass)
        sum += mass;
    return sum;
}

// Every bone's share of the body mass, worked out once.
struct DefaultMasses
{
    float share[kLastBone];
    DefaultMasses()
    {
        const float sum = HumanMassSum();
        for (int i = 0; i < kLastBone; ++i)
            share[i] = kHumanBoneMass[i] / sum;
    }
};
const DefaultMasses& GetDefaultMasses()
{
    static const DefaultMasses masses;
    return masses;
}
} // namespace

float HumanBoneDefaultMass(int bone) { return GetDefaultMasses().share[bone]; }

Human::Human() { HumanInit(this); }

void HumanInit(Human* human)
{
    human->m_RootX = math::xform();
    human->m_Skeleton.Reset();
    human->m_SkeletonPose.Reset();
    human->m_LeftHand.Reset();
    human->m_RightHand.Reset();
    human->m_HandlesCount = 0;
    human->m_Handles.Reset();
    human->m_ColliderCount = 0;
    human->m_ColliderArray.Reset();
    const DefaultMasses& masses = GetDefaultMasses();
    for (int i = 0; i < kLastBone; ++i)
    {
        human->m_HumanBoneIndex[i] = -1;
        human->m_HumanBoneMass[i] = masses.share[i];
        human->m_ColliderIndex[i] = -1;
    }
    human->m_Scale = 1.0f;
    human->m_ArmTwist = 0.5f;
    human->m_ForeArmTwist = 0.5f;
    human->m_UpperLegTwist = 0.5f;
    human->m_LegTwist = 0.5f;
    human->m_ArmStretch = 0.05f;
    human->m_LegStretch = 0.05f;
    human->m_FeetSpacing = 0.0f;
    human->m_HasLeftHand = false;
    human->m_HasRightHand = false;
    human->m_HasTDoF = false;
}

Handle* CreateHandleArray(uint32_t count, memory::Allocator& allocator) { return memory::AllocateArray<Handle>(allocator, count); }

Collider* CreateColliderArray(uint32_t count, memory::Allocator& allocator) { return memory::AllocateArray<Collider>(allocator, count); }

bool HumanIsValid(const Human& human)
{
    uint32_t nodes = 0;
    if (!human.m_Skeleton.IsNull())
    {
        if (!skeleton::SkeletonIsValid(*human.m_Skeleton))
            return false;
        nodes = human.m_Skeleton->m_Count;
    }
    if (!human.m_SkeletonPose.IsNull() && human.m_SkeletonPose->m_Count != 0 && human.m_SkeletonPose->m_Count != nodes)
        return false;
    if (human.m_HandlesCount != 0 && human.m_Handles.IsNull())
        return false;
    if (human.m_ColliderCount != 0 && human.m_ColliderArray.IsNull())
        return false;
    // Every index in range, gathered without branches (damaged data is rare).
    int inRange = 1;
    for (int i = 0; i < kLastBone; ++i)
        inRange &= int(human.m_HumanBoneIndex[i] >= -1) & int(human.m_HumanBoneIndex[i] < int32_t(nodes)) & int(human.m_ColliderIndex[i] >= -1) &
                   int(human.m_ColliderIndex[i] < int32_t(human.m_ColliderCount));
    if (inRange == 0)
        return false;
    for (uint32_t i = 0; i < human.m_HandlesCount; ++i)
        if (human.m_Handles[i].m_ParentHumanIndex < -1 || human.m_Handles[i].m_ParentHumanIndex >= kLastBone)
            return false;
    for (const OffsetPtr<hand::Hand>* hand : {&human.m_LeftHand, &human.m_RightHand})
    {
        if (hand->IsNull())
            continue;
        for (int32_t index : (*hand)->m_HandBoneIndex)
            if (index < -1 || index >= int32_t(nodes))
                return false;
    }
    return true;
}
} // namespace human
} // namespace animcore
