#include "Tools/SampleData/SampleCharacterModel.h"

#include "Game/Characters/PoseBytesFormat.h"
#include "Runtime/Animation/Core/AnimationAllocator.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Tools/AnimationData/HumanoidRig.h"
#include "Tools/SampleData/RenderRecords.h"
#include "Tools/SampleData/SampleSkinnedBody.h"
#include "Tools/SampleData/SceneRecords.h"
#include "Tools/SampleData/UIRecords.h"
#include "Tools/SerializedFile/SerializedFileWriter.h"

#include <string>

using SceneRecords::StoredReference;
using SceneRecords::Vector3Record;

namespace
{
// Type keys of the asset records (one per field list) and of the skinned mesh.
constexpr int32_t kCharacterPartKey = -201;
constexpr int32_t kCharacterAnimatorKey = -202;
constexpr int32_t kCharacterPoseKey = -203;
constexpr int32_t kCharacterMeshKey = -204;

// The game's skinned part asset: mesh, bounds, bone list (1-based indices into the names), the
// bones' names and their parents' names, atlas rectangle and effect node.
struct SkinnedPartRecord : UIRecords::BehaviourHeader
{
    static const char* GetTypeString() { return "MonoBehaviour"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    StoredReference<ClassID_Mesh> mesh;
    SceneRecords::AABBRecord bounds;
    StoredReference<ClassID_Object> reserved;
    std::vector<int32_t> boneIndices;
    std::vector<std::string> boneNames;
    std::vector<std::string> parentNames;
    SceneRecords::RectRecord atlasRect;
    std::string effectNode;
    template<class TF>
    void Transfer(TF& transfer)
    {
        TransferHeader(transfer);
        transfer.Transfer(mesh, "mesh");
        transfer.Transfer(bounds, "bounds");
        transfer.Transfer(reserved, "reserved");
        transfer.Transfer(boneIndices, "boneIndices");
        transfer.Transfer(boneNames, "boneNames");
        transfer.Transfer(parentNames, "parentNames");
        transfer.Transfer(atlasRect, "atlasRect");
        transfer.Transfer(effectNode, "effectNode");
        transfer.Align();
    }
};

struct AnimatorHolderRecord : UIRecords::BehaviourHeader
{
    static const char* GetTypeString() { return "MonoBehaviour"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    StoredReference<ClassID_Object> controller;
    template<class TF>
    void Transfer(TF& transfer)
    {
        TransferHeader(transfer);
        transfer.Transfer(controller, "controller");
    }
};

struct PoseRecord : UIRecords::BehaviourHeader
{
    static const char* GetTypeString() { return "MonoBehaviour"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    std::vector<uint8_t> poseBytes;
    template<class TF>
    void Transfer(TF& transfer)
    {
        TransferHeader(transfer);
        transfer.Transfer(poseBytes, "poseBytes");
        transfer.Align();
    }
};
} // namespace

std::vector<SampleGameUiEntry> AddSampleCharacterModel(SerializedFileWriter& writer, int64_t firstLocalID, int64_t shaderID)
{
    int64_t next = firstLocalID;
    std::vector<SampleGameUiEntry> entries;
    auto entry = [&](const char* name, int64_t id) {
        entries.push_back({std::string("characters/") + name, id});
    };
    auto script = [&](const char* className) {
        SceneRecords::MonoScriptRecord record;
        record.name = record.className = className;
        record.assemblyName = "Assembly-CSharp.dll";
        const int64_t id = next++;
        writer.AddObject(id, int16_t(ClassID_MonoScript), record, ClassID_MonoScript);
        return id;
    };
    const int64_t partScript = script("SkinnedPartAsset");
    const int64_t animatorScript = script("AnimatorControllerAsset");
    const int64_t poseScript = script("SkeletonPoseAsset");

    memory::ChainedAllocator allocator;
    const AnimationData::HumanoidRig rig = AnimationData::BuildHumanoidRig(allocator);
    const animcore::skeleton::Skeleton& skeleton = *rig.avatar->m_AvatarSkeleton;
    const animcore::skeleton::SkeletonPose& rest = *rig.avatar->m_DefaultPose;
    const size_t nodeCount = rig.names.size();
    // The rig's root is the model's skeleton root; the pose finds the bones below it by that name.
    auto nodeName = [&](size_t n) { return n == 0 ? std::string("Skeleton") : rig.names[n]; };

    const int64_t meshID = next++;
    SceneRecords::SkinnedMeshRecord mesh = ZorvoSample::MakeHumanoidBodyMesh(skeleton, rest);
    mesh.mesh.name = "Part1Mesh";
    writer.AddObject(meshID, int16_t(ClassID_Mesh), mesh, kCharacterMeshKey);

    {
        SkinnedPartRecord part;
        part.script.pathID = partScript;
        part.name = "Part1";
        part.mesh.pathID = meshID;
        part.bounds.center = Vector3Record{0, 1, 0};
        part.bounds.extent = Vector3Record{1.5f, 1.5f, 1.5f};
        for (size_t n = 0; n < nodeCount; ++n)
        {
            part.boneIndices.push_back(int32_t(n) + 1);
            part.boneNames.push_back(nodeName(n));
            const int parent = skeleton.m_Node[n].m_ParentId;
            part.parentNames.push_back(parent >= 0 ? nodeName(size_t(parent)) : std::string());
        }
        const int64_t id = next++;
        writer.AddObject(id, int16_t(ClassID_MonoBehaviour), part, kCharacterPartKey);
        entry("part1", id);
    }
    {
        SceneRecords::Texture2DRecord texture;
        texture.name = "Texture1";
        texture.width = texture.height = 4;
        for (int i = 0; i < 16; ++i)
            texture.pixels.insert(texture.pixels.end(), {kSampleCharacterColor[0], kSampleCharacterColor[1], kSampleCharacterColor[2], 255});
        const int64_t id = next++;
        writer.AddObject(id, int16_t(ClassID_Texture2D), texture, ClassID_Texture2D);
        entry("texture1", id);
    }
    {
        AnimatorHolderRecord holder;
        holder.script.pathID = animatorScript;
        holder.name = "Animator1";
        const int64_t id = next++;
        writer.AddObject(id, int16_t(ClassID_MonoBehaviour), holder, kCharacterAnimatorKey);
        entry("animator1", id);
    }
    {
        SceneRecords::MaterialRecord material;
        material.name = "ModelSkin";
        material.shader = StoredReference<ClassID_Shader>{0, shaderID};
        material.savedProperties.colors[SceneRecords::PropertyNameRecord{"_Color"}] =
            SceneRecords::ColorRecord{kSampleCharacterColor[0] / 255.0f, kSampleCharacterColor[1] / 255.0f, kSampleCharacterColor[2] / 255.0f, 1};
        const int64_t id = next++;
        writer.AddObject(id, int16_t(ClassID_Material), material, ClassID_Material);
        entry("modelskin", id);
    }
    {
        // The bones' rest places (the rig's rest pose holds translations only); no other nodes.
        PoseRecord pose;
        pose.script.pathID = poseScript;
        pose.name = "Pose1";
        Game::PoseBytes::PutCount(pose.poseBytes, int32_t(nodeCount));
        for (size_t n = 0; n < nodeCount; ++n)
        {
            const bool root = skeleton.m_Node[n].m_ParentId < 0;
            const float x = root ? 0 : rest.m_X[n].t.x, y = root ? 0 : rest.m_X[n].t.y, z = root ? 0 : rest.m_X[n].t.z;
            const Game::PoseBytes::PoseValues values = {x, y, z, 0, 0, 0, 1, 1, 1, 1};
            Game::PoseBytes::PutRecord(pose.poseBytes, nodeName(n), values, 1);
        }
        Game::PoseBytes::PutCount(pose.poseBytes, 0);
        const int64_t id = next++;
        writer.AddObject(id, int16_t(ClassID_MonoBehaviour), pose, kCharacterPoseKey);
        entry("pose1", id);
    }
    return entries;
}
