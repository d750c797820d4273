#include "Tools/AnimationData/HumanoidRig.h"

#include <cmath>

#include "Runtime/Animation/Core/PropertyNameIDs.h"

namespace AnimationData
{
using namespace animcore;

namespace
{
// The rotation whose x axis is the direction d and whose z axis is s made square to it (identity
// for a zero direction).
math::float4 AxesFrame(float dx, float dy, float dz, float sx, float sy, float sz)
{
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (!(length > 0))
        return math::float4(0, 0, 0, 1);
    dx /= length, dy /= length, dz /= length;
    const float along = sx * dx + sy * dy + sz * dz;
    float zx = sx - along * dx, zy = sy - along * dy, zz = sz - along * dz;
    const float zl = std::sqrt(zx * zx + zy * zy + zz * zz);
    zx /= zl, zy /= zl, zz /= zl;
    // y = z x x
    const float yx = zy * dz - zz * dy, yy = zz * dx - zx * dz, yz = zx * dy - zy * dx;
    // The matrix of columns x, y, z as a quaternion.
    const float m00 = dx, m11 = yy, m22 = zz;
    const float trace = m00 + m11 + m22;
    math::float4 q;
    if (trace > 0)
    {
        const float r = std::sqrt(1 + trace) * 2;
        q = math::float4((yz - zy) / r, (zx - dz) / r, (dy - yx) / r, 0.25f * r);
    }
    else if (m00 > m11 && m00 > m22)
    {
        const float r = std::sqrt(1 + m00 - m11 - m22) * 2;
        q = math::float4(0.25f * r, (yx + dy) / r, (zx + dz) / r, (yz - zy) / r);
    }
    else if (m11 > m22)
    {
        const float r = std::sqrt(1 + m11 - m00 - m22) * 2;
        q = math::float4((yx + dy) / r, 0.25f * r, (zy + yz) / r, (zx - dz) / r);
    }
    else
    {
        const float r = std::sqrt(1 + m22 - m00 - m11) * 2;
        q = math::float4((zx + dz) / r, (zy + yz) / r, 0.25f * r, (dy - yx) / r);
    }
    return q;
}
} // namespace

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
        {"LeftUpperLeg", kRigHips, -0.1f, -0.05f, 0, human::kLeftUpperLeg},
        {"LeftLowerLeg", kRigLeftUpperLeg, 0, -0.45f, 0.03f, human::kLeftLowerLeg},
        {"LeftFoot", kRigLeftLowerLeg, 0, -0.45f, -0.03f, human::kLeftFoot},
        {"RightUpperLeg", kRigHips, 0.1f, -0.05f, 0, human::kRightUpperLeg},
        {"RightLowerLeg", kRigRightUpperLeg, 0, -0.45f, 0.03f, human::kRightLowerLeg},
        {"RightFoot", kRigRightLowerLeg, 0, -0.45f, -0.03f, human::kRightFoot},
        {"LeftUpperArm", kRigChest, -0.2f, 0.2f, 0, human::kLeftUpperArm},
        {"LeftLowerArm", kRigLeftUpperArm, -0.3f, 0, -0.03f, human::kLeftLowerArm},
        {"LeftHand", kRigLeftLowerArm, -0.25f, 0, 0.03f, human::kLeftHand},
        {"RightUpperArm", kRigChest, 0.2f, 0.2f, 0, human::kRightUpperArm},
        {"RightLowerArm", kRigRightUpperArm, 0.3f, 0, -0.03f, human::kRightLowerArm},
        {"RightHand", kRigRightLowerArm, 0.25f, 0, 0.03f, human::kRightHand},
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
        // The axes' x (the twist axis) runs along the bone, towards the first child or on from the
        // parent for an end bone; their z is the axis of the front-back swing: across the body for
        // the spine and legs, upwards for the arms.
        float dx = n.x, dy = n.y, dz = n.z;
        for (int j = i + 1; j < kRigNodeCount; ++j)
            if (kNodes[j].parent == i)
            {
                dx = kNodes[j].x, dy = kNodes[j].y, dz = kNodes[j].z;
                break;
            }
        const bool leftArm = n.bone == human::kLeftUpperArm || n.bone == human::kLeftLowerArm || n.bone == human::kLeftHand;
        const bool rightArm = n.bone == human::kRightUpperArm || n.bone == human::kRightLowerArm || n.bone == human::kRightHand;
        const float forward = leftArm ? -1.0f : (rightArm ? 1.0f : 0.0f);
        const math::float4 along = AxesFrame(dx, dy, dz, forward == 0 ? 1.0f : 0.0f, 0.0f, forward);
        s->m_AxesArray[i].m_PreQ = along;
        s->m_AxesArray[i].m_PostQ = along;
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
