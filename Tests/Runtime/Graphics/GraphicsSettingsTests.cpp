#include <gtest/gtest.h>

#include "Runtime/Graphics/GraphicsSettings.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/CacheWriter.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Tests/Support/Serialization/StoredObject.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"

namespace
{
// The settings' field list under the "Base" node that a data file stores.
using StoredSettings = StoredObject<GraphicsSettings, "GraphicsSettings">;

GraphicsSettings* ProduceSettings()
{
    return static_cast<GraphicsSettings*>(ProduceObject(ClassID_GraphicsSettings, 0, kMemBaseObject, kCreateObjectDefault));
}
}

TEST(GraphicsSettings, StoresTheAlwaysIncludedShadersAsShaderReferences)
{
    GraphicsSettings* settings = ProduceSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->IsDerivedFrom(ClassID_GlobalGameManager));
    EXPECT_TRUE(settings->GetAlwaysIncludedShaders().empty());

    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    StoredSettings stored{*settings};
    build.Transfer(stored, "Base");
    TypeTreeIterator data = FindTypeTreeChildByPath(tree.Root(), "m_AlwaysIncludedShaders.Array.data");
    ASSERT_FALSE(data.IsNull());
    EXPECT_STREQ(data.Type(), "PPtr<Shader>");

    // The list survives a write and a read of the field list.
    settings->GetAlwaysIncludedShaders() = {PPtr<ShaderReference>(7), PPtr<ShaderReference>(9)};
    dynamic_array<uint8_t> bytes = WriteFields(*settings);

    GraphicsSettings* copy = ProduceSettings();
    MemoryCacheReader source(bytes);
    ReadTransfer read(0);
    read.GetCache().Init(&source, 0, bytes.size());
    copy->Transfer(read);
    ASSERT_EQ(copy->GetAlwaysIncludedShaders().size(), 2u);
    EXPECT_EQ(copy->GetAlwaysIncludedShaders()[0].GetInstanceID(), 7);
    EXPECT_EQ(copy->GetAlwaysIncludedShaders()[1].GetInstanceID(), 9);
    DeleteObject(settings);
    DeleteObject(copy);
}

TEST(GraphicsSettings, PreloadedCollectionsAreStoredAndWarmedWhenTheyExist)
{
    GraphicsSettings* settings = ProduceSettings();
    ASSERT_NE(settings, nullptr);
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    StoredSettings stored{*settings};
    build.Transfer(stored, "Base");
    TypeTreeIterator data = FindTypeTreeChildByPath(tree.Root(), "m_PreloadedShaders.Array.data");
    ASSERT_FALSE(data.IsNull());
    EXPECT_STREQ(data.Type(), "PPtr<ShaderVariantCollection>");

    // Any live object stands in for a collection here; an unknown instance ID is passed over.
    GraphicsSettings* collection = ProduceSettings();
    settings->GetPreloadedShaders() = {PPtr<ShaderVariantCollectionReference>(collection->GetInstanceID()),
                                       PPtr<ShaderVariantCollectionReference>(987654)};
    settings->PrewarmPreloadedShaders(); // no warm-up registered: nothing happens
    static std::vector<int> warmed;
    warmed.clear();
    GraphicsSettings::SetWarmUpFunc([](Object& object) { warmed.push_back(object.GetInstanceID()); });
    settings->PrewarmPreloadedShaders();
    GraphicsSettings::SetWarmUpFunc(nullptr);
    EXPECT_EQ(warmed, std::vector<int>{collection->GetInstanceID()});
    DeleteObject(collection);
    DeleteObject(settings);
}
