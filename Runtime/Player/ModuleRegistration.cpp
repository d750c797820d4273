#include "Runtime/Player/ModuleRegistration.h"

#include <cstring>

#include "Runtime/Utilities/Log.h"

namespace
{
// Plain zero-initialised storage: modules add their steps from static initialisers of any
// translation unit.
struct RegistrationList
{
    ModuleRegistrationFunction functions[CallbackArray::kMaxCallback];
    int count;

    void Add(ModuleRegistrationFunction function)
    {
        if (count >= int(CallbackArray::kMaxCallback))
        {
            LogMessage("Callback registration failed. Increase kMaxCallback.", 0, __FILE__, __LINE__, kModeFatalError, 0);
            return;
        }
        functions[count++] = function;
    }
    void Run() const
    {
        for (int i = 0; i < count; ++i)
            functions[i]();
    }
};

RegistrationList gClassRegistrations;
RegistrationList gCallbackRegistrations;

void CopyName(char (&target)[32], const char* source)
{
    std::memset(target, 0, sizeof(target));
    if (source != nullptr)
        std::strncpy(target, source, sizeof(target) - 1);
}

void RunStaticCreate(void* object)
{
    RuntimeStaticGet(*static_cast<RuntimeStaticEntry*>(object));
}

void RunStaticDestroy(void* object)
{
    RuntimeStaticEntry& entry = *static_cast<RuntimeStaticEntry*>(object);
    if (!entry.created)
        return;
    entry.destroy(entry);
    entry.object = nullptr;
    entry.created = false;
}
}

void AddModuleClassRegistration(ModuleRegistrationFunction function) { gClassRegistrations.Add(function); }
void AddModuleCallbackRegistration(ModuleRegistrationFunction function) { gCallbackRegistrations.Add(function); }

void AddModuleStepsOnce(bool& registered, ModuleRegistrationFunction classes, ModuleRegistrationFunction callbacks)
{
    if (registered)
        return;
    registered = true;
    if (classes != nullptr)
        AddModuleClassRegistration(classes);
    AddModuleCallbackRegistration(callbacks);
}

void RegisterModuleLifetime(ModuleRegistrationFunction identity, ModuleRegistrationFunction initialize,
                            ModuleRegistrationFunction shutdown)
{
    ModuleCallbacks& callbacks = GetModuleCallbacks();
    callbacks.arrays[kModuleCallbackIdentity].Register(identity);
    callbacks.arrays[kModuleCallbackInitialize].Register(initialize);
    callbacks.arrays[kModuleCallbackShutdown].Register(shutdown);
}

void RegisterModuleClasses() { gClassRegistrations.Run(); }
void RegisterModuleCallbacks() { gCallbackRegistrations.Run(); }

void EnsureModulesRegistered(ModuleCallbacks& callbacks)
{
    if (callbacks.done)
        return;
    RegisterModuleCallbacks();
    RunInitializers();
    callbacks.arrays[kModuleCallbackFirstWalk].Invoke<ModuleCallbacks*>(&callbacks);
    callbacks.done = true;
}

void InitializeModules(ModuleCallbacks& callbacks)
{
    EnsureModulesRegistered(callbacks);
    callbacks.arrays[kModuleCallbackInitialize].Invoke();
}

void CleanupModules(ModuleCallbacks& callbacks)
{
    EnsureModulesRegistered(callbacks);
    callbacks.arrays[kModuleCallbackShutdown].Invoke();
}

void RuntimeStaticInit(RuntimeStaticEntry& entry, const char* areaName, const char* objectName, int mode, int)
{
    CopyName(entry.areaName, areaName);
    CopyName(entry.objectName, objectName);
    entry.object = nullptr;
    entry.created = false;
    RegisterInitAndCleanup(mode == kRuntimeStaticCreateOnInit ? &RunStaticCreate : nullptr, &RunStaticDestroy,
                           kRuntimeStaticOrder, &entry);
    if (mode == kRuntimeStaticCreateNow)
        RuntimeStaticGet(entry);
}

void* RuntimeStaticGet(RuntimeStaticEntry& entry)
{
    if (!entry.created)
    {
        entry.object = entry.create(entry);
        entry.created = true;
    }
    return entry.object;
}

void ResetModuleRegistrationForTests()
{
    gClassRegistrations.count = 0;
    gCallbackRegistrations.count = 0;
    GetModuleCallbacks().done = false;
}
