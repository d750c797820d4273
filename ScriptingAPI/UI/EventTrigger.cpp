#include "ScriptingAPI/UI/EventTrigger.h"

#include "ScriptingAPI/UI/EventSystem.h"

namespace ZorvoEngine::UI
{
ZORVO_DEFINE_CLASS_IN(EventTriggerCallback, ZORVO_UI_IMAGE, "ZorvoEngine.EventSystems", "EventTrigger/TriggerEvent")
{
    b.TypeAttributes(System::kTypeAttrPublic | System::kTypeAttrSerializable);
}

ZORVO_DEFINE_CLASS_IN(EventTriggerEntry, ZORVO_UI_IMAGE, "ZorvoEngine.EventSystems", "EventTrigger/Entry")
{
    b.TypeAttributes(System::kTypeAttrPublic | System::kTypeAttrSerializable);
    ZORVO_FIELDS(ZORVO_UI_TRIGGER_ENTRY_FIELDS)
    ZORVO_CTOR()
}

void EventTriggerEntry::Ctor()
{
    eventKind = int32_t(EventKind::Click);
    callback = System::New<EventTriggerCallback>();
}

ZORVO_DEFINE_CLASS_IN(EventTrigger, ZORVO_UI_IMAGE, "ZorvoEngine.EventSystems", "EventTrigger")
{
    ZORVO_FIELDS(ZORVO_UI_EVENT_TRIGGER_FIELDS)
    ZORVO_METHOD(get_triggers)
    ZORVO_METHOD(set_triggers)
    b.Interface(IPointerEnterReceiver::StaticClass());
    b.Interface(IPointerExitReceiver::StaticClass());
    b.Interface(IPointerDownReceiver::StaticClass());
    b.Interface(IPointerUpReceiver::StaticClass());
    b.Interface(IPointerClickReceiver::StaticClass());
    b.Interface(IDragCandidateReceiver::StaticClass());
    b.Interface(IDragStartReceiver::StaticClass());
    b.Interface(IDragReceiver::StaticClass());
    b.Interface(IDragEndReceiver::StaticClass());
    b.Interface(IDropReceiver::StaticClass());
    b.Interface(IScrollReceiver::StaticClass());
    b.Interface(ISelectedUpdateReceiver::StaticClass());
    b.Interface(ISelectReceiver::StaticClass());
    b.Interface(IDeselectReceiver::StaticClass());
    b.Interface(IMoveReceiver::StaticClass());
    b.Interface(ISubmitReceiver::StaticClass());
    b.Interface(ICancelReceiver::StaticClass());
}

Ref<EventTriggerEntryList> EventTrigger::get_triggers()
{
    if (m_Delegates.GetObject() == nullptr)
        m_Delegates = EventTriggerEntryList::New();
    return m_Delegates;
}

void EventTrigger::Dispatch(int32_t kind, const Ref<EventRecordBase>& record)
{
    // The count read once, and each step bounded by the list as it is then: a callback that removes
    // entries ends the dispatch early instead of failing on a missing index.
    const int32_t count = get_triggers()->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<EventTriggerEntryList> entries = get_triggers();
        if (i >= entries->get_Count())
            break;
        Ref<EventTriggerEntry> entry = (*entries)[i];
        if (entry.GetObject() != nullptr && entry->eventKind == kind && entry->callback.GetObject() != nullptr)
            entry->callback->Invoke(Ref<EventRecord>(static_cast<EventRecord*>(record.Get())));
    }
}

#define ZORVO_UI_TRIGGER_FORWARD(Operation, RecordType, Kind)                                    \
    void EventTrigger::Operation(const Ref<RecordType>& r) { Dispatch(int32_t(EventKind::Kind), r); }

ZORVO_UI_TRIGGER_FORWARD(OnPointerEntered, PointerEventRecord, PointerEnter)
ZORVO_UI_TRIGGER_FORWARD(OnPointerExited, PointerEventRecord, PointerExit)
ZORVO_UI_TRIGGER_FORWARD(OnPointerPressed, PointerEventRecord, PointerDown)
ZORVO_UI_TRIGGER_FORWARD(OnPointerReleased, PointerEventRecord, PointerUp)
ZORVO_UI_TRIGGER_FORWARD(OnPointerClicked, PointerEventRecord, Click)
ZORVO_UI_TRIGGER_FORWARD(OnDragCandidate, PointerEventRecord, DragCandidate)
ZORVO_UI_TRIGGER_FORWARD(OnDragStarted, PointerEventRecord, DragStart)
ZORVO_UI_TRIGGER_FORWARD(OnDragged, PointerEventRecord, Drag)
ZORVO_UI_TRIGGER_FORWARD(OnDragEnded, PointerEventRecord, DragEnd)
ZORVO_UI_TRIGGER_FORWARD(OnDropped, PointerEventRecord, Drop)
ZORVO_UI_TRIGGER_FORWARD(OnScrolled, PointerEventRecord, Scroll)
ZORVO_UI_TRIGGER_FORWARD(OnSelectedUpdate, EventRecord, SelectedUpdate)
ZORVO_UI_TRIGGER_FORWARD(OnSelected, EventRecord, Select)
ZORVO_UI_TRIGGER_FORWARD(OnDeselected, EventRecord, Deselect)
ZORVO_UI_TRIGGER_FORWARD(OnMoved, AxisEventRecord, Move)
ZORVO_UI_TRIGGER_FORWARD(OnSubmitted, EventRecord, Submit)
ZORVO_UI_TRIGGER_FORWARD(OnCancelled, EventRecord, Cancel)
#undef ZORVO_UI_TRIGGER_FORWARD
} // namespace ZorvoEngine::UI
