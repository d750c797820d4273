// The player program from the outside: start-up lines and exit status.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

#include "Platform/Audio/fmod.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/Textures/Image/Image.h"
#include "Runtime/Textures/Image/ImageCodecs.h"
#include "Tests/Support/Web/LoopbackHttpServer.h"
#include "Tools/SampleData/SampleContent.h"
#include "Tools/SampleData/SampleData.h"
#include "Tools/SampleData/SampleCharacterModel.h"
#include "Tools/SampleData/SampleScenes.h"
#include "Tools/SampleData/SampleScriptNames.h"
#include "Tests/Support/TestFolders.h"

namespace
{
struct Outcome
{
    std::string output;
    int status = -1;
    // The graphics device's start-up lines (driver identity, extensions, the device line), which
    // depend on the machine's GL driver; taken out of output.
    std::string deviceLines;
};

// The pixels within 2 of the colour in the rectangle of the picture (fractions of its size, rows from
// the bottom).
int ColourPixels(const PixelImage& picture, int r, int g, int b, float left, float right, float bottom, float top)
{
    int count = 0;
    for (int y = int(bottom * float(picture.height)); y < int(top * float(picture.height)); ++y)
        for (int x = int(left * float(picture.width)); x < int(right * float(picture.width)); ++x)
        {
            const uint8_t* p = picture.GetRow(y) + size_t(x) * 4;
            count += std::abs(p[0] - r) <= 2 && std::abs(p[1] - g) <= 2 && std::abs(p[2] - b) <= 2;
        }
    return count;
}

// The player's "Screenshot.png" beside the data folder in root, decoded to RGBA rows (bottom first).
bool ReadScreenshot(const std::string& root, PixelImage& picture)
{
    std::ifstream in(root + "/Screenshot.png", std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return !bytes.empty() &&
           DecodeImageFromMemory(bytes.data(), bytes.size(), kTexFormatRGBA32, kTexFormatRGBA32, picture);
}

void SplitDeviceLines(Outcome& outcome)
{
    const size_t start = outcome.output.find("Renderer: ");
    const size_t line = outcome.output.find("OPENGL LOG: Creating OpenGL", start == std::string::npos ? 0 : start);
    if (start == std::string::npos || line == std::string::npos)
        return;
    const size_t end = outcome.output.find('\n', line);
    const size_t stop = end == std::string::npos ? outcome.output.size() : end + 1;
    outcome.deviceLines = outcome.output.substr(start, stop - start);
    outcome.output.erase(start, stop - start);
    // The realtime-GI workers' lines depend on the machine too (their count and thread IDs). Each worker
    // prints its own line from its thread, so on a busy machine a line may come after later output.
    auto takeLine = [&outcome](size_t at) {
        const size_t lineEnd = outcome.output.find('\n', at);
        const size_t stop = lineEnd == std::string::npos ? outcome.output.size() : lineEnd + 1;
        outcome.deviceLines += outcome.output.substr(at, stop - at);
        outcome.output.erase(at, stop - at);
    };
    const size_t workers = outcome.output.find("Setting up ");
    if (workers != std::string::npos && outcome.output.find(" worker threads for Enlighten.\n", workers) != std::string::npos)
        takeLine(workers);
    for (size_t at = outcome.output.find("  Thread -> id: "); at != std::string::npos; at = outcome.output.find("  Thread -> id: ", at))
        if (at == 0 || outcome.output[at - 1] == '\n')
            takeLine(at);
        else
            ++at;
}

// The lines the application controller and the engine print at start-up.
const char* const kStartLines = "\n-> applicationDidFinishLaunching()\n"
                                "-> applicationDidBecomeActive()\n"
                                "Requesting Native Resolution\n"
                                "Initialize engine version: 5.2.5f1 (zorvo-1)\n";

// Runs the player with the arguments (already quoted for the shell) and answers its standard
// output, or what the arguments redirect. Standard error, where the system log goes, is dropped
// unless asked for.
Outcome RunPlayer(const std::string& arguments, const std::string& prefix = "", bool withErrors = false,
                  const std::string& errorsFile = "")
{
    Outcome outcome;
    std::string command = prefix + "'" + ZORVO_PLAYER_PROGRAM + "' " + arguments +
                          (withErrors ? " 2>&1" : errorsFile.empty() ? " 2>/dev/null" : " 2>'" + errorsFile + "'");
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return outcome;
    char buffer[4096];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        outcome.output.append(buffer, read);
    int status = pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    SplitDeviceLines(outcome);
    return outcome;
}

// The sample scene's behaviour logs once it starts.
// The script's log line, with the stack of the script method that wrote it.
const char* const kStartedLine = "The sample scene is running: the player quits after 3 seconds.\n"
                                 "ZorvoSample.QuitAfterSeconds:Start()\n \n"
                                 "(Filename: ZorvoEngineDebugBindings.gen Line: 64)\n\n";
// The sprite's script on the first frame: the camera's 2D ray picks the sprite.
const char* const kPickedLine = "The camera's 2D ray picked \"Sprite\".\n"
                                "ZorvoSample.SpritePicker:Update()\n \n"
                                "(Filename: ZorvoEngineDebugBindings.gen Line: 64)\n\n";

// The text with the source location of each logged entry left out: "(Filename: <file> Line: <n>)"
// becomes "(Filename:)". Where a source file lies depends on how the program was built.
std::string WithoutSourceLocations(std::string text)
{
    const std::string marker = "(Filename: ";
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1))
    {
        size_t end = text.find(')', at);
        if (end == std::string::npos)
            break;
        text.replace(at, end + 1 - at, "(Filename:)");
    }
    return text;
}

class PlayerProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = NewTestFolder("zorvo-player-program");
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    std::string root;
};
}

TEST_F(PlayerProgram, StartsOnTheSampleDataRunsFramesAndEndsWithStatusZero)
{
    ASSERT_TRUE(WriteSampleDataFolder(root + "/Data", SampleDataOptions{}));
    // The data folder given absolute, and relative to where the player starts (it then makes the data
    // folder its current directory, and the built-in resources beside it must still be found). The
    // clock steps 1/30 s a frame, so that five frames end before the falling box reaches the trigger
    // however slowly they run.
    for (const std::string& arguments : {"-batchmode -captureFramerate 30 -dataFolder '" + root + "/Data' -frames 5",
                                         std::string("-batchmode -captureFramerate 30 -dataFolder Data -frames 5")})
    {
        SCOPED_TRACE(arguments);
        Outcome outcome = RunPlayer(arguments, "cd '" + root + "' && ");
        EXPECT_EQ(outcome.status, 0);
        // The script's GUI passes draw with the built-in skin of the resource file: nothing is reported.
        EXPECT_EQ(outcome.output, std::string(kStartLines) + kStartedLine + kPickedLine + "-> applicationWillTerminate()\n");
        // The frames went through the OpenGL ES device on the headless context.
        EXPECT_NE(outcome.deviceLines.find("OPENGL LOG: Creating OpenGL ES "), std::string::npos) << outcome.deviceLines;
    }
}

// Standard output and standard error into one pipe: each console line comes once, not once more as
// the system log's copy.
TEST_F(PlayerProgram, OneStreamForBothOutputsHoldsEachLineOnce)
{
    ASSERT_TRUE(WriteSampleDataFolder(root + "/Data", SampleDataOptions{}));
    Outcome outcome = RunPlayer("-batchmode -captureFramerate 30 -dataFolder Data -frames 5", "cd '" + root + "' && ", true);
    EXPECT_EQ(outcome.status, 0);
    const std::string all = outcome.output + outcome.deviceLines;
    size_t count = 0;
    for (size_t at = all.find("The sample scene is running"); at != std::string::npos; at = all.find("The sample scene is running", at + 1))
        ++count;
    EXPECT_EQ(count, 1u) << all;
}

// With the sample bundle in the data folder, the sample script loads its prefab from memory over a few
// frames and instantiates it.
TEST_F(PlayerProgram, SampleBundleLoadsFromMemory)
{
    SampleDataOptions options;
    options.sampleBundle = WriteSampleBundle;
    ASSERT_TRUE(WriteSampleDataFolder(root + "/Data", options));
    Outcome outcome = RunPlayer("-batchmode -dataFolder '" + root + "/Data' -frames 20");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_NE(outcome.output.find("The sample bundle's prefab \"marker\" was loaded from memory and instantiated."), std::string::npos)
        << outcome.output;
}

// As scripts/run has it: the sample bundle written by the tools is served over loopback HTTP, and the
// sample script downloads it (the web stream decoded as it arrives), loads its prefab and
// instantiates it.
TEST_F(PlayerProgram, SampleBundleIsDownloadedFromTheLoopbackServer)
{
    SampleDataOptions options;
    options.sampleBundle = WriteSampleBundle;
    ASSERT_TRUE(WriteSampleDataFolder(root + "/Data", options));
    std::ifstream in(root + "/Data/" + ZorvoSample::kSampleBundleFile, std::ios::binary);
    ASSERT_TRUE(in.good());
    LoopbackHttpServer web;
    web.AddFile("/bundles/sample.zorvo3d", std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    const std::string url = web.URL("/bundles/sample.zorvo3d");
    std::ofstream(root + "/Data/" + ZorvoSample::kSampleBundleUrlFile) << url << "\n";
    Outcome outcome = RunPlayer("-batchmode -dataFolder '" + root + "/Data' -frames 200");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_NE(outcome.output.find("The sample bundle's prefab \"marker\" was downloaded from " + url + " and instantiated."),
              std::string::npos)
        << outcome.output;
    bool requested = false;
    for (const CapturedHttpRequest& request : web.Requests())
        requested = requested || request.path == "/bundles/sample.zorvo3d";
    EXPECT_TRUE(requested);
}

TEST_F(PlayerProgram, SampleSceneQuitsByItselfAfterItsSeconds)
{
    SampleDataOptions options;
    options.quitAfterSeconds = 1.0f;
    ASSERT_TRUE(WriteSampleDataFolder(root + "/Data", options));
    // No frame limit: the scene's behaviour ends the run when its seconds have passed, however long the
    // start took on a loaded machine; the time limit only catches a player that never ends.
    Outcome outcome = RunPlayer("-batchmode -dataFolder '" + root + "/Data'", "timeout -s KILL 300 ");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_NE(outcome.output.find("The sample scene is running: the player quits after 1 seconds."), std::string::npos) << outcome.output;
    EXPECT_NE(outcome.output.find(" seconds have passed: quitting."), std::string::npos) << outcome.output;
    EXPECT_NE(outcome.output.find("The camera's 2D ray picked \"Sprite\"."), std::string::npos) << outcome.output;
}

// The sample character's behaviour reads its own serialized field (when it goes) and its Animator
// follows the trigger from Idle into Move: every script type of the scene keeps its own fields.
TEST_F(PlayerProgram, SampleCharacterIsToldToGoAndItsAnimatorMoves)
{
    SampleDataOptions options;
    options.animatedObject = true;
    options.quitAfterSeconds = 2.0f;
    ASSERT_TRUE(WriteSampleDataFolder(root + "/Data", options));
    // The run ends when the scene's seconds have passed; the limit only catches a player that never ends.
    Outcome outcome = RunPlayer("-batchmode -dataFolder '" + root + "/Data'", "timeout -s KILL 300 ");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_NE(outcome.output.find("The character's animator is in Idle"), std::string::npos) << outcome.output;
    EXPECT_NE(outcome.output.find("The character is told to go."), std::string::npos) << outcome.output;
    EXPECT_NE(outcome.output.find("The character's animator is in Move"), std::string::npos) << outcome.output;
}

// Headless, the character goes on its third frame: the tenth frame's screenshot shows its skinned
// body leaning in "Move". At rest the body stands between 0.074 and 0.113 of the picture's width; bent,
// its upper half lies further left (with 0.1 s frames the character is 0.45 s into "Move").
TEST_F(PlayerProgram, SampleScreenshotShowsTheCharacterBentInMove)
{
    SampleDataOptions options;
    options.animatedObject = true;
    ASSERT_TRUE(WriteSampleDataFolder(root + "/Data", options));
    Outcome outcome = RunPlayer("-batchmode -dataFolder '" + root + "/Data' -captureFramerate 10 -frames 12");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_NE(outcome.output.find("The character's animator is in Move"), std::string::npos) << outcome.output;
    PixelImage picture;
    ASSERT_TRUE(ReadScreenshot(root, picture));
    // The body's material is the sample colour (230, 89, 26), unlit.
    auto bodyPixels = [&](float left, float right, float bottom, float top) {
        return ColourPixels(picture, 230, 89, 26, left, right, bottom, top);
    };
    EXPECT_GT(bodyPixels(0.074f, 0.113f, 0.34f, 0.38f), 50) << "the foot on the character";
    EXPECT_GT(bodyPixels(0.0f, 0.07f, 0.42f, 0.55f), 200) << "the upper body leaning left";
}

// The game's character model, built by the game's model manager from the sample data's model assets
// and stood at bind pose by its pose asset: the tenth frame shows its body (unlit in the skin
// material's colour) right of the middle, its feet at a quarter of the picture's height and its head
// below 0.4; nothing of that colour lies outside it.
TEST_F(PlayerProgram, SampleScreenshotShowsTheGameCharacterAtBindPose)
{
    SampleDataOptions options;
    options.characterModel = AddSampleCharacterModel;
    ASSERT_TRUE(WriteSampleDataFolder(root + "/Data", options));
    Outcome outcome = RunPlayer("-batchmode -dataFolder '" + root + "/Data' -captureFramerate 10 -frames 12");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_NE(outcome.output.find("The game character model 1 stands at bind pose on 18 pooled bones."), std::string::npos)
        << outcome.output;
    PixelImage picture;
    ASSERT_TRUE(ReadScreenshot(root, picture));
    auto skinPixels = [&](float left, float right, float bottom, float top) {
        return ColourPixels(picture, kSampleCharacterColor[0], kSampleCharacterColor[1], kSampleCharacterColor[2], left, right, bottom, top);
    };
    const int all = skinPixels(0, 1, 0, 1);
    EXPECT_GT(skinPixels(0.63f, 0.78f, 0.30f, 0.40f), 150) << "the upper body and head";
    EXPECT_GT(skinPixels(0.63f, 0.78f, 0.20f, 0.30f), 60) << "the legs";
    EXPECT_EQ(skinPixels(0.63f, 0.78f, 0.20f, 0.40f), all) << "nothing else in the skin's colour";
}

// The player program loads the scene's navigation data with its agents, link and obstacle; the demo's
// behaviour moves the box, which carves once it stands, and the agents walk round it.
TEST_F(PlayerProgram, SampleNavigationAgentsWalkRoundTheCarvedBox)
{
    SampleDataOptions options;
    options.navigationDemo = true;
    options.quitAfterSeconds = 3.2f;
    ASSERT_TRUE(WriteSampleDataFolder(root + "/Data", options));
    Outcome outcome = RunPlayer("-batchmode -dataFolder '" + root + "/Data'", "timeout -s KILL 60 ");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_NE(outcome.output.find("Navigation: 2 tiles, 114 polygons, 4 agents, 1 off-mesh links, 1 obstacles"), std::string::npos)
        << outcome.output;
    EXPECT_EQ(outcome.output.find("the box stands at x 7.0 and carves: 2 tiles, 114 polygons"), std::string::npos) << outcome.output;
    EXPECT_NE(outcome.output.find("the box stands at x 7.0 and carves: 2 tiles, "), std::string::npos) << outcome.output;
    EXPECT_NE(outcome.output.find("; no agent inside the box"), std::string::npos) << outcome.output;

    // The yard's own camera draws it at the bottom middle of the screen: its ground colour (56, 69, 56)
    // with the four agents' orange cubes (230, 89, 26) on it.
    PixelImage picture;
    ASSERT_TRUE(ReadScreenshot(root, picture));
    auto near = [](const uint8_t* p, int r, int g, int b) {
        return std::abs(p[0] - r) <= 2 && std::abs(p[1] - g) <= 2 && std::abs(p[2] - b) <= 2;
    };
    int ground = 0, agents = 0;
    for (int y = 0; y < picture.height / 5; ++y)
        for (int x = picture.width * 3 / 8; x < picture.width * 5 / 8; ++x)
        {
            const uint8_t* p = picture.GetRow(y) + size_t(x) * 4;
            if (near(p, 56, 69, 56))
                ++ground;
            else if (near(p, 230, 89, 26))
                ++agents;
        }
    const int yardPixels = picture.width * 23 / 100 * (picture.width * 23 / 200);
    EXPECT_GT(ground, yardPixels / 2);
    // Each cube is 0.7 m across in a picture 18 m wide.
    const int cubePixels = int(0.7f / 18.0f * 0.23f * float(picture.width) * (0.7f / 18.0f * 0.23f * float(picture.width)));
    EXPECT_GT(agents, 4 * cubePixels / 2) << ground;
}

// The sample script asks for a screenshot on its tenth frame: the headless run leaves
// "Screenshot.png" beside the data folder, the scene's camera drawn into it with the sample quad (the
// built-in quad mesh from the engine's resource file, in its material's colour) in the middle, the
// sprite at the lower left, the GUI layer's badge in the upper left and the sample canvas in the lower
// right.
TEST_F(PlayerProgram, SampleSceneLeavesItsTenthFrameAsScreenshotBesideTheDataFolder)
{
    ASSERT_TRUE(WriteSampleDataFolder(root + "/Data", SampleDataOptions{}));
    Outcome outcome = RunPlayer("-batchmode -dataFolder '" + root + "/Data' -frames 12", "", true);
    EXPECT_EQ(outcome.status, 0);
    PixelImage picture;
    ASSERT_TRUE(ReadScreenshot(root, picture)) << outcome.output;
    ASSERT_GT(picture.width, 0);
    ASSERT_GT(picture.height, 0);
    const uint8_t* corner = picture.GetRow(0);
    // The camera's solid clear colour (49, 77, 121) fills the picture where nothing is drawn.
    EXPECT_EQ(int(corner[0]), 49);
    EXPECT_EQ(int(corner[1]), 77);
    EXPECT_EQ(int(corner[2]), 121);
    const uint8_t* centre = picture.GetRow(picture.height / 2) + size_t(picture.width / 2) * 4;
    EXPECT_EQ(int(centre[0]), 230);
    EXPECT_EQ(int(centre[1]), 89);
    EXPECT_EQ(int(centre[2]), 26);
    // The camera's GUI layer draws the badge texture (40, 120, 90) around (0.15, 0.8) of the screen (rows
    // bottom first).
    const uint8_t* badge = picture.GetRow(int(picture.height * 0.8f)) + size_t(picture.width * 0.15f) * 4;
    EXPECT_EQ(int(badge[0]), 40);
    EXPECT_EQ(int(badge[1]), 120);
    EXPECT_EQ(int(badge[2]), 90);
    // The sprite (200, 60, 160), 2 x 2 units at (-3, -2, 8) under the 60-degree view of a 4:3 screen.
    const float halfHeight = 8.0f * std::tan(3.14159265f / 6.0f);
    const float halfWidth = halfHeight * float(picture.width) / float(picture.height);
    const int spriteX = int((1.0f - 3.0f / halfWidth) * 0.5f * float(picture.width));
    const int spriteY = int((1.0f - 2.0f / halfHeight) * 0.5f * float(picture.height));
    const uint8_t* sprite = picture.GetRow(spriteY) + size_t(spriteX) * 4;
    EXPECT_EQ(int(sprite[0]), 200);
    EXPECT_EQ(int(sprite[1]), 60);
    EXPECT_EQ(int(sprite[2]), 160);
    // The lit quad (0.8, 0.6, 0.4) at (3, 2, 8), facing the white directional light straight on.
    const int litX = int((1.0f + 3.0f / halfWidth) * 0.5f * float(picture.width));
    const int litY = int((1.0f + 2.0f / halfHeight) * 0.5f * float(picture.height));
    const uint8_t* lit = picture.GetRow(litY) + size_t(litX) * 4;
    EXPECT_EQ(int(lit[0]), 204);
    EXPECT_EQ(int(lit[1]), 153);
    EXPECT_EQ(int(lit[2]), 102);
    // The sample canvas: its gold image (250, 200, 40) around (0.68, 0.14) of the screen, and its label
    // of white glyphs in the built-in font to the right, between 0.76 and 0.9 across.
    const uint8_t* image = picture.GetRow(int(picture.height * 0.14f)) + size_t(picture.width * 0.68f) * 4;
    EXPECT_EQ(int(image[0]), 250);
    EXPECT_EQ(int(image[1]), 200);
    EXPECT_EQ(int(image[2]), 40);
    int glyphPixels = 0;
    for (int y = int(picture.height * 0.14f); y < int(picture.height * 0.22f); ++y)
        for (int x = int(picture.width * 0.76f); x < int(picture.width * 0.9f); ++x)
        {
            const uint8_t* p = picture.GetRow(y) + size_t(x) * 4;
            if (p[0] > 200 && p[1] > 200 && p[2] > 200)
                ++glyphPixels;
        }
    EXPECT_GT(glyphPixels, 20) << "the label's glyphs";
    // The script's GUI pass: the frame time in the built-in skin's light label glyphs in the upper left
    // corner (GUI rectangle 10, 10, 200, 22; rows here bottom first).
    int frameTimePixels = 0;
    for (int y = picture.height - 32; y < picture.height - 10; ++y)
        for (int x = 10; x < 210; ++x)
        {
            const uint8_t* p = picture.GetRow(y) + size_t(x) * 4;
            if (p[0] > 200 && p[1] > 200 && p[2] > 200)
                ++frameTimePixels;
        }
    EXPECT_GT(frameTimePixels, 40) << "the frame-time label's glyphs";
    // The sample effect: yellow sparks of the fountain above the middle quad, around (0, 2.5, 8).
    int sparkPixels = 0;
    for (int y = int(picture.height * 0.66f); y < int(picture.height * 0.86f); ++y)
        for (int x = int(picture.width * 0.42f); x < int(picture.width * 0.58f); ++x)
        {
            const uint8_t* p = picture.GetRow(y) + size_t(x) * 4;
            if (p[0] > 200 && p[1] > 150 && p[2] < 140)
                ++sparkPixels;
        }
    EXPECT_GT(sparkPixels, 100) << "the fountain's sparks";
    // Upper right: the sun lights the grey wall at z = 9.6 and the blue cube before it darkens the wall
    // where its shadow falls (5.16, 3.6) down to the ambient light.
    auto at = [&](float x, float y, float z) {
        const float h = z * std::tan(3.14159265f / 6.0f), w = h * float(picture.width) / float(picture.height);
        return picture.GetRow(int((1.0f + y / h) * 0.5f * float(picture.height))) + size_t((1.0f + x / w) * 0.5f * float(picture.width)) * 4;
    };
    EXPECT_GT(int(at(6.8f, 4.0f, 9.6f)[0]), 150) << "the lit wall";
    EXPECT_LT(int(at(5.16f, 3.6f, 9.6f)[0]), 80) << "the cube's shadow on the wall";
    // The point light at (2.4, 5.9, 12) draws its halo and the glow of its lens flare.
    const uint8_t* halo = at(2.4f, 5.9f, 12.0f);
    EXPECT_GT(int(halo[0]), 200);
    EXPECT_GT(int(halo[1]), 200);
    // Nothing was reported on the way (a missing built-in resource or shader would be).
    EXPECT_EQ(outcome.output.find("could not be loaded"), std::string::npos) << outcome.output;
    EXPECT_EQ(outcome.output.find("no allocator owns"), std::string::npos) << outcome.output;
    EXPECT_EQ(outcome.output.find("Shader error"), std::string::npos) << outcome.output;
}

// With the game UI in the data, the sample presses the scene's "Game window" button and the sample window's
// buttons itself: the tenth frame shows the window (its list's first rows), the message box below it and the
// tip with the tag its "Yes" reported.
// In a window (under xvfb-run when no display is set) the screenshot holds the same scene as headless:
// the main camera's colour and its meshes around the yard, which the yard's camera draws and clears
// only in its own rectangle at the bottom middle. The first present binds the window surface, which
// once set the context's scissor box to the whole window behind the renderer's back, so the yard's
// clear wiped the main camera's scene from every later frame and its screenshot.
TEST_F(PlayerProgram, SampleSceneInAWindowLeavesTheMainCamerasSceneInItsScreenshot)
{
    const char* display = std::getenv("DISPLAY");
    const bool haveDisplay = display != nullptr && *display != 0;
    if (!haveDisplay && std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no display and no xvfb-run";
    SampleDataOptions options;
    options.navigationDemo = true;
    ASSERT_TRUE(WriteSampleDataFolder(root + "/Data", options));
    const std::string prefix =
        std::string("timeout -s KILL 60 env SDL_AUDIODRIVER=dummy ") + (haveDisplay ? "" : "xvfb-run -a ");
    Outcome outcome = RunPlayer("-dataFolder '" + root + "/Data' -frames 14", prefix, true);
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    // A window has no quit time: it stays until it is closed, and says so.
    EXPECT_NE(outcome.output.find("The sample scene is running: in a window the player stays until the window is closed.\n"),
              std::string::npos) << outcome.output;
    EXPECT_EQ(outcome.output.find("the player quits after"), std::string::npos) << outcome.output;
    PixelImage picture;
    ASSERT_TRUE(ReadScreenshot(root, picture)) << outcome.output;
    ASSERT_EQ(picture.width, 1024);
    ASSERT_EQ(picture.height, 768);
    const int all = picture.width * picture.height;
    // The main camera's clear colour fills most of the picture; the yard's ground only its rectangle,
    // about a twentieth of it.
    EXPECT_GT(ColourPixels(picture, 49, 77, 121, 0, 1, 0, 1), all / 3);
    const int ground = ColourPixels(picture, 56, 69, 56, 0, 1, 0, 1);
    EXPECT_GT(ground, all / 40);
    EXPECT_LT(ground, all / 15);
    EXPECT_EQ(ColourPixels(picture, 56, 69, 56, 0, 1, 0.3f, 1), 0);
    // The middle quad (a mesh the main camera draws depth-tested) and the lit quad above it to the right.
    const uint8_t* centre = picture.GetRow(picture.height / 2) + size_t(picture.width / 2) * 4;
    EXPECT_EQ(int(centre[0]), 230);
    EXPECT_EQ(int(centre[1]), 89);
    EXPECT_EQ(int(centre[2]), 26);
    EXPECT_GT(ColourPixels(picture, 204, 153, 102, 0.5f, 1, 0.5f, 1), 1000);
}

TEST_F(PlayerProgram, SampleGameWindowOpensThroughTheUiManagerWithItsBoxTipAndList)
{
    SampleDataOptions options;
    options.gameUi = AddSampleGameUi;
    ASSERT_TRUE(WriteSampleDataFolder(root + "/Data", options));
    Outcome outcome = RunPlayer("-batchmode -dataFolder '" + root + "/Data' -frames 12", "", true);
    EXPECT_EQ(outcome.status, 0);
    for (const char* line : {"The game UI is ready: 5 windows loaded, 2 sprites in the table.\n",
                             "The scene's button opened the game's sample window.\n",
                             "The sample window's list shows 1000 rows from row 1.\n",
                             "The sample window opened the message box.\n",
                             "The message box's \"Yes\" reported tag 1, shown in a tip.\n"})
        EXPECT_NE(outcome.output.find(line), std::string::npos) << line << outcome.output;
    EXPECT_EQ(outcome.output.find("script on this Behaviour is missing"), std::string::npos) << outcome.output;
    EXPECT_EQ(outcome.output.find("could not be loaded"), std::string::npos) << outcome.output;
    EXPECT_EQ(outcome.output.find("no allocator owns"), std::string::npos) << outcome.output;

    PixelImage picture;
    ASSERT_TRUE(ReadScreenshot(root, picture)) << outcome.output;
    ASSERT_EQ(picture.width, 1024);
    ASSERT_EQ(picture.height, 768);
    // The UI canvas is 960 reference units wide with its origin at the screen centre (rows bottom first).
    const float scale = 1024.0f / 960.0f;
    auto at = [&](float x, float y) {
        return picture.GetRow(int(384.0f + y * scale)) + size_t(512.0f + x * scale) * 4;
    };
    auto near = [](const uint8_t* p, int r, int g, int b) {
        return std::abs(int(p[0]) - r) <= 2 && std::abs(int(p[1]) - g) <= 2 && std::abs(int(p[2]) - b) <= 2;
    };
    // The sample window's blue panel (centre 95, 90) between its list and its buttons.
    const uint8_t* panel = at(95, 143);
    EXPECT_TRUE(near(panel, 41, 77, 158)) << int(panel[0]) << " " << int(panel[1]) << " " << int(panel[2]);
    // The message box's brown plain layout (centre -110, -182, below the sample window) between its
    // text and its buttons.
    const uint8_t* box = at(-110, -202);
    EXPECT_TRUE(near(box, 82, 51, 31)) << int(box[0]) << " " << int(box[1]) << " " << int(box[2]);
    // White glyphs: the list's first row ("Row 1", around 60, 111) and the box's title (around -110, -112).
    // Yellow glyphs: the tip "Button tag 1" (at 0, -310, rising by 32 after half a second).
    auto count = [&](float x0, float y0, float x1, float y1, auto test) {
        int n = 0;
        for (float y = y0; y < y1; y += 1.0f / scale)
            for (float x = x0; x < x1; x += 1.0f / scale)
                if (test(at(x, y)))
                    ++n;
        return n;
    };
    auto white = [](const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; };
    auto yellow = [](const uint8_t* p) { return p[0] > 200 && p[1] > 170 && p[2] < 150; };
    EXPECT_GT(count(65, 100, 125, 122, white), 20) << "the first row's glyphs";
    EXPECT_GT(count(-190, -127, -30, -97, white), 40) << "the box's title glyphs";
    EXPECT_GT(count(-80, -335, 80, -255, yellow), 20) << "the tip's glyphs";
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
    // The signal may come before or after the first frame's pick.
    std::string output = outcome.output;
    const size_t picked = output.find(kPickedLine);
    if (picked != std::string::npos)
        output.erase(picked, std::string(kPickedLine).size());
    EXPECT_EQ(output, std::string(kStartLines) + kStartedLine + "-> applicationWillTerminate()\n");
}

TEST_F(PlayerProgram, MissingDataFolderEndsWithStatusOne)
{
    Outcome outcome = RunPlayer("-batchmode -dataFolder '" + root + "/missing' -frames 3");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.output, "\n-> applicationDidFinishLaunching()\nNo mainData file was found, quitting player!\n"
                              "   engine intialization failed\n");
}

// Every failed start-up stage ends the process with status 1 after an ordered shutdown: the stage's
// lines and nothing after them, no memory released behind the memory manager's back, no abort.
TEST_F(PlayerProgram, DamagedDataFoldersEndWithStatusOneAndAnOrderedShutdown)
{
    const std::string settings = "PlayerInitEngineNoGraphics settings: Could..... not preload global game manager ";
    const std::string engineFailed = "   engine intialization failed\n";
    const std::string launched = "\n-> applicationDidFinishLaunching()\n";
    struct Case
    {
        const char* what;
        SampleDataOptions options;
        std::string output;
    };
    auto options = [](auto change) {
        SampleDataOptions o;
        change(o);
        return o;
    };
    const Case cases[] = {
        {"first scene damaged", options([](SampleDataOptions& o) { o.damageScene = true; }),
         std::string(kStartLines) + "The file '" + root + "/first scene damaged/Data/mainData' is corrupted! Remove it and launch zorvo again!\n"
                                    "[Position out of bounds!]\n \n(Filename:)\n\n"
                                    "Mismatched serialization in the builtin class 'GameObject'. (Read 4 bytes but expected 12 bytes)\n"
                                    " \n(Filename:)\n\n"
                                    "PlayerLoadFirstScene: 1 objects of 'mainData' could not be read\n"
                                    "   first scene loading failed\n"},
        {"player settings missing", options([](SampleDataOptions& o) { o.omitClassID = ClassID_PlayerSettings; }),
         launched + settings + "#0   i=0\n" + engineFailed},
        {"input manager entry damaged", options([](SampleDataOptions& o) { o.damagedClassID = ClassID_InputManager; }),
         launched + settings + "#1   i=1\n" + engineFailed},
        {"quality settings entry damaged", options([](SampleDataOptions& o) { o.damagedClassID = ClassID_QualitySettings; }),
         launched + settings + "#11   i=4\n" + engineFailed},
        {"mainData cut short", options([](SampleDataOptions& o) { o.truncateMainData = 100; }),
         launched + settings + "#0   i=0\n" + engineFailed},
        {"no mainData", options([](SampleDataOptions& o) { o.writeMainData = false; }),
         launched + "No mainData file was found, quitting player!\n" + engineFailed},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case is an application folder with its "Data" folder, where the engine's built-in
        // resources are found.
        const std::string folder = root + "/" + c.what + "/Data";
        ASSERT_TRUE(WriteSampleDataFolder(folder, c.options));
        const std::string errors = root + "/errors.txt";
        Outcome outcome = RunPlayer("-batchmode -dataFolder '" + folder + "' -frames 5", "", false, errors);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(WithoutSourceLocations(outcome.output), c.output);
        std::string logged;
        if (FILE* file = std::fopen(errors.c_str(), "r"))
        {
            char buffer[4096];
            size_t read = 0;
            while ((read = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
                logged.append(buffer, read);
            std::fclose(file);
        }
        EXPECT_EQ(logged.find("Freeing memory that no allocator owns"), std::string::npos) << logged;
        EXPECT_EQ(logged.find("Header is invalid"), std::string::npos) << logged;
    }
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

// With -audioFile the sound goes to a WAV file: a whole 16-bit stereo file whose length follows the
// game's clock (the sample's scene is silent so far).
TEST_F(PlayerProgram, AudioFileOptionWritesTheSoundAsWav)
{
    ASSERT_TRUE(WriteSampleDataFolder(root + "/Data", SampleDataOptions{}));
    Outcome outcome = RunPlayer("-batchmode -dataFolder '" + root + "/Data' -frames 20 -audioFile '" + root + "/Audio.wav'");
    EXPECT_EQ(outcome.status, 0);
    std::ifstream in(root + "/Audio.wav", std::ios::binary);
    ASSERT_TRUE(in.good());
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 44u);
    auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 | uint32_t(uint8_t(bytes[at + 2])) << 16 |
               uint32_t(uint8_t(bytes[at + 3])) << 24;
    };
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 4), "WAVE");
    EXPECT_EQ(u32(4), bytes.size() - 8);
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(u32(40), bytes.size() - 44);
    EXPECT_GT(u32(40), 0u) << "the frames' time was mixed";
    EXPECT_EQ(uint8_t(bytes[22]), 2) << "stereo";
    EXPECT_EQ(uint8_t(bytes[34]), 16) << "16 bits";

    Outcome refused = RunPlayer("-batchmode -audioFile", "", true);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.output.find("-audioFile needs a file\n"), std::string::npos);
}

namespace
{
// The 16-bit frames of a WAV file the player wrote, with its rate and channel count (empty when the
// file is not one).
struct WavFile
{
    int rate = 0, channels = 0;
    std::vector<int16_t> samples;
};
WavFile ReadWav(const std::string& path)
{
    WavFile wav;
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(36, 4, "data") != 0)
        return wav;
    auto u16 = [&](size_t at) { return unsigned(uint8_t(bytes[at])) | unsigned(uint8_t(bytes[at + 1])) << 8; };
    wav.channels = int(u16(22));
    wav.rate = int(u16(24) | u16(26) << 16);
    wav.samples.resize((bytes.size() - 44) / 2);
    std::memcpy(wav.samples.data(), bytes.data() + 44, wav.samples.size() * 2);
    return wav;
}
} // namespace

// The sample's speaker plays its tone clip from the start of the scene, and the sample script plays it
// again on its 45th frame. Headless at a fixed capture frame rate the WAV is the same on every run,
// and from each play's first sample on it is what the audio engine renders of the clip's resource
// alone, with silence around: the clip's bytes were found through their path relative to the data
// folder (given relatively here too).
TEST_F(PlayerProgram, SampleSoundInTheWavIsTheClipsOfflineRender)
{
    SampleDataOptions options;
    options.sound = true;
    ASSERT_TRUE(WriteSampleDataFolder(root + "/Data", options));
    const std::string prefix = "cd '" + root + "' && ";
    std::vector<WavFile> runs;
    for (int run = 0; run < 2; ++run)
    {
        const std::string file = "Audio" + std::to_string(run) + ".wav";
        Outcome outcome = RunPlayer("-batchmode -dataFolder Data -frames 75 -captureFramerate 30 -audioFile " + file, prefix);
        ASSERT_EQ(outcome.status, 0) << outcome.output;
        EXPECT_EQ(outcome.output.find("Cannot create FMOD::Sound"), std::string::npos) << outcome.output;
        EXPECT_NE(outcome.output.find("The speaker plays its tone again."), std::string::npos);
        runs.push_back(ReadWav(root + "/" + file));
    }
    const WavFile& wav = runs[0];
    ASSERT_EQ(wav.channels, 2);
    EXPECT_EQ(runs[1].samples, wav.samples) << "the same every run";
    // 2.5 s of game time: the sound is mixed as far as the clock has run.
    EXPECT_GE(wav.samples.size() / 2, size_t(wav.rate) * 5 / 2);
    EXPECT_LT(wav.samples.size() / 2, size_t(wav.rate) * 3);

    // The clip alone through the audio engine, offline, at the player's mix rate.
    std::ifstream in(root + "/Data/" + kSampleSoundResource, std::ios::binary);
    std::string ogg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(ogg.empty());
    FMOD::System* system = nullptr;
    ASSERT_EQ(FMOD::System_Create(&system), FMOD_OK);
    system->setOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
    system->setSoftwareFormat(wav.rate, FMOD_SOUND_FORMAT_PCM16, 0, 8, 1);
    ASSERT_EQ(system->init(8, 0, nullptr), FMOD_OK);
    FMOD_CREATESOUNDEXINFO info{};
    info.cbsize = sizeof(info);
    info.length = unsigned(ogg.size());
    FMOD::Sound* sound = nullptr;
    ASSERT_EQ(system->createSound(ogg.data(), FMOD_OPENMEMORY | FMOD_CREATESAMPLE | FMOD_2D, &info, &sound), FMOD_OK);
    unsigned length = 0;
    sound->getLength(&length, FMOD_TIMEUNIT_PCM);
    EXPECT_EQ(length, unsigned(kSampleToneSeconds * 44100.0f));
    // The clip's frames at the mix rate (resampled when that is not 44.1 kHz).
    const size_t mixFrames = size_t(length) * size_t(wav.rate) / 44100;
    ASSERT_EQ(system->playSound(FMOD_CHANNEL_FREE, sound, false, nullptr), FMOD_OK);
    std::vector<float> render((mixFrames + 1024) * 2);
    ASSERT_EQ(system->mixOutput(render.data(), unsigned(mixFrames + 1024)), FMOD_OK);
    system->release();
    const size_t renderStart =
        size_t(std::find_if(render.begin(), render.end(), [](float v) { return std::lrint(v * 32767.0f) != 0; }) - render.begin()) / 2;
    ASSERT_LT(renderStart, 64u);
    const size_t frames = mixFrames + 8 - renderStart; // with the silence after the tone

    // Each play: silence up to its first sounding frame, then the render.
    size_t at = 0;
    for (int play = 0; play < 2; ++play)
    {
        SCOPED_TRACE(play);
        const size_t start =
            size_t(std::find_if(wav.samples.begin() + std::ptrdiff_t(at * 2), wav.samples.end(), [](int16_t v) { return v != 0; }) -
                   wav.samples.begin()) / 2;
        ASSERT_LT(start, wav.samples.size() / 2) << "the tone sounds";
        ASSERT_LE((start + frames) * 2, wav.samples.size()) << "the whole clip was mixed";
        size_t differing = 0;
        for (size_t i = 0; i < frames * 2; ++i)
            differing += std::fabs(float(wav.samples[start * 2 + i]) / 32767.0f - render[renderStart * 2 + i]) > 0.5f / 32767.0f + 1e-6f;
        EXPECT_EQ(differing, 0u);
        if (play == 1)
        {
            // Frame 45 at 30 frames a second: about 1.5 s in.
            EXPECT_NEAR(double(start) / wav.rate, 1.5, 0.1);
        }
        at = start + frames;
    }
    EXPECT_GT(*std::max_element(wav.samples.begin(), wav.samples.end()), int16_t(0.5f * 0.7f * 32767.0f)) << "half level, centred";
    EXPECT_TRUE(std::all_of(wav.samples.begin() + std::ptrdiff_t(at * 2), wav.samples.end(), [](int16_t v) { return v == 0; }))
        << "played twice";

    Outcome refused = RunPlayer("-batchmode -captureFramerate 0", "", true);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.output.find("-captureFramerate needs a number from 1 to 1000\n"), std::string::npos);
}

namespace
{
// A place of a showcase scene's screenshot where an object of a colour shows: at least atLeast pixels
// within tolerance of the colour in the rectangle (fractions of the picture, rows from the bottom).
struct SceneRegion
{
    const char* what;
    int r, g, b, tolerance;
    float left, right, bottom, top;
    int atLeast;
};
struct SceneCase
{
    const char* scene;
    // Frames at 30 a second of game time.
    int frames;
    std::vector<std::string> lines;
    std::vector<SceneRegion> regions;
};

int NearPixels(const PixelImage& picture, const SceneRegion& region)
{
    int count = 0;
    for (int y = int(region.bottom * float(picture.height)); y < int(region.top * float(picture.height)); ++y)
        for (int x = int(region.left * float(picture.width)); x < int(region.right * float(picture.width)); ++x)
        {
            const uint8_t* p = picture.GetRow(y) + size_t(x) * 4;
            count += std::abs(p[0] - region.r) <= region.tolerance && std::abs(p[1] - region.g) <= region.tolerance &&
                     std::abs(p[2] - region.b) <= region.tolerance;
        }
    return count;
}

const SceneCase kSceneCases[] = {
    {"rendering", 14, {"The camera's 2D ray picked \"Sprite\"."},
     {{"the unlit quad", 230, 89, 26, 2, 0.17f, 0.30f, 0.64f, 0.81f, 10000},
      {"the quad lit by the sun", 204, 153, 102, 2, 0.33f, 0.46f, 0.64f, 0.81f, 10000},
      {"the sprite", 200, 60, 160, 2, 0.36f, 0.48f, 0.41f, 0.56f, 8000},
      {"the GUI layer's badge", 40, 120, 90, 2, 0.06f, 0.14f, 0.45f, 0.55f, 3000},
      {"the wall in the sun", 214, 214, 199, 3, 0.76f, 0.82f, 0.505f, 0.583f, 2000},
      {"the cube's shadow on the wall", 36, 36, 33, 4, 0.69f, 0.71f, 0.447f, 0.479f, 200},
      {"the shadow's cube", 92, 153, 245, 6, 0.73f, 0.77f, 0.432f, 0.477f, 500},
      {"the point light's halo", 255, 255, 255, 0, 0.527f, 0.586f, 0.18f, 0.258f, 1500},
      {"the sphere lit by the red probes", 255, 80, 201, 40, 0.137f, 0.23f, 0.128f, 0.245f, 2000},
      {"the sphere lit by the blue probes", 201, 107, 255, 40, 0.259f, 0.347f, 0.128f, 0.245f, 2000},
      {"the reflection probe's green cube", 26, 217, 51, 10, 0.635f, 0.672f, 0.798f, 0.854f, 800},
      {"the mirror sphere's grey capture", 217, 217, 217, 10, 0.688f, 0.737f, 0.78f, 0.85f, 300}}},
    {"particles", 30, {},
     {{"the young yellow sparks", 255, 230, 60, 40, 0.44f, 0.56f, 0.16f, 0.30f, 2000},
      {"the old red sparks", 230, 40, 20, 40, 0.33f, 0.56f, 0.62f, 0.76f, 300},
      {"the white puffs of dying sparks", 255, 255, 255, 30, 0.28f, 0.69f, 0.66f, 0.86f, 3000}}},
    {"ui", 14,
     {"The game UI is ready: 5 windows loaded, 2 sprites in the table.", "The scene's button opened the game's sample window.",
      "The sample window's list shows 1000 rows from row 1.", "The message box's \"Yes\" reported tag 1, shown in a tip."},
     {{"the sample window's blue panel", 41, 77, 158, 3, 0.40f, 0.80f, 0.70f, 0.74f, 3000},
      {"the message box's brown layout", 82, 51, 31, 10, 0.17f, 0.60f, 0.14f, 0.36f, 8000},
      {"the clear gap between the sample window and the message box", 49, 77, 121, 2, 0.4f, 0.6f, 0.388f, 0.394f, 800},
      {"the widgets' white boxes", 255, 255, 255, 0, 0.19f, 0.36f, 0.49f, 0.98f, 15000},
      // In the widgets' grey on their white boxes: Option 1's check mark, the word the scene typed
      // into the input field and the drop-down's caption.
      {"Option 1's check mark", 50, 50, 50, 40, 0.193f, 0.216f, 0.888f, 0.920f, 40},
      {"the input field's text", 50, 50, 50, 40, 0.193f, 0.361f, 0.614f, 0.668f, 20},
      {"the drop-down's caption", 50, 50, 50, 40, 0.193f, 0.325f, 0.549f, 0.604f, 60},
      {"the scroll view's white buttons", 255, 255, 255, 0, 0.83f, 0.99f, 0.44f, 0.76f, 15000},
      {"the sample canvas's gold image", 250, 200, 40, 3, 0.62f, 0.74f, 0.06f, 0.22f, 10000}}},
    // The screenshot at 0.33 s: the ribbon has gone (its driver says so on the third frame) and leans in
    // "Move"; the tenth frame is kept, the run goes on past the legacy clips' first event.
    {"animation", 40,
     {"The character is told to go.", "The game character model 1 stands at bind pose on 18 pooled bones.",
      "Animation event OnRiseHalfway at 0.25 s (rise, 0.50)."},
     {{"the ribbon leaning in Move", 230, 89, 26, 2, 0.11f, 0.21f, 0.60f, 0.82f, 3000},
      {"the humanoid walking", 230, 89, 26, 2, 0.11f, 0.27f, 0.26f, 0.59f, 3000},
      {"the quad the legacy clips turn and tint", 166, 153, 102, 30, 0.52f, 0.71f, 0.42f, 0.67f, 10000},
      {"the game's character model at bind pose", kSampleCharacterColor[0], kSampleCharacterColor[1], kSampleCharacterColor[2], 2,
       0.77f, 0.90f, 0.50f, 0.67f, 1000}}},
    // Past 300 fixed steps (6 s) for the 3D demo's line. The screenshot at 0.33 s: moving bodies are
    // orange, what stands tan, the grounds grey in the tilted sun.
    {"physics", 200,
     {"The falling box entered the trigger \"Gate\".", "The falling box left the trigger \"Gate\".",
      "The camera's ray hit \"FallingBox\"", "2D demo after 100 steps:", "3D demo after 300 steps:"},
     {{"the 2D pyramid of boxes", 230, 89, 26, 2, 0.225f, 0.298f, 0.716f, 0.818f, 2000},
      {"the 2D box the area effector lifts", 230, 89, 26, 2, 0.405f, 0.464f, 0.74f, 0.76f, 80},
      {"the 2D parcel on the conveyor", 230, 89, 26, 2, 0.596f, 0.615f, 0.733f, 0.753f, 80},
      {"the 2D ground", 172, 172, 160, 3, 0.22f, 0.78f, 0.688f, 0.72f, 9000},
      {"the door, the box pushing it and the walker", 230, 89, 26, 2, 0.186f, 0.288f, 0.438f, 0.544f, 1800},
      {"the steps, the landing and the ramp", 156, 117, 78, 3, 0.273f, 0.586f, 0.427f, 0.486f, 5000},
      {"the slope", 156, 117, 78, 3, 0.576f, 0.957f, 0.382f, 0.486f, 15000},
      {"the cart on the slope", 230, 89, 26, 2, 0.635f, 0.732f, 0.499f, 0.538f, 1000},
      {"the falling box and the cloth flag", 230, 89, 26, 2, 0.762f, 0.879f, 0.551f, 0.655f, 1500},
      {"the flag's pole", 156, 117, 78, 3, 0.755f, 0.78f, 0.5f, 0.64f, 400},
      {"the 3D ground's top", 150, 150, 140, 6, 0.098f, 0.879f, 0.421f, 0.505f, 15000},
      {"nothing below the ground", 49, 77, 121, 2, 0.0f, 1.0f, 0.0f, 0.349f, 270000}}},
    {"navigation", 60,
     {"Navigation: 2 tiles, 114 polygons, 4 agents, 1 off-mesh links, 1 obstacles", "the box stands at x 7.0 and carves: 2 tiles, "},
     {{"the yard's ground across the screen", 56, 69, 56, 2, 0.0f, 1.0f, 0.17f, 0.83f, 300000},
      {"the main camera's clear colour above the yard", 49, 77, 121, 2, 0.0f, 1.0f, 0.84f, 0.95f, 60000},
      {"the four agents", 230, 89, 26, 2, 0.0f, 1.0f, 0.17f, 0.83f, 4000},
      {"the wall", 204, 153, 102, 2, 0.17f, 0.94f, 0.50f, 0.574f, 30000},
      {"the carving box", 15, 26, 41, 3, 0.39f, 0.50f, 0.315f, 0.46f, 8000}}},
    {"terrain", 14, {},
     {{"the grass", 35, 143, 9, 40, 0.05f, 0.97f, 0.20f, 0.55f, 100000},
      {"the rock path", 104, 104, 107, 12, 0.3f, 0.7f, 0.2f, 0.5f, 4000},
      {"the trees' crowns on the far hills", 56, 122, 44, 10, 0.15f, 0.7f, 0.5f, 0.85f, 5000},
      {"the sky above the hills", 49, 77, 121, 2, 0.0f, 1.0f, 0.83f, 0.97f, 100000},
      {"below their near edge", 49, 77, 121, 2, 0.0f, 1.0f, 0.0f, 0.14f, 100000}}},
    // The bundle's green marker, read from the data folder here, stands right of the speaker.
    {"audio", 50,
     {"The sample bundle's prefab \"marker\" was loaded from memory and instantiated.", "The speaker plays its tone again."},
     {{"the speaker", 230, 89, 26, 2, 0.2f, 0.48f, 0.36f, 0.67f, 40000},
      {"the bundle's marker", 64, 200, 96, 3, 0.55f, 0.83f, 0.3f, 0.64f, 45000}}},
};

void PrintTo(const SceneCase& c, std::ostream* os) { *os << c.scene; }

class ShowcaseScene : public PlayerProgram, public ::testing::WithParamInterface<SceneCase>
{
};
} // namespace

// A showcase scene of the engine sample, as scripts/run runs it headless: its screenshot shows each of
// its objects in its place (each area its own picture, nothing over another), its log the lines of its
// demos, and nothing is reported on the way.
TEST_P(ShowcaseScene, ShowsItsObjectsInTheirPlacesAndLogsItsDemos)
{
    const SceneCase& c = GetParam();
    std::string error;
    ASSERT_TRUE(WriteSampleSceneFolder(root + "/Data", c.scene, &error)) << error;
    Outcome outcome = RunPlayer("-batchmode -captureFramerate 30 -dataFolder '" + root + "/Data' -frames " + std::to_string(c.frames), "", true);
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    for (const std::string& line : c.lines)
        EXPECT_NE(outcome.output.find(line), std::string::npos) << line << "\n" << outcome.output;
    for (const char* report : {"could not be loaded", "no allocator owns", "Shader error", "is corrupted", "could not be read",
                               "script on this Behaviour is missing"})
        EXPECT_EQ(outcome.output.find(report), std::string::npos) << outcome.output;
    std::ifstream in(root + "/Screenshot-" + c.scene + ".png", std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PixelImage picture;
    ASSERT_TRUE(!bytes.empty() && DecodeImageFromMemory(bytes.data(), bytes.size(), kTexFormatRGBA32, kTexFormatRGBA32, picture))
        << outcome.output;
    ASSERT_EQ(picture.width, 1024);
    ASSERT_EQ(picture.height, 768);
    for (const SceneRegion& region : c.regions)
        EXPECT_GE(NearPixels(picture, region), region.atLeast) << region.what;
}

INSTANTIATE_TEST_SUITE_P(Scenes, ShowcaseScene, ::testing::ValuesIn(kSceneCases),
                         [](const ::testing::TestParamInfo<SceneCase>& info) { return std::string(info.param.scene); });

// The physics scene's demos run the same on every run: the same poses after 100 fixed 2D steps (the
// pyramid stands, the lifted box has passed up through the one-way platform, the conveyor has carried
// its parcel) and the same places after 300 fixed 3D steps (the box has pushed the door open, the
// character climbed the steps (0.75) and came down the ramp, the cart rolled down
// its slope and the flag moved away from its flat rest pose).
TEST_F(PlayerProgram, PhysicsSceneLogsTheSameTracesOnEveryRun)
{
    std::string error;
    ASSERT_TRUE(WriteSampleSceneFolder(root + "/Data", "physics", &error)) << error;
    std::string traces2D[2], traces3D[2];
    for (int run = 0; run < 2; ++run)
    {
        Outcome outcome = RunPlayer("-batchmode -captureFramerate 30 -dataFolder '" + root + "/Data' -frames 200");
        EXPECT_EQ(outcome.status, 0);
        for (auto [marker, trace] : {std::pair<const char*, std::string*>{"2D demo after 100 steps:", &traces2D[run]},
                                     {"3D demo after 300 steps:", &traces3D[run]}})
        {
            const size_t at = outcome.output.find(marker);
            ASSERT_NE(at, std::string::npos) << outcome.output;
            *trace = outcome.output.substr(at, outcome.output.find('\n', at) - at);
        }
    }
    EXPECT_EQ(traces2D[0], traces2D[1]);
    EXPECT_EQ(traces3D[0], traces3D[1]);
    const std::string& t2 = traces2D[0];
    float x = 0, y = 0, z = 0;
    ASSERT_EQ(std::sscanf(t2.c_str() + t2.find("Pyramid5"), "Pyramid5 (%f, %f)", &x, &y), 2) << t2;
    EXPECT_NEAR(y, 10.5f, 0.05f) << "the top box still stands: " << t2;
    ASSERT_EQ(std::sscanf(t2.c_str() + t2.find("Rider"), "Rider (%f, %f)", &x, &y), 2) << t2;
    EXPECT_GT(y, 11.0f) << "lifted through the platform: " << t2;
    ASSERT_EQ(std::sscanf(t2.c_str() + t2.find("Parcel"), "Parcel (%f, %f)", &x, &y), 2) << t2;
    EXPECT_GT(x, 5.5f) << "carried along the conveyor: " << t2;
    const std::string& t = traces3D[0];
    float door = 0, highest = 0;
    ASSERT_EQ(std::sscanf(t.c_str() + t.find("Door"), "Door opened %f", &door), 1) << t;
    EXPECT_GT(door, 20.0f) << "pushed open: " << t;
    // The widest angle over the run: the kit's hinge limit is soft, so the door swinging into it passes
    // it by a few degrees before the limit pushes it back.
    EXPECT_LE(door, 103.0f) << "within its limit: " << t;
    ASSERT_EQ(std::sscanf(t.c_str() + t.find("Walker"), "Walker (%f, %f, %f) highest %f", &x, &y, &z, &highest), 4) << t;
    EXPECT_GT(highest, 0.7f) << "on top of the steps: " << t;
    EXPECT_GT(x, 2.0f) << "past the ramp: " << t;
    EXPECT_LT(y, 0.2f) << "down the ramp: " << t;
    ASSERT_EQ(std::sscanf(t.c_str() + t.find("Cart"), "Cart (%f, %f, %f)", &x, &y, &z), 3) << t;
    EXPECT_GT(z, 6.0f) << "rolled down the slope: " << t;
    ASSERT_EQ(std::sscanf(t.c_str() + t.find("Flag"), "Flag (%f, %f, %f)", &x, &y, &z), 3) << t;
    // At rest the flag's middle is (10.2, 4.95, 0).
    EXPECT_GT(std::fabs(x - 10.2f) + std::fabs(y - 4.95f) + std::fabs(z), 0.05f) << "the flag moved: " << t;
}
