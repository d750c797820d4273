#include "Game/Characters/ModelAssets.h"
#include "Game/Characters/PoseBytesFormat.h"

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Foundation/GameClasses.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/MeshBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <cstring>

namespace Game
{
using System::Ref;
using System::String;
using ZorvoEngine::Bounds;
using ZorvoEngine::SkeletonBone;
using ZorvoEngine::Transform;
using ZorvoEngine::Vector3;

GAME_DEFINE_CLASS(SkinnedPartAsset) { ZORVO_FIELDS(GAME_SKINNED_PART_ASSET_FIELDS) }
GAME_DEFINE_CLASS(AnimatorControllerAsset)
{
    ZORVO_FIELDS(GAME_ANIMATOR_CONTROLLER_ASSET_FIELDS)
}
GAME_DEFINE_CLASS(ModelPairAsset) { ZORVO_FIELDS(GAME_MODEL_PAIR_ASSET_FIELDS) }
GAME_DEFINE_CLASS(ModelQuadAsset) { ZORVO_FIELDS(GAME_MODEL_QUAD_ASSET_FIELDS) }
GAME_DEFINE_CLASS(SkeletonPoseAsset) { ZORVO_FIELDS(GAME_SKELETON_POSE_ASSET_FIELDS) }

// ---- Skinned part -------------------------------------------------------------------------------

Bounds SkinnedPartAsset::TransformBounds(Bounds bounds, const Ref<Transform>& from, const Ref<Transform>& to)
{
    const Vector3 mn = bounds.get_min(), mx = bounds.get_max();
    Bounds result{};
    for (int corner = 0; corner < 8; ++corner)
    {
        const Vector3 p{(corner & 1) ? mx.x : mn.x, (corner & 2) ? mx.y : mn.y, (corner & 4) ? mx.z : mn.z};
        result.Encapsulate(to->InverseTransformPoint(from->TransformPoint(p)));
    }
    return result;
}

void SkinnedPartAsset::DumpMeshInfo()
{
    Ref<ZorvoEngine::Mesh> m = mesh;
    LogString("Part mesh " + get_name()->ToUtf8() + ": " + std::to_string(m->get_subMeshCount()) + " sub-meshes");
    auto stream = [](const char* what, int32_t length) {
        if (length > 0)
            LogString(std::string("  ") + what + ": " + std::to_string(length));
    };
    auto lengthOf = [](const auto& array) { return array.Get() == nullptr ? 0 : array->GetLength(); };
    stream("normals", lengthOf(m->get_normals()));
    stream("tangents", lengthOf(m->get_tangents()));
    stream("colours", lengthOf(m->get_colors()));
    stream("uv", lengthOf(m->get_uv()));
    stream("uv2", lengthOf(m->get_uv2()));
}

// ---- Pose bytes ---------------------------------------------------------------------------------

namespace
{
constexpr size_t kPoseRecordFixedBytes = 44;

void PoseBytesPutRecords(std::vector<uint8_t>& out, const std::vector<SkeletonBone>& records)
{
    PoseBytes::PutCount(out, static_cast<int32_t>(records.size()));
    for (const SkeletonBone& r : records)
    {
        const std::string name = r.name.Get() == nullptr ? std::string() : r.name->ToUtf8();
        const PoseBytes::PoseValues values = {r.position.x, r.position.y, r.position.z, r.rotation.x, r.rotation.y,
                                              r.rotation.z, r.rotation.w, r.scale.x,    r.scale.y,    r.scale.z};
        PoseBytes::PutRecord(out, name, values, r.transformModified);
    }
}

struct PoseBytesReader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    std::string error;

    size_t Left() const { return size - at; }
    bool Fail(std::string why)
    {
        error = std::move(why) + " at byte " + std::to_string(at);
        return false;
    }
    bool Int32(int32_t& v)
    {
        if (Left() < 4)
            return Fail("count cut short");
        std::memcpy(&v, data + at, 4);
        at += 4;
        return true;
    }
    bool Records(std::vector<SkeletonBone>& out)
    {
        int32_t count = 0;
        if (!Int32(count))
            return false;
        // Each record needs at least its one-byte length and its 44 fixed bytes.
        if (count < 0 || static_cast<uint64_t>(count) > Left() / (kPoseRecordFixedBytes + 1))
            return Fail("record count " + std::to_string(count) + " does not fit the bytes left");
        out.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i)
        {
            uint32_t length = 0;
            int shift = 0;
            for (int n = 0;; ++n)
            {
                if (n == 5)
                    return Fail("name length longer than five bytes");
                if (Left() < 1)
                    return Fail("name length cut short");
                const uint8_t b = data[at++];
                length |= static_cast<uint32_t>(b & 0x7F) << shift;
                shift += 7;
                if ((b & 0x80) == 0)
                    break;
            }
            if (length > Left() || Left() - length < kPoseRecordFixedBytes)
                return Fail("record " + std::to_string(i) + " cut short");
            SkeletonBone r{};
            r.name = String::New(std::string_view(reinterpret_cast<const char*>(data + at), length));
            at += length;
            float values[10];
            std::memcpy(values, data + at, sizeof values);
            at += sizeof values;
            r.position = Vector3{values[0], values[1], values[2]};
            r.rotation = ZorvoEngine::Quaternion{values[3], values[4], values[5], values[6]};
            r.scale = Vector3{values[7], values[8], values[9]};
            std::memcpy(&r.transformModified, data + at, 4);
            at += 4;
            out.push_back(std::move(r));
        }
        return true;
    }
};

std::vector<SkeletonBone> PoseAssetListToVector(const Ref<BoneList>& list)
{
    std::vector<SkeletonBone> v;
    if (list.Get() != nullptr)
        for (int32_t i = 0; i < list->get_Count(); ++i)
            v.push_back(list->get_Item(i));
    return v;
}

Ref<BoneList> PoseAssetVectorToList(std::vector<SkeletonBone>& v)
{
    Ref<BoneList> list = BoneList::New(static_cast<int32_t>(v.size()));
    for (SkeletonBone& r : v)
        list->Add(std::move(r));
    return list;
}

Ref<String> PoseAssetNameOf(const Ref<Transform>& t) { return t->get_gameObject()->get_name(); }
} // namespace

void PoseBytes::Write(const std::vector<SkeletonBone>& skeleton, const std::vector<SkeletonBone>& nodes,
                      std::vector<uint8_t>& out)
{
    out.clear();
    PoseBytesPutRecords(out, skeleton);
    PoseBytesPutRecords(out, nodes);
}

bool PoseBytes::Read(const uint8_t* data, size_t size, std::vector<SkeletonBone>& skeleton,
                     std::vector<SkeletonBone>& nodes, std::string& error)
{
    PoseBytesReader reader{data, size, 0, {}};
    std::vector<SkeletonBone> s, n;
    if (!reader.Records(s) || !reader.Records(n))
    {
        error = reader.error;
        return false;
    }
    skeleton = std::move(s);
    nodes = std::move(n);
    return true;
}

// ---- Skeleton pose ------------------------------------------------------------------------------

void SkeletonPoseAsset::Serialize()
{
    std::vector<uint8_t> bytes;
    PoseBytes::Write(PoseAssetListToVector(skeletonBones), PoseAssetListToVector(allNodes), bytes);
    Ref<System::Array<uint8_t>> array = System::Array<uint8_t>::New(static_cast<int32_t>(bytes.size()));
    if (!bytes.empty())
        std::memcpy(array->Data(), bytes.data(), bytes.size());
    poseBytes = array;
}

void SkeletonPoseAsset::Deserialize()
{
    if (skeletonBones.Get() != nullptr)
        return;
    if (poseBytes.Get() == nullptr)
        return;
    std::vector<SkeletonBone> s, n;
    std::string error;
    if (!PoseBytes::Read(poseBytes->Data(), static_cast<size_t>(poseBytes->GetLength()), s, n, error))
    {
        ErrorString("The skeleton pose " + get_name()->ToUtf8() + " cannot be read: " + error + ".");
        return;
    }
    skeletonBones = PoseAssetVectorToList(s);
    allNodes = PoseAssetVectorToList(n);
}

void SkeletonPoseAsset::CollectTransforms(const Ref<Transform>& transform, std::vector<Ref<Transform>>& list)
{
    if (IsDead(transform.Get()))
        return;
    list.push_back(transform);
    const int32_t count = transform->get_childCount();
    for (int32_t i = 0; i < count; ++i)
        CollectTransforms(transform->GetChild(i), list);
}

Ref<BoneList> SkeletonPoseAsset::ReadHierarchy(const Ref<Transform>& root)
{
    std::vector<Ref<Transform>> transforms;
    CollectTransforms(root, transforms);
    Ref<BoneList> list = BoneList::New(static_cast<int32_t>(transforms.size()));
    for (const Ref<Transform>& t : transforms)
        list->Add(SkeletonBone{PoseAssetNameOf(t), t->get_localPosition(), t->get_localRotation(), t->get_localScale(), 1});
    return list;
}

void SkeletonPoseAsset::Bake(const Ref<ZorvoEngine::GameObject>& model)
{
    Ref<Transform> root = model->get_transform();
    allNodes = ReadHierarchy(root);
    skeletonBones = ReadHierarchy(root->Find(String::New(ModelNames::kSkeletonRoot)));
    boneIndex = nullptr;
    nodeIndex = nullptr;
    Serialize();
}

Ref<Transform> SkeletonPoseAsset::ComputeBindPoses(const Ref<ZorvoEngine::GameObject>& model, Ref<TransformArray>& transforms,
                                                   Ref<MatrixArray>& matrices)
{
    Ref<Transform> root = model->get_transform();
    Ref<Transform> skeleton = root->Find(String::New(ModelNames::kSkeletonRoot));
    Ref<Transform> meshChild = root->Find(String::New(ModelNames::kMeshChild));
    transforms = skeleton->get_gameObject()->GetComponentsInSelfAndChildren<Transform>(false);
    const ZorvoEngine::Matrix4x4 meshToWorld = meshChild->get_localToWorldMatrix();
    matrices = MatrixArray::New(transforms->GetLength());
    for (int32_t i = 0; i < transforms->GetLength(); ++i)
        (*matrices)[i] = (*transforms)[i]->get_worldToLocalMatrix() * meshToWorld;
    return skeleton;
}

namespace
{
int32_t PoseAssetIndexOf(Ref<NameIndex>& index, const Ref<BoneList>& list, const Ref<String>& name)
{
    if (list.Get() == nullptr)
        return -1;
    if (index.Get() == nullptr)
    {
        Ref<NameIndex> built = System::New<NameIndex>();
        for (int32_t i = 0; i < list->get_Count(); ++i)
            built->Add(list->get_Item(i).name, i); // a duplicate name throws, as a broken list should
        index = built;
    }
    int32_t at = -1;
    if (name.Get() == nullptr || !index->TryGetValue(name, at))
        return -1;
    return at;
}

Ref<String> PoseAssetNameAt(const Ref<BoneList>& list, int32_t index)
{
    if (list.Get() == nullptr || index < 0 || index >= list->get_Count())
        return String::New("");
    return list->get_Item(index).name;
}
} // namespace

int32_t SkeletonPoseAsset::GetBoneIndex(const Ref<String>& name)
{
    Deserialize();
    return PoseAssetIndexOf(boneIndex, skeletonBones, name);
}

int32_t SkeletonPoseAsset::GetNodeIndex(const Ref<String>& name)
{
    Deserialize();
    return PoseAssetIndexOf(nodeIndex, allNodes, name);
}

Ref<String> SkeletonPoseAsset::GetBoneName(int32_t index)
{
    Deserialize();
    return PoseAssetNameAt(skeletonBones, index);
}

Ref<String> SkeletonPoseAsset::GetNodeName(int32_t index)
{
    Deserialize();
    return PoseAssetNameAt(allNodes, index);
}

SkeletonBone SkeletonPoseAsset::GetBone(int32_t index)
{
    Deserialize();
    return skeletonBones->get_Item(index);
}

Ref<TransformArray> SkeletonPoseAsset::OrderByRecords(const std::vector<Ref<Transform>>& collected, bool skeleton)
{
    const Ref<BoneList>& list = skeleton ? skeletonBones : allNodes;
    const char* what = skeleton ? "bones" : "nodes";
    LogString(std::string("The ") + what + " of a model are not in the order of the pose " + get_name()->ToUtf8() + ".");
    Ref<TransformArray> ordered = TransformArray::New(list->get_Count());
    for (const Ref<Transform>& t : collected)
    {
        const Ref<String> name = PoseAssetNameOf(t);
        const int32_t at = skeleton ? GetBoneIndex(name) : GetNodeIndex(name);
        if (at < 0)
        {
            ErrorString(std::string("A model's ") + what + " do not match the pose " + get_name()->ToUtf8() + ": " +
                        name->ToUtf8() + " is not in it.");
            return nullptr;
        }
        (*ordered)[at] = t;
    }
    return ordered;
}

namespace
{
Ref<TransformArray> PoseAssetToArray(const std::vector<Ref<Transform>>& v)
{
    Ref<TransformArray> a = TransformArray::New(static_cast<int32_t>(v.size()));
    for (size_t i = 0; i < v.size(); ++i)
        (*a)[static_cast<int32_t>(i)] = v[i];
    return a;
}
} // namespace

Ref<TransformArray> SkeletonPoseAsset::CollectInRecordOrder(const Ref<Transform>& root, bool skeleton)
{
    const Ref<BoneList>& list = skeleton ? skeletonBones : allNodes;
    std::vector<Ref<Transform>> collected;
    CollectTransforms(root, collected);
    if (static_cast<int32_t>(collected.size()) != list->get_Count())
    {
        const char* what = skeleton ? " bones" : " nodes";
        ErrorString("A model has " + std::to_string(collected.size()) + what + ", the pose " + get_name()->ToUtf8() + " " +
                    std::to_string(list->get_Count()) + ".");
        return nullptr;
    }
    bool inOrder = true;
    for (size_t i = 0; i < collected.size() && inOrder; ++i)
        inOrder = PoseAssetNameOf(collected[i]) == list->get_Item(static_cast<int32_t>(i)).name;
    if (inOrder)
        return PoseAssetToArray(collected);
    return OrderByRecords(collected, skeleton);
}

Ref<TransformArray> SkeletonPoseAsset::GetBones(const Ref<ZorvoEngine::GameObject>& model)
{
    Deserialize();
    if (IsDead(model.Get()) || skeletonBones.Get() == nullptr)
        return nullptr;
    return CollectInRecordOrder(model->get_transform()->Find(String::New(ModelNames::kSkeletonRoot)), true);
}

Ref<TransformArray> SkeletonPoseAsset::GetNodes(const Ref<ZorvoEngine::GameObject>& model)
{
    Deserialize();
    if (IsDead(model.Get()) || allNodes.Get() == nullptr)
        return nullptr;
    return CollectInRecordOrder(model->get_transform(), false);
}

Ref<TransformArray> SkeletonPoseAsset::GetBonesAt(const Ref<ZorvoEngine::GameObject>& model, const Ref<IntList>& indices)
{
    Deserialize();
    if (IsDead(model.Get()) || skeletonBones.Get() == nullptr)
        return nullptr;
    std::vector<Ref<Transform>> collected;
    CollectTransforms(model->get_transform()->Find(String::New(ModelNames::kSkeletonRoot)), collected);
    if (static_cast<int32_t>(collected.size()) != skeletonBones->get_Count())
    {
        ErrorString("A model has " + std::to_string(collected.size()) + " bones, the pose " + get_name()->ToUtf8() + " " +
                    std::to_string(skeletonBones->get_Count()) + ".");
        return nullptr;
    }
    Ref<TransformArray> result = TransformArray::New(indices->get_Count());
    bool fast = true;
    for (int32_t j = 0; j < indices->get_Count() && fast; ++j)
    {
        const int32_t index = indices->get_Item(j);
        if (index >= 0 && index < static_cast<int32_t>(collected.size()) &&
            PoseAssetNameOf(collected[static_cast<size_t>(index)]) == skeletonBones->get_Item(index).name)
            (*result)[j] = collected[static_cast<size_t>(index)];
        else
            fast = false;
    }
    if (fast)
        return result;
    Ref<TransformArray> ordered = OrderByRecords(collected, true);
    if (ordered.Get() == nullptr)
        return nullptr;
    for (int32_t j = 0; j < indices->get_Count(); ++j)
    {
        const int32_t index = indices->get_Item(j);
        const Ref<Transform>& t = (*ordered)[index];
        if (IsDead(t.Get()) || !(PoseAssetNameOf(t) == skeletonBones->get_Item(index).name))
        {
            ErrorString("A model's bones do not match the pose " + get_name()->ToUtf8() + " at index " +
                        std::to_string(index) + ".");
            return nullptr;
        }
        (*result)[j] = t;
    }
    return result;
}

void SkeletonPoseAsset::ApplyPose(const Ref<TransformArray>& transforms)
{
    Deserialize();
    if (skeletonBones.Get() == nullptr)
        return;
    for (int32_t i = 0; i < skeletonBones->get_Count(); ++i)
    {
        const SkeletonBone& r = skeletonBones->get_Item(i);
        const Ref<Transform>& t = (*transforms)[i];
        t->set_localScale(r.scale);
        t->set_localRotation(r.rotation);
        t->set_localPosition(r.position);
    }
}
} // namespace Game
