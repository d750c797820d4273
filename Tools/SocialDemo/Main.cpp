// social-demo: two players, alice and bob, each a whole headless client of its own process, meet on
// a game server with the social side (Tools/TestGameServer/Scenarios/social.scenario): they chat in
// public and in private, alice sends a recorded tone that bob fetches over HTTP and plays back into
// a WAV file, they become friends, alice gives a gift and invites bob into a party, each reads the
// welcome mail, and at the end alice blocks bob, whose last line does not reach her. Each then prints
// its lists, block list, party label, badges and mail.
//
//   social-demo [--out DIR] [--seconds N] HOST:PORT                 a running test-game-server
//   social-demo [--out DIR] [--seconds N] --scenario FILE --content DIR   the server in this program
//
// The voice is written to DIR/bob-voice.wav (DIR: the current folder unless given); each player's
// preferences and voice cache live in DIR/<player>-home.

#include "Classes/Engine/iPhoneWWW.h"
#include "Classes/Zorvo/Preferences.h"
#include "Game/Assets/PathUtil.h"
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Chat/ChatCtrl.h"
#include "Game/Chat/ChatServices.h"
#include "Game/Chat/MainPanelCtrl.h"
#include "Game/Chat/Mod7Ctrl.h"
#include "Game/Chat/Win104Ctrl.h"
#include "Game/Chat/Win105Ctrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/VoiceCodec.h"
#include "Game/Login/LoginCtrl.h"
#include "Game/Login/RequestWaitCtrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Player/PlayerData.h"
#include "Game/UI/GameUi.h"
#include "Platform/Audio/fmod.h"
#include "Platform/iOS/RunLoop.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/SceneLoading/ResourceManager.h"
#include "ScriptingAPI/Bindings/AudioBindings.h"
#include "Tools/HeadlessSim/HeadlessSim.h"
#include "Tools/TestGameServer/ContentServer.h"
#include "Tools/TestGameServer/Scenario.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace Game;
using System::Ref;
using System::String;

constexpr uint32_t kAlice = 10001;
constexpr uint32_t kBob = 10002;

std::string Utf8(const Ref<String>& s) { return s ? s->ToUtf8() : std::string(); }

// What the game shows and opens, kept as lines.
class DemoUi final : public IGameUi
{
public:
    void ShowMessage(const Ref<String>& text, int32_t type) override
    {
        if (!Utf8(text).empty())
            messages.push_back("message (type " + std::to_string(type) + "): " + Utf8(text));
    }
    void ShowDialog(const Ref<String>&, const Ref<String>&, const Ref<String>&, std::function<void()>, int32_t) override {}
    void HideMessageBox() override {}
    void Open(int32_t id, const std::vector<int32_t>&) override { shown[id] = true; }
    void Close(int32_t id) override { shown.erase(id); }
    void Navigate(int32_t id, const std::vector<int32_t>&) override { shown[id] = true; }
    bool IsShown(int32_t id) override { return shown.count(id) != 0; }
    void Back() override {}
    void BackTo(int32_t id) override { shown[id] = true; }
    void ReplaceTop(int32_t id, const std::vector<int32_t>&) override { shown[id] = true; }
    Ref<System::Object> GetWindow(int32_t) override { return nullptr; }
    void CloseAll() override { shown.clear(); }

    std::map<int32_t, bool> shown;
    std::vector<std::string> messages;
};

// The services of a client without a home scene: the scene counts as running, the main window as
// loaded (its badges and labels kept here), the music is left alone.
class DemoServices final : public ChatServices
{
public:
    bool LoginState() override { return LoginCtrl::HasInstance() && LoginCtrl::Instance()->GetLoginState(); }
    bool MainWindowLoaded() override { return true; }
    void SetMainBadge(MainBadge badge, bool on) override { badges[badge] = on; }
    bool SetMainLabel(int32_t index, const Ref<String>& text) override
    {
        labels[index] = text;
        return true;
    }
    Ref<String> GetMainLabel(int32_t index) override { return labels.count(index) ? labels[index] : nullptr; }

    std::map<MainBadge, bool> badges;
    std::map<int32_t, Ref<String>> labels;
};

// The texts of the lines this demo prints (the demo has no game tables).
void UseDemoTexts()
{
    ConfigTables::SetTextTable(ConfigTables::TextTable::New());
    ConfigTables::TextTable* t = ConfigTables::GetTextTable();
    const std::pair<int32_t, const char*> texts[] = {
        {21074, "no party"},        {21518, "party of {0}"},     {220117, "[voice message]"},   {220068, "blocked"},
        {20950, "Welcome"},         {20951, "Welcome aboard"},   {21321, "friend request "},    {20703, "sent"},
        {28112, "."},               {20882, "invitation sent"},  {220110, "you lead the party"}, {220111, "you joined a party"},
    };
    for (const auto& [id, text] : texts)
        t->Add(id, String::New(text));
}

void StartDemoEngine()
{
    HeadlessSimOptions engine;
    engine.frameSeconds = 1.0f / 30.0f;
    engine.extraClasses = {&RegisterAudioClasses, &RegisterResourceManagerClass};
    StartHeadlessSim(engine);
    FMOD_StandIn_SetDefaultOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
    AudioModuleStartup();
    ::Object* audio = ProduceObject(ClassID_AudioManager, 0, kMemBaseObject, 0);
    audio->ResetToDefaults();
    SetManagerInSlot(kAudioManager, audio);
    audio->PostLoad(kPostLoadInactive);
    ::Object* resources = ProduceObject(ClassID_ResourceManager, 0, kMemBaseObject, 0);
    resources->ResetToDefaults();
    SetManagerInSlot(kResourceManager, resources);
    InstallWebRequestPlatform();
}

// One frame of the client: routines, the network, the wait tracker and the web requests. The
// frames run faster than the clock, so the wait tracker counts the time that really passed.
void DemoFrame()
{
    static auto last = std::chrono::steady_clock::now();
    ios::RunLoopRunOnce(0.001);
    if (GetPlayerLoopCallbacks().webStreamsUpdate)
        GetPlayerLoopCallbacks().webStreamsUpdate();
    HeadlessSimFrame();
    HeadlessSimPumpNetwork();
    const auto now = std::chrono::steady_clock::now();
    RequestWaitCtrl::Instance()->Tick(std::chrono::duration<float>(now - last).count());
    last = now;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// Runs frames until the condition holds; false after the time.
bool Until(const std::function<bool()>& done, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        DemoFrame();
    }
    return true;
}

bool HasLine(int32_t channel, const std::string& text)
{
    const ChatCtrl* chat = ChatCtrl::Instance();
    for (int32_t i = 0; i < chat->GetChannelCount(channel); ++i)
        if (Utf8(chat->GetChannelMessage(channel, i).Text) == text)
            return true;
    return false;
}

// A tone into the microphone, mixed through so that the recording takes it.
void Speak(float seconds)
{
    const int samples = static_cast<int>(seconds * 8000);
    std::vector<float> tone(static_cast<size_t>(samples));
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.4f * std::sin(float(i) * 2.0f * 3.14159265f * 440.0f / 8000.0f);
    FMOD_StandIn_PushRecordSamples(0, tone.data(), static_cast<unsigned>(tone.size()));
    int rate = 0;
    GetAudioManager().GetFMODSystem()->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    std::vector<float> out(4096 * 8);
    for (int mixed = 0; mixed < samples * (rate / 8000 + 1); mixed += 4096)
        GetAudioManager().GetFMODSystem()->mixOutput(out.data(), 4096);
}

void Print(const char* who, const DemoServices& services, const DemoUi& ui)
{
    ChatCtrl* chat = ChatCtrl::Instance();
    std::printf("%s: chat\n", who);
    for (int32_t channel = 1; channel <= 6; ++channel)
        for (int32_t i = chat->GetChannelCount(channel) - 1; i >= 0; --i)
        {
            const ChatMessage m = chat->GetChannelMessage(channel, i);
            std::printf("  channel %d from %s: %s%s\n", channel, m.Sender.PlayerId ? Utf8(m.Sender.Name).c_str() : "the server",
                        Utf8(m.Text).c_str(), m.ContentKind == 2 ? " (voice)" : "");
        }
    std::printf("%s: conversations %d\n", who, chat->CountConversations());
    std::string blocked;
    for (uint32_t id : chat->BlockList.Ids)
        blocked += " " + std::to_string(id);
    std::printf("%s: block list:%s\n", who, blocked.empty() ? " (empty)" : blocked.c_str());
    Win105Ctrl* friends = Win105Ctrl::Instance();
    for (const ChatFlagEntry& r : friends->Relations)
        std::printf("%s: relation %d kind %u, gift state %u\n", who, r.Value4, r.Value0, r.Value12);
    std::printf("%s: friends %u\n", who, friends->FriendCount);
    const Ref<String> label = Mod7Ctrl::Instance()->GetMainPartyLabel();
    std::printf("%s: party label: %s (%d members)\n", who, Utf8(label).c_str(), Mod7Ctrl::Instance()->CountMembers());
    std::string badges;
    for (const auto& [badge, on] : services.badges)
        if (on)
            badges += std::string(" ") + MainBadgeName(badge);
    std::printf("%s: badges:%s\n", who, badges.empty() ? " (none)" : badges.c_str());
    Win104Ctrl* mail = Win104Ctrl::Instance();
    std::printf("%s: mail %zu message(s)\n", who, mail->MyMessages.size());
    for (const Win104Entry& e : mail->MyMessages)
        std::printf("  entry %lld, kind %u, title text %d%s\n", static_cast<long long>(e.Value0), e.Item.Ids.Value0,
                    e.Item.Ids.Value4, e.Flag ? ", read" : "");
    for (const std::string& m : ui.messages)
        std::printf("%s: %s\n", who, m.c_str());
}

int Alice()
{
    ChatCtrl* chat = ChatCtrl::Instance();
    chat->SendText(2, 0, String::New("Hello from Alice"), String::New(""));
    if (!Until([] { return HasLine(2, "Hello from Bob"); }, 10))
        return std::fprintf(stderr, "alice: bob never answered\n"), 1;
    chat->SendText(5, kBob, String::New("A secret for Bob"), String::New("Bob"));
    Win105Ctrl::SendFriendOpForId(1, kBob);
    if (!Until([] { return Win105Ctrl::Instance()->FindRelation(kBob).Value0 == 3; }, 10))
        return std::fprintf(stderr, "alice: bob never became a friend\n"), 1;
    Win105Ctrl::SendFriendOpForId(5, kBob);
    Mod7Ctrl::Instance()->SendInvite(static_cast<int32_t>(kBob));
    if (!Until([] { return Mod7Ctrl::Instance()->CountMembers() == 2; }, 10))
        return std::fprintf(stderr, "alice: no party\n"), 1;
    // A voice: a slot, the recording, the upload and the notice on channel 2.
    const char* names[] = {"Demo microphone"};
    const FMOD_CAPS caps[] = {FMOD_CAPS_OUTPUT_FORMAT_PCM16};
    FMOD_StandIn_SetTestRecordDrivers(1, names, caps);
    chat->WarmUpMicrophone();
    chat->RequestVoicePermission();
    if (!Until([chat] { return chat->VoiceState == 1; }, 10))
        return std::fprintf(stderr, "alice: no voice slot\n"), 1;
    chat->VoiceState = 2;
    chat->TryStartRecording();
    Speak(2);
    chat->StopRecording();
    chat->UploadVoiceData();
    if (!Until([chat] { return chat->VoiceState == 0 && !String::IsNullOrEmpty(chat->VoiceKey); }, 10))
        return std::fprintf(stderr, "alice: the voice was not taken\n"), 1;
    std::printf("alice: recorded %d bytes, sent as %s\n", chat->VoiceData->get_Length(), Utf8(chat->VoiceKey).c_str());
    // Bob's thanks, then the block; his last line does not arrive.
    if (!Until([] { return HasLine(2, "Got your voice"); }, 20))
        return std::fprintf(stderr, "alice: bob never heard the voice\n"), 1;
    ChatCtrl::PendingBlockKind = 1;
    chat->BlockTargetId = kBob;
    chat->SendBlockRequest(1, {kBob});
    if (!Until([chat] { return chat->IsBlocked(kBob); }, 10))
        return std::fprintf(stderr, "alice: the block was not taken\n"), 1;
    chat->SendText(2, 0, String::New("Blocked you, Bob"), String::New(""));
    Until([] { return HasLine(2, "Blocked you, Bob"); }, 5);
    // Time enough for bob's last line, which must not come.
    Until([] { return HasLine(2, "Still there?"); }, 2);
    return HasLine(2, "Still there?") ? (std::fprintf(stderr, "alice: a blocked line arrived\n"), 1) : 0;
}

int Bob(const std::string& out)
{
    ChatCtrl* chat = ChatCtrl::Instance();
    if (!Until([] { return HasLine(2, "Hello from Alice"); }, 10))
        return std::fprintf(stderr, "bob: alice never spoke\n"), 1;
    chat->SendText(2, 0, String::New("Hello from Bob"), String::New(""));
    if (!Until([] { return Win105Ctrl::Instance()->FindRelation(kAlice).Value0 == 2; }, 10))
        return std::fprintf(stderr, "bob: no application\n"), 1;
    Win105Ctrl::SendFriendOpForId(3, kAlice);
    // The voice notice: fetched over HTTP into the cache, played, kept as a WAV file.
    ChatMessage voice{};
    if (!Until(
            [&voice] {
                const ChatCtrl* c = ChatCtrl::Instance();
                for (int32_t i = 0; i < c->GetChannelCount(0); ++i)
                    if (c->GetChannelMessage(0, i).ContentKind == 2)
                        return (voice = c->GetChannelMessage(0, i)), true;
                return false;
            },
            30))
        return std::fprintf(stderr, "bob: no voice arrived\n"), 1;
    const CoroutineHandle load = CoroutineMgr::Start(chat->LoadVoice(voice.ExtraText, static_cast<uint32_t>(voice.FromId)));
    Until([&load] { return !load.IsRunning(); }, 10);
    const Ref<System::Array<uint8_t>> data = ChatCtrl::CurrentVoiceData;
    if (!data)
        return std::fprintf(stderr, "bob: the voice could not be fetched\n"), 1;
    chat->PlayVoice(data, nullptr);
    if (!chat->VoiceClip)
        return std::fprintf(stderr, "bob: the voice does not decode\n"), 1;
    std::vector<uint8_t> pcm;
    VoiceCodec::WriteClipPcm(pcm, chat->VoiceClip);
    const int32_t samples = chat->VoiceClip->get_samples();
    if (!VoiceCodec::SaveWav(out, "bob-voice", ".wav", pcm, 1, 8000, samples))
        return std::fprintf(stderr, "bob: the WAV file could not be written\n"), 1;
    std::printf("bob: played %d bytes of voice, %d samples, written to %s/bob-voice.wav\n", data->get_Length(), samples, out.c_str());
    chat->SendText(2, 0, String::New("Got your voice"), String::New(""));
    if (!Until([] { return HasLine(2, "Blocked you, Bob"); }, 20))
        return std::fprintf(stderr, "bob: alice never blocked\n"), 1;
    chat->SendText(2, 0, String::New("Still there?"), String::New(""));
    Until([] { return HasLine(2, "Still there?"); }, 5);
    return 0;
}

// One player's whole run in this process.
int Play(const std::string& account, const std::string& server, const std::string& out, double seconds)
{
    const std::string home = out + "/" + account + "-home";
    std::filesystem::create_directories(home + "/cache");
    setenv("ZORVO_APP_HOME", home.c_str(), 1);
    StartDemoEngine();
    InstallPreferenceSettingsStore();
    PathUtil::SetFolders(home, home + "/cache", "");
    DemoUi ui;
    DemoServices services;
    SetGameUi(&ui);
    SetChatServices(&services);
    RegisterChatResets();
    UseDemoTexts();
    NetManager::RegisterHandlers();
    ConfigTables::SetServerList({{1, "Social", server}});
    PlayerData::Instance()->SetServerId(1);
    LoginCtrl::Instance()->LoginWithAccount(account, "demo");
    if (!Until([] { return LoginCtrl::Instance()->GetLoginState() && !String::IsNullOrEmpty(ChatCtrl::Instance()->VoiceServer); },
               seconds))
    {
        std::fprintf(stderr, "%s: never in game\n", account.c_str());
        return 1;
    }
    ChatCtrl::Instance();
    Win104Ctrl::Instance()->LoadStore();
    Until([] { return false; }, 0.3);
    const int result = account == "alice" ? Alice() : Bob(out);
    Until([] { return false; }, 0.5);
    Win104Ctrl::Instance()->LoadStore();
    Print(account.c_str(), services, ui);
    LoginCtrl::SendLogout();
    SetChatServices(nullptr);
    SetGameUi(nullptr);
    return result;
}

int Usage()
{
    std::fprintf(stderr, "usage: social-demo [--out DIR] [--seconds N] (HOST:PORT | --scenario FILE --content DIR)\n"
                         "       social-demo --player bob [--out DIR] [--seconds N] HOST:PORT   (the second player alone)\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    std::string server, scenarioFile, content;
    std::string out = ".";
    std::string player;
    double seconds = 20;
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--out" && hasValue)
            out = argv[++i];
        else if (a == "--seconds" && hasValue)
            seconds = std::atof(argv[++i]);
        else if (a == "--scenario" && hasValue)
            scenarioFile = argv[++i];
        else if (a == "--content" && hasValue)
            content = argv[++i];
        else if (a == "--player" && hasValue)
            player = argv[++i];
        else if (a.rfind("--", 0) != 0 && server.empty())
            server = a;
        else
            return Usage();
    }
    if (server.empty() == scenarioFile.empty() || (!scenarioFile.empty() && content.empty()) || seconds <= 0)
        return Usage();
    std::filesystem::create_directories(out);
    if (!player.empty())
    {
        if (player != "bob" || server.empty())
            return Usage();
        const int result = Play("bob", server, out, seconds);
        std::fflush(stdout);
        return result;
    }

    // The server of this program (before the second player's process is made, which takes no part
    // in it and leaves it to this one).
    Tools::TestGameServer local;
    Tools::ContentServer http;
    if (!scenarioFile.empty())
    {
        Tools::Scenario scenario;
        std::string error;
        if (!Tools::Scenario::Load(scenarioFile, scenario, error))
            return std::fprintf(stderr, "social-demo: %s\n", error.c_str()), 1;
        std::filesystem::create_directories(content);
        if (!http.Start(content, 0) || !local.Start(0))
            return std::fprintf(stderr, "social-demo: no port on 127.0.0.1\n"), 1;
        Tools::SocialOptions social;
        social.voiceFolder = content;
        social.voiceHost = "127.0.0.1:" + std::to_string(http.Port());
        Tools::ApplyScenario(local, scenario, social);
        server = "127.0.0.1:" + std::to_string(local.Port());
    }
    std::printf("social-demo: alice and bob on %s\n", server.c_str());
    std::fflush(stdout);

    // Bob runs this program anew: a copy of this process made while the server's threads run could
    // find a lock one of them held at that moment (the allocator's, the server's) taken for good.
    // The arguments are made before the copy, which then only execs.
    const std::string secondsText = std::to_string(seconds);
    const char* bobArgs[] = {argv[0], "--player", "bob", "--out", out.c_str(), "--seconds", secondsText.c_str(), server.c_str(), nullptr};
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return 1;
    const pid_t child = ::fork();
    if (child < 0)
        return std::fprintf(stderr, "social-demo: cannot start the second player\n"), 1;
    if (child == 0)
    {
        // Bob: his lines go to the pipe and are printed after alice's.
        ::close(pipeFds[0]);
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::execv("/proc/self/exe", const_cast<char* const*>(bobArgs));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    // The pipe is drained meanwhile so that bob never waits on it.
    std::string bobLines;
    std::thread reader([&] {
        char buffer[4096];
        for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
            bobLines.append(buffer, static_cast<size_t>(n));
    });
    const int alice = Play("alice", server, out, seconds);
    std::fflush(stdout);
    int status = 0;
    ::waitpid(child, &status, 0);
    reader.join();
    ::close(pipeFds[0]);
    std::fputs(bobLines.c_str(), stdout);
    const int bob = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    std::printf("social-demo: alice %s, bob %s\n", alice == 0 ? "done" : "failed", bob == 0 ? "done" : "failed");
    local.Stop();
    http.Stop();
    return alice == 0 && bob == 0 ? 0 : 1;
}
