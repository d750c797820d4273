// The effect manager and its records on the virtual clock: set-up from cached prefabs (or half-second
// placeholders while full effects are off), layers, offsets, durations by speed and loop, the frame
// step's play, finish and purge, stops and re-plays, callbacks (also faulty ones), the prefab cache
// and preloads.
#include "Game/Assets/PathUtil.h"
#include "Game/Foundation/BundleCatalog.h"
#include "Game/Loading/AssetMgr.h"
#include "Game/Foundation/Notices.h"
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Login/SettingsStore.h"
#include "Game/Scene/EffectData.h"
#include "Game/Scene/EffectManager.h"
#include "Game/Text/GameUtil.h"
#include "Platform/Managed/Exception.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameLoading/LoadingTestSource.h"
#include "Tests/Support/TestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using Game::EffectData;
using Game::EffectManager;
using System::Ref;
using ZorvoEngine::GameObject;
using ZorvoEngine::Vector3;

constexpr Vector3 kZero{0, 0, 0};

// Effect prefabs as live objects, answered by resources path; every load is counted.
using PrefabSource = LoadingTest::Source;

class EffectManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BehaviourTest::StartEngine();
        root = LoadingTest::NewGameFolders("effects");
        Game::AssetSource::Install(&source);
        Game::AssetMgr::ResetForTests();
        Game::BundleManager::SetStatus(0);
        source.usesBundles = false;
        Game::BundleCatalog catalog;
        catalog.version = "7";
        for (uint16_t id : {5, 7, 9})
            catalog.Add(Path(1, id), Game::BundleCatalogEntry("", "res/" + std::to_string(id), "effects", 1, 100));
        catalog.Add(Path(0, 5), Game::BundleCatalogEntry("", "res/5", "effects", 1, 100));
        LoadingTest::ServePackagedCatalog(source, catalog);
        Game::BundleCatalog::Save(catalog, (root / "persistent").string(), Game::BundleFiles::kCatalogFile, true);
        {
            // The current patch list goes through the process-wide source; ours serves the same.
            LoadingTest::TheSource().Clear();
            LoadingTest::ServeCurrentPatchList();
            for (const auto& [url, served] : LoadingTest::TheSource().served)
                source.served[url] = served;
        }
        prefab5 = Prefab("Spark", Vector3{2, 2, 2});
        source.prefabs["res/5"] = prefab5;
        prefab7 = Prefab("Timed", Vector3{1, 1, 1});
        prefab7->AddComponent<Game::EffectDuration>()->duration = 3.0f;
        source.prefabs["res/7"] = prefab7;
        EffectManager::ResetForTests();
        Game::SettingsStore::Instance()->SetOption(6, true);
        parent = System::New<GameObject>(System::String::New("Parent"));
        parent->get_transform()->set_position(Vector3{10, 0, 0});
        // The manager's object exists from the first frame on.
        EffectManager::Instance();
        BehaviourTest::Frames(2);
    }
    void TearDown() override
    {
        EffectManager::ResetForTests();
        for (const Ref<GameObject>& o : {prefab5, prefab7, parent})
            if (!Game::IsDead(o.Get()))
                ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(o.Get()));
        Game::SettingsStore::Instance()->SetOption(6, false);
        BehaviourTest::Frames(2);
        Game::AssetSource::Install(nullptr);
        Game::AssetMgr::ResetForTests();
        Game::BundleManager::SetStatus(0);
        fs::remove_all(root);
    }
    static std::string Path(uint8_t kind, uint16_t id) { return Game::GameUtil::GetEffectAssetPath(kind, id)->ToUtf8(); }
    static Ref<GameObject> Prefab(const char* name, Vector3 scale)
    {
        Ref<GameObject> prefab = System::New<GameObject>(System::String::New(name));
        prefab->get_transform()->set_localScale(scale);
        prefab->SetActive(false);
        return prefab;
    }
    static EffectManager* Manager() { return EffectManager::Instance().Get(); }
    static bool Active(const Ref<EffectData>& effect)
    {
        for (const Ref<EffectData>& e : EffectManager::ActiveEffects())
            if (e.Get() == effect.Get())
                return true;
        return false;
    }
    // Frames until the record is in the active list (its set-up ended), at most 60.
    static void UntilActive(const Ref<EffectData>& effect)
    {
        for (int i = 0; i < 60 && !Active(effect); ++i)
            BehaviourTest::Frame();
        ASSERT_TRUE(Active(effect));
    }
    static bool Shown(const Ref<EffectData>& effect) { return !Game::IsDead(effect->instance.Get()) && effect->instance->get_activeSelf(); }

    PrefabSource source;
    fs::path root;
    Ref<GameObject> prefab5, prefab7, parent;
};

TEST_F(EffectManagerTest, IdZeroSpawnsNothingAndStopAcceptsNull)
{
    EXPECT_EQ(Manager()->PlayEffect(1, 0, false, nullptr), nullptr);
    EffectManager::StopEffect(nullptr);
    BehaviourTest::Frames(3);
    EXPECT_TRUE(EffectManager::ActiveEffects().empty());
}

TEST_F(EffectManagerTest, AnEffectIsSetUpHiddenPlaysOnTheNextStepAndIsFreedWhenItsDurationEnds)
{
    std::vector<Ref<EffectData>> finished;
    Ref<EffectData> effect = Manager()->PlayEffectWithCallbackEx(1, 7, 12, false, parent->get_transform(),
                                                                  [&](const Ref<EffectData>& e) { finished.push_back(e); }, 2.0f, 0.0f);
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(Game::IsDead(effect->instance.Get())); // not there until the set-up ends
    UntilActive(effect);
    // The prefab's declared 3 seconds at speed 2; parented under the parent at the prefab's scale.
    EXPECT_FLOAT_EQ(effect->duration, 1.5f);
    EXPECT_EQ(effect->layer, 12);
    EXPECT_EQ(effect->instance->get_layer(), 12);
    EXPECT_EQ(effect->instance->get_transform()->get_parent().Get(), parent->get_transform().Get());
    EXPECT_EQ(effect->instance->get_transform()->get_localScale(), (Vector3{1, 1, 1}));
    const Ref<GameObject> instance = effect->instance;
    BehaviourTest::Frame();
    EXPECT_TRUE(effect->HasFlag(EffectData::kPlaying));
    EXPECT_TRUE(Shown(effect));
    // 1.5 seconds are 75 frames of 0.02 s.
    for (int i = 0; i < 70; ++i)
        BehaviourTest::Frame();
    EXPECT_TRUE(finished.empty());
    EXPECT_TRUE(Shown(effect));
    for (int i = 0; i < 8; ++i)
        BehaviourTest::Frame();
    // Called back once, removed, reset and its instance destroyed.
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].Get(), effect.Get());
    EXPECT_FALSE(Active(effect));
    EXPECT_EQ(effect->effectId, 0);
    EXPECT_EQ(effect->scaleOffset, (Vector3{1, 1, 1}));
    BehaviourTest::Frame();
    EXPECT_TRUE(Game::IsDead(instance.Get()));
    BehaviourTest::Frames(10);
    EXPECT_EQ(finished.size(), 1u);
}

TEST_F(EffectManagerTest, LayersDurationsAndScalesByTheSpawnArguments)
{
    struct Case
    {
        const char* what;
        uint8_t kind;
        uint16_t id;
        int32_t layer;
        bool loop, absolute;
        Vector3 scale;
        float speed, duration;
        int32_t layerAfter;
        float durationAfter;
        Vector3 scaleAfter;
    };
    const Case cases[] = {
        {"kind 0 always takes layer 5", 0, 5, 12, false, false, kZero, 1, 2, 5, 2, Vector3{2, 2, 2}},
        {"other kinds keep theirs", 1, 5, 12, false, false, kZero, 1, 2, 12, 2, Vector3{2, 2, 2}},
        {"a given duration is divided by the speed", 1, 5, 0, false, false, kZero, 2, 2, 0, 1, Vector3{2, 2, 2}},
        {"a looping one keeps its duration", 1, 5, 0, true, false, kZero, 2, 2, 0, 2, Vector3{2, 2, 2}},
        {"scale offset zero keeps the prefab's scale", 1, 5, 0, false, false, kZero, 1, 1, 0, 1, Vector3{2, 2, 2}},
        {"absolute starts from scale zero", 1, 5, 0, false, true, kZero, 1, 1, 0, 1, kZero},
        {"offsets add to the prefab's scale", 1, 5, 0, false, false, Vector3{1, 0, 0}, 1, 1, 0, 1, Vector3{3, 2, 2}},
        {"no particles and no duration part: 0, until stopped", 1, 5, 0, false, false, kZero, 1, 0, 0, 0, Vector3{2, 2, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Ref<EffectData> effect = Manager()->SpawnEffect(c.kind, c.id, c.layer, c.loop, parent->get_transform(), c.absolute, false,
                                                        Vector3{0, 1, 0}, kZero, c.scale, c.speed, c.duration, nullptr);
        UntilActive(effect);
        EXPECT_EQ(effect->layer, c.layerAfter);
        EXPECT_EQ(effect->instance->get_layer(), c.layerAfter);
        EXPECT_FLOAT_EQ(effect->duration, c.durationAfter);
        EXPECT_EQ(effect->instance->get_transform()->get_localScale(), c.scaleAfter);
        EXPECT_EQ(effect->instance->get_transform()->get_localPosition(), (Vector3{0, 1, 0}));
        EffectManager::StopEffect(effect);
        BehaviourTest::Frame();
        EXPECT_FALSE(Active(effect));
    }
}

TEST_F(EffectManagerTest, WorldOffsetsMoveTheCloneBeforeItIsAttached)
{
    Ref<EffectData> effect = Manager()->PlayEffectOnEx(1, 5, false, parent->get_transform(), false, true, Vector3{1, 2, 3}, kZero, kZero);
    UntilActive(effect);
    EXPECT_EQ(effect->instance->get_transform()->get_position(), (Vector3{1, 2, 3}));
    EXPECT_EQ(effect->instance->get_transform()->get_localPosition(), (Vector3{-9, 2, 3}));
    Ref<EffectData> absolute = Manager()->PlayEffectOnEx(1, 5, false, parent->get_transform(), true, true, Vector3{1, 2, 3}, kZero, kZero);
    UntilActive(absolute);
    EXPECT_EQ(absolute->instance->get_transform()->get_localPosition(), kZero);
    EXPECT_EQ(absolute->instance->get_transform()->get_localScale(), (Vector3{1, 1, 1}));
    // Without a parent the manager's transform takes it.
    Ref<EffectData> loose = Manager()->PlayEffectAt(1, 5, false, Vector3{0, 4, 0}, kZero, kZero);
    UntilActive(loose);
    EXPECT_EQ(loose->instance->get_transform()->get_parent().Get(), EffectManager::Instance()->CachedTransform().Get());
}

TEST_F(EffectManagerTest, ALoopingEffectRunsUntilStoppedAndStopAndPlayHideAndShowIt)
{
    std::vector<Ref<EffectData>> finished;
    Ref<EffectData> effect = Manager()->PlayEffectWithCallback(1, 5, 0, true, parent->get_transform(),
                                                                [&](const Ref<EffectData>& e) { finished.push_back(e); });
    UntilActive(effect);
    BehaviourTest::Frames(500); // ten seconds
    EXPECT_TRUE(Active(effect));
    EXPECT_TRUE(Shown(effect));
    effect->Stop();
    effect->Stop(); // a second stop changes nothing
    EXPECT_TRUE(effect->HasFlag(EffectData::kStopped));
    EXPECT_FALSE(Shown(effect));
    BehaviourTest::Frames(10);
    EXPECT_TRUE(Active(effect));
    EXPECT_FALSE(Shown(effect));
    effect->Play();
    EXPECT_TRUE(Shown(effect));
    // Stopped again and then finished by the manager: still called back.
    effect->Stop();
    EffectManager::StopEffect(effect);
    BehaviourTest::Frame();
    EXPECT_EQ(finished.size(), 1u);
    EXPECT_FALSE(Active(effect));
}

TEST_F(EffectManagerTest, WithFullEffectsOffAPlaceholderLivesHalfASecondUnlessTheEffectIsEssential)
{
    Game::SettingsStore::Instance()->SetOption(6, false);
    int called = 0;
    Ref<EffectData> effect = Manager()->PlayEffectWithCallback(1, 5, 0, false, parent->get_transform(), [&](const Ref<EffectData>&) { ++called; });
    UntilActive(effect);
    EXPECT_EQ(effect->instance->get_name()->ToUtf8(), EffectData::kPlaceholderName);
    EXPECT_FLOAT_EQ(effect->duration, EffectData::kPlaceholderSeconds);
    EXPECT_EQ(source.loads["res/5"], 0);
    BehaviourTest::Frames(30);
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(Active(effect));

    struct Essential
    {
        uint8_t kind;
        uint16_t id;
        bool essential;
    };
    for (const Essential& e : {Essential{0, 1, true}, Essential{0, 10, true}, Essential{0, 11, false}, Essential{0, 21, true},
                               Essential{0, 46, true}, Essential{0, 47, false}, Essential{0, 62, true}, Essential{0, 63, false},
                               Essential{0, 66, true}, Essential{1, 5, false}, Essential{2, 4030, true}, Essential{2, 4031, false},
                               Essential{2, 4032, true}, Essential{3, 1, false}})
        EXPECT_EQ(EffectData::IsEssential(e.kind, e.id), e.essential) << int(e.kind) << "/" << e.id;
}

TEST_F(EffectManagerTest, AMissingPrefabCallsBackAtOnceAndNeverBecomesActive)
{
    int called = 0;
    Ref<EffectData> effect = Manager()->PlayEffectWithCallback(1, 9, 0, false, parent->get_transform(), [&](const Ref<EffectData>& e) {
        ++called;
        EXPECT_TRUE(Game::IsDead(e->instance.Get()));
    });
    BehaviourTest::Frames(30);
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(Active(effect));
    EXPECT_FALSE(effect->IsFinished());
}

TEST_F(EffectManagerTest, AThrowingCallbackDoesNotStopTheStep)
{
    int later = 0;
    Ref<EffectData> faulty = Manager()->PlayEffectWithCallbackEx(1, 5, 0, false, nullptr, [](const Ref<EffectData>&) {
        System::ThrowInvalidOperationException("faulty");
    }, 1.0f, 0.1f);
    Ref<EffectData> other = Manager()->PlayEffectWithCallbackEx(1, 5, 0, false, nullptr, [&](const Ref<EffectData>&) { ++later; }, 1.0f, 0.1f);
    UntilActive(other);
    BehaviourTest::Frames(20);
    EXPECT_EQ(later, 1);
    EXPECT_FALSE(Active(faulty));
    EXPECT_FALSE(Active(other));
}

TEST_F(EffectManagerTest, TwoSpawnsInOneFrameCacheThePrefabOnceUntilTheCacheIsCleared)
{
    Ref<EffectData> a = Manager()->PlayEffect(1, 5, true, parent->get_transform());
    Ref<EffectData> b = Manager()->PlayEffect(1, 5, true, parent->get_transform());
    // Stopped before its set-up ended: finished in the first step after it is active.
    EffectManager::StopEffect(b);
    UntilActive(a);
    BehaviourTest::Frames(3);
    // Both loads ran at once; the second found the path cached and dropped its asset.
    EXPECT_EQ(source.loads["res/5"], 2);
    const Ref<GameObject> cached = EffectManager::CachedPrefab(Game::GameUtil::GetEffectAssetPath(1, 5));
    EXPECT_EQ(cached.Get(), prefab5.Get());
    EXPECT_FALSE(Active(b));
    EXPECT_TRUE(Active(a));
    EXPECT_NE(a->instance.Get(), prefab5.Get());

    EffectManager::ClearCache();
    EXPECT_TRUE(Shown(a)); // live effects are left alone
    Ref<EffectData> c = Manager()->PlayEffect(1, 5, true, parent->get_transform());
    UntilActive(c);
    EXPECT_EQ(source.loads["res/5"], 3);
    Ref<EffectData> d = Manager()->PlayEffect(1, 5, true, parent->get_transform());
    UntilActive(d);
    EXPECT_EQ(source.loads["res/5"], 3);
    EXPECT_NE(a->instance.Get(), c->instance.Get());
}

TEST_F(EffectManagerTest, APreloadOfACachedPathMakesNothingAndAnUncachedOnePlaysFarBelow)
{
    Game::CoroutineMgr::Start(EffectManager::Preload(1, 7));
    BehaviourTest::Frames(20);
    ASSERT_EQ(EffectManager::ActiveEffects().size(), 1u);
    const Ref<EffectData> copy = EffectManager::ActiveEffects()[0];
    EXPECT_EQ(copy->instance->get_transform()->get_position(), (Vector3{0, -1000, 0}));
    EXPECT_NE(EffectManager::CachedPrefab(Game::GameUtil::GetEffectAssetPath(1, 7)), nullptr);

    Game::CoroutineMgr::Start(EffectManager::Preload(1, 7));
    BehaviourTest::Frames(5);
    EXPECT_LE(EffectManager::ActiveEffects().size(), 1u);
    EXPECT_EQ(source.loads["res/7"], 1);
}
} // namespace

// The unloads of unused assets (every map load, the picture loader, the spawner) keep what the scan
// from the classes' statics reaches: a cached prefab must be among it, or its entry would stay with
// the prefab gone and the effect would never show again; a cleared cache holds nothing.
TEST_F(EffectManagerTest, TheAssetUnloadSeesTheCachedPrefabsUntilTheCacheIsCleared)
{
    auto reached = [](const Ref<GameObject>& prefab) { return BehaviourTest::ReachedFromStatics(prefab.Get()); };
    Game::CoroutineMgr::Start(EffectManager::Preload(1, 7));
    BehaviourTest::Frames(20);
    ASSERT_NE(EffectManager::CachedPrefab(Game::GameUtil::GetEffectAssetPath(1, 7)), nullptr);
    EXPECT_TRUE(reached(prefab7));
    EXPECT_FALSE(reached(prefab5));
    EffectManager::ClearCache();
    EXPECT_FALSE(reached(prefab7));
}
