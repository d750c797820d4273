// The model manager over a test asset source: loads of one model waiting for one another, models
// built from the caches and given back to both pools, missing assets, prefab models, cleared caches
// and stopped loads.
#include "Game/Assets/PathUtil.h"
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Characters/CharacterModelManager.h"
#include "Game/Characters/ModelAssets.h"
#include "Game/Characters/ModelLoadCallback.h"
#include "Game/Foundation/BundleCatalog.h"
#include "Game/Loading/AssetMgr.h"
#include "Game/Module15/TextSetCtrl.h"
#include "Game/Records/FeatureRecords.h"
#include "Runtime/SceneLoading/UnloadUnusedAssets.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/MeshBindings.h"
#include "ScriptingAPI/Bindings/RendererBindings.h"
#include "ScriptingAPI/Bindings/TextureBindings.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameLoading/LoadingTestSource.h"
#include "Tests/Support/FreshProcess.h"
#include "Tests/Support/GameScene/SkinnedParts.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

namespace
{
using Game::CharacterModel;
using Game::CharacterModelManager;
using System::Ref;
using System::String;

// Resources by path as the objects the test made.
using ModelSource = LoadingTest::Source;

class ModelManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BehaviourTest::StartEngine();
        root = LoadingTest::NewGameFolders("models");
        LoadingTest::InstallWithoutBundles(source);
        CharacterModelManager::ClearCaches();
        Game::TextSetCtrl::Release();

        LoadingTest::ServePackagedAssets(source,
                                         {"Part1203", "Texture1203", "Animator5", "Animator6", "Model77_prefab", "ModelSkin", "ModelSkinAlternate"});

        Ref<Game::SkinnedPartAsset> part =
            CharacterTest::SkinnedPart(System::New<ZorvoEngine::Mesh>(), {"Hips", "Spine", "Head"}, {"", "Hips", "Hips"}, {1, 2, 3});
        part->effectNode = String::New("");
        source.prefabs["res/Part1203"] = part;
        Ref<ZorvoEngine::RenderTexture> texture = System::New<ZorvoEngine::RenderTexture>();
        texture->Ctor(4, 4, 0);
        source.prefabs["res/Texture1203"] = texture;
        Ref<Game::AnimatorControllerAsset> animator = ZorvoEngine::ScriptableObject::CreateInstance<Game::AnimatorControllerAsset>();
        source.prefabs["res/Animator5"] = animator;
        source.prefabs["res/ModelSkin"] = System::New<ZorvoEngine::Material>(Ref<ZorvoEngine::Shader>());
        source.prefabs["res/ModelSkinAlternate"] = System::New<ZorvoEngine::Material>(Ref<ZorvoEngine::Shader>());
        Ref<ZorvoEngine::GameObject> prefab = System::New<ZorvoEngine::GameObject>(String::New("Model77"));
        prefab->AddComponent<ZorvoEngine::SkinnedMeshRenderer>();
        source.prefabs["res/Model77_prefab"] = prefab;
    }
    void TearDown() override
    {
        BehaviourTest::Frames(2);
        CharacterModelManager::ClearCaches();
        Game::TextSetCtrl::Release();
        Game::AssetSource::Install(nullptr);
        Game::AssetMgr::ResetForTests();
        std::filesystem::remove_all(root);
    }

    static Ref<Game::EffectDisplayInfo> Info(uint8_t kind, uint16_t modelId, uint16_t animationSet)
    {
        Ref<Game::EffectDisplayInfo> info = Game::EffectDisplayInfo::CreateEmpty();
        info->BodyKind = kind;
        info->DisplayId = modelId;
        info->ModelId = animationSet;
        info->Value12 = 9;
        return info;
    }
    bool Load(const Ref<Game::EffectDisplayInfo>& info, bool prefabOnly = false)
    {
        bool done = false;
        Game::CoroutineMgr::Start(CharacterModelManager::Instance()->LoadModelAssets(info, prefabOnly),
                                  [&done](Game::CoroutineEx&, Game::EndState) { done = true; });
        for (int i = 0; i < 200 && !done; ++i)
            BehaviourTest::Frame();
        return done;
    }

    std::filesystem::path root;
    ModelSource source;
    RecordingGameUi ui;
};

TEST_F(ModelManagerTest, LoadsOfOneModelWaitForEachOtherAndModelsAreReused)
{
    CharacterModelManager* manager = CharacterModelManager::Instance();
    const Ref<Game::EffectDisplayInfo> info = Info(1, 1203, 5);
    EXPECT_EQ(manager->CreateModel(info, false).Get(), nullptr);

    int finished = 0;
    bool secondSawTheKeyFree = false;
    Game::CoroutineMgr::Start(manager->LoadModelAssets(info, false), [&](Game::CoroutineEx&, Game::EndState) { ++finished; });
    BehaviourTest::Frame();
    EXPECT_TRUE(CharacterModelManager::IsLoading("Model1203"));
    Game::CoroutineMgr::Start(manager->LoadModelAssets(info, false), [&](Game::CoroutineEx&, Game::EndState) {
        ++finished;
        secondSawTheKeyFree = finished == 2;
    });
    for (int i = 0; i < 200 && finished < 2; ++i)
        BehaviourTest::Frame();
    ASSERT_EQ(finished, 2);
    EXPECT_TRUE(secondSawTheKeyFree);
    EXPECT_FALSE(CharacterModelManager::IsLoading("Model1203"));
    EXPECT_EQ(source.loads["res/Part1203"], 1);
    EXPECT_EQ(source.loads["res/ModelSkin"], 1);

    const int32_t pooled = manager->ModelPool().Count();
    Ref<CharacterModel> model = manager->CreateModel(info, true);
    ASSERT_NE(model.Get(), nullptr);
    EXPECT_EQ(manager->ModelPool().Count(), pooled - 1);
    EXPECT_EQ(model->bones->get_Count(), 3);
    EXPECT_EQ(model->get_transform()->Find(String::New("Hips/Head")).Get() != nullptr, true);
    Ref<System::Object> material = model->skinnedRenderer->get_sharedMaterial();
    EXPECT_NE(material.Get(), source.prefabs["res/ModelSkinAlternate"].Get()); // its own copy

    manager->ReleaseModel(model);
    EXPECT_EQ(manager->ModelPool().Count(), pooled);
    EXPECT_EQ(manager->BonePool().Count(), 3);
    EXPECT_EQ(model->bones->get_Count(), 0);
    Ref<CharacterModel> again = manager->CreateModel(info, false);
    EXPECT_EQ(again.Get(), model.Get());
    EXPECT_EQ(manager->BonePool().Count(), 0);
    manager->ReleaseModel(again);
    LogCapture log;
    manager->ReleaseModel(again);
    EXPECT_TRUE(log.Contains("A character model went back to its manager twice; the second return is ignored."));
    EXPECT_EQ(manager->BonePool().Count(), 3);
    EXPECT_EQ(manager->ModelPool().Count(), pooled);

    CharacterModelManager::ClearCaches();
    EXPECT_EQ(manager->CreateModel(info, false).Get(), nullptr);
}

TEST_F(ModelManagerTest, AMissingAssetGivesNoModelAndTakesNothing)
{
    CharacterModelManager* manager = CharacterModelManager::Instance();
    const Ref<Game::EffectDisplayInfo> info = Info(1, 1203, 6); // animator 6 is in no resource
    ASSERT_TRUE(Load(info));
    EXPECT_EQ(CharacterModelManager::AnimatorCache().count("Animator6"), 0u);
    const int32_t pooled = manager->ModelPool().Count();
    EXPECT_EQ(manager->CreateModel(info, false).Get(), nullptr);
    EXPECT_EQ(manager->ModelPool().Count(), pooled);

    LogCapture log;
    ASSERT_TRUE(Load(info, true));
    EXPECT_TRUE(log.Contains("Model 1203 is not a prefab model."));
}

TEST_F(ModelManagerTest, PrefabModelsCloneTheirPrefab)
{
    CharacterModelManager* manager = CharacterModelManager::Instance();
    const Ref<Game::EffectDisplayInfo> info = Info(7, 77, 999);
    const int32_t bones = manager->BonePool().Count();
    ASSERT_TRUE(Load(info, true));
    EXPECT_EQ(source.loads.count("res/ModelSkin"), 0u); // prefab models need no materials
    Ref<CharacterModel> model = manager->CreateModel(info, true);
    ASSERT_NE(model.Get(), nullptr);
    Ref<ZorvoEngine::GameObject> clone = model->prefabInstance;
    ASSERT_NE(clone.Get(), nullptr);
    manager->ReleaseModel(model);
    BehaviourTest::Frame();
    EXPECT_TRUE(Game::IsDead(clone.Get()));
    EXPECT_EQ(manager->BonePool().Count(), bones);
}

TEST_F(ModelManagerTest, AStoppedLoadGivesItsKeyBack)
{
    CharacterModelManager* manager = CharacterModelManager::Instance();
    const Ref<Game::EffectDisplayInfo> info = Info(1, 1203, 5);
    Game::CoroutineHandle first = Game::CoroutineMgr::Start(manager->LoadModelAssets(info, false));
    BehaviourTest::Frame();
    ASSERT_TRUE(CharacterModelManager::IsLoading("Model1203"));
    first.Stop(); // takes effect when the routine next resumes, after the load it waits for
    for (int i = 0; i < 200 && CharacterModelManager::IsLoading("Model1203"); ++i)
        BehaviourTest::Frame();
    EXPECT_FALSE(CharacterModelManager::IsLoading("Model1203"));
    EXPECT_EQ(source.loads.count("res/Part1203"), 0u); // it ended before its part load
    EXPECT_TRUE(Load(info));
    EXPECT_NE(manager->CreateModel(info, false).Get(), nullptr);
}
} // namespace

namespace
{
// The material cache the models take their templates from.
TEST_F(ModelManagerTest, MaterialCacheLoadsOnceAndKeepsANonMaterialAsNull)
{
    Game::TextSetCtrl* cache = Game::TextSetCtrl::Instance();
    EXPECT_EQ(cache->Get(Game::MaterialKind::ModelSkin).Get(), nullptr);
    source.prefabs["res/ModelSkinAlternate"] = System::New<ZorvoEngine::GameObject>(String::New("NotAMaterial"));
    auto preload = [&] {
        bool done = false;
        Game::CoroutineMgr::Start(cache->CreatePreloadRoutine(), [&done](Game::CoroutineEx&, Game::EndState) { done = true; });
        for (int i = 0; i < 200 && !done; ++i)
            BehaviourTest::Frame();
        return done;
    };
    ASSERT_TRUE(preload());
    EXPECT_EQ(cache->Get(Game::MaterialKind::ModelSkin).Get(), source.prefabs["res/ModelSkin"].Get());
    EXPECT_EQ(cache->Get(Game::MaterialKind::ModelSkinAlternate).Get(), nullptr);
    EXPECT_EQ(cache->Get(Game::MaterialKind::SceneOpaque).Get(), nullptr);
    EXPECT_EQ(source.loads["res/ModelSkinAlternate"], 1);

    // Again: the stored names (the non-material too) are not loaded again; missing ones are tried again.
    ASSERT_TRUE(preload());
    EXPECT_EQ(source.loads["res/ModelSkin"], 1);
    EXPECT_EQ(source.loads["res/ModelSkinAlternate"], 1);

    // A material kept from elsewhere replaces the loaded one and is not loaded over; a null one
    // empties its kind, which the next preload loads again.
    const Ref<ZorvoEngine::Material> kept = System::New<ZorvoEngine::Material>(Ref<ZorvoEngine::Shader>());
    cache->Put(Game::MaterialKind::ModelSkin, kept);
    cache->Put(Game::MaterialKind::SceneOpaque, kept);
    ASSERT_TRUE(preload());
    EXPECT_EQ(cache->Get(Game::MaterialKind::ModelSkin).Get(), kept.Get());
    EXPECT_EQ(cache->Get(Game::MaterialKind::SceneOpaque).Get(), kept.Get());
    EXPECT_EQ(source.loads["res/ModelSkin"], 1);
    cache->Put(Game::MaterialKind::ModelSkin, nullptr);
    EXPECT_EQ(cache->Get(Game::MaterialKind::ModelSkin).Get(), nullptr);
    ASSERT_TRUE(preload());
    EXPECT_EQ(cache->Get(Game::MaterialKind::ModelSkin).Get(), source.prefabs["res/ModelSkin"].Get());
    EXPECT_EQ(source.loads["res/ModelSkin"], 2);
}
} // namespace

namespace
{
TEST_F(ModelManagerTest, ModelLoadCallbackHandsOverTheLoadedPrefabOrNull)
{
    std::vector<std::pair<std::string, int>> seen;
    const auto record = [&](const Ref<ZorvoEngine::GameObject>& model, const int& extra) {
        seen.push_back({Game::IsDead(model.Get()) ? std::string("<null>") : model->get_name()->ToUtf8(), extra});
    };
    Game::ModelLoadCallback::Start<int>(Info(8, 77, 0), record, 3);
    Game::ModelLoadCallback::Start<int>(Info(7, 78, 0), record, 4); // no such prefab
    for (int i = 0; i < 200 && seen.size() < 2; ++i)
        BehaviourTest::Frame();
    ASSERT_EQ(seen.size(), 2u);
    std::sort(seen.begin(), seen.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_EQ(seen[0], (std::pair<std::string, int>{"Model77", 3}));
    EXPECT_EQ(seen[1], (std::pair<std::string, int>{"<null>", 4}));
    EXPECT_EQ(Game::ModelLoadCallback::KeyOf(Info(8, 77, 0)), "Model77_prefab");
}
} // namespace

// The cached assets are held while the unused assets go (a map entry and a battle entry unload them
// while models still load or wait to be built), and an entry whose asset went loads again.
TEST_F(ModelManagerTest, CachedAssetsOutliveAnUnloadOfUnusedAssets)
{
    // The collection takes every unused asset of the process: it runs in a child of its own.
    ZORVO_RUN_IN_CHILD_PROCESS();
    CharacterModelManager* manager = CharacterModelManager::Instance();
    const Ref<Game::EffectDisplayInfo> info = Info(1, 1203, 5);
    ASSERT_TRUE(Load(info));
    const Ref<ZorvoEngine::Object> part = CharacterModelManager::PartCache().at(CharacterModelManager::PartPath(1203));
    CollectUnusedAssets(true);
    WaitForBatchDeletes();
    EXPECT_FALSE(Game::IsDead(part.Get()));
    EXPECT_FALSE(Game::IsDead(CharacterModelManager::TextureCache().at(CharacterModelManager::TexturePath(1203)).Get()));
    Ref<CharacterModel> model = manager->CreateModel(info, false);
    EXPECT_NE(model.Get(), nullptr);
    if (model.Get() != nullptr)
        manager->ReleaseModel(model);

    // A cached entry whose asset is gone is loaded again.
    const int before = source.loads["res/Part1203"];
    ZorvoEngine::ObjectAPI::DestroyImmediate(part);
    source.prefabs["res/Part1203"] = nullptr;
    ASSERT_TRUE(Load(info));
    EXPECT_EQ(source.loads["res/Part1203"], before + 1);
}
