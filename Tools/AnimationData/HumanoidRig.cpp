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

// A rig node: its parent (before it), its offset from the parent and the human bone it is (-1 for
// none; fingers kFingerBone + hand * 15 + phalange, hand 0 left).
struct NodeLayout
{
    const char* name;
    int parent;
    float x, y, z;
    int bone;
};
constexpr int kFingerBone = 100;

bool IsLeftArmBone(int bone)
{
    return bone == human::kLeftShoulder || bone == human::kLeftUpperArm || bone == human::kLeftLowerArm || bone == human::kLeftHand ||
           (bone >= kFingerBone && bone < kFingerBone + hand::kLastPhalange);
}

bool IsRightArmBone(int bone)
{
    return bone == human::kRightShoulder || bone == human::kRightUpperArm || bone == human::kRightLowerArm || bone == human::kRightHand ||
           bone >= kFingerBone + hand::kLastPhalange;
}

HumanoidRig BuildRig(const NodeLayout* nodes, int count, memory::Allocator& allocator)
{
    HumanoidRig rig;
    skeleton::Skeleton* s = skeleton::CreateSkeleton(uint32_t(count), uint32_t(count), allocator);
    skeleton::SkeletonPose* pose = skeleton::CreateSkeletonPose(s, allocator);
    skeleton::SkeletonPose* defaults = skeleton::CreateSkeletonPose(s, allocator);
    human::Human* h = memory::AllocateDefault<human::Human>(allocator);
    hand::Hand* hands[2] = {nullptr, nullptr};
    for (int i = 0; i < count; ++i)
    {
        const NodeLayout& n = nodes[i];
        rig.names.push_back(n.name);
        rig.paths.push_back(i == 0 ? std::string() : (n.parent == 0 ? std::string(n.name) : rig.paths[size_t(n.parent)] + "/" + n.name));
        s->m_Node[i].m_ParentId = n.parent;
        s->m_Node[i].m_AxesId = i;
        s->m_ID[i] = i == 0 ? 0u : AnimationNameHash(rig.paths.back().c_str());
        s->m_AxesArray[i].m_Length = n.bone == human::kLeftFoot || n.bone == human::kRightFoot ? 0.0f : 0.2f;
        // The axes' x (the twist axis) runs along the bone, towards the first child or on from the
        // parent for an end bone; their z is the axis of the front-back swing: across the body for
        // the spine and legs, upwards for the arms.
        float dx = n.x, dy = n.y, dz = n.z;
        for (int j = i + 1; j < count; ++j)
            if (nodes[j].parent == i)
            {
                dx = nodes[j].x, dy = nodes[j].y, dz = nodes[j].z;
                break;
            }
        const float forward = IsLeftArmBone(n.bone) ? -1.0f : (IsRightArmBone(n.bone) ? 1.0f : 0.0f);
        const math::float4 along = AxesFrame(dx, dy, dz, forward == 0 ? 1.0f : 0.0f, 0.0f, forward);
        s->m_AxesArray[i].m_PreQ = along;
        s->m_AxesArray[i].m_PostQ = along;
        pose->m_X[i].t = math::float4(n.x, n.y, n.z, 0);
        if (n.bone >= kFingerBone)
        {
            const int side = (n.bone - kFingerBone) / hand::kLastPhalange;
            if (hands[side] == nullptr)
                hands[side] = memory::AllocateDefault<hand::Hand>(allocator);
            hands[side]->m_HandBoneIndex[(n.bone - kFingerBone) % hand::kLastPhalange] = i;
        }
        else if (n.bone >= 0)
            h->m_HumanBoneIndex[n.bone] = i;
    }
    skeleton::SkeletonPoseCopy(pose, defaults);
    h->m_Skeleton.Set(s);
    h->m_SkeletonPose.Set(pose);
    h->m_Scale = 1.0f;
    if (hands[0] != nullptr)
    {
        h->m_LeftHand.Set(hands[0]);
        h->m_HasLeftHand = true;
    }
    if (hands[1] != nullptr)
    {
        h->m_RightHand.Set(hands[1]);
        h->m_HasRightHand = true;
    }
    // The human skeleton is the avatar's own.
    rig.avatar = animation::CreateAvatarConstant(s, pose, defaults, h, nullptr, -1, math::xform(), allocator);
    uint32_t* nameIDs = memory::AllocateArray<uint32_t>(allocator, uint32_t(count));
    for (int i = 0; i < count; ++i)
        nameIDs[i] = AnimationNameHash(rig.names[size_t(i)].c_str());
    rig.avatar->m_SkeletonNameIDCount = uint32_t(count);
    rig.avatar->m_SkeletonNameIDArray.Set(nameIDs);
    return rig;
}
} // namespace

HumanoidRig BuildHumanoidRig(memory::Allocator& allocator)
{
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
    return BuildRig(kNodes, kRigNodeCount, allocator);
}

HumanoidRig BuildFullHumanoidRig(memory::Allocator& allocator)
{
    std::vector<NodeLayout> nodes = {
        {"Root", -1, 0, 0, 0, -1},
        {"Hips", 0, 0, 1.0f, 0, human::kHips},
        {"Spine", 1, 0, 0.15f, 0, human::kSpine},
        {"Chest", 2, 0, 0.2f, 0, human::kChest},
        {"Neck", 3, 0, 0.25f, 0, human::kNeck},
        {"Head", 4, 0, 0.1f, 0, human::kHead},
        {"LeftEye", 5, -0.03f, 0.08f, 0.08f, human::kLeftEye},
        {"RightEye", 5, 0.03f, 0.08f, 0.08f, human::kRightEye},
        {"Jaw", 5, 0, 0.02f, 0.06f, human::kJaw},
        {"LeftUpperLeg", 1, -0.1f, -0.05f, 0, human::kLeftUpperLeg},
        {"LeftLowerLeg", 9, 0, -0.45f, 0.03f, human::kLeftLowerLeg},
        {"LeftFoot", 10, 0, -0.45f, -0.03f, human::kLeftFoot},
        {"LeftToes", 11, 0, -0.05f, 0.12f, human::kLeftToes},
        {"RightUpperLeg", 1, 0.1f, -0.05f, 0, human::kRightUpperLeg},
        {"RightLowerLeg", 13, 0, -0.45f, 0.03f, human::kRightLowerLeg},
        {"RightFoot", 14, 0, -0.45f, -0.03f, human::kRightFoot},
        {"RightToes", 15, 0, -0.05f, 0.12f, human::kRightToes},
    };
    // Each side: shoulder, upper arm, lower arm, hand, then five fingers of three phalanges.
    static const char* const kFingers[5] = {"Thumb", "Index", "Middle", "Ring", "Little"};
    static const char* const kPhalanges[3] = {"Proximal", "Intermediate", "Distal"};
    std::vector<std::string> names; // of the arm and finger nodes, placed in the table once complete
    for (int side = 0; side < 2; ++side)
    {
        const float sign = side == 0 ? -1.0f : 1.0f;
        const char* prefix = side == 0 ? "Left" : "Right";
        const int shoulder = int(nodes.size());
        const int arm[4] = {side == 0 ? human::kLeftShoulder : human::kRightShoulder, side == 0 ? human::kLeftUpperArm : human::kRightUpperArm,
                            side == 0 ? human::kLeftLowerArm : human::kRightLowerArm, side == 0 ? human::kLeftHand : human::kRightHand};
        const char* armNames[4] = {"Shoulder", "UpperArm", "LowerArm", "Hand"};
        const float armX[4] = {0.05f, 0.15f, 0.3f, 0.25f}, armY[4] = {0.2f, 0, 0, 0}, armZ[4] = {0, 0, -0.03f, 0.03f};
        for (int a = 0; a < 4; ++a)
        {
            names.push_back(std::string(prefix) + armNames[a]);
            nodes.push_back({nullptr, a == 0 ? 3 : shoulder + a - 1, sign * armX[a], armY[a], armZ[a], arm[a]});
        }
        const int handNode = shoulder + 3;
        for (int f = 0; f < 5; ++f)
            for (int p = 0; p < 3; ++p)
            {
                names.push_back(std::string(prefix) + kFingers[f] + kPhalanges[p]);
                const float spread = 0.02f * float(f - 2);
                nodes.push_back({nullptr, p == 0 ? handNode : int(nodes.size()) - 1, sign * (p == 0 ? 0.08f : 0.03f), 0, p == 0 ? spread : 0,
                                 kFingerBone + side * hand::kLastPhalange + 3 * f + p});
            }
    }
    size_t named = 0;
    for (NodeLayout& n : nodes)
        if (n.name == nullptr)
            n.name = names[named++].c_str();
    return BuildRig(nodes.data(), int(nodes.size()), allocator);
}
} // namespace AnimationData
