#include "Game/Scene/DayNightCycle.h"

#include "Game/Foundation/GameClasses.h"
#include "Platform/Managed/ClassInfo.h"
#include "ScriptingAPI/Bindings/LightBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <cmath>

namespace Game
{
GAME_DEFINE_CLASS(DayNightCycle) {}

void DayNightCycle::Begin(const System::DateTime& serverTime)
{
    running = true;
    current = serverTime;
    last = serverTime;
    Turn((serverTime.get_Hour() % 2) * 60 + serverTime.get_Minute());
}

void DayNightCycle::Advance(const System::DateTime& serverTime)
{
    if (!running)
        return;
    current = serverTime;
    if (current.get_Hour() == last.get_Hour() && current.get_Minute() == last.get_Minute())
        return;
    lastDifference = current.Subtract(last);
    last = current;
    // The whole time passed, in minutes, within one turn (not only the difference's minutes part,
    // which would lose every full hour of a long pause).
    const int64_t minutes = static_cast<int64_t>(std::floor(lastDifference.get_TotalMinutes()));
    Turn(static_cast<int32_t>(((minutes % kMinutesPerTurn) + kMinutesPerTurn) % kMinutesPerTurn));
}

void DayNightCycle::Turn(int32_t minutes)
{
    System::Ref<ZorvoEngine::Transform> t = CachedTransform();
    t->Rotate(ZorvoEngine::Vector3{-kDegreesPerMinute * static_cast<float>(minutes), 0, 0});
    System::Ref<ZorvoEngine::Light> light = CachedGameObject()->GetComponent<ZorvoEngine::Light>();
    if (!IsDead(light.Get()))
        light->set_intensity(IntensityForAngle(t->get_eulerAngles().x));
}
} // namespace Game
