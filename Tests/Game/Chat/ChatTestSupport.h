#pragma once
// The fixture of the chat tests: the client connected to an in-process test game server over
// loopback (port 0), the engine with its audio module on the pull output, fresh player state and
// chat controllers, a temporary persistent folder, preferences in memory, the recording game UI
// and services that answer as each test wants (the scene's mode, a loaded main window that keeps
// badges and labels, the calls to the features around the chat as lines).

#include "Game/Chat/ChatServices.h"
#include "Tests/Support/GameChat/RecordingChatWindows.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemorySettingsStore.h"
#include "Tools/TestGameServer/TestGameServer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace ChatTest
{
using Tools::Bytes;
using Tools::ByteWriter;
using Lines = std::vector<std::string>;

class FakeChatServices final : public Game::ChatServices
{
public:
    uint8_t sceneMode = 1;
    uint16_t sceneId = 0;
    uint8_t sceneLine = 0;
    int32_t playerActor = 0;
    bool login = true;
    bool guideOff = false;
    bool mainLoaded = true;
    bool roleBadge = false;
    bool placementBadge = false;
    bool levelBadge = false;
    bool drawBadge = false;
    bool noticeFlag = false;
    bool listEntry = false;
    bool win36Badge = false;
    std::vector<uint32_t> groupKnown;
    std::vector<uint8_t> roleSlots;
    // The counters QueryCounter answers with (none: the callback is not called).
    std::map<uint8_t, uint32_t> counters;
    std::map<Game::MainBadge, bool> badges;
    std::map<int32_t, System::Ref<System::String>> labels;
    Lines calls;

    uint8_t SceneMode() override { return sceneMode; }
    uint16_t SceneId() override { return sceneId; }
    uint8_t SceneLine() override { return sceneLine; }
    int32_t PlayerActorId() override { return playerActor; }
    void PauseMusic(float seconds) override { calls.push_back("PauseMusic(" + std::to_string(int(seconds)) + ")"); }
    void StopMusic() override { calls.push_back("StopMusic()"); }
    std::vector<uint8_t> RoleSlots() override { return roleSlots; }
    bool HasRoleBadge() override { return roleBadge; }
    bool HasPlacementBadge() override { return placementBadge; }
    void RefreshEntryBadge(std::function<void(bool)> setBadge) override
    {
        calls.push_back("RefreshEntryBadge()");
        setBadge(true);
    }
    bool LoginState() override { return login; }
    bool IsGuideOff() override { return guideOff; }
    void QueryCounter(uint8_t id, std::function<void(const std::map<uint8_t, uint32_t>&)> callback) override;
    void CheckCondition(int32_t kind, int32_t value) override
    {
        calls.push_back("CheckCondition(" + std::to_string(kind) + ", " + std::to_string(value) + ")");
    }
    void RefreshCounters() override { calls.push_back("RefreshCounters()"); }
    void OnRankNotice() override { calls.push_back("OnRankNotice()"); }
    bool HasDrawBadge() override { return drawBadge; }
    bool GetNoticeFlag() override { return noticeFlag; }
    bool UpdatePlacementBadge(bool fromRoles) override { return fromRoles || levelBadge; }
    bool IsGroupKnown(uint32_t id) override;
    bool HasListEntry() override { return listEntry; }
    bool HasWin36Badge() override { return win36Badge; }
    void EnqueueFloatText(const System::Ref<System::String>& text, ZorvoEngine::Color, ZorvoEngine::Vector3 position) override;
    void OpenFloatTexts() override { calls.push_back("OpenFloatTexts()"); }
    bool MainWindowLoaded() override { return mainLoaded; }
    void SetMainBadge(Game::MainBadge badge, bool on) override { badges[badge] = on; }
    bool SetMainLabel(int32_t index, const System::Ref<System::String>& text) override;
    System::Ref<System::String> GetMainLabel(int32_t index) override;

    bool Badge(Game::MainBadge badge) const
    {
        const auto it = badges.find(badge);
        return it != badges.end() && it->second;
    }
    Lines TakeCalls() { return std::exchange(calls, {}); }
};

class ChatFixture : public ::testing::Test
{
protected:
    static constexpr uint32_t kOwnId = 10001;

    void SetUp() override;
    void TearDown() override;

    // The server sends the frame; the client pumps and dispatches until it has handled it.
    void Deliver(uint8_t main, uint8_t sub, const Bytes& payload);
    // Runs frames until the server has received n frames in all (false on time-out).
    bool AwaitSent(size_t n, int timeoutMs = 3000);
    // Runs the game (frames, the network, the queued replies) until the condition holds; false
    // after the time.
    static bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 2000);
    // The frames the server received since the last call, as "(main,sub) hex".
    Lines TakeSent();
    // The texts of the messages shown since the last call, each as "type:text".
    Lines TakeMessages();
    // "T<id>" for each id; one text with its own format.
    void UseTexts(std::initializer_list<int32_t> ids);
    void UseText(int32_t id, const char* format);
    // The window marked loaded (and shown); windows 103, 104, 105, 35 and 108 register their
    // recording faces.
    void LoadWindow(int32_t windowId, bool shown = true);
    RecordingChatWindow* chatWindow() const { return m_ChatWindow.get(); }
    RecordingMailWindow* mailWindow() const { return m_MailWindow.get(); }
    RecordingFriendsWindow* friendsWindow() const { return m_FriendsWindow.get(); }
    // The recorded calls of the seams (windows, other features) since the last call.
    Lines TakeCalls();
    // The server clock at an OLE day count (kept until set again).
    void SetServerTime(double days);
    const std::string& Folder() const { return m_Folder; }

    Tools::TestGameServer server;
    RecordingGameUi ui;
    FakeChatServices services;
    MemorySettingsStore prefs;
    LogCapture log;

private:
    std::unique_ptr<RecordingChatWindow> m_ChatWindow;
    std::unique_ptr<RecordingMailWindow> m_MailWindow;
    std::unique_ptr<RecordingFriendsWindow> m_FriendsWindow;
    std::unique_ptr<RecordingPartyWindow> m_PartyWindow;
    std::unique_ptr<RecordingPlayerCard> m_PlayerCard;
    std::string m_Folder;
    size_t m_Taken = 0;
    PlatformSettingsStore* m_PreviousPrefs = nullptr;
};

// A player summary as the server writes it (86 bytes).
Bytes Brief(uint32_t id, const std::string& name, uint8_t online = 1);
// A frame payload as "(main,sub) hex".
std::string Sent(uint8_t main, uint8_t sub, const Bytes& payload);
// Hex of bytes, two lower-case digits each.
std::string Hex(const Bytes& bytes);
// A counted text's bytes (u16 count, UTF-16LE units).
Bytes Str(const std::string& ascii);
} // namespace ChatTest
