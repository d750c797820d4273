// The home scene's sun: its tilt by scene mode, its intensity by angle, and the day-and-night cycle
// that turns it 3 degrees per minute of server time (by the whole time passed, within one turn).
#include "Game/Scene/DayNightCycle.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "ScriptingAPI/Bindings/LightBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Game;
using System::DateTime;
using System::Ref;
using ZorvoEngine::Quaternion;

namespace
{
const bool gSunClassesRegistered = BehaviourTest::AddClassRegistration(&RegisterLightClass);

// The angle in degrees between two rotations.
float AngleBetween(Quaternion a, Quaternion b)
{
    const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2.0f * std::acos(std::min(1.0f, dot)) * 57.29578f;
}

class DayNightTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BehaviourTest::StartEngine();
        HomeSceneManager::Release();
        home = HomeSceneManager::Instance();
    }
    void TearDown() override
    {
        if (!IsDead(home->sunLight.Get()))
            ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(home->sunLight.Get()));
        BehaviourTest::Frame();
        HomeSceneManager::Release();
    }
    Quaternion SunRotation() { return home->sunLight->get_transform()->get_localRotation(); }
    // The engine's light behind the sun's script light.
    static ::Light* Native(const Ref<ZorvoEngine::Light>& light) { return PPtr<::Light>(light->GetInstanceID()); }
    float SunIntensity() { return Native(home->sunLight->GetComponent<ZorvoEngine::Light>())->GetIntensity(); }

    HomeSceneManager* home = nullptr;
};
} // namespace

TEST(DayNightIntensity, TheSunDimsAboveNinetyDegrees)
{
    const std::pair<float, float> cases[] = {{90.0f, 1.3f}, {45.0f, 0.8f}, {0.0f, 0.3f}, {91.0f, 0.3f}, {270.0f, 0.3f}};
    for (const auto& [angle, intensity] : cases)
        EXPECT_NEAR(DayNightCycle::IntensityForAngle(angle), intensity, 1e-5f) << angle;
}

TEST_F(DayNightTest, TheSunIsMadeOnceAndTiltsBySceneModeAndSetting)
{
    home->CreateSunLight();
    const Ref<ZorvoEngine::GameObject> sun = home->sunLight;
    ASSERT_FALSE(IsDead(sun.Get()));
    Ref<ZorvoEngine::Light> light = sun->GetComponent<ZorvoEngine::Light>();
    ASSERT_FALSE(IsDead(light.Get()));
    EXPECT_EQ(Native(light)->GetType(), 1);
    EXPECT_NEAR(Native(light)->GetIntensity(), 1.3f, 1e-5f);
    EXPECT_FALSE(IsDead(home->dayNight.Get()));
    home->CreateSunLight();
    EXPECT_EQ(home->sunLight.Get(), sun.Get());

    struct Case
    {
        uint8_t mode;
        uint8_t dayNight;
        Quaternion expected;
    };
    const Case cases[] = {
        {1, 0, Quaternion::FromEulerDegrees(70, 30, 0)},
        {2, 1, Quaternion::FromEulerDegrees(90, 30, 0)},
        {3, 0, Quaternion::FromEulerDegrees(70, 30, 0)},
        {0, 1, Quaternion::get_identity()},
        {4, 0, Quaternion::get_identity()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.mode));
        home->startOption = c.dayNight;
        home->SetSceneMode(c.mode, false);
        EXPECT_LT(AngleBetween(SunRotation(), c.expected), 0.01f);
    }
}

TEST_F(DayNightTest, TheCycleTurnsThreeDegreesAMinuteByTheWholeTimePassed)
{
    home->startOption = 1;
    home->CreateSunLight();
    home->SetSceneMode(2, false);
    const Quaternion tilted = SunRotation();
    // 13:20: an odd hour, so 80 minutes into the turn.
    const DateTime start = DateTime::New(2026, 12, 18, 13, 20, 0);
    home->BeginDayNight(start);
    // 80 minutes: 240 degrees, 120 the other way round.
    EXPECT_NEAR(AngleBetween(SunRotation(), tilted), 120.0f, 0.05f);
    EXPECT_NEAR(SunIntensity(), DayNightCycle::IntensityForAngle(home->sunLight->get_transform()->get_eulerAngles().x), 1e-5f);

    struct Step
    {
        const char* name;
        double minutes;  // after the previous step
        float turn;      // degrees the sun turns
    };
    const Step steps[] = {
        {"the same minute", 0.5, 0.0f},
        {"five minutes", 4.5, 15.0f},
        {"three hours: one and a half turns, so half a turn", 180.0, 180.0f},
        {"two hours: a whole turn", 120.0, 0.0f},
    };
    DateTime now = start;
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.name);
        const Quaternion before = SunRotation();
        now = now.AddMinutes(s.minutes);
        home->UpdateDayNight(now);
        EXPECT_NEAR(AngleBetween(SunRotation(), before), s.turn, 0.05f);
        EXPECT_NEAR(SunIntensity(), DayNightCycle::IntensityForAngle(home->sunLight->get_transform()->get_eulerAngles().x), 1e-5f);
    }

    // Stopped (a map is left) or switched off, the sun stays.
    home->StopDayNight();
    Quaternion before = SunRotation();
    home->UpdateDayNight(now.AddMinutes(7));
    EXPECT_LT(AngleBetween(SunRotation(), before), 0.01f);
    home->startOption = 0;
    home->BeginDayNight(now);
    home->UpdateDayNight(now.AddMinutes(9));
    EXPECT_LT(AngleBetween(SunRotation(), before), 0.01f);
}
