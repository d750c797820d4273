#pragma once
// The frame device of the shell's OpenGL ES surfaces while the engine has no renderer of its own:
// each frame begins by clearing the main display's back buffer with the background colour, and
// presenting hands the frame to the shell, which shows it. The VR devices clear through it too.

// Opaque black: what the window shows where nothing is drawn.
constexpr float kFrameBackgroundColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};

// Installs the device as the player loop's and the VR devices' graphics.
void InstallShellFrameDevice();
void RemoveShellFrameDevice();
bool IsShellFrameDeviceInstalled();
