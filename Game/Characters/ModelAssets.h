#pragma once
// The data assets a character model is made of: the skinned part (mesh, bounds, bone lists, effect
// node), the animator controller holder, and the skeleton pose with its own byte format and the
// name-checked access to a model's bone transforms.

#include "Platform/Managed/Array.h"
#include "Platform/Managed/Dictionary.h"
#include "Platform/Managed/List.h"
#include "ScriptingAPI/Bindings/SkeletonBone.h"
#include "ScriptingAPI/Core/EngineObject.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ZorvoEngine
{
class GameObject;
class Mesh;
class Transform;
} // namespace ZorvoEngine

namespace Game
{
// Object names shared by the model template, the pose asset and the model binder.
namespace ModelNames
{
inline constexpr const char* kModelRoot = "CharacterModel";
inline constexpr const char* kMeshChild = "ModelMesh";
inline constexpr const char* kSkeletonRoot = "Skeleton";
} // namespace ModelNames

using IntList = System::List<int32_t>;
using NameList = System::List<System::Ref<System::String>>;

#define GAME_SKINNED_PART_ASSET_FIELDS(F)                                                        \
    F(System::Ref<ZorvoEngine::Mesh>, mesh, Public)                                              \
    F(ZorvoEngine::Bounds, bounds, Public)                                                       \
    F(System::Ref<ZorvoEngine::Object>, reserved, Public)                                        \
    F(System::Ref<IntList>, boneIndices, Public)                                                 \
    F(System::Ref<NameList>, boneNames, Public)                                                  \
    F(System::Ref<NameList>, parentNames, Public)                                                \
    F(ZorvoEngine::Rect, atlasRect, Public)                                                      \
    F(System::Ref<System::String>, effectNode, Public)
class SkinnedPartAsset final : public ZorvoEngine::ScriptableObject
{
    ZORVO_CLASS(SkinnedPartAsset, ZorvoEngine::ScriptableObject)
    ZORVO_DECLARE_FIELDS(GAME_SKINNED_PART_ASSET_FIELDS)

    // The box's 8 corners from `from`'s space through world space into `to`'s, in the smallest box
    // that also holds the origin.
    static ZorvoEngine::Bounds TransformBounds(ZorvoEngine::Bounds bounds, const System::Ref<ZorvoEngine::Transform>& from,
                                               const System::Ref<ZorvoEngine::Transform>& to);
    void DumpMeshInfo();
};

#define GAME_ANIMATOR_CONTROLLER_ASSET_FIELDS(F) F(System::Ref<ZorvoEngine::Object>, controller, Public)
class AnimatorControllerAsset final : public ZorvoEngine::ScriptableObject
{
    ZORVO_CLASS(AnimatorControllerAsset, ZorvoEngine::ScriptableObject)
    ZORVO_DECLARE_FIELDS(GAME_ANIMATOR_CONTROLLER_ASSET_FIELDS)
};

// Field-only assets kept with the model data; nothing reads them.
#define GAME_MODEL_PAIR_ASSET_FIELDS(F)                                                          \
    F(System::Ref<ZorvoEngine::Object>, first, Public)                                           \
    F(System::Ref<ZorvoEngine::Object>, second, Public)
class ModelPairAsset final : public ZorvoEngine::ScriptableObject
{
    ZORVO_CLASS(ModelPairAsset, ZorvoEngine::ScriptableObject)
    ZORVO_DECLARE_FIELDS(GAME_MODEL_PAIR_ASSET_FIELDS)
};
#define GAME_MODEL_QUAD_ASSET_FIELDS(F)                                                          \
    F(System::Ref<ZorvoEngine::Object>, first, Public)                                           \
    F(System::Ref<ZorvoEngine::Object>, second, Public)                                          \
    F(System::Ref<ZorvoEngine::Object>, third, Public)                                           \
    F(System::Ref<ZorvoEngine::Object>, fourth, Public)
class ModelQuadAsset final : public ZorvoEngine::ScriptableObject
{
    ZORVO_CLASS(ModelQuadAsset, ZorvoEngine::ScriptableObject)
    ZORVO_DECLARE_FIELDS(GAME_MODEL_QUAD_ASSET_FIELDS)
};

// The pose byte format: skeleton count, skeleton records, node count, node records; a record is the
// name (7-bit length prefix, UTF-8), position, rotation, scale and the modified flag.
namespace PoseBytes
{
void Write(const std::vector<ZorvoEngine::SkeletonBone>& skeleton, const std::vector<ZorvoEngine::SkeletonBone>& nodes,
           std::vector<uint8_t>& out);
// Reads both lists whole or not at all: on a malformed input the lists are left as they were and the
// reason is given.
bool Read(const uint8_t* data, size_t size, std::vector<ZorvoEngine::SkeletonBone>& skeleton,
          std::vector<ZorvoEngine::SkeletonBone>& nodes, std::string& error);
} // namespace PoseBytes

using BoneList = System::List<ZorvoEngine::SkeletonBone>;
using NameIndex = System::Dictionary<System::Ref<System::String>, int32_t>;
using TransformArray = System::Array<System::Ref<ZorvoEngine::Transform>>;
using MatrixArray = System::Array<ZorvoEngine::Matrix4x4>;

#define GAME_SKELETON_POSE_ASSET_FIELDS(F)                                                       \
    F(System::Ref<NameIndex>, boneIndex, Private | NotSerialized)                                \
    F(System::Ref<NameIndex>, nodeIndex, Private | NotSerialized)                                \
    F(System::Ref<BoneList>, skeletonBones, Public | NotSerialized)                              \
    F(System::Ref<BoneList>, allNodes, Public | NotSerialized)                                   \
    F(System::Ref<System::Array<uint8_t>>, poseBytes, Public)
class SkeletonPoseAsset final : public ZorvoEngine::ScriptableObject
{
    ZORVO_CLASS(SkeletonPoseAsset, ZorvoEngine::ScriptableObject)
    ZORVO_DECLARE_FIELDS(GAME_SKELETON_POSE_ASSET_FIELDS)

    void Bake(const System::Ref<ZorvoEngine::GameObject>& model);
    void Serialize();
    // Decodes poseBytes once, while skeletonBones is null; malformed bytes are logged and leave it null.
    void Deserialize();

    static void CollectTransforms(const System::Ref<ZorvoEngine::Transform>& transform,
                                  std::vector<System::Ref<ZorvoEngine::Transform>>& list);
    static System::Ref<BoneList> ReadHierarchy(const System::Ref<ZorvoEngine::Transform>& root);
    static System::Ref<ZorvoEngine::Transform> ComputeBindPoses(const System::Ref<ZorvoEngine::GameObject>& model,
                                                                System::Ref<TransformArray>& transforms,
                                                                System::Ref<MatrixArray>& matrices);

    int32_t GetBoneIndex(const System::Ref<System::String>& name);
    int32_t GetNodeIndex(const System::Ref<System::String>& name);
    System::Ref<System::String> GetBoneName(int32_t index);
    System::Ref<System::String> GetNodeName(int32_t index);
    ZorvoEngine::SkeletonBone GetBone(int32_t index);

    System::Ref<TransformArray> GetBones(const System::Ref<ZorvoEngine::GameObject>& model);
    System::Ref<TransformArray> GetBonesAt(const System::Ref<ZorvoEngine::GameObject>& model,
                                           const System::Ref<IntList>& indices);
    System::Ref<TransformArray> GetNodes(const System::Ref<ZorvoEngine::GameObject>& model);
    void ApplyPose(const System::Ref<TransformArray>& transforms);

private:
    // The transforms under a model's root in the order of the skeleton's or all nodes' records; null
    // (logged) when their number differs from the records'.
    System::Ref<TransformArray> CollectInRecordOrder(const System::Ref<ZorvoEngine::Transform>& root, bool skeleton);
    System::Ref<TransformArray> OrderByRecords(const std::vector<System::Ref<ZorvoEngine::Transform>>& collected,
                                               bool skeleton);
};
} // namespace Game
