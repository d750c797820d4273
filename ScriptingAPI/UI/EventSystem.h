#pragma once
// The scene's event system: its input modules and the active one, the selection, and the raycast of
// a pointer through every registered raycaster, sorted front-most first.

#include "ScriptingAPI/UI/EventRecords.h"

#define ZORVO_UI_IMAGE "ZorvoEngine.UI.dll"
// The UI's managed classes, in the UI image and namespace under their C++ names.
#define ZORVO_DEFINE_UI_CLASS(ClassName) ZORVO_DEFINE_CLASS_IN(ClassName, ZORVO_UI_IMAGE, "ZorvoEngine.UI", #ClassName)
#define ZORVO_DEFINE_UI_VALUE_TYPE(StructName)                                                   \
    ZORVO_DEFINE_VALUE_TYPE_IN(StructName, ZORVO_UI_IMAGE, "ZorvoEngine.UI", #StructName)
#define ZORVO_DEFINE_UI_INTERFACE(ClassName)                                                     \
    ZORVO_DEFINE_INTERFACE_IN(ClassName, ZORVO_UI_IMAGE, "ZorvoEngine.UI", #ClassName)

namespace ZorvoEngine::UI
{
using InputModuleList = System::List<Ref<InputModuleBase>>;

#define ZORVO_UI_EVENT_SYSTEM_FIELDS(F)                                                          \
    F(Ref<InputModuleList>, m_InputModules, ::System::Fields::Private | ::System::Fields::NotSerialized) \
    F(Ref<InputModuleBase>, m_ActiveModule, ::System::Fields::Private | ::System::Fields::NotSerialized) \
    F(Ref<GameObject>, m_InitialSelection, ::System::Fields::Private | UISerialized("m_Selected"))  \
    F(System::Boolean, m_NavigationEventsEnabled, ::System::Fields::Private | UISerialized(nullptr)) \
    F(int32_t, m_DragThresholdPixels, ::System::Fields::Private | UISerialized(nullptr))            \
    F(Ref<GameObject>, m_SelectedObject, ::System::Fields::Private | ::System::Fields::NotSerialized) \
    F(System::Boolean, m_ChangingSelection, ::System::Fields::Private | ::System::Fields::NotSerialized) \
    F(Ref<EventRecord>, m_SharedEventRecord, ::System::Fields::Private | ::System::Fields::NotSerialized)

// A serialized private field, read also under an older name when one is given.
System::FieldSpec UISerialized(const char* formerName);
// One more older name of a field.
System::FieldSpec UIFormerly(const char* formerName);

class EventSystem : public UIComponentBase
{
    ZORVO_CLASS(EventSystem, UIComponentBase)
    ZORVO_DECLARE_FIELDS(ZORVO_UI_EVENT_SYSTEM_FIELDS)

    void Ctor();
    ~EventSystem() override;

    static Ref<EventSystem> get_current();
    static void set_current(const Ref<EventSystem>& value);

    bool get_navigationEventsEnabled() const { return m_NavigationEventsEnabled; }
    void set_navigationEventsEnabled(bool value) { m_NavigationEventsEnabled = value; }
    int32_t get_dragThresholdPixels() const { return m_DragThresholdPixels; }
    void set_dragThresholdPixels(int32_t value) { m_DragThresholdPixels = value; }
    Ref<GameObject> get_initialSelection() const { return m_InitialSelection; }
    void set_initialSelection(const Ref<GameObject>& value) { m_InitialSelection = value; }
    Ref<InputModuleBase> get_activeInputModule() const;
    Ref<GameObject> get_selectedGameObject() const { return m_SelectedObject; }
    Ref<GameObject> get_lastSelectedGameObject() const { return nullptr; }
    bool get_isChangingSelection() const { return m_ChangingSelection; }
    Ref<EventRecord> get_sharedEventData();

    void ChangeSelection(const Ref<GameObject>& target, const Ref<EventRecord>& record);
    void ChangeSelection(const Ref<GameObject>& target);
    void RefreshInputModules();
    // Clears the list, asks every live, active raycaster and sorts the hits front-most first.
    void CollectRaycastHits(const Ref<PointerEventRecord>& pointer, const Ref<RaycastRecordList>& results);
    bool IsPointerOverObject(int32_t pointerId);
    bool IsPointerOverObject() { return IsPointerOverObject(-1); }
    static int32_t CompareRaycastResults(const RaycastRecord& a, const RaycastRecord& b);

    void OnEnable() override;
    void OnDisable() override;
    void Update();
    Ref<System::String> ToString() override;

private:
    void SwitchInputModule(const Ref<InputModuleBase>& module);
};
} // namespace ZorvoEngine::UI
