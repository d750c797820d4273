#pragma once
// The sample character's body: one mesh skinned to the character's three bones (Character, Upper,
// Lower), stored with its bind poses and bone weights. The plain mesh record leaves those fields out,
// so this record is written under a type of its own.

#include <cstdint>
#include <vector>

#include "Runtime/Animation/Core/Skeleton.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Mesh/MeshTypes.h"
#include "Runtime/Serialization/DeclareSerialize.h"
#include "Tools/SampleData/RenderRecords.h"

namespace SceneRecords
{
struct SkinnedMeshRecord
{
    DECLARE_SERIALIZE_NO_PPTR(Mesh)
    MeshRecord mesh;
    std::vector<Matrix4x4f> bindPoses;
    std::vector<uint32_t> boneNameHashes;
    uint32_t rootBoneNameHash = 0;
    std::vector<BoneInfluence> skin;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.SetVersion(8);
        transfer.Transfer(mesh.name, "m_Name");
        transfer.Align();
        transfer.Transfer(mesh.subMeshes, "m_SubMeshes");
        transfer.Transfer(bindPoses, "m_BindPose");
        transfer.Transfer(boneNameHashes, "m_BoneNameHashes");
        transfer.Transfer(rootBoneNameHash, "m_RootBoneNameHash");
        transfer.Transfer(mesh.compression, "m_MeshCompression");
        transfer.Transfer(mesh.readable, "m_IsReadable");
        transfer.Transfer(mesh.keepVertices, "m_KeepVertices");
        transfer.Transfer(mesh.keepIndices, "m_KeepIndices");
        transfer.Align();
        transfer.Transfer(mesh.indexBuffer, "m_IndexBuffer");
        transfer.Align();
        transfer.Transfer(skin, "m_Skin");
        transfer.Transfer(mesh.vertexData, "m_VertexData");
        transfer.Align();
        transfer.Transfer(mesh.localAABB, "m_LocalAABB");
        transfer.Transfer(mesh.usageFlags, "m_MeshUsageFlags");
    }
};
} // namespace SceneRecords

namespace ZorvoSample
{
// A ribbon 0.7 wide standing on the character's origin, rows at heights 0, 1, 2 and 2.6 (in the
// character's space): the bottom row follows the character, the row at 1 the upper bone, the rows
// above the lower bone, and the rows between two bones are shared half and half. Bind poses put Upper
// one unit and Lower two units up, as the character's transforms rest.
SceneRecords::SkinnedMeshRecord MakeCharacterBodyMesh();

// The sample humanoid's body (AnimationData::BuildHumanoidRig's eighteen nodes), skinned to every
// node of its rig (bone i is node i) in the root's space: a box along each bone from its parent's
// joint to its own (the parent's end follows the parent, its own end the bone) below the hips, the
// spine's thicker, and a small cube on each end bone (head, hands, feet). The rig's rest pose holds translations only; the bind poses undo each node's rest place.
SceneRecords::SkinnedMeshRecord MakeHumanoidBodyMesh(const animcore::skeleton::Skeleton& skeleton,
                                                     const animcore::skeleton::SkeletonPose& restPose);
} // namespace ZorvoSample
