#include "Runtime/ObjectModel/ClassRegistry.h"

#include <cstdio>
#include <cstring>
#include <map>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Utilities/Log.h"

namespace
{
struct ClassTableEntry
{
    int classID;
    const char* name;
    int baseClassID;
    bool isAbstract;
};

const ClassTableEntry kClassTable[] = {
#include "Runtime/ObjectModel/ClassTable.inc"
};

struct ClassCallbacks
{
    ClassRegisterFunction registerFunction = nullptr;
    ClassHookFunction initHook = nullptr;
    ClassHookFunction postInitHook = nullptr;
    ClassHookFunction cleanupHook = nullptr;

    bool Empty() const
    {
        return registerFunction == nullptr && initHook == nullptr && postInitHook == nullptr && cleanupHook == nullptr;
    }
};

struct ClassImplementation
{
    ObjectFactoryFunction factory = nullptr;
    int size = 0;
    ClassHookFunction initHook = nullptr;
    ClassHookFunction postInitHook = nullptr;
    ClassHookFunction cleanupHook = nullptr;
    bool set = false;
};

struct CStringLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

struct ClassRegistryState
{
    std::map<int, ClassInfo*> idToInfo;
    std::map<const char*, int, CStringLess> nameToID;
    std::vector<ClassCallbacks>* callbacks = nullptr;
    std::vector<uint32_t> matrix;
    std::vector<uint32_t> registeredSet;
    ClassImplementation implementations[kClassCount];
    int classCount = 0;
};

ClassRegistryState& Registry()
{
    static ClassRegistryState* state = new ClassRegistryState();
    return *state;
}

const ClassTableEntry* FindTableEntry(int classID)
{
    size_t lo = 0, hi = sizeof(kClassTable) / sizeof(kClassTable[0]);
    while (lo < hi)
    {
        size_t mid = (lo + hi) / 2;
        if (kClassTable[mid].classID < classID)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo < sizeof(kClassTable) / sizeof(kClassTable[0]) && kClassTable[lo].classID == classID)
        return &kClassTable[lo];
    return nullptr;
}

} // namespace

// Defined with the object model's own classes (ObjectModelClasses.cpp).
void RegisterObjectModelClassImplementations();

const uint32_t* gDerivedFromMatrix = nullptr;
std::atomic<uint32_t> gDerivedFromMatrixGeneration{0};

void RegisterClassCallbacks(int classID, ClassRegisterFunction registerFunction, ClassHookFunction initHook,
                            ClassHookFunction postInitHook, ClassHookFunction cleanupHook)
{
    // The flag word keeps 11 bits of class ID; anything outside cannot name a class.
    if (classID < 0 || classID >= (1 << Object::kClassIDBitCount))
        return;
    ClassRegistryState& registry = Registry();
    if (registry.callbacks == nullptr)
        registry.callbacks = new std::vector<ClassCallbacks>();
    std::vector<ClassCallbacks>& table = *registry.callbacks;
    if (table.size() < size_t(classID) + 1)
        table.resize(size_t(classID) + 1);
    ClassCallbacks& entry = table[size_t(classID)];
    if (!entry.Empty())
    {
        char buffer[512];
        std::snprintf(buffer, sizeof(buffer), "ClassID: %d is already registered. ClassID's have to be unique",
                      classID);
        LogMessage(buffer, 0, __FILE__, __LINE__, kModeInternalAssert, 0);
    }
    entry.registerFunction = registerFunction;
    entry.initHook = initHook;
    entry.postInitHook = postInitHook;
    entry.cleanupHook = cleanupHook;
}

void RegisterClassInfo(int classID, int baseClassID, const char* name, int size, ObjectFactoryFunction factory,
                       bool isAbstract)
{
    ClassRegistryState& registry = Registry();
    if (classID < 0 || classID >= (1 << Object::kClassIDBitCount) || name == nullptr ||
        registry.idToInfo.count(classID) != 0)
        return;
    // Kept for the whole run: permanent memory, never freed.
    ClassInfo* info = ZORVO_NEW(ClassInfo, kMemPermanent)();
    info->base = FindClassInfo(baseClassID);
    info->factory = factory;
    info->classID = classID;
    info->name = name;
    info->size = size;
    info->isAbstract = isAbstract;
    registry.idToInfo[classID] = info;
    registry.nameToID[name] = classID;
}

void SetClassImplementation(int classID, ObjectFactoryFunction factory, int size, ClassHookFunction initHook,
                            ClassHookFunction postInitHook, ClassHookFunction cleanupHook)
{
    if (uint32_t(classID) >= uint32_t(kClassCount))
        return;
    ClassImplementation& impl = Registry().implementations[classID];
    impl.factory = factory;
    impl.size = size;
    impl.initHook = initHook;
    impl.postInitHook = postInitHook;
    impl.cleanupHook = cleanupHook;
    impl.set = true;
}

void RegisterClassFromTable(int classID)
{
    const ClassTableEntry* entry = FindTableEntry(classID);
    if (entry == nullptr)
        return;
    ClassRegistryState& registry = Registry();
    if (entry->baseClassID >= 0 && FindClassInfo(entry->baseClassID) == nullptr)
    {
        // The base's own register function, when one is known; the table's otherwise.
        ClassRegisterFunction baseRegister = nullptr;
        if (registry.callbacks != nullptr && size_t(entry->baseClassID) < registry.callbacks->size())
            baseRegister = (*registry.callbacks)[size_t(entry->baseClassID)].registerFunction;
        if (baseRegister != nullptr)
            baseRegister(entry->baseClassID);
        else
            RegisterClassFromTable(entry->baseClassID);
    }
    const ClassImplementation& impl = registry.implementations[classID];
    ObjectFactoryFunction factory = entry->isAbstract ? nullptr : impl.factory;
    RegisterClassInfo(classID, entry->baseClassID, entry->name, impl.size, factory, entry->isAbstract);
}

void RegisterAllClasses()
{
    RegisterObjectModelClassImplementations();
    ClassRegistryState& registry = Registry();
    for (const ClassTableEntry& entry : kClassTable)
    {
        const ClassImplementation& impl = registry.implementations[entry.classID];
        RegisterClassCallbacks(entry.classID, &RegisterClassFromTable, impl.initHook, impl.postInitHook,
                               impl.cleanupHook);
    }
}

void InitializeAllClasses()
{
    ClassRegistryState& registry = Registry();
    if (registry.callbacks != nullptr)
    {
        for (size_t i = 0; i < registry.callbacks->size(); ++i)
        {
            ClassRegisterFunction fn = (*registry.callbacks)[i].registerFunction;
            if (fn != nullptr)
                fn(int(i));
        }
    }

    const int n = kClassCount;
    registry.classCount = n;
    registry.matrix.assign((size_t(n) * size_t(n) + 31) / 32, 0u);
    registry.registeredSet.assign((size_t(n) + 31) / 32, 0u);
    std::vector<const ClassInfo*> infos(size_t(n), nullptr);
    for (int i = 0; i < n; ++i)
    {
        infos[size_t(i)] = FindClassInfo(i);
        if (infos[size_t(i)] != nullptr)
            registry.registeredSet[size_t(i) >> 5] |= 1u << (i & 31);
    }
    for (int i = 0; i < n; ++i)
    {
        if (infos[size_t(i)] == nullptr)
            continue;
        for (const ClassInfo* walk = infos[size_t(i)]; walk != nullptr; walk = walk->base)
        {
            int j = walk->classID;
            if (uint32_t(j) >= uint32_t(n) || infos[size_t(j)] == nullptr)
                continue;
            size_t bit = size_t(j) + size_t(i) * size_t(n);
            registry.matrix[bit >> 5] |= 1u << (bit & 31);
        }
    }
    gDerivedFromMatrix = registry.matrix.data();
    gDerivedFromMatrixGeneration.fetch_add(1, std::memory_order_release);
}

namespace
{
template<class Select>
void CallHooks(Select select)
{
    ClassRegistryState& registry = Registry();
    if (registry.callbacks == nullptr)
        return;
    for (size_t i = 0; i < registry.callbacks->size(); ++i)
    {
        ClassHookFunction hook = select((*registry.callbacks)[i]);
        if (hook != nullptr)
            hook();
    }
}
} // namespace

void CallClassInitHooks()
{
    CallHooks([](const ClassCallbacks& c) { return c.initHook; });
}

void CallClassPostInitHooks()
{
    CallHooks([](const ClassCallbacks& c) { return c.postInitHook; });
}

void CleanupAllClasses()
{
    CallHooks([](const ClassCallbacks& c) { return c.cleanupHook; });
    ClassRegistryState& registry = Registry();
    delete registry.callbacks;
    registry.callbacks = nullptr;
}

const ClassInfo* FindClassInfo(int classID)
{
    ClassRegistryState& registry = Registry();
    auto it = registry.idToInfo.find(classID);
    return it == registry.idToInfo.end() ? nullptr : it->second;
}

const char* ClassIDToName(int classID)
{
    const ClassInfo* info = FindClassInfo(classID);
    return info != nullptr ? info->name : "";
}

int NameToClassID(const char* name)
{
    if (name == nullptr)
        return -1;
    ClassRegistryState& registry = Registry();
    auto it = registry.nameToID.find(name);
    return it == registry.nameToID.end() ? -1 : it->second;
}

int GetSuperClassID(int classID)
{
    const ClassInfo* info = FindClassInfo(classID);
    if (info == nullptr || info->base == nullptr)
        return 0;
    return info->base->classID;
}

bool IsClassRegistered(int classID)
{
    ClassRegistryState& registry = Registry();
    if (uint32_t(classID) >= uint32_t(registry.classCount))
        return false;
    return ((registry.registeredSet[size_t(classID) >> 5] >> (classID & 31)) & 1u) != 0;
}

void ClassRegistry::FindDerivedClasses(int baseClassID, std::vector<int>& result, bool onlyNonAbstract)
{
    for (const auto& pair : Registry().idToInfo)
    {
        const ClassInfo* info = pair.second;
        if (onlyNonAbstract && info->isAbstract)
            continue;
        if (IsDerivedFromClassID(info->classID, baseClassID))
            result.push_back(info->classID);
    }
}
