// The test panels that wait for the game's loading: the sequence runs its three routines in turn
// and only then marks the panel ready; the effect test plays its effect under the anchor and stops
// it; the scene timing panel loads set-ups 1, 2, 1, 2 and shows each load's time.
#include "Game/Assets/PathUtil.h"
#include "Game/Foundation/Notices.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Loading/AssetMgr.h"
#include "Game/Scene/EffectManager.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/UI/Widgets/DevPanels.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/MeshBindings.h"
#include "ScriptingAPI/Bindings/RendererBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Game/UI/Widgets/MadeObjects.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameLoading/LoadingTestSource.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestFolders.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

using System::Ref;
using GameObjectRef = System::Ref<ZorvoEngine::GameObject>;

namespace
{
const bool gMeshClassesRegistered = BehaviourTest::AddClassRegistration(&RegisterMeshClass) &&
                                     BehaviourTest::AddClassRegistration(&RegisterRendererClasses) &&
                                     BehaviourTest::AddClassRegistration(&RegisterShaderClasses);

std::vector<std::string> gSteps;

// A loading step that takes `frames` frames and notes its start and end.
Ref<System::IEnumerator> FakeStep(std::string name, int frames)
{
    gSteps.push_back(name + " start");
    for (int i = 0; i < frames; ++i)
        co_yield nullptr;
    gSteps.push_back(name + " end");
}

class DevPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BehaviourTest::StartEngine();
        Game::ReplySink::ResetSeams();
        Game::EffectManager::ResetForTests();
        gSteps.clear();
        Game::DevLoadingSequence::Steps() = {[] { return FakeStep("folders", 2); }, [] { return FakeStep("bundles", 1); },
                                             [] { return FakeStep("tables", 3); }};
    }
    void TearDown() override
    {
        Game::DevLoadingSequence::RestoreSteps();
        owned.DestroyAll();
        Game::ReplySink::ResetSeams();
    }
    GameObjectRef Make(const char16_t* name) { return owned.Make(name); }
    MadeObjects owned;
};
} // namespace

TEST_F(DevPanelTest, TheEffectPanelIsReadyOnlyAfterTheThreeStepsAndPlaysUnderItsAnchor)
{
    GameObjectRef anchor = Make(u"Anchor");
    Ref<Game::EffectTestPanel> panel = Make(u"EffectPanel")->AddComponent<Game::EffectTestPanel>();
    panel->anchor = anchor;

    for (int frame = 0; frame < 30 && !panel->Ready(); ++frame)
    {
        BehaviourTest::Frame();
        if (!panel->Ready())
        {
            EXPECT_NE(gSteps.size(), 6u) << "ready only after the last step ended";
        }
    }
    ASSERT_TRUE(panel->Ready());
    EXPECT_EQ(gSteps, (std::vector<std::string>{"folders start", "folders end", "bundles start", "bundles end",
                                                "tables start", "tables end"}));

    panel->Play();
    // Effect 5 of kind 0, looping on layer 5 under the anchor; stopping it finishes the record.
    const System::Ref<Game::EffectData> effect = panel->Effect();
    ASSERT_NE(effect.Get(), nullptr);
    EXPECT_EQ(effect->kind, 0);
    EXPECT_EQ(effect->effectId, 5);
    EXPECT_EQ(effect->layer, 5);
    EXPECT_TRUE(effect->HasFlag(Game::EffectData::kLoop));
    EXPECT_EQ(effect->parent.Get(), anchor->get_transform().Get());
    panel->Stop();
    EXPECT_TRUE(effect->IsFinished());

    // Without an anchor, play raises the null-reference error.
    panel->anchor = nullptr;
    std::string thrown;
    try
    {
        panel->Play();
    }
    catch (const System::ManagedException& e)
    {
        thrown = e.Get()->GetClass()->name;
    }
    EXPECT_EQ(thrown, "NullReferenceException");
}

TEST_F(DevPanelTest, TheSceneTimingPanelLoadsSetUpsOneAndTwoInTurnAndShowsTheTime)
{
    Ref<Game::SceneTimingPanel> panel = Make(u"ScenePanel")->AddComponent<Game::SceneTimingPanel>();
    BehaviourTest::Frames(20);
    ASSERT_TRUE(panel->Ready());

    for (int click = 0; click < 4; ++click)
    {
        panel->StartSceneLoad();
        BehaviourTest::Frames(3);
    }
    EXPECT_EQ(Game::ReplySink::LinesOf("HomeSceneManager", "LoadSetup"),
              (std::vector<std::string>{"HomeSceneManager.LoadSetup(1, 10, -1, 0, 10)", "HomeSceneManager.LoadSetup(2, 10, -1, 0, 10)",
                                        "HomeSceneManager.LoadSetup(1, 10, -1, 0, 10)", "HomeSceneManager.LoadSetup(2, 10, -1, 0, 10)"}));
    EXPECT_EQ(Game::HomeSceneManager::Instance()->GetSceneId(), 2);
    EXPECT_EQ(panel->Label()->ToUtf8().rfind("Load time: 00:00:", 0), 0u) << panel->Label()->ToUtf8();
}

namespace
{
namespace fs = std::filesystem;

// The asset panel over the test asset source: a packaged catalogue, loads from the resources.
class AssetTimingPanelTest : public DevPanelTest
{
protected:
    void SetUp() override
    {
        DevPanelTest::SetUp();
        root = LoadingTest::NewGameFolders("devpanels");
        LoadingTest::InstallAfresh(LoadingTest::TheSource());
        LoadingTest::ServeCurrentPatchList();
        Game::BundleCatalog c;
        c.version = "7";
        c.Add(Game::AssetTimingPanel::PrefabName(1), Game::BundleCatalogEntry("", "res/prefab", "parts", 1, 100));
        LoadingTest::ServePackagedCatalog(LoadingTest::TheSource(), c);
        Game::BundleCatalog::Save(c, (root / "persistent").string(), Game::BundleFiles::kCatalogFile, true);
        LoadingTest::TheSource().usesBundles = false;
        LoadingTest::TheSource().resources["res/prefab"] = "PartPrefab";
    }
    void TearDown() override
    {
        BehaviourTest::Frames(2);
        LoadingTest::Uninstall();
        fs::remove_all(root);
        DevPanelTest::TearDown();
    }
    fs::path root;
};
} // namespace

TEST_F(AssetTimingPanelTest, LoadsAndPlacesThePrefabClearsItAndCountsEveryAnswerOfTheFourLoads)
{
    Ref<Game::AssetTimingPanel> panel = Make(u"AssetPanel")->AddComponent<Game::AssetTimingPanel>();
    BehaviourTest::Frames(20);
    ASSERT_TRUE(panel->Ready());

    panel->StartLoadOne();
    for (int frame = 0; frame < 60 && Game::IsDead(panel->Spawned().Get()); ++frame)
        BehaviourTest::Frame();
    ASSERT_FALSE(Game::IsDead(panel->Spawned().Get()));
    EXPECT_EQ(panel->Spawned()->get_name()->ToUtf8(), "PartPrefab(Clone)");
    EXPECT_EQ(panel->Label()->ToUtf8().rfind("Load time: ", 0), 0u);

    const int unloadsBefore = LoadingTest::TheSource().unloadUnused;
    owned.Keep(panel->Spawned());
    panel->Clear();
    BehaviourTest::Frames(5);
    EXPECT_TRUE(Game::IsDead(panel->Spawned().Get()));
    EXPECT_GT(LoadingTest::TheSource().unloadUnused, unloadsBefore);

    // None of the four part assets is packaged: every answer still counts, so the wait ends (the
    // build then fails on the missing skin, and no time is shown).
    const std::string before = panel->Label()->ToUtf8();
    panel->StartLoadFour();
    for (int frame = 0; frame < 60 && panel->Pending() > 0; ++frame)
        BehaviourTest::Frame();
    EXPECT_EQ(panel->Pending(), 0);
    BehaviourTest::Frames(2);
    EXPECT_EQ(panel->Label()->ToUtf8(), before);
}

TEST_F(DevPanelTest, TheSceneTimingPanelKeepsTheFirstMeshOfEachNameAndLogsMissingAssets)
{
    Ref<Game::SceneTimingPanel> panel = Make(u"ScenePanel")->AddComponent<Game::SceneTimingPanel>();
    GameObjectRef prefab = Make(u"Rock");
    Ref<ZorvoEngine::Mesh> mesh = System::New<ZorvoEngine::Mesh>();
    prefab->AddComponent<ZorvoEngine::MeshFilter>()->set_sharedMesh(mesh);

    LogCapture log;
    panel->OnMeshLoaded(nullptr);
    panel->OnMaterialLoaded(nullptr);
    EXPECT_TRUE(log.ContainsSubstring("mesh prefab not loaded"));
    EXPECT_TRUE(log.ContainsSubstring("material not loaded"));
    EXPECT_EQ(panel->PendingMeshes(), 3);
    EXPECT_EQ(panel->PendingMaterials(), 9);

    panel->OnMeshLoaded(Ref<ZorvoEngine::Object>(prefab.Get()));
    panel->OnMeshLoaded(Ref<ZorvoEngine::Object>(prefab.Get()));
    BehaviourTest::Frame(); // the placed copies are gone after the frame
    EXPECT_EQ(panel->Meshes()->get_Count(), 1);
    EXPECT_EQ(panel->Meshes()->get_Item(System::String::New(u"Rock")).Get(), mesh.Get());
    EXPECT_EQ(panel->PendingMeshes(), 2);
    EXPECT_EQ(ZorvoEngine::GameObject::Find(System::String::New(u"Rock(Clone)")).Get(), nullptr);
}

TEST_F(DevPanelTest, TheSwapGivesBothSceneTargetsTheKeptMeshAndMaterial)
{
    Ref<Game::SceneTimingPanel> panel = Make(u"ScenePanel")->AddComponent<Game::SceneTimingPanel>();
    GameObjectRef prefab = Make(Game::SceneTimingPanel::kSwapMesh);
    Ref<ZorvoEngine::Mesh> mesh = System::New<ZorvoEngine::Mesh>();
    prefab->AddComponent<ZorvoEngine::MeshFilter>()->set_sharedMesh(mesh);
    panel->OnMeshLoaded(Ref<ZorvoEngine::Object>(prefab.Get()));
    Ref<ZorvoEngine::Material> material = System::New<ZorvoEngine::Material>(Ref<ZorvoEngine::Shader>());
    ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(material.Get()), System::String::New(Game::SceneTimingPanel::kSwapMaterial));
    panel->OnMaterialLoaded(Ref<ZorvoEngine::Object>(material.Get()));

    std::vector<GameObjectRef> targets;
    for (const char* name : {"SwapTargetA", "SwapTargetB"})
    {
        Zorvo::GameObject* go = CreateGameObjectWithComponents(name, "Transform", "MeshFilter", "MeshRenderer", nullptr);
        targets.push_back(ZorvoEngine::CheckedCast<ZorvoEngine::GameObject>(Ref<System::Object>(GetScriptingObjectOf(go))));
        owned.Keep(targets.back());
    }
    panel->SwapOnSceneObjects();
    for (const GameObjectRef& target : targets)
    {
        EXPECT_EQ(target->GetComponent<ZorvoEngine::MeshFilter>()->get_sharedMesh().Get(), mesh.Get());
        EXPECT_EQ(target->GetComponent<ZorvoEngine::Renderer>()->get_sharedMaterial().Get(), material.Get());
    }

    // The other swap makes its two objects at the origin with a filter and a mesh renderer.
    panel->SwapOnNewObjects();
    for (const char16_t* name : {Game::SceneTimingPanel::kSwapObjectA, Game::SceneTimingPanel::kSwapObjectB})
    {
        GameObjectRef made = ZorvoEngine::GameObject::Find(System::String::New(name));
        ASSERT_NE(made.Get(), nullptr);
        owned.Keep(made);
        EXPECT_EQ(made->get_transform()->get_position(), ZorvoEngine::Vector3::get_zero());
        EXPECT_EQ(made->GetComponent<ZorvoEngine::MeshFilter>()->get_sharedMesh().Get(), mesh.Get());
        Ref<ZorvoEngine::MeshRenderer> renderer = made->GetComponent<ZorvoEngine::MeshRenderer>();
        ASSERT_NE(renderer.Get(), nullptr);
        EXPECT_EQ(renderer->get_sharedMaterial().Get(), material.Get());
    }
}
