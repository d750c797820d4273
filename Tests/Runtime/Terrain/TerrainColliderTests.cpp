// The terrain collider over the 3D physics module: vertical rays land on the heightmap's interpolated
// height, the shape follows the heightmap and the Transform's position, tree colliders go into their
// grid cells, and the trigger and change messages.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "Platform/PhysX/PxPhysicsAPI.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Terrain/ITerrainManager.h"
#include "Runtime/Terrain/ITerrainPhysics.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Terrain/TerrainTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Physics/PhysicsTestSupport.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"

namespace TerrainColliderTesting
{
// 33 x 33 samples of a bumpy surface, 2 x 3 units per step, 40 units high.
TerrainData* MakeBumpyData(int seed)
{
    TerrainData* data = static_cast<TerrainData*>(ProduceObject(ClassID_TerrainData, 0, kMemBaseObject, kCreateObjectDefault));
    std::mt19937 random{uint32_t(seed)};
    std::uniform_int_distribution<int> height(0, 32766);
    std::vector<int16_t> samples(33 * 33);
    for (int16_t& s : samples)
        s = int16_t(height(random));
    FillHeightmap(data->GetHeightmap(), 1, Vector3f(2, 40, 3), [&](int x, int y) { return samples[size_t(y + x * 33)]; });
    return data;
}

float RayDown(const Vector3f& at, TerrainCollider* expected)
{
    RaycastHit hit;
    if (!GetPhysicsManager().Raycast(Ray(at + Vector3f(0, 500, 0), Vector3f(0, -1, 0)), hit, 1000, -1, 0))
        return -1e9f;
    if (expected != nullptr)
    {
        EXPECT_EQ(hit.collider, expected);
    }
    return hit.point.y;
}
// The first stored form named the tree switch m_CreateTreeColliders.
struct OldTerrainColliderLayout
{
    int ownerID;
    DECLARE_SERIALIZE_NO_PPTR(TerrainCollider)
    template<class TF>
    void Transfer(TF& transfer)
    {
        PPtr<Zorvo::GameObject> owner(ownerID);
        PPtr<Object> material;
        bool enabled = true, trees = false;
        PPtr<TerrainData> data;
        transfer.Transfer(owner, "m_GameObject");
        transfer.Transfer(material, "m_Material");
        transfer.Transfer(enabled, "m_Enabled");
        transfer.Align();
        transfer.Transfer(data, "m_TerrainData");
        transfer.Transfer(trees, "m_CreateTreeColliders");
    }
};
} // namespace TerrainColliderTesting

using namespace TerrainColliderTesting;

TEST(TerrainCollider, VerticalRaysLandOnTheInterpolatedHeight)
{
    TerrainData* data = MakeBumpyData(3);
    data->PostLoad(0);
    Zorvo::GameObject* go = GetITerrainManager()->CreateTerrainObject(*data);
    ASSERT_NE(go, nullptr);
    TransformOf(*go).SetPosition(Vector3f(-20, 5, 7));
    TerrainCollider* collider = static_cast<TerrainCollider*>(go->GetComponentExactClassID(ClassID_TerrainCollider));
    ASSERT_NE(collider, nullptr); // attached by the terrain physics module
    ASSERT_NE(collider->GetShape(), nullptr);
    EXPECT_TRUE(collider->IsListedInHeightmap());

    const Heightmap& heightmap = data->GetHeightmap();
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(0.001f, 0.999f);
    for (int ray = 0; ray < 200; ++ray)
    {
        const float u = unit(random), v = unit(random);
        const Vector3f at(-20 + 64 * u, 0, 7 + 96 * v);
        EXPECT_NEAR(RayDown(at, collider), 5 + heightmap.GetInterpolatedHeight(u, v), 2e-3f) << u << "," << v;
    }

    // New heights: the heightmap makes its field again and the collider follows.
    FillHeightmap(data->GetHeightmap(), 1, Vector3f(2, 40, 3), [](int, int) { return int16_t(16383); });
    data->GetHeightmap().UpdatePhysics();
    EXPECT_NEAR(RayDown(Vector3f(0, 0, 30), collider), 5 + 20, 1e-3f);

    // Turning the Transform changes nothing: only its position counts.
    TransformOf(*go).SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.0f));
    EXPECT_NEAR(RayDown(Vector3f(40, 0, 100), collider), 25, 1e-3f);
    EXPECT_LT(RayDown(Vector3f(-25, 0, 30), nullptr), -1e8f); // outside: nothing hit

    // A change that is not the asset's destruction keeps the shape; the destruction drops it.
    go->SendMessage(kOnTerrainChanged, MessageData::Int(257));
    EXPECT_NE(collider->GetShape(), nullptr);
    go->SendMessage(kOnTerrainChanged, MessageData::Int(256));
    EXPECT_EQ(collider->GetShape(), nullptr);
    EXPECT_FALSE(collider->IsListedInHeightmap());

    LogCapture log;
    collider->SetIsTrigger(false);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"TerrainColliders can no longer act as triggers since Zorvo 5.0"});
    DestroyPhysicsObject(*go);
    DestroyObjectChecked(data);
}

TEST(TerrainCollider, TreeGridCells)
{
    struct Case
    {
        size_t trees;
        int side;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{64, 1}, Case{65, 2}, Case{100, 2}, Case{257, 3}})
        EXPECT_EQ(TerrainCollider::TreeGridSide(c.trees), c.side) << c.trees;
    EXPECT_EQ(TerrainCollider::TreeCell(0.2f, 0.7f, 2), 0 + 2 * 1);
    EXPECT_EQ(TerrainCollider::TreeCell(1.0f, 0.2f, 2), 2); // the first cell of the next row
    EXPECT_EQ(TerrainCollider::TreeCell(1.0f, 1.0f, 2), 3); // past the end: the last cell
    EXPECT_EQ(TerrainCollider::TreeCell(-0.5f, 0.0f, 2), 0);
}

TEST(TerrainCollider, TreeCollidersCopyThePrefabColliders)
{
    // A prefab with a box (kept), a mesh collider (unsupported) and a disabled sphere (skipped).
    // Kept far below the terrain: only its collider settings matter, relative to its root.
    Zorvo::GameObject& prefab =
        MakePhysicsObject("Pine", {ClassID_Transform, ClassID_BoxCollider, ClassID_MeshCollider}, Vector3f(0, -1000, 0));
    ComponentOf<BoxCollider>(prefab).SetSize(Vector3f(1, 4, 1));
    ComponentOf<BoxCollider>(prefab).SetCenter(Vector3f(0, 2, 0));
    Zorvo::GameObject& branch = MakePhysicsObject("Branch", {ClassID_Transform, ClassID_SphereCollider}, Vector3f(0, 0, 0), &TransformOf(prefab));
    ComponentOf<SphereCollider>(branch).SetEnabled(false);

    TerrainData* data = MakeBumpyData(9);
    FillHeightmap(data->GetHeightmap(), 1, Vector3f(2, 40, 3), [](int, int) { return int16_t(0); });
    data->PostLoad(0);
    TreeDatabase& trees = data->GetTreeDatabase();
    TreePrototype kind;
    kind.prefab.SetInstanceID(prefab.GetInstanceID());
    trees.GetTreePrototypes().push_back(kind);
    // 100 trees on a 10 x 10 grid: four cells of 25.
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
        {
            TreeInstance tree;
            tree.position = Vector3f(0.05f + 0.1f * float(i), 0, 0.05f + 0.1f * float(j));
            tree.widthScale = 2;
            tree.heightScale = 1;
            tree.index = 0;
            trees.GetInstances().push_back(tree);
        }

    LogCapture log;
    Zorvo::GameObject* go = GetITerrainManager()->CreateTerrainObject(*data);
    TerrainCollider* collider = static_cast<TerrainCollider*>(go->GetComponentExactClassID(ClassID_TerrainCollider));
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(log.Count("TerrainCollider: MeshCollider is not supported on terrain at the moment."), 1);
    ASSERT_EQ(collider->GetTreeActors().size(), 4u);
    for (physx::PxRigidStatic* actor : collider->GetTreeActors())
    {
        ASSERT_NE(actor, nullptr);
        EXPECT_EQ(actor->getNbShapes(), 25u);
    }
    // A ray onto a tree stops on its box top (4 high, at 0..4), reported as the terrain collider.
    const Vector3f tree(64 * 0.05f, 0, 96 * 0.05f);
    EXPECT_NEAR(RayDown(tree, collider), 4, 1e-3f);
    EXPECT_NEAR(RayDown(tree + Vector3f(0.9f, 0, 0), collider), 4, 1e-3f); // width scale 2: half extent 0.5 -> 1
    EXPECT_NEAR(RayDown(tree + Vector3f(1.1f, 0, 0), collider), 0, 1e-3f);

    // Without tree colliders only the height field stays.
    collider->SetEnableTreeColliders(false);
    collider->Create(nullptr);
    EXPECT_TRUE(collider->GetTreeActors().empty());
    EXPECT_NEAR(RayDown(tree, collider), 0, 1e-3f);
    DestroyPhysicsObject(*go);
    DestroyObjectChecked(data);
    DestroyPhysicsObject(prefab);
}

TEST(TerrainCollider, StoredFormHasNoTriggerAndReadsTheOldTreeSwitch)
{
    Zorvo::GameObject& go = MakePhysicsObject("Stored", {ClassID_Transform, ClassID_TerrainCollider});
    TerrainCollider& collider = ComponentOf<TerrainCollider>(go);
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    collider.VirtualTransferTypeTree(build);
    std::string names;
    for (TypeTreeIterator i = tree.Root().FirstChild(); !i.IsNull(); i = i.Next())
        names += std::string(i.Name()) + " ";
    EXPECT_EQ(names, "m_GameObject m_Material m_Enabled m_TerrainData m_EnableTreeColliders ");
    EXPECT_TRUE(collider.GetEnableTreeColliders());
    OldTerrainColliderLayout old{go.GetInstanceID()};
    ReadFieldsTolerant(collider, StoreFields(old));
    EXPECT_FALSE(collider.GetEnableTreeColliders());
    DestroyPhysicsObject(go);
}
