// The module-3 features scenario played with its client steps as netprobe plays it: the tables of
// its folder, a login, then each step once the replies to the one before have come; what the steps
// and the replies print shows the shop list before and after a purchase, a ten-draw, a feed raising
// a level, a craft and an enhancement's chain of result effects.

#include "Game/Bag/Inventory.h"
#include "Game/Network/PacketIO.h"
#include "Tests/Tools/NetProbe/ProbeLoginFixture.h"
#include "Tools/NetProbe/FeatureSteps.h"
#include "Tools/NetProbe/TableFolder.h"
#include "Tools/TestGameServer/Scenario.h"

#include <chrono>
#include <sstream>
#include <thread>

namespace Game
{
namespace
{
class FeatureStepTest : public ProbeLoginTest
{
protected:
    void SetUp() override
    {
        StartProbe([this](const std::string& line) { output << line << "\n"; });
        std::ostringstream loaded;
        ASSERT_TRUE(Tools::LoadTableFolder(NETPROBE_MODULE3_TABLES, loaded)) << loaded.str();
        Inventory::Install(std::make_shared<Bag::Inventory>());
        SetPanelEffects(&effects);
    }
    void TearDown() override
    {
        SetPanelEffects(nullptr);
        Inventory::Install(nullptr);
        ProbeLoginTest::TearDown();
    }
    void Frame()
    {
        BehaviourTest::Frame();
        NetManager::PumpReceive();
        if (NetManager::Queue())
            PacketIO::DispatchQueued(*NetManager::Queue());
        effects.Tick();
    }
    // Frames until no reply came for a while.
    void Settle()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        int replies = Tools::ProbedReplyCount();
        auto quietSince = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() < end &&
               std::chrono::steady_clock::now() - quietSince < std::chrono::milliseconds(300))
        {
            Frame();
            if (Tools::ProbedReplyCount() != replies)
            {
                replies = Tools::ProbedReplyCount();
                quietSince = std::chrono::steady_clock::now();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    bool Printed(const std::string& text) const { return output.str().find(text) != std::string::npos; }

    Tools::ProbeEffects effects{[this](const std::string& note) { output << "  " << note << "\n"; }};
    std::ostringstream output;
};

TEST_F(FeatureStepTest, TheModule3ScenarioShowsEachFeatureAtWork)
{
    Tools::Scenario scenario;
    std::string error;
    ASSERT_TRUE(Tools::Scenario::Load(NETPROBE_MODULE3_SCENARIO, scenario, error)) << error;
    ASSERT_FALSE(scenario.clientSteps.empty());
    Tools::ApplyScenario(server, scenario);
    LogIn();
    for (int i = 0; i < 5000 && !LoginCtrl::Instance()->GetLoginState(); ++i)
    {
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(LoginCtrl::Instance()->GetLoginState());
    Settle();
    for (const Tools::ScenarioClientStep& step : scenario.clientSteps)
    {
        // The recording UI keeps the boxes itself: a confirm presses the last one; windows opened
        // count as loaded.
        if (step.words[0] == "open")
            ui.windows[std::stoi(step.words[1])] = System::String::New("window");
        if (step.words[0] == "confirm")
        {
            ASSERT_FALSE(ui.layoutDialogs.empty()) << "line " << step.line;
            ui.layoutDialogs.back().onConfirm(1);
        }
        else
            ASSERT_TRUE(Tools::RunClientStep(step.words, output, error)) << "line " << step.line << ": " << error;
        Settle();
    }
    const std::string printed = output.str();
    // The shop list before and after the purchase: goods 1 of the series gives way to goods 2.
    const size_t before = printed.find("0: goods 1, Plum wine x5 for 100 of kind 1");
    const size_t after = printed.find("0: goods 2, Plum wine x10 for 180 of kind 1");
    ASSERT_NE(before, std::string::npos) << printed;
    ASSERT_NE(after, std::string::npos) << printed;
    EXPECT_LT(before, after);
    EXPECT_EQ(server.CountReceived(3, 10), 1);
    // Ten draws: nine results listed, the extra reward in the note.
    EXPECT_TRUE(Printed("call Win73View.ShowResults(\"Draw point x40\", 20109, [{801, 1}, {802, 1}, {801, 2}, {803, 1}, {802, 1}, "
                        "{801, 1}, {803, 3}, {802, 1}, {801, 1}])"))
        << printed;
    // The feed raises entry 1 by two levels.
    EXPECT_TRUE(Printed("collection entry 1: level 0, 0 of 10 (value 0)")) << printed;
    EXPECT_TRUE(Printed("call Win127View.PlayLevelUpEffect()")) << printed;
    EXPECT_TRUE(Printed("collection entry 1: level 2, 0 of 30 (value 30)")) << printed;
    // The craft's product joins the bag.
    EXPECT_TRUE(Printed("slot 5: Spiced wine x1")) << printed;
    EXPECT_EQ(server.CountReceived(3, 26), 1);
    // The enhancement's chain: effects 58, 59 and 21 one after another, the sword at level 1.
    const size_t e58 = printed.find("effect 58 (kind 0) plays on window 32");
    const size_t e59 = printed.find("effect 59 (kind 0) plays on window 32");
    const size_t e21 = printed.find("effect 21 (kind 0) plays on window 32");
    ASSERT_NE(e58, std::string::npos) << printed;
    EXPECT_LT(e58, e59);
    EXPECT_LT(e59, e21);
    EXPECT_NE(e21, std::string::npos);
    EXPECT_TRUE(Printed("slot 2: Iron sword x1, level 1")) << printed;
}

TEST(FeatureSteps, UnknownStepsAndBadArgumentsAreRefused)
{
    std::ostringstream out;
    std::string error;
    EXPECT_FALSE(Tools::RunClientStep({"fly"}, out, error));
    EXPECT_EQ(error, "unknown step \"fly\"");
    error.clear();
    EXPECT_FALSE(Tools::RunClientStep({"shop", "26"}, out, error));
    EXPECT_EQ(error, "shop wants 2 numbers");
    error.clear();
    EXPECT_FALSE(Tools::RunClientStep({"draw", "one", "1"}, out, error));
    EXPECT_EQ(error, "\"one\" is not a number");
    error.clear();
    Tools::GetProbeDialogs() = {};
    EXPECT_FALSE(Tools::RunClientStep({"confirm"}, out, error));
    EXPECT_EQ(error, "no box to confirm");
}
} // namespace
} // namespace Game
