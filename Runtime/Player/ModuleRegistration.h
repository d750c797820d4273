#pragma once
// Optional engine modules join the engine without being named by it: each contributes a class
// registration step and a callback registration step at static construction. The callback step
// fills the module callback record (GetModuleCallbacks, Runtime/Core/CallbackArray.h):
//   registration callbacks  -> arrays[kModuleCallbackIdentity]
//   initialise callbacks    -> arrays[kModuleCallbackInitialize]
//   cleanup callbacks       -> arrays[kModuleCallbackShutdown]
//   after-registration      -> arrays[kModuleCallbackFirstWalk] (called with the record)
//   modules registered flag -> done
// Static objects of the engine are set up through the start-up registry (RuntimeStatic below).

#include <cstddef>
#include <new>

#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Utilities/InitAndCleanup.h"

typedef void (*ModuleRegistrationFunction)();
typedef void (*AfterModuleRegistrationCallback)(ModuleCallbacks& callbacks);

// Modules add their steps here from static initialisers; the lists run in the order of addition.
// At most 32 steps per list (the same limit as a callback array).
void AddModuleClassRegistration(ModuleRegistrationFunction function);
void AddModuleCallbackRegistration(ModuleRegistrationFunction function);
// A module's steps added once per process, with the module's own flag: its class step (none when
// null), then its callback step. Later calls do nothing.
void AddModuleStepsOnce(bool& registered, ModuleRegistrationFunction classes, ModuleRegistrationFunction callbacks);
// The callback step most modules take: its identity, initialise and cleanup callbacks, each in its
// array of the module callback record.
void RegisterModuleLifetime(ModuleRegistrationFunction identity, ModuleRegistrationFunction initialize,
                            ModuleRegistrationFunction shutdown);

// Runs every module's class-registration step (inside the engine's class registration, before the
// class registry is initialised).
void RegisterModuleClasses();
// Runs every module's callback-registration step.
void RegisterModuleCallbacks();

// Once per process: the callback-registration list, the pending static-initialiser create callbacks,
// the after-registration callbacks; then the modules-registered flag is set (never cleared).
void EnsureModulesRegistered(ModuleCallbacks& callbacks);
// EnsureModulesRegistered, then the initialise callbacks in registration order.
void InitializeModules(ModuleCallbacks& callbacks);
// EnsureModulesRegistered, then the cleanup callbacks in registration order.
void CleanupModules(ModuleCallbacks& callbacks);

// ---- Static-initialiser entries ----------------------------------------------------------------

enum RuntimeStaticMode
{
    kRuntimeStaticCreateNow = 0,      // created when the entry is set up
    kRuntimeStaticCreateOnInit = 1,   // created when the start-up registry runs its initialisers
    kRuntimeStaticCreateOnFirstUse = 2, // created by the getter
};

// Order of the entries in the start-up registry (after the log's own entry).
constexpr int kRuntimeStaticOrder = 0;

struct RuntimeStaticEntry
{
    char areaName[32];
    char objectName[32];
    int memLabel;
    size_t alignment;
    void* object;
    void* (*create)(RuntimeStaticEntry& entry);
    void (*destroy)(RuntimeStaticEntry& entry);
    bool created;
};

// Copies the names (cut to 31 characters), registers the entry with the start-up registry (create
// callback for mode 1, none for mode 2, the destroy callback always) and for mode 0 creates the object
// at once. The last argument is reserved and always 0.
void RuntimeStaticInit(RuntimeStaticEntry& entry, const char* areaName, const char* objectName, int mode, int reserved);
// The object, created on first use when it does not exist yet.
void* RuntimeStaticGet(RuntimeStaticEntry& entry);

// A static object of type T created and destroyed through the start-up registry.
template<class T>
class RuntimeStatic
{
public:
    RuntimeStatic(const char* areaName, const char* objectName, int mode, int memLabel = kMemDefault)
    {
        m_Entry.memLabel = memLabel;
        m_Entry.alignment = alignof(T);
        m_Entry.create = &Create;
        m_Entry.destroy = &Destroy;
        RuntimeStaticInit(m_Entry, areaName, objectName, mode, 0);
    }
    T& Get() { return *static_cast<T*>(RuntimeStaticGet(m_Entry)); }
    T* GetIfCreated() { return m_Entry.created ? static_cast<T*>(m_Entry.object) : nullptr; }
    const RuntimeStaticEntry& GetEntry() const { return m_Entry; }

private:
    static void* Create(RuntimeStaticEntry& entry)
    {
        void* memory = ZORVO_MALLOC_ALIGNED(entry.memLabel, sizeof(T), entry.alignment);
        return new (memory) T();
    }
    static void Destroy(RuntimeStaticEntry& entry)
    {
        T* object = static_cast<T*>(entry.object);
        object->~T();
        ZORVO_FREE(entry.memLabel, object);
    }

    RuntimeStaticEntry m_Entry{};
};

// Tests: forget the registered modules' steps and clear the modules-registered flag.
void ResetModuleRegistrationForTests();
