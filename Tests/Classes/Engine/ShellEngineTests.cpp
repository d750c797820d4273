// The engine's shell interface over a data folder. Start-up runs once per process: each scenario
// runs in a child process of its own.

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "Classes/Engine/EngineEntryPoints.h"
#include "Classes/Engine/ScreenManagerIPhone.h"
#include "Classes/Zorvo/DisplayManager.h"
#include "Classes/Zorvo/EngineInterface.h"
#include "Platform/iOS/Screen.h"
#include "ScriptingAPI/Bindings/DisplayBindings.h"
#include "Classes/Zorvo/Preferences.h"
#include "Platform/iOS/Folders.h"
#include "Platform/iOS/UserDefaults.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Tests/Support/ObjectModel/ListeningBehaviour.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/PlatformClock.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Tools/SampleData/SampleData.h"
#include "Tools/TerrainData/TerrainAssetBuilder.h"
#include "Runtime/Terrain/ITerrainManager.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Tests/Classes/Engine/ShellEngineTestSupport.h"
#include "Tests/Support/ChildCheck.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestFolders.h"

namespace
{
// Console lines go to standard error, where the death-test check reads them.
int ConsoleToStandardError(int, const char* format, va_list args)
{
    std::vfprintf(stderr, format, args);
    return 0;
}

std::vector<std::string> gMessages;

void OnPause(Zorvo::Component&, int, MessageData& data)
{
    gMessages.push_back(data.GetBool() ? "pause" : "resume");
}
void ListeningInit()
{
    RegisterMessageHandler(ClassID_AudioListener, kOnApplicationPause, &OnPause, kMessageParamBool);
}

std::string MakeFolder()
{
    std::string patternText = TestFolderPattern("zorvo-shell");
    char* pattern = patternText.data();
    return mkdtemp(pattern);
}

// The listener hears the application-pause message.
void RegisterListener() { ListeningBehaviour::Register(&ListeningInit); }

void StartEngine(const std::string& dataFolder)
{
    StartShellEngineForTests(dataFolder, &RegisterListener);
}

class ShellEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = MakeFolder();
        data = root + "/Data";
        ASSERT_TRUE(WriteSampleDataFolder(data, SampleDataOptions{}));
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    std::string root;
    std::string data;
};
}

TEST_F(ShellEngineTest, StartsRunsFramesAndQuitsWhenTheGameAsks)
{
    EXPECT_EXIT(
        {
            LogCapture capture;
            StartEngine(data);
            CHILD_CHECK(capture.ConsoleText().find("Initialize engine version: ") == 0);
            CHILD_CHECK(HasShellEngine());
            ShellEngine& engine = GetShellEngine();
            for (int i = 0; i < 10; ++i)
            {
                ShellTestClock() += 1.0 / 60.0;
                engine.RunFrame();
            }
            CHILD_CHECK(GetTimeManager().GetFrameCount() == 10);

            engine.SetPaused(true);
            CHILD_CHECK(engine.IsPaused());
            CHILD_CHECK(GetPlayerPause() == 2);
            engine.SetPaused(false);
            CHILD_CHECK(!engine.IsPaused());

            // The frame in which the game asks to quit ends the process with status 0.
            GetInputManager().SetShouldQuit(true);
            ShellTestClock() += 1.0 / 60.0;
            engine.RunFrame();
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ShellEngineTest, QuitShutsThePlayerDown)
{
    EXPECT_EXIT(
        {
            StartEngine(data);
            ShellTestClock() += 1.0 / 60.0;
            EngineRunFrame();
            // A preference set just before quitting reaches storage with the clean-up.
            ios::SetApplicationHome(root);
            ios::UserDefaults::ResetStandard();
            PreferenceSetString("SetBeforeQuitting", "kept");
            const std::string path = ios::UserDefaults::Standard().Path();
            CHILD_CHECK(!std::filesystem::exists(path));
            EngineQuit();
            CHILD_CHECK(GetPlayerPause() == 2);
            CHILD_CHECK(!IsEngineProcessInitialized());
            ios::UserDefaults::ResetStandard();
            CHILD_CHECK(PreferenceGetString("SetBeforeQuitting", "lost") == "kept");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ShellEngineTest, MissingDataFolderEndsWithStatusOne)
{
    std::string missing = root + "/Elsewhere";
    EXPECT_EXIT(
        {
            static const char* argv[] = {"player"};
            EngineInitRuntime(1, argv);
            SetConsolePrintHook(&ConsoleToStandardError);
            EngineStartNoGraphicsWithDataFolder(missing, root);
            std::exit(3);
        },
        ::testing::ExitedWithCode(1),
        "^No mainData file was found, quitting player!\n   engine intialization failed\n$");
}

TEST_F(ShellEngineTest, RenderingApiWishListFromTheBuildSettings)
{
    auto child = [this] {
        StartEngine(data);
        struct Case
        {
            std::vector<int> setting;
            int max;
            std::vector<int> expected;
        };
        const Case cases[] = {
            {{8, 16, 11, 16}, 3, {2, 4, 3}},
            {{5, 99}, 3, {2}},
            {{}, 3, {2}},
            {{11, 8}, 1, {3}},
        };
        for (const Case& c : cases)
        {
            GetBuildSettings().m_GraphicsAPIs.clear();
            for (int value : c.setting)
                GetBuildSettings().m_GraphicsAPIs.push_back(value);
            int out[4] = {0, 0, 0, 0};
            int count = GetShellEngine().GetWantedRenderingAPIs(c.max, out);
            CHILD_CHECK(std::vector<int>(out, out + count) == c.expected);
        }
        std::exit(0);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

TEST_F(ShellEngineTest, ResolutionAndOrientationRequests)
{
    auto child = [this] {
        StartEngine(data);
        ShellEngine& engine = GetShellEngine();
        CHILD_CHECK(engine.UpdateScreenFromView(1024, 768, 3) == 3);
        {
            LogCapture capture;
            engine.RequestResolution(0, 768);
            CHILD_CHECK(capture.ConsoleText() == "Requesting Native Resolution\n");
        }
        int width = 0, height = 0;
        engine.GetRequestedResolution(width, height);
        // Width not requested: the screen's; the height as requested.
        CHILD_CHECK(width == GetScreenManager().Width() && height == 768);
        {
            LogCapture capture;
            engine.RequestResolution(640, 480);
            CHILD_CHECK(capture.ConsoleText() == "Requesting Resolution: 640x480\n");
        }
        engine.GetRequestedResolution(width, height);
        CHILD_CHECK(width == 640 && height == 480);

        ScreenManager& screen = GetScreenManager();
        for (uint32_t bit : {kAllowPortrait, kAllowPortraitUpsideDown, kAllowLandscapeLeft, kAllowLandscapeRight})
            screen.ChangeAllowedOrientation(bit, false);
        screen.ChangeAllowedOrientation(kAllowPortrait, true);
        CHILD_CHECK(engine.IsOrientationAllowed(1));
        CHILD_CHECK(!engine.IsOrientationAllowed(2));
        CHILD_CHECK(!engine.IsOrientationAllowed(0) && !engine.IsOrientationAllowed(5));

        screen.QueueOrientation(5);
        CHILD_CHECK(engine.IsAutorotating());
        CHILD_CHECK(engine.RequestedOrientation() == screen.Orientation());
        screen.QueueOrientation(3);
        CHILD_CHECK(!engine.IsAutorotating());
        CHILD_CHECK(engine.RequestedOrientation() == 3);
        std::exit(0);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

TEST(ShellEngineFrameRate, TargetFrameRateIsThirtyBelowOneAndAtMostSixty)
{
    struct Case
    {
        int rate;
        int expected;
    };
    for (Case c : {Case{-1, 30}, Case{0, 30}, Case{1, 1}, Case{45, 45}, Case{60, 60}, Case{120, 60}})
    {
        SetTargetFrameRate(c.rate);
        EXPECT_EQ(EngineTargetFrameRate(), c.expected) << c.rate;
    }
    SetTargetFrameRate(-1);
}

TEST_F(ShellEngineTest, PauseAndResumeReachTheScriptsAtTheNextFrame)
{
    auto child = [this] {
        StartEngine(data);
        CreateGameObjectWithComponents("Listener", "Transform", "AudioListener", nullptr);
        ShellEngine& engine = GetShellEngine();
        EngineWillPause();
        EngineWillPause();
        CHILD_CHECK(gMessages.empty());
        ShellTestClock() += 1.0 / 60.0;
        engine.RunFrame();
        CHILD_CHECK(gMessages == std::vector<std::string>{"pause"});

        gMessages.clear();
        EngineWillPause();
        EngineWillResume();
        ShellTestClock() += 1.0 / 60.0;
        engine.RunFrame();
        CHILD_CHECK((gMessages == std::vector<std::string>{"pause", "resume"}));

        gMessages.clear();
        ShellTestClock() += 1.0 / 60.0;
        engine.RunFrame();
        CHILD_CHECK(gMessages.empty());
        std::exit(0);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

TEST_F(ShellEngineTest, ScriptsGetTheNewDisplayListAtOnceAndTheUpdateAtTheNextFrame)
{
    auto child = [this] {
        StartEngine(data);
        ShellEngine& engine = GetShellEngine();
        int updates = 0;
        ZorvoEngine::Display::add_onDisplaysUpdated(ZorvoEngine::DisplaysUpdatedDelegate::New([&updates] { ++updates; }));
        ios::Screen* external = ios::Screen::Connect({20, 10}, 1);
        engine.UpdateDisplayList(&DisplayManager::Instance());
        auto displays = ZorvoEngine::Display::get_displays();
        CHILD_CHECK(displays->get_Length() == 2);
        CHILD_CHECK((*displays)[0]->nativeDisplay == ios::Screen::MainScreen());
        CHILD_CHECK((*displays)[1]->nativeDisplay == external);
        CHILD_CHECK(ZorvoEngine::Display::get_main().Get() == (*displays)[0].Get());
        CHILD_CHECK(updates == 0);
        ShellTestClock() += 1.0 / 60.0;
        engine.RunFrame();
        CHILD_CHECK(updates == 1);
        ShellTestClock() += 1.0 / 60.0;
        engine.RunFrame();
        CHILD_CHECK(updates == 1);
        std::exit(0);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

TEST_F(ShellEngineTest, TheSampleSceneRendersItsRealtimeReflectionProbeAndItsTerrain)
{
    // The sample folder as its tool writes it: with the terrain asset beside "mainData".
    SampleDataOptions options;
    options.reflectionProbeDemo = true;
    TerrainAssetOptions terrain;
    terrain.size = 16.0f;
    terrain.height = 2.5f;
    terrain.trees = 4;
    terrain.treeScale = 0.25f;
    options.terrainAsset = BuildTerrainAssetFile(terrain);
    options.terrainDataLocalID = kTerrainAssetDataID;
    const std::string withTerrain = root + "/WithTerrain";
    ASSERT_TRUE(WriteSampleDataFolder(withTerrain, options));
    EXPECT_EXIT(
        {
            LogCapture capture;
            // The terrain module, as the player program installs it.
            StartShellEngineForTests(withTerrain, [] {
                RegisterTerrainModule();
                RegisterListener();
            });
            CHILD_CHECK(HasShellEngine());
            // The sample's levels are the engine's defaults with "Simple" current, which renders
            // realtime reflection probes in the sample.
            QualitySettings* quality = GetQualitySettingsPtr();
            CHILD_CHECK(quality != nullptr);
            CHILD_CHECK(quality->GetQualityLevel() == 2);
            std::vector<QualitySetting> defaults = QualitySettings::BuildDefaultLevels();
            defaults[2].realtimeReflectionProbes = true;
            const std::vector<QualitySetting>& levels = quality->GetLevels();
            CHILD_CHECK(levels.size() == defaults.size());
            for (size_t i = 0; i < levels.size() && i < defaults.size(); ++i)
            {
                const QualitySetting& a = levels[i];
                const QualitySetting& b = defaults[i];
                CHILD_CHECK(a.name == b.name && a.pixelLightCount == b.pixelLightCount && a.shadows == b.shadows &&
                            a.shadowResolution == b.shadowResolution && a.shadowCascades == b.shadowCascades &&
                            a.shadowDistance == b.shadowDistance && a.blendWeights == b.blendWeights &&
                            a.textureQuality == b.textureQuality && a.anisotropicTextures == b.anisotropicTextures &&
                            a.antiAliasing == b.antiAliasing && a.vSyncCount == b.vSyncCount && a.softParticles == b.softParticles &&
                            a.softVegetation == b.softVegetation && a.realtimeReflectionProbes == b.realtimeReflectionProbes &&
                            a.lodBias == b.lodBias && a.particleRaycastBudget == b.particleRaycastBudget);
            }
            ShellEngine& engine = GetShellEngine();
            for (int i = 0; i < 3; ++i)
            {
                ShellTestClock() += 1.0 / 60.0;
                engine.RunFrame();
            }
            // The probe renders once as the scene starts.
            int ready = 0;
            for (ReflectionProbe* probe : GetReflectionProbes().GetProbes())
                if (probe->GetMode() == kReflectionProbeRealtime && probe->IsRealtimeTextureReady())
                    ++ready;
            CHILD_CHECK(ready == 1);
            // The terrain is registered with the terrain module, and every shader it looks up is found.
            CHILD_CHECK(GetITerrainManager() != nullptr && GetITerrainManager()->GetTerrainList().size() == 1);
            CHILD_CHECK(capture.ConsoleText().find("Unable to find shaders") == std::string::npos);
            CHILD_CHECK(capture.ConsoleText().find("not found") == std::string::npos);
            // Shutting down destroys what the terrain, its trees' billboards and the probe made for
            // themselves exactly once.
            EngineQuit();
            CHILD_CHECK(!IsEngineProcessInitialized());
            CHILD_CHECK(capture.ConsoleText().find("Freeing memory that no allocator owns") == std::string::npos);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
