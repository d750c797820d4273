#include "Game/Login/Windows/TimedNoticeWindow.h"

#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Tween/TweenTargets.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Slider.h"
#include "ScriptingAPI/UI/Text.h"

namespace Game
{
GAME_DEFINE_CLASS(Win54Ctrl) {}
GAME_DEFINE_CLASS(Win54View)
{
    ZORVO_FIELDS(GAME_WIN54_VIEW_FIELDS)
    ZORVO_METHOD(Cancel);
}

// The controller.

Win54Ctrl::~Win54Ctrl() { StopListening(); }

void Win54Ctrl::StopListening()
{
    if (!m_Listening)
        return;
    m_Listening = false;
    RemoveHubListener<WindowEvent>(&EventHub::RemoveWindowEventListener, this);
}

bool Win54Ctrl::Open(const Ref<TimedNotice>& notice)
{
    if (m_Showing)
        return false;
    m_Pending = notice;
    if (!m_Listening)
    {
        m_Listening = true;
        EventHub::Instance()->AddWindowEventListener(this);
    }
    UIManager::Open(kWindowId, {});
    return true;
}

void Win54Ctrl::OnEvent(const WindowEvent& e)
{
    if (e.windowId != kWindowId)
        return;
    if (e.action == WindowAction::Opened)
    {
        m_Showing = m_Pending.Get() != nullptr;
        if (m_Showing)
            EventHub::Instance()->DispatchPromptRecord(m_Pending);
    }
    else if (e.action == WindowAction::Closed)
    {
        m_Showing = false;
        m_Pending = nullptr;
        StopListening();
    }
}

// The window.

Ref<System::String> Win54View::PrefabName() { return System::String::New(u"Wn054TimedNotice"); }

void Win54View::Listen(bool on)
{
    if (on)
    {
        EventHub* hub = EventHub::Instance();
        hub->AddPromptRecordListener(this);
        hub->AddMoveCodeListener(this);
        hub->AddStateCodeListener(this);
        return;
    }
    RemoveHubListener<StateCode>(&EventHub::RemoveStateCodeListener, this);
    RemoveHubListener<MoveCode>(&EventHub::RemoveMoveCodeListener, this);
    RemoveHubListener<Ref<TimedPromptRecord>>(&EventHub::RemovePromptRecordListener, this);
}

void Win54View::OnShow(bool show)
{
    if (show)
    {
        running = false;
        current = nullptr;
    }
    Listen(show);
}

void Win54View::OnDestroy()
{
    if (tween.Get())
    {
        Ref<Tweening::Tween> t = tween;
        tween = nullptr;
        t->OnKill(nullptr);
        t->Kill(false);
    }
    Listen(false);
    UIWindow::OnDestroy();
}

void Win54View::OnEvent(const StateCode& kind)
{
    const int32_t k = static_cast<int32_t>(kind);
    if (running && (k == 5 || k == 6 || k == 8))
        Finish();
}

void Win54View::OnEvent(const MoveCode& kind)
{
    const int32_t k = static_cast<int32_t>(kind);
    if (running && k >= 1 && k <= 3)
        Finish();
}

void Win54View::StartNotice(const Ref<TimedNotice>& notice)
{
    if (running || !notice.Get())
        return;
    running = true;
    current = notice;
    if (!IsDead(progressBar.Get()))
        progressBar->set_value(0);
    if (!IsDead(messageText.Get()))
        messageText->set_text(notice->GetText());
    System::WeakRef<Win54View> weak = Ref<Win54View>(this);
    Ref<ZorvoEngine::UI::Slider> bar = progressBar;
    Ref<Tweening::Tweener> t = TweenFloatTo(System::Func<float>::New([bar] { return IsDead(bar.Get()) ? 0.0f : bar->get_value(); }),
                                            System::Action<float>::New([bar](float v) {
                                                if (!IsDead(bar.Get()))
                                                    bar->set_value(v);
                                            }),
                                            1.0f, notice->GetDuration());
    t->SetEase(Tweening::Ease::Linear);
    t->SetAutoKill(true);
    // A notice that runs out finishes; its tween is removed afterwards (the removal's Cancel then
    // finds no notice). Finish from outside stops the tween first, so Cancel takes the notice.
    t->OnComplete(Tweening::TweenCallback::New([weak] {
        if (Ref<Win54View> self = weak.Lock(); !IsDead(self.Get()))
        {
            self->tween = nullptr;
            self->Finish();
        }
    }));
    t->OnKill(Tweening::TweenCallback::New([weak] {
        if (Ref<Win54View> self = weak.Lock(); !IsDead(self.Get()))
            self->Cancel();
    }));
    tween = t;
}

void Win54View::Finish()
{
    if (Ref<Tweening::Tween> t = tween; t.Get())
    {
        tween = nullptr;
        t->Kill(false);
    }
    running = false;
    if (!IsDead(this) && ZorvoEngine::BehaviourAPI::get_isActiveAndEnabled(Ref<ZorvoEngine::Behaviour>(this)))
        UIManager::Close(GetWindowId());
    // The record's first callback is its caller's cancel, the second its done (the event scripts'
    // progress action and the gathering build it so): a notice that ran to its end is done.
    if (Ref<TimedNotice> notice = current; notice.Get())
    {
        current = nullptr;
        notice->InvokeSecond();
    }
}

void Win54View::Cancel()
{
    if (Ref<Tweening::Tween> t = tween; t.Get())
    {
        tween = nullptr;
        t->Kill(false);
    }
    UIManager::Close(GetWindowId());
    running = false;
    if (Ref<TimedNotice> notice = current; notice.Get())
    {
        current = nullptr;
        notice->InvokeFirst();
    }
}
} // namespace Game
