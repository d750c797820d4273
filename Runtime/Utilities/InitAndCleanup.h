#pragma once
// The start-up registry: static objects and modules register an initialiser and a cleanup with an
// order; engine start-up runs the initialisers by ascending order and engine shutdown runs the
// cleanups in reverse.

typedef void (*InitAndCleanupFunction)(void* object);

// Capacity of the registry. Registering beyond it aborts the process: it happens during static
// initialisation, before anything could report it.
constexpr int kMaxInitAndCleanupEntries = 350;

void RegisterInitAndCleanup(InitAndCleanupFunction init, InitAndCleanupFunction cleanup, int order, void* object);
// The same, answering the object's address so that it can initialise a static object.
void* RegisterStaticInitEntry(void* object, InitAndCleanupFunction init, InitAndCleanupFunction cleanup, int order);

// Sorts the entries by order and runs every initialiser that has not run yet. Entries registered
// while it runs are run when reached; a later call runs only the entries added since.
void RunInitializers();
// Runs every cleanup, from the last entry to the first.
void RunCleanups();

// Number of registered entries.
int GetInitAndCleanupEntryCount();
