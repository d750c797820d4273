#pragma once
// The animation tests run frames on a virtual clock: the clock advances, the time manager takes its
// frame time and the animation module's hook of the player loop runs.

// Runs frames of 50 ms (the last one shorter) until the given time has passed.
void AnimationTestRun(double seconds);
// One frame of the player loop's animation part: the clock advances, the director's frame begins,
// fixedSteps fixed steps run their two phases, then the frame's two phases around the legacy update.
void AnimationTestPlayerFrame(double seconds, int fixedSteps = 0);
// The time manager's current time.
double AnimationTestNow();
