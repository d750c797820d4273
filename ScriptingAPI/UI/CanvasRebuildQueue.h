#pragma once
// The one place where UI elements that changed are rebuilt: elements queue themselves for layout or
// for graphics, and once per frame, just before the canvases render, the pass runs the three layout
// stages, the clippers and the two graphic stages.

#include "ScriptingAPI/UI/UIHelpers.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/UI/IdentityIndexedList.h"

namespace ZorvoEngine::UI
{
enum class RebuildStage : int32_t
{
    LayoutPrepare = 0,
    Layout = 1,
    LayoutFinish = 2,
    GraphicPrepare = 3,
    GraphicFinish = 4,
};

class IRebuildable : public System::Interface
{
    ZORVO_INTERFACE(IRebuildable, System::Interface)
    virtual void Rebuild(RebuildStage stage) = 0;
    virtual Ref<Transform> get_transform() = 0;
    virtual void OnLayoutDone() = 0;
    virtual void OnGraphicDone() = 0;
    virtual bool IsDestroyed() = 0;
};

class CanvasRebuildQueue
{
public:
    // Made on first use; making it subscribes the pass to the canvases' will-render event.
    static CanvasRebuildQueue& get_instance();
    static void QueueForLayout(const Ref<IRebuildable>& element) { TryQueueForLayout(element); }
    static bool TryQueueForLayout(const Ref<IRebuildable>& element);
    static void QueueForGraphic(const Ref<IRebuildable>& element) { TryQueueForGraphic(element); }
    static bool TryQueueForGraphic(const Ref<IRebuildable>& element);
    // QueueForGraphic for an element that keeps the token: the graphic queue's removal count when
    // the element was last seen in it (0: not known). While nothing was removed since, the element
    // is still queued and nothing is looked up.
    static void QueueForGraphicKept(IRebuildable* element, uint64_t& token)
    {
        const CanvasRebuildQueue& queue = get_instance();
        if (token == queue.m_GraphicQueue.Removals() && !queue.m_PerformingGraphics)
            return;
        QueueForGraphicKeeping(element, token);
    }
    static void Dequeue(const Ref<IRebuildable>& element);
    // Dequeue for an element known to be alive, without a reference to it unless one is needed.
    static void Dequeue(IRebuildable& element);
    static bool InLayoutStages();
    static bool InGraphicStages();
    // The per-frame pass (run through the canvases' will-render event).
    static void RunRebuildPass();

    // Queued elements (for tests).
    int32_t LayoutQueueCount() const { return m_LayoutQueue.Count(); }
    int32_t GraphicQueueCount() const { return m_GraphicQueue.Count(); }

private:
    static void QueueForGraphicKeeping(IRebuildable* element, uint64_t& token);
    void RunPass();
    void RemoveInvalidElements();
    void RemoveFromLayoutQueue(const Ref<IRebuildable>& element);
    void RemoveFromGraphicQueue(const Ref<IRebuildable>& element);

    bool m_PerformingLayout = false;
    bool m_PerformingGraphics = false;
    bool m_InPass = false;
    UniqueIndexedList<Ref<IRebuildable>> m_LayoutQueue;
    // Graphics and other components, each equal only to itself.
    IdentityIndexedList<Ref<IRebuildable>> m_GraphicQueue;
};
} // namespace ZorvoEngine::UI
