#pragma once
// The records that carry a UI event: the base with its used flag, the record bound to an event
// system, the navigation (axis) record, the pointer record that follows one finger or mouse button
// from frame to frame, and the value record of one raycast hit.

#include "Platform/Managed/List.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Math/MathTypes.h"
#include "ScriptingAPI/UI/UIComponentBase.h"

namespace ZorvoEngine::UI
{
class EventSystem;
class InputModuleBase;

enum class NavDirection : int32_t
{
    Left = 0,
    Up = 1,
    Right = 2,
    Down = 3,
    None = 4,
};

enum class PointerButton : int32_t
{
    Left = 0,
    Right = 1,
    Middle = 2,
};

// One hit under a pointer; copied, never shared.
struct RaycastRecord
{
    ZORVO_VALUE_TYPE(RaycastRecord)
    Ref<GameObject> gameObject;
    Ref<RaycasterBase> raycaster;
    float distance;
    float index;
    int32_t depth;
    int32_t sortingLayer;
    int32_t sortingOrder;
    Vector3 worldPosition;
    Vector3 worldNormal;
    Vector2 screenPosition;

    // The raycaster and the object are both alive.
    bool get_isValid() const;
    // Everything zero but the normal, which points up.
    void Clear();
    Ref<System::String> ToString() const;
};

class EventRecordBase : public System::Object
{
    ZORVO_CLASS(EventRecordBase, System::Object)
    System::Boolean m_Used;

    void Reset() { m_Used = false; }
    void Use() { m_Used = true; }
    bool get_used() const { return m_Used; }
};

class EventRecord : public EventRecordBase
{
    ZORVO_CLASS(EventRecord, EventRecordBase)

    void Ctor(const Ref<EventSystem>& eventSystem);
    Ref<InputModuleBase> get_inputModule();
    Ref<GameObject> get_selection();
    void set_selection(const Ref<GameObject>& value);
    Ref<EventSystem> get_eventSystem() const;

protected:
    // The record belongs to its event system, which keeps it: the link back is weak.
    Ref<EventSystem> EventSystemOrThrow() const;
    System::WeakRef<EventSystem> m_EventSystem;
};

class AxisEventRecord : public EventRecord
{
    ZORVO_CLASS(AxisEventRecord, EventRecord)
    Vector2 m_AxisValue;
    NavDirection m_Direction;

    void Ctor(const Ref<EventSystem>& eventSystem);
    Vector2 get_axisValue() const { return m_AxisValue; }
    void set_axisValue(Vector2 value) { m_AxisValue = value; }
    NavDirection get_direction() const { return m_Direction; }
    void set_direction(NavDirection value) { m_Direction = value; }
};

using GameObjectList = System::List<Ref<GameObject>>;

class PointerEventRecord : public EventRecord
{
    ZORVO_CLASS(PointerEventRecord, EventRecord)

    void Ctor(const Ref<EventSystem>& eventSystem);

    Ref<GameObject> get_pressTarget() const { return m_PressTarget; }
    // A change keeps the old target as the previous one.
    void set_pressTarget(const Ref<GameObject>& value);

    Ref<GameObject> m_PressTarget;
    Ref<GameObjectList> hoverChain;
    Ref<GameObject> enterTarget;
    Ref<GameObject> previousPressTarget;
    Ref<GameObject> rawPressTarget;
    Ref<GameObject> dragTarget;
    RaycastRecord pointerCurrentRaycast;
    RaycastRecord pointerPressRaycast;
    System::Boolean clickEligible;
    int32_t pointerId;
    Vector2 position;
    Vector2 delta;
    Vector2 pressStartPosition;
    Vector3 worldPosition;
    Vector3 worldNormal;
    float lastClickTime;
    int32_t clickCount;
    Vector2 scrollDelta;
    System::Boolean applyDragThreshold;
    System::Boolean isDragging;
    PointerButton button;

    Ref<Camera> get_enterCamera();
    Ref<Camera> get_pressCamera();
    bool IsMoving() const;
    bool IsScrolling() const;
    Ref<System::String> ToString() override;
};
} // namespace ZorvoEngine::UI
