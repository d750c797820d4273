#pragma once
// The animation tests run frames on a virtual clock: the clock advances, the time manager takes its
// frame time and the animation module's hook of the player loop runs.

// Runs frames of 50 ms (the last one shorter) until the given time has passed.
void AnimationTestRun(double seconds);
// The time manager's current time.
double AnimationTestNow();
