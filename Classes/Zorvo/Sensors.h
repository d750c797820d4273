#pragma once
// Motion sensors, game controllers and location, fed into the engine's input state. Every vector
// reading is first turned into the frame of the rendering view's content orientation, so the game
// sees "up" as the screen's up.

#include <cstdint>
#include <vector>

#include "Platform/iOS/GameController.h"
#include "Platform/iOS/Motion.h"

void StartMotionSensors();
void StopMotionSensors();
void OnAccelerometerData(const ios::AccelerometerData& data);
void UpdateMotionData();

void InitGameControllerSupport();
void UpdateGameControllers();
void SetJoystickButton(int joystick, int button, bool pressed);
extern uint8_t ControllerPauseFlags[4];

// The gyroscope switch: nothing in the system sets it; cleared at process entry.
void SetGyroscopeEnabled(bool enabled, float updateInterval);
bool IsGyroscopeEnabled();
ios::MotionManager* GetMotionManager();

// Rotates (x, y) from device to content orientation (1-4; others leave them as they are).
void CompensateVector(int orientation, float& x, float& y);
// The heading in content orientation: (value + 360 + offset) mod 360.
float CompensateHeading(int orientation, float heading);

enum LocationServiceStatus
{
    kLocationServiceStopped = 0,
    kLocationServiceRunning = 2,
    kLocationServiceFailed = 3,
};

class LocationServiceDelegate
{
public:
    void DidUpdateLocations(const std::vector<ios::Location>& locations);
    void DidUpdateHeading(const ios::Heading& heading);
    bool ShouldDisplayHeadingCalibration() { return false; }
    void DidFailWithError();
};
int GetLocationStatus();
int GetHeadingStatus();
float GetDesiredLocationAccuracy();
float GetLocationDistanceFilter();

// Tests: back to the state at process entry.
void ResetSensors();
