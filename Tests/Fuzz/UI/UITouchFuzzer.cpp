// Touches from any bytes over the sample widgets: up to three fingers a frame, each beginning,
// moving, resting, ending or cancelled anywhere on (or off) the screen, with frames of no touch in
// between. Nothing may throw out of a frame, the widgets' state must stay in its ranges, and the
// buttons (in the column and inside the scroll view) may click at most once per finger pressed.
#include "ScriptingAPI/UI/InputField.h"
#include "Tests/Support/UI/UITestSupport.h"
#include "Tools/SampleData/SampleWidgets.h"
#include "Tests/Fuzz/SeedFiles.h"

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

#ifdef UI_TOUCH_SEEDS
// The seed writer: touches on the sample widgets where their layout places them (a tap on the
// button, on each toggle, on the input field and on the drop-down, a drag along the slider and one
// through the scroll view, two fingers at once), in the harness's bytes.
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace
{
struct Touch
{
    int finger;
    float x, y; // reference pixels from the top left corner
    int phase;  // 0 began, 1 moved, 2 stationary, 3 ended, 4 cancelled
};

// One frame of touches: the head byte (finger count; a frame's time), then each touch's bytes as the
// harness reads them back (x = 4 b - 20; y = 2.2 b - 10 + quarter steps; the screen's y runs up).
void PutFrame(std::vector<uint8_t>& out, const std::vector<Touch>& touches)
{
    out.push_back(uint8_t(touches.size() | 4));
    for (const Touch& t : touches)
    {
        const float up = 540.0f - t.y;
        out.push_back(uint8_t(t.finger));
        out.push_back(uint8_t(std::clamp((t.x + 20.0f) / 4.0f, 0.0f, 255.0f)));
        out.push_back(uint8_t(std::clamp((up + 10.0f) / 2.2f, 0.0f, 255.0f)));
        out.push_back(0);
        out.push_back(uint8_t(t.phase));
    }
}

std::vector<uint8_t> Tap(float x, float y)
{
    std::vector<uint8_t> out;
    PutFrame(out, {{0, x, y, 0}});
    PutFrame(out, {{0, x, y, 2}});
    PutFrame(out, {{0, x, y, 3}});
    PutFrame(out, {});
    return out;
}

std::vector<uint8_t> Drag(float x0, float y0, float x1, float y1)
{
    std::vector<uint8_t> out;
    PutFrame(out, {{1, x0, y0, 0}});
    for (int s = 1; s <= 8; ++s)
        PutFrame(out, {{1, x0 + (x1 - x0) * float(s) / 8.0f, y0 + (y1 - y0) * float(s) / 8.0f, 1}});
    PutFrame(out, {{1, x1, y1, 3}});
    return out;
}

bool WriteSeeds(const std::string& folder)
{
    namespace L = SampleWidgetLayout;
    const float scrollX = 960.0f - L::kScrollViewFromRight;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds = {
        {"button", Tap(L::kColumnX, L::kButtonY)},
        {"input", Tap(L::kColumnX, L::kInputFieldY)},
        {"dropdown", Tap(L::kColumnX, L::kDropdownY)},
        {"slider", Drag(L::kColumnX - L::kColumnWidth / 2, L::kSliderY, L::kColumnX + L::kColumnWidth / 2, L::kSliderY)},
        {"scroll", Drag(scrollX, L::kScrollViewY + 80, scrollX, L::kScrollViewY - 80)},
    };
    for (int t = 0; t < 3; ++t)
        seeds.push_back({"toggle-" + std::to_string(t), Tap(L::kColumnX, L::kToggleFirstY + float(t) * L::kToggleStep)});
    std::vector<uint8_t> two;
    PutFrame(two, {{0, L::kColumnX, L::kButtonY, 0}, {2, scrollX, L::kScrollViewY, 0}});
    PutFrame(two, {{0, L::kColumnX, L::kButtonY, 3}, {2, scrollX, L::kScrollViewY - 40, 1}});
    PutFrame(two, {{2, scrollX, L::kScrollViewY - 40, 4}});
    seeds.push_back({"two-fingers", two});
    return SeedFiles::WriteAll(folder, seeds);
}
} // namespace

int main(int argc, char** argv)
{
    return SeedFiles::Main(argc, argv, &WriteSeeds);
}
#endif
