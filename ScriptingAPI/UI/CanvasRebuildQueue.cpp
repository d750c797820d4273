#include "ScriptingAPI/UI/CanvasRebuildQueue.h"

#include "ScriptingAPI/Bindings/CanvasBindings.h"
#include "ScriptingAPI/Bindings/DebugBindings.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Clipping.h"
#include "ScriptingAPI/UI/GraphicRecords.h"

#include <string>

namespace ZorvoEngine::UI
{
using System::String;

namespace
{
std::string RebuildableText(const Ref<IRebuildable>& element)
{
    if (element.GetObject() == nullptr)
        return "null";
    return element.GetObject()->ToString()->ToUtf8();
}

void LogRefusedWhileRebuilding(const Ref<IRebuildable>& element)
{
    Debug::LogError(String::New(("Trying to add or remove " + RebuildableText(element) +
                                 " for a rebuild while the canvases are being rebuilt.").c_str()));
}

void LogNestedPass()
{
    Debug::LogError(String::New("A canvas update was asked for while the canvases are being rebuilt; it is skipped."));
}

int32_t CountAncestors(const Ref<Transform>& transform)
{
    if (transform.GetObject() == nullptr)
        return 0;
    int32_t count = 0;
    for (Ref<Transform> t = transform->get_parent(); t.GetObject() != nullptr; t = t->get_parent())
        ++count;
    return count;
}

bool IsValidForUpdate(const Ref<IRebuildable>& element)
{
    // An engine object counts while it lives; any other element while it is there.
    System::Object* object = element.GetObject();
    if (object == nullptr)
        return false;
    if (System::detail::ObjectIsInstanceOf(object, Object::StaticClass()))
        return !System::detail::EngineRefIsNull(object);
    return true;
}
} // namespace

// ---- CanvasRebuildQueue ----

CanvasRebuildQueue& CanvasRebuildQueue::get_instance()
{
    static CanvasRebuildQueue* instance = [] {
        auto* queue = new CanvasRebuildQueue();
        Canvas::add_onWillRender(WillRenderCanvases::New([] { RunRebuildPass(); }));
        return queue;
    }();
    return *instance;
}

bool CanvasRebuildQueue::TryQueueForLayout(const Ref<IRebuildable>& element)
{
    CanvasRebuildQueue& queue = get_instance();
    if (queue.m_LayoutQueue.Contains(element))
        return false;
    queue.m_LayoutQueue.Add(element);
    return true;
}

bool CanvasRebuildQueue::TryQueueForGraphic(const Ref<IRebuildable>& element)
{
    CanvasRebuildQueue& queue = get_instance();
    if (queue.m_PerformingGraphics)
    {
        LogRefusedWhileRebuilding(element);
        return false;
    }
    // False when already queued: the one search tells.
    return queue.m_GraphicQueue.Add(element);
}

void CanvasRebuildQueue::QueueForGraphicKeeping(IRebuildable* element, uint64_t& token)
{
    CanvasRebuildQueue& queue = get_instance();
    if (queue.m_PerformingGraphics)
    {
        LogRefusedWhileRebuilding(Ref<IRebuildable>(element));
        return;
    }
    // The one reference the queue keeps is made here and handed over.
    queue.m_GraphicQueue.Add(Ref<IRebuildable>(element));
    token = queue.m_GraphicQueue.Removals();
}

void CanvasRebuildQueue::Dequeue(const Ref<IRebuildable>& element)
{
    CanvasRebuildQueue& queue = get_instance();
    queue.RemoveFromLayoutQueue(element);
    queue.RemoveFromGraphicQueue(element);
}

void CanvasRebuildQueue::Dequeue(IRebuildable& element)
{
    CanvasRebuildQueue& queue = get_instance();
    if (queue.m_PerformingLayout || queue.m_LayoutQueue.Count() != 0 || queue.m_PerformingGraphics) [[unlikely]]
    {
        Dequeue(Ref<IRebuildable>(&element));
        return;
    }
    // RemoveFromLayoutQueue and RemoveFromGraphicQueue with an empty layout queue, outside the stages.
    element.OnLayoutDone();
    element.OnGraphicDone();
    queue.m_GraphicQueue.RemoveHeld(&element);
}

void CanvasRebuildQueue::RemoveFromLayoutQueue(const Ref<IRebuildable>& element)
{
    if (m_PerformingLayout)
    {
        LogRefusedWhileRebuilding(element);
        return;
    }
    element->OnLayoutDone();
    // The queue is empty between passes more often than not: no lookup then.
    if (m_LayoutQueue.Count() != 0)
        m_LayoutQueue.Remove(element);
}

void CanvasRebuildQueue::RemoveFromGraphicQueue(const Ref<IRebuildable>& element)
{
    if (m_PerformingGraphics)
    {
        LogRefusedWhileRebuilding(element);
        return;
    }
    element->OnGraphicDone();
    m_GraphicQueue.Remove(element);
}

bool CanvasRebuildQueue::InLayoutStages()
{
    return get_instance().m_PerformingLayout;
}

bool CanvasRebuildQueue::InGraphicStages()
{
    return get_instance().m_PerformingGraphics;
}

void CanvasRebuildQueue::RemoveInvalidElements()
{
    for (int32_t i = m_LayoutQueue.Count() - 1; i >= 0; --i)
    {
        Ref<IRebuildable> element = m_LayoutQueue.Get(i);
        if (element.GetObject() == nullptr)
            m_LayoutQueue.RemoveAt(i);
        else if (element->IsDestroyed())
        {
            m_LayoutQueue.RemoveAt(i);
            element->OnLayoutDone();
        }
    }
    for (int32_t i = m_GraphicQueue.Count() - 1; i >= 0; --i)
    {
        // The queue holds the element while it is asked; a reference is taken only to remove it.
        IRebuildable* element = m_GraphicQueue.At(i).Get();
        if (element == nullptr)
            m_GraphicQueue.RemoveAt(i);
        else if (element->IsDestroyed())
        {
            Ref<IRebuildable> held = m_GraphicQueue.Get(i);
            m_GraphicQueue.RemoveAt(i);
            held->OnGraphicDone();
        }
    }
}

void CanvasRebuildQueue::RunRebuildPass()
{
    CanvasRebuildQueue& queue = get_instance();
    // A forced canvas update from inside a rebuild would run a pass inside this one.
    if (queue.m_InPass)
    {
        LogNestedPass();
        return;
    }
    queue.m_InPass = true;
    try
    {
        queue.RunPass();
    }
    catch (...)
    {
        // Whatever escapes, the next frame's pass must run: the queues and flags start clean.
        queue.m_LayoutQueue.Clear();
        queue.m_GraphicQueue.Clear();
        GraphicRecords::ClearListed();
        queue.m_PerformingLayout = queue.m_PerformingGraphics = queue.m_InPass = false;
        GraphicRecords::SetInGraphicStages(false);
        throw;
    }
    queue.m_InPass = false;
}

namespace
{
// Fixed: nothing adds to or removes from the queue while its stages run (the graphic queue refuses
// both then), so its elements are read in place; else each is held for its call.
template<class Queue>
void RunStages(Queue& queue, RebuildStage first, RebuildStage last, bool fixed)
{
    for (int32_t stage = int32_t(first); stage <= int32_t(last); ++stage)
    {
        for (int32_t i = 0; i < queue.Count(); ++i)
        {
            Ref<IRebuildable> held;
            if (!fixed)
                held = queue.Get(i);
            const Ref<IRebuildable>& element = fixed ? queue.At(i) : held;
            try
            {
                if (IsValidForUpdate(element))
                    element->Rebuild(RebuildStage(stage));
            }
            catch (const System::ManagedException& e)
            {
                Ref<Transform> context;
                try
                {
                    context = element->get_transform();
                }
                catch (const System::ManagedException&)
                {
                }
                Debug::LogException(e.Get(), context);
            }
        }
    }
}

// The completion calls of every element; an error is logged and the rest still run, so that the
// queue is emptied and its flag cleared whatever happens.
template<class Queue>
void CallDone(Queue& queue, bool layout)
{
    for (int32_t i = 0; i < queue.Count(); ++i)
    {
        try
        {
            if (layout)
                queue.Get(i)->OnLayoutDone();
            else
                queue.At(i)->OnGraphicDone();
        }
        catch (const System::ManagedException& e)
        {
            Debug::LogException(e.Get());
        }
    }
}
} // namespace

void CanvasRebuildQueue::RunPass()
{
    RemoveInvalidElements();
    // The layout queue is ordered by depth: an element whose transform cannot be read (a component
    // that has lost its object) cannot be placed, so it is dropped with its error logged.
    for (int32_t i = m_LayoutQueue.Count() - 1; i >= 0; --i)
    {
        Ref<IRebuildable> element = m_LayoutQueue.Get(i);
        try
        {
            element->get_transform();
        }
        catch (const System::ManagedException& e)
        {
            m_LayoutQueue.RemoveAt(i);
            Debug::LogException(e.Get());
            try
            {
                element->OnLayoutDone();
            }
            catch (const System::ManagedException& done)
            {
                Debug::LogException(done.Get());
            }
        }
    }
    m_PerformingLayout = true;
    m_LayoutQueue.Sort([](const Ref<IRebuildable>& a, const Ref<IRebuildable>& b) {
        return CountAncestors(a->get_transform()) - CountAncestors(b->get_transform());
    });
    RunStages(m_LayoutQueue, RebuildStage::LayoutPrepare, RebuildStage::LayoutFinish, false);
    CallDone(m_LayoutQueue, true);
    m_LayoutQueue.Clear();
    m_PerformingLayout = false;

    try
    {
        ClipProviderRegistry::Cull();
    }
    catch (const System::ManagedException& e)
    {
        Debug::LogException(e.Get());
    }

    m_PerformingGraphics = true;
    GraphicRecords::SetInGraphicStages(true);
    RunStages(m_GraphicQueue, RebuildStage::GraphicPrepare, RebuildStage::GraphicFinish, true);
    // Plain images marked through their native records (they have no queue entry and nothing to do
    // in the other stages or when done).
    GraphicRecords::RunPass();
    CallDone(m_GraphicQueue, false);
    m_GraphicQueue.Clear();
    m_PerformingGraphics = false;
    GraphicRecords::SetInGraphicStages(false);
}
} // namespace ZorvoEngine::UI
