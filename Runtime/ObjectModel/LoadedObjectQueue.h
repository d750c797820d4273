#pragma once
// Objects loaded, cloned or activated together, finished (Object::PostLoad) in priority order: game
// managers and assets first, script behaviours last.

#include <cstddef>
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

    const std::vector<Entry>& GetPriority(int priority) const { return m_Queues[priority]; }

private:
    std::vector<Entry> m_Queues[kPriorityCount];
    int m_MemLabel;
};

int GetLoadPriority(Object& object);
// The execution order of a script behaviour's script; 0 for everything else.
int GetScriptExecutionOrder(int instanceID);
