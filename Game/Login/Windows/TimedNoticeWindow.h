#pragma once
// Window 54: a short notice with a bar that fills over the notice's duration; at its end the
// window closes and the caller's finished callback runs, while certain game events cut it short
// and run the cancelled callback instead. The controller takes one notice at a time and hands it
// to the window once the window is open.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/Singleton.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Hub/EventHub.h"
#include "Platform/Tween/Tween.h"

namespace Game
{
using TimedNotice = TimedPromptRecord;

class Win54Ctrl final : public Singleton<Win54Ctrl>, public IEventListener<WindowEvent>
{
    ZORVO_CLASS(Win54Ctrl, Singleton<Win54Ctrl>)

public:
    static constexpr int32_t kWindowId = 54;
    ~Win54Ctrl() override;
    void OnRelease() override { StopListening(); }
    // Refused (false) while a notice is shown.
    bool Open(const System::Ref<TimedNotice>& notice);
    void OnEvent(const WindowEvent& e) override;
    bool IsShowing() const { return m_Showing; }

private:
    void StopListening();
    System::Ref<TimedNotice> m_Pending;
    bool m_Showing = false;
    bool m_Listening = false;
};

#define GAME_WIN54_VIEW_FIELDS(F)                                                                \
    F(System::Ref<ZorvoEngine::UI::Slider>, progressBar, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, messageText, Public)                                   \
    F(System::Ref<Tweening::Tween>, tween, Private)                                              \
    F(System::Boolean, running, Private)                                                         \
    F(System::Ref<TimedNotice>, current, Private)

class Win54View final : public UIWindow,
                        public IEventListener<System::Ref<TimedPromptRecord>>,
                        public IEventListener<StateCode>,
                        public IEventListener<MoveCode>
{
    ZORVO_CLASS(Win54View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN54_VIEW_FIELDS)

public:
    static System::Ref<System::String> PrefabName();
    System::Ref<System::String> GetWindowName() override { return PrefabName(); }
    void OnShow(bool show) override;
    void OnDestroy() override;
    void OnEvent(const System::Ref<TimedPromptRecord>& notice) override { StartNotice(notice); }
    // Channel 7: kinds 5, 6 and 8 end the notice.
    void OnEvent(const StateCode& kind) override;
    // Channel 10: kinds 1, 2 and 3 end the notice.
    void OnEvent(const MoveCode& kind) override;
    void StartNotice(const System::Ref<TimedNotice>& notice);
    void Finish();
    void Cancel();
    bool IsRunning() const { return running; }

private:
    void Listen(bool on);
};
} // namespace Game
