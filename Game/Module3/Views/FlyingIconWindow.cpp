#include "Game/Module3/Views/FlyingIconWindow.h"

#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Module3/Win139Ctrl.h"
#include "Game/Module3/Views/WidgetHelpers.h"
#include "Game/Scene/EffectManager.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Tween/TweenTargets.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/UI/Image.h"

namespace Game
{
GAME_DEFINE_CLASS(FlyingIconWindow) { ZORVO_FIELDS(GAME_FLYING_ICON_WINDOW_FIELDS) }

void RegisterFlyingIconWindowScripts() { FlyingIconWindow::StaticClass(); }

Ref<String> FlyingIconWindow::GetWindowName() { return String::New(u"Wn139FlyingIcon"); }

void FlyingIconWindow::OnShow(bool shown)
{
    if (!shown)
        return;
    SetUp();
    PlayFlight();
}

void FlyingIconWindow::OnDestroy()
{
    if (m_Flight.Get())
    {
        m_Flight->OnKill(nullptr);
        m_Flight->Kill();
        m_Flight = nullptr;
    }
    EffectManager::StopEffect(Ref<System::Object>(m_FlightEffect.Get()));
    UIWindow::OnDestroy();
}

void FlyingIconWindow::ResetTarget(bool keep)
{
    if (!keep)
        m_Target = defaultTarget;
}

void FlyingIconWindow::SetUp()
{
    const Win139Ctrl* ctrl = Win139Ctrl::Instance();
    if (!IsDead(icon.Get()))
    {
        icon->set_sprite(System::As<ZorvoEngine::Sprite>(ctrl->iconSprite));
        icon->get_rectTransform()->set_anchoredPosition(ZorvoEngine::Vector2{ctrl->startPos[0], ctrl->startPos[1]});
    }
    ResetTarget(ctrl->keepTarget != 0);
    // The effect of a flight this one replaces loops until stopped: it goes with its flight.
    EffectManager::StopEffect(Ref<System::Object>(m_FlightEffect.Get()));
    m_FlightEffect = nullptr;
    if (!IsDead(icon.Get()))
        m_FlightEffect = EffectManager::Instance()->PlayEffect(0, kFlightEffect, true, icon->get_transform());
}

void FlyingIconWindow::PlayFlight()
{
    // A flight still running is ended without its end: its late kill would stop this flight's
    // effect and close the window under it.
    if (m_Flight.Get())
    {
        m_Flight->OnKill(nullptr);
        m_Flight->Kill();
    }
    Ref<Tweening::Sequence> flight = Tweening::Tweens::NewSequence();
    m_Flight = flight;
    if (IsDead(icon.Get()))
        return;
    Ref<ZorvoEngine::RectTransform> rect = icon->get_rectTransform();
    const ZorvoEngine::Vector2 from = rect->get_anchoredPosition();
    const ZorvoEngine::Vector2 d{m_Target.x - from.x, m_Target.y - from.y};
    flight->Append(TweenShakeRotation(rect, kShakeSeconds, ZorvoEngine::Vector3{0, 0, 90}, 10, 90));
    flight->AppendInterval(kPauseSeconds);
    flight->Append(TweenLocalPositionTo(rect, ZorvoEngine::Vector3{d.x, d.y, 0}, Win139Ctrl::Instance()->duration));
    System::WeakRef<FlyingIconWindow> weak = Ref<FlyingIconWindow>(this);
    flight->OnKill(Tweening::TweenCallback::New([weak] {
        if (Ref<FlyingIconWindow> self = weak.Lock(); !IsDead(self.Get()))
            self->OnFlightDone();
    }));
}

void FlyingIconWindow::OnFlightDone()
{
    m_Flight = nullptr;
    EffectManager::StopEffect(Ref<System::Object>(m_FlightEffect.Get()));
    m_FlightEffect = nullptr;
    Win139Ctrl::Instance()->TakeDone();
    UIManager::Close(Win139Ctrl::kWindowId);
}
} // namespace Game
