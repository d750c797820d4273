// The UI manager as the game UI of the lower layers.
#include "Game/UI/Framework/UIManager.h"
#include "Game/UI/GameUi.h"
#include "Runtime/Utilities/Log.h"

namespace Game::Ui
{
using System::Ref;

namespace
{
WindowArgs ArgsOf(const std::vector<int32_t>& params)
{
    // No parameters: one shared empty array (nothing can be written into it), so that a window
    // opened again and again, as the floating texts' is, allocates nothing.
    if (params.empty())
    {
        static const WindowArgs* empty = new WindowArgs(System::Array<int32_t>::New(0));
        return *empty;
    }
    WindowArgs args = System::Array<int32_t>::New(static_cast<int32_t>(params.size()));
    for (size_t i = 0; i < params.size(); ++i)
        (*args)[static_cast<int32_t>(i)] = params[i];
    return args;
}

std::string TextOf(const Ref<System::String>& s) { return s ? s->ToUtf8() : std::string(); }

SharedWindowCalls* gSharedWindows = nullptr;

class ManagerGameUi final : public IGameUi
{
public:
    // The notice window (5) and the message box (1) show these once their module is installed;
    // until then they are written to the log, as before the UI was installed.
    void ShowMessage(const Ref<System::String>& text, int32_t type) override
    {
        if (gSharedWindows)
            gSharedWindows->ShowMessage(text, type);
        else
            LogString("Message: " + TextOf(text));
    }
    void ShowMessageWithId(const Ref<System::String>& text, int32_t type, int32_t id) override
    {
        if (gSharedWindows)
            gSharedWindows->ShowMessageWithId(text, type, id);
        else
            LogString("Message: " + TextOf(text));
    }
    void ShowDialog(const Ref<System::String>& title, const Ref<System::String>& body, const Ref<System::String>& label,
                    std::function<void()> onButton, int32_t alignment) override
    {
        if (gSharedWindows)
            gSharedWindows->ShowDialog(title, body, label, std::move(onButton), alignment);
        else
            LogString("Dialog: " + TextOf(title) + ": " + TextOf(body));
    }
    void ShowDialog3(const Ref<System::String>& title, const Ref<System::String>& body, const Ref<System::String>& label1,
                     std::function<void()> onButton1, const Ref<System::String>& label2, std::function<void()> onButton2,
                     int32_t alignment) override
    {
        if (gSharedWindows)
            gSharedWindows->ShowDialog3(title, body, label1, std::move(onButton1), label2, std::move(onButton2), alignment);
        else
            LogString("Dialog: " + TextOf(title) + ": " + TextOf(body));
    }
    void ShowTimedDialog(const Ref<System::String>& title, const Ref<System::String>& body, int32_t minutes, int32_t seconds,
                         std::function<void()> onButton0, const Ref<System::String>& label2, std::function<void()> onButton2,
                         int32_t alignment) override
    {
        if (gSharedWindows)
            gSharedWindows->ShowTimedDialog(title, body, minutes, seconds, std::move(onButton0), label2, std::move(onButton2),
                                            alignment);
        else
            LogString("Dialog: " + TextOf(title) + ": " + TextOf(body));
    }
    void ShowTimedDialog3(const Ref<System::String>& title, const Ref<System::String>& body, int32_t minutes,
                          std::function<void()> onButton0, const Ref<System::String>& label1, std::function<void()> onButton1,
                          const Ref<System::String>& label2, std::function<void()> onButton2, int32_t autoClick,
                          int32_t alignment) override
    {
        if (gSharedWindows)
            gSharedWindows->ShowTimedDialog3(title, body, minutes, std::move(onButton0), label1, std::move(onButton1), label2,
                                             std::move(onButton2), autoClick, alignment);
        else
            LogString("Dialog: " + TextOf(title) + ": " + TextOf(body));
    }
    void ShowLayoutDialog(const LayoutDialog& dialog) override
    {
        if (gSharedWindows)
            gSharedWindows->ShowLayoutDialog(dialog);
        else
            LogString("Dialog: " + TextOf(dialog.title) + ": " + TextOf(dialog.text));
    }
    void SetLayoutDialogValues(const Ref<System::String>& valueA, const Ref<System::String>& valueB) override
    {
        if (gSharedWindows)
            gSharedWindows->SetLayoutDialogValues(valueA, valueB);
    }
    void ShowCheckDialog(const CheckDialog& dialog) override
    {
        if (gSharedWindows)
            gSharedWindows->ShowCheckDialog(dialog);
        else
            LogString("Dialog: " + TextOf(dialog.title) + ": " + TextOf(dialog.text));
    }
    void HideMessageBox() override
    {
        if (gSharedWindows)
            gSharedWindows->HideMessageBox();
    }
    void Open(int32_t id, const std::vector<int32_t>& params) override { UIManager::Instance()->Open(id, ArgsOf(params)); }
    void Close(int32_t id) override { UIManager::Instance()->Close(id, true); }
    void Navigate(int32_t id, const std::vector<int32_t>& params) override
    {
        UIManager::Instance()->Navigate(id, ArgsOf(params));
    }
    bool IsShown(int32_t id) override { return UIManager::Instance()->IsWindowShown(id); }
    void Back() override { UIManager::Instance()->GoBack(); }
    bool IsCurrentEntry(int32_t id) override
    {
        const std::vector<HistoryEntry> history = UIManager::HistorySnapshot();
        return !history.empty() && history.front().windowId == id;
    }
    void BackTo(int32_t id) override { UIManager::Instance()->BackTo(id); }
    void Leave(int32_t id) override { UIManager::Instance()->Leave(id); }
    void ReplaceTop(int32_t id, const std::vector<int32_t>& params) override
    {
        UIManager::Instance()->ReplaceTop(id, ArgsOf(params));
    }
    Ref<System::Object> GetWindow(int32_t id) override { return Ref<System::Object>(UIManager::Instance()->GetWindow(id).Get()); }
    void CloseAll() override { UIManager::Instance()->CloseAll(); }
    void SetWindowLayer(int32_t id, int32_t layer) override { UIManager::Instance()->SetWindowLayer(id, layer); }
};
ManagerGameUi s_ManagerGameUi;
} // namespace

IGameUi* UIManager::GameUi() { return &s_ManagerGameUi; }
void UIManager::SetSharedWindows(SharedWindowCalls* calls) { gSharedWindows = calls; }
SharedWindowCalls* UIManager::GetSharedWindows() { return gSharedWindows; }
} // namespace Game::Ui
