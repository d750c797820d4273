#include "ScriptingAPI/UI/EventSystem.h"
#include "Runtime/ObjectModel/Behaviour.h"

#include "ScriptingAPI/Attributes/EngineAttributes.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/DebugBindings.h"
#include "ScriptingAPI/Bindings/SortingLayerBindings.h"
#include "ScriptingAPI/UI/EventReceivers.h"
#include "ScriptingAPI/UI/InputModules.h"

#include <string>

namespace ZorvoEngine::UI
{
using System::String;

System::FieldSpec UISerialized(const char* formerName)
{
    System::FieldSpec spec = SerializeFieldSpec();
    if (formerName != nullptr)
        spec = spec | System::Fields::WithAttribute(System::New<FormerlySerializedAsAttribute>(String::New(formerName)));
    return spec;
}

System::FieldSpec UIFormerly(const char* formerName)
{
    return System::Fields::WithAttribute(System::New<FormerlySerializedAsAttribute>(String::New(formerName)));
}

// ---- component base ----

ZORVO_DEFINE_CLASS_IN(UIComponentBase, ZORVO_UI_IMAGE, "ZorvoEngine.EventSystems", "UIBehaviour")
{
    ZORVO_METHOD(Awake)
    ZORVO_METHOD(OnEnable)
    ZORVO_METHOD(Start)
    ZORVO_METHOD(OnDisable)
    ZORVO_METHOD(OnDestroy)
    ZORVO_METHOD(IsActive)
    ZORVO_METHOD(OnRectTransformDimensionsChange)
    ZORVO_METHOD(OnBeforeTransformParentChanged)
    ZORVO_METHOD(OnTransformParentChanged)
    ZORVO_METHOD(OnDidApplyAnimationProperties)
    ZORVO_METHOD(OnCanvasGroupChanged)
    ZORVO_METHOD(OnCanvasHierarchyChanged)
    ZORVO_METHOD(IsDestroyed)
}

bool UIComponentBase::IsActive()
{
    // Read in place: every dirty mark and rebuild asks it. A wrapper without its native object goes
    // the binding's way, which raises.
    if (m_CachedPtr != nullptr)
        return static_cast<::Behaviour*>(static_cast<::Object*>(m_CachedPtr))->IsAddedToManager();
    return BehaviourAPI::get_isActiveAndEnabled(*this);
}

bool UIComponentBase::get_enabled()
{
    return BehaviourAPI::get_enabled(Ref<Behaviour>(this));
}

void UIComponentBase::set_enabled(bool value)
{
    BehaviourAPI::set_enabled(Ref<Behaviour>(this), value);
}

// ---- raycasters ----

ZORVO_DEFINE_UI_CLASS(RaycasterBase)
{
    ZORVO_METHOD(get_raycastCamera)
    ZORVO_METHOD(get_sortOrderPriority)
    ZORVO_METHOD(get_renderOrderPriority)
}

void RaycasterBase::OnEnable()
{
    UIComponentBase::OnEnable();
    RaycasterRegistry::AddRaycaster(Ref<RaycasterBase>(this));
}

void RaycasterBase::OnDisable()
{
    RaycasterRegistry::RemoveRaycaster(Ref<RaycasterBase>(this));
    UIComponentBase::OnDisable();
}

Ref<String> RaycasterBase::ToString()
{
    Ref<Camera> camera = get_raycastCamera();
    std::string text = "Name: " + get_gameObject()->get_name()->ToUtf8() + "\n";
    text += "eventCamera: " + std::string(camera ? camera->get_name()->ToUtf8() : "Null") + "\n";
    text += "sortOrderPriority: " + std::to_string(get_sortOrderPriority()) + "\n";
    text += "renderOrderPriority: " + std::to_string(get_renderOrderPriority());
    return String::New(text.c_str());
}

const Ref<System::List<Ref<RaycasterBase>>>& RaycasterRegistry::GetRaycasters()
{
    static const Ref<System::List<Ref<RaycasterBase>>> raycasters = System::List<Ref<RaycasterBase>>::New();
    return raycasters;
}

void RaycasterRegistry::AddRaycaster(const Ref<RaycasterBase>& raycaster)
{
    const Ref<System::List<Ref<RaycasterBase>>>& list = GetRaycasters();
    for (int32_t i = 0; i < list->get_Count(); ++i)
        if ((*list)[i].Get() == raycaster.Get())
            return;
    list->Add(raycaster);
}

void RaycasterRegistry::RemoveRaycaster(const Ref<RaycasterBase>& raycaster)
{
    const Ref<System::List<Ref<RaycasterBase>>>& list = GetRaycasters();
    for (int32_t i = 0; i < list->get_Count(); ++i)
        if ((*list)[i].Get() == raycaster.Get())
        {
            list->RemoveAt(i);
            return;
        }
}

// ---- event system ----

namespace
{
// A plain reference: the setter stores without a check.
Ref<EventSystem>& CurrentEventSystem()
{
    static Ref<EventSystem> current;
    return current;
}
} // namespace

ZORVO_DEFINE_CLASS_IN(EventSystem, ZORVO_UI_IMAGE, "ZorvoEngine.EventSystems", "EventSystem")
{
    ZORVO_FIELDS(ZORVO_UI_EVENT_SYSTEM_FIELDS)
    ZORVO_CTOR()
    ZORVO_METHOD(Update)
    ZORVO_STATIC_METHOD_SIG(get_current, Ref<EventSystem>())
    ZORVO_METHOD(get_selectedGameObject)
    ZORVO_METHOD_SIG(ChangeSelection, void(const Ref<GameObject>&))
    ZORVO_METHOD(RefreshInputModules)
}

EventSystem::~EventSystem() = default;

Ref<InputModuleBase> EventSystem::get_activeInputModule() const
{
    return m_ActiveModule;
}

void EventSystem::Ctor()
{
    m_InputModules = InputModuleList::New();
    m_NavigationEventsEnabled = true;
    m_DragThresholdPixels = 5;
}

Ref<EventSystem> EventSystem::get_current()
{
    return CurrentEventSystem();
}

void EventSystem::set_current(const Ref<EventSystem>& value)
{
    CurrentEventSystem() = value;
}

Ref<EventRecord> EventSystem::get_sharedEventData()
{
    if (m_SharedEventRecord.GetObject() == nullptr)
        m_SharedEventRecord = System::New<EventRecord>(Ref<EventSystem>(this));
    return m_SharedEventRecord;
}

void EventSystem::ChangeSelection(const Ref<GameObject>& target)
{
    ChangeSelection(target, get_sharedEventData());
}

void EventSystem::ChangeSelection(const Ref<GameObject>& target, const Ref<EventRecord>& record)
{
    if (m_ChangingSelection)
    {
        const std::string name = target ? target->get_name()->ToUtf8() : std::string("Null");
        Debug::LogError(String::New(("Attempting to select " + name + " while already selecting an object.").c_str()));
        return;
    }
    m_ChangingSelection = true;
    if (target == m_SelectedObject)
    {
        m_ChangingSelection = false;
        return;
    }
    ExecuteEvent(m_SelectedObject, record, EventKinds::Deselect());
    m_SelectedObject = target;
    ExecuteEvent(m_SelectedObject, record, EventKinds::Select());
    m_ChangingSelection = false;
}

void EventSystem::RefreshInputModules()
{
    if (m_InputModules.GetObject() == nullptr)
        m_InputModules = InputModuleList::New();
    get_gameObject()->GetComponents<InputModuleBase>(m_InputModules);
    for (int32_t i = m_InputModules->get_Count() - 1; i >= 0; --i)
    {
        Ref<InputModuleBase> module = (*m_InputModules)[i];
        if (!module || !module->IsActive())
            m_InputModules->RemoveAt(i);
    }
}

void EventSystem::CollectRaycastHits(const Ref<PointerEventRecord>& pointer, const Ref<RaycastRecordList>& results)
{
    results->Clear();
    const Ref<System::List<Ref<RaycasterBase>>>& raycasters = RaycasterRegistry::GetRaycasters();
    for (int32_t i = 0; i < raycasters->get_Count(); ++i)
    {
        Ref<RaycasterBase> raycaster = (*raycasters)[i];
        if (!raycaster || !raycaster->IsActive())
            continue;
        raycaster->Raycast(pointer, results);
    }
    // A merge sort: the order below is not transitive across raycasters, which an unstable sort may
    // answer by reading past the list.
    StableSortList(*results, [](const RaycastRecord& a, const RaycastRecord& b) { return CompareRaycastResults(a, b); });
}

namespace
{
// The class library's float comparison: NaN sorts before every number.
int32_t CompareFloats(float a, float b)
{
    if (a < b)
        return -1;
    if (a > b)
        return 1;
    if (a == b)
        return 0;
    if (std::isnan(a))
        return std::isnan(b) ? 0 : -1;
    return 1;
}
} // namespace

int32_t EventSystem::CompareRaycastResults(const RaycastRecord& a, const RaycastRecord& b)
{
    if (a.raycaster.GetObject() != b.raycaster.GetObject())
    {
        Ref<Camera> cameraA = a.raycaster ? a.raycaster->get_raycastCamera() : nullptr;
        Ref<Camera> cameraB = b.raycaster ? b.raycaster->get_raycastCamera() : nullptr;
        if (cameraA && cameraB)
        {
            const float depthA = cameraA->get_depth(), depthB = cameraB->get_depth();
            if (depthA != depthB)
                return depthA < depthB ? 1 : -1;
        }
        const int32_t sortA = a.raycaster ? a.raycaster->get_sortOrderPriority() : INT32_MIN;
        const int32_t sortB = b.raycaster ? b.raycaster->get_sortOrderPriority() : INT32_MIN;
        if (sortA != sortB)
            return sortB < sortA ? -1 : 1;
        const int32_t renderA = a.raycaster ? a.raycaster->get_renderOrderPriority() : INT32_MIN;
        const int32_t renderB = b.raycaster ? b.raycaster->get_renderOrderPriority() : INT32_MIN;
        if (renderA != renderB)
            return renderB < renderA ? -1 : 1;
    }
    if (a.sortingLayer != b.sortingLayer)
    {
        const int32_t layerA = SortingLayer::GetLayerValueFromID(a.sortingLayer);
        const int32_t layerB = SortingLayer::GetLayerValueFromID(b.sortingLayer);
        if (layerA != layerB)
            return layerB < layerA ? -1 : 1;
    }
    if (a.sortingOrder != b.sortingOrder)
        return b.sortingOrder < a.sortingOrder ? -1 : 1;
    if (a.depth != b.depth)
        return b.depth < a.depth ? -1 : 1;
    if (a.distance != b.distance)
        return CompareFloats(a.distance, b.distance);
    return CompareFloats(a.index, b.index);
}

bool EventSystem::IsPointerOverObject(int32_t pointerId)
{
    if (!m_ActiveModule)
        return false;
    return m_ActiveModule->IsPointerOverObject(pointerId);
}

void EventSystem::OnEnable()
{
    UIComponentBase::OnEnable();
    if (!CurrentEventSystem())
        CurrentEventSystem() = Ref<EventSystem>(this);
}

void EventSystem::OnDisable()
{
    if (m_ActiveModule)
    {
        m_ActiveModule->OnDeactivated();
        m_ActiveModule = nullptr;
    }
    if (CurrentEventSystem().Get() == this)
        CurrentEventSystem() = nullptr;
    UIComponentBase::OnDisable();
}

void EventSystem::SwitchInputModule(const Ref<InputModuleBase>& module)
{
    if (module.Get() == m_ActiveModule.Get())
        return;
    if (m_ActiveModule)
        m_ActiveModule->OnDeactivated();
    if (module)
        module->OnActivated();
    m_ActiveModule = module;
}

void EventSystem::Update()
{
    if (CurrentEventSystem().Get() != this)
        return;
    if (m_InputModules.GetObject() == nullptr)
        return;
    for (int32_t i = 0; i < m_InputModules->get_Count(); ++i)
    {
        Ref<InputModuleBase> module = (*m_InputModules)[i];
        if (module)
            module->TickModule();
    }
    bool changed = false;
    for (int32_t i = 0; i < m_InputModules->get_Count(); ++i)
    {
        Ref<InputModuleBase> module = (*m_InputModules)[i];
        if (!module)
            continue;
        if (module->IsSupported() && module->WantsActivation())
        {
            if (module.Get() != m_ActiveModule.Get())
            {
                SwitchInputModule(module);
                changed = true;
            }
            break;
        }
    }
    if (!m_ActiveModule)
    {
        for (int32_t i = 0; i < m_InputModules->get_Count(); ++i)
        {
            Ref<InputModuleBase> module = (*m_InputModules)[i];
            if (module && module->IsSupported())
            {
                SwitchInputModule(module);
                changed = true;
                break;
            }
        }
    }
    if (!changed && m_ActiveModule)
        m_ActiveModule->ProcessFrame();
}

Ref<String> EventSystem::ToString()
{
    std::string text = "<b>Selected:</b>" + std::string(m_SelectedObject ? m_SelectedObject->get_name()->ToUtf8() : "") + "\n\n\n";
    text += m_ActiveModule ? m_ActiveModule->ToString()->ToUtf8() : std::string("No module");
    return String::New(text.c_str());
}
} // namespace ZorvoEngine::UI
