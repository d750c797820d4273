// The model data assets: the pose byte format (sizes, round trip, malformed input refused whole),
// bone and node lookups against a model's hierarchy (in order, reordered, mismatched), applying a
// pose, baking a model, and the part asset's bounds transform.
#include "Game/Characters/ModelAssets.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using Game::PoseBytes::Read;
using Game::PoseBytes::Write;
using Game::SkeletonPoseAsset;
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;
using ZorvoEngine::Quaternion;
using ZorvoEngine::SkeletonBone;
using ZorvoEngine::Transform;
using ZorvoEngine::Vector3;

SkeletonBone ModelAssetsBone(const char* name, float x)
{
    return SkeletonBone{String::New(name), Vector3{x, 2, 3}, Quaternion{0, 0, 0, 1}, Vector3{1, 1, 1}, 1};
}

TEST(PoseBytes, SizesOfTheFormat)
{
    std::vector<uint8_t> bytes;
    Write({}, {}, bytes);
    EXPECT_EQ(bytes, std::vector<uint8_t>(8, 0));

    Write({ModelAssetsBone("abc", 1)}, {}, bytes);
    ASSERT_EQ(bytes.size(), 4u + 48u + 4u);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[4], 3);
    EXPECT_EQ(std::string(bytes.begin() + 5, bytes.begin() + 8), "abc");
    float x = 0;
    std::memcpy(&x, bytes.data() + 8, 4);
    EXPECT_EQ(x, 1.0f);

    // A name of 200 bytes takes a two-byte length.
    const std::string longName(200, 'n');
    Write({}, {SkeletonBone{String::New(longName), {}, {0, 0, 0, 1}, {1, 1, 1}, 0}}, bytes);
    ASSERT_EQ(bytes.size(), 4u + 4u + 2u + 200u + 44u);
    EXPECT_EQ(bytes[8], 0xC8);
    EXPECT_EQ(bytes[9], 0x01);
}

TEST(PoseBytes, RoundTripKeepsEveryField)
{
    std::vector<SkeletonBone> skeleton{ModelAssetsBone("Hips", 0.5f), ModelAssetsBone("Spine", -1)};
    skeleton[1].rotation = Quaternion{0.1f, 0.2f, 0.3f, 0.9f};
    skeleton[1].transformModified = -7;
    std::vector<SkeletonBone> nodes{ModelAssetsBone("Model", 0), ModelAssetsBone("\xE6\xAD\xA6", 4)};
    std::vector<uint8_t> bytes;
    Write(skeleton, nodes, bytes);

    std::vector<SkeletonBone> s, n;
    std::string error;
    ASSERT_TRUE(Read(bytes.data(), bytes.size(), s, n, error)) << error;
    ASSERT_EQ(s.size(), 2u);
    ASSERT_EQ(n.size(), 2u);
    EXPECT_EQ(s[1].name->ToUtf8(), "Spine");
    EXPECT_EQ(s[1].rotation.z, 0.3f);
    EXPECT_EQ(s[1].transformModified, -7);
    EXPECT_EQ(s[0].position.x, 0.5f);
    EXPECT_EQ(n[1].name->ToUtf8(), "\xE6\xAD\xA6");
    EXPECT_EQ(n[1].position.x, 4.0f);
}

TEST(PoseBytes, MalformedBytesAreRefusedWholeAndLeaveTheListsAlone)
{
    std::vector<uint8_t> good;
    Write({ModelAssetsBone("abc", 1)}, {ModelAssetsBone("d", 2)}, good);
    auto withCount = [](int32_t count) {
        std::vector<uint8_t> b(4 + 100, 0);
        std::memcpy(b.data(), &count, 4);
        return b;
    };
    std::vector<uint8_t> longLength = good;
    longLength.insert(longLength.begin() + 4, {0x80, 0x80, 0x80, 0x80, 0x80});
    std::vector<uint8_t> hugeName = good;
    hugeName[4] = 0xFF;
    hugeName.insert(hugeName.begin() + 5, {0xFF, 0xFF, 0xFF, 0x0F});
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"count cut short", {1, 0}},
        {"negative count", withCount(-1)},
        {"count beyond the bytes left", withCount(3)},
        {"name length of six bytes", longLength},
        {"name longer than the bytes", hugeName},
        {"second list missing", std::vector<uint8_t>(good.begin(), good.begin() + 4 + 48)},
        {"last record cut short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<SkeletonBone> s{ModelAssetsBone("kept", 0)}, n;
        std::string error;
        EXPECT_FALSE(Read(c.bytes.data(), c.bytes.size(), s, n, error));
        EXPECT_FALSE(error.empty());
        ASSERT_EQ(s.size(), 1u);
        EXPECT_EQ(s[0].name->ToUtf8(), "kept");
        EXPECT_TRUE(n.empty());
    }

    BehaviourTest::StartEngine();
    Ref<SkeletonPoseAsset> asset = ZorvoEngine::ScriptableObject::CreateInstance<SkeletonPoseAsset>();
    asset->poseBytes = System::Array<uint8_t>::From({5, 0, 0, 0});
    LogCapture log;
    EXPECT_EQ(asset->GetBoneIndex(String::New("abc")), -1);
    EXPECT_EQ(asset->skeletonBones.Get(), nullptr);
    EXPECT_TRUE(log.ContainsSubstring("cannot be read: record count 5 does not fit the bytes left"));
}

// Model
//   ModelMesh
//   Skeleton
//     Hips
//       Spine
//       LegL
Ref<GameObject> ModelAssetsModel(bool swapChildren)
{
    auto make = [](const char* name, const Ref<GameObject>& parent) {
        Ref<GameObject> go = System::New<GameObject>(String::New(name));
        if (parent.Get() != nullptr)
            go->get_transform()->SetParent(parent->get_transform(), false);
        return go;
    };
    Ref<GameObject> model = make("Model", nullptr);
    make(Game::ModelNames::kMeshChild, model);
    Ref<GameObject> skeleton = make(Game::ModelNames::kSkeletonRoot, model);
    Ref<GameObject> hips = make("Hips", skeleton);
    Ref<GameObject> spine = make(swapChildren ? "LegL" : "Spine", hips);
    make(swapChildren ? "Spine" : "LegL", hips);
    hips->get_transform()->set_localPosition(Vector3{0, 1, 0});
    spine->get_transform()->set_localRotation(Quaternion{0, 0.38268343f, 0, 0.9238795f});
    return model;
}

std::vector<std::string> ModelAssetsNames(const Ref<Game::TransformArray>& a)
{
    std::vector<std::string> names;
    for (const Ref<Transform>& t : *a)
        names.push_back(t->get_gameObject()->get_name()->ToUtf8());
    return names;
}

TEST(SkeletonPoseAsset, BakedPoseFindsBonesInRecordOrderAndAppliesIt)
{
    BehaviourTest::StartEngine();
    Ref<SkeletonPoseAsset> pose = ZorvoEngine::ScriptableObject::CreateInstance<SkeletonPoseAsset>();
    pose->Bake(ModelAssetsModel(false));
    ASSERT_NE(pose->poseBytes.Get(), nullptr);
    EXPECT_EQ(pose->skeletonBones->get_Count(), 4);
    EXPECT_EQ(pose->allNodes->get_Count(), 6);

    // A second asset decodes the stored bytes on first use.
    Ref<SkeletonPoseAsset> stored = ZorvoEngine::ScriptableObject::CreateInstance<SkeletonPoseAsset>();
    stored->poseBytes = pose->poseBytes;
    EXPECT_EQ(stored->GetBoneIndex(String::New("LegL")), 3);
    EXPECT_EQ(stored->GetNodeIndex(String::New("ModelMesh")), 1);
    EXPECT_EQ(stored->GetBoneName(-1)->ToUtf8(), "");
    EXPECT_EQ(stored->GetBoneName(4)->ToUtf8(), "");
    EXPECT_EQ(stored->GetBoneName(1)->ToUtf8(), "Hips");
    EXPECT_EQ(stored->GetNodeName(0)->ToUtf8(), "Model");
    EXPECT_EQ(stored->GetBone(1).position.y, 1.0f);

    // Same order: the collected transforms as they are.
    Ref<GameObject> same = ModelAssetsModel(false);
    EXPECT_EQ(ModelAssetsNames(stored->GetBones(same)), (std::vector<std::string>{"Skeleton", "Hips", "Spine", "LegL"}));
    EXPECT_EQ(stored->GetNodes(same)->GetLength(), 6);
    // The same set in another child order comes back ordered like the records, and takes their pose.
    Ref<GameObject> swapped = ModelAssetsModel(true);
    Ref<Game::TransformArray> bones = stored->GetBones(swapped);
    ASSERT_NE(bones.Get(), nullptr);
    EXPECT_EQ(ModelAssetsNames(bones), (std::vector<std::string>{"Skeleton", "Hips", "Spine", "LegL"}));
    (*bones)[1]->set_localPosition(Vector3{5, 5, 5});
    stored->ApplyPose(bones);
    EXPECT_EQ((*bones)[1]->get_localPosition().y, 1.0f);
    EXPECT_NEAR((*bones)[2]->get_localRotation().y, 0.38268343f, 1e-6f);

    Ref<Game::IntList> indices = Game::IntList::New();
    indices->Add(3);
    indices->Add(1);
    EXPECT_EQ(ModelAssetsNames(stored->GetBonesAt(same, indices)), (std::vector<std::string>{"LegL", "Hips"}));
    EXPECT_EQ(ModelAssetsNames(stored->GetBonesAt(swapped, indices)), (std::vector<std::string>{"LegL", "Hips"}));
}

TEST(SkeletonPoseAsset, AModelThatDoesNotFitThePoseGivesNull)
{
    BehaviourTest::StartEngine();
    Ref<SkeletonPoseAsset> pose = ZorvoEngine::ScriptableObject::CreateInstance<SkeletonPoseAsset>();
    pose->Bake(ModelAssetsModel(false));

    Ref<GameObject> extra = ModelAssetsModel(false);
    System::New<GameObject>(String::New("Tail"))
        ->get_transform()
        ->SetParent(extra->get_transform()->Find(String::New("Skeleton")), false);
    Ref<GameObject> renamed = ModelAssetsModel(false);
    ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(renamed->get_transform()->Find(String::New("Skeleton/Hips/LegL"))->get_gameObject().Get()), String::New("LegR"));
    LogCapture log;
    EXPECT_EQ(pose->GetBones(extra).Get(), nullptr);
    EXPECT_EQ(pose->GetBones(renamed).Get(), nullptr);
    EXPECT_EQ(pose->GetBones(nullptr).Get(), nullptr);
    EXPECT_TRUE(log.Contains("A model has 5 bones, the pose  4."));
    EXPECT_TRUE(log.ContainsSubstring("LegR is not in it."));
}

TEST(SkinnedPartAsset, TransformedBoundsAlwaysHoldTheOrigin)
{
    BehaviourTest::StartEngine();
    Ref<GameObject> a = System::New<GameObject>(String::New("From"));
    ZorvoEngine::Bounds far{Vector3{10, 0, 0}, Vector3{1, 1, 1}};
    ZorvoEngine::Bounds r = Game::SkinnedPartAsset::TransformBounds(far, a->get_transform(), a->get_transform());
    EXPECT_EQ(r.get_min().x, 0.0f);
    EXPECT_EQ(r.get_max().x, 11.0f);
    EXPECT_EQ(r.get_min().y, -1.0f);
    EXPECT_EQ(r.get_max().z, 1.0f);

    Ref<GameObject> b = System::New<GameObject>(String::New("To"));
    b->get_transform()->set_position(Vector3{0, 5, 0});
    r = Game::SkinnedPartAsset::TransformBounds(far, a->get_transform(), b->get_transform());
    EXPECT_EQ(r.get_min().y, -6.0f);
    EXPECT_EQ(r.get_max().y, 0.0f);
}

// The asset's stored form: the root's type and version, then "name:type" of each script field and
// "type:version" of every node whose version is not 1.
std::string StoredForm(const Ref<ZorvoEngine::ScriptableObject>& asset)
{
    TypeTree tree;
    {
        TypeTreeBuildTransfer build(tree, 0);
        static_cast<::MonoBehaviour*>(GetCachedNativePointer(asset.Get()))->VirtualTransferTypeTree(build);
    }
    std::string form, versions;
    for (const TypeTreeNode& node : tree.Nodes())
    {
        const std::string type = tree.GetString(node.m_TypeStrOffset);
        if (node.m_Depth == 0)
            form = type + ":" + std::to_string(node.m_Version);
        else if (node.m_Version != 1)
            versions += " " + type + ":" + std::to_string(node.m_Version);
        if (node.m_Depth == 1)
            form += " " + std::string(tree.GetString(node.m_NameStrOffset)) + ":" + type;
    }
    return form + " |" + versions;
}

// The model assets are script objects: stored as behaviours of version 1 with their script fields
// (the pose keeps only its bytes; its lists are rebuilt from them).
TEST(ModelAssetsStoredForm, EachAssetWritesItsVersionAndFields)
{
    BehaviourTest::StartEngine();
    const std::string behaviour = "MonoBehaviour:1 m_GameObject:PPtr<GameObject> m_Enabled:UInt8 m_Script:PPtr<MonoScript> m_Name:string";
    EXPECT_EQ(StoredForm(ZorvoEngine::ScriptableObject::CreateInstance<Game::SkinnedPartAsset>()), behaviour +
                  " mesh:PPtr<$Mesh> bounds:AABB reserved:PPtr<$Object> boneIndices:vector boneNames:vector parentNames:vector"
                  " atlasRect:Rectf effectNode:string | Rectf:2");
    EXPECT_EQ(StoredForm(ZorvoEngine::ScriptableObject::CreateInstance<Game::AnimatorControllerAsset>()), behaviour + " controller:PPtr<$Object> |");
    EXPECT_EQ(StoredForm(ZorvoEngine::ScriptableObject::CreateInstance<SkeletonPoseAsset>()), behaviour + " poseBytes:vector |");
}
} // namespace
