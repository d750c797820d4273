#pragma once
// The game UI of the reply harnesses: messages and dialogs go nowhere; every window is there and
// shown (a plain object stands for it), or none is.

#include "Game/UI/GameUi.h"
#include "Platform/Managed/String.h"

namespace Game
{
class FuzzGameUi final : public IGameUi
{
public:
    explicit FuzzGameUi(bool windows = true) : m_Windows(windows) {}
    void ShowMessage(const System::Ref<System::String>&, int32_t) override {}
    void ShowDialog(const System::Ref<System::String>&, const System::Ref<System::String>&, const System::Ref<System::String>&,
                    std::function<void()>, int32_t) override
    {
    }
    void HideMessageBox() override {}
    void Open(int32_t, const std::vector<int32_t>&) override {}
    void Close(int32_t) override {}
    void Navigate(int32_t, const std::vector<int32_t>&) override {}
    bool IsShown(int32_t) override { return m_Windows; }
    void Back() override {}
    void BackTo(int32_t) override {}
    void ReplaceTop(int32_t, const std::vector<int32_t>&) override {}
    System::Ref<System::Object> GetWindow(int32_t) override { return m_Windows ? m_Window : nullptr; }
    void CloseAll() override {}

private:
    bool m_Windows;
    System::Ref<System::Object> m_Window = System::String::New("window");
};
} // namespace Game
