#include "Tools/AnimationData/HumanoidRig.h"

#include <cmath>

#include "Runtime/Animation/Core/PropertyNameIDs.h"

namespace AnimationData
{
using namespace animcore;

HumanoidRig BuildHumanoidRig(memory::Allocator& allocator)
{
    struct NodeLayout
    {
        const char* name;
        int parent;
        float x, y, z;
        int bone; // human bone, -1 for none
    };
    static const NodeLayout kNodes[kRigNodeCount] = {
        {"Root", -1, 0, 0, 0, -1},
        {"Hips", kRigRoot, 0, 1.0f, 0, human::kHips},
        {"Spine", kRigHips, 0, 0.15f, 0, human::kSpine},
        {"Chest", kRigSpine, 0, 0.2f, 0, human::kChest},
        {"Neck", kRigChest, 0, 0.25f, 0, human::kNeck},
        {"Head", kRigNeck, 0, 0.1f, 0, human::kHead},
        {"LeftUpperLeg", kRigHips, 0.1f, -0.05f, 0, human::kLeftUpperLeg},
        {"LeftLowerLeg", kRigLeftUpperLeg, 0, -0.45f, 0.03f, human::kLeftLowerLeg},
        {"LeftFoot", kRigLeftLowerLeg, 0, -0.45f, -0.03f, human::kLeftFoot},
        {"RightUpperLeg", kRigHips, -0.1f, -0.05f, 0, human::kRightUpperLeg},
        {"RightLowerLeg", kRigRightUpperLeg, 0, -0.45f, 0.03f, human::kRightLowerLeg},
        {"RightFoot", kRigRightLowerLeg, 0, -0.45f, -0.03f, human::kRightFoot},
        {"LeftUpperArm", kRigChest, 0.2f, 0.2f, 0, human::kLeftUpperArm},
        {"LeftLowerArm", kRigLeftUpperArm, 0.3f, 0, -0.03f, human::kLeftLowerArm},
        {"LeftHand", kRigLeftLowerArm, 0.25f, 0, 0.03f, human::kLeftHand},
        {"RightUpperArm", kRigChest, -0.2f, 0.2f, 0, human::kRightUpperArm},
        {"RightLowerArm", kRigRightUpperArm, -0.3f, 0, -0.03f, human::kRightLowerArm},
        {"RightHand", kRigRightLowerArm, -0.25f, 0, 0.03f, human::kRightHand},
    };
    HumanoidRig rig;
    skeleton::Skeleton* s = skeleton::CreateSkeleton(kRigNodeCount, kRigNodeCount, allocator);
    skeleton::SkeletonPose* pose = skeleton::CreateSkeletonPose(s, allocator);
    skeleton::SkeletonPose* defaults = skeleton::CreateSkeletonPose(s, allocator);
    human::Human* h = memory::AllocateDefault<human::Human>(allocator);
    for (int i = 0; i < kRigNodeCount; ++i)
    {
        const NodeLayout& n = kNodes[i];
        rig.names.push_back(n.name);
        rig.paths.push_back(i == 0 ? std::string() : (n.parent == 0 ? std::string(n.name) : rig.paths[size_t(n.parent)] + "/" + n.name));
        s->m_Node[i].m_ParentId = n.parent;
        s->m_Node[i].m_AxesId = i;
        s->m_ID[i] = i == 0 ? 0u : AnimationNameHash(rig.paths.back().c_str());
        s->m_AxesArray[i].m_Length = i == kRigLeftFoot || i == kRigRightFoot ? 0.0f : 0.2f;
        pose->m_X[i].t = math::float4(n.x, n.y, n.z, 0);
        if (n.bone >= 0)
            h->m_HumanBoneIndex[n.bone] = i;
    }
    skeleton::SkeletonPoseCopy(pose, defaults);
    h->m_Skeleton.Set(s);
    h->m_SkeletonPose.Set(pose);
    h->m_Scale = 1.0f;
    // The human skeleton is the avatar's own.
    rig.avatar = animation::CreateAvatarConstant(s, pose, defaults, h, nullptr, -1, math::xform(), allocator);
    uint32_t* nameIDs = memory::AllocateArray<uint32_t>(allocator, kRigNodeCount);
    for (int i = 0; i < kRigNodeCount; ++i)
        nameIDs[i] = AnimationNameHash(rig.names[size_t(i)].c_str());
    rig.avatar->m_SkeletonNameIDCount = kRigNodeCount;
    rig.avatar->m_SkeletonNameIDArray.Set(nameIDs);
    return rig;
}
} // namespace AnimationData
