#pragma once
// The game UI of the reply harnesses: every window is there (one object stands for each); messages
// and dialogs go nowhere. And how those harnesses start.

#include "Game/Network/NetManager.h"
#include "Game/UI/GameUi.h"
#include "Platform/Managed/String.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tools/NetProbe/StateProbe.h"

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

// The start of a reply harness: the behaviour tests' engine, the game's reply handlers and empty
// reply tables; then what `more` adds (the harness's own tables), and the harnesses' game UI
// installed, which it answers.
inline FuzzGameUi* StartReplyHarness(const std::function<void()>& more = {})
{
    BehaviourTest::StartEngine();
    Game::NetManager::RegisterHandlers();
    Tools::UseEmptyReplyTables();
    if (more)
        more();
    auto* ui = new FuzzGameUi();
    Game::SetGameUi(ui);
    return ui;
}
