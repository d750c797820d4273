#pragma once
// Starting the engine in a test process the way the player program does, on a virtual clock.

#include <string>

// beforeStart runs before the engine starts (to register the test's own classes).
void StartShellEngineForTests(const std::string& dataFolder, void (*beforeStart)() = nullptr);
// Advances the clock by 1/60 s and runs one frame through the shell interface.
void RunShellFrameForTests();
double& ShellTestClock();
