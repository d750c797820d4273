// The headless player started as a child process on data folders from the sample-data builder: a
// complete folder runs its frames and quits with status 0; each broken folder stops at its stage with
// that stage's line, the shell's line and status 1.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "Runtime/ObjectModel/ClassIDs.h"
#include "Tools/SampleData/SampleContent.h"
#include "Tools/SampleData/SampleData.h"
#include "Tests/Support/TestFolders.h"

namespace
{
struct RunResult
{
    std::string output;
    int status = -1;
};

// Runs the headless player on the folder; its console text (standard output and error) and exit status.
RunResult RunPlayer(const std::string& folder, const std::string& frames = "10")
{
    RunResult result;
    std::string command = std::string(ZORVO_HEADLESS_PLAYER) + " '" + folder + "' " + frames + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return result;
    char buffer[4096];
    size_t count;
    while ((count = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        result.output.append(buffer, count);
    int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    return result;
}

class DataFolder
{
public:
    explicit DataFolder(const SampleDataOptions& options)
    {
        // An application folder with its "Data" folder, where the player also finds the engine's
        // built-in resources.
        m_Root = NewTestFolder("zorvo-data");
        m_Path = m_Root + "/Data";
        std::string error;
        m_Written = WriteSampleDataFolder(m_Path, options, &error);
        EXPECT_TRUE(m_Written) << error;
    }
    ~DataFolder() { std::filesystem::remove_all(m_Root); }
    const std::string& Path() const { return m_Path; }

private:
    std::string m_Root;
    std::string m_Path;
    bool m_Written = false;
};

const char* const kEngineLine = "Initialize engine version: 5.2.5f1 (zorvo-1)\n";
// The sample scene's behaviour logs once it starts.
// The script's log line, with the stack of the script method that wrote it.
const char* const kStartedLine = "The sample scene is running: the player quits after 3 seconds.\n"
                                 "ZorvoSample.QuitAfterSeconds:Start()\n \n"
                                 "(Filename: ZorvoEngineDebugBindings.gen Line: 64)\n\n";
// The sprite's script on the first frame: the camera's 2D ray picks the sprite.
const char* const kPickedLine = "The camera's 2D ray picked \"Sprite\".\n"
                                "ZorvoSample.SpritePicker:Update()\n \n"
                                "(Filename: ZorvoEngineDebugBindings.gen Line: 64)\n\n";
}

TEST(PlayerDataFolder, SampleFolderStartsRunsFramesAndQuits)
{
    DataFolder folder(SampleDataOptions{});
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.Path() + "/mainData"));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.Path() + "/sharedassets0.assets"));
    // Every manager the player can produce comes from the file: none is created from code. The
    // scene's behaviour starts; half a second of frames is too short for it to quit.
    RunResult run = RunPlayer(folder.Path(), "30");
    EXPECT_EQ(run.output, std::string(kEngineLine) + kStartedLine + kPickedLine);
    EXPECT_EQ(run.status, 0);
}

TEST(PlayerDataFolder, SampleBehaviourQuitsThePlayerAfterItsSeconds)
{
    SampleDataOptions options;
    options.quitAfterSeconds = 1.0f;
    DataFolder folder(options);
    // Far more frames than a second's worth: the behaviour's quit request ends the run.
    RunResult run = RunPlayer(folder.Path(), "100000");
    ASSERT_EQ(run.output.rfind(kEngineLine, 0), 0u) << run.output;
    EXPECT_NE(run.output.find("The sample scene is running: the player quits after 1 seconds."), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(" seconds have passed: quitting."), std::string::npos) << run.output;
    EXPECT_EQ(run.status, 0);
}

TEST(PlayerDataFolder, BrokenFoldersStopAtTheirStageWithStatusOne)
{
    const std::string settings = "PlayerInitEngineNoGraphics settings: Could..... not preload global game manager ";
    const std::string engineFailed = "   engine intialization failed\n";
    struct Case
    {
        const char* what;
        SampleDataOptions options;
        std::string output;
        // Errors logged before the stage's line (their source location is left out of the comparison).
        std::string loggedFirst = "";
    };
    auto options = [](auto change) {
        SampleDataOptions o;
        change(o);
        return o;
    };
    const Case cases[] = {
        {"no mainData", options([](SampleDataOptions& o) { o.writeMainData = false; }),
         "No mainData file was found, quitting player!\n" + engineFailed},
        {"build settings missing", options([](SampleDataOptions& o) { o.omitClassID = ClassID_BuildSettings; }),
         settings + "#10   i=2\n" + engineFailed},
        {"player settings missing", options([](SampleDataOptions& o) { o.omitClassID = ClassID_PlayerSettings; }),
         settings + "#0   i=0\n" + engineFailed},
        {"graphics settings missing", options([](SampleDataOptions& o) { o.omitClassID = ClassID_GraphicsSettings; }),
         settings + "#6   i=3\n" + engineFailed},
        {"initialize-on-load manager missing",
         options([](SampleDataOptions& o) { o.omitClassID = ClassID_RuntimeInitializeOnLoadManager; }),
         settings + "#18   i=5\n" + engineFailed},
        {"quality settings entry damaged", options([](SampleDataOptions& o) { o.damagedClassID = ClassID_QualitySettings; }),
         settings + "#11   i=4\n" + engineFailed},
        {"input manager entry damaged", options([](SampleDataOptions& o) { o.damagedClassID = ClassID_InputManager; }),
         settings + "#1   i=1\n" + engineFailed},
        // A cut-off file is refused as a whole: not even the first manager is found.
        {"mainData cut short", options([](SampleDataOptions& o) { o.truncateMainData = 100; }),
         settings + "#0   i=0\n" + engineFailed},
        // The managers load; the scene's game object cannot be read.
        {"first scene damaged", options([](SampleDataOptions& o) { o.damageScene = true; }),
         "PlayerLoadFirstScene: 1 objects of 'mainData' could not be read\n   first scene loading failed\n", "Initialize engine version"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DataFolder folder(c.options);
        RunResult run = RunPlayer(folder.Path());
        if (c.loggedFirst.empty())
            EXPECT_EQ(run.output, c.output);
        else
        {
            EXPECT_EQ(run.output.substr(0, c.loggedFirst.size()), c.loggedFirst);
            ASSERT_GE(run.output.size(), c.output.size());
            EXPECT_EQ(run.output.substr(run.output.size() - c.output.size()), c.output);
        }
        EXPECT_EQ(run.status, 1);
    }
}

TEST(PlayerDataFolder, MissingDataFolderIsTheMissingMainDataFailure)
{
    RunResult run = RunPlayer(TestRunFile("data-that-does-not-exist"));
    EXPECT_EQ(run.output, "No mainData file was found, quitting player!\n   engine intialization failed\n");
    EXPECT_EQ(run.status, 1);
}

// Managers the file lacks beyond the preloaded six are created from code; the scene's own objects and
// the shared assets are not needed to start.
TEST(PlayerDataFolder, ManagersMissingAfterThePreloadAreCreatedFromCode)
{
    SampleDataOptions options;
    options.omitClassID = ClassID_TimeManager;
    options.writeScene = false;
    DataFolder folder(options);
    std::filesystem::remove(folder.Path() + "/sharedassets0.assets");
    RunResult run = RunPlayer(folder.Path(), "3");
    EXPECT_EQ(run.output, std::string(kEngineLine) + "Loading manager failed, creating from code 5\n");
    EXPECT_EQ(run.status, 0);
}

// The sample script reads its bundle file and builds the bundle from memory over the next frames:
// the headless player drives the bundle requests as the windowed player does. Its frames do not wait
// for the display, so the run is given enough of them for the stream and loading threads to finish.
TEST(PlayerDataFolder, SampleBundleLoadsFromMemory)
{
    SampleDataOptions options;
    options.sampleBundle = WriteSampleBundle;
    options.quitAfterSeconds = 1000000.0f;
    DataFolder folder(options);
    RunResult run = RunPlayer(folder.Path(), "20000");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("The sample bundle's prefab \"marker\" was loaded from memory and instantiated."), std::string::npos)
        << run.output;
}

TEST(PlayerDataFolder, NavigationDemoWalksAgentsRoundTheCarvedBox)
{
    SampleDataOptions options;
    options.navigationDemo = true;
    options.quitAfterSeconds = 3.5f;
    DataFolder folder(options);
    RunResult run = RunPlayer(folder.Path(), "100000");
    EXPECT_EQ(run.status, 0);
    const std::string& out = run.output;
    // 16 x 8 cells less the 14 wall cells, one square polygon each, in two tiles of 8 x 8.
    EXPECT_NE(out.find("Navigation: 2 tiles, 114 polygons, 4 agents, 1 off-mesh links, 1 obstacles"), std::string::npos) << out;
    const size_t carved = out.find("Navigation at 1.2 s:");
    ASSERT_NE(carved, std::string::npos) << out;
    int tiles = 0, polygons = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + out.find("carves:", carved), "carves: %d tiles, %d polygons", &tiles, &polygons), 2) << out;
    EXPECT_EQ(tiles, 2);
    EXPECT_NE(polygons, 114) << "the standing box cut its tiles: " << out;
    const size_t end = out.find("Navigation at 2.8 s:");
    ASSERT_NE(end, std::string::npos) << out;
    const std::string line = out.substr(end, out.find('\n', end) - end);
    EXPECT_NE(line.find("no agent inside the box"), std::string::npos) << line;
    float x = 0, z = 0;
    // Across the wall: one by the gap, one over the off-mesh link.
    ASSERT_EQ(std::sscanf(line.c_str() + line.find("NavAgent0"), "NavAgent0 (%f, %f)", &x, &z), 2) << line;
    EXPECT_GT(z, 5.0f) << line;
    ASSERT_EQ(std::sscanf(line.c_str() + line.find("NavAgent1"), "NavAgent1 (%f, %f)", &x, &z), 2) << line;
    EXPECT_GT(z, 5.0f) << line;
    // Along the yard past the carved box at x 6..8.
    for (const char* agent : {"NavAgent2", "NavAgent3"})
    {
        ASSERT_EQ(std::sscanf(line.c_str() + line.find(agent) + std::strlen(agent), " (%f, %f)", &x, &z), 2) << line;
        EXPECT_GT(x, 8.5f) << agent << ": " << line;
    }
}
