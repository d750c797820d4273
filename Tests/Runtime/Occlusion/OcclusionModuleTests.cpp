// The occlusion module through IUmbra, the scene settings that carry the baked data, the occlusion
// area and portal components, and the renderer scene's hook-up of real renderers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/IUmbra.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Lighting/RendererScene.h"
#include "Runtime/Lighting/SceneCulling.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Occlusion/OcclusionPortal.h"
#include "Runtime/Occlusion/SceneSettings.h"
#include "Runtime/Occlusion/UmbraModule.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Textures/TextureClasses.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/EngineEnvironment.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"
#include "Tests/Runtime/Occlusion/BakedBytes.h"
#include "Tools/OcclusionBake/OcclusionBaker.h"

namespace OcclusionModuleTesting
{
const char* const kRebakeWarning = "Loading deprecated Occlusion Culling is not supported. Please rebake the occlusion culling data.";

::testing::Environment* const gOcclusionEnvironment = AddEngineEnvironment(
    [](EngineStartup& startup) {
        startup.registerClasses = {&RegisterTransformClass, &RegisterTagManagerClass, &RegisterMeshClass,      &RegisterShaderClasses,
                                   &RegisterTextureClasses, &RegisterCameraClass,     &RegisterRendererClasses, &RegisterOcclusionClasses};
    });

constexpr auto& BakeBytes = BakedBytes;

// Stored scene settings of a writer that left the data out.
struct OcclusionListsOnly
{
    DECLARE_SERIALIZE(SceneSettings)
    dynamic_array<PPtr<Renderer>> objects;
    dynamic_array<PPtr<OcclusionPortal>> portals;
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(objects, "m_PVSObjectsArray");
        transfer.Transfer(portals, "m_PVSPortalsArray");
    }
};

// Stored scene settings with the data, written as the class writes it.
struct OcclusionStoredSettings
{
    DECLARE_SERIALIZE(SceneSettings)
    dynamic_array<uint8_t> data;
    dynamic_array<PPtr<Renderer>> objects;
    dynamic_array<PPtr<OcclusionPortal>> portals;
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(data, "m_PVSData", kAlignBytesFlag);
        transfer.Transfer(objects, "m_PVSObjectsArray");
        transfer.Transfer(portals, "m_PVSPortalsArray");
    }
};

std::string TypeTreeNames(Object& object)
{
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    object.VirtualTransferTypeTree(build);
    std::string names;
    for (TypeTreeIterator i = tree.Root().FirstChild(); !i.IsNull(); i = i.Next())
        names += std::string(i.Name()) + ":" + i.Type() + " ";
    return names + "v" + std::to_string(tree.Root().GetNode().m_Version);
}
} // namespace OcclusionModuleTesting

using namespace OcclusionModuleTesting;

class OcclusionModule : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OcclusionModuleStartup();
        umbra = GetIUmbra();
        ASSERT_NE(umbra, nullptr);
        settings = static_cast<SceneSettings*>(CreateGameManagerFromCode(ClassID_SceneSettings));
        SetManagerInSlot(kSceneSettings, settings);
    }
    void TearDown() override
    {
        for (Zorvo::GameObject* go : objects)
            DestroyGameObjectHierarchy(*go);
        if (settings != nullptr)
            DestroyObjectChecked(settings);
        GetRendererScene().InitializeOcclusion();
        OcclusionModuleShutdown();
        EXPECT_EQ(GetIUmbra(), nullptr);
    }

    OcclusionPortal& MakePortal(const char* name)
    {
        Zorvo::GameObject* go = CreateGameObjectWithComponents(name, "Transform", "OcclusionPortal", nullptr);
        objects.push_back(go);
        return *static_cast<OcclusionPortal*>(go->GetComponentExactClassID(ClassID_OcclusionPortal));
    }

    MeshRenderer& MakeRenderer(const char* name, const Vector3f& position)
    {
        Zorvo::GameObject* go = CreateGameObjectWithComponents(name, "Transform", "MeshFilter", "MeshRenderer", nullptr);
        objects.push_back(go);
        static_cast<Transform*>(go->GetTransform())->SetPosition(position);
        MeshRenderer& renderer = *static_cast<MeshRenderer*>(go->GetComponentExactClassID(ClassID_MeshRenderer));
        UpdateDirtyRenderers();
        return renderer;
    }

    IUmbra* umbra = nullptr;
    SceneSettings* settings = nullptr;
    std::vector<Zorvo::GameObject*> objects;
};

TEST_F(OcclusionModule, LoadingRefusesDamagedDataWithOneWarning)
{
    LogCapture log;
    EXPECT_EQ(umbra->LoadOcclusionData(nullptr, 0), nullptr);
    const uint8_t one = 1;
    EXPECT_EQ(umbra->LoadOcclusionData(&one, 0), nullptr);
    EXPECT_FALSE(log.Contains(kRebakeWarning)) << "no bytes: no warning";

    std::vector<uint8_t> bytes = BakeBytes(MakeTwoRoomsOcclusionScene());
    bytes[4] = 1; // an older format
    EXPECT_EQ(umbra->LoadOcclusionData(bytes.data(), uint32_t(bytes.size())), nullptr);
    EXPECT_EQ(log.Count(kRebakeWarning), 1);

    const std::vector<uint8_t> good = BakeBytes(MakeTwoRoomsOcclusionScene());
    OcclusionData* data = umbra->LoadOcclusionData(good.data(), uint32_t(good.size()));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(umbra->GetOcclusionDataSize(data), good.size());
    EXPECT_EQ(std::memcmp(data, good.data(), good.size()), 0) << "the loaded block is the stored form";
    EXPECT_EQ(umbra->GetStaticObjectCount(data), 4);
    EXPECT_EQ(umbra->GetStaticObjectIndex(data, 2), 2);
    EXPECT_EQ(umbra->GetStaticObjectIndex(data, 4), -1);
    // Without the user-index table every object answers -1.
    std::vector<uint8_t> plain = good;
    plain[28] = 0;
    OcclusionData* noTable = umbra->LoadOcclusionData(plain.data(), uint32_t(plain.size()));
    ASSERT_NE(noTable, nullptr);
    EXPECT_EQ(umbra->GetStaticObjectIndex(noTable, 0), -1);
    umbra->UnloadOcclusionData(noTable);
    umbra->UnloadOcclusionData(data);
    umbra->UnloadOcclusionData(nullptr);
    EXPECT_EQ(log.Count(kRebakeWarning), 1);
}

TEST_F(OcclusionModule, PortalStatesBindTheSceneSettingsPortals)
{
    // Two rooms and a corridor behind: three portals after three objects.
    OcclusionBakeScene scene = MakeCorridorOcclusionScene(4);
    scene.objects.resize(3);
    const std::vector<uint8_t> bytes = BakeBytes(scene);
    settings->SetOcclusionDataBytes(bytes.data(), uint32_t(bytes.size()));
    ASSERT_NE(settings->GetOcclusionData(), nullptr);
    EXPECT_EQ(umbra->CreatePortalStates(), nullptr) << "no portals listed: no bits";

    OcclusionPortal& first = MakePortal("First");
    OcclusionPortal& closed = MakePortal("Closed");
    OcclusionPortal& inactive = MakePortal("Inactive");
    closed.SetOpen(false);
    inactive.SetOpen(false);
    inactive.GetGameObject().SetActive(false);
    settings->GetPVSObjectsArray().resize_initialized(3);
    // User index 3 is entry 0: the list holds the portals of data portals 0, 1 and 2.
    settings->GetPVSPortalsArray().push_back(PPtr<OcclusionPortal>(&first));
    settings->GetPVSPortalsArray().push_back(PPtr<OcclusionPortal>(&closed));
    settings->GetPVSPortalsArray().push_back(PPtr<OcclusionPortal>(&inactive));
    uint32_t* states = umbra->CreatePortalStates();
    ASSERT_NE(states, nullptr);
    EXPECT_EQ(states[0], 0b101u) << "the closed portal's bit is clear; the inactive one is open";
    EXPECT_EQ(first.GetPortalIndex(), 0);
    EXPECT_EQ(closed.GetPortalIndex(), 1);
    EXPECT_EQ(inactive.GetPortalIndex(), 2);

    LogCapture log;
    umbra->SetPortalOpen(settings->GetOcclusionData(), states, 3, true);
    EXPECT_TRUE(log.Contains("Invalid portal index"));
    EXPECT_EQ(states[0], 0b101u);
    umbra->SetPortalOpen(settings->GetOcclusionData(), states, 1, true);
    umbra->SetPortalOpen(settings->GetOcclusionData(), states, 0, false);
    EXPECT_EQ(states[0], 0b110u);
    umbra->SetPortalOpen(nullptr, states, 0, true);
    EXPECT_EQ(states[0], 0b110u) << "without data nothing changes";
    ZORVO_FREE(kOcclusionPortalStatesLabel, states);

    // The list one longer: portals shift by one entry, and the first data portal finds none.
    settings->GetPVSObjectsArray().resize_initialized(4);
    first.SetPortalIndex(-1);
    states = umbra->CreatePortalStates();
    ASSERT_NE(states, nullptr);
    EXPECT_EQ(states[0], 0b010u);
    EXPECT_EQ(first.GetPortalIndex(), 1);
    EXPECT_EQ(closed.GetPortalIndex(), 2);
    ZORVO_FREE(kOcclusionPortalStatesLabel, states);
}

TEST_F(OcclusionModule, MergingAndTheLightsOfOneJob)
{
    const std::vector<uint8_t> bytes = BakeBytes(MakeTwoRoomsOcclusionScene());
    OcclusionData* data = umbra->LoadOcclusionData(bytes.data(), uint32_t(bytes.size()));
    int32_t storage[4] = {};
    IndexList list{storage, 0, 4};
    OcclusionVisibility* mine = umbra->CreateVisibility(data, &list, kMemTempAlloc);
    OcclusionVisibility* other = umbra->CreateVisibility(data, nullptr, kMemTempAlloc);

    const float eye[3] = {0, 1.5f, 1}, target[3] = {0, 1.5f, 2};
    const Umbra::CameraDesc camera = MakeOcclusionCamera(eye, target, 60, 1, 0.3f, 1000);
    SceneCullingParameters culling;
    culling.planeCount = 6;
    for (int i = 0; i < 6; ++i)
        culling.planes[i] = SceneCullPlane{camera.planes[i].x, camera.planes[i].y, camera.planes[i].z, camera.planes[i].d};
    // The door closed.
    const uint32_t portalStates = 0;
    OcclusionQueryParameters query;
    query.data = data;
    query.portalStates = &portalStates;
    std::memcpy(query.worldToClip, camera.worldToClip, sizeof(query.worldToClip));
    std::memcpy(query.eye, eye, sizeof(query.eye));
    query.culling = &culling;
    EXPECT_FALSE(umbra->QueryPortalVisibility(mine, query, 0, 0, 2));
    EXPECT_FALSE(umbra->QueryPortalVisibility(other, query, 0, 1, 2));
    EXPECT_EQ(list.size, 1) << "objects 0 and 1 in the first slice: 0 seen";
    // One result: only its own count.
    OcclusionVisibility* single[1] = {mine};
    umbra->MergeVisibility(mine, data, single, 1);
    EXPECT_EQ(list.size, 1);
    OcclusionVisibility* both[2] = {mine, other};
    umbra->MergeVisibility(mine, data, both, 2);
    ASSERT_EQ(list.size, 2);
    EXPECT_EQ(storage[1], 3);

    // Lights 0-3: 0 shadowed and seen, 1 unshadowed and seen, 2 shadowed but reaching only the
    // room behind the door (its box is hidden too), 3 unshadowed in the first room.
    const float spheres[16] = {0, 2, 5, 1, 2, 2, 5, 1, 0, 2, 16, 1, -2, 2, 3, 1};
    const uint8_t shadows[4] = {1, 0, 1, 0};
    int32_t lights[4] = {1, 0, 3, 2};
    OcclusionLightCullJob job;
    job.occlusionInUse = true;
    job.visibility = mine;
    job.spheres = spheres;
    job.castsShadows = shadows;
    job.lights = lights;
    job.count = 4;
    umbra->CullLightsByOcclusion(job);
    ASSERT_EQ(job.count, 3);
    EXPECT_EQ(lights[0], 0) << "the accepted shadowed light first";
    EXPECT_EQ(lights[1], 1) << "then the unshadowed ones in their order";
    EXPECT_EQ(lights[2], 3);
    job.occlusionInUse = false;
    job.count = 1;
    umbra->CullLightsByOcclusion(job);
    EXPECT_EQ(job.count, 1);

    // Nodes and spheres against the buffer.
    const AABB boxes[2] = {AABB(Vector3f(0, 1, 5), Vector3f(0.5f, 0.5f, 0.5f)), AABB(Vector3f(0, 1, 15), Vector3f(0.5f, 0.5f, 0.5f))};
    int32_t nodes[2] = {0, 1};
    IndexList nodeList{nodes, 2, 2};
    umbra->CullNodesByOcclusion(boxes, umbra->GetOcclusionBuffer(mine), nodeList);
    ASSERT_EQ(nodeList.size, 1);
    EXPECT_EQ(nodes[0], 0);
    const float groupSpheres[8] = {0, 1, 5, 0.5f, 0, 1, 15, 0.5f};
    uint8_t states[2] = {0x80, 0x80};
    umbra->CullSpheresByOcclusion(groupSpheres, umbra->GetOcclusionBuffer(mine), 0, 2, states, 0x80, true);
    EXPECT_EQ(states[0], 0x80);
    EXPECT_EQ(states[1], 0);

    // Shadow casters of a light shining towards the camera: the second room's may cast into view.
    ShadowCullingWorkspace* workspace = umbra->CreateShadowCullingWorkspace();
    const float towards[3] = {0, 0, -1};
    query.shadowReach = 10;
    EXPECT_EQ(umbra->PrepareShadowCasterCulling(workspace, mine, query, towards, nullptr, 0), 0);
    const AABB casters[2] = {AABB(Vector3f(0, 1, 15), Vector3f(0.5f, 0.5f, 0.5f)), AABB(Vector3f(0, 1, 35), Vector3f(0.5f, 0.5f, 0.5f))};
    int32_t casterList[2] = {0, 1};
    OcclusionShadowCasterJob casterJob;
    casterJob.workspace = workspace;
    casterJob.group = 0;
    casterJob.boxes = casters;
    casterJob.indices = casterList;
    casterJob.count = 2;
    EXPECT_EQ(umbra->CullShadowCasters(casterJob), 1);
    EXPECT_EQ(casterList[0], 0);
    umbra->DestroyShadowCullingWorkspace(workspace);

    umbra->DestroyVisibility(other, 1, kMemTempAlloc);
    umbra->DestroyVisibility(mine, 1, kMemTempAlloc);
    umbra->DestroyVisibility(nullptr, 1, kMemTempAlloc);
    umbra->UnloadOcclusionData(data);
}

TEST_F(OcclusionModule, SceneSettingsStoreTheDataAndTheLists)
{
    EXPECT_EQ(TypeTreeNames(*settings),
              "m_PVSData:vector m_PVSObjectsArray:vector m_PVSPortalsArray:vector v1");
    const std::vector<uint8_t> bytes = BakeBytes(MakeTwoRoomsOcclusionScene());
    settings->SetOcclusionDataBytes(bytes.data(), uint32_t(bytes.size()));
    EXPECT_TRUE(settings->ShouldIgnoreInGarbageDependencyTracking());
    settings->GetPVSObjectsArray().push_back(PPtr<Renderer>(0));
    const dynamic_array<uint8_t> written = WriteFields(*settings);
    // The data bytes, padded to 4, then the two lists.
    ASSERT_EQ(written.size(), 4 + bytes.size() + 4 + 12 + 4);
    uint32_t count = 0;
    std::memcpy(&count, written.data(), 4);
    EXPECT_EQ(count, bytes.size());
    EXPECT_EQ(std::memcmp(written.data() + 4, bytes.data(), bytes.size()), 0);

    // Read into another settings object; reading twice releases the first data.
    SceneSettings* copy = static_cast<SceneSettings*>(CreateGameManagerFromCode(ClassID_SceneSettings));
    ReadFields(*copy, written);
    OcclusionData* first = copy->GetOcclusionData();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(copy->GetPVSObjectsArray().size(), 1u);
    ReadFields(*copy, written);
    EXPECT_NE(copy->GetOcclusionData(), nullptr);
    EXPECT_EQ(WriteFields(*copy), written);

    // A tolerant read of stored fields without the data keeps what is loaded.
    OcclusionListsOnly lists;
    lists.objects.resize_initialized(2);
    const StoredFields stored = StoreFields(lists);
    const OcclusionData* kept = copy->GetOcclusionData();
    ReadFieldsTolerant(*copy, stored);
    EXPECT_EQ(copy->GetOcclusionData(), kept);
    EXPECT_EQ(copy->GetPVSObjectsArray().size(), 2u);

    // Stored with its type tree, as scene files are: the aligned data array reads back whole.
    OcclusionStoredSettings full;
    full.data.assign(bytes.begin(), bytes.end());
    full.objects.resize_initialized(1);
    ReadFieldsTolerant(*copy, StoreFields(full));
    EXPECT_NE(copy->GetOcclusionData(), nullptr);
    EXPECT_EQ(copy->GetPVSObjectsArray().size(), 1u);

    // Refused data: nothing loaded, and written back as an empty array before the lists.
    std::vector<uint8_t> old = bytes;
    old[4] = 1;
    LogCapture log;
    copy->SetOcclusionDataBytes(old.data(), uint32_t(old.size()));
    EXPECT_EQ(copy->GetOcclusionData(), nullptr);
    EXPECT_FALSE(copy->ShouldIgnoreInGarbageDependencyTracking());
    const dynamic_array<uint8_t> empty = WriteFields(*copy);
    ASSERT_EQ(empty.size(), 4u + 4 + 12 + 4);
    std::memcpy(&count, empty.data(), 4);
    EXPECT_EQ(count, 0u);
    DestroyObjectChecked(copy);
}

TEST_F(OcclusionModule, AreasAndPortalsStoreTheirFields)
{
    Zorvo::GameObject* go = CreateGameObjectWithComponents("Area", "Transform", "OcclusionArea", nullptr);
    objects.push_back(go);
    OcclusionArea& area = *static_cast<OcclusionArea*>(go->GetComponentExactClassID(ClassID_OcclusionArea));
    EXPECT_EQ(area.m_Size, Vector3f(1, 1, 1));
    EXPECT_EQ(area.m_Center, Vector3f(0, 0, 0));
    EXPECT_TRUE(area.m_IsViewVolume);
    EXPECT_EQ(TypeTreeNames(area), "m_GameObject:PPtr<GameObject> m_Size:Vector3f m_Center:Vector3f m_IsViewVolume:bool v2");

    OcclusionPortal& portal = MakePortal("Portal");
    EXPECT_TRUE(portal.GetOpen());
    EXPECT_EQ(portal.GetPortalIndex(), -1);
    EXPECT_EQ(portal.m_Size, Vector3f(1, 1, 1));
    EXPECT_EQ(TypeTreeNames(portal), "m_GameObject:PPtr<GameObject> m_Open:bool m_Center:Vector3f m_Size:Vector3f v1");
    portal.SetOpen(false);
    portal.m_Center = Vector3f(1, 2, 3);
    const dynamic_array<uint8_t> bytes = WriteFields(portal);
    // Reference (12 bytes), the open byte and three padding bytes, then the two vectors.
    ASSERT_EQ(bytes.size(), 12u + 4 + 24);
    EXPECT_EQ(bytes[12], 0);
    float centre[3];
    std::memcpy(centre, bytes.data() + 16, sizeof(centre));
    EXPECT_EQ(centre[2], 3.0f);
    portal.SetOpen(true);
    portal.m_Center = Vector3f(0, 0, 0);
    ReadFields(portal, bytes);
    EXPECT_FALSE(portal.GetOpen());
    EXPECT_EQ(portal.m_Center, Vector3f(1, 2, 3));
}

TEST_F(OcclusionModule, TheRendererSceneHooksUpTheBakedRenderers)
{
    MeshRenderer& a = MakeRenderer("A", Vector3f(0, 1, 5));
    MeshRenderer& b = MakeRenderer("B", Vector3f(0, 1, 15));
    MeshRenderer& gone = MakeRenderer("Gone", Vector3f(4, 1, 19));
    MeshRenderer& dynamic = MakeRenderer("Dynamic", Vector3f(0, 1, 3));
    RendererScene& scene = GetRendererScene();
    const int before = scene.GetNodeCount();
    ASSERT_TRUE(a.IsInScene() && b.IsInScene() && gone.IsInScene() && dynamic.IsInScene());

    // Four baked objects: B, A, the renderer that is destroyed, and A listed a second time.
    OcclusionBakeScene baked = MakeTwoRoomsOcclusionScene();
    const std::vector<uint8_t> bytes = BakeBytes(baked);
    settings->SetOcclusionDataBytes(bytes.data(), uint32_t(bytes.size()));
    settings->GetPVSObjectsArray().push_back(PPtr<Renderer>(&b));
    settings->GetPVSObjectsArray().push_back(PPtr<Renderer>(&a));
    settings->GetPVSObjectsArray().push_back(PPtr<Renderer>(&gone));
    settings->GetPVSObjectsArray().push_back(PPtr<Renderer>(&a));
    DestroyGameObjectHierarchy(gone.GetGameObject());
    objects.erase(objects.begin() + 2);
    settings->PostLoad(0);
    scene.InitializeOcclusionIfDirty();

    ASSERT_EQ(scene.GetStaticNodeCount(), 4);
    EXPECT_EQ(scene.GetOcclusionData(), settings->GetOcclusionData());
    EXPECT_EQ(b.GetSceneHandle(), 0);
    EXPECT_EQ(a.GetSceneHandle(), 1);
    EXPECT_EQ(scene.GetNodes()[2].renderer, nullptr) << "a placeholder for the destroyed renderer";
    EXPECT_EQ(scene.GetNodes()[3].renderer, nullptr) << "a placeholder for the second listing";
    EXPECT_EQ(scene.GetNodeCount(), before - 1 + 2);
    EXPECT_GE(dynamic.GetSceneHandle(), 4);

    // Removing a static renderer keeps its slot.
    const int count = scene.GetNodeCount();
    scene.RemoveRenderer(b.GetSceneHandle());
    b.SetSceneHandle(-1);
    EXPECT_EQ(scene.GetNodeCount(), count);
    EXPECT_EQ(scene.GetNodes()[0].renderer, nullptr);

    // Destroying the settings detaches the scene; the clean-up drops the placeholders.
    DestroyObjectChecked(settings);
    settings = nullptr;
    EXPECT_EQ(scene.GetOcclusionData(), nullptr);
    EXPECT_EQ(scene.GetStaticNodeCount(), 0);
    EXPECT_EQ(scene.GetNodeCount(), count - 3);
    EXPECT_EQ(scene.GetNodes()[a.GetSceneHandle()].renderer, static_cast<BaseRenderer*>(&a));
    EXPECT_EQ(scene.GetNodes()[dynamic.GetSceneHandle()].renderer, static_cast<BaseRenderer*>(&dynamic));
}

namespace
{
// New scene settings read from the record as a stored file's reader does, sent to the resource image as
// they begin; the read takes the whole record.
SceneSettings* ReadSceneSettings(const dynamic_array<uint8_t>& record, ResourceImage& image)
{
    SceneSettings* settings = static_cast<SceneSettings*>(CreateGameManagerFromCode(ClassID_SceneSettings));
    MemoryCacheReader source(record);
    ReadTransfer read(kReadWriteFromSerializedFile);
    read.GetCache().Init(&source, 0, record.size());
    ResourceImage* images[kResourceImageCount] = {&image, nullptr, nullptr};
    read.GetCache().SetResourceImages(images);
    read.SetResourceImagePending(true);
    read.GetCache().SetActiveResourceImage(&image);
    settings->VirtualTransferRead(read);
    EXPECT_EQ(read.GetCache().End(), record.size());
    return settings;
}
} // namespace

// A reader sent to a resource image as the settings begin takes the data array from the image: the
// module loads it from there, and the two lists follow in the record.
TEST_F(OcclusionModule, SceneSettingsReadTheirDataFromAResourceImage)
{
    const std::vector<uint8_t> bytes = BakeBytes(MakeTwoRoomsOcclusionScene());
    settings->SetOcclusionDataBytes(bytes.data(), uint32_t(bytes.size()));
    settings->GetPVSObjectsArray().push_back(PPtr<Renderer>(0));
    settings->GetPVSObjectsArray().push_back(PPtr<Renderer>(0));
    const dynamic_array<uint8_t> written = WriteFields(*settings);
    const size_t listsAt = 4 + ((bytes.size() + 3) & ~size_t(3));
    ASSERT_LT(listsAt, written.size());

    // The image holds the data after some leading bytes; the record its count and offset, then the lists.
    dynamic_array<uint8_t> imageBytes(kMemTempAlloc);
    imageBytes.resize_initialized(8, 0xEE);
    imageBytes.insert(imageBytes.end(), bytes.data(), bytes.data() + bytes.size());
    dynamic_array<uint8_t> record(kMemTempAlloc);
    const uint32_t head[2] = {uint32_t(bytes.size()), 8};
    record.insert(record.end(), reinterpret_cast<const uint8_t*>(head), reinterpret_cast<const uint8_t*>(head) + 8);
    record.insert(record.end(), written.data() + listsAt, written.data() + written.size());
    ResourceImage image;
    image.data = imageBytes.data();
    image.size = imageBytes.size();
    image.path = "scene.resS";

    SceneSettings* copy = ReadSceneSettings(record, image);
    ASSERT_NE(copy->GetOcclusionData(), nullptr);
    EXPECT_EQ(copy->GetPVSObjectsArray().size(), 2u);
    // The module keeps its own copy: the data written back is the baked bytes.
    const dynamic_array<uint8_t> again = WriteFields(*copy);
    EXPECT_EQ(again, written);

    // An image too short for the data: nothing is loaded, the lists still follow.
    image.size = 8 + bytes.size() / 2;
    SceneSettings* shortRead = ReadSceneSettings(record, image);
    EXPECT_EQ(shortRead->GetOcclusionData(), nullptr);
    EXPECT_EQ(shortRead->GetPVSObjectsArray().size(), 2u);
    DestroyObjectChecked(shortRead);
    DestroyObjectChecked(copy);
}
