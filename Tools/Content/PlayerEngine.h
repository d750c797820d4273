#pragma once
// The engine started as the player starts it, without a data folder and without graphics: every
// class and script class the player holds is registered, the scripting runtime runs.

// Once per process; argv as the program got it.
void StartContentPlayerEngine(int argc, const char** argv);
