// The player program from the outside: start-up lines and exit status.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "Tools/SampleData/SampleData.h"

namespace
{
struct Outcome
{
    std::string output;
    int status = -1;
};

// The lines the application controller and the engine print at start-up.
const char* const kStartLines = "\n-> applicationDidFinishLaunching()\n"
                                "-> applicationDidBecomeActive()\n"
                                "Requesting Native Resolution\n"
                                "Initialize engine version: 5.2.5f1 (zorvo-1)\n";

// Runs the player with the arguments (already quoted for the shell) and answers its standard
// output, or what the arguments redirect. Standard error, where the system log goes, is dropped
// unless asked for.
Outcome RunPlayer(const std::string& arguments, const std::string& prefix = "", bool withErrors = false)
{
    Outcome outcome;
    std::string command = prefix + "'" + ZORVO_PLAYER_PROGRAM + "' " + arguments +
                          (withErrors ? " 2>&1" : " 2>/dev/null");
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return outcome;
    char buffer[4096];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        outcome.output.append(buffer, read);
    int status = pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

// The sample scene's behaviour logs once it starts.
// The script's log line, with the stack of the script method that wrote it.
const char* const kStartedLine = "The sample scene is running: the player quits after 3 seconds.\n"
                                 "ZorvoSample.QuitAfterSeconds:Start()\n \n"
                                 "(Filename: ZorvoEngineDebugBindings.gen Line: 64)\n\n";

class PlayerProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zorvo-player-program-XXXXXX";
        root = mkdtemp(pattern);
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    std::string root;
};
}

TEST_F(PlayerProgram, StartsOnTheSampleDataRunsFramesAndEndsWithStatusZero)
{
    ASSERT_TRUE(WriteSampleDataFolder(root + "/Data", SampleDataOptions{}));
    Outcome outcome = RunPlayer("-batchmode -dataFolder '" + root + "/Data' -frames 5");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.output, std::string(kStartLines) + kStartedLine + "-> applicationWillTerminate()\n");
}

TEST_F(PlayerProgram, SampleSceneQuitsByItselfAfterItsSeconds)
{
    SampleDataOptions options;
    options.quitAfterSeconds = 1.0f;
    ASSERT_TRUE(WriteSampleDataFolder(root + "/Data", options));
    // No frame limit: the scene's behaviour ends the run; the time limit only guards the test.
    Outcome outcome = RunPlayer("-batchmode -dataFolder '" + root + "/Data'", "timeout -s KILL 30 ");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_NE(outcome.output.find("The sample scene is running: the player quits after 1 seconds."), std::string::npos) << outcome.output;
    EXPECT_NE(outcome.output.find(" seconds have passed: quitting."), std::string::npos) << outcome.output;
}

TEST_F(PlayerProgram, StopsOnSigterm)
{
    ASSERT_TRUE(WriteSampleDataFolder(root + "/Data", SampleDataOptions{}));
    // Without a frame limit the player runs until it is told to stop (or the scene's behaviour quits
    // after its 3 seconds). The signal goes once the scene's behaviour has started (the handler is in
    // place by then), not after a fixed pause that a slow machine may not start up in.
    const std::string out = "'" + root + "/out'";
    Outcome outcome = RunPlayer("-batchmode -dataFolder '" + root + "/Data' > " + out + " 2>/dev/null & p=$!; i=0; while [ $i -lt 300 ] && ! grep -q 'sample scene is running' " + out + "; do sleep 0.1; i=$((i+1)); done; kill -TERM $p; wait $p; s=$?; cat " + out + "; exit $s");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.output, std::string(kStartLines) + kStartedLine + "-> applicationWillTerminate()\n");
}

TEST_F(PlayerProgram, MissingDataFolderEndsWithStatusOne)
{
    Outcome outcome = RunPlayer("-batchmode -dataFolder '" + root + "/missing' -frames 3");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.output, "\n-> applicationDidFinishLaunching()\nNo mainData file was found, quitting player!\n"
                              "   engine intialization failed\n");
}

TEST_F(PlayerProgram, BadFrameCountIsRefused)
{
    for (const char* frames : {"-frames x", "-frames -3", "-frames"})
    {
        Outcome outcome = RunPlayer(std::string("-batchmode ") + frames, "", true);
        EXPECT_EQ(outcome.status, 1) << frames;
        EXPECT_NE(outcome.output.find("-frames needs a number from 0 to 100000000\n"), std::string::npos) << frames;
        EXPECT_EQ(outcome.output.find("applicationDidFinishLaunching"), std::string::npos) << frames;
    }
}
