#pragma once
// The set-up of the chat features' window tests: the headless UI engine, a UI manager with the
// heads-up windows 2, 8, 49 and 51 and a card stand-in 108 registered, a canvas, texts "T<id>"
// for the ids a test names, sprites by name, the messages and dialogs shown, the windows opened and
// closed on the event hub, and a connection to the test game server whose received requests the
// tests read back.

#include "Game/Chat/ChatServices.h"
#include "Game/UI/Framework/UIManager.h"
#include "Game/UI/Hub/EventHub.h"
#include "Tools/TestGameServer/TestGameServer.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

namespace ChatViewTest
{
using Lines = std::vector<std::string>;
using Tools::ByteWriter;
using Tools::Bytes;

// A text's characters (empty for none).
template<class T>
std::string Said(const System::Ref<T>& text)
{
    return text && text->get_text() ? text->get_text()->ToUtf8() : std::string();
}
// Whether an object, or a component's object, is shown itself.
template<class T>
bool Active(const System::Ref<T>& part)
{
    if constexpr (std::is_same_v<T, ZorvoEngine::GameObject>)
        return part && part->get_activeSelf();
    else
        return part && part->get_gameObject()->get_activeSelf();
}

// A request as the server received it.
struct Frame
{
    uint8_t main = 0;
    uint8_t sub = 0;
    Bytes payload;
    bool operator==(const Frame& other) const = default;
};
void PrintTo(const Frame& frame, std::ostream* out);
using Frames = std::vector<Frame>;

// The features around the chat as the window tests answer them.
class TestChatServices final : public Game::ChatServices
{
public:
    bool LoginState() override { return loggedIn; }
    std::vector<uint8_t> RoleSlots() override { return roleSlots; }
    bool MainWindowLoaded() override { return true; }
    int32_t PlayerActorId() override { return actorId; }
    // The player's scene actor (0: none).
    int32_t actorId = 0;
    bool loggedIn = true;
    std::vector<uint8_t> roleSlots;
};

class ChatViewFixture : public ::testing::Test,
                        public Game::SharedWindowCalls,
                        public Game::IEventListener<Game::WindowEvent>
{
protected:
    static constexpr uint32_t kOwnId = 10001;
    // The stand-ins SetUp registers (a test that sets up a window of one of these ids leaves it out).
    std::vector<int32_t> standIns{8, 49, 51, 108};

    void SetUp() override;
    void TearDown() override;

    // "T<id>" for each id; one text with its own format.
    void UseTexts(std::initializer_list<int32_t> ids);
    void UseText(int32_t id, const char* format);
    // The texts the chat window names ("T<id>"), two with their own formats, and its eight phrases.
    void UseChatWindowTexts();
    // Connects the game to the test game server (once per test).
    void Connect();
    // The requests the server received since the last call (waits for at least `count`).
    Frames TakeSent(size_t count = 0);
    // The messages shown since the last call, each as "type:text".
    Lines TakeMessages();
    // "opened N" / "closed N" of the hub's window events since the last call.
    Lines TakeWindowEvents();
    // A window standing in for one the chat features open and close, registered and hidden.
    void AddStandIn(int32_t id);
    bool Shown(int32_t id) { return manager->IsWindowShown(id); }
    // The arguments the stand-in was last shown with (empty when it never was).
    static std::vector<int32_t> StandInArgs(int32_t id);
    // The name of the sprite an image shows (empty for none).
    static std::string SpriteName(const System::Ref<System::Object>& sprite);
    // Sets up and registers a window built by a fixture.
    void Register(const System::Ref<Game::UIWindow>& window);

    // Shared windows (messages and dialogs).
    void ShowMessage(const System::Ref<System::String>& text, int32_t type) override;
    void ShowMessageWithId(const System::Ref<System::String>& text, int32_t type, int32_t) override { ShowMessage(text, type); }
    void ShowDialog(const System::Ref<System::String>& title, const System::Ref<System::String>& body,
                    const System::Ref<System::String>& buttonLabel, std::function<void()> onButton, int32_t) override;
    void HideMessageBox() override {}
    void OnEvent(const Game::WindowEvent& e) override;

    System::Ref<ZorvoEngine::GameObject> managerObject;
    System::Ref<Game::Ui::UIManager> manager;
    System::Ref<ZorvoEngine::GameObject> canvas;
    Tools::TestGameServer server;
    TestChatServices services;
    Lines messages;
    Lines dialogs;
    std::function<void()> lastDialogButton;
    Lines windowEvents;

private:
    size_t m_Taken = 0;
    bool m_Connected = false;
};
} // namespace ChatViewTest
