#pragma once
// Game controllers and location readings. Controllers are connected, moved and pressed by the
// driver (tests script them); the framework is present when the device profile says so.

#include <functional>
#include <memory>
#include <vector>

namespace ios
{
struct ControllerButtonInput
{
    float value = 0;
    bool pressed = false;
    void Set(float v) { value = v; pressed = v > 0; }
};

struct ControllerAxisInput
{
    float value = 0;
};

struct ControllerDirectionPad
{
    ControllerAxisInput xAxis, yAxis;
    ControllerButtonInput up, down, left, right;
};

// The standard profile: direction pad, shoulders, face buttons.
struct Gamepad
{
    ControllerDirectionPad dpad;
    ControllerButtonInput buttonA, buttonB, buttonX, buttonY;
    ControllerButtonInput leftShoulder, rightShoulder;
};

// The extended profile adds two sticks and two triggers.
struct ExtendedGamepad : Gamepad
{
    ControllerDirectionPad leftThumbstick, rightThumbstick;
    ControllerButtonInput leftTrigger, rightTrigger;
};

class GameController
{
public:
    // One of the two profiles is present.
    std::unique_ptr<ExtendedGamepad> extendedGamepad;
    std::unique_ptr<Gamepad> gamepad;
    std::function<void(GameController&)> controllerPausedHandler;

    // Whether the framework exists on the device.
    static bool FrameworkAvailable();
    static const std::vector<GameController*>& Controllers();

    // Driver side.
    static GameController* Connect(bool extended);
    static void Disconnect(GameController* controller);
    void PressPause();
    static void Reset();
};

struct Location
{
    double timestamp = 0; // seconds since 1970
    double latitude = 0, longitude = 0, altitude = 0;
    double horizontalAccuracy = 0, verticalAccuracy = 0;
};

struct Heading
{
    double magneticHeading = 0, trueHeading = 0;
    double x = 0, y = 0, z = 0; // raw geomagnetic values
    double timestamp = 0;
};

extern const double kLocationAccuracyKilometer;
}
