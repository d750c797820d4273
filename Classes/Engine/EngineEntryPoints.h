#pragma once
// The flat entry points through which the shell drives the engine: start-up in its stages, one
// player-loop step per frame, quitting, and the screen and pause queries the shell makes. All of
// them run on the main thread. Failed start-up stages print their line and end the process with
// status 1; a frame in which the game asked to quit ends it with status 0.

#include <string>

void EngineInitRuntime(int argc, const char** argv);
// The application bundle holds the data folder "Data".
void EngineStartNoGraphics(const char* bundlePath);
// The same stage for an explicit data folder (the player program's data-folder flag).
void EngineStartNoGraphicsWithDataFolder(const std::string& dataFolder, const std::string& bundlePath);
void EngineStartGraphics();
void EngineLoadFirstScene();
void EngineRunFrame();
void EngineRunPlayerLoopStep(bool batched);
void EngineQuit();
bool EngineIsQuitRequested();

int EngineTargetFrameRate();
void EngineSetFocus(bool focused);
void EngineSetPaused(bool paused);
bool EngineIsPaused();
int EngineAppBackgroundBehavior();

int EngineGetWantedRenderingAPIs(int max, int* out);
void EngineRequestResolution(unsigned width, unsigned height);
void EngineGetRequestedResolution(int& width, int& height);
bool EngineIsOrientationAllowed(int orientation);
int EngineRequestedOrientation();
bool EngineIsAutorotating();
int EngineAntiAliasingSamples(int defaultSamples);
bool EngineUsesLinearColorSpace();

// The engine's implementation of the shell interface, installed with SetShellEngine.
class ShellEngine;
ShellEngine& GetEngineShellEngine();
void InstallEngineShellEngine();
