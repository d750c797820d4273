#pragma once
// The game UI of the reply harnesses: every window is there (one object stands for each); messages
// and dialogs go nowhere.

#include "Game/UI/GameUi.h"
#include "Platform/Managed/String.h"

#include <functional>
#include <vector>

class FuzzGameUi final : public Game::IGameUi
{
public:
    void ShowMessage(const System::Ref<System::String>&, int32_t) override {}
    void ShowDialog(const System::Ref<System::String>&, const System::Ref<System::String>&, const System::Ref<System::String>&,
                    std::function<void()>, int32_t) override
    {
    }
    void HideMessageBox() override {}
    void Open(int32_t, const std::vector<int32_t>&) override {}
    void Close(int32_t) override {}
    void Navigate(int32_t, const std::vector<int32_t>&) override {}
    bool IsShown(int32_t) override { return true; }
    void Back() override {}
    void BackTo(int32_t) override {}
    void ReplaceTop(int32_t, const std::vector<int32_t>&) override {}
    System::Ref<System::Object> GetWindow(int32_t) override { return m_Window; }
    void CloseAll() override {}

    System::Ref<System::Object> m_Window = System::String::New("window");
};
