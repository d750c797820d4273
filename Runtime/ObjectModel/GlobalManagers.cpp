#include "Runtime/ObjectModel/GlobalManagers.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/LoadedObjectQueue.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Utilities/Log.h"

ManagerContext gManagerContext = {};

namespace
{
GlobalManagerFileSource* gFileSource = nullptr;

const char* const kSlotClassNames[kManagerCount] = {
    "PlayerSettings", "InputManager", "TagManager", "AudioManager", "ScriptMapper", "MonoManager", "GraphicsSettings",
    "TimeManager", "DelayedCallManager", "PhysicsManager", "BuildSettings", "QualitySettings", "ResourceManager",
    "NetworkManager", "MasterServerInterface", "NavMeshAreas", "Physics2DSettings", "ZorvoAdsSettings",
    "RuntimeInitializeOnLoadManager", "CloudWebServicesManager", "ZorvoAnalyticsManager", "SceneSettings",
    "RenderSettings", "LightmapSettings", "NavMeshSettings",
};

// Slots the early preload fills, in order.
const int kPreloadSlots[] = {kPlayerSettings, kInputManager, kBuildSettings, kGraphicsSettings, kQualitySettings,
                             kRuntimeInitializeOnLoadManager};

struct ManagerTableEntry
{
    int classID;
    int instanceID;
};

// Calls f(slot, class ID) for each of the first count slots in the mask that has a class; a slot without
// one holds no manager.
template<class F>
void ForEachClassedSlot(int count, uint32_t slotMask, F f)
{
    for (int i = 0; i < count; ++i)
    {
        if ((slotMask & (1u << i)) == 0)
            continue;
        const int classID = gManagerContext.m_ManagerClassIDs[i];
        if (classID == -1)
            gManagerContext.m_Managers[i] = nullptr;
        else
            f(i, classID);
    }
}

// The global managers stored in a file, sorted by class ID.
std::vector<ManagerTableEntry> BuildGlobalManagerTable(const std::string& path)
{
    std::vector<ManagerTableEntry> table;
    if (gFileSource == nullptr)
        return table;
    gFileSource->Lock();
    std::vector<int64_t> fileIDs;
    std::vector<int> classIDs;
    gFileSource->GetLoadableObjectsAtPath(path, fileIDs, classIDs);
    for (size_t i = 0; i < fileIDs.size() && i < classIDs.size(); ++i)
    {
        if (!IsDerivedFromClassID(classIDs[i], ClassID_GlobalGameManager))
            continue;
        table.push_back({classIDs[i], gFileSource->GetInstanceIDForFileObject(path, fileIDs[i])});
    }
    std::sort(table.begin(), table.end(), [](const ManagerTableEntry& a, const ManagerTableEntry& b) { return a.classID < b.classID; });
    gFileSource->Unlock();
    return table;
}

// Loads the object after the lock is released: dereferencing may read it from the file.
Object* FindManagerInTable(const std::vector<ManagerTableEntry>& table, int classID)
{
    auto it = std::lower_bound(table.begin(), table.end(), classID,
                               [](const ManagerTableEntry& entry, int wanted) { return entry.classID < wanted; });
    if (it == table.end() || it->classID != classID)
        return nullptr;
    return PPtr<Object>::Deref(it->instanceID);
}

void OnGameManagerDestroyed(GameManager& manager)
{
    ClearManagerSlotsReferringTo(&manager);
}
}

const char* ManagerContext::GetSlotClassName(int slot)
{
    return slot >= 0 && slot < kManagerCount ? kSlotClassNames[slot] : "";
}

void ManagerContext::Initialize()
{
    for (int i = 0; i < kManagerCount; ++i)
        m_ManagerClassIDs[i] = -1;
    for (int i = 0; i < kManagerCount; ++i)
        m_ManagerClassIDs[i] = NameToClassID(kSlotClassNames[i]);
}

void SetGlobalManagerFileSource(GlobalManagerFileSource* source)
{
    gFileSource = source;
}

GlobalManagerFileSource* GetGlobalManagerFileSource()
{
    return gFileSource;
}

void InitializeManagerContext()
{
    gManagerContext.Initialize();
    SetGameManagerDestroyedHook(&OnGameManagerDestroyed);
}

ManagerContext& GetManagerContext()
{
    return gManagerContext;
}

Object* GetManagerPtrFromSlot(int slot)
{
    return gManagerContext.m_Managers[slot];
}

bool HasManagerInSlot(int slot)
{
    return gManagerContext.m_Managers[slot] != nullptr;
}

void SetManagerInSlot(int slot, Object* manager)
{
    gManagerContext.m_Managers[slot] = manager;
}

void ClearManagerSlotsReferringTo(const Object* manager)
{
    for (int i = 0; i < kManagerCount; ++i)
        if (gManagerContext.m_Managers[i] == manager)
            gManagerContext.m_Managers[i] = nullptr;
}

void ResetManagerContextForTests()
{
    for (int i = 0; i < kManagerCount; ++i)
    {
        gManagerContext.m_Managers[i] = nullptr;
        gManagerContext.m_ManagerClassIDs[i] = -1;
    }
}

bool IsPlayMode()
{
    return true;
}

Object* CreateGameManagerFromCode(int classID)
{
    Object* manager = ProduceObject(classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (manager == nullptr)
        return nullptr;
    manager->ResetToDefaults();
    manager->PostLoad(kPostLoadInactive);
    manager->SetName(ClassIDToName(classID));
    return manager;
}

// ---- Start-up -------------------------------------------------------------------------------------

std::string PreloadGlobalManagers(const std::string& path)
{
    std::vector<ManagerTableEntry> table = BuildGlobalManagerTable(path);
    for (int i = 0; i < int(sizeof(kPreloadSlots) / sizeof(kPreloadSlots[0])); ++i)
    {
        int slot = kPreloadSlots[i];
        int classID = gManagerContext.m_ManagerClassIDs[slot];
        Object* manager = FindManagerInTable(table, classID);
        gManagerContext.m_Managers[slot] = manager;
        if (manager == nullptr || !manager->IsDerivedFrom(classID))
            return FormatString("Could..... not preload global game manager #%i   i=%i", slot, i);
    }
    return std::string();
}

std::string PlayerLoadGlobalManagers(const std::string& path, uint32_t slotMask)
{
    std::vector<ManagerTableEntry> table = BuildGlobalManagerTable(path);
    ForEachClassedSlot(kGlobalManagerCount, slotMask, [&](int i, int classID) {
        Object* manager = FindManagerInTable(table, classID);
        if (manager == nullptr)
        {
            ConsolePrintf("Loading manager failed, creating from code %d\n", classID);
            manager = CreateGameManagerFromCode(classID);
        }
        gManagerContext.m_Managers[i] = manager;
    });

    std::string problems = VerifyGlobalManagerSlots(slotMask);
    if (!problems.empty())
        return FormatString("PlayerLoadGlobalManagers: %s\n", problems.c_str());

    if (gFileSource != nullptr)
        gFileSource->ReserveLowInstanceIDs();
    else
        ReserveLowRuntimeInstanceIDs(-10000);
    return std::string();
}

std::string VerifyGlobalManagerSlots(uint32_t slotMask)
{
    std::vector<Object*> managers;
    FindObjectsOfType(ClassID_GameManager, managers, false);

    std::string text;
    ForEachClassedSlot(kManagerCount, slotMask, [&](int i, int classID) {
        Object* found = nullptr;
        int count = 0;
        for (Object* manager : managers)
        {
            if (manager->IsDerivedFrom(classID))
            {
                found = manager;
                ++count;
            }
        }
        if (count == 1)
        {
            gManagerContext.m_Managers[i] = found;
            return;
        }
        gManagerContext.m_Managers[i] = nullptr;
        if (i < kGlobalManagerCount)
        {
            text += count == 0 ? " Missing " : " Too many instances of ";
            text += ClassIDToName(classID);
        }
    });
    return text;
}

// ---- Scene loads ----------------------------------------------------------------------------------

void ReassignManagerSlots(LoadedObjectQueue& queue)
{
    std::vector<LoadedObjectQueue::Entry> queued = queue.GetPriority(0);
    std::sort(queued.begin(), queued.end(),
              [](const LoadedObjectQueue::Entry& a, const LoadedObjectQueue::Entry& b) { return a.instanceID < b.instanceID; });
    for (const LoadedObjectQueue::Entry& entry : queued)
    {
        Object* object = FindObjectInRegistry(entry.instanceID);
        if (object != nullptr)
            object->PostLoad(kPostLoadLoadedFromFile);
    }
    queue.Clear(0);

    std::vector<Object*> managers;
    FindObjectsOfType(ClassID_GameManager, managers, false);
    std::map<int, std::set<Object*, std::less<Object*> > > byClass;
    for (Object* manager : managers)
        byClass[manager->GetClassID()].insert(manager);

    for (int i = 0; i < kManagerCount; ++i)
    {
        int classID = gManagerContext.m_ManagerClassIDs[i];
        if (classID == -1)
        {
            gManagerContext.m_Managers[i] = nullptr;
            continue;
        }
        auto it = byClass.find(classID);
        if (it == byClass.end() || it->second.empty())
        {
            // every registered slot class has a manager after a scene load
            gManagerContext.m_Managers[i] = CreateGameManagerFromCode(classID);
            continue;
        }
        if (it->second.size() > 1)
            ErrorString(FormatString("Multiple managers are loaded of type: %s", ClassIDToName(classID)));
        gManagerContext.m_Managers[i] = *it->second.begin();
    }
}

void CollectLevelManagerIDs(dynamic_array<int>& instanceIDs)
{
    for (int i = 0; i < kManagerCount; ++i)
    {
        int classID = gManagerContext.m_ManagerClassIDs[i];
        Object* manager = gManagerContext.m_Managers[i];
        if (manager != nullptr && classID != -1 && IsDerivedFromClassID(classID, ClassID_LevelGameManager))
            instanceIDs.push_back(manager->GetInstanceID());
    }
}

void DestroyLevelManagers()
{
    dynamic_array<int> instanceIDs(kMemTempAlloc);
    CollectLevelManagerIDs(instanceIDs);
    for (int instanceID : instanceIDs)
    {
        Object* manager = FindObjectInRegistry(instanceID);
        if (manager != nullptr)
            DestroyObjectChecked(manager, false);
    }
}
