#pragma once
// What the engine and the shell ask about the device: names, the machine's hardware identifier and
// the device generation derived from it, the screen density, the render size
// the target-resolution setting asks for and the capture permissions. Answers that cannot change
// while the process runs are computed once.

// Strings stay owned by this module.
// The advertising identifier, or the last one obtained (null before the first); the pointer stays
// the same while the identifier does not change.
const char* GetAdvertisingIdentifier();
// False when the system has no advertising-identifier service.
bool IsAdvertisingTrackingEnabled();
// The UUID text of the identifier for the application's vendor; the device's unique identifier.
const char* GetVendorIdentifier();
const char* GetDeviceUniqueIdentifier();
const char* GetDeviceName();
const char* GetSystemName();
const char* GetSystemVersion();
// The hardware identifier, for example "iPhone7,2".
const char* GetMachineName();
// The engine's device-generation code: 3 and 8-28 for known models, 10001 an unknown iPhone, 10002
// an unknown iPad, 10003 an unknown iPod, 0 anything else.
int GetDeviceGeneration();
int DeviceGenerationForMachine(const char* machine);
// Dots per inch of the screen; -1 for a device generation it does not know.
float GetDeviceDPI();
// The render size of the player setting targetResolution; 0, 0 is the native resolution.
void GetTargetResolutionSize(int& width, int& height);
// Camera (1) or microphone (2) permission: 0 not asked yet, 1 allowed, 2 refused; other kinds 2.
int GetCaptureAuthorization(int kind);

// Tests: forget the cached answers (the device profile may have changed).
void ResetDeviceSettingsCache();
