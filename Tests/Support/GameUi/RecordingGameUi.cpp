#include "Tests/Support/GameUi/RecordingGameUi.h"

#include <algorithm>

namespace
{
std::string Utf8(const System::Ref<System::String>& s) { return s ? s->ToUtf8() : std::string(); }
} // namespace

RecordingGameUi::RecordingGameUi() : m_Previous(Game::GetGameUi()) { Game::SetGameUi(this); }

RecordingGameUi::~RecordingGameUi() { Game::SetGameUi(m_Previous); }

void RecordingGameUi::ShowMessage(const System::Ref<System::String>& text, int32_t type)
{
    messages.push_back({Utf8(text), type});
}

void RecordingGameUi::ShowDialog(const System::Ref<System::String>& title, const System::Ref<System::String>& body,
                                 const System::Ref<System::String>& buttonLabel, std::function<void()> onButton,
                                 int32_t contentMode)
{
    dialogs.push_back({Utf8(title), Utf8(body), Utf8(buttonLabel), std::move(onButton), contentMode});
    shown.insert(Game::kWindowMessageBox);
}

void RecordingGameUi::Open(int32_t windowId, const std::vector<int32_t>& params)
{
    events.push_back({WindowEvent::kOpen, windowId, params});
    shown.insert(windowId);
}

void RecordingGameUi::Close(int32_t windowId)
{
    events.push_back({WindowEvent::kClose, windowId, {}});
    shown.erase(windowId);
}

void RecordingGameUi::Navigate(int32_t windowId, const std::vector<int32_t>& params)
{
    events.push_back({WindowEvent::kNavigate, windowId, params});
    shown.insert(windowId);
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
    events.clear();
    shown.clear();
    hideMessageBoxCalls = 0;
}
