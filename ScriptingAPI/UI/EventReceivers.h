#pragma once
// The seventeen kinds of UI event, one receiver interface each, and the kind functions that call a
// receiver with a record (checking first that the record is of the kind's record type).

#include "ScriptingAPI/UI/EventRecords.h"
#include "ScriptingAPI/UI/UIGenerics.h"

#include <atomic>

namespace ZorvoEngine::UI
{
// Stored numbers (event trigger entries keep them): the order is fixed.
enum class EventKind : int32_t
{
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    Click = 4,
    DragCandidate = 5,
    DragStart = 6,
    Drag = 7,
    DragEnd = 8,
    Drop = 9,
    Scroll = 10,
    SelectedUpdate = 11,
    Select = 12,
    Deselect = 13,
    Move = 14,
    Submit = 15,
    Cancel = 16,
};

// Marker of every receiver interface.
class IEventReceiver : public System::Interface
{
    ZORVO_INTERFACE(IEventReceiver, System::Interface)
};

#define ZORVO_UI_RECEIVER(Name, Operation, RecordType)                                           \
    class Name : public System::Interface                                                        \
    {                                                                                            \
        ZORVO_INTERFACE(Name, System::Interface)                                                 \
        virtual void Operation(const Ref<RecordType>& record) = 0;                               \
    };

ZORVO_UI_RECEIVER(IPointerEnterReceiver, OnPointerEntered, PointerEventRecord)
ZORVO_UI_RECEIVER(IPointerExitReceiver, OnPointerExited, PointerEventRecord)
ZORVO_UI_RECEIVER(IPointerDownReceiver, OnPointerPressed, PointerEventRecord)
ZORVO_UI_RECEIVER(IPointerUpReceiver, OnPointerReleased, PointerEventRecord)
ZORVO_UI_RECEIVER(IPointerClickReceiver, OnPointerClicked, PointerEventRecord)
ZORVO_UI_RECEIVER(IDragCandidateReceiver, OnDragCandidate, PointerEventRecord)
ZORVO_UI_RECEIVER(IDragStartReceiver, OnDragStarted, PointerEventRecord)
ZORVO_UI_RECEIVER(IDragReceiver, OnDragged, PointerEventRecord)
ZORVO_UI_RECEIVER(IDragEndReceiver, OnDragEnded, PointerEventRecord)
ZORVO_UI_RECEIVER(IDropReceiver, OnDropped, PointerEventRecord)
ZORVO_UI_RECEIVER(IScrollReceiver, OnScrolled, PointerEventRecord)
ZORVO_UI_RECEIVER(ISelectedUpdateReceiver, OnSelectedUpdate, EventRecord)
ZORVO_UI_RECEIVER(ISelectReceiver, OnSelected, EventRecord)
ZORVO_UI_RECEIVER(IDeselectReceiver, OnDeselected, EventRecord)
ZORVO_UI_RECEIVER(IMoveReceiver, OnMoved, AxisEventRecord)
ZORVO_UI_RECEIVER(ISubmitReceiver, OnSubmitted, EventRecord)
ZORVO_UI_RECEIVER(ICancelReceiver, OnCancelled, EventRecord)
#undef ZORVO_UI_RECEIVER

template<class T>
using KindFunction = EventHandlerFunction<T>;

// The kind functions, made once.
struct EventKinds
{
    static const Ref<KindFunction<IPointerEnterReceiver>>& PointerEnter();
    static const Ref<KindFunction<IPointerExitReceiver>>& PointerExit();
    static const Ref<KindFunction<IPointerDownReceiver>>& PointerDown();
    static const Ref<KindFunction<IPointerUpReceiver>>& PointerUp();
    static const Ref<KindFunction<IPointerClickReceiver>>& Click();
    static const Ref<KindFunction<IDragCandidateReceiver>>& DragCandidate();
    static const Ref<KindFunction<IDragStartReceiver>>& DragStart();
    static const Ref<KindFunction<IDragReceiver>>& Drag();
    static const Ref<KindFunction<IDragEndReceiver>>& DragEnd();
    static const Ref<KindFunction<IDropReceiver>>& Drop();
    static const Ref<KindFunction<IScrollReceiver>>& Scroll();
    static const Ref<KindFunction<ISelectedUpdateReceiver>>& SelectedUpdate();
    static const Ref<KindFunction<ISelectReceiver>>& Select();
    static const Ref<KindFunction<IDeselectReceiver>>& Deselect();
    static const Ref<KindFunction<IMoveReceiver>>& Move();
    static const Ref<KindFunction<ISubmitReceiver>>& Submit();
    static const Ref<KindFunction<ICancelReceiver>>& Cancel();
};

// The seventeen kinds: name, receiver, the receiver's operation and the record type it takes.
#define ZORVO_UI_EVENT_KINDS(X) \
    X(PointerEnter, IPointerEnterReceiver, OnPointerEntered, PointerEventRecord) \
    X(PointerExit, IPointerExitReceiver, OnPointerExited, PointerEventRecord) \
    X(PointerDown, IPointerDownReceiver, OnPointerPressed, PointerEventRecord) \
    X(PointerUp, IPointerUpReceiver, OnPointerReleased, PointerEventRecord) \
    X(Click, IPointerClickReceiver, OnPointerClicked, PointerEventRecord) \
    X(DragCandidate, IDragCandidateReceiver, OnDragCandidate, PointerEventRecord) \
    X(DragStart, IDragStartReceiver, OnDragStarted, PointerEventRecord) \
    X(Drag, IDragReceiver, OnDragged, PointerEventRecord) \
    X(DragEnd, IDragEndReceiver, OnDragEnded, PointerEventRecord) \
    X(Drop, IDropReceiver, OnDropped, PointerEventRecord) \
    X(Scroll, IScrollReceiver, OnScrolled, PointerEventRecord) \
    X(SelectedUpdate, ISelectedUpdateReceiver, OnSelectedUpdate, EventRecord) \
    X(Select, ISelectReceiver, OnSelected, EventRecord) \
    X(Deselect, IDeselectReceiver, OnDeselected, EventRecord) \
    X(Move, IMoveReceiver, OnMoved, AxisEventRecord) \
    X(Submit, ISubmitReceiver, OnSubmitted, EventRecord) \
    X(Cancel, ICancelReceiver, OnCancelled, EventRecord)

// The built-in kind function of each receiver once made (null before): a send compares with it
// without asking for the function.
template<class T>
inline std::atomic<KindFunction<T>*> gBuiltinKind{nullptr};

// Each receiver's record type and the call it makes.
template<class T>
struct KindTraits;
#define ZORVO_UI_KIND_TRAITS(Name, Receiver, Operation, RecordType)                              \
    template<>                                                                                   \
    struct KindTraits<Receiver>                                                                  \
    {                                                                                            \
        using Record = RecordType;                                                               \
        static void Call(Receiver& receiver, const Ref<RecordType>& record) { receiver.Operation(record); } \
    };
ZORVO_UI_EVENT_KINDS(ZORVO_UI_KIND_TRAITS)
#undef ZORVO_UI_KIND_TRAITS

// The dispatch under the UI library's own names. A built-in kind with a record of its type calls
// the receivers directly (what its function would do), without a delegate call per receiver.
template<class T>
bool ExecuteEvent(const Ref<GameObject>& target, const Ref<EventRecordBase>& record, const Ref<KindFunction<T>>& kind)
{
    if constexpr (requires { typename KindTraits<T>::Record; })
    {
        using Record = typename KindTraits<T>::Record;
        // (The kind given was made, so a built-in one is known by now.)
        if (kind.Get() == gBuiltinKind<T>.load(std::memory_order_relaxed) && kind.Get() != nullptr &&
            record.GetObject() != nullptr)
            if (Ref<Record> typed = System::As<Record>(record); typed.GetObject() != nullptr)
            {
                if (!target || !GameObjectActiveInHierarchy(*target.Get()))
                    return false;
                const int32_t count = EventDispatch::ExecuteDirect<T>(
                    *target.Get(), [&typed](T& receiver) { KindTraits<T>::Call(receiver, typed); });
                if (count >= 0)
                    return count > 0;
            }
    }
    return EventDispatch::Execute<T>(target, Ref<System::Object>(record.GetObject()), kind);
}
template<class T>
Ref<GameObject> ExecuteUpHierarchy(const Ref<GameObject>& root, const Ref<EventRecordBase>& record,
                                   const Ref<KindFunction<T>>& kind)
{
    return EventDispatch::ExecuteUpward<T>(root, Ref<System::Object>(record.GetObject()), kind);
}
template<class T>
Ref<GameObject> FindReceiverUpHierarchy(const Ref<GameObject>& root)
{
    return EventDispatch::FindHandlerUpward<T>(root);
}
template<class T>
bool HasReceiver(const Ref<GameObject>& gameObject)
{
    return EventDispatch::HasHandler<T>(gameObject);
}
} // namespace ZorvoEngine::UI
