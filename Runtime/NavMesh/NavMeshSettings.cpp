#include "Runtime/NavMesh/NavMeshSettings.h"

#include "Runtime/Core/CallbackArray.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshAreas.h"
#include "Runtime/NavMesh/NavMeshObstacle.h"
#include "Runtime/NavMesh/OffMeshLink.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/LoadedObjectQueue.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Player/ModuleRegistration.h"
#include "Runtime/Player/RuntimeSceneManager.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Utilities/Log.h"

#include <set>

IMPLEMENT_OBJECT_CLASS(NavMeshObsolete)
IMPLEMENT_OBJECT_CLASS(NavMeshSettings)

namespace
{
int gNavMeshSettingsCount = 0;
// The flag of the unused-asset collection's reference walk.
constexpr uint32_t kNavCollectUsedAssetsFlag = 0x02000000;
} // namespace

NavMeshObsolete::NavMeshObsolete(int memLabel) : NamedObject(memLabel) {}
NavMeshObsolete::~NavMeshObsolete() = default;

template<class TransferFunction>
void NavMeshObsolete::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(NavMeshObsolete)

NavMeshSettings::NavMeshSettings(int memLabel) : LevelGameManager(memLabel) { ++gNavMeshSettingsCount; }

NavMeshSettings::~NavMeshSettings() = default;

int NavMeshSettings::GetInstanceCount() { return gNavMeshSettingsCount; }

void NavMeshSettings::CleanupBeforeDestroy()
{
    UnloadAll();
    --gNavMeshSettingsCount;
    Super::CleanupBeforeDestroy();
}

void NavMeshSettings::ResetToDefaults() {}

bool NavMeshSettings::HasContent() const { return static_cast<NavMeshData*>(m_NavMeshData) != nullptr; }

void NavMeshSettings::PostLoad(int mode)
{
    Super::PostLoad(mode);
    if (gNavMeshSettingsCount != 1)
        return;
    NavMeshManager* manager = GetNavMeshManager();
    if (manager == nullptr)
        return;
    if (static_cast<NavMeshData*>(m_NavMeshData) == nullptr)
    {
        manager->Cleanup();
        return;
    }
    RuntimeSceneManager& scenes = GetSceneManager();
    const int handle = scenes.GetSceneCount() > 0 ? scenes.GetSceneAt(0)->handle : 0;
    LoadSceneData(handle, m_NavMeshData);
}

void NavMeshSettings::LoadSceneData(int sceneHandle, PPtr<NavMeshData> data)
{
    if (m_LoadedScenes.count(sceneHandle))
        return;
    NavMeshManager* manager = GetNavMeshManager();
    NavMeshData* asset = data;
    if (manager == nullptr || asset == nullptr)
        return;
    const int surfaceID = manager->LoadData(*asset);
    if (surfaceID != 0)
        m_LoadedScenes[sceneHandle] = surfaceID;
}

void NavMeshSettings::MergeSceneSettings(int sceneHandle, NavMeshSettings& other)
{
    if (static_cast<NavMeshData*>(other.m_NavMeshData) == nullptr)
        return;
    LoadSceneData(sceneHandle, other.m_NavMeshData);
    other.m_NavMeshData = PPtr<NavMeshData>();
}

void NavMeshSettings::UnloadSceneData(int sceneHandle)
{
    auto it = m_LoadedScenes.find(sceneHandle);
    if (it == m_LoadedScenes.end())
        return;
    if (NavMeshManager* manager = GetNavMeshManager())
        manager->UnloadData(it->second);
    m_LoadedScenes.erase(it);
}

void NavMeshSettings::UnloadAll()
{
    if (NavMeshManager* manager = GetNavMeshManager())
        for (const auto& entry : m_LoadedScenes)
            manager->UnloadData(entry.second);
    m_LoadedScenes.clear();
}

void NavMeshSettings::OnSceneUnloaded(int sceneHandle)
{
    if (NavMeshSettings* settings = GetNavMeshSettings())
        settings->UnloadSceneData(sceneHandle);
}

template<class TransferFunction>
void NavMeshSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_NavMeshData, "m_NavMeshData");

    if constexpr (TransferFunction::IsReading() && requires { transfer.DidReadLastField(); })
    {
        if (transfer.IsOldVersion(1))
        {
            PPtr<NavMeshObsolete> old;
            transfer.Transfer(old, "m_NavMesh");
            if (old.GetInstanceID() != 0)
                ErrorStringObject("NavMesh asset format has changed. Please rebake the NavMesh data.", GetInstanceID());
        }
    }

    if ((transfer.GetFlags() & kNavCollectUsedAssetsFlag) != 0)
    {
        std::set<int> loaded;
        if (const NavMeshManager* manager = GetNavMeshManager())
            manager->CollectLoadedData(loaded);
        for (int instanceID : loaded)
        {
            PPtr<Object> reference(instanceID);
            transfer.Transfer(reference, "");
        }
    }
}

IMPLEMENT_OBJECT_SERIALIZE(NavMeshSettings)

NavMeshSettings* GetNavMeshSettings() { return dynamic_object_cast<NavMeshSettings>(GetManagerPtrFromSlot(kNavMeshSettings)); }

void NavMeshSceneLoadedHook(int sceneHandle, LoadedObjectQueue* loadedObjects, int loadMode)
{
    if ((loadMode != 1 && loadMode != 5) || loadedObjects == nullptr)
        return;
    NavMeshSettings* found = nullptr;
    for (int priority = 0; priority < LoadedObjectQueue::kPriorityCount && found == nullptr; ++priority)
        for (const LoadedObjectQueue::Entry& entry : loadedObjects->GetPriority(priority))
            if (NavMeshSettings* settings = dynamic_object_cast<NavMeshSettings>(entry.object))
            {
                found = settings;
                break;
            }
    if (found == nullptr)
        return;
    NavMeshSettings* current = GetNavMeshSettings();
    if (current != nullptr && current != found)
        current->MergeSceneSettings(sceneHandle, *found);
    if (current != found)
        DestroyObjectChecked(found);
}

void RegisterNavMeshClasses()
{
    SetClassImplementation(ClassID_NavMeshAreas, &NavMeshAreas::ProduceInstance, int(sizeof(NavMeshAreas)));
    SetClassImplementation(ClassID_NavMeshObsolete, &NavMeshObsolete::ProduceInstance, int(sizeof(NavMeshObsolete)));
    SetClassImplementation(ClassID_NavMeshSettings, &NavMeshSettings::ProduceInstance, int(sizeof(NavMeshSettings)));
    SetClassImplementation(ClassID_NavMeshData, &NavMeshData::ProduceInstance, int(sizeof(NavMeshData)));
    SetClassImplementation(ClassID_NavMeshAgent, &NavMeshAgent::ProduceInstance, int(sizeof(NavMeshAgent)),
                           &NavMeshAgent::InitializeClass);
    SetClassImplementation(ClassID_NavMeshObstacle, &NavMeshObstacle::ProduceInstance, int(sizeof(NavMeshObstacle)),
                           &NavMeshObstacle::InitializeClass);
    SetClassImplementation(ClassID_OffMeshLink, &OffMeshLink::ProduceInstance, int(sizeof(OffMeshLink)));
}

void NavMeshModuleStartup()
{
    CreateNavMeshManager();
    GetGlobalCallbacks()[kCallbackSceneHandle].Register(&NavMeshSettings::OnSceneUnloaded);
    GetGlobalCallbacks()[kCallbackSceneIntegrated].Register(&NavMeshSceneLoadedHook);
}

void NavMeshModuleShutdown()
{
    GetGlobalCallbacks()[kCallbackSceneIntegrated].Unregister(&NavMeshSceneLoadedHook);
    GetGlobalCallbacks()[kCallbackSceneHandle].Unregister(&NavMeshSettings::OnSceneUnloaded);
    DestroyNavMeshManager();
}

namespace
{
void NavMeshModuleIdentity() {}

void RegisterNavMeshCallbacks()
{
    RegisterModuleLifetime(&NavMeshModuleIdentity, &NavMeshModuleStartup, &NavMeshModuleShutdown);
}
} // namespace

void RegisterNavMeshModule()
{
    static bool registered = false;
    AddModuleStepsOnce(registered, &RegisterNavMeshClasses, &RegisterNavMeshCallbacks);
}
