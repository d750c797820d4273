#include "ScriptingAPI/Bindings/InputBindings.h"

#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/InputServices.h"
#include "Runtime/Input/MouseEvents.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "ScriptingAPI/Core/InternalCall.h"

#include <cstddef>
#include <cstring>

namespace ZorvoEngine
{
using namespace System;

ZORVO_DEFINE_VALUE_TYPE_IN(Touch, "ZorvoEngine.dll", "ZorvoEngine", "Touch")
{
    b.AddField("m_FingerId", offsetof(Touch, m_FingerId), TypeRefOf<int32_t>(), kFieldPrivate);
    b.AddField("m_Position", offsetof(Touch, m_Position), TypeRefOf<Vector2>(), kFieldPrivate);
    b.AddField("m_RawPosition", offsetof(Touch, m_RawPosition), TypeRefOf<Vector2>(), kFieldPrivate);
    b.AddField("m_PositionDelta", offsetof(Touch, m_PositionDelta), TypeRefOf<Vector2>(), kFieldPrivate);
    b.AddField("m_TimeDelta", offsetof(Touch, m_TimeDelta), TypeRefOf<float>(), kFieldPrivate);
    b.AddField("m_TapCount", offsetof(Touch, m_TapCount), TypeRefOf<int32_t>(), kFieldPrivate);
    b.AddField("m_Phase", offsetof(Touch, m_Phase), TypeRefOf<int32_t>(), kFieldPrivate);
    b.AddField("m_Type", offsetof(Touch, m_Type), TypeRefOf<int32_t>(), kFieldPrivate);
    b.AddField("m_Pressure", offsetof(Touch, m_Pressure), TypeRefOf<float>(), kFieldPrivate);
    b.AddField("m_maximumPossiblePressure", offsetof(Touch, m_maximumPossiblePressure), TypeRefOf<float>(), kFieldPrivate);
    b.AddField("m_Radius", offsetof(Touch, m_Radius), TypeRefOf<float>(), kFieldPrivate);
    b.AddField("m_RadiusVariance", offsetof(Touch, m_RadiusVariance), TypeRefOf<float>(), kFieldPrivate);
    b.AddField("m_AltitudeAngle", offsetof(Touch, m_AltitudeAngle), TypeRefOf<float>(), kFieldPrivate);
    b.AddField("m_AzimuthAngle", offsetof(Touch, m_AzimuthAngle), TypeRefOf<float>(), kFieldPrivate);
}

bool Input::GetKeyInt(int32_t key) { return ZORVO_ICALL(int32_t(int32_t), "ZorvoEngine.Input::GetKeyInt(System.Int32)")(key) != 0; }
bool Input::GetKeyDownInt(int32_t key)
{
    return ZORVO_ICALL(int32_t(int32_t), "ZorvoEngine.Input::GetKeyDownInt(System.Int32)")(key) != 0;
}
bool Input::GetMouseButton(int32_t b) { return ZORVO_ICALL(int32_t(int32_t), "ZorvoEngine.Input::GetMouseButton(System.Int32)")(b) != 0; }
bool Input::GetMouseButtonDown(int32_t b)
{
    return ZORVO_ICALL(int32_t(int32_t), "ZorvoEngine.Input::GetMouseButtonDown(System.Int32)")(b) != 0;
}
bool Input::GetMouseButtonUp(int32_t b)
{
    return ZORVO_ICALL(int32_t(int32_t), "ZorvoEngine.Input::GetMouseButtonUp(System.Int32)")(b) != 0;
}
float Input::GetAxis(const Ref<String>& n) { return ZORVO_ICALL(float(String*), "ZorvoEngine.Input::GetAxis(System.String)")(n.Get()); }
float Input::GetAxisRaw(const Ref<String>& n)
{
    return ZORVO_ICALL(float(String*), "ZorvoEngine.Input::GetAxisRaw(System.String)")(n.Get());
}
bool Input::GetButtonDown(const Ref<String>& n)
{
    return ZORVO_ICALL(int32_t(String*), "ZorvoEngine.Input::GetButtonDown(System.String)")(n.Get()) != 0;
}
Vector3 Input::get_mousePosition()
{
    return InternalCallResult<Vector3>(
        ZORVO_ICALL(void(Vector3*), "ZorvoEngine.Input::INTERNAL_get_mousePosition(ZorvoEngine.Vector3&)"));
}
Vector2 Input::get_mouseScrollDelta()
{
    return InternalCallResult<Vector2>(
        ZORVO_ICALL(void(Vector2*), "ZorvoEngine.Input::INTERNAL_get_mouseScrollDelta(ZorvoEngine.Vector2&)"));
}
ZORVO_DEFINE_CLASS_IN(SendMouseEvents, "ZorvoEngine.dll", "ZorvoEngine", "SendMouseEvents")
{
    ZORVO_METHOD(DoSendMouseEvents)
    ZORVO_METHOD(SetMouseMoved)
}
void SendMouseEvents::DoSendMouseEvents(int32_t skipRenderTextureCameras)
{
    ::SendMouseEvents::DoSendMouseEvents(skipRenderTextureCameras);
}
void SendMouseEvents::SetMouseMoved() { ::SendMouseEvents::SetMouseMoved(); }

bool Input::get_mousePresent() { return ZORVO_ICALL(int32_t(), "ZorvoEngine.Input::get_mousePresent()")() != 0; }
Touch Input::GetTouch(int32_t index) { return ZORVO_ICALL(Touch(int32_t), "ZorvoEngine.Input::GetTouch(System.Int32)")(index); }
int32_t Input::get_touchCount() { return ZORVO_ICALL(int32_t(), "ZorvoEngine.Input::get_touchCount()")(); }
bool Input::GetTouchStartTime(int32_t index, double& seconds)
{
    return ZORVO_ICALL(int32_t(int32_t, double*), "ZorvoEngine.Input::INTERNAL_GetTouchStartTime(System.Int32,System.Double&)")(
               index, &seconds) != 0;
}
void Input::set_imeCompositionMode(int32_t mode)
{
    ZORVO_ICALL(void(int32_t), "ZorvoEngine.Input::set_imeCompositionMode(ZorvoEngine.IMECompositionMode)")(mode);
}
Ref<String> Input::get_compositionString()
{
    return ZORVO_ICALL(Ref<String>(), "ZorvoEngine.Input::get_compositionString()")();
}
void Input::set_compositionCursorPos(Vector2 position)
{
    ZORVO_ICALL(void(const Vector2*), "ZorvoEngine.Input::INTERNAL_set_compositionCursorPos(ZorvoEngine.Vector2&)")(&position);
}

namespace
{
void CheckKeyCode(int32_t key)
{
    if (key < 1 || key > 569)
        RaiseArgumentException("Invalid KeyCode enum.");
}
void CheckMouseButton(int32_t button)
{
    if (button < 0 || button > 6)
        RaiseArgumentException("Invalid mouse button index.");
}

int32_t Input_GetKeyInt(int32_t key)
{
    if (key == 0)
        return 0;
    CheckKeyCode(key);
    return GetInputManager().GetKey(key) ? 1 : 0;
}
int32_t Input_GetKeyDownInt(int32_t key)
{
    if (key == 0)
        return 0;
    CheckKeyCode(key);
    return GetInputManager().GetKeyDown(key) ? 1 : 0;
}
int32_t Input_GetMouseButton(int32_t b)
{
    CheckMouseButton(b);
    return GetInputManager().GetMouseButton(b) ? 1 : 0;
}
int32_t Input_GetMouseButtonDown(int32_t b)
{
    CheckMouseButton(b);
    return GetInputManager().GetMouseButtonDown(b) ? 1 : 0;
}
int32_t Input_GetMouseButtonUp(int32_t b)
{
    CheckMouseButton(b);
    return GetInputManager().GetMouseButtonUp(b) ? 1 : 0;
}
float Input_GetAxis(String* name) { return GetInputManager().GetAxis(IcallStringToUtf8(name)); }
float Input_GetAxisRaw(String* name) { return GetInputManager().GetAxisRaw(IcallStringToUtf8(name)); }
int32_t Input_GetButtonDown(String* name) { return GetInputManager().GetButtonDown(IcallStringToUtf8(name)) ? 1 : 0; }
void Input_get_mousePosition(Vector3* out)
{
    const InputManager& input = GetInputManager();
    *out = {input.GetMousePositionX(), input.GetMousePositionY(), 0.0f};
}
void Input_get_mouseScrollDelta(Vector2* out)
{
    const InputManager& input = GetInputManager();
    *out = {input.GetScrollDeltaX(), input.GetScrollDeltaY()};
}
int32_t Input_get_mousePresent() { return 0; }
int32_t Input_get_touchCount() { return static_cast<int32_t>(GetTouchService().GetTouchCount()); }
Touch Input_GetTouch(int32_t index)
{
    TouchService& touches = GetTouchService();
    if (index < 0 || static_cast<unsigned>(index) >= touches.GetTouchCount())
        RaiseArgumentException("Index out of bounds.");
    TouchState state;
    if (!touches.GetTouch(static_cast<unsigned>(index), state))
        RaiseZorvoException("Internal error.");
    static_assert(sizeof(Touch) == sizeof(TouchState) && offsetof(Touch, m_Phase) == offsetof(TouchState, phase) &&
                  offsetof(Touch, m_AzimuthAngle) == offsetof(TouchState, azimuthAngle));
    Touch touch;
    std::memcpy(&touch, &state, sizeof touch);
    return touch;
}
int32_t Input_GetTouchStartTime(int32_t index, double* seconds)
{
    TouchService& touches = GetTouchService();
    if (index < 0 || static_cast<unsigned>(index) >= touches.GetTouchCount())
        RaiseArgumentException("Index out of bounds.");
    return touches.GetTouchStartTime(static_cast<unsigned>(index), *seconds) ? 1 : 0;
}
void Input_set_imeCompositionMode(int32_t mode) { GetInputManager().SetIMECompositionMode(mode); }
Ref<String> Input_get_compositionString()
{
    const std::string& text = GetInputManager().GetCompositionString();
    return ScriptingStringNewWithLength(text.data(), static_cast<int>(text.size()));
}
void Input_set_compositionCursorPos(const Vector2* p) { GetInputManager().SetCompositionCursor(p->x, p->y); }
} // namespace

void RegisterInputInternalCalls()
{
    RegisterTypedInternalCall("ZorvoEngine.Input::GetKeyInt", &Input_GetKeyInt);
    RegisterTypedInternalCall("ZorvoEngine.Input::GetKeyDownInt", &Input_GetKeyDownInt);
    RegisterTypedInternalCall("ZorvoEngine.Input::GetMouseButton", &Input_GetMouseButton);
    RegisterTypedInternalCall("ZorvoEngine.Input::GetMouseButtonDown", &Input_GetMouseButtonDown);
    RegisterTypedInternalCall("ZorvoEngine.Input::GetMouseButtonUp", &Input_GetMouseButtonUp);
    RegisterTypedInternalCall("ZorvoEngine.Input::GetAxis", &Input_GetAxis);
    RegisterTypedInternalCall("ZorvoEngine.Input::GetAxisRaw", &Input_GetAxisRaw);
    RegisterTypedInternalCall("ZorvoEngine.Input::GetButtonDown", &Input_GetButtonDown);
    RegisterTypedInternalCall("ZorvoEngine.Input::INTERNAL_get_mousePosition", &Input_get_mousePosition);
    RegisterTypedInternalCall("ZorvoEngine.Input::INTERNAL_get_mouseScrollDelta", &Input_get_mouseScrollDelta);
    RegisterTypedInternalCall("ZorvoEngine.Input::get_mousePresent", &Input_get_mousePresent);
    RegisterTypedInternalCall("ZorvoEngine.Input::GetTouch", &Input_GetTouch);
    RegisterTypedInternalCall("ZorvoEngine.Input::get_touchCount", &Input_get_touchCount);
    RegisterTypedInternalCall("ZorvoEngine.Input::INTERNAL_GetTouchStartTime", &Input_GetTouchStartTime);
    RegisterTypedInternalCall("ZorvoEngine.Input::set_imeCompositionMode", &Input_set_imeCompositionMode);
    RegisterTypedInternalCall("ZorvoEngine.Input::get_compositionString", &Input_get_compositionString);
    RegisterTypedInternalCall("ZorvoEngine.Input::INTERNAL_set_compositionCursorPos", &Input_set_compositionCursorPos);
}
} // namespace ZorvoEngine
