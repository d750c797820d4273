#pragma once
// The manager slots: one global table of 25 numbered singleton managers (player settings, input,
// tags and layers, time, ...), filled at start-up from the main data file and, for the four
// per-scene slots, after every scene load. The table only refers to the managers; the object
// registry owns them.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Memory/DynamicArray.h"

class Object;
class LoadedObjectQueue;

enum ManagerSlot
{
    kPlayerSettings = 0,
    kInputManager = 1,
    kTagManager = 2,
    kAudioManager = 3,
    kScriptMapper = 4,
    kMonoManager = 5,
    kGraphicsSettings = 6,
    kTimeManager = 7,
    kDelayedCallManager = 8,
    kPhysicsManager = 9,
    kBuildSettings = 10,
    kQualitySettings = 11,
    kResourceManager = 12,
    kNetworkManager = 13,
    kMasterServerInterface = 14,
    kNavMeshAreas = 15,
    kPhysics2DSettings = 16,
    kZorvoAdsSettings = 17,
    kRuntimeInitializeOnLoadManager = 18,
    kCloudWebServicesManager = 19,
    kZorvoAnalyticsManager = 20,
    kSceneSettings = 21,
    kRenderSettings = 22,
    kLightmapSettings = 23,
    kNavMeshSettings = 24,

    kGlobalManagerCount = 21, // slots 0-20 hold the global managers, 21-24 the scene's
    kManagerCount = 25,
};

struct ManagerContext
{
    Object* m_Managers[kManagerCount];
    int m_ManagerClassIDs[kManagerCount]; // -1: the class is not registered in this build

    // Binds every slot to the class ID its class name has in the class registry.
    void Initialize();
    // The class names the slots are bound by, in slot order.
    static const char* GetSlotClassName(int slot);
};

// What loading the managers needs of the persistent manager. The persistent manager installs itself
// with SetGlobalManagerFileSource; without one no file has loadable objects.
class GlobalManagerFileSource
{
public:
    virtual ~GlobalManagerFileSource() = default;
    // The lock of the persistent manager, held while a file's objects are listed and numbered.
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    // Two parallel lists: the local file IDs and the class IDs of the file's loadable objects.
    virtual void GetLoadableObjectsAtPath(const std::string& path, std::vector<int64_t>& localFileIDs, std::vector<int>& classIDs) = 0;
    // The instance ID of a file object; assigns one the first time.
    virtual int GetInstanceIDForFileObject(const std::string& path, int64_t localFileID) = 0;
    // The highest file instance ID is raised to at least 10000, the run-time counter lowered to at
    // most -10000.
    virtual void ReserveLowInstanceIDs() = 0;
};

void SetGlobalManagerFileSource(GlobalManagerFileSource* source);
GlobalManagerFileSource* GetGlobalManagerFileSource();

void InitializeManagerContext();
ManagerContext& GetManagerContext();

// The managers' slots, read on every delayed call and coroutine resumption.
extern ManagerContext gManagerContext;
inline Object* GetManagerFromSlot(int slot) { return gManagerContext.m_Managers[slot]; }
Object* GetManagerPtrFromSlot(int slot);
bool HasManagerInSlot(int slot);
void SetManagerInSlot(int slot, Object* manager);
// Clears every slot that refers to the manager (the clean-up step before it is destroyed).
void ClearManagerSlotsReferringTo(const Object* manager);

// Start-up: the six settings managers, then all global managers. Both answer an empty text on
// success, else the failure text.
std::string PreloadGlobalManagers(const std::string& path);
std::string PlayerLoadGlobalManagers(const std::string& path, uint32_t slotMask);
std::string VerifyGlobalManagerSlots(uint32_t slotMask);

// After a scene load: finish the queued managers and rebind all slots.
void ReassignManagerSlots(LoadedObjectQueue& queue);
void CollectLevelManagerIDs(dynamic_array<int>& instanceIDs);
void DestroyLevelManagers();

// Produces a manager of the class with its defaults, named after the class.
Object* CreateGameManagerFromCode(int classID);

bool IsPlayMode();

// Tests: empties every slot and unbinds the class IDs.
void ResetManagerContextForTests();

class TagManager;
TagManager& GetTagManager();
TagManager* GetTagManagerPtr();
