#include "Classes/Zorvo/Sensors.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "Classes/Zorvo/AppController.h"
#include "Classes/Zorvo/EngineInterface.h"

uint8_t ControllerPauseFlags[4] = {};

namespace
{
std::unique_ptr<ios::MotionManager> gMotionManager;
std::unique_ptr<ios::OperationQueue> gMotionQueue;
bool gGyroscopeEnabled = false;
float gGyroscopeUpdateInterval = 0;
const bool gCompensateOrientation = true;
bool gControllerFrameworkFound = false;
bool gControllerProbed = false;
int gLocationStatus = kLocationServiceStopped;
int gHeadingStatus = kLocationServiceStopped;
float gDesiredAccuracy = static_cast<float>(ios::kLocationAccuracyKilometer);
float gDistanceFilter = 500.0f;

struct Quaternion
{
    float x, y, z, w;
};

const Quaternion kOrientationQuaternions[4] = {
    {0, 0, 0, 1},
    {0, 0, 1, 0},
    {0, 0, 0.70710677f, -0.70710677f},
    {0, 0, -0.70710677f, -0.70710677f},
};

// Hamilton product q ⊗ a.
Quaternion Multiply(const Quaternion& q, const Quaternion& a)
{
    return {q.w * a.x + q.x * a.w + q.y * a.z - q.z * a.y, q.w * a.y - q.x * a.z + q.y * a.w + q.z * a.x,
            q.w * a.z + q.x * a.y - q.y * a.x + q.z * a.w, q.w * a.w - q.x * a.x - q.y * a.y - q.z * a.z};
}

void Compensate(float& x, float& y)
{
    if (gCompensateOrientation)
        CompensateVector(GetAppContentOrientation(), x, y);
}
}

void CompensateVector(int orientation, float& x, float& y)
{
    const float ox = x, oy = y;
    switch (orientation)
    {
    case 2: x = -ox; y = -oy; break;
    case 3: x = -oy; y = ox; break;
    case 4: x = oy; y = -ox; break;
    default: break;
    }
}

float CompensateHeading(int orientation, float heading)
{
    float offset = orientation == 2 ? -180.0f : orientation == 3 ? -270.0f : orientation == 4 ? -90.0f : 0.0f;
    return std::fmod(heading + 360.0f + offset, 360.0f);
}

void SetGyroscopeEnabled(bool enabled, float updateInterval)
{
    gGyroscopeEnabled = enabled;
    gGyroscopeUpdateInterval = updateInterval;
}

bool IsGyroscopeEnabled()
{
    return gGyroscopeEnabled;
}

ios::MotionManager* GetMotionManager()
{
    return gMotionManager.get();
}

void StartMotionSensors()
{
    bool created = false;
    if (!gMotionQueue)
        gMotionQueue = std::make_unique<ios::OperationQueue>();
    if (!gMotionManager)
    {
        gMotionManager = std::make_unique<ios::MotionManager>();
        created = true;
    }
    if (gGyroscopeEnabled && gMotionManager->GyroAvailable())
    {
        gMotionManager->StartGyroUpdates();
        gMotionManager->SetGyroUpdateInterval(gGyroscopeUpdateInterval);
    }
    if (gGyroscopeEnabled && gMotionManager->DeviceMotionAvailable())
    {
        gMotionManager->StartDeviceMotionUpdates();
        gMotionManager->SetDeviceMotionUpdateInterval(gGyroscopeUpdateInterval);
    }
    if (created && gMotionManager->AccelerometerAvailable())
    {
        const int frequency = GetShellEngine().AccelerometerFrequency();
        if (frequency >= 1)
        {
            gMotionManager->StartAccelerometerUpdates(gMotionQueue.get(), OnAccelerometerData);
            gMotionManager->SetAccelerometerUpdateInterval(1.0f / static_cast<float>(frequency));
        }
    }
}

void StopMotionSensors()
{
    if (gMotionManager)
    {
        gMotionManager->StopGyroUpdates();
        gMotionManager->StopDeviceMotionUpdates();
        gMotionManager->StopAccelerometerUpdates();
    }
    gMotionManager.reset();
    gMotionQueue.reset();
}

void OnAccelerometerData(const ios::AccelerometerData& data)
{
    float x = static_cast<float>(data.acceleration.x);
    float y = static_cast<float>(data.acceleration.y);
    float z = static_cast<float>(data.acceleration.z);
    Compensate(x, y);
    GetShellEngine().QueueAcceleration(x, y, z, data.timestamp);
}

void UpdateMotionData()
{
    ios::Vector3d gyro;
    if (!gMotionManager || !gMotionManager->GyroData(gyro))
        gyro = {};
    ios::DeviceMotion motion;
    if (!gMotionManager || !gMotionManager->GetDeviceMotion(motion))
        motion = {};

    float gx = float(gyro.x), gy = float(gyro.y), gz = float(gyro.z);
    float rx = float(motion.rotationRate.x), ry = float(motion.rotationRate.y), rz = float(motion.rotationRate.z);
    float ux = float(motion.userAcceleration.x), uy = float(motion.userAcceleration.y),
          uz = float(motion.userAcceleration.z);
    float vx = float(motion.gravity.x), vy = float(motion.gravity.y), vz = float(motion.gravity.z);
    Compensate(gx, gy);
    Compensate(rx, ry);
    Compensate(ux, uy);
    Compensate(vx, vy);
    GetShellEngine().SetGyroRotationRate(gx, gy, gz);
    GetShellEngine().SetGyroRotationRateUnbiased(rx, ry, rz);
    GetShellEngine().SetUserAcceleration(ux, uy, uz);
    GetShellEngine().SetGravity(vx, vy, vz);

    Quaternion attitude{float(motion.attitude.x), float(motion.attitude.y), float(motion.attitude.z),
                        float(motion.attitude.w)};
    const int orientation = GetAppContentOrientation();
    if (orientation >= 2 && orientation <= 4)
        attitude = Multiply(kOrientationQuaternions[orientation - 1], attitude);
    GetShellEngine().SetAttitude(attitude.x, attitude.y, attitude.z, attitude.w);
}

void InitGameControllerSupport()
{
    gControllerFrameworkFound = ios::GameController::FrameworkAvailable();
    gControllerProbed = true;
}

void SetJoystickButton(int joystick, int button, bool pressed)
{
    char name[64];
    std::snprintf(name, sizeof(name), "joystick %d button %d", joystick, button);
    GetShellEngine().SetJoystickButton(GetShellEngine().KeyCodeForName(name), pressed);
    std::snprintf(name, sizeof(name), "joystick button %d", button);
    GetShellEngine().SetJoystickButton(GetShellEngine().KeyCodeForName(name), pressed);
}

namespace
{
void ReportButton(int joystick, int index, const ios::ControllerButtonInput& button)
{
    SetJoystickButton(joystick, index, button.pressed);
    GetShellEngine().SetJoystickAxis(joystick, index, button.value != 0 ? 1.0f : 0.0f);
}

void ReportCommon(int joystick, const ios::Gamepad& pad)
{
    ReportButton(joystick, 4, pad.dpad.up);
    ReportButton(joystick, 5, pad.dpad.right);
    ReportButton(joystick, 6, pad.dpad.down);
    ReportButton(joystick, 7, pad.dpad.left);
    ReportButton(joystick, 8, pad.leftShoulder);
    ReportButton(joystick, 9, pad.rightShoulder);
}

void ReportFace(int joystick, const ios::Gamepad& pad)
{
    ReportButton(joystick, 12, pad.buttonY);
    ReportButton(joystick, 13, pad.buttonB);
    ReportButton(joystick, 14, pad.buttonA);
    ReportButton(joystick, 15, pad.buttonX);
}
}

void UpdateGameControllers()
{
    if (!gControllerFrameworkFound)
        return;
    const auto& controllers = ios::GameController::Controllers();
    for (size_t i = 0; i < controllers.size(); ++i)
    {
        ios::GameController* controller = controllers[i];
        const int joystick = static_cast<int>(i) + 1;
        if (!controller->controllerPausedHandler)
        {
            controller->controllerPausedHandler = [](ios::GameController& c) {
                const auto& list = ios::GameController::Controllers();
                for (size_t p = 0; p < list.size() && p < 4; ++p)
                    if (list[p] == &c)
                        ControllerPauseFlags[p] = !ControllerPauseFlags[p];
            };
        }
        if (const ios::ExtendedGamepad* pad = controller->extendedGamepad.get())
        {
            GetShellEngine().SetJoystickAxis(joystick, 0, pad->leftThumbstick.xAxis.value);
            GetShellEngine().SetJoystickAxis(joystick, 1, -pad->leftThumbstick.yAxis.value);
            GetShellEngine().SetJoystickAxis(joystick, 2, pad->rightThumbstick.xAxis.value);
            GetShellEngine().SetJoystickAxis(joystick, 3, -pad->rightThumbstick.yAxis.value);
            ReportCommon(joystick, *pad);
            ReportButton(joystick, 10, pad->leftTrigger);
            ReportButton(joystick, 11, pad->rightTrigger);
            ReportFace(joystick, *pad);
        }
        else if (const ios::Gamepad* pad = controller->gamepad.get())
        {
            GetShellEngine().SetJoystickAxis(joystick, 0, pad->dpad.xAxis.value);
            GetShellEngine().SetJoystickAxis(joystick, 1, -pad->dpad.yAxis.value);
            ReportCommon(joystick, *pad);
            ReportFace(joystick, *pad);
        }
        const bool paused = i < 4 && ControllerPauseFlags[i] != 0;
        SetJoystickButton(joystick, 0, paused);
        if (i < 4)
            ControllerPauseFlags[i] = 0;
    }
}

void LocationServiceDelegate::DidUpdateLocations(const std::vector<ios::Location>& locations)
{
    gLocationStatus = kLocationServiceRunning;
    if (locations.empty())
        return;
    const ios::Location& l = locations.back();
    GetShellEngine().SetLastLocation(l.timestamp, float(l.latitude), float(l.longitude), float(l.altitude),
                             float(l.horizontalAccuracy), float(l.verticalAccuracy));
}

void LocationServiceDelegate::DidUpdateHeading(const ios::Heading& heading)
{
    gHeadingStatus = kLocationServiceRunning;
    float x = float(heading.x), y = float(heading.y), z = float(heading.z);
    const int orientation = GetAppContentOrientation();
    CompensateVector(orientation, x, y);
    GetShellEngine().SetLastHeading(CompensateHeading(orientation, float(heading.magneticHeading)),
                            CompensateHeading(orientation, float(heading.trueHeading)), x, y, z, heading.timestamp);
}

void LocationServiceDelegate::DidFailWithError()
{
    gLocationStatus = kLocationServiceFailed;
    gHeadingStatus = kLocationServiceFailed;
}

int GetLocationStatus() { return gLocationStatus; }
int GetHeadingStatus() { return gHeadingStatus; }
float GetDesiredLocationAccuracy() { return gDesiredAccuracy; }
float GetLocationDistanceFilter() { return gDistanceFilter; }

void ResetSensors()
{
    StopMotionSensors();
    gGyroscopeEnabled = false;
    gGyroscopeUpdateInterval = 0;
    gControllerFrameworkFound = gControllerProbed = false;
    gLocationStatus = gHeadingStatus = kLocationServiceStopped;
    for (uint8_t& flag : ControllerPauseFlags)
        flag = 0;
}
