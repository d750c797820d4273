// The field lists of Transform, RectTransform and TagManager are part of the asset format.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/ObjectModel/CopySerializedData.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Tests/Support/Transform/TransformTestSupport.h"

#include "Runtime/Serialization/SerializedFileLoading.h"
#include "Runtime/Serialization/TypeTree.h"

namespace
{
class TransformSerializationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartTransformTestEngine();
    }
    void TearDown() override
    {
        // A read can move one root under another root's game object, so destroying an earlier root may
        // already have taken a later one with it: each is looked up again before it is destroyed.
        std::vector<int> ids;
        for (Transform* root : m_Roots)
            ids.push_back(root->GetInstanceID());
        m_Roots.clear();
        for (int id : ids)
            if (Transform* root = dynamic_cast<Transform*>(FindObjectInRegistry(id)))
                DestroyTransformHierarchy(*root);
    }
    Transform& Root(const char* name)
    {
        Transform& t = MakeTransform(name);
        m_Roots.push_back(&t);
        return t;
    }
    std::vector<Transform*> m_Roots;
};

std::vector<float> Floats(const dynamic_array<uint8_t>& bytes, size_t offset, size_t count)
{
    std::vector<float> result(count);
    std::memcpy(result.data(), bytes.data() + offset, count * 4);
    return result;
}

struct Field
{
    std::string name;
    std::string type;
    uint32_t metaFlags;
};

std::vector<Field> TopLevelFields(Object& object)
{
    TypeTree tree;
    GenerateTypeTree(object, tree, 0);
    std::vector<Field> fields;
    for (TypeTreeIterator it = tree.Root().FirstChild(); it; it = it.Next())
        fields.push_back({it.Name(), it.Type(), it.MetaFlags() & ~uint32_t(kAlignBytesFlag | kAnyChildUsesAlignBytesFlag)});
    return fields;
}
}

TEST_F(TransformSerializationTest, TransformFieldList)
{
    Transform& t = Root("T");
    std::vector<Field> fields = TopLevelFields(t);
    ASSERT_EQ(6u, fields.size());
    EXPECT_EQ("m_GameObject", fields[0].name);
    struct Expected
    {
        const char* name;
        const char* type;
        uint32_t metaFlags;
    } expected[] = {
        {"m_LocalRotation", "Quaternionf", 0x200800}, {"m_LocalPosition", "Vector3f", 0x200800}, {"m_LocalScale", "Vector3f", 0x200800},
        {"m_Children", "vector", 0x10041},           {"m_Father", "PPtr<Transform>", 0x10001},
    };
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(expected[i].name, fields[i + 1].name);
        EXPECT_EQ(expected[i].type, fields[i + 1].type);
        EXPECT_EQ(expected[i].metaFlags, fields[i + 1].metaFlags) << expected[i].name;
    }
}

TEST_F(TransformSerializationTest, ValuesWithoutLinksAreTenFloats)
{
    Transform& t = Root("T");
    t.SetLocalTRS(Vector3f(1, 2, 3), Quaternionf(0, 0, 0.6f, 0.8f), Vector3f(4, 5, 6));
    MakeTransform("Child", &t);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(t, bytes, kDontReadObjectsFromDiskBeforeWriting);
    ASSERT_EQ(40u, bytes.size());
    EXPECT_EQ((std::vector<float>{0, 0, 0.6f, 0.8f, 1, 2, 3, 4, 5, 6}), Floats(bytes, 0, 10));

    Transform& copy = Root("Copy");
    ReadObjectFromBytes(copy, bytes, kDontReadObjectsFromDiskBeforeWriting);
    EXPECT_EQ(Vector3f(1, 2, 3), copy.GetLocalPosition());
    EXPECT_EQ(Vector3f(4, 5, 6), copy.GetLocalScale());
    EXPECT_EQ(kTransformTypeNonUniformScale, copy.GetScaleType());
    EXPECT_EQ(0, copy.GetChildrenCount());
}

TEST_F(TransformSerializationTest, LinksRoundTripAsReferences)
{
    Transform& parent = Root("P");
    Transform& a = MakeTransform("A", &parent);
    Transform& b = MakeTransform("B", &parent);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(parent, bytes, 0);

    Transform& copy = Root("Copy");
    ReadObjectFromBytes(copy, bytes, 0);
    std::vector<Transform*> children(copy.GetChildren().begin(), copy.GetChildren().end());
    Transform* father = copy.GetParent();
    // the copy lists children that name another parent: the repair takes them out
    copy.CheckConsistency();
    EXPECT_EQ((std::vector<Transform*>{&a, &b}), children);
    EXPECT_EQ(nullptr, father);
    EXPECT_EQ(0, copy.GetChildrenCount());
}

TEST_F(TransformSerializationTest, RectTransformAppendsTenFloats)
{
    UI::RectTransform& t = MakeRectTransform("R");
    m_Roots.push_back(&t);
    t.SetAnchorMin(Vector2f(0.1f, 0.2f));
    t.SetAnchorMax(Vector2f(0.3f, 0.4f));
    t.SetAnchoredPosition(Vector2f(5, 6));
    t.SetSizeDelta(Vector2f(7, 8));
    t.SetPivot(Vector2f(0.25f, 0.75f));
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(t, bytes, kDontReadObjectsFromDiskBeforeWriting);
    ASSERT_EQ(80u, bytes.size());
    EXPECT_EQ((std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 5, 6, 7, 8, 0.25f, 0.75f}), Floats(bytes, 40, 10));

    std::vector<Field> fields = TopLevelFields(t);
    ASSERT_EQ(11u, fields.size());
    const char* names[] = {"m_AnchorMin", "m_AnchorMax", "m_AnchoredPosition", "m_SizeDelta", "m_Pivot"};
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(names[i], fields[6 + i].name);
        EXPECT_EQ("Vector2f", fields[6 + i].type);
        EXPECT_EQ(0x200000u, fields[6 + i].metaFlags);
    }

    // Animation writes each float where the type tree places it in the object.
    TypeTree tree;
    GenerateTypeTree(t, tree, 0);
    const char* leaves[] = {"m_AnchorMin.x", "m_AnchorMin.y", "m_AnchorMax.x", "m_AnchorMax.y", "m_AnchoredPosition.x",
                            "m_AnchoredPosition.y", "m_SizeDelta.x", "m_SizeDelta.y", "m_Pivot.x", "m_Pivot.y"};
    for (size_t i = 0; i < 10; ++i)
    {
        TypeTreeIterator leaf = FindTypeTreeChildByPath(tree.Root(), leaves[i]);
        ASSERT_FALSE(leaf.IsNull()) << leaves[i];
        const int32_t offset = tree.GetByteOffset(leaf.GetIndex());
        ASSERT_TRUE(offset >= 0 && size_t(offset) + 4 <= sizeof(UI::RectTransform)) << leaves[i];
        float value;
        std::memcpy(&value, reinterpret_cast<const char*>(&t) + offset, 4);
        EXPECT_EQ(Floats(bytes, 40, 10)[i], value) << leaves[i];
    }
    // A pivot written there, then the PostLoad animation sends: the placement holds what the
    // setter gives.
    UI::RectTransform& twin = MakeRectTransform("Twin");
    m_Roots.push_back(&twin);
    CopySerializedData(t, twin);
    twin.PostLoad(0);
    twin.SetPivot(Vector2f(0.1f, 0.9f));
    const Vector2f pivot(0.1f, 0.9f);
    std::memcpy(reinterpret_cast<char*>(&t) + tree.GetByteOffset(FindTypeTreeChildByPath(tree.Root(), "m_Pivot").GetIndex()), &pivot, 8);
    t.PostLoad(16);
    EXPECT_EQ(pivot, t.GetPlacement().pivot);
    EXPECT_EQ(twin.GetRect(), t.GetPlacement().rect);
}

TEST_F(TransformSerializationTest, TagManagerRoundTrip)
{
    TagManager* source = static_cast<TagManager*>(ProduceObject(ClassID_TagManager, 0, kMemBaseObject, kCreateObjectDefault));
    TagManager* target = static_cast<TagManager*>(ProduceObject(ClassID_TagManager, 0, kMemBaseObject, kCreateObjectDefault));
    source->ResetToDefaults();
    source->RegisterUserTags({"Enemy", "", "Pickup"});
    source->RegisterDefaultLayer(9, "Walls");
    source->SetSortingLayersFromFile({SortingLayerEntry("Back", 5), SortingLayerEntry("Default", 0), SortingLayerEntry("Front", 9)});

    std::vector<Field> fields = TopLevelFields(*source);
    ASSERT_EQ(3u, fields.size());
    EXPECT_EQ("tags", fields[0].name);
    EXPECT_EQ("layers", fields[1].name);
    EXPECT_EQ("m_SortingLayers", fields[2].name);

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(*source, bytes, 0);
    // "tags": two strings, each padded to 4 bytes
    int32_t count;
    std::memcpy(&count, bytes.data(), 4);
    EXPECT_EQ(2, count);

    ReadObjectFromBytes(*target, bytes, 0);
    EXPECT_EQ(20000, target->StringToTag("Enemy"));
    EXPECT_EQ(20001, target->StringToTag("Pickup"));
    EXPECT_EQ(6, target->StringToTag("Player"));
    EXPECT_EQ("Walls", target->LayerToString(9));
    EXPECT_EQ("UI", target->LayerToString(5));
    EXPECT_EQ(1, target->GetDefaultSortingLayerIndex());
    EXPECT_EQ(-1, target->GetSortingLayerValue(5));
    DeleteObject(source);
    DeleteObject(target);
}
