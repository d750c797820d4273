// Voice messages: the voice states of reply (8,2), the warm-up, a recording from the test recording
// driver uploaded to the social side, fetched over its HTTP side into the cache and played: the
// played clip is the codec's round trip of the upload; a cached voice plays without a request, an
// HTTP error leaves no file, another player's key that names no plain file is not used. Against the
// game mode: a recording another player keeps there comes from the voice server its map entry names.
#include "Classes/Engine/iPhoneWWW.h"
#include "Game/Assets/PathUtil.h"
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Chat/ChatCtrl.h"
#include "Game/Chat/WindowCalls.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/VoiceCodec.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Platform/Audio/fmod.h"
#include "Platform/iOS/RunLoop.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/WebRequest/WWW.h"
#include "ScriptingAPI/Bindings/AudioBindings.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "Tests/Game/Chat/ChatTestSupport.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Tools/TestGameServer/GameModeClient.h"
#include "Tools/TestGameServer/ContentServer.h"
#include "Tools/TestGameServer/Game/GameMode.h"
#include "Tools/TestGameServer/SocialRelay.h"

#include <cmath>
#include <filesystem>
#include <fstream>

namespace ChatTest
{
namespace
{
using namespace Game;
using System::Array;
using System::Ref;
using System::String;
using Tools::SocialOptions;
using Tools::SocialPlayer;
using Tools::SocialRelay;
using Tools::SocialWelcome;

class VoiceTest : public ChatFixture
{
protected:
    void SetUp() override
    {
        ChatFixture::SetUp();
        InstallWebRequestPlatform();
        UseTexts({220002, 220229, 220117});
        const char* names[] = {"Mic"};
        const FMOD_CAPS caps[] = {FMOD_CAPS_OUTPUT_FORMAT_PCM16};
        FMOD_StandIn_SetTestRecordDrivers(1, names, caps);
    }
    void TearDown() override
    {
        if (ZorvoEngine::Microphone::IsRecording(nullptr))
            ZorvoEngine::Microphone::End(nullptr);
        FMOD_StandIn_SetTestRecordDrivers(0, nullptr, nullptr);
        http.Stop();
        SetWebRequestFactory(nullptr);
        GetPlayerLoopCallbacks().webStreamsUpdate = nullptr;
        ChatFixture::TearDown();
    }
    ChatCtrl* chat() { return ChatCtrl::Instance(); }

    // The social side on the server, its voices kept in a folder the HTTP side serves; the client
    // logs in as alice.
    void StartSocialServer()
    {
        voices = Folder() + "/served";
        std::filesystem::create_directories(voices);
        ASSERT_TRUE(http.Start(voices, 0));
        SocialOptions options;
        options.voiceFolder = voices;
        options.voiceHost = "127.0.0.1:" + std::to_string(http.Port());
        relay = std::make_shared<SocialRelay>(std::vector<SocialPlayer>{{"alice", kOwnId, "Alice"}},
                                              std::vector<SocialWelcome>{}, options);
        server.SetHandler([relay = relay](const Tools::ReceivedFrame& f, std::vector<Tools::TestGameServer::Send>& out) {
            return relay->Handle(f, out);
        });
        PacketIO::BeginRequest();
        PacketIO::WriteString(String::New("alice"));
        NetManager::SendRequest(1, 71, false);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (String::IsNullOrEmpty(chat()->VoiceServer) && std::chrono::steady_clock::now() < end)
            Pump();
        ASSERT_EQ(chat()->VoiceServer->ToUtf8(), options.voiceHost);
        services.TakeCalls();
    }
    // One frame of the game with the network and the web requests.
    void Pump()
    {
        ios::RunLoopRunOnce(0.002);
        if (GetPlayerLoopCallbacks().webStreamsUpdate)
            GetPlayerLoopCallbacks().webStreamsUpdate();
        BehaviourTest::Frame();
        NetManager::PumpReceive();
        if (NetManager::Queue())
            PacketIO::DispatchQueued(*NetManager::Queue());
    }
    // The voice of a key, loaded as the window loads it.
    Ref<Array<uint8_t>> Load(const Ref<String>& key, uint32_t sender)
    {
        ChatCtrl::CurrentVoiceData = nullptr;
        const CoroutineHandle running = CoroutineMgr::Start(chat()->LoadVoice(key, sender));
        for (int i = 0; i < 3000 && running.IsRunning(); ++i)
            Pump();
        EXPECT_FALSE(running.IsRunning());
        return ChatCtrl::CurrentVoiceData;
    }
    // A tone into the microphone, mixed through so that the recording takes it.
    static void Speak(int samples)
    {
        std::vector<float> tone(static_cast<size_t>(samples));
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = 0.5f * std::sin(float(i) * 2.0f * 3.14159265f * 440.0f / 8000.0f);
        FMOD_StandIn_PushRecordSamples(0, tone.data(), static_cast<unsigned>(tone.size()));
        int rate = 0;
        GetAudioManager().GetFMODSystem()->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
        std::vector<float> out(4096 * 8);
        for (int mixed = 0; mixed < samples * (rate / 8000 + 1); mixed += 4096)
            GetAudioManager().GetFMODSystem()->mixOutput(out.data(), 4096);
    }

    Tools::ContentServer http;
    std::shared_ptr<SocialRelay> relay;
    std::string voices;
};

TEST_F(VoiceTest, TheVoiceStatesFollowTheServer)
{
    LoadWindow(103);
    chatWindow()->recordButtonActive = true;
    struct Case
    {
        const char* what;
        Bytes reply;
        uint8_t state;
        const char* message;
    };
    const Case cases[] = {
        {"a slot granted", ByteWriter().U8(1).U8(1), 1, ""},
        {"a slot refused", ByteWriter().U8(1).U8(0), 4, ""},
        {"refused, reason 4", ByteWriter().U8(255).U8(4), 4, "7:T220002"},
        {"refused, reason 3", ByteWriter().U8(255).U8(3), 4, ""},
    };
    for (const Case& c : cases)
    {
        chat()->VoiceState = 0;
        Deliver(8, 2, c.reply);
        EXPECT_EQ(chat()->VoiceState, c.state) << c.what;
        EXPECT_EQ(TakeMessages(), *c.message ? Lines{c.message} : Lines{}) << c.what;
    }
    EXPECT_EQ(chat()->VoiceCooldownEnd, ConfigTables::GetServerTime().AddSeconds(10));
    EXPECT_EQ(ReplySink::LinesOf("ChatWindow", "RefreshVoicePanel").size(), 4u);
    Deliver(8, 2, ByteWriter().U8(3).Str("10.0.0.1:80").U16(12));
    EXPECT_EQ(chat()->VoiceServer->ToUtf8(), "10.0.0.1:80");
    EXPECT_EQ(chat()->MinChatLevel, 12);
    // A slot is asked only while idle and only with a microphone.
    chat()->VoiceState = 0;
    chat()->RequestVoicePermission();
    EXPECT_EQ(TakeSent(), Lines{Sent(8, 2, ByteWriter().U8(1))});
    FMOD_StandIn_SetTestRecordDrivers(0, nullptr, nullptr);
    chat()->RequestVoicePermission();
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_EQ(TakeMessages(), Lines{"7:T220229"});
    EXPECT_FALSE(chat()->HasMicrophone);
}

// The recorded clip waits in the chat's singleton until it is sent: the unload of unused assets that
// ends every map load must see it (what its scan from the classes' statics reaches stays).
TEST_F(VoiceTest, TheAssetUnloadSeesTheRecordedClip)
{
    const Ref<ZorvoEngine::AudioClip> clip = ZorvoEngine::AudioClip::Create(System::String::New("voice"), 800, 1, 8000, false);
    ASSERT_NE(clip.Get(), nullptr);
    EXPECT_FALSE(BehaviourTest::ReachedFromStatics(clip.Get()));
    chat()->VoiceClip = clip;
    EXPECT_TRUE(BehaviourTest::ReachedFromStatics(clip.Get()));
    chat()->VoiceClip = nullptr;
}

TEST_F(VoiceTest, TheWarmUpRunsOnceAndShowsNothing)
{
    chat()->WarmUpMicrophone();
    EXPECT_FALSE(chat()->MicWarmUpDue);
    EXPECT_GT(chat()->EncodedLength, 0);
    EXPECT_FALSE(ZorvoEngine::Microphone::IsRecording(nullptr));
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_TRUE(services.TakeCalls().empty()) << "the music is left alone";
    chat()->EncodedLength = 0;
    chat()->WarmUpMicrophone();
    EXPECT_EQ(chat()->EncodedLength, 0);
    // Without a microphone the warm-up is over too.
    ReleaseChatControllers();
    FMOD_StandIn_SetTestRecordDrivers(0, nullptr, nullptr);
    chat()->WarmUpMicrophone();
    EXPECT_FALSE(chat()->MicWarmUpDue);
}

// A press without a microphone says so and leaves the button as it was: no recording is shown, and
// the release sends nothing and leaves nothing waiting for an answer.
TEST_F(VoiceTest, APressWithoutAMicrophoneSaysSoAndRecordsNothing)
{
    FMOD_StandIn_SetTestRecordDrivers(0, nullptr, nullptr);
    for (const bool permitted : {false, true})
    {
        chat()->VoicePermitted = permitted;
        chat()->VoiceState = 2;
        chat()->TryStartRecording();
        EXPECT_EQ(TakeMessages(), Lines{"7:T220229"});
        EXPECT_EQ(chat()->VoiceState, permitted ? 1 : 0);
        EXPECT_FALSE(chat()->IsRecording);
        EXPECT_TRUE(TakeSent().empty());
    }
}

TEST_F(VoiceTest, ARecordingGoesUpAndComesBackAsTheCodecsRoundTrip)
{
    StartSocialServer();
    LoadWindow(103);
    chatWindow()->currentChannel = 2;
    chat()->WarmUpMicrophone();
    Deliver(8, 2, ByteWriter().U8(1).U8(1));
    chat()->TryStartRecording();
    EXPECT_FALSE(ZorvoEngine::Microphone::IsRecording(nullptr)) << "a granted slot is not yet a press";
    chat()->VoiceState = 2;
    chat()->TryStartRecording();
    ASSERT_TRUE(ZorvoEngine::Microphone::IsRecording(nullptr));
    EXPECT_EQ(services.TakeCalls(), Lines{"PauseMusic(10)"}) << "the settings pause the music while recording";
    // A second press while recording does not start again.
    const Ref<ZorvoEngine::AudioClip> clip = chat()->VoiceClip;
    chat()->StartRecording();
    EXPECT_EQ(chat()->VoiceClip, clip);
    Speak(8000);
    chat()->StopRecording();
    ASSERT_NE(chat()->VoiceData, nullptr);
    EXPECT_EQ(chat()->VoiceState, 3);
    const std::vector<uint8_t> upload(chat()->VoiceData->Data(), chat()->VoiceData->Data() + chat()->VoiceData->get_Length());
    TakeSent();
    const size_t before = server.Received().size();
    chat()->UploadVoiceData();
    // The server answers with a key; the notice goes out on the window's channel, a slot is asked again.
    ASSERT_TRUE(AwaitSent(before + 3));
    const Lines sent = TakeSent();
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[0], Sent(8, 2, ByteWriter().U8(2).Raw(upload)));
    const std::string key = chat()->VoiceKey->ToUtf8();
    ASSERT_EQ(key.size(), 16u);
    EXPECT_EQ(sent[1], Sent(8, 1, ByteWriter().U8(2).Str("Alice").U8(2).Str("T220117").Str(key).I32(int32_t(upload.size()))));
    EXPECT_EQ(sent[2], Sent(8, 2, ByteWriter().U8(1)));
    EXPECT_EQ(chat()->VoiceState, 0);

    // Another player's copy of the notice: its voice comes over HTTP into the cache.
    const size_t frames = server.Received().size();
    Ref<Array<uint8_t>> loaded = Load(chat()->VoiceKey, kOwnId);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(loaded->Data(), loaded->Data() + loaded->get_Length()), upload);
    const std::string cached = PathUtil::PersistentFilePath(ChatCtrl::VoiceFileName(chat()->VoiceKey, kOwnId));
    EXPECT_TRUE(std::filesystem::exists(cached));
    EXPECT_EQ(server.Received().size(), frames) << "the download goes to the HTTP side";

    // Playing decodes what the codec decodes, louder by 5.
    Ref<ZorvoEngine::GameObject> speaker = System::New<ZorvoEngine::GameObject>(String::New("Speaker"));
    Ref<ZorvoEngine::AudioSource> source = speaker->AddComponent<ZorvoEngine::AudioSource>();
    const int32_t encoded = chat()->EncodedLength;
    chat()->PlayVoice(loaded, source);
    ASSERT_NE(chat()->VoiceClip, nullptr);
    EXPECT_EQ(source->get_clip(), chat()->VoiceClip);
    EXPECT_EQ(chat()->PlayingSources.size(), 1u);
    const std::vector<float> expected = VoiceCodec::Decode(VoiceCodec::Decompress(loaded)->Data(),
                                                           VoiceCodec::Decompress(loaded)->get_Length(), encoded);
    Ref<Array<float>> played = Array<float>::New(chat()->VoiceClip->get_samples());
    chat()->VoiceClip->GetData(played, 0);
    ASSERT_EQ(static_cast<size_t>(played->get_Length()), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), played->Data()));
    float peak = 0;
    for (float v : expected)
        peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.5f) << "the tone comes back";
    EXPECT_EQ(services.TakeCalls(), Lines{"PauseMusic(" + std::to_string(int(VoiceCodec::EstimateSeconds(loaded))) + ")"});

    // Cached now: a second load asks nobody; the file is read back even with the HTTP side gone.
    http.Stop();
    EXPECT_NE(Load(chat()->VoiceKey, kOwnId), nullptr);
    ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(speaker.Get()));
}

// Another player of the game mode keeps a recording (the game's own encoding, uploaded as the game
// uploads it); this game reads the voice server from its map entry's (8,2), fetches the voice of
// that player's notice over HTTP and plays it. A key the state keeps no clip under is a 404 there:
// logged, no file, nothing played, and the side goes on serving.
TEST_F(VoiceTest, AVoiceAnotherPlayerKeptInTheGameModeIsFetchedAndPlayed)
{
    Tools::Game::GameMode game;
    std::string error;
    ASSERT_TRUE(game.Open(GAME_MODE_RULES, Folder() + "/state.db", error)) << error;
    // The game mode's own server, which the other player plays on.
    Tools::TestGameServer gameServer;
    game.Install(gameServer, nullptr, nullptr, {});
    ASSERT_TRUE(gameServer.Start(0));
    std::filesystem::create_directories(Folder() + "/content");
    ASSERT_TRUE(http.Start(Folder() + "/content", 0));
    game.ServeVoices(http);

    // The recording, as this game makes it.
    chat()->WarmUpMicrophone();
    chat()->VoiceState = 2;
    chat()->TryStartRecording();
    ASSERT_TRUE(ZorvoEngine::Microphone::IsRecording(nullptr));
    Speak(8000);
    chat()->StopRecording();
    ASSERT_NE(chat()->VoiceData, nullptr);
    const Tools::Bytes upload(chat()->VoiceData->Data(), chat()->VoiceData->Data() + chat()->VoiceData->get_Length());

    // The other player: a new account on the map, a slot, the clip kept under a key.
    auto other = std::make_unique<GameModeTest::FrameClient>(gameServer.Port(), false);
    ASSERT_TRUE(other->Connected());
    other->Ask(1, 80, ByteWriter().I32(100).U8(5), 1, 71);
    ByteWriter named;
    Tools::Game::WriteText(named, "Qiao");
    other->Ask(1, 72, named.U8(1).U8(1), 2, 1);
    const std::vector<GameModeTest::Frame> entry = other->Ask(2, 2, {}, 6, 2, 100);
    ASSERT_EQ(GameModeTest::Of(entry, 8, 2).size(), 1u) << GameModeTest::Pairs(entry);
    ASSERT_EQ(other->Ask(8, 2, Bytes{1}, 8, 2).back().payload, (Bytes{1, 1}));
    const std::vector<GameModeTest::Frame> kept = GameModeTest::Of(other->Ask(8, 2, ByteWriter().U8(2).Raw(upload).Data(), 8, 2), 8, 2);
    ASSERT_EQ(kept.size(), 1u);
    size_t at = 1;
    const Ref<String> key = String::New(GameModeTest::TextAt(kept[0].payload, at));
    ASSERT_EQ(key->get_Length(), 16);
    int64_t sender = 0;
    game.Transact(0, [&](Tools::Game::Request& r) { sender = Tools::Game::PlayerNamed(r, "Qiao"); });
    ASSERT_NE(sender, 0);

    other.reset();
    gameServer.Stop();

    // This game hears the voice server as the map entry tells it.
    Deliver(8, 2, GameModeTest::Of(entry, 8, 2)[0].payload);
    EXPECT_EQ(chat()->VoiceServer->ToUtf8(), "127.0.0.1:" + std::to_string(http.Port()));
    const Ref<Array<uint8_t>> loaded = Load(key, static_cast<uint32_t>(sender));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(Tools::Bytes(loaded->Data(), loaded->Data() + loaded->get_Length()), upload);
    chat()->PlayVoice(loaded, nullptr);
    ASSERT_NE(chat()->VoiceClip, nullptr);
    Ref<Array<float>> played = Array<float>::New(chat()->VoiceClip->get_samples());
    chat()->VoiceClip->GetData(played, 0);
    float peak = 0;
    for (int32_t i = 0; i < played->get_Length(); ++i)
        peak = std::max(peak, std::fabs(played->Data()[i]));
    EXPECT_GT(peak, 0.5f) << "the tone comes back";

    // A clip the state does not keep, and the sender's clip under another sender's name.
    for (const auto& [missing, from] : {std::pair{String::New(key->ToUtf8().substr(0, 9) + "9999999"), uint32_t(sender)},
                                        std::pair{key, uint32_t(sender + 1)}})
    {
        log.Clear();
        EXPECT_EQ(Load(missing, from), nullptr) << missing->ToUtf8();
        EXPECT_FALSE(std::filesystem::exists(PathUtil::PersistentFilePath(ChatCtrl::VoiceFileName(missing, from))));
        EXPECT_TRUE(log.ContainsSubstring("Voice download")) << "logged";
    }
    EXPECT_TRUE(TakeMessages().empty());
    std::filesystem::remove(PathUtil::PersistentFilePath(ChatCtrl::VoiceFileName(key, uint32_t(sender))));
    EXPECT_NE(Load(key, static_cast<uint32_t>(sender)), nullptr) << "served again";
    http.Stop();
    game.Close();
}

TEST_F(VoiceTest, AFailedDownloadLeavesNoFileAndABadKeyNamesNone)
{
    StartSocialServer();
    const Ref<String> missing = String::New("0000ABCD-9999999");
    EXPECT_EQ(Load(missing, 55), nullptr);
    EXPECT_FALSE(std::filesystem::exists(PathUtil::PersistentFilePath(ChatCtrl::VoiceFileName(missing, 55))));
    EXPECT_TRUE(log.ContainsSubstring("Voice download")) << "logged, nothing shown";
    EXPECT_TRUE(TakeMessages().empty());
    // A key that would leave the folders, or a short one, names no file.
    for (const char* bad : {"../../../etc/pw", "..%2F..%2F-abcdef", "ABCDEFGH-../abc", "short"})
        EXPECT_EQ(ChatCtrl::VoiceFileName(String::New(bad), 55), "") << bad;
    EXPECT_EQ(ChatCtrl::VoiceFileName(String::New("0000ABCD-9999999"), 55), "9999999_55.spx");
    // A cached file that does not unpack counts as missing and goes.
    const std::string name = ChatCtrl::VoiceFileName(missing, 56);
    std::ofstream(PathUtil::PersistentFilePath(name)) << "not packed";
    EXPECT_EQ(chat()->ReadVoiceFile(missing, 56), nullptr);
    EXPECT_FALSE(std::filesystem::exists(PathUtil::PersistentFilePath(name)));
    // Playing nothing lets go of what played and plays nothing.
    chat()->PlayVoice(nullptr, nullptr);
    EXPECT_EQ(chat()->VoiceClip, nullptr);
    EXPECT_TRUE(chat()->PlayingSources.empty());
}

TEST_F(VoiceTest, ThePlayingTimeEstimate)
{
    struct Case
    {
        int32_t bytes;
        double seconds;
    };
    for (const Case c : {Case{1279, 1}, Case{1280, 1}, Case{1281, 2}, Case{20000, 10}})
        EXPECT_EQ(VoiceCodec::EstimateSeconds(Array<uint8_t>::New(c.bytes)), c.seconds) << c.bytes;
}
} // namespace
} // namespace ChatTest
