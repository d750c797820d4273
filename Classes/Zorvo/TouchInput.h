#pragma once
// The input state the shell feeds: a fixed table of 128 touch slots that turns the platform's
// touches into numbered fingers with phases, screen-pixel positions and per-frame deltas, publishes
// one consistent set per frame and cancels touches the platform lost; the per-frame acceleration
// queue; and the latest motion, location and heading values.

#include <cstdint>
#include <vector>

#include "Runtime/Input/InputServices.h"

namespace ios
{
class Touch;
class View;
struct TouchEvent;
}

// A slot's touch is the record the engine's touch service hands on.
using TouchRecord = TouchState;

enum TouchPolicy
{
    TouchesIgnored = 0,
    TouchesInMainViewCoordinates = 1,
};

void SendTouchesBegan(const std::vector<ios::Touch*>& touches, const ios::TouchEvent& event);
void SendTouchesMoved(const std::vector<ios::Touch*>& touches, const ios::TouchEvent& event);
void SendTouchesEnded(const std::vector<ios::Touch*>& touches, const ios::TouchEvent& event);
void SendTouchesCancelled(const std::vector<ios::Touch*>& touches, const ios::TouchEvent& event);
void SetViewTouchProcessing(ios::View* view, int policy);
void DropViewTouchProcessing(ios::View* view);

void UpdateTouchesForFrame();
unsigned GetTouchCount();
bool GetTouch(unsigned index, TouchRecord& out);
// When the published touch at the index began, in seconds of the platform's clock.
bool GetTouchStartTime(unsigned index, double& seconds);
unsigned GetActiveTouchCount();
void ResetTouches();
void InitInputState();
void ResetInputState();
uint32_t GetInputFrameNumber();

// (x, y) of a point of the view in screen pixels, origin at the bottom left.
void ConvertToScreenPosition(const ios::View* view, double x, double y, float& outX, float& outY);

struct AccelerationEvent
{
    float x, y, z;
    float deltaTime;
};
void QueueAccelerationSample(float x, float y, float z, double timestamp);
void ClearAccelerationEvents();
std::vector<AccelerationEvent> GetAccelerationEvents();
void GetLatestAcceleration(float& x, float& y, float& z);

struct MotionValues
{
    float gyroRotationRate[3] = {};
    float gyroRotationRateUnbiased[3] = {};
    float gravity[3] = {};
    float userAcceleration[3] = {};
    float attitude[4] = {0, 0, 0, 1};
};
MotionValues& GetMotionValues();

struct LastLocation
{
    double timestamp = 0;
    float latitude = 0, longitude = 0, altitude = 0, horizontalAccuracy = 0, verticalAccuracy = 0;
};
struct LastHeading
{
    float magneticHeading = 0, trueHeading = 0, rawX = 0, rawY = 0, rawZ = 0;
    double timestamp = 0;
};
void SetLastLocation(double timestamp, float latitude, float longitude, float altitude, float horizontalAccuracy,
                     float verticalAccuracy);
void SetLastHeading(float magneticHeading, float trueHeading, float rawX, float rawY, float rawZ, double timestamp);
const LastLocation& GetLastLocation();
const LastHeading& GetLastHeading();
