// The reply probe: its state differences, the player-state scenario of the test game server
// played through a login with every reply reported, and the feature walk of netprobe --features.

#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Login/LoginCtrl.h"
#include "Game/Login/RequestWaitCtrl.h"
#include "Game/Login/SettingsStore.h"
#include "Game/Module15/Win106Ctrl.h"
#include "Game/Module15Lists/ActivePackage.h"
#include "Game/Module15Lists/Mod15Sub1Ctrl.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/PlayerGroup/Mod10Ctrl.h"
#include "Game/SignIn/Mod15Sub3Ctrl.h"
#include "Game/TappingBout/Win110Ctrl.h"
#include "Platform/iOS/Folders.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/TestFolders.h"
#include "Tests/Tools/NetProbe/ProbeLoginFixture.h"
#include "Tools/NetProbe/FeatureProbe.h"
#include "Tools/NetProbe/StateProbe.h"
#include "Tools/NetProbe/TableFolder.h"
#include "Tools/Tables/TableTool.h"
#include "Tools/TestGameServer/Scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <regex>
#include <set>
#include <thread>

namespace Game
{
namespace
{
using Lines = std::vector<std::string>;

TEST(StateProbe, DifferencesNameNewChangedAndGoneLinesInKeyOrder)
{
    const Tools::StateLines before = {{"a", "1"}, {"b", "2"}, {"c", "3"}};
    const Tools::StateLines after = {{"b", "2"}, {"c", "4"}, {"d", "5"}};
    EXPECT_EQ(Tools::DiffPlayerState(before, after), (Lines{"a: gone", "c: 3 -> 4", "d: 5"}));
    EXPECT_TRUE(Tools::DiffPlayerState(after, after).empty());
    EXPECT_EQ(Tools::DiffPlayerState({}, {{"x", "1"}}), Lines{"x: 1"});
}

TEST(StateProbe, TableFolderFillsTheStartupTablesOfItsFiles)
{
    ConfigTables::ResetForTests();
    std::string patternText = TestFolderPattern("zorvo-netprobe-tables");
    char* pattern = patternText.data();
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path folder = pattern;
    auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(folder / name, std::ios::binary) << bytes;
    };
    auto block = [](const char* rowType, const char* json) {
        System::Ref<System::Array<uint8_t>> file = Tools::TableFileFromJson(rowType, json);
        return std::string(reinterpret_cast<const char*>(file->Data()), static_cast<size_t>(file->GetLength()));
    };
    // A block, a JSON file that replaces the block of its table, a table start-up does not load, a
    // stranger and a damaged block.
    write("GoodsRow.bytes", block("GoodsRow", R"([{"id":7}])"));
    write("GoodsRow.json", R"([{"id":8},{"id":9}])");
    write("ItemRow.bytes", block("ItemRow", R"([{"id":6451}])"));
    write("notes.txt", "not a table");
    write("Nothing.bytes", "x");
    std::ostringstream out;
    EXPECT_TRUE(Tools::LoadTableFolder(folder.string(), out));
    EXPECT_EQ(out.str(), "GoodsRow.bytes: 1 rows\nGoodsRow.json: 2 rows\nItemRow.bytes: 1 rows\nNothing.bytes: not a known table\n");
    EXPECT_EQ(ConfigTables::ListGoodsRows()->Count(), 2);
    EXPECT_EQ(ConfigTables::GetGoodsRow(9).id, 9);

    write("LevelRow.bytes", "damaged");
    std::ostringstream damaged;
    EXPECT_FALSE(Tools::LoadTableFolder(folder.string(), damaged));
    EXPECT_NE(damaged.str().find("LevelRow.bytes: "), std::string::npos) << damaged.str();
    std::ostringstream missing;
    EXPECT_FALSE(Tools::LoadTableFolder((folder / "none").string(), missing));
    std::filesystem::remove_all(folder);
    ConfigTables::ResetForTests();
}

// One frame of the game with the received packets pumped and dispatched; true when the probe has
// reported a reply since `replies` was taken (which then holds the new count).
bool FrameCountingReplies(int& replies)
{
    BehaviourTest::Frame();
    NetManager::PumpReceive();
    if (NetManager::Queue())
        PacketIO::DispatchQueued(*NetManager::Queue());
    if (Tools::ProbedReplyCount() == replies)
        return false;
    replies = Tools::ProbedReplyCount();
    return true;
}

class StateScenarioTest : public ProbeLoginTest
{
protected:
    void SetUp() override
    {
        StartProbe([this](const std::string& line) { lines.push_back(line); });
        // Every window loaded and shown, as netprobe --windows all.
        for (int32_t id = 1; id <= 800; ++id)
        {
            ui.windows[id] = System::String::New("window");
            ui.shown.insert(id);
        }
    }

    // The server plays the scenario file; the client logs in to it.
    void PlayAndLogIn(const char* file)
    {
        Tools::Scenario scenario;
        std::string error;
        ASSERT_TRUE(Tools::Scenario::Load(file, scenario, error)) << error;
        Tools::ApplyScenario(server, scenario);
        ASSERT_NO_FATAL_FAILURE(LogIn());
    }

    bool Has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    bool HasPrefix(const std::string& prefix) const
    {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    }

    Lines lines;
};

TEST_F(StateScenarioTest, EveryReplyIsReportedWithWhatItChanged)
{
    ASSERT_NO_FATAL_FAILURE(PlayAndLogIn(NETPROBE_STATE_SCENARIO));

    // Every pair of modules 2-4, 6-11, 15, 19, 99 and 254 that has a handler is in the scenario.
    const std::set<int> modules = {2, 3, 4, 6, 7, 8, 9, 10, 11, 15, 19, 99, 254};
    std::set<std::pair<int, int>> handled;
    for (int main : modules)
        for (int sub = 0; sub < NetMessageQueue::kTableSize; ++sub)
            if (NetManager::Queue()->HandlerAt(main, sub))
                handled.insert({main, sub});

    // The scenario ends with an echo it does not answer: the replies are over once every handled pair
    // was reported and a second passed without another. Before that, a longer quiet is allowed, since
    // a busy machine can hold the server's pushes back for more than a second.
    const std::regex header(R"(^\((\d+),(\d+)\) \d+ bytes(.*)$)");
    std::set<std::pair<int, int>> seen;
    size_t parsed = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto quietSince = std::chrono::steady_clock::now();
    int replies = 0;
    for (;;)
    {
        const auto now = std::chrono::steady_clock::now();
        const bool allSeen = std::includes(seen.begin(), seen.end(), handled.begin(), handled.end());
        if (now >= end || now - quietSince >= std::chrono::seconds(allSeen ? 1 : 20))
            break;
        if (FrameCountingReplies(replies))
            quietSince = std::chrono::steady_clock::now();
        for (; parsed < lines.size(); ++parsed)
        {
            std::smatch m;
            if (std::regex_match(lines[parsed], m, header))
            {
                seen.insert({std::stoi(m[1]), std::stoi(m[2])});
                EXPECT_EQ(m[3].str(), "") << lines[parsed];
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    int pairs = 0;
    for (const auto& pair : handled)
    {
        ++pairs;
        EXPECT_TRUE(seen.count(pair)) << "(" << pair.first << "," << pair.second << ") is not in the scenario";
    }
    EXPECT_EQ(pairs, 249);

    // The state replies show what they changed (a role's power comes from its own record here).
    EXPECT_TRUE(HasPrefix("  role 000: id 1, level 20, star 2, step 0, status 0, power "));
    EXPECT_TRUE(HasPrefix("  role 003: id 412, level 25, star 4, step 0, status 0, power "));
    for (const char* expected : {
             "  role capacity: 0 -> 30",
             "  formation 000: value -1: empty -> value 1: role 0 at 0, role 1 at 1, role 2 at 4",
             "  bag slot 002: item 5003 x1, worn by role 1",
             "  bag capacity: 12 -> 20",
             "  currency 1: 123 -> 12500",
             "  tier: 5 (2500 points) -> 3 (2500 points)",
             "  flags: 3 main, 1 second, 0 steps with stars -> 3 main, 64 second, 40 steps with stars",
             "  counter 000: id 1500 = 9",
             "  effect 001: row 32, kind 2, gain 32, loss 0",
             "  phrases: \"\" / \"\" -> \"Onward!\" / \"Until next time\"",
             "  position: map 0 at (0.00, 0.00) -> map 101 at (12.50, -4.00)",
             "  call HomeSceneManager.StartMapEntry(101, 0, 0, false, 12.5, -4)",
         })
        EXPECT_TRUE(Has(expected)) << expected;
}

// The features the walk drives start and end without state, entries or hooks.
void ReleaseWalkedFeatures()
{
    Mod10Ctrl::Release();
    Mod15Sub3Ctrl::Release();
    Win106Ctrl::Release();
    Win110Ctrl::Release();
    Mod15Sub1Ctrl::Release();
    Mod4Sub106Ctrl::Release();
    Mod3Sub30Ctrl::Release();
    Mod15Sub1Ctrl::GetHooks() = Mod15Sub1Ctrl::Hooks{};
    ActivePackage::DailyWindowTest() = nullptr;
    Mod3Sub30Ctrl::SetAction9Listener(nullptr);
    Tools::SetStateExtension(nullptr);
}

TEST_F(StateScenarioTest, TheFeatureWalkShowsTheGroupCalendarRankingAndBout)
{
    ReleaseWalkedFeatures();
    // Only the main window is shown, as netprobe's default.
    ui.shown = {2};
    std::ostringstream tables;
    ASSERT_TRUE(Tools::LoadTableFolder(NETPROBE_FEATURE_TABLES, tables)) << tables.str();
    Tools::InstallFeatureHooks();
    Tools::SetStateExtension(&Tools::AddFeatureState);
    ASSERT_NO_FATAL_FAILURE(PlayAndLogIn(NETPROBE_FEATURE_SCENARIO));

    // A step once the last one's replies stopped for a moment and nothing is awaited; the walk is
    // over a second after its last reply.
    Tools::FeatureWalk walk(1);
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::seconds(60);
    auto lastReply = Clock::now();
    int replies = 0;
    bool walking = true;
    while (Clock::now() < end && (walking || Clock::now() - lastReply < std::chrono::seconds(1)))
    {
        if (FrameCountingReplies(replies))
            lastReply = Clock::now();
        if (LoginCtrl::Instance()->GetLoginState())
        {
            const bool quiet = Clock::now() - lastReply > std::chrono::milliseconds(200) && RequestWaitCtrl::Instance()->Count() == 0;
            walking = walk.Update(quiet, [this](const std::string& line) { lines.push_back(line); });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(walking);

    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    for (const char* expected : {
             "  calendar: 31 days, 0 claimed, today open, next day 1 -> 31 days, 3 claimed, today open, next day 4",
             "  calendar make-ups: 2 left at 0 -> 2 left at 50",
             "netprobe: searches group 5",
             "  group found: 5 \"Shu\" led by Guan",
             "  group id: 0 -> 5",
             "  group: 5 \"Shu\" level 3, 0 members -> 5 \"Shu\" level 3, 3 members",
             "  group members:  -> Guan (rank 1), Hero (rank 2), Zhang (rank 3)",
             "  group ranks: 1: 0/1, 2: 0/2, 3: 0/9 -> 1: 1/1, 2: 1/2, 3: 1/9",
             "  group own rank: 0 -> 2",
             "  group applicants: 0 -> 1",
             "  group log: 0 lines -> 1 lines",
             "  calendar marks: xxxT........................... -> xxxxT..........................",
             "  ranking own: rank 21, score 900",
             "  ranking: 3 records: 1 Zhou 3000, 2 Lu 2500, 3 Sun 2000 -> 4 records: 1 Zhou 3000, 2 Lu 2500, 3 Sun 2000, 21 Hero 900",
             "netprobe: plays a bout (rolls of seed 1)",
             "  bout: score 30 of 30, result 0 -> score 30 of 30, result 2",
             "  group: gone",
             "  group id: 5 -> 0",
         })
        EXPECT_TRUE(Has(expected)) << expected << "\n" << all;
    // The search showed the group; leaving was confirmed.
    ASSERT_FALSE(ui.dialogs.empty());
    EXPECT_EQ(ui.dialogs[0].body, "Shu (group 5, 3 members), led by Guan");
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().text, "You left the group.");
    // The bout reported its score once: the request the scenario answers with result 2.
    EXPECT_EQ(server.CountReceived(15, 4), 1);
    ReleaseWalkedFeatures();
}
} // namespace
} // namespace Game
