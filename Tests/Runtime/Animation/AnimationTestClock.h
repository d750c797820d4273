#pragma once
// The animation tests run frames on a virtual clock: the clock advances, the time manager takes its
// frame time and the animation module's hook of the player loop runs.

#include <initializer_list>

#include "Runtime/Startup/EngineStartup.h"

// Starts the engine once for a test program (from its test environment): transforms, the tag manager,
// the player's and the animation classes registered, then moreClasses; the tag manager and a time
// manager on the virtual clock made, and two frames run so that the next one takes the default step.
void StartAnimationTestEngine(std::initializer_list<EngineStartStep> moreClasses);
// Runs frames of 50 ms (the last one shorter) until the given time has passed.
void AnimationTestRun(double seconds);
// One frame of the player loop's animation part: the clock advances, the director's frame begins,
// fixedSteps fixed steps run their two phases, then the frame's two phases around the legacy update.
void AnimationTestPlayerFrame(double seconds, int fixedSteps = 0);
// The time manager's current time.
double AnimationTestNow();
