#pragma once
// A small humanoid rig for fixtures, the pose tool and benchmarks: eighteen nodes (root, hips, spine,
// chest, neck, head, both legs, both arms with hands) with their names, path IDs, axes along the
// bones and a bind pose facing +z (its left at -x) with slightly bent knees and elbows, as an avatar
// constant whose human skeleton is its own.
#include <string>
#include <vector>

#include "Runtime/Animation/Core/AvatarConstant.h"

namespace AnimationData
{
struct HumanoidRig
{
    animcore::animation::AvatarConstant* avatar = nullptr;
    std::vector<std::string> names; // per node
    std::vector<std::string> paths; // per node, below the root ("" for the root)
};

enum HumanoidRigNode
{
    kRigRoot = 0,
    kRigHips,
    kRigSpine,
    kRigChest,
    kRigNeck,
    kRigHead,
    kRigLeftUpperLeg,
    kRigLeftLowerLeg,
    kRigLeftFoot,
    kRigRightUpperLeg,
    kRigRightLowerLeg,
    kRigRightFoot,
    kRigLeftUpperArm,
    kRigLeftLowerArm,
    kRigLeftHand,
    kRigRightUpperArm,
    kRigRightLowerArm,
    kRigRightHand,
    kRigNodeCount
};

// All records come from the allocator.
HumanoidRig BuildHumanoidRig(memory::Allocator& allocator);

// The same body with every human bone (shoulders, toes, eyes and jaw besides) and both hands with
// five three-phalange fingers: 54 human bones below the root (55 nodes), in its own node order.
HumanoidRig BuildFullHumanoidRig(memory::Allocator& allocator);
} // namespace AnimationData
