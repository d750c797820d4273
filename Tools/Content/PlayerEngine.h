#pragma once
// The engine started as the player starts it, without a data folder and without graphics: every
// class and script class the player holds is registered, the scripting runtime runs.

// The script classes the player program registers (every window, cell and behaviour its data can
// name), without starting anything.
void RegisterPlayerScriptClasses();

// Once per process; argv as the program got it.
void StartContentPlayerEngine(int argc, const char** argv);
