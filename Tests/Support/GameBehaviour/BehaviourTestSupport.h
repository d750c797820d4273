#pragma once
// The engine set-up of the game behaviour tests: the managed runtime with every internal call, the
// behaviour managers and a clock the tests advance; Frame() runs one frame in the order of the
// player loop and moves the game clock with it.

#include "Game/Behaviour/GameClock.h"

namespace System
{
class Object;
}

namespace BehaviourTest
{
struct Clock
{
    double frameTime = 0;
    float realTime = 0;
    float delta = 0.02f;
    int frame = 0;
};
Clock& TheClock();
// Starts the engine once (the tests' environment does it; other programs call it themselves).
void StartEngine();
// A further class registration the engine runs at its start (for classes a test program needs
// beyond the behaviour classes); call from a static initialiser of the test program.
bool AddClassRegistration(void (*registration)());
// The clock moved on by a frame of dt seconds, the real clock by dt as well, and nothing run.
void AdvanceClock(double dt);
// One frame of dt seconds; the real clock moves by dt as well.
void Frame(double dt = 0.02);
void Frames(int n);
// Frames of 0.05 s until the seconds have passed.
void FramesFor(float seconds);
// Whether the asset unload's scan from the classes' statics reaches the object (what it reaches
// survives the unload of unused assets).
bool ReachedFromStatics(const System::Object* object);
} // namespace BehaviourTest
