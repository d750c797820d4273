#include "Classes/Zorvo/TouchInput.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "Classes/Zorvo/AppController.h"
#include "Classes/Zorvo/EngineInterface.h"
#include "Classes/Zorvo/Sensors.h"
#include "Platform/iOS/Device.h"
#include "Platform/iOS/View.h"
#include "Runtime/Utilities/Log.h"

namespace
{
constexpr int kMaxTouches = 128;
constexpr int kPhaseBegan = 0, kPhaseMoved = 1, kPhaseStationary = 2, kPhaseEnded = 3, kPhaseCanceled = 4;

struct TouchSlot
{
    TouchRecord record;
    ios::Touch* touch;
    uint32_t lastUpdateFrame;
    float lastTimestamp;
    int32_t pendingEndPhase;
    // The platform's time of the touch's beginning, kept whole: the frame that publishes a touch
    // may hold several taps, each with its own time.
    double startTime;
};

struct TouchTable
{
    TouchSlot slots[kMaxTouches];
    int count;
};

TouchTable gTouches;
TouchTable gOutput;
uint32_t gInputFrameNumber = 0;
// Never destroyed: shell objects torn down at exit still drop their views from them.
std::set<ios::View*>& gIgnoredViews = *new std::set<ios::View*>();
std::set<ios::View*>& gMainCoordinateViews = *new std::set<ios::View*>();
int gForceTouch = -1; // not decided yet

std::recursive_mutex gInputMutex;
std::vector<AccelerationEvent> gAccelerationEvents;
float gLatestAcceleration[3] = {};
double gLatestAccelerationTime = 0;
uint32_t gLatestAccelerationFrame = 0;
MotionValues gMotion;
LastLocation gLocation;
LastHeading gHeading;

bool IsEnd(int phase)
{
    return phase == kPhaseEnded || phase == kPhaseCanceled;
}

void ResetSlot(TouchSlot& slot, int phase)
{
    TouchRecord& r = slot.record;
    r.deltaTime = 0;
    r.tapCount = 0;
    r.deltaPositionX = r.deltaPositionY = 0;
    r.phase = phase;
    slot.pendingEndPhase = 0;
    r.pressure = 1.0f;
    r.maximumPossiblePressure = 1.0f;
    r.altitudeAngle = r.azimuthAngle = 0;
}

bool DetectForceTouch()
{
    if (gForceTouch < 0)
        gForceTouch = ios::SystemVersionAtLeast(9, 0) && ios::GetDeviceProfile().forceTouchAvailable ? 1 : 0;
    return gForceTouch == 1;
}

void ProcessTouches(const std::vector<ios::Touch*>& touches, const ios::TouchEvent& event)
{
    const uint32_t frame = gInputFrameNumber;
    for (ios::Touch* touch : touches)
    {
        if (gIgnoredViews.count(touch->view) != 0)
            continue;
        int index = -1;
        for (int i = 0; i < gTouches.count; ++i)
        {
            const TouchSlot& s = gTouches.slots[i];
            if (s.touch == touch && s.pendingEndPhase == 0 && (s.lastUpdateFrame < frame || !IsEnd(s.record.phase)))
            {
                index = i;
                break;
            }
        }
        if (index < 0)
        {
            for (int i = 0; i < kMaxTouches; ++i)
                if (gTouches.slots[i].touch == nullptr)
                {
                    index = i;
                    break;
                }
            if (index < 0)
            {
                LogMessage("Out of free touches!", 0, __FILE__, __LINE__, kError, 0);
                continue;
            }
            gTouches.slots[index].touch = touch;
            gTouches.count = std::max(gTouches.count, index + 1);
        }
        TouchSlot& slot = gTouches.slots[index];
        TouchRecord& r = slot.record;
        const int p = touch->phase;
        if (p == kPhaseBegan)
        {
            slot.lastTimestamp = static_cast<float>(touch->timestamp);
            slot.startTime = touch->timestamp;
            ResetSlot(slot, p);
        }
        else if (slot.lastUpdateFrame < frame)
            ResetSlot(slot, p);
        else if (p == kPhaseMoved)
        {
            if (r.phase == kPhaseStationary)
                r.phase = kPhaseMoved;
        }
        else if (IsEnd(p))
        {
            if (r.phase == kPhaseBegan)
                slot.pendingEndPhase = p;
            else
                r.phase = p;
        }

        const ios::View* measuring =
            gMainCoordinateViews.count(touch->view) != 0 ? GetAppRenderingView() : touch->view;
        const ios::Point location = touch->LocationInView(measuring);
        const ios::Point previous = touch->PreviousLocationInView(measuring);
        float px, py, qx, qy;
        ConvertToScreenPosition(measuring, location.x, location.y, px, py);
        ConvertToScreenPosition(measuring, previous.x, previous.y, qx, qy);
        r.positionX = px;
        r.positionY = py;
        r.rawPositionX = static_cast<float>(location.x);
        r.rawPositionY = static_cast<float>(location.y);
        r.deltaPositionX += px - qx;
        r.deltaPositionY += py - qy;
        if (ios::SystemVersionAtLeast(8, 0))
        {
            r.radius = static_cast<float>(touch->majorRadius);
            r.radiusVariance = static_cast<float>(touch->majorRadiusTolerance);
        }
        if (ios::SystemVersionAtLeast(9, 0))
            r.type = touch->type;
        r.tapCount = touch->tapCount;
        const float timestamp = static_cast<float>(touch->timestamp);
        r.deltaTime += std::max(0.0f, timestamp - slot.lastTimestamp);
        slot.lastTimestamp = timestamp;
        slot.lastUpdateFrame = frame;
        if (DetectForceTouch())
        {
            r.pressure = static_cast<float>(touch->force);
            r.maximumPossiblePressure = static_cast<float>(touch->maximumPossibleForce);
        }
        r.deltaTime = std::max(0.0f, r.deltaTime);
        slot.lastTimestamp = std::max(0.0f, slot.lastTimestamp);
    }

    for (int i = 0; i < gTouches.count; ++i)
    {
        TouchSlot& s = gTouches.slots[i];
        if (s.touch == nullptr || IsEnd(s.record.phase) || IsEnd(s.pendingEndPhase))
            continue;
        if (std::find(event.allTouches.begin(), event.allTouches.end(), s.touch) == event.allTouches.end())
        {
            s.record.phase = kPhaseCanceled;
            LogMessage("Stale touch detected!", 0, __FILE__, __LINE__, kError, 0);
        }
    }
}
}

void SendTouchesBegan(const std::vector<ios::Touch*>& t, const ios::TouchEvent& e) { ProcessTouches(t, e); }
void SendTouchesMoved(const std::vector<ios::Touch*>& t, const ios::TouchEvent& e) { ProcessTouches(t, e); }
void SendTouchesEnded(const std::vector<ios::Touch*>& t, const ios::TouchEvent& e) { ProcessTouches(t, e); }
void SendTouchesCancelled(const std::vector<ios::Touch*>& t, const ios::TouchEvent& e) { ProcessTouches(t, e); }

void SetViewTouchProcessing(ios::View* view, int policy)
{
    DropViewTouchProcessing(view);
    if (policy == TouchesIgnored)
        gIgnoredViews.insert(view);
    else if (policy == TouchesInMainViewCoordinates)
        gMainCoordinateViews.insert(view);
}

void DropViewTouchProcessing(ios::View* view)
{
    gIgnoredViews.erase(view);
    gMainCoordinateViews.erase(view);
}

void UpdateTouchesForFrame()
{
    const uint32_t frame = gInputFrameNumber;
    for (int i = 0; i < gTouches.count; ++i)
    {
        TouchSlot& s = gTouches.slots[i];
        if (s.touch == nullptr || s.lastUpdateFrame == frame || IsEnd(s.record.phase) || !IsEnd(s.pendingEndPhase))
            continue;
        s.record.phase = s.pendingEndPhase;
        s.pendingEndPhase = 0;
        s.record.deltaPositionX = s.record.deltaPositionY = 0;
        s.lastUpdateFrame = frame;
    }
    for (int i = 0; i < gTouches.count; ++i)
    {
        TouchSlot& s = gTouches.slots[i];
        if (s.touch == nullptr || s.lastUpdateFrame == frame || IsEnd(s.record.phase))
            continue;
        s.record.phase = kPhaseStationary;
        s.record.deltaPositionX = s.record.deltaPositionY = 0;
        s.lastUpdateFrame = frame;
    }
    gOutput.count = 0;
    for (int i = 0; i < gTouches.count; ++i)
        if (gTouches.slots[i].touch != nullptr)
            gOutput.slots[gOutput.count++] = gTouches.slots[i];
    gInputFrameNumber = frame + 1;
    for (int i = 0; i < gTouches.count; ++i)
    {
        TouchSlot& s = gTouches.slots[i];
        if (IsEnd(s.record.phase))
            s.touch = nullptr;
    }
    while (gTouches.count > 0 && gTouches.slots[gTouches.count - 1].touch == nullptr)
        --gTouches.count;
    if (HasShellEngine())
        GetShellEngine().UpdateTouchMouseEmulation();
    UpdateGameControllers();
}

unsigned GetTouchCount()
{
    return static_cast<unsigned>(gOutput.count);
}

bool GetTouch(unsigned index, TouchRecord& out)
{
    if (index >= static_cast<unsigned>(gOutput.count))
        return false;
    out = gOutput.slots[index].record;
    return true;
}

bool GetTouchStartTime(unsigned index, double& seconds)
{
    if (index >= static_cast<unsigned>(gOutput.count))
        return false;
    seconds = gOutput.slots[index].startTime;
    return true;
}

unsigned GetActiveTouchCount()
{
    unsigned active = 0;
    for (int i = 0; i < gOutput.count; ++i)
        active += IsEnd(gOutput.slots[i].record.phase) ? 0 : 1;
    return active;
}

void ResetTouches()
{
    gOutput.count = 0;
    gTouches.count = 0;
    for (int i = 0; i < kMaxTouches; ++i)
    {
        TouchSlot& s = gTouches.slots[i];
        s = TouchSlot{};
        s.record.fingerId = i;
        s.record.phase = kPhaseCanceled;
        gOutput.slots[i] = TouchSlot{};
    }
}

void InitInputState()
{
    gInputFrameNumber = 1;
    ResetTouches();
    ClearAccelerationEvents();
    // No sample came before start-up: the first one has no time step.
    gLatestAccelerationTime = 0;
    gLatestAccelerationFrame = 0;
}

void ResetInputState()
{
    ResetTouches();
    ClearAccelerationEvents();
}

uint32_t GetInputFrameNumber()
{
    return gInputFrameNumber;
}

void ConvertToScreenPosition(const ios::View* view, double x, double y, float& outX, float& outY)
{
    int width = 0, height = 0;
    GetShellEngine().GetScreenSize(width, height);
    const float w = view != nullptr ? static_cast<float>(view->bounds.width) : 1.0f;
    const float h = view != nullptr ? static_cast<float>(view->bounds.height) : 1.0f;
    outX = static_cast<float>(width) * (static_cast<float>(x) / w);
    outY = static_cast<float>(height) * (1.0f - static_cast<float>(y) / h);
}

void QueueAccelerationSample(float x, float y, float z, double timestamp)
{
    std::lock_guard<std::recursive_mutex> lock(gInputMutex);
    if (gLatestAccelerationFrame != gInputFrameNumber)
        ClearAccelerationEvents();
    if (gAccelerationEvents.size() < 120)
    {
        float delta = gLatestAccelerationTime <= 0 ? 0.0f : static_cast<float>(timestamp - gLatestAccelerationTime);
        gAccelerationEvents.push_back({x, y, z, delta});
    }
    gLatestAcceleration[0] = x;
    gLatestAcceleration[1] = y;
    gLatestAcceleration[2] = z;
    gLatestAccelerationTime = timestamp;
    gLatestAccelerationFrame = gInputFrameNumber;
}

void ClearAccelerationEvents()
{
    std::lock_guard<std::recursive_mutex> lock(gInputMutex);
    gAccelerationEvents.clear();
    gLatestAcceleration[0] = gLatestAcceleration[1] = gLatestAcceleration[2] = 0;
}

std::vector<AccelerationEvent> GetAccelerationEvents()
{
    std::lock_guard<std::recursive_mutex> lock(gInputMutex);
    return gAccelerationEvents;
}

void GetLatestAcceleration(float& x, float& y, float& z)
{
    std::lock_guard<std::recursive_mutex> lock(gInputMutex);
    x = gLatestAcceleration[0];
    y = gLatestAcceleration[1];
    z = gLatestAcceleration[2];
}

MotionValues& GetMotionValues()
{
    return gMotion;
}

void SetLastLocation(double timestamp, float latitude, float longitude, float altitude, float horizontalAccuracy,
                     float verticalAccuracy)
{
    gLocation = {timestamp, latitude, longitude, altitude, horizontalAccuracy, verticalAccuracy};
}

void SetLastHeading(float magneticHeading, float trueHeading, float rawX, float rawY, float rawZ, double timestamp)
{
    gHeading = {magneticHeading, trueHeading, rawX, rawY, rawZ, timestamp};
}

const LastLocation& GetLastLocation()
{
    return gLocation;
}

const LastHeading& GetLastHeading()
{
    return gHeading;
}
