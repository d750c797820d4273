#pragma once
// Objects loaded, cloned or activated together, finished (Object::PostLoad) in priority order: game
// managers and assets first, script behaviours last.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class Object;

class LoadedObjectQueue
{
public:
    enum
    {
        kPriorityCount = 11
    };

    struct Entry
    {
        Object* object;
        int instanceID;
        int classID;
    };

    LoadedObjectQueue() = default;

    void Reserve(size_t count);
    void Add(Object& object);
    // Registers every queued object under the registry lock, priorities 0 to 10.
    void RegisterAll();
    // Priorities in order, each sorted by instance ID; live objects get PostLoad (mode).
    void PostLoadAll(int mode);
    // Priorities in order, behaviours by execution order (then instance ID descending), the others in
    // insertion order; live objects get CheckConsistency first when asked, then PostLoad (mode).
    void PostLoadSorted(int mode, bool checkConsistency)
    {
        if (m_Used != 0)
            PostLoadSortedUsed(mode, checkConsistency);
    }
    void Clear(int priority);
    void ClearAll();
    // Empties every priority and keeps the storage, for a queue that is used again.
    void Empty()
    {
        for (uint32_t used = m_Used; used != 0; used &= used - 1)
            m_Queues[std::countr_zero(used)].clear();
        m_Used = 0;
        m_Ordered.clear();
    }

    const std::vector<Entry>& GetPriority(int priority) const { return m_Queues[priority]; }

private:
    [[gnu::noinline]] static void Append(std::vector<Entry>& queue, const Entry& entry);
    void PostLoadSortedUsed(int mode, bool checkConsistency);

    std::vector<Entry> m_Queues[kPriorityCount];
    // Bit p: something was added to priority p since it was last emptied (a clear bit: it is empty).
    uint32_t m_Used = 0;
    // The behaviours with their execution order while PostLoadSorted orders them.
    std::vector<std::pair<int, Entry>> m_Ordered;
};

// A queue of the calling thread's for one activation pass, handed back empty when the scope ends:
// activating a game object then allocates nothing once warm. Passes nest (an OnEnable activating
// another object), so each open scope holds a queue of its own.
namespace activation_detail
{
// The thread's queues by nesting depth, kept with their storage: a scope takes the one of its depth.
// Plain data, so that reaching it costs no initialisation check; a pool in LoadedObjectQueue.cpp
// frees them when the thread ends.
constexpr int kKeptDepths = 16;
struct ActivationQueueStack
{
    LoadedObjectQueue* queues[kKeptDepths];
    int depth;
    bool gone; // the thread's pool is destroyed: a pass run by later clean-up keeps no queue
};
extern thread_local constinit ActivationQueueStack tActivationStack;
} // namespace activation_detail

class ScopedActivationQueue
{
public:
    // A warm thread takes its kept queue here; the first pass of a depth, passes deeper than the kept
    // ones and passes of a thread's clean-up go out of line.
    ScopedActivationQueue()
    {
        activation_detail::ActivationQueueStack& stack = activation_detail::tActivationStack;
        const int depth = stack.depth;
        LoadedObjectQueue* kept = depth < activation_detail::kKeptDepths && !stack.gone ? stack.queues[depth] : nullptr;
        if (kept != nullptr) [[likely]]
        {
            m_Queue = kept;
            m_Kept = true;
        }
        else
        {
            Take(depth);
        }
        stack.depth = depth + 1;
    }
    ~ScopedActivationQueue()
    {
        activation_detail::ActivationQueueStack& stack = activation_detail::tActivationStack;
        --stack.depth;
        if (m_Kept && !stack.gone) [[likely]]
            m_Queue->Empty();
        else
            Drop();
    }
    ScopedActivationQueue(const ScopedActivationQueue&) = delete;
    ScopedActivationQueue& operator=(const ScopedActivationQueue&) = delete;
    LoadedObjectQueue& Get() { return *m_Queue; }

private:
    [[gnu::noinline]] void Take(int depth);
    [[gnu::noinline]] void Drop();

    LoadedObjectQueue* m_Queue;
    bool m_Kept; // the thread's queue of this depth, else made for this scope alone
};

int GetLoadPriority(Object& object);
// The execution order of a script behaviour's script; 0 for everything else.
int GetScriptExecutionOrder(int instanceID);
