#include "Tools/SampleData/SampleData.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "Runtime/ObjectModel/ClassIDs.h"
#include "Tools/SerializedFile/SerializedFileWriter.h"

namespace
{
// Class IDs and names of the manager slots, in slot order (slots 0 to 20 are loaded from the file).
struct ManagerSlot
{
    int classID;
    const char* name;
};
const ManagerSlot kManagerSlots[] = {
    {ClassID_PlayerSettings, "PlayerSettings"},
    {ClassID_InputManager, "InputManager"},
    {ClassID_TagManager, "TagManager"},
    {ClassID_AudioManager, "AudioManager"},
    {ClassID_ScriptMapper, "ScriptMapper"},
    {ClassID_MonoManager, "MonoManager"},
    {ClassID_GraphicsSettings, "GraphicsSettings"},
    {ClassID_TimeManager, "TimeManager"},
    {ClassID_DelayedCallManager, "DelayedCallManager"},
    {ClassID_PhysicsManager, "PhysicsManager"},
    {ClassID_BuildSettings, "BuildSettings"},
    {ClassID_QualitySettings, "QualitySettings"},
    {ClassID_ResourceManager, "ResourceManager"},
    {ClassID_NetworkManager, "NetworkManager"},
    {ClassID_MasterServerInterface, "MasterServerInterface"},
    {ClassID_NavMeshAreas, "NavMeshAreas"},
    {ClassID_Physics2DSettings, "Physics2DSettings"},
    {ClassID_ZorvoAdsSettings, "ZorvoAdsSettings"},
    {ClassID_RuntimeInitializeOnLoadManager, "RuntimeInitializeOnLoadManager"},
    {ClassID_CloudWebServicesManager, "CloudWebServicesManager"},
    {ClassID_ZorvoAnalyticsManager, "ZorvoAnalyticsManager"},
};

// A manager stored with no fields of its own: loading keeps every default. The type name is the
// class name of the manager being written (the writer builds one type tree per class).
struct DefaultManagerRecord
{
    static inline const char* typeName = "GlobalGameManager";
    static const char* GetTypeString() { return typeName; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = false;
    template<class TF>
    void Transfer(TF&) {}
};

// The build settings name the content's scenes and the engine version that built it.
struct BuildSettingsRecord
{
    static const char* GetTypeString() { return "BuildSettings"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = false;
    std::vector<std::string> scenes{"mainData"};
    std::string version = "5.2.5f1";
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(scenes, "scenes");
        // Aligned after the string: an align flag given with the field would be inherited by its
        // characters in the type tree, and readers that step over the field align each one.
        transfer.Transfer(version, "m_Version");
        transfer.Align();
    }
};

// A reference in its stored form: file 0 (this file) and the object's local identifier.
template<int kTarget>
struct StoredReference
{
    static const char* GetTypeString()
    {
        switch (kTarget)
        {
        case ClassID_GameObject: return "PPtr<GameObject>";
        case ClassID_Transform: return "PPtr<Transform>";
        default: return "PPtr<Component>";
        }
    }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    int32_t fileID = 0;
    int64_t pathID = 0;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(fileID, "m_FileID");
        transfer.Transfer(pathID, "m_PathID");
    }
};

struct ComponentEntry
{
    static const char* GetTypeString() { return "pair"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    int32_t classID = ClassID_Transform;
    StoredReference<ClassID_Component> component;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(classID, "first");
        transfer.Transfer(component, "second");
    }
};

struct GameObjectRecord
{
    static const char* GetTypeString() { return "GameObject"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    std::vector<ComponentEntry> components;
    uint32_t layer = 0;
    std::string name;
    uint16_t tag = 0;
    bool isActive = true;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(components, "m_Component", 0x10041);
        transfer.Transfer(layer, "m_Layer");
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(tag, "m_Tag");
        transfer.Transfer(isActive, "m_IsActive");
    }
};

struct Vector3Record
{
    static const char* GetTypeString() { return "Vector3f"; }
    static constexpr bool kAllowTransferOptimization = true;
    static constexpr bool kMightContainPPtr = false;
    float x = 0, y = 0, z = 0;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }
};

struct QuaternionRecord
{
    static const char* GetTypeString() { return "Quaternionf"; }
    static constexpr bool kAllowTransferOptimization = true;
    static constexpr bool kMightContainPPtr = false;
    float x = 0, y = 0, z = 0, w = 1;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
};

struct TransformRecord
{
    static const char* GetTypeString() { return "Transform"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    StoredReference<ClassID_GameObject> gameObject;
    QuaternionRecord rotation;
    Vector3Record position;
    Vector3Record scale{1, 1, 1};
    std::vector<StoredReference<ClassID_Transform>> children;
    StoredReference<ClassID_Transform> father;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(gameObject, "m_GameObject", 0x10041);
        transfer.Transfer(rotation, "m_LocalRotation");
        transfer.Transfer(position, "m_LocalPosition");
        transfer.Transfer(scale, "m_LocalScale");
        transfer.Transfer(children, "m_Children", 0x10041);
        transfer.Transfer(father, "m_Father", 0x10001);
    }
};

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    if (out)
        return true;
    if (error != nullptr)
        *error = "cannot write " + path;
    return false;
}
} // namespace

bool WriteSampleDataFolder(const std::string& folder, const SampleDataOptions& options, std::string* error)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
    {
        if (error != nullptr)
            *error = "cannot create " + folder + ": " + ec.message();
        return false;
    }

    SerializedFileWriter shared(15, false);
    if (!WriteFile(folder + "/sharedassets0.assets", shared.Finish(), error))
        return false;
    if (!options.writeMainData)
        return true;

    SerializedFileWriter writer(15, false);
    int64_t localID = 1;
    for (const ManagerSlot& slot : kManagerSlots)
    {
        if (slot.classID == options.omitClassID)
            continue;
        const int16_t storedClassID = int16_t(slot.classID == options.damagedClassID ? ClassID_GameObject : slot.classID);
        if (slot.classID == ClassID_BuildSettings)
        {
            BuildSettingsRecord build;
            writer.AddObject(localID++, storedClassID, build, slot.classID);
            continue;
        }
        DefaultManagerRecord::typeName = slot.name;
        DefaultManagerRecord manager;
        writer.AddObject(localID++, storedClassID, manager, slot.classID);
    }

    if (options.writeScene)
    {
        const int64_t gameObjectID = localID++;
        const int64_t transformID = localID++;
        GameObjectRecord gameObject;
        gameObject.name = "Main";
        gameObject.components.push_back(ComponentEntry{});
        gameObject.components.back().component.pathID = transformID;
        TransformRecord transform;
        transform.gameObject.pathID = gameObjectID;
        writer.AddObject(gameObjectID, int16_t(ClassID_GameObject), gameObject, ClassID_GameObject);
        writer.AddObject(transformID, int16_t(ClassID_Transform), transform, ClassID_Transform);
    }

    std::vector<uint8_t> bytes = writer.Finish();
    bytes.resize(bytes.size() - std::min(bytes.size(), options.truncateMainData));
    return WriteFile(folder + "/mainData", bytes, error);
}
