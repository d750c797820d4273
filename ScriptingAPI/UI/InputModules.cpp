#include "ScriptingAPI/UI/InputModules.h"

#include "Platform/Managed/Exception.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/EventReceivers.h"
#include "ScriptingAPI/UI/UITime.h"

#include <string>

namespace ZorvoEngine::UI
{
using System::String;

// ---- input module base ----

ZORVO_DEFINE_CLASS_IN(InputModuleBase, ZORVO_UI_IMAGE, "ZorvoEngine.EventSystems", "BaseInputModule")
{
    ZORVO_CTOR()
    ZORVO_METHOD(ProcessFrame)
    ZORVO_METHOD(get_eventSystem)
}

void InputModuleBase::Ctor()
{
    m_RaycastCache = RaycastRecordList::New();
}

RaycastRecord InputModuleBase::FirstHit(const Ref<RaycastRecordList>& hits)
{
    for (int32_t i = 0; i < hits->get_Count(); ++i)
        if ((*hits)[i].gameObject)
            return (*hits)[i];
    return RaycastRecord{};
}

NavDirection InputModuleBase::ToNavDirection(float x, float y, float deadZone)
{
    if (x * x + y * y < deadZone * deadZone)
        return NavDirection::None;
    if (std::abs(x) > std::abs(y))
        return x > 0.0f ? NavDirection::Right : NavDirection::Left;
    return y > 0.0f ? NavDirection::Up : NavDirection::Down;
}

Ref<AxisEventRecord> InputModuleBase::GetAxisRecord(float x, float y, float deadZone)
{
    if (m_AxisRecord.GetObject() == nullptr)
        m_AxisRecord = System::New<AxisEventRecord>(m_EventSystem);
    m_AxisRecord->Reset();
    m_AxisRecord->m_AxisValue = Vector2{x, y};
    m_AxisRecord->m_Direction = ToNavDirection(x, y, deadZone);
    return m_AxisRecord;
}

Ref<EventRecord> InputModuleBase::GetEventRecord()
{
    if (m_EventRecord.GetObject() == nullptr)
        m_EventRecord = System::New<EventRecord>(m_EventSystem);
    m_EventRecord->Reset();
    return m_EventRecord;
}

bool InputModuleBase::WantsActivation()
{
    return get_enabled() && get_gameObject()->get_activeInHierarchy();
}

Ref<GameObject> InputModuleBase::FindCommonAncestor(const Ref<GameObject>& a, const Ref<GameObject>& b)
{
    if (!a || !b)
        return nullptr;
    for (Ref<Transform> ta = a->get_transform(); ta.GetObject() != nullptr; ta = ta->get_parent())
        for (Ref<Transform> tb = b->get_transform(); tb.GetObject() != nullptr; tb = tb->get_parent())
            if (ta.Get() == tb.Get())
                return ta->get_gameObject();
    return nullptr;
}

void InputModuleBase::UpdateHoverTarget(const Ref<PointerEventRecord>& record, const Ref<GameObject>& newTarget)
{
    if (!newTarget || !record->enterTarget)
    {
        for (int32_t i = 0; i < record->hoverChain->get_Count(); ++i)
            ExecuteEvent((*record->hoverChain)[i], record, EventKinds::PointerExit());
        record->hoverChain->Clear();
        if (!newTarget)
        {
            record->enterTarget = newTarget;
            return;
        }
    }
    if (record->enterTarget == newTarget && newTarget)
        return;
    Ref<GameObject> common = FindCommonAncestor(record->enterTarget, newTarget);
    if (record->enterTarget)
    {
        for (Ref<Transform> t = record->enterTarget->get_transform(); t.GetObject() != nullptr; t = t->get_parent())
        {
            if (common && common->get_transform().Get() == t.Get())
                break;
            Ref<GameObject> go = t->get_gameObject();
            ExecuteEvent(go, record, EventKinds::PointerExit());
            record->hoverChain->Remove(go);
        }
    }
    record->enterTarget = newTarget;
    for (Ref<Transform> t = newTarget->get_transform(); t; t = t->get_parent())
    {
        Ref<GameObject> go = t->get_gameObject();
        if (go == common)
            break;
        ExecuteEvent(go, record, EventKinds::PointerEnter());
        record->hoverChain->Add(go);
    }
}

void InputModuleBase::OnEnable()
{
    UIComponentBase::OnEnable();
    m_EventSystem = get_gameObject()->GetComponent<EventSystem>();
    if (m_EventSystem.GetObject() == nullptr)
        System::ThrowNullReferenceException();
    m_EventSystem->RefreshInputModules();
}

void InputModuleBase::OnDisable()
{
    if (m_EventSystem.GetObject() == nullptr)
        System::ThrowNullReferenceException();
    m_EventSystem->RefreshInputModules();
    UIComponentBase::OnDisable();
}

// ---- mouse button state ----

ZORVO_DEFINE_UI_CLASS(MouseButtonFrame) {}
ZORVO_DEFINE_UI_CLASS(TrackedButton) {}
ZORVO_DEFINE_UI_CLASS(MouseButtonsState)
{
    ZORVO_CTOR()
}

void MouseButtonsState::Ctor()
{
    m_Buttons = System::List<Ref<TrackedButton>>::New();
}

Ref<TrackedButton> MouseButtonsState::GetButton(PointerButton button)
{
    for (int32_t i = 0; i < m_Buttons->get_Count(); ++i)
        if ((*m_Buttons)[i]->button == button)
            return (*m_Buttons)[i];
    Ref<TrackedButton> tracked = System::New<TrackedButton>();
    tracked->button = button;
    tracked->frame = System::New<MouseButtonFrame>();
    m_Buttons->Add(tracked);
    return tracked;
}

void MouseButtonsState::SetButton(PointerButton button, ButtonFrameState state, const Ref<PointerEventRecord>& record)
{
    Ref<TrackedButton> tracked = GetButton(button);
    tracked->frame->state = state;
    tracked->frame->record = record;
}

bool MouseButtonsState::AnyPressedThisFrame()
{
    for (int32_t i = 0; i < m_Buttons->get_Count(); ++i)
        if ((*m_Buttons)[i]->frame->WasPressed())
            return true;
    return false;
}

bool MouseButtonsState::AnyReleasedThisFrame()
{
    for (int32_t i = 0; i < m_Buttons->get_Count(); ++i)
        if ((*m_Buttons)[i]->frame->WasReleased())
            return true;
    return false;
}

// ---- pointer input module base ----

ZORVO_DEFINE_CLASS_IN(PointerInputModuleBase, ZORVO_UI_IMAGE, "ZorvoEngine.EventSystems", "PointerInputModule")
{
    ZORVO_CTOR()
}

void PointerInputModuleBase::Ctor()
{
    InputModuleBase::Ctor();
    m_PointerRecords = PointerRecordTable::New();
    m_MouseState = System::New<MouseButtonsState>();
}

bool PointerInputModuleBase::GetPointerRecord(int32_t id, Ref<PointerEventRecord>& record, bool create)
{
    if (m_PointerRecords->TryGetValue(id, record))
        return false;
    if (!create)
    {
        record = nullptr;
        return false;
    }
    record = System::New<PointerEventRecord>(m_EventSystem);
    record->pointerId = id;
    m_PointerRecords->Add(id, record);
    return true;
}

void PointerInputModuleBase::RemovePointerRecord(const Ref<PointerEventRecord>& record)
{
    m_PointerRecords->Remove(record->pointerId);
}

Ref<PointerEventRecord> PointerInputModuleBase::GetTouchRecord(const Touch& touch, bool& pressed, bool& released)
{
    Ref<PointerEventRecord> record;
    const bool created = GetPointerRecord(touch.get_fingerId(), record, true);
    record->Reset();
    pressed = created || touch.get_phase() == 0;
    released = touch.get_phase() == 4 || touch.get_phase() == 3;
    if (created)
        record->position = touch.get_position();
    record->delta = pressed ? Vector2{} : touch.get_position() - record->position;
    record->position = touch.get_position();
    record->button = PointerButton::Left;
    m_EventSystem->CollectRaycastHits(record, m_RaycastCache);
    record->pointerCurrentRaycast = FirstHit(m_RaycastCache);
    m_RaycastCache->Clear();
    return record;
}

void PointerInputModuleBase::CopyPointerState(const Ref<PointerEventRecord>& from, const Ref<PointerEventRecord>& to)
{
    to->position = from->position;
    to->delta = from->delta;
    to->scrollDelta = from->scrollDelta;
    to->pointerCurrentRaycast = from->pointerCurrentRaycast;
    to->enterTarget = from->enterTarget;
}

ButtonFrameState PointerInputModuleBase::ButtonStateThisFrame(int32_t button)
{
    const bool pressed = Input::GetMouseButtonDown(button);
    const bool released = Input::GetMouseButtonUp(button);
    if (pressed && released)
        return ButtonFrameState::PressedAndReleased;
    if (pressed)
        return ButtonFrameState::Pressed;
    if (released)
        return ButtonFrameState::Released;
    return ButtonFrameState::NotChanged;
}

Ref<MouseButtonsState> PointerInputModuleBase::GetMouseState(int32_t)
{
    Ref<PointerEventRecord> left;
    const bool created = GetPointerRecord(kMouseLeftId, left, true);
    left->Reset();
    const Vector3 mouse = Input::get_mousePosition();
    const Vector2 position{mouse.x, mouse.y};
    if (created)
        left->position = position;
    left->delta = position - left->position;
    left->position = position;
    left->scrollDelta = Input::get_mouseScrollDelta();
    left->button = PointerButton::Left;
    m_EventSystem->CollectRaycastHits(left, m_RaycastCache);
    left->pointerCurrentRaycast = FirstHit(m_RaycastCache);
    m_RaycastCache->Clear();

    Ref<PointerEventRecord> right, middle;
    GetPointerRecord(kMouseRightId, right, true);
    CopyPointerState(left, right);
    right->button = PointerButton::Right;
    GetPointerRecord(kMouseMiddleId, middle, true);
    CopyPointerState(left, middle);
    middle->button = PointerButton::Middle;

    m_MouseState->SetButton(PointerButton::Left, ButtonStateThisFrame(0), left);
    m_MouseState->SetButton(PointerButton::Right, ButtonStateThisFrame(1), right);
    m_MouseState->SetButton(PointerButton::Middle, ButtonStateThisFrame(2), middle);
    return m_MouseState;
}

Ref<PointerEventRecord> PointerInputModuleBase::GetLastPointerRecord(int32_t id)
{
    Ref<PointerEventRecord> record;
    GetPointerRecord(id, record, false);
    return record;
}

bool PointerInputModuleBase::ShouldStartDrag(Vector2 pressPosition, Vector2 currentPosition, float threshold,
                                             bool applyThreshold)
{
    if (!applyThreshold)
        return true;
    return (pressPosition - currentPosition).get_squaredLength() >= threshold * threshold;
}

void PointerInputModuleBase::ProcessHover(const Ref<PointerEventRecord>& record)
{
    UpdateHoverTarget(record, record->pointerCurrentRaycast.gameObject);
}

void PointerInputModuleBase::ProcessDrag(const Ref<PointerEventRecord>& record)
{
    if (!record->IsMoving())
        return;
    if (record->dragTarget && !record->isDragging &&
        ShouldStartDrag(record->pressStartPosition, record->position, float(m_EventSystem->get_dragThresholdPixels()),
                        record->applyDragThreshold))
    {
        ExecuteEvent(record->dragTarget, record, EventKinds::DragStart());
        record->isDragging = true;
    }
    if (record->isDragging && record->dragTarget)
    {
        if (record->get_pressTarget() != record->dragTarget)
        {
            ExecuteEvent(record->get_pressTarget(), record, EventKinds::PointerUp());
            record->clickEligible = false;
            record->set_pressTarget(nullptr);
            record->rawPressTarget = nullptr;
        }
        ExecuteEvent(record->dragTarget, record, EventKinds::Drag());
    }
}

bool PointerInputModuleBase::IsPointerOverObject(int32_t pointerId)
{
    Ref<PointerEventRecord> record = GetLastPointerRecord(pointerId);
    return record.GetObject() != nullptr && static_cast<bool>(record->enterTarget);
}

void PointerInputModuleBase::ClearPointers()
{
    Ref<EventRecord> record = GetEventRecord();
    // The hover exits may run code that touches the table: walk a copy of its records.
    Ref<System::List<Ref<PointerEventRecord>>> pointers = ListRecycler<Ref<PointerEventRecord>>::Get();
    for (auto entry : *m_PointerRecords)
        pointers->Add(entry.Value);
    for (int32_t i = 0; i < pointers->get_Count(); ++i)
        UpdateHoverTarget((*pointers)[i], nullptr);
    ListRecycler<Ref<PointerEventRecord>>::Release(pointers);
    m_PointerRecords->Clear();
    m_TapBursts.Reset();
    if (m_EventSystem)
        m_EventSystem->ChangeSelection(nullptr, record);
}

void PointerInputModuleBase::DeselectIfPressElsewhere(const Ref<GameObject>& over, const Ref<EventRecord>& record)
{
    Ref<GameObject> selectable = FindReceiverUpHierarchy<ISelectReceiver>(over);
    if (selectable != m_EventSystem->get_selectedGameObject())
        m_EventSystem->ChangeSelection(nullptr, record);
}

bool PointerInputModuleBase::PressPointer(const Ref<PointerEventRecord>& record, const Ref<GameObject>& over, bool touch,
                                          double time)
{
    if (!m_TapBursts.Press(m_EventSystem, record->pointerId, time, record->position))
    {
        // The rest of a burst whose taps changed what lies under the finger: nothing is pressed.
        record->clickEligible = false;
        record->set_pressTarget(nullptr);
        record->rawPressTarget = nullptr;
        record->dragTarget = nullptr;
        record->isDragging = false;
        return false;
    }
    TapBurstRule::DispatchScope dispatch(m_TapBursts);
    record->clickEligible = true;
    record->delta = Vector2{};
    record->isDragging = false;
    record->applyDragThreshold = true;
    record->pressStartPosition = record->position;
    record->pointerPressRaycast = record->pointerCurrentRaycast;
    DeselectIfPressElsewhere(over, record);
    if (touch && record->enterTarget != over)
    {
        UpdateHoverTarget(record, over);
        record->enterTarget = over;
    }
    Ref<GameObject> pressed = ExecuteUpHierarchy(over, record, EventKinds::PointerDown());
    if (!pressed)
        pressed = FindReceiverUpHierarchy<IPointerClickReceiver>(over);
    const float now = UIUnscaledTime();
    if (pressed == record->previousPressTarget)
    {
        record->clickCount = now - record->lastClickTime < 0.3f ? record->clickCount + 1 : 1;
        record->lastClickTime = now;
    }
    else
        record->clickCount = 1;
    record->set_pressTarget(pressed);
    record->rawPressTarget = over;
    record->lastClickTime = now;
    record->dragTarget = FindReceiverUpHierarchy<IDragReceiver>(over);
    if (record->dragTarget)
        ExecuteEvent(record->dragTarget, record, EventKinds::DragCandidate());
    return true;
}

bool PointerInputModuleBase::IsPressDropped(const Ref<PointerEventRecord>& record) const
{
    return m_TapBursts.IsDropped(record->pointerId);
}

void PointerInputModuleBase::ReleasePointer(const Ref<PointerEventRecord>& record, const Ref<GameObject>& over)
{
    if (m_TapBursts.IsDropped(record->pointerId))
    {
        m_TapBursts.Released(record->pointerId);
        return;
    }
    TapBurstRule::DispatchScope dispatch(m_TapBursts);
    ExecuteEvent(record->get_pressTarget(), record, EventKinds::PointerUp());
    Ref<GameObject> up = FindReceiverUpHierarchy<IPointerClickReceiver>(over);
    const bool clicks = record->get_pressTarget() == up && record->clickEligible;
    if (clicks && !m_TapBursts.ClickAllowed(m_EventSystem, record->pointerId))
        record->clickEligible = false;
    else if (clicks)
        ExecuteEvent(record->get_pressTarget(), record, EventKinds::Click());
    else if (record->dragTarget && record->isDragging)
        ExecuteUpHierarchy(over, record, EventKinds::Drop());
    record->clickEligible = false;
    record->set_pressTarget(nullptr);
    record->rawPressTarget = nullptr;
    if (record->dragTarget && record->isDragging)
        ExecuteEvent(record->dragTarget, record, EventKinds::DragEnd());
    record->isDragging = false;
    record->dragTarget = nullptr;
    m_TapBursts.Released(record->pointerId);
}

Ref<String> PointerInputModuleBase::ToString()
{
    std::string text = std::string("<b>Pointer Input Module of type: </b>") + GetClass()->name + "\n";
    for (auto entry : *m_PointerRecords)
    {
        if (entry.Value.GetObject() == nullptr)
            continue;
        text += "<B>Pointer:</b> " + std::to_string(entry.Key) + "\n" + entry.Value->ToString()->ToUtf8() + "\n";
    }
    return String::New(text.c_str());
}

// ---- standalone module ----

ZORVO_DEFINE_CLASS_IN(StandaloneInputModule, ZORVO_UI_IMAGE, "ZorvoEngine.EventSystems", "StandaloneInputModule")
{
    ZORVO_FIELDS(ZORVO_UI_STANDALONE_MODULE_FIELDS)
    ZORVO_CTOR()
}

void StandaloneInputModule::Ctor()
{
    PointerInputModuleBase::Ctor();
    m_HorizontalAxis = String::New("Horizontal");
    m_VerticalAxis = String::New("Vertical");
    m_SubmitButton = String::New("Submit");
    m_CancelButton = String::New("Cancel");
    m_InputActionsPerSecond = 10.0f;
    m_RepeatDelay = 0.5f;
}

namespace
{
Vector2 MousePosition2D()
{
    const Vector3 mouse = Input::get_mousePosition();
    return Vector2{mouse.x, mouse.y};
}
} // namespace

void StandaloneInputModule::TickModule()
{
    m_LastMousePosition = m_MousePosition;
    m_MousePosition = MousePosition2D();
}

bool StandaloneInputModule::IsSupported()
{
    return m_ForceModuleActive || Input::get_mousePresent();
}

bool StandaloneInputModule::WantsActivation()
{
    if (!InputModuleBase::WantsActivation())
        return false;
    return m_ForceModuleActive || Input::GetButtonDown(m_SubmitButton) || Input::GetButtonDown(m_CancelButton) ||
           !Mathf::Approximately(Input::GetAxisRaw(m_HorizontalAxis), 0.0f) ||
           !Mathf::Approximately(Input::GetAxisRaw(m_VerticalAxis), 0.0f) ||
           (m_MousePosition - m_LastMousePosition).get_squaredLength() > 0.0f || Input::GetMouseButtonDown(0);
}

void StandaloneInputModule::OnActivated()
{
    m_MousePosition = MousePosition2D();
    m_LastMousePosition = m_MousePosition;
    Ref<GameObject> target = m_EventSystem->get_selectedGameObject();
    if (!target)
        target = m_EventSystem->get_initialSelection();
    m_EventSystem->ChangeSelection(target, GetEventRecord());
}

void StandaloneInputModule::ProcessFrame()
{
    bool used = SendSelectedUpdate();
    if (m_EventSystem->get_navigationEventsEnabled())
    {
        if (!used)
            used = SendMove();
        if (!used)
            SendSubmitAndCancel();
    }
    ProcessMouse(0);
}

bool StandaloneInputModule::SendSelectedUpdate()
{
    Ref<GameObject> selected = m_EventSystem->get_selectedGameObject();
    if (!selected)
        return false;
    Ref<EventRecord> record = GetEventRecord();
    ExecuteEvent(selected, record, EventKinds::SelectedUpdate());
    return record->get_used();
}

Vector2 StandaloneInputModule::ReadMoveVector()
{
    Vector2 move{Input::GetAxisRaw(m_HorizontalAxis), Input::GetAxisRaw(m_VerticalAxis)};
    if (Input::GetButtonDown(m_HorizontalAxis))
        move.x = move.x < 0.0f ? -1.0f : move.x > 0.0f ? 1.0f : 0.0f;
    if (Input::GetButtonDown(m_VerticalAxis))
        move.y = move.y < 0.0f ? -1.0f : move.y > 0.0f ? 1.0f : 0.0f;
    return move;
}

bool StandaloneInputModule::SendMove()
{
    const float time = UIUnscaledTime();
    const Vector2 move = ReadMoveVector();
    if (Mathf::Approximately(move.x, 0.0f) && Mathf::Approximately(move.y, 0.0f))
    {
        m_ConsecutiveMoveCount = 0;
        return false;
    }
    bool allow = Input::GetButtonDown(m_HorizontalAxis) || Input::GetButtonDown(m_VerticalAxis);
    const bool similar = Vector2::Dot(move, m_LastMoveVector) > 0.0f;
    if (!allow)
    {
        const float wait = similar && m_ConsecutiveMoveCount == 1 ? m_RepeatDelay : 1.0f / m_InputActionsPerSecond;
        allow = time > m_PrevActionTime + wait;
    }
    if (!allow)
        return false;
    Ref<AxisEventRecord> record = GetAxisRecord(move.x, move.y, 0.6f);
    ExecuteEvent(m_EventSystem->get_selectedGameObject(), record, EventKinds::Move());
    m_ConsecutiveMoveCount = similar ? m_ConsecutiveMoveCount + 1 : 1;
    m_PrevActionTime = time;
    m_LastMoveVector = move;
    return record->get_used();
}

bool StandaloneInputModule::SendSubmitAndCancel()
{
    Ref<GameObject> selected = m_EventSystem->get_selectedGameObject();
    if (!selected)
        return false;
    Ref<EventRecord> record = GetEventRecord();
    if (Input::GetButtonDown(m_SubmitButton))
        ExecuteEvent(selected, record, EventKinds::Submit());
    if (Input::GetButtonDown(m_CancelButton))
        ExecuteEvent(selected, record, EventKinds::Cancel());
    return record->get_used();
}

void StandaloneInputModule::ProcessMouse(int32_t id)
{
    Ref<MouseButtonsState> state = GetMouseState(id);
    Ref<MouseButtonFrame> left = state->GetButton(PointerButton::Left)->frame;
    ProcessButtonPress(left);
    ProcessHover(left->record);
    ProcessDrag(left->record);
    Ref<MouseButtonFrame> right = state->GetButton(PointerButton::Right)->frame;
    ProcessButtonPress(right);
    ProcessDrag(right->record);
    Ref<MouseButtonFrame> middle = state->GetButton(PointerButton::Middle)->frame;
    ProcessButtonPress(middle);
    ProcessDrag(middle->record);
    const Ref<PointerEventRecord>& record = left->record;
    if (!Mathf::Approximately(record->scrollDelta.get_squaredLength(), 0.0f))
    {
        Ref<GameObject> scroller = FindReceiverUpHierarchy<IScrollReceiver>(record->pointerCurrentRaycast.gameObject);
        ExecuteUpHierarchy(scroller, record, EventKinds::Scroll());
    }
}

void StandaloneInputModule::ProcessButtonPress(const Ref<MouseButtonFrame>& frame)
{
    Ref<PointerEventRecord> record = frame->record;
    Ref<GameObject> over = record->pointerCurrentRaycast.gameObject;
    // The mouse's buttons come with no event times of their own: the frame's.
    if (frame->WasPressed())
        PressPointer(record, over, false, UIUnscaledTime());
    if (frame->WasReleased())
    {
        ReleasePointer(record, over);
        if (over != record->enterTarget)
        {
            UpdateHoverTarget(record, nullptr);
            UpdateHoverTarget(record, over);
        }
    }
}

// ---- touch module ----

ZORVO_DEFINE_CLASS_IN(TouchInputModule, ZORVO_UI_IMAGE, "ZorvoEngine.EventSystems", "TouchInputModule")
{
    ZORVO_FIELDS(ZORVO_UI_TOUCH_MODULE_FIELDS)
}

void TouchInputModule::TickModule()
{
    m_LastMousePosition = m_MousePosition;
    m_MousePosition = MousePosition2D();
}

namespace
{
bool IsIndirect(const Touch& touch) { return touch.get_type() == static_cast<int32_t>(TouchType::Indirect); }
} // namespace

bool TouchInputModule::IsSupported()
{
    return m_ForceModuleActive || Input::get_touchSupported();
}

bool TouchInputModule::UsesMouseEmulation()
{
    return !Input::get_touchSupported();
}

bool TouchInputModule::WantsActivation()
{
    if (!InputModuleBase::WantsActivation())
        return false;
    if (m_ForceModuleActive)
        return true;
    if (UsesMouseEmulation())
        return Input::GetMouseButtonDown(0) || (m_MousePosition - m_LastMousePosition).get_squaredLength() > 0.0f;
    const int32_t count = Input::get_touchCount();
    for (int32_t i = 0; i < count; ++i)
    {
        const Touch touch = Input::GetTouch(i);
        const int32_t phase = touch.get_phase();
        if (!IsIndirect(touch) && (phase == 0 || phase == 1 || phase == 2))
            return true;
    }
    return false;
}

void TouchInputModule::ProcessFrame()
{
    if (UsesMouseEmulation())
        ProcessEmulatedTouch();
    else
        ProcessTouches();
}

void TouchInputModule::ProcessTouches()
{
    const int32_t count = Input::get_touchCount();
    for (int32_t i = 0; i < count; ++i)
    {
        const Touch touch = Input::GetTouch(i);
        // A touch away from the screen points at nothing: it is a gesture (a pinch), read as such by
        // those who want it, and presses, drags and clicks nothing.
        if (IsIndirect(touch))
            continue;
        bool pressed = false, released = false;
        Ref<PointerEventRecord> record = GetTouchRecord(touch, pressed, released);
        double began = 0;
        if (!Input::GetTouchStartTime(i, began))
            began = UIUnscaledTime();
        ProcessTouchPress(record, pressed, released, began);
        if (!released)
        {
            if (!IsPressDropped(record))
            {
                ProcessHover(record);
                ProcessDrag(record);
            }
        }
        else
            RemovePointerRecord(record);
    }
}

void TouchInputModule::ProcessEmulatedTouch()
{
    Ref<MouseButtonsState> state = GetMouseState(0);
    Ref<MouseButtonFrame> frame = state->GetButton(PointerButton::Left)->frame;
    if (frame->WasPressed())
        frame->record->delta = Vector2{};
    ProcessTouchPress(frame->record, frame->WasPressed(), frame->WasReleased(), UIUnscaledTime());
    if (Input::GetMouseButton(0) && !IsPressDropped(frame->record))
    {
        ProcessHover(frame->record);
        ProcessDrag(frame->record);
    }
}

void TouchInputModule::ProcessTouchPress(const Ref<PointerEventRecord>& record, bool pressed, bool released)
{
    ProcessTouchPress(record, pressed, released, UIUnscaledTime());
}

void TouchInputModule::ProcessTouchPress(const Ref<PointerEventRecord>& record, bool pressed, bool released, double time)
{
    Ref<GameObject> over = record->pointerCurrentRaycast.gameObject;
    if (pressed)
        PressPointer(record, over, true, time);
    if (released && IsPressDropped(record))
        ReleasePointer(record, over);
    else if (released)
    {
        ReleasePointer(record, over);
        ExecuteUpHierarchy(record->enterTarget, record, EventKinds::PointerExit());
        record->enterTarget = nullptr;
    }
}

Ref<String> TouchInputModule::ToString()
{
    std::string text = UsesMouseEmulation() ? "Input: Mouse Emulation\n" : "Input: Touch\n";
    if (UsesMouseEmulation())
    {
        Ref<PointerEventRecord> record = GetLastPointerRecord(kMouseLeftId);
        if (record.GetObject() != nullptr)
            text += record->ToString()->ToUtf8();
    }
    else
        for (auto entry : *m_PointerRecords)
            if (entry.Value.GetObject() != nullptr)
                text += entry.Value->ToString()->ToUtf8() + "\n";
    return String::New(text.c_str());
}
} // namespace ZorvoEngine::UI
