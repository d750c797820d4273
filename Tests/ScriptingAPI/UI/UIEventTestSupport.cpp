#include "Tests/ScriptingAPI/UI/UIEventTestSupport.h"

#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Text/Font.h"

namespace UIEventTest
{
std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}

std::string Joined(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& w : words)
        text += (text.empty() ? "" : " ") + w;
    return text;
}

std::string EventText() { return Joined(Events()); }

ZORVO_DEFINE_CLASS_IN(BoxRaycaster, "UITests.dll", "UITests", "BoxRaycaster") {}

void BoxRaycaster::Raycast(const Ref<PointerEventRecord>& pointer, const Ref<RaycastRecordList>& results)
{
    for (size_t i = boxes.size(); i-- > 0;)
    {
        if (!boxes[i].rect.Contains(pointer->position))
            continue;
        RaycastRecord hit{};
        hit.gameObject = boxes[i].target;
        hit.raycaster = Ref<RaycasterBase>(this);
        hit.depth = int32_t(i);
        hit.screenPosition = pointer->position;
        hit.index = float(results->get_Count());
        results->Add(hit);
    }
}

ZORVO_DEFINE_CLASS_IN(Recorder, "UITests.dll", "UITests", "Recorder")
{
    b.Interface(IPointerEnterReceiver::StaticClass());
    b.Interface(IPointerExitReceiver::StaticClass());
    b.Interface(IPointerDownReceiver::StaticClass());
    b.Interface(IPointerUpReceiver::StaticClass());
    b.Interface(IPointerClickReceiver::StaticClass());
    b.Interface(ISelectReceiver::StaticClass());
    b.Interface(IDeselectReceiver::StaticClass());
}

ZORVO_DEFINE_CLASS_IN(DragRecorder, "UITests.dll", "UITests", "DragRecorder")
{
    b.Interface(IDragStartReceiver::StaticClass());
    b.Interface(IDragReceiver::StaticClass());
    b.Interface(IDragEndReceiver::StaticClass());
    b.Interface(IDragCandidateReceiver::StaticClass());
    b.Interface(IDropReceiver::StaticClass());
}

void Recorder::Note(const char* kind)
{
    Events().push_back(get_gameObject()->get_name()->ToUtf8() + ":" + kind);
    if (hook)
        hook(kind);
}

ZORVO_DEFINE_CLASS_IN(ClickOnly, "UITests.dll", "UITests", "ClickOnly")
{
    b.Interface(IPointerClickReceiver::StaticClass());
}

void ClickOnly::OnPointerClicked(const Ref<PointerEventRecord>&)
{
    Events().push_back(get_gameObject()->get_name()->ToUtf8() + ":click");
}
} // namespace UIEventTest
