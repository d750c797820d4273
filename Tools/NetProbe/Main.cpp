// netprobe: logs in to a game server headless and prints every reply it gets with what the reply
// changed in the player's state (roles with their computed power, amounts, flag counts, formations,
// bag, counters, effects, position) and the calls it made into features not built yet.
//
//   netprobe [--account NAME] [--password PW] [--windows 2,25,...|all] [--seconds N] HOST:PORT
//   netprobe [options] --scenario FILE      (a test game server in this process plays FILE)
//   netprobe --tables DIR ...                (the game tables of DIR: <RowType>.bytes or .json)
//   netprobe --features [--seed N] ...       (walks the player group and the module-15 features)
//
// The windows named by --windows (default: the main window 2; "all": windows 1-800) count as loaded
// and shown from the start; windows the game opens count from then on. Without --tables the probe
// has no game tables: the tables the replies look rows up in are empty, so a role's power comes
// from its own record; with it the tables of the folder are loaded as start-up loads them. A
// scenario's "client" lines are steps the probe takes once in the game, one after another when
// the replies to the step before have come (Tools/NetProbe/FeatureSteps.h); boxes the game shows
// are printed and wait for a "confirm" step. With --features the replies also show the group,
// calendar, ranking and bout state, and once in game the probe walks them
// (Tools/NetProbe/FeatureProbe.h), a step each time the last one's requests were answered. The
// probe ends when no reply came for two seconds after the login, the last step and the walk, or
// after --seconds (default 60).

#include "Classes/Zorvo/Preferences.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Login/LoginCtrl.h"
#include "Game/Login/RequestWaitCtrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Player/PlayerData.h"
#include "Game/UI/GameUi.h"
#include "Platform/Managed/Runtime.h"
#include "Tools/HeadlessSim/HeadlessSim.h"
#include "Game/Bag/Inventory.h"
#include "Tools/NetProbe/FeatureProbe.h"
#include "Tools/NetProbe/FeatureSteps.h"
#include "Tools/NetProbe/StateProbe.h"
#include "Tools/NetProbe/TableFolder.h"
#include "Tools/TestGameServer/Scenario.h"

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
// "--windows all" loads and shows windows 1 to this.
constexpr int32_t kLastWindow = 800;

// The windows and messages of the game, kept as lines for the reply that caused them.
class ProbeGameUi final : public Game::IGameUi
{
public:
    void ShowMessage(const System::Ref<System::String>& text, int32_t type) override
    {
        notes.push_back("message (type " + std::to_string(type) + "): " + Text(text));
    }
    void ShowDialog(const System::Ref<System::String>& title, const System::Ref<System::String>& body,
                    const System::Ref<System::String>& label, std::function<void()> onButton, int32_t) override
    {
        notes.push_back("dialog: " + Text(title) + ": " + Text(body) + " [" + Text(label) + "]");
        Tools::GetProbeDialogs() = {nullptr, std::move(onButton)};
    }
    void ShowDialog3(const System::Ref<System::String>& title, const System::Ref<System::String>& body,
                     const System::Ref<System::String>& label1, std::function<void()>, const System::Ref<System::String>& label2,
                     std::function<void()> onButton2, int32_t) override
    {
        notes.push_back("dialog: " + Text(title) + ": " + Text(body) + " [" + Text(label1) + "] [" + Text(label2) + "]");
        Tools::GetProbeDialogs() = {nullptr, std::move(onButton2)};
    }
    void ShowLayoutDialog(const Game::LayoutDialog& d) override
    {
        std::string line = "dialog: " + Text(d.title) + ": " + Text(d.text);
        for (const Game::LayoutDialog::Line& l : d.lines)
            if (l.name.Get() || l.value.Get())
                line += " | " + Text(l.name) + " " + Text(l.value) + " (icon " + std::to_string(l.iconItemId) + ")";
        if (d.layout != Game::LayoutDialog::kItems)
            line += " | amount " + std::to_string(d.min) + "-" + std::to_string(d.max) + " from " + std::to_string(d.start);
        notes.push_back(line);
        Tools::GetProbeDialogs() = {d.onConfirm, nullptr};
    }
    void SetLayoutDialogValues(const System::Ref<System::String>& a, const System::Ref<System::String>& b) override
    {
        notes.push_back("dialog values: " + Text(a) + ", " + Text(b));
    }
    void HideMessageBox() override {}
    void Open(int32_t id, const std::vector<int32_t>&) override { Show("opens", id); }
    void Close(int32_t id) override
    {
        if (shown.erase(id) && id != Game::kWindowWaiting)
            notes.push_back("window " + std::to_string(id) + " closes");
    }
    void Navigate(int32_t id, const std::vector<int32_t>&) override { Show("navigates to", id); }
    bool IsShown(int32_t id) override { return shown.count(id) != 0; }
    void Back() override {}
    void BackTo(int32_t id) override { Show("goes back to", id); }
    void ReplaceTop(int32_t id, const std::vector<int32_t>&) override { Show("replaces its top with", id); }
    System::Ref<System::Object> GetWindow(int32_t id) override
    {
        auto it = loaded.find(id);
        return it == loaded.end() ? System::Ref<System::Object>() : it->second;
    }
    void CloseAll() override { shown.clear(); }

    void Load(int32_t id)
    {
        if (!loaded.count(id))
            loaded[id] = System::String::New("window " + std::to_string(id));
        shown.insert(id);
    }
    std::vector<std::string> TakeNotes() { return std::exchange(notes, {}); }

    std::set<int32_t> shown;
    std::map<int32_t, System::Ref<System::Object>> loaded;
    std::vector<std::string> notes;

private:
    static std::string Text(const System::Ref<System::String>& s) { return s.Get() ? s->ToUtf8() : std::string(); }
    void Show(const char* how, int32_t id)
    {
        Load(id);
        if (id != Game::kWindowWaiting)
            notes.push_back("the game " + std::string(how) + " window " + std::to_string(id));
    }
};

// The engine on a clock of 30 frames a second.
void StartProbeEngine()
{
    HeadlessSimOptions engine;
    engine.frameSeconds = 1.0f / 30.0f;
    StartHeadlessSim(engine);
}

// One frame of the game: behaviours and routines, then the network, then the wait tracker.
void ProbeFrame()
{
    HeadlessSimFrame();
    HeadlessSimPumpNetwork();
    Game::RequestWaitCtrl::Instance()->Tick(GetHeadlessSimClock().delta);
}

int Usage()
{
    std::fprintf(stderr, "usage: netprobe [--account NAME] [--password PW] [--windows 2,25,...|all] [--seconds N] "
                         "[--tables DIR] [--features [--seed N]] (HOST:PORT | --scenario FILE)\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    std::string server;
    std::string scenarioFile;
    std::string account = "alice";
    std::string password = "probe";
    std::string windows = "2";
    std::string tables;
    int seconds = 60;
    bool features = false;
    uint32_t seed = 1;
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--scenario" && hasValue)
            scenarioFile = argv[++i];
        else if (a == "--account" && hasValue)
            account = argv[++i];
        else if (a == "--password" && hasValue)
            password = argv[++i];
        else if (a == "--windows" && hasValue)
            windows = argv[++i];
        else if (a == "--tables" && hasValue)
            tables = argv[++i];
        else if (a == "--features")
            features = true;
        else if (a == "--seed" && hasValue)
            seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (a == "--seconds" && hasValue)
            seconds = std::atoi(argv[++i]);
        else if (a.rfind("--", 0) != 0 && server.empty())
            server = a;
        else
            return Usage();
    }
    if (server.empty() == scenarioFile.empty() || seconds <= 0)
        return Usage();

    StartProbeEngine();
    InstallPreferenceSettingsStore();
    ProbeGameUi ui;
    if (windows == "all")
        for (int32_t id = 1; id <= kLastWindow; ++id)
            ui.Load(id);
    std::stringstream list(windows == "all" ? std::string() : windows);
    for (std::string id; std::getline(list, id, ',');)
        if (!id.empty())
            ui.Load(std::atoi(id.c_str()));
    Tools::UseEmptyReplyTables();
    if (!tables.empty())
    {
        std::printf("netprobe: tables of %s\n", tables.c_str());
        std::fflush(stdout);
        if (!Tools::LoadTableFolder(tables, std::cout))
        {
            std::fprintf(stderr, "netprobe: the tables of %s did not all load\n", tables.c_str());
            return 1;
        }
        std::cout.flush();
    }
    Game::SetGameUi(&ui);
    Game::NetManager::RegisterHandlers();
    // The bag answers the features' item questions; the panels' result effects end a frame after
    // they start.
    Game::Bag::Inventory::InstallShared();
    Tools::ProbeEffects effects([&ui](const std::string& note) { ui.notes.push_back(note); });
    Game::SetPanelEffects(&effects);
    if (features)
    {
        Tools::InstallFeatureHooks();
        Tools::SetStateExtension(&Tools::AddFeatureState);
    }
    Tools::InstallReplyProbe([](const std::string& line) { std::printf("%s\n", line.c_str()); },
                             [&ui] { return ui.TakeNotes(); });

    Tools::TestGameServer local;
    Tools::Scenario scenario;
    if (!scenarioFile.empty())
    {
        std::string error;
        if (!Tools::Scenario::Load(scenarioFile, scenario, error))
        {
            std::fprintf(stderr, "netprobe: %s\n", error.c_str());
            return 1;
        }
        Tools::ApplyScenario(local, scenario);
        if (!local.Start(0))
        {
            std::fprintf(stderr, "netprobe: no port on 127.0.0.1\n");
            return 1;
        }
        server = "127.0.0.1:" + std::to_string(local.Port());
    }
    std::printf("netprobe: logging in to %s as %s\n", server.c_str(), account.c_str());
    Game::ConfigTables::SetServerList({{1, "Probe", server}});
    Game::PlayerData::Instance()->SetServerId(1);

    Game::LoginCtrl* login = Game::LoginCtrl::Instance();
    login->LoginWithAccount(account, password);
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    auto lastReply = Clock::now();
    int replies = 0;
    bool loggedIn = false;
    size_t nextStep = 0;
    bool stepsFailed = false;
    const auto quiet = [&](std::chrono::milliseconds span) { return Clock::now() - lastReply > span; };
    Tools::FeatureWalk walk(seed);
    while (Clock::now() < end)
    {
        ProbeFrame();
        // What the effects that end now lead to, printed as it happens.
        effects.Tick();
        for (const std::string& note : ui.TakeNotes())
            std::printf("  %s\n", note.c_str());
        for (const Game::ReplyCall& call : Game::ReplySink::Take())
            std::printf("  call %s\n", call.ToString().c_str());
        if (Tools::ProbedReplyCount() != replies)
        {
            replies = Tools::ProbedReplyCount();
            lastReply = Clock::now();
        }
        if (login->GetLoginState() && !loggedIn)
        {
            loggedIn = true;
            lastReply = Clock::now();
            std::printf("netprobe: in game\n");
        }
        if (!Game::NetManager::IsConnected() && !login->IsLoginPending())
            break;
        // The next step once the replies to the last one have come.
        if (loggedIn && nextStep < scenario.clientSteps.size() && quiet(std::chrono::milliseconds(300)))
        {
            const Tools::ScenarioClientStep& step = scenario.clientSteps[nextStep++];
            std::string words;
            for (const std::string& w : step.words)
                words += (words.empty() ? "" : " ") + w;
            std::printf("netprobe: step %s\n", words.c_str());
            std::string error;
            std::ostringstream out;
            if (!Tools::RunClientStep(step.words, out, error))
            {
                std::fprintf(stderr, "netprobe: line %d: %s\n", step.line, error.c_str());
                stepsFailed = true;
            }
            std::fputs(out.str().c_str(), stdout);
            for (const std::string& note : ui.TakeNotes())
                std::printf("  %s\n", note.c_str());
            for (const Game::ReplyCall& call : Game::ReplySink::Take())
                std::printf("  call %s\n", call.ToString().c_str());
            std::fflush(stdout);
            lastReply = Clock::now();
        }
        bool walking = false;
        if (features && loggedIn && nextStep == scenario.clientSteps.size())
        {
            // The next step once the last one's replies stopped and nothing is awaited.
            const bool settled = quiet(std::chrono::milliseconds(300)) && Game::RequestWaitCtrl::Instance()->Count() == 0;
            for (const std::string& note : ui.TakeNotes())
                std::printf("  %s\n", note.c_str());
            walking = walk.Update(settled, [](const std::string& line) { std::printf("%s\n", line.c_str()); });
        }
        if (loggedIn && nextStep == scenario.clientSteps.size() && !walking && quiet(std::chrono::seconds(2)))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (const std::string& note : ui.TakeNotes())
        std::printf("  %s\n", note.c_str());
    std::printf("netprobe: %d replies%s\n", replies, loggedIn ? "" : ", never in game");
    Tools::RemoveReplyProbe();
    Tools::SetStateExtension(nullptr);
    Game::LoginCtrl::SendLogout();
    Game::SetPanelEffects(nullptr);
    Game::SetGameUi(nullptr);
    local.Stop();
    return loggedIn && !stepsFailed ? 0 : 1;
}
