#include "ScriptingAPI/UI/EventReceivers.h"

#include "ScriptingAPI/UI/EventSystem.h"

namespace ZorvoEngine::UI
{
ZORVO_DEFINE_UI_INTERFACE(IEventReceiver) {}

#define ZORVO_UI_DEFINE_RECEIVER(Name, Operation)                                                \
    ZORVO_DEFINE_INTERFACE_IN(Name, ZORVO_UI_IMAGE, "ZorvoEngine.UI", #Name)                     \
    {                                                                                            \
        b.Interface(IEventReceiver::StaticClass());                                              \
        ZORVO_METHOD(Operation)                                                                  \
    }

ZORVO_UI_DEFINE_RECEIVER(IPointerEnterReceiver, OnPointerEntered)
ZORVO_UI_DEFINE_RECEIVER(IPointerExitReceiver, OnPointerExited)
ZORVO_UI_DEFINE_RECEIVER(IPointerDownReceiver, OnPointerPressed)
ZORVO_UI_DEFINE_RECEIVER(IPointerUpReceiver, OnPointerReleased)
ZORVO_UI_DEFINE_RECEIVER(IPointerClickReceiver, OnPointerClicked)
ZORVO_UI_DEFINE_RECEIVER(IDragCandidateReceiver, OnDragCandidate)
ZORVO_UI_DEFINE_RECEIVER(IDragStartReceiver, OnDragStarted)
ZORVO_UI_DEFINE_RECEIVER(IDragReceiver, OnDragged)
ZORVO_UI_DEFINE_RECEIVER(IDragEndReceiver, OnDragEnded)
ZORVO_UI_DEFINE_RECEIVER(IDropReceiver, OnDropped)
ZORVO_UI_DEFINE_RECEIVER(IScrollReceiver, OnScrolled)
ZORVO_UI_DEFINE_RECEIVER(ISelectedUpdateReceiver, OnSelectedUpdate)
ZORVO_UI_DEFINE_RECEIVER(ISelectReceiver, OnSelected)
ZORVO_UI_DEFINE_RECEIVER(IDeselectReceiver, OnDeselected)
ZORVO_UI_DEFINE_RECEIVER(IMoveReceiver, OnMoved)
ZORVO_UI_DEFINE_RECEIVER(ISubmitReceiver, OnSubmitted)
ZORVO_UI_DEFINE_RECEIVER(ICancelReceiver, OnCancelled)
#undef ZORVO_UI_DEFINE_RECEIVER

// Each kind function checks the record's type (an argument error, logged by the dispatch, when it is
// not the kind's record type) and calls the receiver.
#define ZORVO_UI_KIND(Name, Receiver, Operation, RecordType)                                     \
    const Ref<KindFunction<Receiver>>& EventKinds::Name()                                        \
    {                                                                                            \
        static const Ref<KindFunction<Receiver>> kind = [] {                                     \
            Ref<KindFunction<Receiver>> made =                                                   \
                KindFunction<Receiver>::New([](Ref<Receiver> receiver, Ref<System::Object> record) { \
                    receiver->Operation(EventDispatch::CastEventData<RecordType>(std::move(record))); \
                });                                                                              \
            gBuiltinKind<Receiver>.store(made.Get(), std::memory_order_relaxed);                 \
            return made;                                                                         \
        }();                                                                                     \
        return kind;                                                                             \
    }

ZORVO_UI_EVENT_KINDS(ZORVO_UI_KIND)
#undef ZORVO_UI_KIND
} // namespace ZorvoEngine::UI
