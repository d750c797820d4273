// The scene environment (and the spawner's map loads over it) over a test asset source: scene data and prefab sets loaded by path from
// the resource store, the materials copied from the material set's base materials, what a reload
// keeps (same row, another variant, another scene) and the loads that find nothing or the wrong type.
#include "Game/Assets/PathUtil.h"
#include "Game/Module4/Win117Ctrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Foundation/BundleCatalog.h"
#include "Game/Foundation/Notices.h"
#include "Game/Loading/AssetMgr.h"
#include "Game/Module15/TextSetCtrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/SceneEnvironment.h"
#include "Game/Scene/SceneObjectSpawner.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/RendererBindings.h"
#include "ScriptingAPI/Bindings/TextureBindings.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameBehaviour/StubShader.h"
#include "Tests/Support/GameLoading/LoadingTestSource.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <unistd.h>

using namespace Game;
using System::Ref;
using System::String;
using SMaterial = ZorvoEngine::Material;
using STexture = ZorvoEngine::Texture;

namespace
{
namespace fs = std::filesystem;

const bool gEnvironmentClassesRegistered = BehaviourTest::AddClassRegistration(&RegisterShaderClasses) &&
                                           BehaviourTest::AddClassRegistration(&RegisterRenderTextureClass) &&
                                           BehaviourTest::AddClassRegistration(&RegisterRendererClasses) &&
                                           BehaviourTest::AddClassRegistration(&RegisterPhysicsClasses) &&
                                           BehaviourTest::AddClassRegistration(&RegisterMeshClass);

Ref<ZorvoEngine::Shader> GroundShader()
{
    return BehaviourTest::StubShader("Game/GroundTest", R"(_MainTex ("Main", 2D) = "white" {} _DetailTex ("Detail", 2D) = "white" {} _MaskTex ("Mask", 2D) = "white" {}
    _Layer1 ("L1", 2D) = "white" {} _Layer2 ("L2", 2D) = "white" {} _Layer3 ("L3", 2D) = "white" {} _Layer4 ("L4", 2D) = "white" {}
    _SrcBlend ("Src", Float) = 5 _DstBlend ("Dst", Float) = 5 _ZWrite ("ZWrite", Float) = 5 _BaseIndex ("Base", Float) = -1)");
}

Ref<STexture> MakeTexture(const std::string& name)
{
    Ref<ZorvoEngine::RenderTexture> rt = System::New<ZorvoEngine::RenderTexture>();
    rt->Ctor(4, 4, 0);
    ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(rt.Get()), String::New(name));
    return rt;
}

Ref<TextureArray> Textures(const std::string& prefix, int count)
{
    Ref<TextureArray> textures = System::Array<Ref<STexture>>::New(count);
    for (int i = 0; i < count; ++i)
        (*textures)[i] = MakeTexture(prefix + std::to_string(i));
    return textures;
}

Ref<SceneData> MakeData(const std::string& prefix, int ground, int parts, int shared)
{
    Ref<SceneData> data = ZorvoEngine::ScriptableObject::CreateInstance<SceneData>();
    data->groundTextures = Textures(prefix + "_ground", ground);
    data->partTextures = Textures(prefix + "_part", parts);
    data->sharedTextures = Textures(prefix + "_shared", shared);
    return data;
}

Ref<ScenePrefabSet> MakeSet() { return ZorvoEngine::ScriptableObject::CreateInstance<ScenePrefabSet>(); }

std::string TextureName(const Ref<SMaterial>& material, const char* property)
{
    Ref<STexture> t = System::As<STexture>(material->GetTexture(String::New(property)));
    return IsDead(t.Get()) ? std::string("<none>") : t->get_name()->ToUtf8();
}

// Serves assets by resources path and counts the loads.
using SceneSource = LoadingTest::Source;

SceneSource& Scenes()
{
    static SceneSource source;
    return source;
}

IdBytesRow AreaRecord(uint16_t id, uint8_t setKey)
{
    IdBytesRow record = NewRecord<IdBytesRow>();
    record.id = id;
    record.value2 = setKey;
    return record;
}

class SceneEnvironmentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BehaviourTest::StartEngine();
        root = LoadingTest::NewGameFolders("scene-env");
        Scenes().Clear();
        Scenes().prefabs.clear();
        Scenes().loads.clear();
        LoadingTest::InstallWithoutBundles(Scenes());
        BundleManager::SetStatus(0);
        LoadingTest::TheSource().Clear();
        LoadingTest::ServeCurrentPatchList();
        for (const auto& [url, served] : LoadingTest::TheSource().served)
            Scenes().served[url] = served;
        TextSetCtrl::Release();
        // Base materials 0-4, each marked with its index.
        for (int i = 0; i < 5; ++i)
        {
            Ref<SMaterial> base = System::New<SMaterial>(GroundShader());
            base->SetFloat(String::New("_BaseIndex"), static_cast<float>(i));
            Serve(TextSetCtrl::NameOf(static_cast<MaterialKind>(i)), Ref<ZorvoEngine::Object>(base.Get()));
        }
        environment = System::New<SceneEnvironment>();
    }
    void TearDown() override
    {
        environment->Clear();
        BehaviourTest::Frames(2);
        TextSetCtrl::Release();
        AssetSource::Install(nullptr);
        AssetMgr::ResetForTests();
        BundleManager::SetStatus(0);
        fs::remove_all(root);
    }
    // Lists the path in the packaged catalogue (resources, no bundles) and serves the asset there.
    // The catalogue is read by the first load: serve everything before it.
    void Serve(const std::string& path, const Ref<ZorvoEngine::Object>& asset)
    {
        catalog.version = "3";
        catalog.Add(path, BundleCatalogEntry("", "res/" + path, "scenes", 1, 100));
        if (asset.Get() != nullptr)
            Scenes().prefabs["res/" + path] = asset;
        LoadingTest::ServePackagedCatalog(Scenes(), catalog);
        BundleCatalog::Save(catalog, (root / "persistent").string(), BundleFiles::kCatalogFile, true);
    }
    void ServeData(uint8_t scene, uint8_t variant, const Ref<ZorvoEngine::Object>& asset)
    {
        Serve(SceneEnvironment::DataPath(scene, variant), asset);
    }
    void ServeSet(uint8_t scene, uint8_t set, const Ref<ZorvoEngine::Object>& asset)
    {
        Serve(SceneEnvironment::SetPath(scene, set), asset);
    }
    int Loads(const std::string& path) { return Scenes().loads["res/" + path]; }
    // The base materials loaded, as the home scene does before any environment load.
    void LoadBaseMaterials() { Run(TextSetCtrl::Instance()->CreatePreloadRoutine()); }
    static void Run(Ref<System::IEnumerator> routine, int frames = 300)
    {
        CoroutineHandle handle = CoroutineMgr::Start(std::move(routine));
        for (int i = 0; i < frames && handle.IsRunning(); ++i)
            BehaviourTest::Frame();
        ASSERT_FALSE(handle.IsRunning()) << "the routine did not end";
    }
    // Loads the row the way the spawner does: the whole load, then the scene id.
    void Load(const MapRow& row, bool withObjects)
    {
        Run(environment->CreateLoadRoutine(row, withObjects));
        environment->SetSceneFromRow(row);
    }
    static float BaseIndexOf(const Ref<SMaterial>& material) { return material->GetFloat(String::New("_BaseIndex")); }

    fs::path root;
    BundleCatalog catalog;
    Ref<SceneEnvironment> environment;
};
} // namespace

TEST(SceneEnvironmentKeys, TheMapRowsSceneIdHoldsSceneAndVariant)
{
    const MapRow row = SceneEnvironment::RowOf(7, 2);
    EXPECT_EQ(row.returnSceneId, 0x0207);
    EXPECT_EQ(SceneEnvironment::SceneKeyOf(row), 7);
    EXPECT_EQ(SceneEnvironment::VariantKeyOf(row), 2);
    EXPECT_EQ(SceneEnvironment::DataPath(7, 2), "Scenes/SceneData_7_2");
    EXPECT_EQ(SceneEnvironment::SetPath(7, 99), "Scenes/PrefabSet_7_99");
}

TEST_F(SceneEnvironmentTest, ReloadsFollowTheSceneIdAndKeepWhatTheyMay)
{
    ServeData(3, 1, Ref<ZorvoEngine::Object>(MakeData("a", 3, 2, 3).Get()));
    ServeData(3, 2, Ref<ZorvoEngine::Object>(MakeData("b", 1, 1, 0).Get()));
    ServeData(4, 1, Ref<ZorvoEngine::Object>(MakeData("c", 2, 0, 1).Get()));
    for (uint8_t set : {1, 2, 99})
    {
        ServeSet(3, set, Ref<ZorvoEngine::Object>(MakeSet().Get()));
        ServeSet(4, set, Ref<ZorvoEngine::Object>(MakeSet().Get()));
    }
    Ref<AreaRecordTable> areas = System::New<AreaRecordTable>();
    areas->Add(101, AreaRecord(101, 1));
    areas->Add(102, AreaRecord(102, 2));
    areas->Add(201, AreaRecord(201, 1));
    ConfigTables::BuildHomeSpawnTable(areas->ValuesToArray());
    LoadBaseMaterials();

    Load(SceneEnvironment::RowOf(3, 1), true);
    EXPECT_EQ(environment->GetSceneId(), 0x0103);
    EXPECT_EQ(Loads(SceneEnvironment::DataPath(3, 1)), 1);
    for (uint8_t set : {1, 2})
    {
        EXPECT_NE(environment->GetPrefabSet(set).Get(), nullptr) << int(set);
        EXPECT_EQ(Loads(SceneEnvironment::SetPath(3, set)), 1) << "a set shared by two areas loads once: " << int(set);
    }
    // The scene id is set only after the whole load, so the area sets' pass of a new scene drops
    // the special set loaded just before it; the next load of the same scene brings it back.
    EXPECT_EQ(Loads(SceneEnvironment::SetPath(3, 99)), 1);
    EXPECT_EQ(environment->GetPrefabSet(99).Get(), nullptr);
    Ref<SMaterial> ground = environment->GetMaterial(SceneEnvironment::kGroundMaterialKey);
    ASSERT_NE(ground.Get(), nullptr);
    EXPECT_EQ(BaseIndexOf(ground), 2.0f) << "three ground textures: base material 2";
    EXPECT_EQ(TextureName(ground, "_Layer1"), "a_ground0");
    EXPECT_EQ(TextureName(ground, "_Layer3"), "a_ground2");

    // The same row again: nothing reloads, the materials stay.
    Load(SceneEnvironment::RowOf(3, 1), true);
    EXPECT_EQ(Loads(SceneEnvironment::DataPath(3, 1)), 1);
    EXPECT_EQ(Loads(SceneEnvironment::SetPath(3, 1)), 1);
    EXPECT_EQ(Loads(SceneEnvironment::SetPath(3, 99)), 2);
    EXPECT_NE(environment->GetPrefabSet(99).Get(), nullptr);
    EXPECT_EQ(environment->GetMaterial(0).Get(), ground.Get());

    // Another variant of the same scene: data and materials anew, the prefab sets kept.
    Ref<ScenePrefabSet> set1 = environment->GetPrefabSet(1);
    Load(SceneEnvironment::RowOf(3, 2), true);
    EXPECT_EQ(Loads(SceneEnvironment::DataPath(3, 2)), 1);
    EXPECT_EQ(environment->GetPrefabSet(1).Get(), set1.Get());
    EXPECT_EQ(Loads(SceneEnvironment::SetPath(3, 1)), 1);
    EXPECT_NE(environment->GetMaterial(0).Get(), ground.Get());
    EXPECT_EQ(BaseIndexOf(environment->GetMaterial(0)), 1.0f) << "one ground texture: base material 1";
    EXPECT_EQ(environment->GetMaterial(SceneEnvironment::kSharedMaterialKey).Get(), nullptr) << "no shared textures";
    EXPECT_EQ(environment->GetMaterial(2).Get(), nullptr) << "the part materials of the old data are gone";
    BehaviourTest::Frame();
    EXPECT_TRUE(IsDead(ground.Get())) << "replaced materials are destroyed at the end of the frame";

    // Another scene key: the sets are dropped and those of the new scene load.
    Load(SceneEnvironment::RowOf(4, 1), true);
    EXPECT_NE(environment->GetPrefabSet(1).Get(), set1.Get());
    EXPECT_EQ(Loads(SceneEnvironment::SetPath(4, 1)), 1);
    EXPECT_EQ(Loads(SceneEnvironment::SetPath(4, 99)), 1);

    // Without objects only the data and the special set load.
    environment->Clear();
    EXPECT_EQ(environment->GetSceneKey(), 0);
    EXPECT_EQ(environment->GetSceneData().Get(), nullptr);
    EXPECT_EQ(environment->prefabSets->Count(), 0);
    Load(SceneEnvironment::RowOf(3, 1), false);
    EXPECT_EQ(environment->prefabSets->Count(), 1);
    EXPECT_NE(environment->GetPrefabSet(SceneEnvironment::kSpecialSetKey).Get(), nullptr);
    ConfigTables::BuildHomeSpawnTable(System::Array<IdBytesRow>::New(0));
}

TEST_F(SceneEnvironmentTest, PartAndSharedMaterials)
{
    ServeData(5, 0, Ref<ZorvoEngine::Object>(MakeData("p", 4, 3, 2).Get()));
    LoadBaseMaterials();
    Load(SceneEnvironment::RowOf(5, 0), false);

    for (uint8_t key : {1, 2, 3})
    {
        Ref<SMaterial> part = environment->GetMaterial(key);
        ASSERT_NE(part.Get(), nullptr) << int(key);
        EXPECT_EQ(BaseIndexOf(part), 0.0f);
        EXPECT_EQ(TextureName(part, SceneEnvironment::kMainTextureProperty), "p_part" + std::to_string(key - 1));
        EXPECT_EQ(part->GetFloat(String::New(SceneEnvironment::kPartSrcBlend)), 1.0f);
        EXPECT_EQ(part->GetFloat(String::New(SceneEnvironment::kPartDstBlend)), 0.0f);
        EXPECT_EQ(part->GetFloat(String::New(SceneEnvironment::kPartZWrite)), 1.0f);
        EXPECT_EQ(PPtr<::Material>(part->GetInstanceID())->GetCustomRenderQueue(), SceneEnvironment::kPartRenderQueue);
        const std::vector<std::string> keywords = PPtr<::Material>(part->GetInstanceID())->GetShaderKeywordNames();
        EXPECT_NE(std::find(keywords.begin(), keywords.end(), SceneEnvironment::kPartKeywordOn), keywords.end());
        EXPECT_EQ(std::find(keywords.begin(), keywords.end(), SceneEnvironment::kPartKeywordOff1), keywords.end());
    }
    EXPECT_EQ(environment->GetMaterial(7).Get(), nullptr);
    EXPECT_EQ(environment->GetMaterial(4).Get(), nullptr);
    EXPECT_EQ(BaseIndexOf(environment->GetMaterial(0)), 3.0f) << "four ground textures: base material 3";

    Ref<SMaterial> shared = environment->GetMaterial(SceneEnvironment::kSharedMaterialKey);
    ASSERT_NE(shared.Get(), nullptr);
    EXPECT_EQ(BaseIndexOf(shared), 4.0f);
    EXPECT_EQ(TextureName(shared, SceneEnvironment::kMainTextureProperty), "p_shared0");
    EXPECT_EQ(TextureName(shared, SceneEnvironment::kSharedTextureProperty2), "p_shared1");
    EXPECT_EQ(TextureName(shared, SceneEnvironment::kSharedTextureProperty3), "<none>") << "shorter array: null";

    // A rebuild over new textures: keys held keep their material and only get the texture; new
    // keys get a copy of their own.
    Ref<SMaterial> part1 = environment->GetMaterial(1);
    environment->sceneData->partTextures = Textures("q_part", 4);
    environment->BuildPartMaterials();
    EXPECT_EQ(environment->GetMaterial(1).Get(), part1.Get());
    EXPECT_EQ(TextureName(part1, SceneEnvironment::kMainTextureProperty), "q_part0");
    ASSERT_NE(environment->GetMaterial(4).Get(), nullptr);
    EXPECT_EQ(TextureName(environment->GetMaterial(4), SceneEnvironment::kMainTextureProperty), "q_part3");
}

TEST_F(SceneEnvironmentTest, GroundMaterialByTheNumberOfGroundTextures)
{
    LoadBaseMaterials();
    environment->sceneData = MakeData("g", 0, 0, 0);
    const std::pair<int, float> cases[] = {{1, 1.0f}, {2, 1.0f}, {3, 2.0f}, {4, 3.0f}, {0, -1.0f}, {5, -1.0f}};
    for (auto [count, base] : cases)
    {
        environment->UnloadData();
        environment->sceneData = MakeData("g", count, 0, 0);
        LogCapture log;
        environment->BuildGroundMaterial();
        Ref<SMaterial> ground = environment->GetMaterial(0);
        if (base < 0)
        {
            EXPECT_EQ(ground.Get(), nullptr) << count;
            EXPECT_TRUE(log.ContainsSubstring("has " + std::to_string(count) + " ground textures: no ground material")) << count;
            continue;
        }
        ASSERT_NE(ground.Get(), nullptr) << count;
        EXPECT_EQ(BaseIndexOf(ground), base) << count;
        EXPECT_EQ(TextureName(ground, ("_Layer" + std::to_string(count)).c_str()), "g_ground" + std::to_string(count - 1));
    }
}

TEST_F(SceneEnvironmentTest, MissingOrWrongAssetsAreAbsent)
{
    // Data path served with a material, set 99 missing, set 1 served with scene data.
    ServeData(6, 0, Ref<ZorvoEngine::Object>(System::New<SMaterial>(GroundShader()).Get()));
    ServeSet(6, 1, Ref<ZorvoEngine::Object>(MakeData("w", 1, 0, 0).Get()));
    ServeSet(6, 2, Ref<ZorvoEngine::Object>(MakeSet().Get()));
    ServeData(6, 1, Ref<ZorvoEngine::Object>(MakeData("n", 2, 2, 1).Get()));
    Ref<AreaRecordTable> areas = System::New<AreaRecordTable>();
    areas->Add(101, AreaRecord(101, 1));
    areas->Add(102, AreaRecord(102, 2));
    Run(environment->CreateDataLoadRoutine(SceneEnvironment::RowOf(6, 0)));
    Run(environment->CreateSpecialSetLoadRoutine(SceneEnvironment::RowOf(6, 0)));
    Run(environment->CreateSetsLoadRoutine(SceneEnvironment::RowOf(6, 0), areas));
    EXPECT_EQ(environment->GetSceneData().Get(), nullptr);
    EXPECT_EQ(environment->GetMaterial(0).Get(), nullptr);
    EXPECT_EQ(environment->GetPrefabSet(99).Get(), nullptr);
    EXPECT_EQ(environment->GetPrefabSet(1).Get(), nullptr);
    EXPECT_NE(environment->GetPrefabSet(2).Get(), nullptr);

    // Scene data without the base materials loaded: the data is kept, no material is built.
    Run(environment->CreateDataLoadRoutine(SceneEnvironment::RowOf(6, 1)));
    EXPECT_NE(environment->GetSceneData().Get(), nullptr);
    EXPECT_EQ(environment->GetMaterial(0).Get(), nullptr);
    EXPECT_EQ(environment->GetMaterial(1).Get(), nullptr);
    EXPECT_EQ(environment->GetMaterial(100).Get(), nullptr);
}

TEST_F(SceneEnvironmentTest, TheSpawnersMapLoadAndSceneSwitch)
{
    ServeData(3, 1, Ref<ZorvoEngine::Object>(MakeData("m", 1, 0, 0).Get()));
    ServeData(3, 2, Ref<ZorvoEngine::Object>(MakeData("s", 1, 0, 0).Get()));
    for (uint8_t set : {1, 99})
    {
        Ref<ScenePrefabSet> prefabSet = MakeSet();
        prefabSet->mainMesh = System::New<ZorvoEngine::Mesh>();
        ServeSet(3, set, Ref<ZorvoEngine::Object>(prefabSet.Get()));
    }
    Ref<AreaRecordTable> areas = System::New<AreaRecordTable>();
    for (uint16_t id : {101, 102, 201, 202, 303})
        areas->Add(id, AreaRecord(id, 1));
    ConfigTables::BuildHomeSpawnTable(areas->ValuesToArray());
    LoadBaseMaterials();
    HomeSceneManager::Release();
    SceneObjectSpawner::Release();
    PlayerData::Instance()->SetPosition(ZorvoEngine::Vector3{60, 0, 10});
    SceneObjectSpawner* spawner = SceneObjectSpawner::Instance();
    const int unloads = Scenes().unloadUnused;

    Run(spawner->CreateMapLoadRoutine(environment, SceneEnvironment::RowOf(3, 1)));
    EXPECT_TRUE(spawner->mapLoaded);
    EXPECT_EQ(environment->GetSceneId(), 0x0103);
    EXPECT_EQ(spawner->currentArea, 201);
    EXPECT_EQ(spawner->areas->Count(), 4) << "201's block holds 101, 102, 201, 202";
    EXPECT_NE(spawner->GetAreaObject(202).Get(), nullptr);
    EXPECT_EQ(spawner->GetAreaObject(303).Get(), nullptr);
    EXPECT_EQ(Scenes().unloadUnused, unloads + 1);

    // A switch to another variant without taking the scene: the data of the variant, the special
    // objects built anew from set 99, the environment's scene id unchanged.
    Run(spawner->CreateSceneSwitchRoutine(environment, SceneEnvironment::RowOf(3, 2), false));
    EXPECT_EQ(environment->GetSceneId(), 0x0103);
    EXPECT_EQ(Loads(SceneEnvironment::DataPath(3, 2)), 1);
    for (const Ref<ZorvoEngine::GameObject>& special : spawner->GetSpecialObjects())
    {
        ASSERT_FALSE(IsDead(special.Get()));
        EXPECT_FALSE(special->get_activeSelf());
    }
    EXPECT_EQ(Scenes().unloadUnused, unloads + 2);
    spawner->Reset();
    EXPECT_EQ(spawner->areas->Count(), 0);
    SceneObjectSpawner::Release();
    HomeSceneManager::Release();
    ConfigTables::BuildHomeSpawnTable(System::Array<IdBytesRow>::New(0));
}

TEST_F(SceneEnvironmentTest, TheBackdropShowsTheMapsGroundAndBattleBackdropsLoadBesideTheMap)
{
    ServeData(3, 1, Ref<ZorvoEngine::Object>(MakeData("m", 2, 0, 0).Get()));
    ServeData(3, 2, Ref<ZorvoEngine::Object>(MakeData("s", 1, 0, 0).Get()));
    for (uint8_t set : {1, 99})
        ServeSet(3, set, Ref<ZorvoEngine::Object>(MakeSet().Get()));
    const Ref<ZorvoEngine::GameObject> prefab = System::New<ZorvoEngine::GameObject>(String::New("BackdropPrefab"));
    const Ref<ZorvoEngine::MeshRenderer> renderer = prefab->AddComponent<ZorvoEngine::MeshRenderer>();
    renderer->set_sharedMaterial(Ref<ZorvoEngine::Object>(System::New<SMaterial>(GroundShader()).Get()));
    Serve(HomeSceneManager::kBackdropPath, Ref<ZorvoEngine::Object>(prefab.Get()));
    LoadBaseMaterials();
    HomeSceneManager::Release();
    SceneObjectSpawner::Release();
    HomeSceneManager* home = HomeSceneManager::Instance();

    // Without a map environment there is no backdrop.
    Run(home->CreateBackdropRoutine());
    EXPECT_TRUE(IsDead(home->backdrop.Get()));
    EXPECT_EQ(Loads(HomeSceneManager::kBackdropPath), 0);

    home->mainEnvironment = environment;
    Load(SceneEnvironment::RowOf(3, 1), false);
    Run(home->CreateBackdropRoutine());
    ASSERT_FALSE(IsDead(home->backdrop.Get()));
    EXPECT_EQ(home->backdrop->get_name()->ToUtf8(), HomeSceneManager::kBackdropName);
    EXPECT_EQ(home->backdrop->get_transform()->get_parent().Get(), home->GetHomeTransform().Get());
    EXPECT_TRUE(home->backdrop->get_activeSelf());
    EXPECT_EQ(TextureName(home->backdropMaterial, "_MainTex"), "m_ground0");
    home->HideBackdrop();
    EXPECT_FALSE(home->backdrop->get_activeSelf());
    EXPECT_EQ(TextureName(home->backdropMaterial, "_MainTex"), "<none>");
    // Shown again, it is not loaded again.
    Run(home->CreateBackdropRoutine());
    EXPECT_TRUE(home->backdrop->get_activeSelf());
    EXPECT_EQ(Loads(HomeSceneManager::kBackdropPath), 1);

    // A battle backdrop of the scene shown refreshes the map's environment without taking its id;
    // another scene loads into the side environment, which takes it. Both hand the special objects
    // to the battle stage.
    int32_t handed = 0;
    HomeSceneManager::Battle().takeSpecialObjects = [&](const std::vector<Ref<ZorvoEngine::GameObject>>&) { ++handed; };
    environment->SetSceneFromRow(SceneEnvironment::RowOf(3, 1));
    Run(home->CreateBattleBackdropRoutine(3, 1));
    EXPECT_EQ(environment->GetSceneId(), 0x0103);
    ASSERT_TRUE(home->sideEnvironment);
    EXPECT_EQ(home->sideEnvironment->GetSceneId(), 0);
    Run(home->CreateBattleBackdropRoutine(3, 2));
    EXPECT_EQ(home->sideEnvironment->GetSceneId(), 0x0203);
    EXPECT_EQ(environment->GetSceneId(), 0x0103);
    EXPECT_EQ(handed, 2);
    HomeSceneManager::Battle().takeSpecialObjects = nullptr;

    // No map: both environments forget their scenes and data.
    home->sceneId = 101;
    home->UnloadEnvironments();
    EXPECT_EQ(home->GetSceneId(), 0);
    EXPECT_EQ(environment->GetSceneId(), 0);
    EXPECT_EQ(home->sideEnvironment->GetSceneId(), 0);
    EXPECT_TRUE(IsDead(environment->GetSceneData().Get()));
    EXPECT_TRUE(IsDead(home->sideEnvironment->GetSceneData().Get()));
    SceneObjectSpawner::Release();
    HomeSceneManager::Release();
    ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(prefab.Get()));
}

namespace
{
void CollectLive(System::Object** objects, int32_t count, void* userData)
{
    auto* live = static_cast<std::vector<System::Object*>*>(userData);
    live->insert(live->end(), objects, objects + count);
}
} // namespace

TEST_F(SceneEnvironmentTest, TheAssetUnloadSeesWhatTheHomeScenesEnvironmentsHold)
{
    // Every map load ends with an unload of unused assets, which keeps what the scan from the classes'
    // statics reaches: the scene data, the prefab sets and the materials the environments still build
    // the areas and the backdrop from must be among it.
    ServeData(3, 1, Ref<ZorvoEngine::Object>(MakeData("m", 2, 1, 0).Get()));
    ServeSet(3, 99, Ref<ZorvoEngine::Object>(MakeSet().Get()));
    LoadBaseMaterials();
    HomeSceneManager::Release();
    HomeSceneManager* home = HomeSceneManager::Instance();
    home->mainEnvironment = environment;
    Load(SceneEnvironment::RowOf(3, 1), false);
    ASSERT_FALSE(IsDead(environment->GetSceneData().Get()));
    ASSERT_FALSE(IsDead(environment->GetPrefabSet(SceneEnvironment::kSpecialSetKey).Get()));

    std::vector<System::Object*> live;
    System::LivenessState* state = System::LivenessCalculationBegin(ZorvoEngine::Object::StaticClass(), 1 << 16, &CollectLive, &live);
    System::LivenessCalculationFromStatics(state);
    System::LivenessCalculationEnd(state);
    auto seen = [&](const System::Object* o) { return std::find(live.begin(), live.end(), o) != live.end(); };
    EXPECT_TRUE(seen(environment->GetSceneData().Get()));
    EXPECT_TRUE(seen((*environment->GetSceneData()->groundTextures)[0].Get()));
    EXPECT_TRUE(seen(environment->GetPrefabSet(SceneEnvironment::kSpecialSetKey).Get()));
    EXPECT_TRUE(seen(environment->GetMaterial(SceneEnvironment::kGroundMaterialKey).Get()));
    EXPECT_TRUE(seen(environment->GetMaterial(1).Get()));
    HomeSceneManager::Release();
}

TEST_F(SceneEnvironmentTest, TheAssetUnloadSeesTheNoticesDownloadedPictures)
{
    // A plain singleton's fields: the notices' pictures, downloaded once, stay while the unload that
    // ends every map load runs; what nothing lists is not reached.
    const Ref<STexture> picture = MakeTexture("picture");
    const Ref<STexture> loose = MakeTexture("loose");
    Win117Ctrl::Instance()->pictures[2] = Ref<ZorvoEngine::Object>(picture.Get());
    EXPECT_TRUE(BehaviourTest::ReachedFromStatics(picture.Get()));
    EXPECT_FALSE(BehaviourTest::ReachedFromStatics(loose.Get()));
    Win117Ctrl::Release();
    EXPECT_FALSE(BehaviourTest::ReachedFromStatics(picture.Get()));
}
