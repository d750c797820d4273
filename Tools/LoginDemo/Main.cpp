// login-demo: logs in to a game server the way the login window would, headless, and prints the
// login states frame by frame, the frames exchanged and the player's roles.
//
//   login-demo [--server HOST:PORT] [--home DIR] login ACCOUNT PASSWORD
//   login-demo [--server HOST:PORT] [--home DIR] quick
//   login-demo [--server HOST:PORT] [--home DIR] create ACCOUNT PASSWORD ROLENAME
//   login-demo [--home DIR] remembered
//
// Without --server a test game server is started in the process, playing the scenario of
// --scenario FILE or a built-in one: "alice" has a role, every other account has none, quick start
// issues an account without a role, and role creation enters the game. Settings and the
// remembered accounts are kept under the application home (--home, ZORVO_APP_HOME, or the default),
// so a second run shows the account of the first.

#include "Classes/Zorvo/Preferences.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Login/LoginCtrl.h"
#include "Game/Login/RequestWaitCtrl.h"
#include "Game/Login/SettingsStore.h"
#include "Game/Network/NetManager.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/UI/GameUi.h"
#include "Platform/Managed/Runtime.h"
#include "Platform/iOS/Folders.h"
#include "Platform/iOS/UserDefaults.h"
#include "Tools/HeadlessSim/HeadlessSim.h"
#include "Tools/TestGameServer/Scenario.h"

#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
const char* const kDemoScenario = R"(
name login-demo
expect 1,71 when str:alice => 1,71 u8:1 u16:1 i32:-1 profile:10001:Alice u16:0 u8:0 f64:46000 u16:2 u16:3 => 4,1 u16:30 u16:2 u16:0 u16:1 u8:0 u8:1 u16:20 u32:0 u16:20 u32:0 zeros:20 u16:40 u16:30 u16:25 u16:20 u16:15 zeros:10 u8:0 u32:0 zeros:29 u16:1 u16:205 u8:0 u8:3 u16:18 u32:0 u16:18 u32:0 zeros:20 u16:40 u16:30 u16:25 u16:20 u16:15 zeros:10 u8:0 u32:0 zeros:29
expect 1,71 => 1,71 u8:3
expect 1,80 => 1,80 u8:1 str:demo00007#guest str:qs4521 u8:1 => after 30 1,71 u8:3
expect 1,72 => 1,72 u8:1
expect 1,86 => 1,86 => 1,71 u8:1 u16:1 i32:-1 profile:10002:Hero u16:0 u8:0 f64:46000 u16:2 u16:3 => 4,1 u16:30 u16:1 u16:0 u16:1 u8:0 u8:1 u16:1 u32:0 u16:1 u32:0 zeros:20 u16:40 u16:30 u16:25 u16:20 u16:15 zeros:10 u8:0 u32:0 zeros:29
expect 1,78 => 1,78 u8:0
expect 1,50 => 1,50 u16:1
expect 1,51 => none
)";

// The windows the game asks for, printed instead of shown.
class ConsoleGameUi final : public Game::IGameUi
{
public:
    void ShowMessage(const System::Ref<System::String>& text, int32_t type) override
    {
        std::printf("  message (type %d): %s\n", type, Text(text).c_str());
    }
    void ShowDialog(const System::Ref<System::String>& title, const System::Ref<System::String>& body,
                    const System::Ref<System::String>&, std::function<void()>, int32_t) override
    {
        std::printf("  dialog: %s: %s\n", Text(title).c_str(), Text(body).c_str());
        dialogShown = true;
    }
    void HideMessageBox() override {}
    void Open(int32_t id, const std::vector<int32_t>&) override { Show("opens", id); }
    void Close(int32_t id) override
    {
        if (shown.erase(id) && id != Game::kWindowWaiting)
            std::printf("  window %d closes\n", id);
    }
    void Navigate(int32_t id, const std::vector<int32_t>&) override { Show("navigates to", id); }
    bool IsShown(int32_t id) override { return shown.count(id) != 0; }
    void Back() override {}
    void BackTo(int32_t id) override { Show("goes back to", id); }
    void ReplaceTop(int32_t id, const std::vector<int32_t>&) override { Show("replaces its top with", id); }
    System::Ref<System::Object> GetWindow(int32_t) override { return nullptr; }
    void CloseAll() override { shown.clear(); }

    std::set<int32_t> shown;
    bool dialogShown = false;

private:
    static std::string Text(const System::Ref<System::String>& s) { return s.Get() ? s->ToUtf8() : std::string(); }
    void Show(const char* how, int32_t id)
    {
        if (shown.insert(id).second && id != Game::kWindowWaiting)
            std::printf("  the game %s window %d\n", how, id);
    }
};

// The engine on a clock of 30 frames a second.
void DemoStartEngine()
{
    HeadlessSimOptions engine;
    engine.frameSeconds = 1.0f / 30.0f;
    StartHeadlessSim(engine);
}

// One frame of the game: behaviours and routines, then the network, then the wait tracker.
void DemoFrame()
{
    HeadlessSimFrame();
    HeadlessSimPumpNetwork();
    Game::RequestWaitCtrl::Instance()->Tick(GetHeadlessSimClock().delta);
}

std::string DemoState()
{
    Game::LoginCtrl* login = Game::LoginCtrl::Instance();
    std::string s = login->GetLoginState() ? "in game" : (login->IsLoginPending() ? "login pending" : "not in game");
    if (Game::NetManager::IsConnected())
        s += ", connected";
    if (Game::NetManager::IsAwaitingReply())
        s += ", awaiting a reply";
    const int32_t waits = Game::RequestWaitCtrl::Instance()->Count();
    if (waits > 0)
        s += ", " + std::to_string(waits) + " pending";
    return s;
}

void DemoRoles()
{
    Game::PlayerData* player = Game::PlayerData::Instance();
    std::printf("player %u \"%s\"\n", player->GetPlayerId(), player->GetPlayerName()->ToUtf8().c_str());
    Game::RoleListFilter* roles = Game::RoleListFilter::Instance();
    roles->Build(0, 0, 0, 0);
    std::printf("roles (%d):\n", roles->GetCount());
    for (int32_t i = 0; i < roles->GetCount(); ++i)
    {
        const Game::RoleRecord r = player->GetRole(roles->GetRoleIndexAt(i));
        std::printf("  slot %u: role %u, level %u, star %u, status %u\n", roles->GetRoleIndexAt(i), r.roleId, r.level,
                    r.rank, r.flag);
    }
}

void DemoRemembered()
{
    Game::SettingsStore* settings = Game::SettingsStore::Instance();
    std::printf("remembered accounts (%d):\n", settings->GetAccounts()->Count());
    for (const System::Ref<Game::AccountEntry>& e : *settings->GetAccounts())
    {
        std::string servers;
        for (uint16_t s : *e->ServerIds)
            servers += (servers.empty() ? "" : ", ") + std::to_string(s);
        std::printf("  %s (kind %u, servers %s)\n", e->AccountName->ToUtf8().c_str(), e->Value, servers.c_str());
    }
}

int DemoUsage()
{
    std::fprintf(stderr, "usage: login-demo [--server HOST:PORT | --scenario FILE] [--home DIR] "
                         "(login ACCOUNT PASSWORD | quick | create ACCOUNT PASSWORD ROLENAME | remembered)\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    std::string server;
    std::string scenarioFile;
    std::string home;
    std::vector<std::string> command;
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        if ((a == "--server" || a == "--scenario" || a == "--home") && i + 1 < argc)
            (a == "--server" ? server : a == "--scenario" ? scenarioFile : home) = argv[++i];
        else
            command.push_back(a);
    }
    if (command.empty())
        return DemoUsage();
    const std::string& verb = command[0];
    const bool ok = (verb == "login" && command.size() == 3) || (verb == "quick" && command.size() == 1) ||
                    (verb == "create" && command.size() == 4) || (verb == "remembered" && command.size() == 1);
    if (!ok)
        return DemoUsage();
    if (!home.empty())
        ios::SetApplicationHome(home);

    DemoStartEngine();
    InstallPreferenceSettingsStore();
    ConsoleGameUi ui;
    Game::SetGameUi(&ui);
    Game::NetManager::RegisterHandlers();
    DemoRemembered();
    if (verb == "remembered")
        return 0;

    // The server: the given one, or one in this process.
    Tools::TestGameServer local;
    if (server.empty())
    {
        Tools::Scenario scenario;
        std::string error;
        const bool loaded = scenarioFile.empty() ? Tools::Scenario::Parse(kDemoScenario, scenario, error)
                                                 : Tools::Scenario::Load(scenarioFile, scenario, error);
        if (!loaded)
        {
            std::fprintf(stderr, "login-demo: %s\n", error.c_str());
            return 1;
        }
        Tools::ApplyScenario(local, scenario);
        if (!local.Start(0))
        {
            std::fprintf(stderr, "login-demo: no port on 127.0.0.1\n");
            return 1;
        }
        server = "127.0.0.1:" + std::to_string(local.Port());
        std::printf("test game server on %s\n", server.c_str());
    }
    Game::ConfigTables::SetServerList({{1, "Demo", server}});
    Game::PlayerData::Instance()->SetServerId(1);

    Game::LoginCtrl* login = Game::LoginCtrl::Instance();
    if (verb == "quick")
        login->QuickStart();
    else
        login->LoginWithAccount(command[1], command[2]);
    std::string last;
    bool created = false;
    for (int frame = 1; frame <= 600; ++frame)
    {
        DemoFrame();
        const std::string state = DemoState();
        if (state != last)
            std::printf("frame %d: %s\n", frame, state.c_str());
        last = state;
        if (login->GetLoginState() || ui.dialogShown)
            break;
        if (ui.IsShown(Game::kWindowCreateRole) && !created)
        {
            created = true;
            if (verb != "create")
            {
                std::printf("the account has no role: run \"create\" to make one\n");
                break;
            }
            std::printf("frame %d: creating the role \"%s\"\n", frame, command[3].c_str());
            Game::LoginCtrl::SendCreateRole(command[3], 0, 0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The role records the server pushes after its login reply arrive within a few frames.
    if (login->GetLoginState())
        for (int frame = 0; frame < 30 && Game::PlayerData::Instance()->GetRole(0).roleId == 0; ++frame)
        {
            DemoFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    for (const Tools::ReceivedFrame& f : local.Received())
        std::printf("sent (%u,%u), %zu payload bytes\n", f.main, f.sub, f.payload.size());
    if (login->GetLoginState())
        DemoRoles();
    DemoRemembered();
    ios::UserDefaults::Standard().Synchronize();
    Game::LoginCtrl::SendLogout();
    Game::SetGameUi(nullptr);
    local.Stop();
    return login->GetLoginState() || created ? 0 : 1;
}
