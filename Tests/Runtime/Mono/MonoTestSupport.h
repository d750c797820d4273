#pragma once
// The engine set-up of the scripting tests: engine classes with real transforms, the managed
// runtime started, a delayed-call manager in its slot and a clock the tests advance; Frame() runs one
// frame in the order of the player loop.

#include <string>
#include <vector>

#include "Runtime/ObjectModel/FrameTimeSource.h"

namespace Zorvo
{
class GameObject;
}
class MonoBehaviour;

std::vector<std::string>& Trace();
// The trace so far, which starts again empty.
std::vector<std::string> TakeTrace();

class TestClock : public FrameTimeSource
{
public:
    double GetFixedTime() override { return fixedTime; }
    double GetFrameTime() override { return frameTime; }
    double GetActiveTime() override { return frameTime; }
    int GetFrameCount() override { return frame; }
    float GetDeltaTime() override { return 0.0f; }
    double fixedTime = 0, frameTime = 0;
    int frame = 0;
};
TestClock& Clock();

// One frame: delayed calls before the fixed steps, fixedSteps x (FixedUpdate, fixed-step calls),
// Update, per-frame calls, LateUpdate, per-frame calls, end-of-frame calls.
void Frame(int fixedSteps = 1);
