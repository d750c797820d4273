#pragma once
// Objects loaded, cloned or activated together, finished (Object::PostLoad) in priority order: game
// managers and assets first, script behaviours last.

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

    explicit LoadedObjectQueue(int memLabel = 0);

    void Reserve(size_t count);
    void Add(Object& object);
    // Registers every queued object under the registry lock, priorities 0 to 10.
    void RegisterAll();
    // Priorities in order, each sorted by instance ID; live objects get PostLoad (mode).
    void PostLoadAll(int mode);
    // Priorities in order, behaviours by execution order (then instance ID descending), the others in
    // insertion order; live objects get CheckConsistency first when asked, then PostLoad (mode).
    void PostLoadSorted(int mode, bool checkConsistency);
    void Clear(int priority);
    void ClearAll();
    // Empties every priority and keeps the storage, for a queue that is used again.
    void Empty();

    const std::vector<Entry>& GetPriority(int priority) const { return m_Queues[priority]; }

private:
    [[gnu::noinline]] static void Append(std::vector<Entry>& queue, const Entry& entry);

    std::vector<Entry> m_Queues[kPriorityCount];
    // Bit p: something was added to priority p since it was last emptied (a clear bit: it is empty).
    uint32_t m_Used = 0;
    // The behaviours with their execution order while PostLoadSorted orders them.
    std::vector<std::pair<int, Entry>> m_Ordered;
    int m_MemLabel;
};

// A queue of the calling thread's for one activation pass, handed back empty when the scope ends:
// activating a game object then allocates nothing once warm. Passes nest (an OnEnable activating
// another object), so each open scope holds a queue of its own.
class ScopedActivationQueue
{
public:
    ScopedActivationQueue();
    ~ScopedActivationQueue();
    ScopedActivationQueue(const ScopedActivationQueue&) = delete;
    ScopedActivationQueue& operator=(const ScopedActivationQueue&) = delete;
    LoadedObjectQueue& Get() { return *m_Queue; }

private:
    LoadedObjectQueue* m_Queue;
    bool m_Kept; // the thread's queue of this depth, else made for this scope alone
};

int GetLoadPriority(Object& object);
// The execution order of a script behaviour's script; 0 for everything else.
int GetScriptExecutionOrder(int instanceID);
