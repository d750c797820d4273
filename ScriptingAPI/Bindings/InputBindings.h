#pragma once
// Keys, mouse buttons, axes, the pointer, the touches and the input-method composition as script
// code sees them.

#include "Platform/Managed/Object.h"
#include "Platform/Managed/String.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <cstdint>

namespace ZorvoEngine
{
// One touch of the frame, a copy of the shell's record: 17 values of 32 bits.
struct Touch
{
    ZORVO_VALUE_TYPE(Touch)
    int32_t m_FingerId;
    Vector2 m_Position;
    Vector2 m_RawPosition;
    Vector2 m_PositionDelta;
    float m_TimeDelta;
    int32_t m_TapCount;
    int32_t m_Phase; // 0 began, 1 moved, 2 stationary, 3 ended, 4 cancelled
    int32_t m_Type;
    float m_Pressure;
    float m_maximumPossiblePressure;
    float m_Radius;
    float m_RadiusVariance;
    float m_AltitudeAngle;
    float m_AzimuthAngle;

    int32_t get_fingerId() const { return m_FingerId; }
    Vector2 get_position() const { return m_Position; }
    Vector2 get_rawPosition() const { return m_RawPosition; }
    Vector2 get_deltaPosition() const { return m_PositionDelta; }
    float get_deltaTime() const { return m_TimeDelta; }
    int32_t get_tapCount() const { return m_TapCount; }
    int32_t get_phase() const { return m_Phase; }
    int32_t get_type() const { return m_Type; }
    float get_pressure() const { return m_Pressure; }
    float get_maximumPossiblePressure() const { return m_maximumPossiblePressure; }
    float get_radius() const { return m_Radius; }
    float get_radiusVariance() const { return m_RadiusVariance; }
    float get_altitudeAngle() const { return m_AltitudeAngle; }
    float get_azimuthAngle() const { return m_AzimuthAngle; }
};
static_assert(sizeof(Touch) == 17 * 4);

struct Input
{
    static bool GetKey(int32_t key) { return GetKeyInt(key); }
    static bool GetKeyDown(int32_t key) { return GetKeyDownInt(key); }
    static bool GetKeyInt(int32_t key);
    static bool GetKeyDownInt(int32_t key);
    static bool GetMouseButton(int32_t button);
    static bool GetMouseButtonDown(int32_t button);
    static bool GetMouseButtonUp(int32_t button);
    static float GetAxis(const Ref<System::String>& axisName);
    static float GetAxisRaw(const Ref<System::String>& axisName);
    static bool GetButtonDown(const Ref<System::String>& buttonName);
    static Vector3 get_mousePosition();
    static Vector2 get_mouseScrollDelta();
    static bool get_mousePresent();
    static Touch GetTouch(int32_t index);
    static int32_t get_touchCount();
    // When the touch at the index began, in seconds of the platform's clock (its own event time);
    // false when the platform does not say.
    static bool GetTouchStartTime(int32_t index, double& seconds);
    static bool get_touchAvailable() { return true; }
    // Every device of this platform has a touch screen.
    static bool get_touchSupported() { return true; }
    static void set_imeCompositionMode(int32_t mode);
    static Ref<System::String> get_compositionString();
    static void set_compositionCursorPos(Vector2 position);
};

// The engine's sender of mouse messages as the player loop and the immediate-mode GUI find it by
// name: one frame of mouse events, and the GUI's word that it consumed the frame's event.
class SendMouseEvents : public System::Object
{
    ZORVO_CLASS(SendMouseEvents, System::Object)
    static void DoSendMouseEvents(int32_t skipRenderTextureCameras);
    static void SetMouseMoved();
};

void RegisterInputInternalCalls();
} // namespace ZorvoEngine
