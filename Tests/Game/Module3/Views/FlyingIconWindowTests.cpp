// Window 139 on a widget tree, the tween kit stepped by the test's frames: the icon flies from its
// start to the target (the move is the target less the start, in local coordinates), the starter is
// told once and the window closes; a flight started over a running one ends only once, at its own end.

#include "Game/Module3/Views/FlyingIconWindow.h"
#include "Game/Module3/Win139Ctrl.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/UI/Image.h"
#include "Tests/Game/Bag/BagWindowScene.h"
#include "Tests/Support/GameEffects/EffectSpawns.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"

#include <algorithm>

namespace Game
{
namespace
{
using namespace BagTest;

class FlyingIconWindowTest : public BagWindowTest
{
protected:
    void SetUp() override
    {
        BagWindowTest::SetUp();
        Tweening::Tweens::ResetForTests();
        Win139Ctrl::Release();
        window = MakeWindow<FlyingIconWindow>("Wn139FlyingIcon");
        window->icon = Node("Icon", window->get_gameObject())->AddComponent<ZorvoEngine::UI::Image>();
        window->defaultTarget = ZorvoEngine::Vector2{200, 100};
        Register(window);
        ui.onOpen = [this](int32_t id, const std::vector<int32_t>&) {
            if (id == Win139Ctrl::kWindowId)
                window->Show(true);
        };
    }
    void TearDown() override
    {
        ui.onOpen = nullptr;
        Tweening::Tweens::ResetForTests();
        Win139Ctrl::Release();
        BagWindowTest::TearDown();
    }
    static void Seconds(float seconds)
    {
        for (float t = 0; t < seconds; t += 0.1f)
        {
            BehaviourTest::TheClock().delta = 0.1f;
            BehaviourTest::Frame(0.1);
        }
    }
    int Closes() const
    {
        return static_cast<int>(std::count_if(ui.events.begin(), ui.events.end(), [](const RecordingGameUi::WindowEvent& e) {
            return e.kind == RecordingGameUi::WindowEvent::kClose && e.id == Win139Ctrl::kWindowId;
        }));
    }
    ZorvoEngine::Vector3 IconAt() { return window->icon->get_transform()->get_localPosition(); }

    Ref<FlyingIconWindow> window;
};

TEST_F(FlyingIconWindowTest, TheIconFliesByTheTargetLessItsStartThenTheStarterHearsAndTheWindowCloses)
{
    struct Case
    {
        float x, y;
        float endX, endY;
        bool callback;
    } cases[] = {{0, 0, 200, 100, true}, {50, 20, 150, 80, true}, {0, 0, 200, 100, false}};
    for (const Case& c : cases)
    {
        int calls = 0;
        const int closed = Closes();
        Win139Ctrl::Instance()->Open(System::String::New("counter_image"), c.x, c.y, 0, 0, 1.0f,
                                     c.callback ? std::function<void()>([&calls] { ++calls; }) : nullptr);
        EXPECT_TRUE(window->Flying());
        EXPECT_EQ(window->Target().x, 200.0f);
        // The shake and the pause: still where it started.
        Seconds(1.25f);
        EXPECT_EQ(Closes(), closed);
        Seconds(1.3f);
        EXPECT_NEAR(IconAt().x, c.endX, 1e-3f) << c.x;
        EXPECT_NEAR(IconAt().y, c.endY, 1e-3f) << c.x;
        EXPECT_FALSE(window->Flying());
        EXPECT_EQ(calls, c.callback ? 1 : 0);
        EXPECT_EQ(Closes(), closed + 1);
        EXPECT_FALSE(Win139Ctrl::Instance()->onDone);
    }
}

TEST_F(FlyingIconWindowTest, AFlightStartedOverARunningOneEndsOnceAtItsOwnEnd)
{
    EffectTest::EffectSpawns spawns;
    int first = 0, second = 0;
    Win139Ctrl::Instance()->Open(System::String::New("counter_image"), 0, 0, 0, 0, 1.0f, [&first] { ++first; });
    Seconds(0.5f);
    Win139Ctrl::Instance()->Open(System::String::New("counter_image"), 0, 0, 0, 0, 1.0f, [&second] { ++second; });
    // Each flight has its looping effect; the replaced flight's effect ends with it.
    ASSERT_EQ(spawns.Count(0, FlyingIconWindow::kFlightEffect), 2u);
    EXPECT_FALSE(spawns.records[0]->IsLive());
    EXPECT_TRUE(spawns.records[1]->IsLive());
    Seconds(1.5f);
    EXPECT_EQ(Closes(), 0) << "the first flight's end does not close the window under the second";
    EXPECT_EQ(second, 0);
    Seconds(1.0f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(Closes(), 1);
    EXPECT_FALSE(spawns.records[1]->IsLive());
}
} // namespace
} // namespace Game
