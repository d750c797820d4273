// The numbered model slots: spawn routines that load into a slot and call back, parked loads,
// release, show and reset, moving and swapping slots, and the tint of a slot's material.
#include "Game/Assets/PathUtil.h"
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Characters/ActorAvatar.h"
#include "Game/Characters/ActorModel.h"
#include "Game/Characters/CharacterModelManager.h"
#include "Game/Characters/GameObjectPool.h"
#include "Game/Foundation/BundleCatalog.h"
#include "Game/Loading/AssetMgr.h"
#include "Game/Records/FeatureRecords.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/RendererBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameBehaviour/StubShader.h"
#include "Tests/Support/GameLoading/LoadingTestSource.h"
#include "Tests/Support/TestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace
{
const bool gPoolClassesRegistered = BehaviourTest::AddClassRegistration(&RegisterShaderClasses) &&
                                    BehaviourTest::AddClassRegistration(&RegisterRendererClasses);

using Game::GameObjectPool;
using System::Ref;
using System::String;
using ZorvoEngine::Color;
using ZorvoEngine::GameObject;
using ZorvoEngine::Vector3;

class PoolSource final : public LoadingTest::Source
{
public:
    Ref<ZorvoEngine::Object> LoadResource(const std::string& path, System::ClassInfo*) override
    {
        ++loads;
        auto found = objects.find(path);
        return found == objects.end() ? nullptr : found->second;
    }
    std::map<std::string, Ref<ZorvoEngine::Object>> objects;
    int loads = 0;
};

Ref<ZorvoEngine::Shader> PoolShader()
{
    return BehaviourTest::StubShader("Hidden/PoolModel", R"(_Color ("Colour", Color) = (1,1,1,1) _TintColor ("Tint", Color) = (0,0,0,1) _TintStrength ("Strength", Float) = 0)");
}

Ref<String> S(const char16_t* text) { return String::New(std::u16string_view(text)); }

class GameObjectPoolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BehaviourTest::StartEngine();
        root = LoadingTest::NewGameFolders("pool");
        LoadingTest::InstallWithoutBundles(source);
        Game::CharacterModelManager::ClearCaches();
        LoadingTest::ServePackagedAssets(source, {"Model77_prefab", "Model78_prefab"});
        for (const char* name : {"Model77", "Model78"})
        {
            Ref<GameObject> prefab = System::New<GameObject>(String::New(name));
            Ref<ZorvoEngine::SkinnedMeshRenderer> r = prefab->AddComponent<ZorvoEngine::SkinnedMeshRenderer>();
            r->set_sharedMaterial(Ref<ZorvoEngine::Object>(System::New<ZorvoEngine::Material>(PoolShader()).Get()));
            source.objects[std::string("res/") + name + "_prefab"] = prefab;
        }
        place = System::New<GameObject>(String::New("Window"));
        other = System::New<GameObject>(String::New("OtherWindow"));
        GameObjectPool::ResetAll();
    }
    void TearDown() override
    {
        Game::CoroutineMgr::StopAll();
        GameObjectPool::ResetAll();
        ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(place.Get()));
        ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(other.Get()));
        BehaviourTest::Frames(2);
        Game::CharacterModelManager::ClearCaches();
        Game::AssetSource::Install(nullptr);
        Game::AssetMgr::ResetForTests();
        std::filesystem::remove_all(root);
    }
    static Ref<Game::EffectDisplayInfo> Info(uint16_t modelId)
    {
        Ref<Game::EffectDisplayInfo> info = Game::EffectDisplayInfo::CreateEmpty();
        info->BodyKind = 7;
        info->DisplayId = modelId;
        info->Scale = 1;
        return info;
    }
    void Spawn(int32_t index, const Ref<GameObject>& parent, uint16_t model, bool show = true)
    {
        Game::CoroutineMgr::Start(GameObjectPool::CreateSpawnRoutine(
            index, parent->get_transform(), Info(model),
            [this](int32_t i, const Ref<GameObject>& holder) { called.push_back({i, holder}); }, show));
    }
    void RunFrames(int n)
    {
        for (int i = 0; i < n; ++i)
            BehaviourTest::Frame(0.1);
    }
    static float Strength(int32_t index)
    {
        return GameObjectPool::GetEntry(index)->material->GetFloat(S(GameObjectPool::kTintStrengthProperty));
    }

    std::filesystem::path root;
    PoolSource source;
    Ref<GameObject> place, other;
    std::vector<std::pair<int32_t, Ref<GameObject>>> called;
};
} // namespace

TEST_F(GameObjectPoolTest, ASpawnLoadsTheSlotUnderTheCallerAndCallsBack)
{
    Spawn(3, place, 77);
    RunFrames(20);
    ASSERT_EQ(called.size(), 1u);
    GameObjectPool::Entry* e = GameObjectPool::GetEntry(3);
    EXPECT_EQ(called[0].first, 3);
    EXPECT_EQ(called[0].second.Get(), e->holder.Get());
    EXPECT_TRUE(e->inUse);
    EXPECT_FALSE(e->loading);
    EXPECT_FALSE(e->busy);
    EXPECT_EQ(e->holder->get_name()->ToUtf8(), "PoolEntry3");
    EXPECT_EQ(e->holder->get_layer(), GameObjectPool::kEntryLayer);
    EXPECT_EQ(e->holder->get_transform()->get_parent().Get(), place->get_transform().Get());
    EXPECT_TRUE(e->holder->get_activeSelf());
    ASSERT_TRUE(e->material);
    EXPECT_EQ(Strength(3), 1.0f); // tinted black after the load
    EXPECT_EQ(e->model->modelFlag, 1);

    struct Tint
    {
        Color colour;
        float strength;
    };
    for (const Tint& t : {Tint{{0.01f, 0, 0, 1}, 4.0f}, Tint{{0, 0, 0, 1}, 1.0f}, Tint{{0, 0, 0, 0.5f}, 4.0f}})
    {
        GameObjectPool::SetEntryTint(3, t.colour);
        EXPECT_EQ(Strength(3), t.strength);
        // The outline takes the same widths and leaves the main colour, which the model is drawn
        // with, alone.
        const Color main = e->material->GetColor(S(GameObjectPool::kColourProperty));
        GameObjectPool::SetEntryOutline(3, t.colour);
        EXPECT_EQ(e->material->GetFloat(S(GameObjectPool::kOutlineWidthProperty)), t.strength);
        const Color outline = e->material->GetColor(S(GameObjectPool::kOutlineColourProperty));
        EXPECT_EQ(outline.g, t.colour.g);
        EXPECT_EQ(outline.r, t.colour.r);
        EXPECT_EQ(e->material->GetColor(S(GameObjectPool::kColourProperty)).r, main.r);
    }

    // Released: hidden under the pool; shown again without a load; the same appearance skips the loader.
    GameObjectPool::ReleaseAt(3);
    EXPECT_TRUE(e->hidden);
    EXPECT_FALSE(e->holder->get_activeSelf());
    EXPECT_EQ(e->holder->get_transform()->get_parent().Get(), GameObjectPool::Instance()->CachedTransform().Get());
    GameObjectPool::ShowAt(3);
    EXPECT_TRUE(e->holder->get_activeSelf());
    EXPECT_EQ(e->holder->get_transform()->get_parent().Get(), place->get_transform().Get());
    const Ref<Game::ActorModel> model = e->model;
    Spawn(3, other, 77);
    RunFrames(20);
    EXPECT_EQ(called.size(), 2u);
    EXPECT_EQ(GameObjectPool::GetEntry(3)->model.Get(), model.Get());
    EXPECT_EQ(GameObjectPool::GetEntry(3)->holder->get_transform()->get_parent().Get(), other->get_transform().Get());
}

// A slot's model stands where its place is, above or below the ground's height: it has no character
// controller, so it neither falls nor stands on the ground plane.
TEST_F(GameObjectPoolTest, ASlotsModelKeepsTheHeightOfItsPlace)
{
    place->get_transform()->set_position(ZorvoEngine::Vector3{1, 2.5f, 0});
    other->get_transform()->set_position(ZorvoEngine::Vector3{-1, -1.5f, 0});
    Spawn(4, place, 77);
    Spawn(5, other, 78);
    RunFrames(40);
    ASSERT_EQ(called.size(), 2u);
    for (int32_t index : {4, 5})
    {
        SCOPED_TRACE(index);
        const Ref<ZorvoEngine::Transform> holder = GameObjectPool::GetEntry(index)->holder->get_transform();
        const ZorvoEngine::Vector3 at = holder->get_parent()->get_position();
        EXPECT_FLOAT_EQ(holder->get_position().x, at.x);
        EXPECT_FLOAT_EQ(holder->get_position().y, at.y);
    }
}

TEST_F(GameObjectPoolTest, ASecondLoadIntoABusySlotIsParkedAndResetDropsIt)
{
    Spawn(1, place, 77);
    Spawn(1, other, 78);
    RunFrames(1);
    EXPECT_TRUE(GameObjectPool::GetPending(1)->set);
    RunFrames(40);
    EXPECT_FALSE(GameObjectPool::GetPending(1)->set);
    ASSERT_EQ(called.size(), 2u);
    GameObjectPool::Entry* e = GameObjectPool::GetEntry(1);
    EXPECT_EQ(e->model->avatar->GetModelId(), 78);
    EXPECT_EQ(e->holder->get_transform()->get_parent().Get(), other->get_transform().Get());

    // A request parked at the reset never starts.
    Spawn(1, place, 77);
    Spawn(1, other, 78);
    RunFrames(1);
    ASSERT_TRUE(GameObjectPool::GetPending(1)->set);
    GameObjectPool::ResetAll();
    EXPECT_FALSE(GameObjectPool::GetPending(1)->set);
    EXPECT_FALSE(GameObjectPool::GetEntry(1)->inUse);
    RunFrames(40);
    EXPECT_NE(GameObjectPool::GetEntry(1)->model->avatar->GetModelId(), 78);
}

TEST_F(GameObjectPoolTest, InvalidOrUnusedSlotsAndMovingSlots)
{
    // Invalid indices and unused slots change nothing; a slot that never loaded only gets hidden.
    for (int32_t bad : {-1, GameObjectPool::kCount})
    {
        GameObjectPool::ReleaseAt(bad);
        GameObjectPool::SetEntryTint(bad, {1, 1, 1, 1});
        EXPECT_EQ(GameObjectPool::GetEntry(bad), nullptr);
    }
    GameObjectPool::ReleaseAt(6);
    EXPECT_TRUE(GameObjectPool::GetEntry(6)->hidden);
    EXPECT_FALSE(GameObjectPool::GetEntry(6)->holder);

    Spawn(0, place, 77);
    Spawn(2, other, 78);
    RunFrames(20);
    const Ref<GameObject> a = GameObjectPool::GetEntry(0)->holder;
    const Ref<GameObject> b = GameObjectPool::GetEntry(2)->holder;
    GameObjectPool::SwapEntries(0, 5); // 5 not in use
    EXPECT_EQ(GameObjectPool::GetEntry(0)->holder.Get(), a.Get());
    GameObjectPool::SwapEntries(0, 2);
    EXPECT_EQ(GameObjectPool::GetEntry(0)->holder.Get(), b.Get());
    EXPECT_EQ(b->get_name()->ToUtf8(), "PoolEntry0");
    EXPECT_EQ(a->get_name()->ToUtf8(), "PoolEntry2");
    GameObjectPool::MoveEntry(2, 5);
    EXPECT_EQ(GameObjectPool::GetEntry(5)->holder.Get(), a.Get());
    EXPECT_TRUE(GameObjectPool::GetEntry(5)->inUse);
    EXPECT_FALSE(GameObjectPool::GetEntry(2)->inUse);
    EXPECT_EQ(a->get_name()->ToUtf8(), "PoolEntry5");
}

// A spawned model is handed to what keeps it in place (the UI's frame of its window) after its
// caller placed it, as the caller left it; a spawn that gave its slot away hands over nothing.
TEST_F(GameObjectPoolTest, ASpawnedModelIsHandedOnOnceItsCallerPlacedIt)
{
    std::vector<std::pair<Ref<GameObject>, Vector3>> placed;
    GameObjectPool::Placed() = [&placed](const Ref<GameObject>& holder) { placed.push_back({holder, holder->get_transform()->get_localPosition()}); };
    Game::CoroutineMgr::Start(GameObjectPool::CreateSpawnRoutine(
        2, place->get_transform(), Info(77), [](int32_t, const Ref<GameObject>& holder) { holder->get_transform()->set_localPosition(Vector3{7, 8, -200}); },
        true));
    RunFrames(20);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].first.Get(), GameObjectPool::GetEntry(2)->holder.Get());
    EXPECT_EQ(placed[0].second.x, 7.0f) << "handed on after the caller placed it";
    EXPECT_EQ(placed[0].second.y, 8.0f);

    // A spawn waiting on a slot that another place took calls back nothing and hands nothing on.
    Game::CoroutineMgr::Start(GameObjectPool::CreateSpawnRoutine(0, place->get_transform(), Info(99), nullptr, true));
    RunFrames(20);
    Spawn(0, other, 77);
    RunFrames(150);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[1].first->get_transform()->get_parent().Get(), other->get_transform().Get());

    // One spawned hidden is handed on again as it shows: hidden, it had no size to be fitted by.
    Game::CoroutineMgr::Start(GameObjectPool::CreateSpawnRoutine(3, place->get_transform(), Info(77), nullptr, false));
    RunFrames(20);
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_FALSE(GameObjectPool::GetEntry(3)->holder->get_activeSelf());
    GameObjectPool::ActivateAt(3);
    ASSERT_EQ(placed.size(), 4u);
    EXPECT_EQ(placed[3].first.Get(), GameObjectPool::GetEntry(3)->holder.Get());
    EXPECT_TRUE(placed[3].first->get_activeSelf());
    GameObjectPool::ShowAt(3);
    EXPECT_EQ(placed.size(), 5u);
    GameObjectPool::Placed() = nullptr;
}

// A model its caller hid at its spawn and shows again itself (made active, not through the pool, as
// the war drum's actor is) is handed on once as it comes to show, and again only after it was hidden.
TEST_F(GameObjectPoolTest, AModelItsCallerShowsAgainItselfIsHandedOnAsItComesToShow)
{
    std::vector<Ref<GameObject>> placed;
    GameObjectPool::Placed() = [&placed](const Ref<GameObject>& holder) { placed.push_back(holder); };
    Game::CoroutineMgr::Start(GameObjectPool::CreateSpawnRoutine(
        4, place->get_transform(), Info(77), [](int32_t, const Ref<GameObject>& holder) { holder->SetActive(false); }, true));
    RunFrames(20);
    GameObjectPool::HandOnComingToShow();
    const size_t atSpawn = placed.size();
    Ref<GameObject> holder = GameObjectPool::GetEntry(4)->holder;
    ASSERT_FALSE(holder->get_activeSelf());

    holder->SetActive(true);
    GameObjectPool::HandOnComingToShow();
    ASSERT_EQ(placed.size(), atSpawn + 1) << "handed on as it came to show";
    EXPECT_EQ(placed.back().Get(), holder.Get());
    GameObjectPool::HandOnComingToShow();
    EXPECT_EQ(placed.size(), atSpawn + 1) << "once while it shows";

    holder->SetActive(false);
    GameObjectPool::HandOnComingToShow();
    holder->SetActive(true);
    GameObjectPool::HandOnComingToShow();
    EXPECT_EQ(placed.size(), atSpawn + 2) << "again after it was hidden";
    GameObjectPool::Placed() = nullptr;
}

// A spawn still waiting for a model that never got ready (its load ended without one) does not call
// back into a slot that another place has taken since: its late callback would re-place that
// place's model, and its release would hide it.
TEST_F(GameObjectPoolTest, AWaitingSpawnLeavesASlotThatAnotherPlaceTookAlone)
{
    std::vector<std::pair<int32_t, Ref<GameObject>>> stale;
    Game::CoroutineMgr::Start(GameObjectPool::CreateSpawnRoutine(
        0, place->get_transform(), Info(99), [&stale](int32_t i, const Ref<GameObject>& holder) { stale.push_back({i, holder}); },
        true));
    RunFrames(20);
    ASSERT_FALSE(GameObjectPool::GetEntry(0)->busy);
    ASSERT_TRUE(stale.empty());
    Spawn(0, other, 77);
    RunFrames(150); // past the first spawn's ten seconds
    EXPECT_TRUE(stale.empty());
    ASSERT_EQ(called.size(), 1u);
    GameObjectPool::Entry* e = GameObjectPool::GetEntry(0);
    EXPECT_TRUE(e->inUse);
    EXPECT_EQ(e->holder->get_transform()->get_parent().Get(), other->get_transform().Get());
    EXPECT_TRUE(e->holder->get_activeSelf());

    // Alone, such a spawn calls back once its wait gives up and hands the slot back when nothing
    // else loaded it.
    Game::CoroutineMgr::Start(GameObjectPool::CreateSpawnRoutine(
        4, place->get_transform(), Info(99), [&stale](int32_t i, const Ref<GameObject>& holder) { stale.push_back({i, holder}); },
        true));
    RunFrames(150);
    ASSERT_EQ(stale.size(), 1u);
    EXPECT_EQ(stale[0].first, 4);
}
