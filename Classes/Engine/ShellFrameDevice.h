#pragma once
// The graphics device of the shell's OpenGL ES surfaces while the engine has no renderer of its
// own: each frame begins by clearing the main display's back buffer with the background colour,
// presenting hands the frame to the shell, which shows it, and the current frame can be read back.
// The VR devices clear through it too.

class GfxDevice;

// Opaque black: what the window shows where nothing is drawn.
constexpr float kFrameBackgroundColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};

// Installs the device as the engine's graphics device, the player loop's and the VR devices'
// graphics, for the rendering API the shell selected.
void InstallShellFrameDevice();
void RemoveShellFrameDevice();
bool IsShellFrameDeviceInstalled();
GfxDevice* GetShellFrameDevice();
