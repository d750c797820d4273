#include "Tests/Support/GameUi/RecordingGameUi.h"

#include <algorithm>

namespace
{
std::string Utf8(const System::Ref<System::String>& s) { return s ? s->ToUtf8() : std::string(); }
} // namespace

RecordingGameUi::RecordingGameUi() : m_Previous(Game::GetGameUi()) { Game::SetGameUi(this); }

RecordingGameUi::~RecordingGameUi() { Game::SetGameUi(m_Previous); }

std::vector<std::string> RecordingGameUi::MessageTexts() const
{
    std::vector<std::string> texts;
    for (const Message& m : messages)
        texts.push_back(m.text);
    return texts;
}

std::vector<std::string> RecordingGameUi::TakeMessageTexts()
{
    std::vector<std::string> texts = MessageTexts();
    messages.clear();
    return texts;
}

std::vector<std::string> RecordingGameUi::TakeTypedMessageTexts()
{
    std::vector<std::string> texts;
    for (const Message& m : messages)
        texts.push_back(std::to_string(m.type) + ":" + m.text);
    messages.clear();
    return texts;
}

void RecordingGameUi::ShowMessage(const System::Ref<System::String>& text, int32_t type)
{
    messages.push_back({Utf8(text), type});
}

void RecordingGameUi::ShowMessageWithId(const System::Ref<System::String>& text, int32_t type, int32_t id)
{
    messages.push_back({Utf8(text), type, id});
}

void RecordingGameUi::ShowMessageFlagged(const System::Ref<System::String>& text, int32_t type, bool flag)
{
    messages.push_back({Utf8(text), type, 0, flag});
}

void RecordingGameUi::ShowDialog(const System::Ref<System::String>& title, const System::Ref<System::String>& body,
                                 const System::Ref<System::String>& buttonLabel, std::function<void()> onButton,
                                 int32_t contentMode)
{
    AddDialog(title, body, buttonLabel, std::move(onButton), contentMode);
}

void RecordingGameUi::ShowDialog3(const System::Ref<System::String>& title, const System::Ref<System::String>& body,
                                  const System::Ref<System::String>& label1, std::function<void()> onButton1,
                                  const System::Ref<System::String>& label2, std::function<void()> onButton2,
                                  int32_t contentMode)
{
    Dialog& d = AddDialog(title, body, label2, std::move(onButton2), contentMode);
    d.threeButtons = true;
    d.button1 = Utf8(label1);
    d.onButton1 = std::move(onButton1);
}

void RecordingGameUi::ShowTimedDialog(const System::Ref<System::String>& title, const System::Ref<System::String>& body,
                                      int32_t minutes, int32_t seconds, std::function<void()> onButton0,
                                      const System::Ref<System::String>& label2, std::function<void()> onButton2,
                                      int32_t contentMode)
{
    Dialog& d = AddDialog(title, body, label2, std::move(onButton2), contentMode);
    d.minutes = minutes;
    d.seconds = seconds;
    d.onButton0 = std::move(onButton0);
}

void RecordingGameUi::ShowTimedDialog3(const System::Ref<System::String>& title, const System::Ref<System::String>& body,
                                       int32_t minutes, std::function<void()> onButton0, const System::Ref<System::String>& label1,
                                       std::function<void()> onButton1, const System::Ref<System::String>& label2,
                                       std::function<void()> onButton2, int32_t autoClick, int32_t contentMode)
{
    Dialog& d = AddDialog(title, body, label2, std::move(onButton2), contentMode);
    d.threeButtons = true;
    d.button1 = Utf8(label1);
    d.onButton1 = std::move(onButton1);
    d.minutes = minutes;
    d.onButton0 = std::move(onButton0);
    d.autoClick = autoClick;
}

RecordingGameUi::Dialog& RecordingGameUi::AddDialog(const System::Ref<System::String>& title, const System::Ref<System::String>& body,
                                                    const System::Ref<System::String>& buttonLabel, std::function<void()> onButton,
                                                    int32_t contentMode)
{
    Dialog& d = dialogs.emplace_back();
    d.title = Utf8(title);
    d.body = Utf8(body);
    d.button = Utf8(buttonLabel);
    d.onButton = std::move(onButton);
    d.mode = contentMode;
    shown.insert(Game::kWindowMessageBox);
    return d;
}

void RecordingGameUi::ShowLayoutDialog(const Game::LayoutDialog& dialog)
{
    layoutDialogs.push_back(dialog);
    shown.insert(Game::kWindowMessageBox);
}

void RecordingGameUi::ShowCheckDialog(const Game::CheckDialog& dialog)
{
    checkDialogs.push_back(dialog);
    shown.insert(Game::kWindowMessageBox);
}

void RecordingGameUi::SetLayoutDialogValues(const System::Ref<System::String>& valueA, const System::Ref<System::String>& valueB)
{
    layoutValues.emplace_back(Utf8(valueA), Utf8(valueB));
}

void RecordingGameUi::Open(int32_t windowId, const std::vector<int32_t>& params)
{
    events.push_back({WindowEvent::kOpen, windowId, params});
    shown.insert(windowId);
    if (onOpen)
        onOpen(windowId, params);
}

void RecordingGameUi::Close(int32_t windowId)
{
    events.push_back({WindowEvent::kClose, windowId, {}});
    shown.erase(windowId);
}

void RecordingGameUi::Navigate(int32_t windowId, const std::vector<int32_t>& params)
{
    events.push_back({WindowEvent::kNavigate, windowId, params});
    // Navigating to the entry below the top goes back to it.
    if (history.size() >= 2 && history[history.size() - 2].first == windowId)
    {
        shown.erase(history.back().first);
        history.pop_back();
    }
    else
    {
        if (!history.empty() && history.back().first != windowId)
            shown.erase(history.back().first);
        if (history.empty() || history.back().first != windowId)
            history.emplace_back(windowId, params);
    }
    shown.insert(windowId);
}

void RecordingGameUi::Back()
{
    events.push_back({WindowEvent::kBack, history.empty() ? 0 : history.back().first, {}});
    // As the manager: the top entry's window closes, and the one below, if any, opens again.
    if (history.empty())
        return;
    const int32_t leaving = history.back().first;
    shown.erase(leaving);
    history.pop_back();
    if (onBack)
        onBack(leaving);
    if (!history.empty())
        shown.insert(history.back().first);
}

void RecordingGameUi::BackTo(int32_t windowId)
{
    events.push_back({WindowEvent::kBackTo, windowId, {}});
    while (!history.empty() && history.back().first != windowId)
    {
        shown.erase(history.back().first);
        history.pop_back();
    }
    if (history.empty())
        history.emplace_back(windowId, std::vector<int32_t>{});
    shown.insert(windowId);
}

void RecordingGameUi::ReplaceTop(int32_t windowId, const std::vector<int32_t>& params)
{
    events.push_back({WindowEvent::kReplaceTop, windowId, params});
    if (!history.empty())
    {
        shown.erase(history.back().first);
        history.pop_back();
    }
    history.emplace_back(windowId, params);
    shown.insert(windowId);
}

System::Ref<System::Object> RecordingGameUi::GetWindow(int32_t windowId)
{
    auto it = windows.find(windowId);
    return it == windows.end() ? System::Ref<System::Object>() : it->second;
}

void RecordingGameUi::CloseAll()
{
    events.push_back({WindowEvent::kCloseAll, 0, {}});
    shown.clear();
    history.clear();
    // As the UI manager's: closing every window ends with the login window open.
    Open(101, {});
}

void RecordingGameUi::PressDialogButton()
{
    if (!dialogs.empty() && dialogs.back().onButton)
    {
        auto fn = dialogs.back().onButton;
        fn();
    }
}

int RecordingGameUi::CountEvents(WindowEvent::Kind kind, int32_t id) const
{
    return static_cast<int>(
        std::count_if(events.begin(), events.end(), [&](const WindowEvent& e) { return e.kind == kind && e.id == id; }));
}

void RecordingGameUi::Clear()
{
    messages.clear();
    dialogs.clear();
    layoutDialogs.clear();
    checkDialogs.clear();
    layoutValues.clear();
    events.clear();
    shown.clear();
    history.clear();
    windows.clear();
    hideMessageBoxCalls = 0;
}
