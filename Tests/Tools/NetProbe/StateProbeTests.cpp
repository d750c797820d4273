// The reply probe: its state differences, and the player-state scenario of the test game server
// played through a login with every reply reported.

#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Login/LoginCtrl.h"
#include "Game/Login/RequestWaitCtrl.h"
#include "Game/Login/SettingsStore.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Platform/iOS/Folders.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tools/NetProbe/StateProbe.h"
#include "Tools/NetProbe/TableFolder.h"
#include "Tools/Tables/TableTool.h"
#include "Tools/TestGameServer/Scenario.h"
#include "Tests/Support/TestFolders.h"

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

class StateScenarioTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BehaviourTest::StartEngine();
        std::string patternText = TestFolderPattern("zorvo-netprobe");
        char* pattern = patternText.data();
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Home = pattern;
        m_PreviousHome = ios::ApplicationHome();
        ios::SetApplicationHome(m_Home);
        NetManager::ResetForTests();
        ConfigTables::ResetForTests();
        ReplySink::ResetSeams();
        PlayerData::Release();
        LoginCtrl::Release();
        RequestWaitCtrl::Release();
        SettingsStore::Release();
        SetGameUi(&ui);
        // Every window loaded and shown, as netprobe --windows all.
        for (int32_t id = 1; id <= 800; ++id)
        {
            ui.windows[id] = System::String::New("window");
            ui.shown.insert(id);
        }
        NetManager::RegisterHandlers();
        Tools::UseEmptyReplyTables();
        Tools::InstallReplyProbe([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override
    {
        Tools::RemoveReplyProbe();
        NetManager::ResetForTests();
        server.Stop();
        SetGameUi(nullptr);
        PlayerData::Release();
        LoginCtrl::Release();
        RequestWaitCtrl::Release();
        SettingsStore::Release();
        ReplySink::ResetSeams();
        ConfigTables::ResetForTests();
        ios::SetApplicationHome(m_PreviousHome);
        std::filesystem::remove_all(m_Home);
    }

    bool Has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    bool HasPrefix(const std::string& prefix) const
    {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    }

    Tools::TestGameServer server;
    RecordingGameUi ui;
    Lines lines;
    std::string m_Home;
    std::string m_PreviousHome;
};

TEST_F(StateScenarioTest, EveryReplyIsReportedWithWhatItChanged)
{
    Tools::Scenario scenario;
    std::string error;
    ASSERT_TRUE(Tools::Scenario::Load(NETPROBE_STATE_SCENARIO, scenario, error)) << error;
    Tools::ApplyScenario(server, scenario);
    ASSERT_TRUE(server.Start(0));
    ConfigTables::SetServerList({{1, "Probe", "127.0.0.1:" + std::to_string(server.Port())}});
    PlayerData::Instance()->SetServerId(1);
    LoginCtrl::Instance()->LoginWithAccount("alice", "probe");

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
        BehaviourTest::Frame();
        NetManager::PumpReceive();
        if (NetManager::Queue())
            PacketIO::DispatchQueued(*NetManager::Queue());
        if (Tools::ProbedReplyCount() != replies)
        {
            replies = Tools::ProbedReplyCount();
            quietSince = std::chrono::steady_clock::now();
        }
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
} // namespace
} // namespace Game
