#pragma once
// A game UI for tests: records every message, dialog and window request, keeps which windows are
// shown and a navigation history as the UI manager keeps it, and installs itself for its lifetime.
// Tests put the objects that GetWindow answers into `windows`.

#include "Game/UI/GameUi.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class RecordingGameUi final : public Game::IGameUi
{
public:
    struct Message
    {
        std::string text;
        int32_t type;
        int32_t id = 0;
        bool flag = false;
    };
    struct Dialog
    {
        std::string title;
        std::string body;
        std::string button;
        std::function<void()> onButton;
        int32_t mode = 0;
        // The three-button box: button and onButton are button 2's, these button 1's.
        bool threeButtons = false;
        std::string button1;
        std::function<void()> onButton1;
        // The timed boxes: the countdown, button 0's handler and the button the countdown clicks
        // (minutes -1: not timed).
        int32_t minutes = -1;
        int32_t seconds = -1;
        std::function<void()> onButton0 = {};
        int32_t autoClick = -1;
    };
    struct WindowEvent
    {
        enum Kind
        {
            kOpen,
            kClose,
            kNavigate,
            kBack,
            kBackTo,
            kReplaceTop,
            kCloseAll
        } kind;
        int32_t id;
        std::vector<int32_t> params;
    };

    RecordingGameUi();
    ~RecordingGameUi() override;
    // The texts of the messages shown, in order.
    std::vector<std::string> MessageTexts() const;
    // The texts of the messages shown since the last call, in order (the record is cleared).
    std::vector<std::string> TakeMessageTexts();
    // The same as "type:text".
    std::vector<std::string> TakeTypedMessageTexts();
    // Forgets the messages of this text (a notice a test does not look at).
    void DropMessages(const std::string& text)
    {
        std::erase_if(messages, [&text](const Message& m) { return m.text == text; });
    }

    void ShowMessage(const System::Ref<System::String>& text, int32_t type) override;
    void ShowMessageWithId(const System::Ref<System::String>& text, int32_t type, int32_t id) override;
    void ShowMessageFlagged(const System::Ref<System::String>& text, int32_t type, bool flag) override;
    void ShowDialog(const System::Ref<System::String>& title, const System::Ref<System::String>& body,
                    const System::Ref<System::String>& buttonLabel, std::function<void()> onButton,
                    int32_t contentMode) override;
    void ShowDialog3(const System::Ref<System::String>& title, const System::Ref<System::String>& body,
                     const System::Ref<System::String>& label1, std::function<void()> onButton1,
                     const System::Ref<System::String>& label2, std::function<void()> onButton2, int32_t contentMode) override;
    void ShowTimedDialog(const System::Ref<System::String>& title, const System::Ref<System::String>& body, int32_t minutes,
                         int32_t seconds, std::function<void()> onButton0, const System::Ref<System::String>& label2,
                         std::function<void()> onButton2, int32_t contentMode) override;
    void ShowTimedDialog3(const System::Ref<System::String>& title, const System::Ref<System::String>& body, int32_t minutes,
                          std::function<void()> onButton0, const System::Ref<System::String>& label1,
                          std::function<void()> onButton1, const System::Ref<System::String>& label2,
                          std::function<void()> onButton2, int32_t autoClick, int32_t contentMode) override;
    void ShowLayoutDialog(const Game::LayoutDialog& dialog) override;
    void SetLayoutDialogValues(const System::Ref<System::String>& valueA, const System::Ref<System::String>& valueB) override;
    void ShowCheckDialog(const Game::CheckDialog& dialog) override;
    void HideMessageBox() override { ++hideMessageBoxCalls; }
    void Open(int32_t windowId, const std::vector<int32_t>& params) override;
    void Close(int32_t windowId) override;
    void Navigate(int32_t windowId, const std::vector<int32_t>& params) override;
    bool IsShown(int32_t windowId) override { return shown.count(windowId) != 0; }
    void Back() override;
    bool IsCurrentEntry(int32_t windowId) override { return !history.empty() && history.back().first == windowId; }
    void BackTo(int32_t windowId) override;
    void ReplaceTop(int32_t windowId, const std::vector<int32_t>& params) override;
    System::Ref<System::Object> GetWindow(int32_t windowId) override;
    void CloseAll() override;
    void SetWindowLayer(int32_t windowId, int32_t layer) override { layers[windowId] = layer; }

    // Presses the button of the last dialog.
    void PressDialogButton();
    int CountEvents(WindowEvent::Kind kind, int32_t id) const;
    void Clear();

    std::vector<Message> messages;
    std::vector<Dialog> dialogs;
    // The boxes of the amount (slider), items (icon) and item-amount layouts, and the values last
    // set on them.
    std::vector<Game::LayoutDialog> layoutDialogs;
    std::vector<std::pair<std::string, std::string>> layoutValues;
    // The boxes of the check-box item layout.
    std::vector<Game::CheckDialog> checkDialogs;
    std::vector<WindowEvent> events;
    std::set<int32_t> shown;
    // The navigation history, bottom first: (window id, parameters).
    std::vector<std::pair<int32_t, std::vector<int32_t>>> history;
    std::map<int32_t, System::Ref<System::Object>> windows;
    // Heard on every Open, after it is recorded (to read what a controller holds at that moment).
    std::function<void(int32_t windowId, const std::vector<int32_t>& params)> onOpen;
    // Heard on every Back, with the window the history has just left (to hide it as the manager
    // does).
    std::function<void(int32_t windowId)> onBack;
    // The layer each window was last moved to.
    std::map<int32_t, int32_t> layers;
    int hideMessageBoxCalls = 0;

private:
    // A dialog of the title, body, main button and content mode, recorded with the message box shown;
    // the caller fills in what else its kind of box has.
    Dialog& AddDialog(const System::Ref<System::String>& title, const System::Ref<System::String>& body,
                      const System::Ref<System::String>& buttonLabel, std::function<void()> onButton, int32_t contentMode);

    Game::IGameUi* m_Previous;
};
