#pragma once
// The stored form of the objects a sample or fixture scene is made of, as field records for the
// serialized-file writer: references, game objects with their component lists, transforms, script
// assets, script behaviours and the scene's preload data. They are written from the stored layout,
// independent of the engine's own field lists.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/Serialization/DeclareSerialize.h"

namespace SceneRecords
{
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
        case ClassID_MonoScript: return "PPtr<MonoScript>";
        case ClassID_Object: return "PPtr<Object>";
        case ClassID_Shader: return "PPtr<Shader>";
        case ClassID_Mesh: return "PPtr<Mesh>";
        case ClassID_Material: return "PPtr<Material>";
        case ClassID_Texture: return "PPtr<Texture>";
        case ClassID_Texture2D: return "PPtr<Texture2D>";
        case ClassID_Sprite: return "PPtr<Sprite>";
        case ClassID_Flare: return "PPtr<Flare>";
        case ClassID_AnimationClip: return "PPtr<AnimationClip>";
        case ClassID_Avatar: return "PPtr<Avatar>";
        case ClassID_RuntimeAnimatorController: return "PPtr<RuntimeAnimatorController>";
        case ClassID_MonoBehaviour: return "PPtr<MonoBehaviour>";
        case ClassID_PhysicMaterial: return "PPtr<PhysicMaterial>";
        case ClassID_ParticleSystem: return "PPtr<ParticleSystem>";
        case ClassID_Rigidbody: return "PPtr<Rigidbody>";
        case ClassID_SphereCollider: return "PPtr<SphereCollider>";
        case ClassID_CapsuleCollider: return "PPtr<CapsuleCollider>";
        case ClassID_AudioClip: return "PPtr<AudioClip>";
        case ClassID_NavMeshData: return "PPtr<NavMeshData>";
        case ClassID_LightProbes: return "PPtr<LightProbes>";
        case ClassID_TerrainData: return "PPtr<TerrainData>";
        case ClassID_Renderer: return "PPtr<Renderer>";
        case ClassID_BillboardAsset: return "PPtr<BillboardAsset>";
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

// Vectors, rotations and rectangles store themselves as the engine's math types do.
using Vector2Record = Vector2f;
using Vector3Record = Vector3f;
using Vector4Record = Vector4f;
using QuaternionRecord = Quaternionf;
using RectRecord = Rectf;

struct ComponentEntry
{
    DECLARE_SERIALIZE(pair)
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
    DECLARE_SERIALIZE(GameObject)
    std::vector<ComponentEntry> components;
    uint32_t layer = 0;
    std::string name;
    uint16_t tag = 0;
    bool isActive = true;
    template<class TF>
    void Transfer(TF& transfer)
    {
        // Version 4: the engine reads objects of earlier versions as active whatever they store.
        transfer.SetVersion(4);
        transfer.Transfer(components, "m_Component", 0x10041);
        transfer.Transfer(layer, "m_Layer");
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(tag, "m_Tag");
        transfer.Transfer(isActive, "m_IsActive");
    }
};

struct TransformRecord
{
    DECLARE_SERIALIZE(Transform)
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

// A colour as stored.
struct ColorRecord
{
    DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(ColorRGBA)
    float r = 0, g = 0, b = 0, a = 0;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(r, "r");
        transfer.Transfer(g, "g");
        transfer.Transfer(b, "b");
        transfer.Transfer(a, "a");
    }
};

// The resource manager: resource paths (lower case) to assets, and per asset what loads with it.
struct ResourceDependencyRecord
{
    DECLARE_SERIALIZE(ResourceManager_Dependency)
    StoredReference<ClassID_Object> object;
    std::vector<StoredReference<ClassID_Object>> dependencies;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(object, "m_Object");
        transfer.Transfer(dependencies, "m_Dependencies");
    }
};

struct ResourceManagerRecord
{
    DECLARE_SERIALIZE(ResourceManager)
    std::multimap<std::string, StoredReference<ClassID_Object>> container;
    std::vector<ResourceDependencyRecord> dependentAssets;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(container, "m_Container");
        transfer.Transfer(dependentAssets, "m_DependentAssets");
    }
};

// The network manager's settings: log level, state send rate and an empty prefab table.
struct NetworkManagerRecord
{
    DECLARE_SERIALIZE_NO_PPTR(NetworkManager)
    int32_t debugLevel = 0;
    float sendRate = 15.0f;
    std::vector<int32_t> assetToPrefab; // stored as an empty map: only its count
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(debugLevel, "m_DebugLevel");
        transfer.Transfer(sendRate, "m_Sendrate");
        transfer.Transfer(assetToPrefab, "m_AssetToPrefab");
    }
};

// The scene's preload data: the assets to load before the scene, and no asset bundles.
struct PreloadDataRecord
{
    DECLARE_SERIALIZE(PreloadData)
    std::string name;
    std::vector<StoredReference<ClassID_Object>> assets;
    std::vector<std::string> dependencies;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(name, "m_Name");
        transfer.Align();
        transfer.Transfer(assets, "m_Assets");
        transfer.Transfer(dependencies, "m_Dependencies");
    }
};

// A text asset: a name and its text.
struct TextAssetRecord
{
    DECLARE_SERIALIZE_NO_PPTR(TextAsset)
    std::string name;
    std::string script;
    std::string pathName;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(name, "m_Name");
        transfer.Align();
        transfer.Transfer(script, "m_Script");
        transfer.Align();
        transfer.Transfer(pathName, "m_PathName");
        transfer.Align();
    }
};

// A script asset: which managed class a behaviour runs.
struct MonoScriptRecord
{
    DECLARE_SERIALIZE_NO_PPTR(MonoScript)
    std::string name;
    int32_t executionOrder = 0;
    std::string className;
    std::string namespaze;
    std::string assemblyName;
    bool isEditorScript = false;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(name, "m_Name");
        transfer.Align();
        transfer.Transfer(executionOrder, "m_ExecutionOrder");
        transfer.Transfer(className, "m_ClassName");
        transfer.Align();
        transfer.Transfer(namespaze, "m_Namespace");
        transfer.Align();
        transfer.Transfer(assemblyName, "m_AssemblyName");
        transfer.Align();
        transfer.Transfer(isEditorScript, "m_IsEditorScript");
        transfer.Align();
    }
};

// The part every script behaviour starts with; `enabled` is stored as a byte or as a bool.
template<class Enabled>
struct BehaviourHead
{
    StoredReference<ClassID_GameObject> gameObject;
    Enabled enabled = 1;
    StoredReference<ClassID_MonoScript> script;
    std::string name;
    template<class TF>
    void TransferHeader(TF& transfer)
    {
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(enabled, "m_Enabled");
        transfer.Align();
        transfer.Transfer(script, "m_Script");
        transfer.Transfer(name, "m_Name");
        transfer.Align();
    }
};
using BehaviourHeader = BehaviourHead<uint8_t>;

// A script behaviour: its Behaviour part, its script and the script's serialized float fields, in
// order. The writer keeps one type tree per type key: scripts with other fields need keys of their own.
struct ScriptBehaviourRecord : BehaviourHead<bool>
{
    DECLARE_SERIALIZE(MonoBehaviour)
    std::vector<std::pair<const char*, float>> floatFields;
    template<class TF>
    void Transfer(TF& transfer)
    {
        TransferHeader(transfer);
        for (auto& field : floatFields)
            transfer.Transfer(field.second, field.first);
    }
};

// An animator controller: its name, the constant blob and its stored size, the names behind the
// constant's hashes, its clips and (none here) state machine behaviours.
template<class Constant>
struct AnimatorControllerRecord
{
    DECLARE_SERIALIZE(AnimatorController)
    struct StateKeyRecord
    {
        DECLARE_SERIALIZE_NO_PPTR(StateKey)
        uint32_t stateID = 0;
        int32_t layerIndex = -1;
        bool operator<(const StateKeyRecord& o) const { return stateID < o.stateID; }
        template<class TF>
        void Transfer(TF& transfer)
        {
            transfer.Transfer(stateID, "m_StateID");
            transfer.Transfer(layerIndex, "m_LayerIndex");
        }
    };
    struct StateRangeRecord
    {
        DECLARE_SERIALIZE_NO_PPTR(StateRange)
        uint32_t startIndex = 0;
        uint32_t count = 0;
        template<class TF>
        void Transfer(TF& transfer)
        {
            transfer.Transfer(startIndex, "m_StartIndex");
            transfer.Transfer(count, "m_Count");
        }
    };
    struct DescriptionRecord
    {
        DECLARE_SERIALIZE_NO_PPTR(StateMachineBehaviourVectorDescription)
        std::map<StateKeyRecord, StateRangeRecord> ranges;
        std::vector<uint32_t> indices;
        template<class TF>
        void Transfer(TF& transfer)
        {
            transfer.Transfer(ranges, "m_StateMachineBehaviourRanges");
            transfer.Transfer(indices, "m_StateMachineBehaviourIndices");
        }
    };

    std::string name;
    uint32_t controllerSize = 0;
    Constant* constant = nullptr;
    std::map<uint32_t, std::string> names;
    std::vector<StoredReference<ClassID_AnimationClip>> clips;
    DescriptionRecord description;
    std::vector<StoredReference<ClassID_MonoBehaviour>> behaviours;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(name, "m_Name", 1);
        transfer.Align();
        transfer.SetVersion(5);
        transfer.Transfer(controllerSize, "m_ControllerSize");
        transfer.Transfer(*constant, "m_Controller");
        transfer.Transfer(names, "m_TOS");
        transfer.Transfer(clips, "m_AnimationClips");
        transfer.Transfer(description, "m_StateMachineBehaviourVectorDescription");
        transfer.Transfer(behaviours, "m_StateMachineBehaviours");
        transfer.Align();
    }
};
} // namespace SceneRecords
