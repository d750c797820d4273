#pragma once
// A component that receives all seventeen kinds of UI event on its game object and forwards each to
// the callbacks of the entries configured for that kind.

#include "ScriptingAPI/Events/ZorvoEventGeneric.h"
#include "ScriptingAPI/UI/EventReceivers.h"

namespace ZorvoEngine::UI
{
using EventRecordEvent = TypedZorvoEvent<Ref<EventRecord>>;

class EventTriggerCallback : public EventRecordEvent
{
    ZORVO_CLASS(EventTriggerCallback, EventRecordEvent)
};

#define ZORVO_UI_TRIGGER_ENTRY_FIELDS(F)                                                         \
    F(int32_t, eventKind, ::System::Fields::Public | UISerialized("eventID"))                    \
    F(Ref<EventTriggerCallback>, callback, ::System::Fields::Public)

class EventTriggerEntry : public System::Object
{
    ZORVO_CLASS(EventTriggerEntry, System::Object)
    ZORVO_DECLARE_FIELDS(ZORVO_UI_TRIGGER_ENTRY_FIELDS)
    void Ctor();
};

using EventTriggerEntryList = System::List<Ref<EventTriggerEntry>>;

#define ZORVO_UI_EVENT_TRIGGER_FIELDS(F)                                                         \
    F(Ref<EventTriggerEntryList>, m_Delegates, ::System::Fields::Private | UISerialized("delegates"))

class EventTrigger : public MonoBehaviour,
                     public IPointerEnterReceiver,
                     public IPointerExitReceiver,
                     public IPointerDownReceiver,
                     public IPointerUpReceiver,
                     public IPointerClickReceiver,
                     public IDragCandidateReceiver,
                     public IDragStartReceiver,
                     public IDragReceiver,
                     public IDragEndReceiver,
                     public IDropReceiver,
                     public IScrollReceiver,
                     public ISelectedUpdateReceiver,
                     public ISelectReceiver,
                     public IDeselectReceiver,
                     public IMoveReceiver,
                     public ISubmitReceiver,
                     public ICancelReceiver
{
    ZORVO_CLASS(EventTrigger, MonoBehaviour)
    ZORVO_DECLARE_FIELDS(ZORVO_UI_EVENT_TRIGGER_FIELDS)

    // Never null: a missing list is made and kept.
    Ref<EventTriggerEntryList> get_triggers();
    void set_triggers(const Ref<EventTriggerEntryList>& value) { m_Delegates = value; }
    // Calls the entries of the kind, up to the count the list had when the dispatch began.
    void Dispatch(int32_t kind, const Ref<EventRecordBase>& record);

    void OnPointerEntered(const Ref<PointerEventRecord>& r) override;
    void OnPointerExited(const Ref<PointerEventRecord>& r) override;
    void OnPointerPressed(const Ref<PointerEventRecord>& r) override;
    void OnPointerReleased(const Ref<PointerEventRecord>& r) override;
    void OnPointerClicked(const Ref<PointerEventRecord>& r) override;
    void OnDragCandidate(const Ref<PointerEventRecord>& r) override;
    void OnDragStarted(const Ref<PointerEventRecord>& r) override;
    void OnDragged(const Ref<PointerEventRecord>& r) override;
    void OnDragEnded(const Ref<PointerEventRecord>& r) override;
    void OnDropped(const Ref<PointerEventRecord>& r) override;
    void OnScrolled(const Ref<PointerEventRecord>& r) override;
    void OnSelectedUpdate(const Ref<EventRecord>& r) override;
    void OnSelected(const Ref<EventRecord>& r) override;
    void OnDeselected(const Ref<EventRecord>& r) override;
    void OnMoved(const Ref<AxisEventRecord>& r) override;
    void OnSubmitted(const Ref<EventRecord>& r) override;
    void OnCancelled(const Ref<EventRecord>& r) override;
};
} // namespace ZorvoEngine::UI
