#include "Runtime/Utilities/InitAndCleanup.h"

#include <algorithm>
#include <cstdlib>

#include "Runtime/Utilities/Log.h"

namespace
{
struct InitAndCleanupEntry
{
    int order;
    void* object;
    InitAndCleanupFunction init;
    InitAndCleanupFunction cleanup;
    bool done;
};

// Plain zero-initialised storage: registrations arrive from static initialisers of any translation
// unit, so the table must exist before any constructor runs.
InitAndCleanupEntry gEntries[kMaxInitAndCleanupEntries];
int gEntryCount;

// The log's remembered-message set lives from engine start to the very end of shutdown.
constexpr int kLogMessagesOnceOrder = -1000;
const bool gLogMessagesOnceRegistered =
    (RegisterInitAndCleanup(InitializeLogMessagesOnce, CleanupLogMessagesOnce, kLogMessagesOnceOrder, nullptr), true);
}

void RegisterInitAndCleanup(InitAndCleanupFunction init, InitAndCleanupFunction cleanup, int order, void* object)
{
    if (gEntryCount >= kMaxInitAndCleanupEntries)
        abort();
    gEntries[gEntryCount] = InitAndCleanupEntry{order, object, init, cleanup, false};
    ++gEntryCount;
}

void* RegisterStaticInitEntry(void* object, InitAndCleanupFunction init, InitAndCleanupFunction cleanup, int order)
{
    RegisterInitAndCleanup(init, cleanup, order, object);
    return object;
}

void RunInitializers()
{
    std::stable_sort(gEntries, gEntries + gEntryCount,
                     [](const InitAndCleanupEntry& a, const InitAndCleanupEntry& b) { return a.order < b.order; });
    // The count is read again after every call: initialisers may register further entries.
    for (int i = 0; i < gEntryCount; ++i)
    {
        InitAndCleanupEntry& entry = gEntries[i];
        if (entry.init == nullptr || entry.done)
            continue;
        entry.done = true;
        entry.init(entry.object);
    }
}

void RunCleanups()
{
    for (int i = gEntryCount - 1; i >= 0; --i)
    {
        if (gEntries[i].cleanup != nullptr)
            gEntries[i].cleanup(gEntries[i].object);
    }
}

int GetInitAndCleanupEntryCount()
{
    return gEntryCount;
}
