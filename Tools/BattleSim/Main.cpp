// battle-sim: plays a local formation battle headless, on the virtual clock, and prints every
// action as the battle flow records it.
//
//   battle-sim <tables> <battle.json> [--state r,c,s]
//   battle-sim <tables> --script <id> [--state r,c,s]
//   battle-sim <tables> --replay <scenario> [--stage id] [--state r,c,s]
//   battle-sim sample <folder>
//
// <tables> is a folder of table files as `tables json` writes them (<RowType>.bytes); a battle
// table that is missing is empty. battle.json names the battle:
//   {"own": 1, "enemies": [2, 3], "playerSlot": 0, "partnerSlot": 4, "switches": [0,0,0,0,0,0,0,0,1,0],
//    "state": [2, 0, 1], "frames": 4000}
// "own" and "enemies" are battle setup rows (the own formation and the enemy waves); "state" is the
// digit table row, cursor and step the draws start from (--state overrides it).
//
// Per action: round, part (act, assist, react), actor side/slot, action id and the random state after
// it; per hit unit: outcome, damage, heal, hit points and energy. Last: the result and the waves.
//
// --script runs the event script <id> of the folder's EffectSequenceTableRow.bytes (tween rows from
// BattleActionTableRow.bytes) as a scene trigger would start it, connected to an in-process test game
// server that answers every report (18,1), (18,2), (18,3) with (18,1) result 1. It prints each
// condition (id, result, run code), each step (index, handler, run code, report state) with the
// window and seam calls it made, each report's bytes, and the battle the script set up, traced as
// above. The server's received reports are checked against the printed ones.
//
// --replay plays a server battle: an in-process test game server plays the scenario file, the
// client asks for the stage (5:1, default 1) and plays the battle the answers describe on the virtual
// clock, on auto, traced as above. While the client waits for the server (a request awaiting its
// reply, or the round's commands sent) the clock stands still. Last, every request the server
// received, in order, in hex.
//
// `sample` writes a fixture folder it plays: <folder>/tables and <folder>/battle.json; the server
// battle it replays is Tools/TestGameServer/Scenarios/server-battle.scenario.

#include "Game/Battle/BattleCalc.h"
#include "Game/Battle/BattleFlow.h"
#include "Game/Battle/BattleScene.h"
#include "Game/Battle/BattleSupport.h"
#include "Game/Battle/BattleSetup.h"
#include "Game/Battle/BattleUnit.h"
#include "Game/Battle/BattleUnitView.h"
#include "Game/Battle/StatusEffectTable.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Data/Rows/RowTables.h"
#include "Game/Data/Tables/JsonRows.h"
#include "Game/EventScripts/EventScriptSystem.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Login/RequestWaitCtrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Module4/Module4Services.h"
#include "Game/Records/BattleActionRecords.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/UI/GameUi.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Runtime.h"
#include "Tools/HeadlessSim/HeadlessSim.h"
#include "Tools/Tables/TableTool.h"
#include "Tools/TestGameServer/Scenario.h"
#include "Tools/TestGameServer/TestGameServer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace System;
namespace fs = std::filesystem;

// Lines the script trace prints after the step that made them (window and seam calls).
std::vector<std::string> gPendingCalls;
bool gRecordUi = false;

// The battle's windows are not shown: nothing is open. In a script run the calls are traced.
class SilentGameUi final : public Game::IGameUi
{
public:
    void ShowMessage(const Ref<String>& text, int32_t type) override
    {
        Note("ShowMessage(" + Text(text) + ", " + std::to_string(type) + ")");
    }
    void ShowDialog(const Ref<String>& title, const Ref<String>& text, const Ref<String>&, std::function<void()>,
                    int32_t) override
    {
        Note("ShowDialog(" + Text(title) + ", " + Text(text) + ")");
    }
    void HideMessageBox() override {}
    void Open(int32_t id, const std::vector<int32_t>& args) override { Note("Open(" + Window(id, args) + ")"); }
    void Close(int32_t id) override { Note("Close(" + std::to_string(id) + ")"); }
    void Navigate(int32_t id, const std::vector<int32_t>& args) override { Note("Navigate(" + Window(id, args) + ")"); }
    bool IsShown(int32_t) override { return false; }
    void Back() override {}
    void BackTo(int32_t) override {}
    void ReplaceTop(int32_t id, const std::vector<int32_t>& args) override { Note("ReplaceTop(" + Window(id, args) + ")"); }
    Ref<System::Object> GetWindow(int32_t) override { return nullptr; }
    void CloseAll() override {}

private:
    static std::string Text(const Ref<String>& text) { return text.Get() ? "\"" + text->ToUtf8() + "\"" : "null"; }
    static std::string Window(int32_t id, const std::vector<int32_t>& args)
    {
        std::string out = std::to_string(id);
        for (int32_t a : args)
            out += ", " + std::to_string(a);
        return out;
    }
    static void Note(const std::string& call)
    {
        if (gRecordUi)
            gPendingCalls.push_back("ui " + call);
    }
};

// The shell around the battle is not here: no music plays, no loading screen fades, no tween
// player draws the battle's sequences (their steps are dropped, as in a tween without a player), and
// nobody listens for the connection's close.
static void InstallQuietShellHooks()
{
    Game::HomeSceneManager::Music() = [](int32_t) {};
    Game::RequestWaitCtrl::SetLoadingFadeHook([] { return false; });
    Game::BattleTween::InstallPlayerFactory([] { return std::unique_ptr<Game::IBattleSequencePlayer>(); });
    Game::NetManager::SetCloseListener([](bool) {});
}

// The engine on a clock of 20 frames a second, with event scripts able to start battles.
void SimStartEngine()
{
    StartHeadlessSim(HeadlessSimOptions{});
    Game::InstallEventScriptsForBattle();
    // The simulator has the battle and the player state without the features above them: their
    // hooks answer as nothing were there (no option, no collection entry, no formation, no menu).
    Game::PlayerHooks& player = Game::PlayerData::Hooks();
    player.CanUseOption = [](uint16_t) { return false; };
    player.SelectOptionRole = [](int32_t) {};
    player.ComputeRoleValue = [](int32_t, Game::RoleDetailRecord&, int32_t) {};
    player.CountMarkedEntries = [] { return 0; };
    player.IsEntryOpen = [](uint8_t) { return false; };
    player.CollectedEntries = [] { return std::vector<uint8_t>{}; };
    player.IsRoleInFormation = [](int32_t) { return false; };
    player.GetEntryTier = [](uint8_t) { return 0; };
    player.PartnerList = [] { return std::vector<Game::PartnerListEntry>{}; };
    Game::GetModule4Services().RefreshMenuBadges = [] {};
    // No model is drawn here: the units' animations end at once, and the rig stands at the
    // battle's camera point as in the game.
    Game::BattleModelAnimator& animator = Game::BattleUnitView::ModelAnimator();
    animator.playState = [](ZorvoEngine::GameObject&, int32_t) {};
    animator.setPose = [](ZorvoEngine::GameObject&, int32_t) {};
    animator.triggerAdvance = [](ZorvoEngine::GameObject&) {};
    animator.playArrival = [](ZorvoEngine::GameObject&, std::function<void()> done) {
        if (done)
            done();
    };
    animator.playDeath = [](ZorvoEngine::GameObject&, std::function<void()> done) {
        if (done)
            done();
    };
    Game::HomeSceneManager::Battle().cameraPoint = [] { return Game::BattleScene::Instance()->cameraBase; };
    Game::HomeSceneManager::Battle().resetBattle = [] { Game::BattleScene::Instance()->ResetBattle(); };
    InstallQuietShellHooks();
}

// ---- Files ----

bool ReadBytes(const fs::path& path, std::string& out)
{
    std::ifstream f(path, std::ios::binary);
    if (!f)
        return false;
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return static_cast<bool>(f) || f.eof();
}

bool WriteBytes(const fs::path& path, const uint8_t* data, size_t size)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closed here so that a write the disk refuses at the flush is reported, not lost.
    f.close();
    return !f.fail();
}

std::string Describe(const ManagedException& e)
{
    Ref<String> message = e.Get()->get_Message();
    return std::string(e.Get()->GetClass()->name) + ": " + (message.Get() ? message->ToUtf8() : std::string());
}

// ---- The battle's tables ----

using Install = std::function<void(const Ref<System::Object>& rows)>;

template<class R>
Install Into(void (*fill)(const Ref<Array<R>>&))
{
    return [fill](const Ref<System::Object>& rows) { fill(Ref<Array<R>>(static_cast<Array<R>*>(rows.Get()))); };
}

struct BattleTable
{
    const char* rowType;
    Install install;
};

// The tables a battle reads, with the fills the battle calculation and manager look them up in.
const std::vector<BattleTable>& BattleTables()
{
    using Game::ConfigTables;
    static const std::vector<BattleTable> tables = {
        {"BattleActionRow", Into<Game::BattleActionRow>(&ConfigTables::FillBattleActionRows)},
        {"EffectSetRow", Into<Game::EffectSetRow>(&ConfigTables::FillEffectSetRows)},
        {"ActorEffectRow", Into<Game::ActorEffectRow>(&ConfigTables::BuildChanceTable)},
        {"RandomSequenceRow", Into<Game::RandomSequenceRow>(&ConfigTables::BuildByteSequenceTable)},
        {"RoleAttrRow", Into<Game::RoleAttrRow>(&ConfigTables::FillRoleAttrRows)},
        {"LevelRow", Into<Game::LevelRow>(&ConfigTables::BuildLevelTable)},
        {"BattleUnitRow", Into<Game::BattleUnitRow>(&ConfigTables::BuildBattleUnitTable)},
        {"EffectRow", Into<Game::EffectRow>(&ConfigTables::BuildEffectTable)},
        {"BattleSetupRow", Into<Game::BattleSetupRow>(&ConfigTables::BuildBattleEntryTable)},
        {"BattleSceneRow", Into<Game::BattleSceneRow>(&ConfigTables::BuildBattleSceneTable)},
        {"BattleGroupRow", Into<Game::BattleGroupRow>(&ConfigTables::BuildBattleConditionTable)},
        {"EffectDisplayRow", Into<Game::EffectDisplayRow>(&ConfigTables::BuildEffectDisplayTable)},
        // The player's roles of a server battle: role rows and the attribute coefficients.
        {"RoleRow", Into<Game::RoleRow>(&ConfigTables::BuildRoleTable)},
        {"StatCoefficientRow", Into<Game::StatCoefficientRow>(&ConfigTables::BuildRecordConversionTable)},
        {"StageRow", Into<Game::StageRow>(&ConfigTables::BuildStageTable)},
        // The event scripts and the tween rows their steps play.
        {"EffectSequenceTableRow", Into<Game::EffectSequenceTableRow>(&ConfigTables::BuildEffectSequenceTable)},
        {"BattleActionTableRow", Into<Game::BattleActionTableRow>(&ConfigTables::BuildTweenTable)},
    };
    return tables;
}

// Loads every battle table of the folder; a missing file gives an empty table. Answers false, with
// the table and its error on err, for a file that does not read.
bool LoadBattleTables(const fs::path& folder)
{
    for (const BattleTable& table : BattleTables())
    {
        const Game::RowTableFormat* format = Game::FindRowTableFormat(table.rowType);
        if (format == nullptr)
        {
            std::fprintf(stderr, "battle-sim: %s: no such row type\n", table.rowType);
            return false;
        }
        const fs::path path = folder / (std::string(table.rowType) + ".bytes");
        std::string bytes;
        if (!fs::is_regular_file(path))
        {
            table.install(format->emptyRows());
            continue;
        }
        if (!ReadBytes(path, bytes) || bytes.size() > static_cast<size_t>(INT32_MAX))
        {
            std::fprintf(stderr, "battle-sim: cannot read %s\n", path.string().c_str());
            return false;
        }
        try
        {
            Ref<Array<uint8_t>> block = Array<uint8_t>::New(static_cast<int32_t>(bytes.size()));
            std::copy(bytes.begin(), bytes.end(), block->Data());
            if (format->compressed)
            {
                block = Game::PacketIO::Inflate(block, 0, block->GetLength(), Game::PacketIO::kDefaultInflateCap);
                if (!block.Get())
                {
                    std::fprintf(stderr, "battle-sim: %s: the compressed block cannot be inflated\n", table.rowType);
                    return false;
                }
            }
            table.install(format->readRows(block));
        }
        catch (const ManagedException& e)
        {
            std::fprintf(stderr, "battle-sim: %s: %s\n", table.rowType, Describe(e).c_str());
            return false;
        }
    }
    return true;
}

// ---- The battle description ----

struct BattlePlan
{
    uint16_t own = 0;
    std::vector<uint16_t> enemies;
    uint8_t playerSlot = 0;
    uint8_t partnerSlot = 0;
    uint8_t switches[10] = {};
    uint32_t state[3] = {1, 0, 1};
    int32_t frames = 4000;
};

// Reads battle.json; raises the JSON reader's errors (FormatException, OverflowException).
BattlePlan ReadBattlePlan(const std::string& text)
{
    BattlePlan plan;
    // The game's JSON reader takes arrays of rows: the description is read as a one-row array.
    const std::string rows = "[" + text + "\n]";
    Game::JsonDocument document(reinterpret_cast<const uint8_t*>(rows.data()), rows.size());
    if (document.Root().Length() != 1)
        ThrowFormatException("The battle is no JSON object.");
    const Game::JsonNode root = document.Root().At(0);
    root.RequireObject();
    Game::JsonNode node;
    if (root.Member("own", node))
        plan.own = static_cast<uint16_t>(node.Integer(0, 65535));
    if (root.Member("enemies", node))
        for (int32_t i = 0; i < node.Length(); ++i)
            plan.enemies.push_back(static_cast<uint16_t>(node.At(i).Integer(0, 65535)));
    if (root.Member("playerSlot", node))
        plan.playerSlot = static_cast<uint8_t>(node.Integer(0, 255));
    if (root.Member("partnerSlot", node))
        plan.partnerSlot = static_cast<uint8_t>(node.Integer(0, 255));
    if (root.Member("switches", node))
    {
        if (node.Length() > 10)
            Game::ThrowJsonArrayTooLong("switches", 10);
        for (int32_t i = 0; i < node.Length(); ++i)
            plan.switches[i] = static_cast<uint8_t>(node.At(i).Integer(0, 255));
    }
    if (root.Member("state", node))
    {
        if (node.Length() > 3)
            Game::ThrowJsonArrayTooLong("state", 3);
        for (int32_t i = 0; i < node.Length(); ++i)
            plan.state[i] = static_cast<uint32_t>(node.At(i).Integer(0, 255));
    }
    if (root.Member("frames", node))
        plan.frames = static_cast<int32_t>(node.Integer(1, 10000000));
    return plan;
}

// "r,c,s", each 0-255.
bool ParseState(const std::string& text, uint32_t state[3])
{
    std::istringstream in(text);
    std::string part;
    int32_t n = 0;
    while (std::getline(in, part, ','))
    {
        if (n >= 3 || part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string::npos)
            return false;
        const int v = std::stoi(part);
        if (v > 255)
            return false;
        state[n++] = static_cast<uint32_t>(v);
    }
    return n == 3;
}

// The state given with --state (when given) read into state, and the tables folder there: 0, or the
// exit code after saying what is wrong.
int CheckStateAndTables(const std::string& stateText, uint32_t state[3], const fs::path& tablesFolder)
{
    if (!stateText.empty() && !ParseState(stateText, state))
    {
        std::fprintf(stderr, "battle-sim: --state wants three numbers 0-255: r,c,s\n");
        return 2;
    }
    if (!fs::is_directory(tablesFolder))
    {
        std::fprintf(stderr, "battle-sim: %s is no folder\n", tablesFolder.string().c_str());
        return 1;
    }
    return 0;
}

// The battle calculation over the tables, its messages going to ui: false when a table cannot load.
bool StartBattleCalc(SilentGameUi& ui, const fs::path& tablesFolder)
{
    Game::SetGameUi(&ui);
    Game::BattleCalc::InitHandlerTable();
    Game::StatusEffectTable::Init();
    return LoadBattleTables(tablesFolder);
}

// The test game server listening on a free port of this machine, and the game connected to it:
// false after saying which failed.
bool StartAndConnect(Tools::TestGameServer& server)
{
    if (!server.Start(0))
    {
        std::fprintf(stderr, "battle-sim: the test game server cannot listen\n");
        return false;
    }
    Game::NetManager::RegisterHandlers();
    bool connected = false;
    Game::NetManager::Connect("127.0.0.1", server.Port(), true, [&](bool ok) { connected = ok; });
    if (!connected)
    {
        std::fprintf(stderr, "battle-sim: cannot connect to the test game server\n");
        return false;
    }
    return true;
}

// ---- The trace ----

void PrintFightRecord(int32_t round, const Game::sFightInfo& info)
{
    static const char* const kLabels[3] = {"act", "assist", "react"};
    for (int32_t p = 0; p < 3; ++p)
    {
        const Game::FightPart& part = info.parts[p];
        if (!part.InUse())
            continue;
        std::printf("round %d %s %d/%d action %u state %d,%d,%d\n", round, kLabels[p], part.side + 1, part.slot + 1,
                    static_cast<unsigned>(part.row->id), part.randomState & 0xFF, part.randomState >> 8,
                    static_cast<int>(part.randomStep));
        if (part.targets)
            for (const Game::TargetResult& t : *part.targets)
                std::printf("  target %d/%d outcome %d damage %d heal %d hp %u en %d\n", t.side + 1, t.slot + 1,
                            static_cast<int>(t.outcome), t.damageDealt, t.healAmount, t.hp, t.energy);
    }
}

// The battle flow playing on its own, each fight's record printed as it comes and counted in actions
// (until its onFightRecord is cleared).
Game::BattleFlow* TraceFights(int32_t& actions)
{
    Game::BattleFlow* flow = Game::BattleFlow::Instance().Get();
    flow->onFightRecord = [flow, &actions](const Game::sFightInfo& info) {
        ++actions;
        PrintFightRecord(flow->GetRound(), info);
    };
    flow->SetAuto(true);
    return flow;
}

// Plays a battle with its fights traced: false when it stops on a managed exception, which is reported
// and takes the UI down. The trace ends either way.
template<class Play>
bool PlayTraced(Game::BattleFlow* flow, Play play)
{
    try
    {
        play();
    }
    catch (const ManagedException& e)
    {
        std::fprintf(stderr, "battle-sim: the battle stopped: %s\n", Describe(e).c_str());
        flow->onFightRecord = nullptr;
        Game::SetGameUi(nullptr);
        return false;
    }
    flow->onFightRecord = nullptr;
    return true;
}

int PlayBattle(const fs::path& tablesFolder, const fs::path& battleFile, const std::string& stateText)
{
    std::string text;
    if (!ReadBytes(battleFile, text))
    {
        std::fprintf(stderr, "battle-sim: cannot read %s\n", battleFile.string().c_str());
        return 1;
    }
    BattlePlan plan;
    try
    {
        plan = ReadBattlePlan(text);
    }
    catch (const ManagedException& e)
    {
        std::fprintf(stderr, "battle-sim: %s: %s\n", battleFile.string().c_str(), Describe(e).c_str());
        return 1;
    }
    if (const int code = CheckStateAndTables(stateText, plan.state, tablesFolder))
        return code;

    SimStartEngine();
    SilentGameUi ui;
    if (!StartBattleCalc(ui, tablesFolder))
        return 1;
    Game::PlayerData::Instance()->SetRandomState(plan.state[0] | plan.state[1] << 8 | plan.state[2] << 16);

    Game::BattleScene* scene = Game::BattleScene::Instance().Get();
    int32_t actions = 0;
    Game::BattleFlow* flow = TraceFights(actions);
    Game::BattleSwitches switches{};
    switches.Switch0 = plan.switches[0];
    switches.Switch1 = plan.switches[1];
    switches.Switch2 = plan.switches[2];
    switches.Switch3 = plan.switches[3];
    switches.Switch4 = plan.switches[4];
    switches.Switch5 = plan.switches[5];
    switches.Switch6 = plan.switches[6];
    switches.Switch7 = plan.switches[7];
    switches.Switch8 = plan.switches[8];
    switches.Switch9 = plan.switches[9];
    auto play = [&]
    {
        scene->StartLocalBattle(switches, plan.playerSlot, plan.partnerSlot, plan.own, plan.enemies);
        for (int32_t frame = 0; frame < plan.frames; ++frame)
        {
            HeadlessSimFrame();
            if (!scene->IsRunning())
                break;
        }
    };
    if (!PlayTraced(flow, play))
        return 1;
    Game::SetGameUi(nullptr);
    const uint32_t state = Game::PlayerData::Instance()->GetRandomState();
    if (scene->IsRunning())
    {
        std::printf("the battle did not end within %d frames (%d actions)\n", plan.frames, actions);
        return 1;
    }
    std::printf("result %d after %d actions, %d waves, state %u,%u,%u\n", static_cast<int>(scene->result), actions,
                static_cast<int>(scene->waveIndex), state & 0xFF, (state >> 8) & 0xFF, (state >> 16) & 0xFF);
    return 0;
}

// ---- Event scripts ----

std::string Hex(const uint8_t* bytes, size_t length)
{
    static const char* const kDigits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < length; ++i)
    {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 15];
    }
    return out.empty() ? "-" : out;
}

void FlushCalls(const std::string& indent)
{
    for (const Game::ReplyCall& call : Game::ReplySink::Take())
        gPendingCalls.push_back("call " + call.ToString());
    for (const std::string& line : gPendingCalls)
        std::printf("%s  %s\n", indent.c_str(), line.c_str());
    gPendingCalls.clear();
}

// Prints the script run as it happens; keeps the reports for the check against the server.
class ScriptTrace final : public Game::EventScriptObserver
{
public:
    void OnCondition(int32_t id, bool result, int32_t code) override
    {
        std::printf("%scondition %d %s code %d\n", Indent().c_str(), id, result ? "true" : "false", code);
    }
    void OnStep(int32_t index, int32_t handler, int32_t depth, int32_t code, uint8_t state) override
    {
        const std::string indent(static_cast<size_t>(depth > 1 ? depth - 1 : 0) * 2, ' ');
        std::printf("%sstep %d (%d) code %d state %d\n", indent.c_str(), index, handler, code, static_cast<int>(state));
        FlushCalls(indent);
    }
    void OnReport(uint8_t main, uint8_t sub, const uint8_t* payload, int32_t length) override
    {
        const size_t n = payload && length > 0 ? static_cast<size_t>(length) : 0;
        std::printf("report %d,%d %s\n", main, sub, Hex(payload, n).c_str());
        reports.push_back({sub, Tools::Bytes(payload, payload + n)});
    }

    std::vector<std::pair<uint8_t, Tools::Bytes>> reports;

private:
    static std::string Indent()
    {
        const int32_t depth = Game::EventScriptSystem::Instance()->Context().depth;
        return std::string(static_cast<size_t>(depth) * 2, ' ');
    }
};


// While the runner waits for the server's answer to a report (state 5), the game clock stands
// still: the answer is taken in real time, at most 5 seconds, so the trace does not depend on how
// fast the server answers.
void AwaitAnswer(Game::EventScriptSystem* scripts)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (scripts->IsScriptRunning() && scripts->GetState() == 5 && std::chrono::steady_clock::now() < end)
    {
        HeadlessSimPumpNetwork();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

int RunScript(const fs::path& tablesFolder, int32_t scriptId, const std::string& stateText)
{
    uint32_t state[3] = {1, 0, 1};
    if (const int code = CheckStateAndTables(stateText, state, tablesFolder))
        return code;

    SimStartEngine();
    SilentGameUi ui;
    if (!StartBattleCalc(ui, tablesFolder))
        return 1;
    if (Game::ConfigTables::GetEffectSequenceRow(scriptId).Id < 1)
    {
        std::fprintf(stderr, "battle-sim: no script %d in %s\n", scriptId,
                     (tablesFolder / "EffectSequenceTableRow.bytes").string().c_str());
        return 1;
    }
    Game::PlayerData::Instance()->SetRandomState(state[0] | state[1] << 8 | state[2] << 16);

    // The server: every report is answered with (18,1) result 1 (go on with the next request).
    Tools::TestGameServer server;
    const Tools::Bytes goOn = Tools::TestGameServer::Frame(18, 1, {1});
    for (uint8_t sub : {1, 2, 3})
        server.SetReply(18, sub, std::vector<Tools::Bytes>{goOn});
    if (!StartAndConnect(server))
        return 1;

    Game::HomeSceneManager::Instance()->sceneReady = true;
    Game::EventScriptSystem* scripts = Game::EventScriptSystem::Instance();
    Game::BattleScene* scene = Game::BattleScene::Instance().Get();
    Game::BattleFlow* flow = Game::BattleFlow::Instance().Get();
    int32_t actions = 0;
    bool battled = false;
    flow->onFightRecord = [&](const Game::sFightInfo& info) {
        ++actions;
        PrintFightRecord(flow->GetRound(), info);
    };
    flow->SetAuto(true);
    ScriptTrace trace;
    Game::EventScriptObserver::Install(&trace);
    gRecordUi = true;
    Game::ReplySink::Clear();
    int32_t frames = 0;
    constexpr int32_t kFrames = 20000;
    bool ended = false;
    // The script's end and the start of its battle, each once, with the calls made up to then; the
    // battle's own window calls are not traced.
    auto observe = [&] {
        if (!ended && !scripts->IsScriptRunning())
        {
            ended = true;
            std::printf("script ended, code %d state %d, %zu queued actions\n", scripts->GetCode(),
                        static_cast<int>(scripts->GetState()), scripts->QueuedTweens().size());
        }
        if (!battled && scene->IsRunning())
        {
            battled = true;
            std::printf("battle\n");
        }
        if (gRecordUi)
            FlushCalls("");
        if (battled)
            gRecordUi = false;
    };
    try
    {
        std::printf("script %d\n", scriptId);
        scripts->StartScript(nullptr, scriptId, 1, 255, 0);
        observe();
        AwaitAnswer(scripts);
        observe();
        while (frames < kFrames && (scripts->IsScriptRunning() || scene->IsRunning()))
        {
            HeadlessSimFrame();
            HeadlessSimPumpNetwork();
            ++frames;
            observe();
            AwaitAnswer(scripts);
            observe();
        }
    }
    catch (const ManagedException& e)
    {
        std::fprintf(stderr, "battle-sim: the script stopped: %s\n", Describe(e).c_str());
        Game::EventScriptObserver::Install(nullptr);
        return 1;
    }
    Game::EventScriptObserver::Install(nullptr);
    gRecordUi = false;
    flow->onFightRecord = nullptr;
    Game::ReplySink::Clear();
    if (scripts->IsScriptRunning() || scene->IsRunning())
    {
        std::printf("the script did not end within %d frames\n", kFrames);
        Game::SetGameUi(nullptr);
        return 1;
    }
    if (battled)
    {
        const uint32_t after = Game::PlayerData::Instance()->GetRandomState();
        std::printf("result %d after %d actions, %d waves, state %u,%u,%u\n", static_cast<int>(scene->result), actions,
                    static_cast<int>(scene->waveIndex), after & 0xFF, (after >> 8) & 0xFF, (after >> 16) & 0xFF);
    }

    // What the server received of module 18 is what was printed, in order.
    int32_t expected[256] = {};
    for (const auto& report : trace.reports)
        ++expected[report.first];
    for (int32_t sub = 0; sub < 256; ++sub)
        if (expected[sub] > 0 && !server.WaitFor(18, static_cast<uint8_t>(sub), expected[sub], 3000))
        {
            std::printf("the server did not receive the reports (18,%d)\n", sub);
            Game::SetGameUi(nullptr);
            return 1;
        }
    std::vector<std::pair<uint8_t, Tools::Bytes>> received;
    for (const Tools::ReceivedFrame& frame : server.Received())
        if (frame.main == 18)
            received.push_back({frame.sub, frame.payload});
    Game::NetManager::Close();
    server.Stop();
    Game::SetGameUi(nullptr);
    if (received != trace.reports)
    {
        std::printf("the server received other reports than these\n");
        return 1;
    }
    std::printf("the server received %zu reports\n", received.size());
    return 0;
}

// ---- Server battles ----

bool ClientWaits()
{
    return Game::NetManager::IsAwaitingReply() || Game::BattleFlow::Instance()->GetState() == Game::BattleFlow::WaitingServer;
}

// Takes the server's answers in real time (at most 5 seconds) while the client waits for them.
void AwaitServer()
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (ClientWaits() && Game::NetManager::Queue() && std::chrono::steady_clock::now() < end)
    {
        HeadlessSimPumpNetwork();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

int ReplayBattle(const fs::path& tablesFolder, const fs::path& scenarioFile, int32_t stageId, const std::string& stateText)
{
    uint32_t state[3] = {1, 0, 1};
    if (const int code = CheckStateAndTables(stateText, state, tablesFolder))
        return code;
    Tools::Scenario scenario;
    std::string error;
    if (!Tools::Scenario::Load(scenarioFile.string(), scenario, error))
    {
        std::fprintf(stderr, "battle-sim: %s: %s\n", scenarioFile.string().c_str(), error.c_str());
        return 1;
    }

    SimStartEngine();
    SilentGameUi ui;
    Game::SetGameUi(&ui);
    Game::RegisterBattle();
    if (!LoadBattleTables(tablesFolder))
        return 1;
    Game::PlayerData::Instance()->SetRandomState(state[0] | state[1] << 8 | state[2] << 16);

    Tools::TestGameServer server;
    Tools::ApplyScenario(server, scenario);
    if (!StartAndConnect(server))
        return 1;

    Game::BattleScene* scene = Game::BattleScene::Instance().Get();
    int32_t actions = 0;
    Game::BattleFlow* flow = TraceFights(actions);
    constexpr int32_t kFrames = 20000;
    bool started = false;
    auto play = [&]
    {
        scene->RequestStage(stageId);
        AwaitServer();
        for (int32_t frame = 0; frame < kFrames && Game::NetManager::Queue(); ++frame)
        {
            started = started || scene->IsRunning();
            if (started && !scene->IsRunning())
                break;
            HeadlessSimFrame();
            HeadlessSimPumpNetwork();
            AwaitServer();
        }
    };
    if (!PlayTraced(flow, play))
        return 1;
    const bool connectedAtEnd = Game::NetManager::Queue() != nullptr;
    // Every request has reached the server before the list is printed: one more frame the
    // scenario leaves unanswered closes the list.
    Game::PacketIO::BeginRequest();
    Game::NetManager::SendRequest(0, 1, false);
    server.WaitFor(0, 1, 1, 3000);
    Game::NetManager::Close();
    server.Stop();
    Game::SetGameUi(nullptr);
    const uint32_t after = Game::PlayerData::Instance()->GetRandomState();
    int exitCode = 0;
    if (!started)
    {
        std::printf("the battle did not start\n");
        exitCode = 1;
    }
    else if (scene->IsRunning())
    {
        std::printf("the battle did not end within %d frames (%d actions)\n", kFrames, actions);
        exitCode = 1;
    }
    else
        std::printf("result %d after %d actions, state %u,%u,%u\n", static_cast<int>(scene->result), actions, after & 0xFF,
                    (after >> 8) & 0xFF, (after >> 16) & 0xFF);
    if (!connectedAtEnd)
    {
        std::printf("the connection was dropped\n");
        exitCode = 1;
    }
    std::printf("requests\n");
    for (const Tools::ReceivedFrame& frame : server.Received())
        if (frame.main != 0)
            std::printf("  %d,%d %s\n", frame.main, frame.sub, Hex(frame.payload.data(), frame.payload.size()).c_str());
    return exitCode;
}

// ---- The sample fixture ----

std::string DigitRowsJson()
{
    // Row 1: the digits 0-99 in order; row 2: a scrambled order of them.
    std::string j = "[{\"id\":1,\"values\":[";
    for (int32_t i = 0; i < 100; ++i)
        j += (i ? "," : "") + std::to_string(i);
    j += "]},{\"id\":2,\"values\":[";
    for (int32_t i = 0; i < 100; ++i)
        j += (i ? "," : "") + std::to_string((i * 37 + 11) % 100);
    return j + "]}]";
}

// A condition or step array: 31 values, element 0 the handler id, the given positions set and
// every other one unset.
std::string ScriptArray(int32_t id, std::initializer_list<std::pair<int32_t, int32_t>> set = {})
{
    int32_t values[31];
    std::fill(std::begin(values), std::end(values), Game::kScriptUnset);
    values[0] = id;
    for (const auto& [at, value] : set)
        values[at] = value;
    std::string j = "{\"values\":[";
    for (int32_t i = 0; i < 31; ++i)
        j += (i ? "," : "") + std::to_string(values[i]);
    return j + "]}";
}

struct SampleScript
{
    int32_t id;
    int32_t kind;
    std::vector<std::array<int32_t, 6>> stages; // conditions, pass steps, fail steps (first, last)
    std::vector<std::string> conditions;
    std::vector<std::string> steps;
};

std::string ScriptRowsJson()
{
    const std::vector<SampleScript> scripts = {
        // 1: the first time (flag 501 not set) it sets the flag, plays a sound and sets up the sample
        // battle, which starts when the script ends; afterwards it leaves the decision to the server.
        {1,
         2,
         {{0, 0, 0, 2, 3, 3}},
         {ScriptArray(114, {{1, 1}, {2, 1}, {6, 501}, {11, 0}})},
         {ScriptArray(299, {{1, 501}, {2, 1}}), ScriptArray(273, {{1, 1050}}),
          ScriptArray(297, {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 1}, {11, 2}, {12, 1}, {13, 5},
                            {14, 1}, {15, 1}, {16, 2}, {17, 3}}),
          ScriptArray(230)}},
        // 2: a local step, then a server step: reported with (18,1).
        {2, 2, {{0, 0, 0, 1, 255, 255}}, {ScriptArray(1)}, {ScriptArray(299, {{1, 502}, {2, 1}}), ScriptArray(230)}},
        // 3: its stage names a step it does not have: broken, reported with (18,254).
        {3, 2, {{0, 0, 0, 3, 255, 255}}, {ScriptArray(1)}, {ScriptArray(273, {{1, 1051}})}},
        // 4: plays tween row 7 (two staged actions) and moves on to its second stage.
        {4,
         2,
         {{0, 0, 0, 1, 255, 255}, {1, 1, 2, 2, 255, 255}},
         {ScriptArray(1), ScriptArray(114, {{1, 1}, {2, 1}, {6, 503}, {11, 0}})},
         {ScriptArray(301, {{1, 7}}), ScriptArray(3, {{1, 1}}), ScriptArray(299, {{1, 503}, {2, 1}})}},
    };
    std::string j = "[";
    for (size_t n = 0; n < scripts.size(); ++n)
    {
        const SampleScript& script = scripts[n];
        j += n ? "," : "";
        j += "{\"id\":" + std::to_string(script.id) + ",\"kind\":" + std::to_string(script.kind) +
             ",\"stepCount\":" + std::to_string(script.stages.size()) +
             ",\"listACount\":" + std::to_string(script.conditions.size()) +
             ",\"listBCount\":" + std::to_string(script.steps.size()) + ",\"steps\":[";
        for (size_t i = 0; i < script.stages.size(); ++i)
        {
            j += i ? "," : "";
            j += "{";
            for (int32_t v = 0; v < 6; ++v)
                j += (v ? "," : "") + ("\"value" + std::to_string(v + 1) + "\":") + std::to_string(script.stages[i][v]);
            j += "}";
        }
        j += "],\"listA\":[";
        for (size_t i = 0; i < script.conditions.size(); ++i)
            j += (i ? "," : "") + script.conditions[i];
        j += "],\"listB\":[";
        for (size_t i = 0; i < script.steps.size(); ++i)
            j += (i ? "," : "") + script.steps[i];
        j += "]}";
    }
    return j + "]";
}

// Two own units with a strong attack against two waves of weaker enemies.
const std::vector<std::pair<const char*, std::string>>& SampleTables()
{
    static const std::vector<std::pair<const char*, std::string>> tables = {
        {"BattleActionRow", R"([{"id":5,"kind":1,"value10":9,"flagBits":255,"value15":80,"effectSetId":90},
                               {"id":6,"kind":1,"value10":9,"flagBits":255,"value15":90,"effectSetId":90},
                               {"id":128,"kind":1,"value10":9,"flagBits":255,"value15":255}])"},
        {"EffectSetRow", R"([{"id":90,"entries":[{"op":1,"param1":10000}]}])"},
        {"ActorEffectRow", "[]"},
        {"RandomSequenceRow", DigitRowsJson()},
        {"RoleAttrRow", R"([{"id":1,"attr6":30,"attr9":60,"attr11":5,"attr26":30},
                           {"id":2,"attr6":9,"attr9":90,"attr11":6,"attr26":30},
                           {"id":3,"attr6":2,"attr9":14,"attr11":2,"attr26":30}])"},
        {"LevelRow", R"([{"level":5,"threshold6":276200}])"},
        {"BattleUnitRow", R"([{"id":40,"level":5,"attrRowId":1,"attrRowId2":1,"value13":5},
                             {"id":41,"level":5,"attrRowId":2,"attrRowId2":2,"value13":5},
                             {"id":42,"level":5,"attrRowId":3,"attrRowId2":3,"value13":5}])"},
        {"EffectRow", R"([{"id":900,"displayId":77}])"},
        {"BattleSetupRow", R"([{"id":1,"slots":[{"marker":900,"unitId":40},{},{},{},{"marker":900,"unitId":40}]},
                              {"id":2,"slots":[{},{"marker":900,"unitId":41},{"marker":900,"unitId":41}]},
                              {"id":3,"slots":[{},{},{},{"marker":900,"unitId":41}]},
                              {"id":4,"slots":[{},{"marker":900,"unitId":42},{},{},{"marker":900,"unitId":42}]}])"},
        {"BattleSceneRow", R"([{"id":1,"slots":[1]}])"},
        {"BattleGroupRow", "[]"},
        {"EffectDisplayRow", "[]"},
        // Role 1 (the player's main role in the server battle): attribute row 1, type 1.
        {"RoleRow", R"([{"id":1,"attrRowId":1,"type":1,"appearanceIds":[77]}])"},
        {"StatCoefficientRow", R"([{"id":1,"coefficients":[100,100,100,100,100,100,100,100,100,100,0,0,0,0,0,0,0,0,0]}])"},
        {"StageRow", R"([{"id":1}])"},
        {"EffectSequenceTableRow", ScriptRowsJson()},
        // Tween row 7: two staged actions the script of id 4 plays.
        {"BattleActionTableRow", R"([{"Id":7,"Group":1,"Count":2,"Actions":[{"Kind":3,"Sub":1,"Value1":100,"Byte1":1},
                                                                         {"Kind":4,"Value1":250}]}])"},
    };
    return tables;
}

const char* const kSampleBattle =
    R"({"own": 1, "enemies": [2, 3], "playerSlot": 0, "partnerSlot": 4, "switches": [0, 0, 0, 0, 0, 0, 0, 0, 1, 0],
  "state": [2, 0, 1], "frames": 4000}
)";

int WriteSample(const fs::path& folder)
{
    std::error_code ec;
    fs::create_directories(folder / "tables", ec);
    for (const auto& [rowType, json] : SampleTables())
    {
        try
        {
            Ref<Array<uint8_t>> file = Tools::TableFileFromJson(rowType, json);
            const fs::path path = folder / "tables" / (std::string(rowType) + ".bytes");
            if (!WriteBytes(path, file->Data(), static_cast<size_t>(file->GetLength())))
            {
                std::fprintf(stderr, "battle-sim: cannot write %s\n", path.string().c_str());
                return 1;
            }
        }
        catch (const ManagedException& e)
        {
            std::fprintf(stderr, "battle-sim: %s: %s\n", rowType, Describe(e).c_str());
            return 1;
        }
    }
    const std::string battle = kSampleBattle;
    if (!WriteBytes(folder / "battle.json", reinterpret_cast<const uint8_t*>(battle.data()), battle.size()))
    {
        std::fprintf(stderr, "battle-sim: cannot write %s\n", (folder / "battle.json").string().c_str());
        return 1;
    }
    std::printf("wrote %s\n", folder.string().c_str());
    return 0;
}

int Usage()
{
    std::fprintf(stderr, "usage: battle-sim <tables> <battle.json> [--state r,c,s] | battle-sim <tables> --script <id> "
                         "[--state r,c,s] | battle-sim <tables> --replay <scenario> [--stage id] [--state r,c,s] | "
                         "battle-sim sample <folder>\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "sample")
        return WriteSample(args[1]);
    std::string state;
    std::string script;
    std::string replay;
    std::string stage = "1";
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i)
    {
        if (args[i] == "--state" && i + 1 < args.size())
            state = args[++i];
        else if (args[i] == "--script" && i + 1 < args.size())
            script = args[++i];
        else if (args[i] == "--replay" && i + 1 < args.size())
            replay = args[++i];
        else if (args[i] == "--stage" && i + 1 < args.size())
            stage = args[++i];
        else if (args[i].rfind("--", 0) == 0)
            return Usage();
        else
            positional.push_back(args[i]);
    }
    if (state.empty() && std::find(args.begin(), args.end(), "--state") != args.end())
        return Usage();
    if (!replay.empty())
    {
        if (!script.empty() || positional.size() != 1 || stage.empty() || stage.size() > 9 ||
            stage.find_first_not_of("0123456789") != std::string::npos || std::stoi(stage) == 0)
            return Usage();
        return ReplayBattle(positional[0], replay, std::stoi(stage), state);
    }
    if (!script.empty())
    {
        if (positional.size() != 1 || script.size() > 9 || script.find_first_not_of("0123456789") != std::string::npos)
            return Usage();
        return RunScript(positional[0], std::stoi(script), state);
    }
    if (positional.size() != 2)
        return Usage();
    return PlayBattle(positional[0], positional[1], state);
}
