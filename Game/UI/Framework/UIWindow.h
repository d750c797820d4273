#pragma once
// The base of every game window. A window is a prefab whose root carries one UIWindow; the UI
// manager instantiates it, sets it up once (elements bound, id read from its name, hidden) and
// registers it under its id. Show requests made while the window is busy are deferred: each waits
// (polling every 0.5 s, at most 10 s) and is made again, so a window that stays busy is retried
// every 10 s.

#include "Game/Behaviour/GameBehaviour.h"
#include "Platform/Managed/Array.h"
#include "Platform/Managed/Enumerator.h"

#include <functional>
#include <vector>

namespace Game
{
using WindowArgs = System::Ref<System::Array<int32_t>>;

#define GAME_UI_WINDOW_FIELDS(F)                                                                 \
    F(System::Boolean, busy, Protected)                                                          \
    F(System::Boolean, ready, Private)                                                           \
    F(System::Boolean, shown, Private)                                                           \
    F(int32_t, windowId, Private)                                                                \
    F(int32_t, layerIndex, Private)

class UIWindow : public GameBehaviour
{
    ZORVO_CLASS(UIWindow, GameBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_UI_WINDOW_FIELDS)

    // The window class's fixed name: characters 2-4 are its id in three digits ("Wn001..." is
    // window 1). The first five characters name the prefab and the window's object.
    virtual System::Ref<System::String> GetWindowName();
    // Shows or hides the object, then OnShow with the flag; deferred while busy.
    virtual void Show(bool show);
    // Shows the object; OnShowWithParams with non-null arguments (also empty ones), else OnShow(true).
    virtual void ShowWithParams(const WindowArgs& args);
    virtual void OnShow(bool) {}
    virtual void OnShowWithParams(const WindowArgs&) {}
    // Child elements found and listeners attached (before the id is known); overrides call the base.
    virtual void OnBindElements() {}
    // After the id has been read.
    virtual void OnInit() {}
    // The engine's destroy message: subclasses stop their tweens and hub listeners, then call this.
    virtual void OnDestroy() {}
    // Whether, while shown, the window stays in front of the windows of its layer opened after it
    // (a loading screen).
    virtual bool CoversLaterWindows() const { return false; }
    // Whether the window only shows words passing over the others (notices, floating values): no
    // graphic of it takes a tap, so a tap lands on the control under the words as if they were not
    // there. Setup turns its graphics' taps off, the items it copies in OnInit with them.
    virtual bool PassesTapsThrough() const { return false; }
    // What the window shows, drawn from the state it reads and from its own choices (the tab, page,
    // role or item chosen): the window's one refresh (docs/window-state.md). Redraw runs it as the
    // window opens (after OnShow or OnShowWithParams), the UI manager once a frame while the window
    // shows and the state changed since it last drew, and the window itself whenever one of its
    // choices changes. It draws every part from the state, never keeps what a part showed for the
    // role or item before, and sends nothing. A window that shows nothing of the state leaves it.
    virtual void RefreshFromState() {}
    // RefreshFromState, noting the state drawn; what it throws is logged as the window's fault.
    void Redraw();
    // Shown, and the state changed since the window last drew it.
    bool IsStale() const;

    // Once, by the loaders: rotation and scale reset (the position stays), texts localised,
    // elements bound, id read, OnInit, taps passed through (PassesTapsThrough), hidden, ready.
    void Setup();
    // FormatException, OverflowException or ArgumentOutOfRangeException for a name without the id.
    void ReadIdFromName();
    // Texts of the tree (active ones): text ids between at signs become their localised texts,
    // then markup is expanded.
    static void LocalizeTexts(const System::Ref<ZorvoEngine::GameObject>& root);
    // From the first window on, every text laid out is checked for a placeholder left unfilled
    // ("Text unfilled: text ID in window W: ...", logged once per text and content).
    static void WatchShownTexts();

    System::Ref<System::IEnumerator> DeferredShow(bool show);
    System::Ref<System::IEnumerator> DeferredShowWithParams(WindowArgs args);

    int32_t GetWindowId() const { return windowId; }
    bool IsShown() const { return shown; }
    bool IsReady() const { return ready; }
    bool GetIsReady() const { return ready; }
    bool IsBusy() const { return busy; }
    int32_t GetLayerIndex() const { return layerIndex; }
    void SetLayerIndex(int32_t index) { layerIndex = index; }
    // Puts the window in front of the windows of its layer unless it is there already (a window
    // that must cover what opens after it calls this every frame it shows).
    void KeepInFront();
    // The next show brings the window back by a way back (a window opened from it went its own way
    // back, or the history returns to it): it is no new opening, so the window shows again the tab,
    // page and row it was left on. Kept until that show happens (a busy window's show waits).
    void MarkBroughtBack() { m_BroughtBack = true; }

protected:
    // While OnShow / OnShowWithParams run: whether this show brings the window back (MarkBroughtBack)
    // rather than opening it anew.
    bool IsBroughtBack() const { return m_BroughtBack; }
    // The tab a tabbed window shows as OnShow / OnShowWithParams open it: the one it was left on
    // when it is brought back, the opening one (its first, or the one its parameters name) when it
    // is opened anew. Every tabbed window chooses its opening tab through this.
    template <class Tab>
    Tab TabToShow(Tab leftOn, Tab opening) const
    {
        return IsBroughtBack() ? leftOn : opening;
    }
    // Whether a list the window shows starts at its first row as OnShow / OnShowWithParams draw it:
    // opened anew it does, brought back it stays where it was left (the rows the person scrolled to).
    // Every window that scrolls a list to its start as it shows asks this first.
    bool OpensListsAtStart() const { return !IsBroughtBack(); }
    void SetBusy(bool value) { busy = value; }
    // The window's object, or null once the window or its object was destroyed.
    System::Ref<ZorvoEngine::GameObject> LiveObject();
    // What this showing of the window set going (a fade that closes it at its end, a grow) is stopped
    // when the window is hidden, after the hiding: it never acts on a later showing (a fade begun
    // before the window was closed and opened again would close the new showing at its end).
    void UntilHidden(std::function<void()> stop) { m_UntilHidden.push_back(std::move(stop)); }

private:
    void StopWhatTheShowingStarted();
    // The state change the window last drew (StateChanges::Generation), and whether it drew since
    // it was last shown.
    uint64_t m_DrawnGeneration = 0;
    bool m_DrawnSinceShow = false;
    bool m_BroughtBack = false;
    std::vector<std::function<void()>> m_UntilHidden;
};
} // namespace Game
