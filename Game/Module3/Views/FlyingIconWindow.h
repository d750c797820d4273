#pragma once
// Window 139 on its prefab: the flying icon. Each show puts the icon where the flight starts with
// its effect, shakes it, waits a moment and moves it towards the target; when the flight ends the
// effect stops, the starter is told and the window closes itself.

#include "Game/Foundation/EngineFwd.h"
#include "Game/UI/Framework/UIWindow.h"

#include <cstdint>

namespace Tweening
{
class Sequence;
} // namespace Tweening

namespace Game
{
class EffectData;

#define GAME_FLYING_ICON_WINDOW_FIELDS(F)                                                        \
    F(System::Ref<ZorvoEngine::UI::Image>, icon, Public)                                         \
    F(ZorvoEngine::Vector2, defaultTarget, Public)

class FlyingIconWindow final : public UIWindow
{
    ZORVO_CLASS(FlyingIconWindow, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_FLYING_ICON_WINDOW_FIELDS)

public:
    static constexpr uint16_t kFlightEffect = 34;
    static constexpr float kShakeSeconds = 1.0f;
    static constexpr float kPauseSeconds = 0.3f;

    System::Ref<System::String> GetWindowName() override;
    bool PassesTapsThrough() const override { return true; }
    void OnShow(bool shown) override;
    void OnDestroy() override;

    void SetUp();
    void PlayFlight();
    void OnFlightDone();
    // False: the next flight goes to the default target again.
    void ResetTarget(bool keep);
    ZorvoEngine::Vector2 Target() const { return m_Target; }
    bool Flying() const { return m_Flight.Get() != nullptr; }

private:
    System::Ref<Tweening::Sequence> m_Flight;
    ZorvoEngine::Vector2 m_Target{};
    System::Ref<EffectData> m_FlightEffect;
};

void RegisterFlyingIconWindowScripts();
} // namespace Game
