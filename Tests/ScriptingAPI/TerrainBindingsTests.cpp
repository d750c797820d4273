#include "ScriptingAPI/Bindings/TerrainBindings.h"

#include <array>
#include <functional>
#include <string>

#include "Platform/Managed/Exception.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/ScriptingAPI/ScriptTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using System::Ref;

constexpr auto& ManagedError = ScriptTestSupport::ExceptionText;

template<class T>
Ref<T> WrapperOf(::Object* native)
{
    return ZorvoEngine::CheckedCast<T>(Ref<System::Object>(GetScriptingObjectOf(native)));
}

// A 17 x 17 heightmap (x across, y along z) whose sample (x, y) is 100 * y + x, scale (2, 50, 3).
::TerrainData* MakeData()
{
    ::TerrainData* data = static_cast<::TerrainData*>(ProduceObject(ClassID_TerrainData, 0, kMemBaseObject, kCreateObjectDefault));
    dynamic_array<int16_t> heights(kMemTempAlloc);
    // Stored with the x index slowest: sample (x, y) at y + 17 * x.
    for (int x = 0; x < 17; ++x)
        for (int y = 0; y < 17; ++y)
            heights.push_back(int16_t(100 * y + x));
    dynamic_array<float> errors(1, 0.0f, kMemTempAlloc), ranges(2, 0.0f, kMemTempAlloc);
    data->GetHeightmap().SetData(17, 17, 0, Vector3f(2, 50, 3), heights, errors, ranges);
    return data;
}
} // namespace

TEST(TerrainBindings, HeightmapSizesAndHeights)
{
    ::TerrainData* native = MakeData();
    Ref<ZorvoEngine::TerrainData> data = WrapperOf<ZorvoEngine::TerrainData>(native);
    ASSERT_TRUE(data.Get() != nullptr);
    EXPECT_EQ(data->get_heightmapWidth(), 17);
    EXPECT_EQ(data->get_heightmapHeight(), 17);
    EXPECT_EQ(data->get_heightmapScale().y, 50.0f);
    const ZorvoEngine::Vector3 size = data->get_size();
    EXPECT_EQ(size.x, 32.0f);
    EXPECT_EQ(size.y, 50.0f);
    EXPECT_EQ(size.z, 48.0f);

    // [j, i] is sample (xBase + i, yBase + j).
    Ref<System::Array2D<float>> block = data->GetHeights(5, 2, 3, 2);
    ASSERT_EQ(block->GetLength(0), 2);
    ASSERT_EQ(block->GetLength(1), 3);
    EXPECT_FLOAT_EQ((*block)(1, 2), float(100 * 3 + 7) / 32766.0f);
    EXPECT_EQ(data->GetHeights(0, 0, 17, 17)->GetLength(1), 17) << "the whole heightmap";
    EXPECT_EQ(data->GetHeights(17, 17, 0, 0)->GetLength(0), 0) << "an empty block at the far corner";

    const std::string refused = "ArgumentException: Trying to access out-of-bounds terrain height information.";
    for (auto [x, y, w, h] : {std::array<int32_t, 4>{1, 0, 17, 1}, {-1, 0, 1, 1}, {0, 0, 1, 18}, {3, 0, -4, 1},
                              {2147483647, 0, 2, 1}})
        EXPECT_EQ(ManagedError([&] { data->GetHeights(x, y, w, h); }), refused) << x << " " << y << " " << w << " " << h;
    // A negative width whose sum stays in range passes the range test and fails making the array.
    EXPECT_EQ(ManagedError([&] { data->GetHeights(3, 0, -1, 1); }).rfind("OverflowException", 0), 0u);

    DestroyObjectChecked(native);
    EXPECT_EQ(ManagedError([&] { data->get_heightmapWidth(); }), "NullReferenceException: ");
}

TEST(TerrainBindings, TreesAreCopied)
{
    ::TerrainData* native = MakeData();
    Ref<ZorvoEngine::TerrainData> data = WrapperOf<ZorvoEngine::TerrainData>(native);
    EXPECT_EQ(data->get_treeInstances()->GetLength(), 0);
    EXPECT_EQ(data->get_treePrototypes()->GetLength(), 0);

    Zorvo::GameObject* prefab = CreateGameObjectWithComponents("Oak", "Transform", nullptr);
    Zorvo::GameObject* gone = CreateGameObjectWithComponents("Elm", "Transform", nullptr);
    TreeDatabase& trees = native->GetTreeDatabase();
    for (Zorvo::GameObject* go : {prefab, gone})
    {
        ::TreePrototype prototype;
        prototype.prefab = PPtr<Zorvo::GameObject>(go->GetInstanceID());
        prototype.bendFactor = go == prefab ? 0.5f : 2.0f;
        trees.GetTreePrototypes().push_back(prototype);
    }
    DestroyGameObjectHierarchy(*gone);
    ::TreeInstance tree;
    tree.position = Vector3f(0.25f, 0.5f, 0.75f);
    tree.widthScale = 2;
    tree.heightScale = 3;
    tree.rotation = 1;
    tree.color = ColorRGBA32(1, 2, 3, 4);
    tree.index = 1;
    tree.temporaryDistance = 7;
    trees.GetInstances().push_back(tree);

    Ref<System::Array<ZorvoEngine::TreeInstance>> instances = data->get_treeInstances();
    ASSERT_EQ(instances->GetLength(), 1);
    const ZorvoEngine::TreeInstance& copy = (*instances)[0];
    EXPECT_EQ(copy.position.z, 0.75f);
    EXPECT_EQ(copy.heightScale, 3.0f);
    EXPECT_EQ(copy.color.b, 3);
    EXPECT_EQ(copy.index, 1);
    EXPECT_EQ(copy.temporaryDistance, 7.0f) << "whatever the last tree pass wrote";

    Ref<System::Array<Ref<ZorvoEngine::TreePrototype>>> prototypes = data->get_treePrototypes();
    ASSERT_EQ(prototypes->GetLength(), 2);
    EXPECT_EQ((*prototypes)[0]->get_prefab().Get(), GetScriptingObjectOf(prefab));
    EXPECT_EQ((*prototypes)[0]->get_bendFactor(), 0.5f);
    EXPECT_TRUE((*prototypes)[1]->get_prefab().Get() == nullptr) << "a destroyed prefab comes back null";
    EXPECT_EQ((*prototypes)[1]->get_bendFactor(), 2.0f);

    DestroyGameObjectHierarchy(*prefab);
    DestroyObjectChecked(native);
}

TEST(TerrainBindings, TerrainDataAndPosition)
{
    ::TerrainData* native = MakeData();
    Zorvo::GameObject* go = CreateGameObjectWithComponents("Terrain", "Transform", "Terrain", nullptr);
    ASSERT_NE(go, nullptr);
    auto* terrain = static_cast<::Terrain*>(go->GetComponentDerivedFrom(ClassID_Terrain));
    static_cast<Transform*>(go->GetTransform())->SetPosition(Vector3f(10, 20, 30));
    Ref<ZorvoEngine::Terrain> script = WrapperOf<ZorvoEngine::Terrain>(terrain);
    ASSERT_TRUE(script.Get() != nullptr);
    EXPECT_TRUE(script->get_terrainData().Get() == nullptr) << "no asset";
    terrain->AssignTerrainData(native->GetInstanceID());
    EXPECT_EQ(script->get_terrainData().Get(), GetScriptingObjectOf(native));
    const ZorvoEngine::Vector3 position = script->GetPosition();
    EXPECT_EQ(position.x, 10.0f);
    EXPECT_EQ(position.z, 30.0f);
    DestroyGameObjectHierarchy(*go);
    DestroyObjectChecked(native);
}
