// The entry behaviour's per-frame position report: the player's actor (a real avatar over a served
// prefab) walks, the report (2, 6) reaches the test game server over loopback at most every 0.2 s
// and never while one is pending, the hub hears the move, and scene mode 2 feeds walk encounters.
#include "Game/Assets/PathUtil.h"
#include "Game/Bag/Win71Ctrl.h"
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Bootstrap/GameEntry.h"
#include "Game/Bootstrap/WalkEncounter.h"
#include "Game/Characters/ActorAvatar.h"
#include "Game/Characters/ActorModel.h"
#include "Game/Characters/CharacterModelManager.h"
#include "Game/Foundation/AccountResets.h"
#include "Game/Foundation/BundleCatalog.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Loading/AssetMgr.h"
#include "Game/Network/NetManager.h"
#include "Game/Player/ActionGates.h"
#include "Game/Player/PlayerData.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/SceneActorManager.h"
#include "Game/UI/Hub/EventHub.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameLoading/LoadingTestSource.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tools/TestGameServer/TestGameServer.h"
#include "Tests/Support/TestFolders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

using namespace Game;
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;

namespace
{
// The body model's renderers and the main camera.
const bool gReportClassesRegistered = BehaviourTest::AddClassRegistration(&RegisterShaderClasses) &&
                                      BehaviourTest::AddClassRegistration(&RegisterRendererClasses) &&
                                      BehaviourTest::AddClassRegistration(&RegisterRenderTextureClass) &&
                                      BehaviourTest::AddClassRegistration(&RegisterCameraClass);

class ReportClock final : public GameClock::Source
{
public:
    float Time() override { return now; }
    float RealTime() override { return now; }
    float DeltaTime() override { return 0.05f; }
    float now = 10.0f;
};

class ModelSource final : public LoadingTest::Source
{
public:
    Ref<ZorvoEngine::Object> LoadResource(const std::string& path, System::ClassInfo*) override
    {
        auto found = objects.find(path);
        return found == objects.end() ? nullptr : found->second;
    }
    std::map<std::string, Ref<ZorvoEngine::Object>> objects;
};

struct Moves final : IEventListener<StartupRecord>
{
    std::vector<StartupRecord> seen;
    void OnEvent(const StartupRecord& record) override { seen.push_back(record); }
};

float ReportFloat(const Tools::Bytes& payload, size_t at)
{
    float v = 0;
    std::memcpy(&v, payload.data() + at, 4);
    return v;
}

class PositionReportTest : public ::testing::Test
{
protected:
    static constexpr uint32_t kPlayerId = 10001;

    void SetUp() override
    {
        BehaviourTest::StartEngine();
        if (GetScreenManagerPtr() == nullptr)
            SetScreenManager(new ScreenManagerHeadless(1024, 768));
        BuildConfig::ResetForTests();
        ReplySink::ResetSeams();
        previousClock = GameClock::CurrentSource();
        GameClock::SetSource(&clock);
        // The player's body model, served as a prefab through the catalogue.
        root = LoadingTest::NewGameFolders("reports");
        LoadingTest::InstallWithoutBundles(source);
        CharacterModelManager::ClearCaches();
        BundleCatalog catalog;
        catalog.Add("Model78_prefab", BundleCatalogEntry("", "res/Model78_prefab", "b", 1, 100));
        LoadingTest::ServePackagedCatalog(source, catalog);
        Ref<GameObject> prefab = System::New<GameObject>(String::New("Model78"));
        source.objects["res/Model78_prefab"] = prefab;

        // The game's server, with the entry behaviour connected to it.
        ASSERT_TRUE(server.Start(0));
        NetManager::Connect("127.0.0.1", server.Port(), false, nullptr);
        ASSERT_TRUE(server.WaitForConnections(1, 2000));

        PlayerProfile profile;
        profile.PlayerId = kPlayerId;
        PlayerData::Instance()->SetProfile(profile);
        PlayerData::Instance()->MoveFlag = false;
        PlayerData::Instance()->ActionFlag = false;
        EventHub::Release();
        EventHub::Instance()->AddStartupRecordListener(&moves);
        GetGateHooks() = GateHooks{};
        HomeSceneManager::Instance()->sceneMode = 1;

        camera = System::New<GameObject>(String::New("Main Camera"));
        camera->AddComponent<ZorvoEngine::Camera>();
        camera->set_tag(String::New("MainCamera"));

        GameEntry::SetStartupRoutine([] { return ForeverRoutine(); });
        entryObject = System::New<GameObject>(String::New("Entry"));
        entry = entryObject->AddComponent<GameEntry>();
    }

    void TearDown() override
    {
        ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(entryObject.Get()));
        ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(camera.Get()));
        if (!IsDead(body.Get()))
            ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(body.Get()));
        SceneActorManager::Instance()->playerActor = nullptr;
        NetManager::Shutdown();
        BehaviourTest::Frames(2);
        server.Stop();
        GameEntry::SetStartupRoutine(nullptr);
        GetGateHooks() = GateHooks{};
        WalkEncounter::SetAreaLookup(nullptr);
        WalkEncounter::SetBlockedGate(nullptr);
        WalkEncounter::SetBattleRunningGate(nullptr);
        WalkEncounter::Release();
        EventHub::Release();
        PlayerData::Release();
        HomeSceneManager::Release();
        ReplySink::ResetSeams();
        CharacterModelManager::ClearCaches();
        AssetSource::Install(nullptr);
        AssetMgr::ResetForTests();
        GameClock::SetSource(previousClock);
        std::filesystem::remove_all(root);
    }

    static Ref<System::IEnumerator> ForeverRoutine()
    {
        for (;;)
            co_yield nullptr;
    }

    // The player's actor with its avatar loaded; false when the model did not load.
    bool MakePlayerActor()
    {
        body = System::New<GameObject>(String::New("Player"));
        Ref<ActorModel> model = body->AddComponent<ActorModel>();
        model->avatar = body->AddComponent<ActorAvatar>();
        Ref<EffectDisplayInfo> info = EffectDisplayInfo::CreateEmpty();
        info->BodyKind = 7;
        info->DisplayId = 78;
        info->Scale = 2;
        model->SetDisplayInfo(info);
        bool done = false;
        CoroutineMgr::Start(model->ReloadAvatar(true, true), [&done](CoroutineEx&, EndState) { done = true; });
        for (int i = 0; i < 200 && !done; ++i)
            BehaviourTest::Frame();
        actor = System::New<SceneActor>(static_cast<int32_t>(kPlayerId), std::vector<uint32_t>{});
        actor->SetModelRaw(model);
        SceneActorManager::Instance()->playerActor = actor;
        return actor->IsModelReady();
    }

    void MoveTo(float x, float y, float z) { body->get_transform()->set_position(ZorvoEngine::Vector3{x, y, z}); }

    // One frame of the given length on the game clock; a little wait lets loopback frames arrive.
    void Step(float seconds)
    {
        clock.now += seconds;
        BehaviourTest::Frame(seconds);
    }

    int Reports() const { return server.CountReceived(2, 6); }

    // Lets frames run until the server has seen n reports (or about two seconds passed).
    bool WaitForReports(int n)
    {
        for (int i = 0; i < 400 && Reports() < n; ++i)
        {
            BehaviourTest::Frame(0.0);
            usleep(5000);
        }
        return Reports() >= n;
    }

    Tools::TestGameServer server;
    RecordingGameUi ui;
    ReportClock clock;
    GameClock::Source* previousClock = nullptr;
    ModelSource source;
    std::filesystem::path root;
    Moves moves;
    Ref<GameObject> camera;
    Ref<GameObject> entryObject;
    Ref<GameEntry> entry;
    Ref<GameObject> body;
    Ref<SceneActor> actor;
};
} // namespace

TEST_F(PositionReportTest, AHorizontalMoveIsReportedOnceAndTheNextWaitsForTheReply)
{
    ASSERT_TRUE(MakePlayerActor());
    // Standing at the last reported position, or moving only up and down, reports nothing.
    MoveTo(0, 0, 0);
    Step(0.3f);
    MoveTo(0, 5, 0);
    Step(0.3f);
    EXPECT_EQ(Reports(), 0);
    EXPECT_TRUE(moves.seen.empty());

    MoveTo(3, 1, 4);
    Step(0.3f);
    ASSERT_TRUE(WaitForReports(1));
    const Tools::ReceivedFrame report = server.Received().back();
    ASSERT_EQ(report.payload.size(), 8u);
    EXPECT_EQ(ReportFloat(report.payload, 0), 3.0f);
    EXPECT_EQ(ReportFloat(report.payload, 4), 4.0f);
    ASSERT_EQ(moves.seen.size(), 1u);
    EXPECT_EQ(moves.seen[0].playerId, kPlayerId);
    EXPECT_EQ(moves.seen[0].previous.x, 0.0f);
    EXPECT_EQ(moves.seen[0].position.x, 3.0f);
    // The player state keeps the ground position.
    EXPECT_EQ(PlayerData::Instance()->GetPosition().x, 3.0f);
    EXPECT_EQ(PlayerData::Instance()->GetPosition().y, 0.0f);
    EXPECT_EQ(PlayerData::Instance()->GetPosition().z, 4.0f);
    EXPECT_TRUE(PlayerData::Instance()->MoveFlag);

    // The server has not answered: further moves are not reported to it, while the hub still hears
    // each one.
    for (int i = 1; i <= 10; ++i)
    {
        MoveTo(3.0f + static_cast<float>(i), 1, 4);
        Step(0.3f);
    }
    usleep(50000);
    EXPECT_EQ(Reports(), 1);
    ASSERT_EQ(moves.seen.size(), 11u);
    EXPECT_EQ(moves.seen[10].previous.x, 12.0f);
    EXPECT_EQ(moves.seen[10].position.x, 13.0f);
}

// The last report was the last account's: after the return to the login screen's resets the next
// account's character is reported where it stands, though the last account's stood there too.
TEST_F(PositionReportTest, TheNextAccountsFirstReportGoesOutWhereTheLastOneStood)
{
    ASSERT_TRUE(MakePlayerActor());
    MoveTo(3, 0, 4);
    Step(0.3f);
    ASSERT_TRUE(WaitForReports(1));
    Step(0.3f);
    usleep(50000);
    EXPECT_EQ(Reports(), 1);

    PlayerData::Release();
    AccountResets::RunInOrder({"GameEntry"});
    PlayerData::Instance()->SetProfile(PlayerProfile{});
    Step(0.3f);
    ASSERT_TRUE(WaitForReports(2));
    const Tools::ReceivedFrame report = server.Received().back();
    EXPECT_EQ(ReportFloat(report.payload, 0), 3.0f);
    EXPECT_EQ(ReportFloat(report.payload, 4), 4.0f);
}

TEST_F(PositionReportTest, WalkingEveryFrameReportsAtMostEveryFifthOfASecond)
{
    // The server answers each report with the player's own move, which clears the pending mark.
    Tools::ByteWriter reply;
    reply.U32(kPlayerId).U32(0).U32(0).U8(0).I32(0);
    server.SetReply(2, 6, {Tools::TestGameServer::Frame(2, 6, reply)});
    ASSERT_TRUE(MakePlayerActor());
    MoveTo(0, 0, 0);
    int frames = 0;
    for (int i = 1; i <= 40; ++i) // two seconds of 0.05 s frames, a step every frame
    {
        MoveTo(static_cast<float>(i) * 0.1f, 0, 0);
        Step(0.05f);
        ++frames;
        // Give the answer time to arrive before the next frame takes it.
        for (int k = 0; k < 20 && PlayerData::Instance()->MoveFlag; ++k)
        {
            usleep(2000);
            BehaviourTest::Frame(0.0);
        }
    }
    // A report needs more than 0.2 s since the last: every fifth frame at most.
    EXPECT_GE(Reports(), 6);
    EXPECT_LE(Reports(), frames / 4);
    for (size_t i = 1; i < moves.seen.size(); ++i)
        EXPECT_GT(moves.seen[i].position.x - moves.seen[i - 1].position.x, 0.39f) << i;
}

TEST_F(PositionReportTest, SceneModeDecidesBetweenNoTrackingReportsAndEncounters)
{
    struct Case
    {
        const char* name;
        uint8_t mode;
        bool actorReady;
        bool busy;
        int reports;
        bool encounterStep;
    };
    const Case cases[] = {
        {"mode 3: nothing is tracked", 3, true, false, 0, false},
        {"mode 1: reported, no encounter", 1, true, false, 1, false},
        {"mode 2: reported and an encounter step", 2, true, false, 1, true},
        {"no model: nothing", 1, false, false, 0, false},
        {"player busy: nothing", 1, true, true, 0, false},
    };
    int expectedReports = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (IsDead(body.Get()))
        {
            ASSERT_TRUE(MakePlayerActor());
        }
        WalkEncounter::Release();
        WalkEncounter::SetAreaLookup([](uint16_t, float, float) {
            EncounterAreaRow row;
            row.areaId = 3;
            row.rate = 50;
            return row;
        });
        HomeSceneManager::Instance()->sceneMode = c.mode;
        PlayerData::Instance()->ActionFlag = c.busy;
        PlayerData::Instance()->MoveFlag = false;
        if (!c.actorReady)
            actor->SetModelRaw(nullptr);
        MoveTo(static_cast<float>(expectedReports + 1) * 10.0f, 0, 2);
        Step(0.3f);
        expectedReports += c.reports;
        if (c.reports > 0)
            EXPECT_TRUE(WaitForReports(expectedReports));
        else
            usleep(50000);
        EXPECT_EQ(Reports(), expectedReports);
        // A move the encounter check counted warms a new tracker up.
        EXPECT_EQ(WalkEncounter::Instance()->warmUp > 0.0f, c.encounterStep);
        if (!c.actorReady)
        {
            ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(body.Get()));
            BehaviourTest::Frame();
        }
    }
}

TEST_F(PositionReportTest, WhileWindow71Or15IsShownTheStagedEquipmentIsFlushed)
{
    struct Case
    {
        const char* name;
        int32_t shown;
        bool dirty;
    };
    const Case cases[] = {
        {"bag shown, unchanged", 71, false},
        {"bag shown, changed", 71, true},
        {"window 15 shown, changed", 15, true},
        {"neither shown, changed", 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ReplySink::ResetSeams();
        ui.CloseAll();
        if (c.shown != 0)
            ui.Open(c.shown, {});
        Win71Ctrl::Instance()->equipEditFlag = c.dirty;
        BehaviourTest::Frames(2);
        // A flush clears the flag (nothing is staged, so nothing is sent).
        EXPECT_EQ(Win71Ctrl::Instance()->equipEditFlag, c.dirty && c.shown == 0);
    }
    ui.CloseAll();
}
