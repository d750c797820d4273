#include "ScriptingAPI/UI/EventRecords.h"

#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Text.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/UI/EventSystem.h"

#include <string>

namespace ZorvoEngine::UI
{
using System::String;

ZORVO_DEFINE_UI_VALUE_TYPE(RaycastRecord)
{
    using System::TypeRefOf;
    b.AddField("gameObject", offsetof(RaycastRecord, gameObject), TypeRefOf<Ref<GameObject>>(), System::kFieldPublic);
    b.AddField("raycaster", offsetof(RaycastRecord, raycaster), TypeRefOf<Ref<RaycasterBase>>(), System::kFieldPublic);
    b.AddField("distance", offsetof(RaycastRecord, distance), TypeRefOf<float>(), System::kFieldPublic);
    b.AddField("index", offsetof(RaycastRecord, index), TypeRefOf<float>(), System::kFieldPublic);
    b.AddField("depth", offsetof(RaycastRecord, depth), TypeRefOf<int32_t>(), System::kFieldPublic);
    b.AddField("sortingLayer", offsetof(RaycastRecord, sortingLayer), TypeRefOf<int32_t>(), System::kFieldPublic);
    b.AddField("sortingOrder", offsetof(RaycastRecord, sortingOrder), TypeRefOf<int32_t>(), System::kFieldPublic);
    b.AddField("worldPosition", offsetof(RaycastRecord, worldPosition), TypeRefOf<Vector3>(), System::kFieldPublic);
    b.AddField("worldNormal", offsetof(RaycastRecord, worldNormal), TypeRefOf<Vector3>(), System::kFieldPublic);
    b.AddField("screenPosition", offsetof(RaycastRecord, screenPosition), TypeRefOf<Vector2>(), System::kFieldPublic);
}

bool RaycastRecord::get_isValid() const
{
    return raycaster && gameObject;
}

void RaycastRecord::Clear()
{
    *this = RaycastRecord{};
    worldNormal = Vector3{0.0f, 1.0f, 0.0f};
}

namespace
{
std::string RecordNameOf(const Ref<GameObject>& go)
{
    return go ? go->get_name()->ToUtf8() : std::string("Null");
}

std::string RecordVector(Vector2 v)
{
    return v.ToString()->ToUtf8();
}

std::string RecordVector(Vector3 v)
{
    return v.ToString()->ToUtf8();
}
} // namespace

Ref<String> RaycastRecord::ToString() const
{
    if (!get_isValid())
        return String::New("");
    Ref<Camera> camera = raycaster->get_raycastCamera();
    std::string text = "Name: " + RecordNameOf(gameObject) + "\n";
    text += "module: " + raycaster->get_name()->ToUtf8() + "\n";
    text += "distance: " + std::to_string(distance) + "\n";
    text += "index: " + std::to_string(index) + "\n";
    text += "depth: " + std::to_string(depth) + "\n";
    text += "worldNormal: " + RecordVector(worldNormal) + "\n";
    text += "worldPosition: " + RecordVector(worldPosition) + "\n";
    text += "screenPosition: " + RecordVector(screenPosition) + "\n";
    text += "module.sortOrderPriority: " + std::to_string(raycaster->get_sortOrderPriority()) + "\n";
    text += "module.renderOrderPriority: " + std::to_string(raycaster->get_renderOrderPriority()) + "\n";
    text += "module camera: " + std::string(camera ? camera->get_name()->ToUtf8() : "Null") + "\n";
    text += "sortingLayer: " + std::to_string(sortingLayer) + "\n";
    text += "sortingOrder: " + std::to_string(sortingOrder);
    return String::New(text.c_str());
}

// ---- records ----

ZORVO_DEFINE_UI_CLASS(EventRecordBase)
{
    ZORVO_METHOD(Reset)
    ZORVO_METHOD(Use)
    ZORVO_METHOD(get_used)
}

ZORVO_DEFINE_UI_CLASS(EventRecord)
{
    ZORVO_METHOD(get_selection)
    ZORVO_METHOD(set_selection)
}

void EventRecord::Ctor(const Ref<EventSystem>& eventSystem)
{
    m_EventSystem = eventSystem;
}

Ref<EventSystem> EventRecord::get_eventSystem() const
{
    return m_EventSystem.Lock();
}

Ref<EventSystem> EventRecord::EventSystemOrThrow() const
{
    Ref<EventSystem> eventSystem = m_EventSystem.Lock();
    if (eventSystem.GetObject() == nullptr)
        System::ThrowNullReferenceException();
    return eventSystem;
}

Ref<InputModuleBase> EventRecord::get_inputModule()
{
    return EventSystemOrThrow()->get_activeInputModule();
}

Ref<GameObject> EventRecord::get_selection()
{
    return EventSystemOrThrow()->get_selectedGameObject();
}

void EventRecord::set_selection(const Ref<GameObject>& value)
{
    EventSystemOrThrow()->ChangeSelection(value, Ref<EventRecord>(this));
}

ZORVO_DEFINE_UI_CLASS(AxisEventRecord) {}

void AxisEventRecord::Ctor(const Ref<EventSystem>& eventSystem)
{
    EventRecord::Ctor(eventSystem);
    m_AxisValue = Vector2{};
    m_Direction = NavDirection::None;
}

ZORVO_DEFINE_UI_CLASS(PointerEventRecord)
{
    ZORVO_METHOD(get_pressTarget)
    ZORVO_METHOD(set_pressTarget)
    ZORVO_METHOD(get_pressCamera)
    ZORVO_METHOD(get_enterCamera)
}

void PointerEventRecord::Ctor(const Ref<EventSystem>& eventSystem)
{
    EventRecord::Ctor(eventSystem);
    hoverChain = GameObjectList::New();
    pointerCurrentRaycast = RaycastRecord{};
    pointerPressRaycast = RaycastRecord{};
    pointerId = -1;
    applyDragThreshold = true;
    button = PointerButton::Left;
}

void PointerEventRecord::set_pressTarget(const Ref<GameObject>& value)
{
    if (m_PressTarget == value)
        return;
    previousPressTarget = m_PressTarget;
    m_PressTarget = value;
}

Ref<Camera> PointerEventRecord::get_enterCamera()
{
    const Ref<RaycasterBase>& raycaster = pointerCurrentRaycast.raycaster;
    return raycaster ? raycaster->get_raycastCamera() : nullptr;
}

Ref<Camera> PointerEventRecord::get_pressCamera()
{
    const Ref<RaycasterBase>& raycaster = pointerPressRaycast.raycaster;
    return raycaster ? raycaster->get_raycastCamera() : nullptr;
}

bool PointerEventRecord::IsMoving() const
{
    return delta.get_squaredLength() > 0.0f;
}

bool PointerEventRecord::IsScrolling() const
{
    return scrollDelta.get_squaredLength() > 0.0f;
}

Ref<String> PointerEventRecord::ToString()
{
    std::string text = "<b>Position</b>: " + RecordVector(position) + "\n";
    text += "<b>delta</b>: " + RecordVector(delta) + "\n";
    text += "<b>eligibleForClick</b>: " + std::string(clickEligible ? "True" : "False") + "\n";
    text += "<b>pointerEnter</b>: " + RecordNameOf(enterTarget) + "\n";
    text += "<b>pointerPress</b>: " + RecordNameOf(m_PressTarget) + "\n";
    text += "<b>lastPointerPress</b>: " + RecordNameOf(previousPressTarget) + "\n";
    text += "<b>pointerDrag</b>: " + RecordNameOf(dragTarget) + "\n";
    text += "<b>Use Drag Threshold</b>: " + std::string(applyDragThreshold ? "True" : "False") + "\n";
    text += "<b>Current Rayast:</b>\n" + pointerCurrentRaycast.ToString()->ToUtf8() + "\n";
    text += "<b>Press Rayast:</b>\n" + pointerPressRaycast.ToString()->ToUtf8();
    return String::New(text.c_str());
}
} // namespace ZorvoEngine::UI
