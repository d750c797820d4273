#pragma once
// The engine headless on a virtual clock, as the command-line simulators run it: the player's
// classes registered, the scripting runtime up, the delayed-call and tag managers in their slots and
// both the engine's frame time and the game clock read from one clock that advances a fixed step a
// frame. A frame runs the delayed calls and the fixed, normal and late behaviour managers in the
// player loop's order.
//
//   HeadlessSimOptions options;
//   options.frameSeconds = 1.0f / 30.0f;
//   StartHeadlessSim(options);
//   while (...) { HeadlessSimFrame(); HeadlessSimPumpNetwork(); }

#include "Runtime/Startup/EngineStartup.h"

#include <vector>

struct HeadlessSimClock
{
    double time = 0;
    int frame = 0;
    float delta = 0.05f;
};

struct HeadlessSimOptions
{
    // The clock's step a frame.
    float frameSeconds = 0.05f;
    // Class registrations after the transform, tag manager, player and scripting classes.
    std::vector<EngineStartStep> extraClasses;
};

// Starts the engine once per process and points the frame time and the game clock at the sim clock.
void StartHeadlessSim(const HeadlessSimOptions& options);

// The clock the engine and the game read; HeadlessSimFrame() advances it.
HeadlessSimClock& GetHeadlessSimClock();

// One frame: the clock one step on, then the delayed calls and the behaviour managers.
void HeadlessSimFrame();

// Reads what the connection received and hands the queued frames to the game's handlers.
void HeadlessSimPumpNetwork();
