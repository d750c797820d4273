#pragma once
// The one place where UI elements that changed are rebuilt: elements queue themselves for layout or
// for graphics, and once per frame, just before the canvases render, the pass runs the three layout
// stages, the clippers and the two graphic stages.

#include "ScriptingAPI/UI/UIHelpers.h"
#include "ScriptingAPI/Core/EngineObject.h"

#include <vector>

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

// The graphic queue: elements in the order they came (a removal moves the last one into the gap),
// found by identity through a small open-addressed index, so that queueing and taking out cost a
// few loads. Its elements (graphics and other components) are each equal only to themselves.
class RebuildSet
{
public:
    // Adds an element not yet in the set.
    void Add(const Ref<IRebuildable>& item);
    bool Remove(const Ref<IRebuildable>& item);
    void RemoveAt(int32_t index);
    bool Contains(const Ref<IRebuildable>& item) const { return FindSlot(item.GetObject()) >= 0; }
    int32_t Count() const { return int32_t(m_Items.size()); }
    // The element in place: valid only while nothing adds to or removes from the set.
    const Ref<IRebuildable>& At(int32_t index) const { return m_Items[size_t(index)]; }
    Ref<IRebuildable> Get(int32_t index) const { return m_Items[size_t(index)]; }
    void Clear();

private:
    struct Slot
    {
        const System::Object* key = nullptr;
        int32_t index = -1; // -1: empty
    };
    size_t Home(const System::Object* key) const;
    int32_t FindSlot(const System::Object* key) const;
    void Place(const System::Object* key, int32_t index);
    void EmptySlot(size_t slot);

    std::vector<Ref<IRebuildable>> m_Items;
    std::vector<Slot> m_Slots; // a power of two long, under half full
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
    static void Dequeue(const Ref<IRebuildable>& element);
    static bool InLayoutStages();
    static bool InGraphicStages();
    // The per-frame pass (run through the canvases' will-render event).
    static void RunRebuildPass();

    // Queued elements (for tests).
    int32_t LayoutQueueCount() const { return m_LayoutQueue.Count(); }
    int32_t GraphicQueueCount() const { return m_GraphicQueue.Count(); }

private:
    void RunPass();
    void RemoveInvalidElements();
    void RemoveFromLayoutQueue(const Ref<IRebuildable>& element);
    void RemoveFromGraphicQueue(const Ref<IRebuildable>& element);

    bool m_PerformingLayout = false;
    bool m_PerformingGraphics = false;
    bool m_InPass = false;
    UniqueIndexedList<Ref<IRebuildable>> m_LayoutQueue;
    RebuildSet m_GraphicQueue;
};
} // namespace ZorvoEngine::UI
