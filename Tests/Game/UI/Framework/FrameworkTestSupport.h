#pragma once
// Windows for the framework's tests: a window class whose name is set per object and whose hooks
// write to a shared trace, and a recorder of the hub's window events.

#include "Game/UI/Framework/UIManager.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Hub/EventHub.h"
#include "Game/UI/StateChanges.h"
#include "Platform/Managed/Exception.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace FrameworkTest
{
inline std::string& Trace()
{
    static std::string trace;
    return trace;
}
inline void Note(const std::string& s) { Trace() += (Trace().empty() ? "" : " ") + s; }

// What the framework's tests begin with: a fresh engine, the trace and the event hub empty, and a
// connected UI manager on an object of its own (object).
inline System::Ref<Game::Ui::UIManager> StartManager(System::Ref<ZorvoEngine::GameObject>& object)
{
    BehaviourTest::StartEngine();
    Trace().clear();
    Game::EventHub::Release();
    Game::Ui::UIManager::ResetStaticsForTests();
    object = System::New<ZorvoEngine::GameObject>(System::String::New("UIManager"));
    System::Ref<Game::Ui::UIManager> manager = object->AddComponent<Game::Ui::UIManager>();
    manager->Connect();
    return manager;
}

// The window ids of the manager's history, oldest first.
inline std::vector<int32_t> HistoryIds()
{
    std::vector<int32_t> ids;
    for (const Game::HistoryEntry& e : Game::Ui::UIManager::HistorySnapshot())
        ids.push_back(e.windowId);
    return ids;
}
} // namespace FrameworkTest

class TraceWindow final : public Game::UIWindow
{
    ZORVO_CLASS(TraceWindow, Game::UIWindow)
public:
    System::Ref<System::String> name;
    bool failOnShow = false;
    bool covers = false;
    // Every window's set-up fails while set, as a damaged prefab's does (a child it binds missing).
    static inline bool failOnInit = false;
    bool CoversLaterWindows() const override { return covers; }
    // A window made from a prefab copy is named by its object.
    System::Ref<System::String> GetWindowName() override { return name.Get() ? name : CachedGameObject()->get_name(); }
    // Marks a show that brings the window back (IsBroughtBack) with a "*", when asked.
    bool traceBack = false;
    std::string Back() const { return traceBack && IsBroughtBack() ? "*" : ""; }
    // A tabbed window: its tab, chosen as it opens (UIWindow::TabToShow) and traced as "tabN" then,
    // the first on a plain opening and the first parameter on one with parameters.
    bool tabbed = false;
    int32_t tab = 0;
    void ChooseTab(int32_t opening)
    {
        if (!tabbed)
            return;
        tab = TabToShow(tab, opening);
        FrameworkTest::Note("tab" + std::to_string(tab));
    }
    // What the window does itself as it shows or hides (the main window opens and closes the HUD).
    std::function<void(bool)> whenShown;
    void OnShow(bool show) override
    {
        FrameworkTest::Note(std::string(show ? "show" : "hide") + std::to_string(GetWindowId()) + (show ? Back() : ""));
        if (whenShown)
            whenShown(show);
        if (show)
            ChooseTab(0);
        if (failOnShow)
            System::ThrowFormatException("bad window");
    }
    void OnShowWithParams(const Game::WindowArgs& args) override
    {
        std::string s = "params" + std::to_string(GetWindowId()) + "(";
        for (int32_t i = 0; i < args->GetLength(); ++i)
            s += (i ? "," : "") + std::to_string((*args)[i]);
        FrameworkTest::Note(s + ")" + Back());
        if (whenShown)
            whenShown(true);
        ChooseTab(args->GetLength() > 0 ? (*args)[0] : 0);
    }
    // What the window draws of the state, traced as "drawN" when asked; one that marks something
    // seen as it draws counts a state change then.
    bool traceDraws = false;
    bool changesAsItDraws = false;
    bool failOnDraw = false;
    void RefreshFromState() override
    {
        if (failOnDraw)
            System::ThrowNullReferenceException();
        if (traceDraws)
            FrameworkTest::Note("draw" + std::to_string(GetWindowId()));
        if (changesAsItDraws)
            Game::StateChanges::Note();
    }
    void OnBindElements() override { FrameworkTest::Note("bind"); }
    void OnInit() override
    {
        FrameworkTest::Note("init" + std::to_string(GetWindowId()));
        if (failOnInit)
            System::ThrowNullReferenceException();
    }
    void MakeBusy(bool b) { SetBusy(b); }
};

struct WindowEvents final : Game::IEventListener<Game::WindowEvent>
{
    std::vector<std::string> seen;
    void OnEvent(const Game::WindowEvent& e) override
    {
        seen.push_back((e.action == Game::WindowAction::Opened ? "opened" : "closed") + std::to_string(e.windowId) +
                       (e.tag.Get() ? "+tag" : ""));
    }
};

namespace FrameworkTest
{
inline System::Ref<TraceWindow> MakeWindow(const char* name)
{
    System::Ref<ZorvoEngine::GameObject> go = System::New<ZorvoEngine::GameObject>(System::String::New(name));
    System::Ref<TraceWindow> w = go->AddComponent<TraceWindow>();
    w->name = System::String::New(name);
    return w;
}
} // namespace FrameworkTest
