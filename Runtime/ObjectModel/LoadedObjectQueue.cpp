#include "Runtime/ObjectModel/LoadedObjectQueue.h"

#include <algorithm>
#include <bit>
#include <iterator>

#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/Component.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/ObjectModel/RegistryRemovals.h"
#include "Runtime/ObjectModel/ScriptComponentBridge.h"
#include "Runtime/ObjectModel/TransformHierarchyAccess.h"

namespace
{
int LoadPriorityOfClass(Object& object, int classID)
{
    if (classID == ClassID_Animator)
        return 8;
    if (classID == ClassID_MonoBehaviour)
        return 10;
    if (classID == ClassID_TerrainData)
        return 9;
    if (classID == ClassID_Rigidbody2D || classID == ClassID_Rigidbody)
        return 4;
    if (IsDerivedFromClassID(classID, ClassID_Collider2D))
        return 5;
    if (classID == ClassID_Canvas)
        return 2;
    if (classID == ClassID_RectTransform)
        return 3;
    if (IsDerivedFromClassID(classID, ClassID_Transform) &&
        GetTransformParent(static_cast<Zorvo::Component*>(&object)) == nullptr)
        return 7;
    if (classID == ClassID_GameObject || IsDerivedFromClassID(classID, ClassID_Component))
        return 6;
    if (IsDerivedFromClassID(classID, ClassID_GameManager))
        return 0;
    return 1;
}

// The priorities by class ID as LoadPriorityOfClass gives them, kept per thread (loading threads
// queue objects too) for one build of the class tables. Transforms other than rect transforms
// depend on the object (7 at a root): those are marked and asked each time.
struct ClassPriorities
{
    static constexpr int8_t kUnknown = -1;
    static constexpr int8_t kByObject = -2;
    uint32_t generation = 0; // 0: the table was never filled (the generation counts from 1)
    int8_t priority[kClassCount] = {};
};
thread_local constinit ClassPriorities tClassPriorities;

[[gnu::noinline]] int LoadPriorityLookedUp(Object& object, int classID);

// The kept priority when there is one: a class of the table filled for this build of the class tables.
inline int LoadPriorityOf(Object& object, int classID)
{
    if (uint32_t(classID) < uint32_t(kClassCount))
    {
        const ClassPriorities& table = tClassPriorities;
        const int8_t kept = table.priority[classID];
        if (kept >= 0 && table.generation == gDerivedFromMatrixGeneration.load(std::memory_order_acquire) &&
            table.generation != 0)
            return kept;
    }
    return LoadPriorityLookedUp(object, classID);
}

int LoadPriorityLookedUp(Object& object, int classID)
{
    if (uint32_t(classID) >= uint32_t(kClassCount))
        return LoadPriorityOfClass(object, classID);
    ClassPriorities& table = tClassPriorities;
    const uint32_t generation = gDerivedFromMatrixGeneration.load(std::memory_order_acquire);
    if (table.generation != generation || generation == 0)
    {
        std::fill(std::begin(table.priority), std::end(table.priority), ClassPriorities::kUnknown);
        table.generation = generation;
    }
    int8_t& kept = table.priority[classID];
    if (kept == ClassPriorities::kByObject)
        return LoadPriorityOfClass(object, classID);
    if (kept == ClassPriorities::kUnknown)
    {
        // Every other test of the function is an equality or a class test, which the table holds;
        // a transform that none of the earlier ones took gets 7 or 6 by its parent.
        const int priority = LoadPriorityOfClass(object, classID);
        const bool byObject = (priority == 6 || priority == 7) && IsDerivedFromClassID(classID, ClassID_Transform);
        kept = byObject ? ClassPriorities::kByObject : int8_t(priority);
        return priority;
    }
    return kept;
}
} // namespace

int GetLoadPriority(Object& object)
{
    return LoadPriorityOf(object, object.GetClassID());
}

int GetScriptExecutionOrder(int instanceID)
{
    Object* object = DerefInstanceID(instanceID);
    ScriptComponentBridge* bridge = GetScriptComponentBridge();
    if (object == nullptr || bridge == nullptr || !object->IsDerivedFrom(ClassID_MonoBehaviour))
        return 0;
    return bridge->GetExecutionOrder(*static_cast<Zorvo::Component*>(object));
}

void LoadedObjectQueue::Reserve(size_t count)
{
    for (std::vector<Entry>& queue : m_Queues)
        queue.reserve(count);
}

void LoadedObjectQueue::Add(Object& object)
{
    // The class kept in the flag word since the object got its instance ID; asked of the object only
    // when none is kept (0 is no component's class).
    int classID = object.GetCachedClassID();
    if (classID == 0) [[unlikely]]
        classID = object.GetClassID();
    const int priority = LoadPriorityOf(object, classID);
    std::vector<Entry>& queue = m_Queues[priority];
    // Warm queues have room: the growing is out of line.
    if (queue.size() < queue.capacity()) [[likely]]
        queue.push_back(Entry{&object, object.GetInstanceID(), classID});
    else
        Append(queue, Entry{&object, object.GetInstanceID(), classID});
    m_Used |= 1u << priority;
}

void LoadedObjectQueue::Append(std::vector<Entry>& queue, const Entry& entry)
{
    queue.push_back(entry);
}

void LoadedObjectQueue::RegisterAll()
{
    ObjectRegistryLock lock;
    for (std::vector<Entry>& queue : m_Queues)
        for (Entry& entry : queue)
            RegisterLoadedObject(entry.object);
}

void LoadedObjectQueue::PostLoadAll(int mode)
{
    for (std::vector<Entry>& queue : m_Queues)
    {
        std::sort(queue.begin(), queue.end(), [](const Entry& a, const Entry& b) { return a.instanceID < b.instanceID; });
        for (size_t i = 0; i < queue.size(); ++i)
        {
            // Looked up again: an earlier post-load may have destroyed the object.
            Object* object = DerefInstanceID(queue[i].instanceID);
            if (object != nullptr)
                object->PostLoad(mode);
        }
    }
}

void LoadedObjectQueue::PostLoadSortedUsed(int mode, bool checkConsistency)
{
    // Only the priorities something was added to; the mask is read again after each, since a
    // post-load may add to this queue (a later priority is then still run, an earlier one not).
    for (int priority = 0; priority < kPriorityCount; ++priority)
    {
        const uint32_t rest = m_Used >> priority;
        if (rest == 0)
            break;
        priority += std::countr_zero(rest);
        std::vector<Entry>& queue = m_Queues[priority];
        if (priority == 10 && queue.size() > 1)
        {
            std::vector<std::pair<int, Entry>>& ordered = m_Ordered;
            ordered.clear();
            for (const Entry& entry : queue)
                ordered.push_back(std::make_pair(GetScriptExecutionOrder(entry.instanceID), entry));
            std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
                if (a.first != b.first)
                    return a.first < b.first;
                return a.second.instanceID > b.second.instanceID;
            });
            for (size_t i = 0; i < queue.size(); ++i)
                queue[i] = ordered[i].second;
        }
        if (checkConsistency)
        {
            for (size_t i = 0; i < queue.size(); ++i)
                if (Object* object = DerefInstanceID(queue[i].instanceID))
                    object->CheckConsistency();
        }
        for (size_t i = 0; i < queue.size(); ++i)
        {
            // Looked up again: an earlier post-load may have destroyed the object.
            const int id = queue[i].instanceID;
            Object* object = FindKeptObjectInRegistry(id);
            if (object == nullptr)
                object = DerefInstanceID(id);
            if (object != nullptr)
                object->PostLoad(mode);
        }
    }
}

void LoadedObjectQueue::Clear(int priority)
{
    if (priority >= 0 && priority < kPriorityCount)
    {
        std::vector<Entry>().swap(m_Queues[priority]);
        m_Used &= ~(1u << priority);
    }
}

void LoadedObjectQueue::ClearAll()
{
    for (int i = 0; i < kPriorityCount; ++i)
        Clear(i);
}

namespace activation_detail
{
thread_local constinit ActivationQueueStack tActivationStack = {};
}

namespace
{
using activation_detail::kKeptDepths;
using activation_detail::tActivationStack;

struct ActivationQueuePool
{
    bool made = false;
    ~ActivationQueuePool()
    {
        for (LoadedObjectQueue*& queue : tActivationStack.queues)
        {
            delete queue;
            queue = nullptr;
        }
        tActivationStack.gone = true;
    }
};
thread_local ActivationQueuePool tActivationQueues;
} // namespace

void ScopedActivationQueue::Take(int depth)
{
    if (depth < kKeptDepths && !tActivationStack.gone)
    {
        // The first pass of this depth on the thread: the queue is kept from now on.
        tActivationQueues.made = true; // the pool that frees the queue at the thread's end
        LoadedObjectQueue* made = new LoadedObjectQueue();
        tActivationStack.queues[depth] = made;
        m_Queue = made;
        m_Kept = true;
    }
    else
    {
        m_Queue = new LoadedObjectQueue();
        m_Kept = false;
    }
}

void ScopedActivationQueue::Drop()
{
    // A kept queue whose pool went meanwhile was freed with it.
    if (!m_Kept)
        delete m_Queue;
}
