// The device rating: the memory tiers, each capability item's points, the score's bounds, tier and
// cache, and the device report's lines.

#include "Game/Login/DeviceInfoCtrl.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace Game
{
namespace
{
using Ctrl = DeviceInfoCtrl;

TEST(DeviceInfo, MemoryTiersTakeGraphicsMemoryFirst)
{
    struct Case
    {
        int32_t graphics, system, tier;
    };
    for (const Case& c : {Case{180, 100, 3}, Case{100, 1200, 3}, Case{100, 599, 1}, Case{100, 600, 2}, Case{63, 9000, 1}})
        EXPECT_EQ(Ctrl::TierOfMemory(c.graphics, c.system), c.tier) << c.graphics << " " << c.system;
    EXPECT_EQ(Ctrl::TierOfSystemMemory(1199), 2);
    EXPECT_EQ(Ctrl::TierOfSystemMemory(1200), 3);
}

TEST(DeviceInfo, EachItemScoresAtItsBoundaries)
{
    EXPECT_EQ(Ctrl::ScoreGraphicsApi(System::String::New("OpenGL ES 3.2 Mesa")), 8);
    EXPECT_EQ(Ctrl::ScoreGraphicsApi(System::String::New("OpenGL ES 2.0")), 5);
    EXPECT_EQ(Ctrl::ScoreGraphicsApi(System::String::New("Metal")), 1);
    const std::pair<int32_t, int32_t> memory[] = {{900, 8}, {899, 5}, {500, 5}, {499, 3}, {300, 3}, {299, 1}};
    for (auto [mb, points] : memory)
        EXPECT_EQ(Ctrl::ScoreGraphicsMemory(mb), points) << mb;
    const std::pair<int32_t, int32_t> system[] = {{8000, 8}, {7999, 6}, {4000, 6}, {3999, 5}, {2000, 5},
                                                  {1999, 3}, {1500, 3}, {1499, 2}, {800, 2}, {799, 1}};
    for (auto [mb, points] : system)
        EXPECT_EQ(Ctrl::ScoreSystemMemory(mb), points) << mb;
    EXPECT_EQ(Ctrl::ScoreNpotSupport(2), 3);
    EXPECT_EQ(Ctrl::ScoreNpotSupport(1), 2);
    EXPECT_EQ(Ctrl::ScoreNpotSupport(0), 1);
    EXPECT_EQ(Ctrl::ScoreRenderTargets(0), 1);
    EXPECT_EQ(Ctrl::ScoreStencil(1), 3);
    // The best device scores 72, the weakest 16.
    const int32_t best = 8 + Ctrl::ScoreGraphicsMemory(900) + Ctrl::ScoreShaderLevel(30) + Ctrl::ScoreMaxTextureSize(8192) +
                         Ctrl::ScoreNpotSupport(2) + Ctrl::ScoreProcessorCount(4) + Ctrl::ScoreRenderTargets(1) +
                         Ctrl::ScoreSystemMemory(8000) + 7 * Ctrl::ScoreSupported(true) + Ctrl::ScoreStencil(1);
    const int32_t weakest = 1 + Ctrl::ScoreGraphicsMemory(0) + Ctrl::ScoreShaderLevel(0) + Ctrl::ScoreMaxTextureSize(0) +
                            Ctrl::ScoreNpotSupport(0) + Ctrl::ScoreProcessorCount(1) + Ctrl::ScoreRenderTargets(0) +
                            Ctrl::ScoreSystemMemory(0) + 7 * Ctrl::ScoreSupported(false) + Ctrl::ScoreStencil(0);
    EXPECT_EQ(best, 72);
    EXPECT_EQ(weakest, 16);
    EXPECT_EQ(Ctrl::TierOfScore(72), 3);
    EXPECT_EQ(Ctrl::TierOfScore(60), 3);
    EXPECT_EQ(Ctrl::TierOfScore(59), 2);
    EXPECT_EQ(Ctrl::TierOfScore(50), 2);
    EXPECT_EQ(Ctrl::TierOfScore(49), 1);
}

TEST(DeviceInfo, TheScoreIsComputedOnceAndTheReportHasItsTwentyNineLines)
{
    BehaviourTest::StartEngine();
    DeviceInfoCtrl::Release();
    const int32_t score = DeviceInfoCtrl::Instance()->GetScore();
    EXPECT_GE(score, 16);
    EXPECT_LE(score, 72);
    EXPECT_EQ(DeviceInfoCtrl::Instance()->cachedScore, score);
    // A kept score is answered without asking the engine again.
    DeviceInfoCtrl::Instance()->cachedScore = 55;
    EXPECT_EQ(DeviceInfoCtrl::Instance()->GetScore(), 55);
    EXPECT_EQ(DeviceInfoCtrl::Instance()->GetScoreTier(), 2);
    EXPECT_EQ(DeviceInfoCtrl::Instance()->GetTierName()->ToUtf8(), "Medium");

    std::istringstream report(DeviceInfoCtrl::Instance()->BuildDeviceReport()->ToUtf8());
    std::vector<std::string> lines;
    for (std::string line; std::getline(report, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 29u);
    const std::pair<size_t, const char*> labels[] = {{0, "Device model: "}, {2, "Device type: "}, {12, "Non-power-of-two support: "},
                                                     {17, "3D textures: "}, {27, "Stencil: "}, {28, "System memory: "}};
    for (auto [i, label] : labels)
        EXPECT_EQ(lines[i].rfind(label, 0), 0u) << lines[i];
    for (size_t i : {17u, 19u, 26u})
        EXPECT_TRUE(lines[i].ends_with(": True") || lines[i].ends_with(": False")) << lines[i];
    const std::string npot = lines[12].substr(lines[12].find(": ") + 2);
    EXPECT_TRUE(npot == "None" || npot == "Restricted" || npot == "Full") << npot;
    DeviceInfoCtrl::Release();
}
} // namespace
} // namespace Game
