#pragma once
// The process start of the application: the shell's own set-up, the engine runtime with the
// command line, and every registration the engine needs before its managed runtime starts; then
// the application run by its controller on the active platform driver.

#include <csignal>

class ZorvoAppController;

void ZorvoProcessEntry(int argc, const char** argv);

struct ZorvoRunOptions
{
    long frames = -1;        // display-link ticks to run; -1 until stopped
    bool windowed = false;   // the windowed driver is open and active
    const volatile std::sig_atomic_t* stop = nullptr; // polled once per refresh; nonzero stops
    // The game's clock in seconds, when it steps by a fixed frame time (-captureFramerate): a headless
    // refresh then waits while that clock is ahead of the real one, so that slowed frames are slow in
    // real time too, as on a loaded device, and the game's waits never outrun a peer's.
    double (*gameClock)(void*) = nullptr;
};

// Launches the application with the controller, runs refreshes until the frame count is reached,
// the window is closed or stop is set, then terminates it. Answers the process status: 0, or 1 when
// the window's display went under the run.
int ZorvoRunApplication(ZorvoAppController& controller, const ZorvoRunOptions& options);
