// Touches from any bytes over the sample widgets: up to three fingers a frame, each beginning,
// moving, resting, ending or cancelled anywhere on (or off) the screen, with frames of no touch in
// between. Nothing may throw out of a frame, the widgets' state must stay in its ranges, and the
// buttons (in the column and inside the scroll view) may click at most once per finger pressed.
#include "ScriptingAPI/UI/InputField.h"
#include "Tests/Support/UI/UITestSupport.h"
#include "Tools/SampleData/SampleWidgets.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace ZorvoEngine;
using namespace ZorvoEngine::UI;

namespace
{
void StartTouchFuzzScene()
{
    static bool made = false;
    if (made)
        return;
    made = true;
    UITest::StartEngine();
    InputField::SetOnScreenKeyboardEnabled(false);
    static SampleWidgetObjects objects = CreateSampleWidgets();
    UITest::Frames(3);
}

[[noreturn]] void TouchFuzzFail(const char* what)
{
    std::fprintf(stderr, "sample widgets: %s\n", what);
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartTouchFuzzScene();
    const SampleWidgetState& state = GetSampleWidgetState();
    // Counted over the whole run: a finger pressed in one input may be lifted in a later one.
    static const int clicksAtStart = state.clicks + state.scrolledButtonClicks;
    static int64_t presses = 0;
    size_t i = 0;
    auto next = [&]() -> uint8_t { return i < size ? data[i++] : 0; };
    while (i < size)
    {
        const uint8_t head = next();
        std::vector<UITest::TouchPoint> touches;
        const int fingers = head % 4;
        for (int f = 0; f < fingers; ++f)
        {
            UITest::TouchPoint t{};
            t.fingerId = next() % 4;
            // A little past every edge of the 960 x 540 screen.
            t.x = float(int(next()) * 4 - 20);
            t.y = float(next()) * 2.2f - 10.0f + float(next() % 4) * 0.25f;
            t.phase = next() % 5;
            if (t.phase == 0)
                ++presses;
            touches.push_back(t);
        }
        UITest::Frame(touches, (head >> 2) % 4 == 0 ? 0.0 : 1.0 / 60.0);
        if (!(state.sliderValue >= 0.0f && state.sliderValue <= 1.0f))
            TouchFuzzFail("slider value outside 0..1");
        if (state.clicks + state.scrolledButtonClicks - clicksAtStart > presses)
            TouchFuzzFail("more clicks than presses");
    }
    // A frame without touches between inputs.
    UITest::Frame();
    return 0;
}
