#pragma once
// Input modules: the bases that register with the event system, turn axes into navigation
// directions, keep the hover state and one pointer record per finger or mouse button; and the two
// concrete modules, the standalone (mouse and keys) and the touch module.

#include "Platform/Managed/Dictionary.h"
#include "ScriptingAPI/Bindings/InputBindings.h"
#include "ScriptingAPI/UI/EventSystem.h"
#include "ScriptingAPI/UI/TapBursts.h"

namespace ZorvoEngine::UI
{
class InputModuleBase : public UIComponentBase
{
    ZORVO_CLASS(InputModuleBase, UIComponentBase)

    Ref<RaycastRecordList> m_RaycastCache;
    Ref<AxisEventRecord> m_AxisRecord;
    Ref<EventSystem> m_EventSystem;
    Ref<EventRecord> m_EventRecord;

    void Ctor();

    virtual void ProcessFrame() = 0;
    virtual Ref<AxisEventRecord> GetAxisRecord(float x, float y, float deadZone);
    virtual Ref<EventRecord> GetEventRecord();
    virtual bool IsPointerOverObject(int32_t) { return false; }
    virtual bool WantsActivation();
    virtual void OnDeactivated() {}
    virtual void OnActivated() {}
    virtual void TickModule() {}
    virtual bool IsSupported() { return true; }

    Ref<EventSystem> get_eventSystem() const { return m_EventSystem; }
    static RaycastRecord FirstHit(const Ref<RaycastRecordList>& hits);
    static NavDirection ToNavDirection(float x, float y) { return ToNavDirection(x, y, 0.6f); }
    static NavDirection ToNavDirection(float x, float y, float deadZone);
    static Ref<GameObject> FindCommonAncestor(const Ref<GameObject>& a, const Ref<GameObject>& b);
    void UpdateHoverTarget(const Ref<PointerEventRecord>& record, const Ref<GameObject>& newTarget);

    void OnEnable() override;
    void OnDisable() override;
};

enum class ButtonFrameState : int32_t
{
    Pressed = 0,
    Released = 1,
    PressedAndReleased = 2,
    NotChanged = 3,
};

class MouseButtonFrame : public System::Object
{
    ZORVO_CLASS(MouseButtonFrame, System::Object)
    ButtonFrameState state;
    Ref<PointerEventRecord> record;
    bool WasPressed() const { return state == ButtonFrameState::Pressed || state == ButtonFrameState::PressedAndReleased; }
    bool WasReleased() const { return state == ButtonFrameState::Released || state == ButtonFrameState::PressedAndReleased; }
};

class TrackedButton : public System::Object
{
    ZORVO_CLASS(TrackedButton, System::Object)
    PointerButton button;
    Ref<MouseButtonFrame> frame;
};

class MouseButtonsState : public System::Object
{
    ZORVO_CLASS(MouseButtonsState, System::Object)
    Ref<System::List<Ref<TrackedButton>>> m_Buttons;

    void Ctor();
    Ref<TrackedButton> GetButton(PointerButton button);
    void SetButton(PointerButton button, ButtonFrameState state, const Ref<PointerEventRecord>& record);
    bool AnyPressedThisFrame();
    bool AnyReleasedThisFrame();
};

using PointerRecordTable = System::Dictionary<int32_t, Ref<PointerEventRecord>>;

class PointerInputModuleBase : public InputModuleBase
{
    ZORVO_CLASS(PointerInputModuleBase, InputModuleBase)

    static constexpr int32_t kMouseLeftId = -1;
    static constexpr int32_t kMouseRightId = -2;
    static constexpr int32_t kMouseMiddleId = -3;

    Ref<PointerRecordTable> m_PointerRecords;
    Ref<MouseButtonsState> m_MouseState;

    void Ctor();

    virtual Ref<MouseButtonsState> GetMouseState() { return GetMouseState(0); }
    virtual Ref<MouseButtonsState> GetMouseState(int32_t pointerId);
    virtual void ProcessHover(const Ref<PointerEventRecord>& record);
    virtual void ProcessDrag(const Ref<PointerEventRecord>& record);

    bool GetPointerRecord(int32_t id, Ref<PointerEventRecord>& record, bool create);
    void RemovePointerRecord(const Ref<PointerEventRecord>& record);
    Ref<PointerEventRecord> GetTouchRecord(const Touch& touch, bool& pressed, bool& released);
    static void CopyPointerState(const Ref<PointerEventRecord>& from, const Ref<PointerEventRecord>& to);
    static ButtonFrameState ButtonStateThisFrame(int32_t button);
    Ref<PointerEventRecord> GetLastPointerRecord(int32_t id);
    static bool ShouldStartDrag(Vector2 pressPosition, Vector2 currentPosition, float threshold, bool applyThreshold);
    bool IsPointerOverObject(int32_t pointerId) override;
    void ClearPointers();
    void DeselectIfPressElsewhere(const Ref<GameObject>& over, const Ref<EventRecord>& record);
    Ref<System::String> ToString() override;

protected:
    // The press and release steps shared by the mouse and touch modules; touch is true for a finger,
    // time the platform's time of the press. A press the burst rule drops sends nothing (false), and
    // neither does its release; a release whose click the rule drops sends pointer up alone.
    bool PressPointer(const Ref<PointerEventRecord>& record, const Ref<GameObject>& over, bool touch, double time);
    void ReleasePointer(const Ref<PointerEventRecord>& record, const Ref<GameObject>& over);
    // Whether the pointer's press was dropped by the burst rule (its hover and drag are not followed).
    bool IsPressDropped(const Ref<PointerEventRecord>& record) const;

    TapBurstRule m_TapBursts;
};

#define ZORVO_UI_STANDALONE_MODULE_FIELDS(F)                                                     \
    F(float, m_PrevActionTime, ::System::Fields::Private | ::System::Fields::NotSerialized)      \
    F(Vector2, m_LastMoveVector, ::System::Fields::Private | ::System::Fields::NotSerialized)    \
    F(int32_t, m_ConsecutiveMoveCount, ::System::Fields::Private | ::System::Fields::NotSerialized) \
    F(Vector2, m_LastMousePosition, ::System::Fields::Private | ::System::Fields::NotSerialized) \
    F(Vector2, m_MousePosition, ::System::Fields::Private | ::System::Fields::NotSerialized)     \
    F(Ref<System::String>, m_HorizontalAxis, ::System::Fields::Private | UISerialized(nullptr))  \
    F(Ref<System::String>, m_VerticalAxis, ::System::Fields::Private | UISerialized(nullptr))    \
    F(Ref<System::String>, m_SubmitButton, ::System::Fields::Private | UISerialized(nullptr))    \
    F(Ref<System::String>, m_CancelButton, ::System::Fields::Private | UISerialized(nullptr))    \
    F(float, m_InputActionsPerSecond, ::System::Fields::Private | UISerialized(nullptr))         \
    F(float, m_RepeatDelay, ::System::Fields::Private | UISerialized(nullptr))                   \
    F(System::Boolean, m_ForceModuleActive, ::System::Fields::Private | UISerialized("m_AllowActivationOnMobileDevice"))

class StandaloneInputModule : public PointerInputModuleBase
{
    ZORVO_CLASS(StandaloneInputModule, PointerInputModuleBase)
    ZORVO_DECLARE_FIELDS(ZORVO_UI_STANDALONE_MODULE_FIELDS)

    void Ctor();

    Ref<System::String> get_horizontalAxisName() const { return m_HorizontalAxis; }
    void set_horizontalAxisName(const Ref<System::String>& value) { m_HorizontalAxis = value; }
    Ref<System::String> get_verticalAxisName() const { return m_VerticalAxis; }
    void set_verticalAxisName(const Ref<System::String>& value) { m_VerticalAxis = value; }
    Ref<System::String> get_submitButtonName() const { return m_SubmitButton; }
    void set_submitButtonName(const Ref<System::String>& value) { m_SubmitButton = value; }
    Ref<System::String> get_cancelButtonName() const { return m_CancelButton; }
    void set_cancelButtonName(const Ref<System::String>& value) { m_CancelButton = value; }
    float get_moveRepeatRate() const { return m_InputActionsPerSecond; }
    void set_moveRepeatRate(float value) { m_InputActionsPerSecond = value; }
    float get_moveRepeatDelay() const { return m_RepeatDelay; }
    void set_moveRepeatDelay(float value) { m_RepeatDelay = value; }
    bool get_forceModuleActive() const { return m_ForceModuleActive; }
    void set_forceModuleActive(bool value) { m_ForceModuleActive = value; }
    bool get_allowActivationOnMobileDevice() const { return m_ForceModuleActive; }
    void set_allowActivationOnMobileDevice(bool value) { m_ForceModuleActive = value; }
    int32_t get_inputMode() const { return 0; }

    void TickModule() override;
    bool IsSupported() override;
    bool WantsActivation() override;
    void OnActivated() override;
    void OnDeactivated() override { ClearPointers(); }
    void ProcessFrame() override;

    bool SendSelectedUpdate();
    bool SendMove();
    bool SendSubmitAndCancel();
    Vector2 ReadMoveVector();
    void ProcessMouse() { ProcessMouse(0); }
    void ProcessMouse(int32_t id);
    void ProcessButtonPress(const Ref<MouseButtonFrame>& frame);
};

#define ZORVO_UI_TOUCH_MODULE_FIELDS(F)                                                          \
    F(Vector2, m_LastMousePosition, ::System::Fields::Private | ::System::Fields::NotSerialized) \
    F(Vector2, m_MousePosition, ::System::Fields::Private | ::System::Fields::NotSerialized)     \
    F(System::Boolean, m_ForceModuleActive, ::System::Fields::Private | UISerialized("m_AllowActivationOnStandalone"))

class TouchInputModule : public PointerInputModuleBase
{
    ZORVO_CLASS(TouchInputModule, PointerInputModuleBase)
    ZORVO_DECLARE_FIELDS(ZORVO_UI_TOUCH_MODULE_FIELDS)

    bool get_forceModuleActive() const { return m_ForceModuleActive; }
    void set_forceModuleActive(bool value) { m_ForceModuleActive = value; }
    bool get_allowActivationOnStandalone() const { return m_ForceModuleActive; }
    void set_allowActivationOnStandalone(bool value) { m_ForceModuleActive = value; }

    void TickModule() override;
    bool IsSupported() override;
    bool WantsActivation() override;
    void OnDeactivated() override { ClearPointers(); }
    void ProcessFrame() override;

    bool UsesMouseEmulation();
    void ProcessEmulatedTouch();
    void ProcessTouches();
    void ProcessTouchPress(const Ref<PointerEventRecord>& record, bool pressed, bool released);
    // time: when the touch began, on the platform's clock.
    void ProcessTouchPress(const Ref<PointerEventRecord>& record, bool pressed, bool released, double time);
    Ref<System::String> ToString() override;
};
} // namespace ZorvoEngine::UI
