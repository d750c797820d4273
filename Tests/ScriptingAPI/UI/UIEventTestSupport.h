#pragma once
// Fixtures of the event tests: a raycaster that hits configured screen rectangles, and a component
// that records every UI event it receives as "object:kind".

#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/UI/EventReceivers.h"
#include "ScriptingAPI/UI/EventSystem.h"
#include "ScriptingAPI/UI/Text.h"

#include <functional>
#include <string>
#include <vector>

namespace UIEventTest
{
using namespace ZorvoEngine;
using namespace ZorvoEngine::UI;

std::vector<std::string>& Events();
// The words joined with single spaces; the recorded events so joined.
std::string Joined(const std::vector<std::string>& words);
std::string EventText();

// Hits each configured rectangle that contains the pointer, the later entries in front.
class BoxRaycaster : public RaycasterBase
{
    ZORVO_CLASS(BoxRaycaster, RaycasterBase)
    struct Box
    {
        Ref<GameObject> target;
        Rect rect;
    };
    std::vector<Box> boxes;
    Ref<Camera> camera;
    int32_t sortOrder = INT32_MIN;

    void Raycast(const Ref<PointerEventRecord>& pointer, const Ref<RaycastRecordList>& results) override;
    Ref<Camera> get_raycastCamera() override { return camera; }
    int32_t get_sortOrderPriority() override { return sortOrder; }
};

// Records every kind it receives; a hook runs after recording when set.
class Recorder : public MonoBehaviour,
                 public IPointerEnterReceiver,
                 public IPointerExitReceiver,
                 public IPointerDownReceiver,
                 public IPointerUpReceiver,
                 public IPointerClickReceiver,
                 public ISelectReceiver,
                 public IDeselectReceiver
{
    ZORVO_CLASS(Recorder, MonoBehaviour)
    std::function<void(const char*)> hook;
    int32_t lastClickCount = 0;

    void Note(const char* kind);
    void OnPointerEntered(const Ref<PointerEventRecord>&) override { Note("enter"); }
    void OnPointerExited(const Ref<PointerEventRecord>&) override { Note("exit"); }
    void OnPointerPressed(const Ref<PointerEventRecord>&) override { Note("down"); }
    void OnPointerReleased(const Ref<PointerEventRecord>&) override { Note("up"); }
    void OnPointerClicked(const Ref<PointerEventRecord>& r) override
    {
        lastClickCount = r->clickCount;
        Note("click");
    }
    void OnSelected(const Ref<EventRecord>&) override { Note("select"); }
    void OnDeselected(const Ref<EventRecord>&) override { Note("deselect"); }
};

// A recorder that also takes drags and drops.
class DragRecorder : public Recorder,
                     public IDragStartReceiver,
                     public IDragReceiver,
                     public IDragEndReceiver,
                     public IDragCandidateReceiver,
                     public IDropReceiver
{
    ZORVO_CLASS(DragRecorder, Recorder)
    void OnDragStarted(const Ref<PointerEventRecord>&) override { Note("dragstart"); }
    void OnDragged(const Ref<PointerEventRecord>&) override { Note("drag"); }
    void OnDragEnded(const Ref<PointerEventRecord>&) override { Note("dragend"); }
    void OnDragCandidate(const Ref<PointerEventRecord>&) override { Note("candidate"); }
    void OnDropped(const Ref<PointerEventRecord>&) override { Note("drop"); }
};

// Receives clicks only.
class ClickOnly : public MonoBehaviour, public IPointerClickReceiver
{
    ZORVO_CLASS(ClickOnly, MonoBehaviour)
    void OnPointerClicked(const Ref<PointerEventRecord>&) override;
};
} // namespace UIEventTest
