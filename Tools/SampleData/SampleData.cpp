#include "Tools/SampleData/SampleData.h"
#include "Tools/SampleData/SampleContent.h"
#include "Tools/SampleData/SampleMakers.h"
#include "Tools/SampleData/SampleTerrain.h"
#include "Tools/SampleData/SampleGameUi.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <vector>

#include <nlohmann/json.hpp>

#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/Player/QualitySettings.h"
#include "Tools/AudioBank/AudioEncoders.h"
#include "Tools/SampleData/BuiltinResources.h"
#include "Tools/SampleData/RenderRecords.h"
#include "Tools/SampleData/SceneRecords.h"
#include "Tools/SampleData/SampleCharacterModel.h"
#include "Tools/SerializedFile/SerializedFileWriter.h"

using namespace SceneRecords;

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

// The physics manager's layer collision matrix (row a's bit b: layers a and b meet); its other
// settings keep their defaults.
struct PhysicsManagerRecord
{
    DECLARE_SERIALIZE_NO_PPTR(PhysicsManager)
    std::vector<uint32_t> matrix;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(matrix, "m_LayerCollisionMatrix", 1);
    }
};

// The tag manager's own tags (its layers and sorting layers keep their defaults).
struct TagManagerRecord
{
    DECLARE_SERIALIZE_NO_PPTR(TagManager)
    std::vector<std::string> tags;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(tags, "tags", 0x800);
    }
};

// The script manager's assemblies, searched in order for the classes stored scripts name (the game
// UI's prefabs name classes of the UI library's assembly, which the default search leaves out).
struct MonoManagerRecord
{
    DECLARE_SERIALIZE_NO_PPTR(MonoManager)
    std::vector<std::string> assemblyNames{"ZorvoEngine.dll", "ZorvoEngine.UI.dll", "Assembly-CSharp.dll", "Assembly-CSharp-firstpass.dll"};
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(assemblyNames, "m_AssemblyNames");
    }
};

// The build settings name the content's scenes and the engine version that built it.
struct BuildSettingsRecord
{
    DECLARE_SERIALIZE_NO_PPTR(BuildSettings)
    std::vector<std::string> scenes{"mainData"};
    std::string version = "5.2.5f1";
    // The graphics APIs the content was built for, in order of preference: OpenGL ES 3 (11), then 2 (8).
    std::vector<int32_t> graphicsAPIs{11, 8};
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(scenes, "scenes");
        // Aligned after the string: an align flag given with the field would be inherited by its
        // characters in the type tree, and readers that step over the field align each one.
        transfer.Transfer(version, "m_Version");
        transfer.Align();
        transfer.Transfer(graphicsAPIs, "m_GraphicsAPIs");
    }
};

// A JSON string with the characters JSON requires escaped.
std::string SampleJsonText(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text)
    {
        if (c == '"' || c == '\\')
            out += '\\', out += c;
        else if (static_cast<unsigned char>(c) < 0x20)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        }
        else
            out += c;
    }
    return out + "\"";
}

bool WriteSampleGameSettings(const std::string& folder, const SampleDataOptions::GameSettings& settings, std::string* error)
{
    std::error_code ec;
    std::filesystem::create_directories(folder + "/Raw", ec);
    std::string text = "{\"serverAddress\": " + SampleJsonText(settings.serverAddress) +
                       ", \"serverPath\": " + SampleJsonText(settings.serverPath) +
                       ", \"editionKey\": " + SampleJsonText(settings.editionKey) +
                       ", \"storeUrl\": " + SampleJsonText(settings.storeUrl);
    if (!settings.contactAddress.empty())
        text += ", \"contactAddress\": " + SampleJsonText(settings.contactAddress);
    if (!settings.assetBundles.empty())
        text += ", \"assetBundles\": " + SampleJsonText(settings.assetBundles);
    text += "}\n";
    return WriteBytesFile(folder + "/Raw/game-settings.json", std::vector<uint8_t>(text.begin(), text.end()), error);
}
// The script mapper: shader names to shaders (here only "UI/Default").
struct ShaderNameRecord
{
    DECLARE_SERIALIZE(pair)
    SceneRecords::StoredReference<ClassID_Shader> shader;
    std::string name;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(shader, "first");
        transfer.Transfer(name, "second");
    }
};

struct ShaderNameMapRecord
{
    DECLARE_SERIALIZE(NameToObjectMap)
    std::vector<ShaderNameRecord> entries;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(entries, "m_ObjectToName");
    }
};

// One quality level, as the engine stores it.
struct QualityLevelRecord
{
    DECLARE_SERIALIZE_NO_PPTR(QualitySetting)
    QualitySetting level;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(level.name, "name");
        transfer.Transfer(level.pixelLightCount, "pixelLightCount");
        transfer.Transfer(level.shadows, "shadows");
        transfer.Transfer(level.shadowResolution, "shadowResolution");
        transfer.Transfer(level.shadowProjection, "shadowProjection");
        transfer.Transfer(level.shadowCascades, "shadowCascades");
        transfer.Transfer(level.shadowDistance, "shadowDistance");
        transfer.Transfer(level.shadowNearPlaneOffset, "shadowNearPlaneOffset");
        transfer.Transfer(level.shadowCascade2Split, "shadowCascade2Split");
        transfer.Transfer(level.shadowCascade4Split, "shadowCascade4Split");
        transfer.Transfer(level.blendWeights, "blendWeights");
        transfer.Transfer(level.textureQuality, "textureQuality");
        transfer.Transfer(level.anisotropicTextures, "anisotropicTextures");
        transfer.Transfer(level.antiAliasing, "antiAliasing");
        transfer.Transfer(level.softParticles, "softParticles");
        transfer.Transfer(level.softVegetation, "softVegetation");
        transfer.Transfer(level.realtimeReflectionProbes, "realtimeReflectionProbes");
        transfer.Transfer(level.billboardsFaceCameraPosition, "billboardsFaceCameraPosition");
        transfer.Align();
        transfer.Transfer(level.vSyncCount, "vSyncCount");
        transfer.Transfer(level.lodBias, "lodBias");
        transfer.Transfer(level.maximumLODLevel, "maximumLODLevel");
        transfer.Transfer(level.particleRaycastBudget, "particleRaycastBudget");
        transfer.Align();
    }
};

// The sample's quality levels: the engine's six default levels with "Simple" (2) current, as an
// unstored record loads; "Simple" also renders realtime reflection probes (the probe demo's).
struct QualitySettingsRecord
{
    DECLARE_SERIALIZE_NO_PPTR(QualitySettings)
    int32_t currentQuality = 2;
    std::vector<QualityLevelRecord> levels;
    int32_t strippedMaximumLODLevel = 0;
    QualitySettingsRecord()
    {
        for (const QualitySetting& level : QualitySettings::BuildDefaultLevels())
            levels.push_back({level});
        levels[2].level.realtimeReflectionProbes = true;
    }
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.SetVersion(5);
        transfer.Transfer(currentQuality, "m_CurrentQuality");
        transfer.Transfer(levels, "m_QualitySettings");
        transfer.Transfer(strippedMaximumLODLevel, "m_StrippedMaximumLODLevel");
    }
};

struct ScriptMapperRecord
{
    DECLARE_SERIALIZE(ScriptMapper)
    ShaderNameMapRecord shaders;
    bool preloadShaders = false;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(shaders, "m_Shaders");
        transfer.Transfer(preloadShaders, "m_PreloadShaders");
    }
};
} // namespace

// The graphics settings with the built-in deferred shaders in the render-path slots (file 2 of the
// main data is the built-in resource file).
struct BuiltinShaderSettingsRecord
{
    DECLARE_SERIALIZE(BuiltinShaderSettings)
    int32_t mode = 1;
    SceneRecords::StoredReference<ClassID_Shader> shader;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(mode, "m_Mode");
        transfer.Transfer(shader, "m_Shader");
    }
};

struct GraphicsSettingsRecord
{
    DECLARE_SERIALIZE(GraphicsSettings)
    BuiltinShaderSettingsRecord deferred, deferredReflections, legacyDeferred;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.SetVersion(4);
        transfer.Transfer(deferred, "m_Deferred");
        transfer.Transfer(deferredReflections, "m_DeferredReflections");
        transfer.Transfer(legacyDeferred, "m_LegacyDeferred");
    }
};

int64_t AddSampleGlobalManagers(SerializedFileWriter& writer, const SampleDataOptions& options)
{
    int64_t localID = 1;
    for (const ManagerSlot& slot : kManagerSlots)
    {
        if (slot.classID == options.omitClassID)
            continue;
        const int16_t storedClassID = int16_t(slot.classID == options.damagedClassID ? ClassID_GameObject : slot.classID);
        if (slot.classID == ClassID_ScriptMapper && options.uiDefaultShaderID != 0)
        {
            ScriptMapperRecord mapper;
            mapper.shaders.entries.push_back({SceneRecords::StoredReference<ClassID_Shader>{1, options.uiDefaultShaderID}, "UI/Default"});
            // The cubemap filter that reflection probes copy their captures through.
            if (options.writeBuiltinResources && options.reflectionProbeDemo)
                mapper.shaders.entries.push_back(
                    {SceneRecords::StoredReference<ClassID_Shader>{2, BuiltinResourceIDs::kCubeBlendShader}, "Hidden/CubeBlend"});
            // The shaders the sample terrain's legacy splat material, grass and tree renderer look up by name.
            if (options.writeBuiltinResources && !options.terrainAsset.empty())
            {
                const std::pair<long long, const char*> terrainShaders[] = {
                    {BuiltinResourceIDs::kDiffuseShader, "Diffuse"},
                    {BuiltinResourceIDs::kTerrainSplatFirstPassShader, "Nature/Terrain/Diffuse"},
                    {BuiltinResourceIDs::kTerrainSplatAddPassShader, "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass"},
                    {BuiltinResourceIDs::kTerrainDetailBillboardShader, "Hidden/TerrainEngine/Details/BillboardWavingDoublePass"},
                    {BuiltinResourceIDs::kTerrainDetailVertexLitShader, "Hidden/TerrainEngine/Details/Vertexlit"},
                    {BuiltinResourceIDs::kTerrainDetailWavingShader, "Hidden/TerrainEngine/Details/WavingDoublePass"},
                    {BuiltinResourceIDs::kTerrainBillboardTreeShader, "Hidden/TerrainEngine/BillboardTree"},
                };
                for (const auto& shader : terrainShaders)
                    mapper.shaders.entries.push_back({SceneRecords::StoredReference<ClassID_Shader>{2, shader.first}, shader.second});
            }
            writer.AddObject(localID++, storedClassID, mapper, slot.classID);
            continue;
        }
        if (slot.classID == ClassID_GraphicsSettings && options.writeScene && options.writeBuiltinResources)
        {
            GraphicsSettingsRecord graphics;
            graphics.deferred.shader = SceneRecords::StoredReference<ClassID_Shader>{2, BuiltinResourceIDs::kDeferredShadingShader};
            graphics.deferredReflections.shader =
                SceneRecords::StoredReference<ClassID_Shader>{2, BuiltinResourceIDs::kDeferredReflectionsShader};
            writer.AddObject(localID++, storedClassID, graphics, slot.classID);
            continue;
        }
        if (slot.classID == ClassID_QualitySettings && options.writeScene && options.writeBuiltinResources && options.reflectionProbeDemo)
        {
            QualitySettingsRecord quality;
            writer.AddObject(localID++, storedClassID, quality, slot.classID);
            continue;
        }
        if (slot.classID == ClassID_MonoManager && (options.gameUi || options.characterModel || options.gameEntry))
        {
            MonoManagerRecord mono;
            writer.AddObject(localID++, storedClassID, mono, slot.classID);
            continue;
        }
        if (slot.classID == ClassID_PhysicsManager && !options.ignoredLayerCollisions.empty())
        {
            PhysicsManagerRecord physics;
            physics.matrix.assign(32, 0xFFFFFFFFu);
            for (const auto& [a, b] : options.ignoredLayerCollisions)
                if (a >= 0 && a < 32 && b >= 0 && b < 32)
                {
                    physics.matrix[size_t(a)] &= ~(1u << b);
                    physics.matrix[size_t(b)] &= ~(1u << a);
                }
            writer.AddObject(localID++, storedClassID, physics, slot.classID);
            continue;
        }
        if (slot.classID == ClassID_TagManager && !options.tags.empty())
        {
            TagManagerRecord tags;
            tags.tags = options.tags;
            writer.AddObject(localID++, storedClassID, tags, slot.classID);
            continue;
        }
        if (slot.classID == ClassID_BuildSettings)
        {
            BuildSettingsRecord build;
            writer.AddObject(localID++, storedClassID, build, slot.classID);
            continue;
        }
        if (slot.classID == ClassID_NetworkManager)
        {
            SceneRecords::NetworkManagerRecord network;
            writer.AddObject(localID++, storedClassID, network, slot.classID);
            continue;
        }
        if (slot.classID == ClassID_ResourceManager)
        {
            SceneRecords::ResourceManagerRecord resources;
            for (const SampleDataOptions::Resource& resource : options.resources)
            {
                SceneRecords::StoredReference<ClassID_Object> reference;
                reference.fileID = resource.file;
                reference.pathID = resource.localID;
                resources.container.insert({resource.path, reference});
            }
            writer.AddObject(localID++, storedClassID, resources, slot.classID);
            continue;
        }
        DefaultManagerRecord::typeName = slot.name;
        DefaultManagerRecord manager;
        writer.AddObject(localID++, storedClassID, manager, slot.classID);
    }
    return localID;
}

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

    if (options.writeBuiltinResources && !WriteBuiltinResourcesFile(folder + "/" + kBuiltinResourcesFileName, error))
        return false;
    // "sharedassets0.assets": the sample's shared assets (Content/shared), at the local IDs the scenes
    // and the script mapper refer to them by.
    constexpr int64_t kUnlitShaderID = 3, kUIDefaultShaderID = 11, kSoundClipID = 25;
    SerializedFileWriter shared(15, false);
    if (options.writeScene)
    {
        nlohmann::ordered_json values;
        values["toneAsset"] = options.sound ? nlohmann::ordered_json::array({{{"m_FileID", 0}, {"m_PathID", kSoundClipID}}})
                                            : nlohmann::ordered_json::array();
        if (!AddSampleContentPart(shared, {"shared/sample.json"}, {{"shared values", {{"values", values}}}}, 1, {}, error))
            return false;
    }
    if (options.writeScene && options.sound)
    {
        // The clip's encoded bytes are a resource file of their own, the whole file.
        const int frames = int(kSampleToneSeconds * 44100.0f);
        const AudioBank::Bytes ogg = AudioBank::EncodeOgg(AudioBank::Tone(1, 44100, frames, kSampleToneHz, 0.5f), 1, 44100);
        if (!WriteBytesFile(folder + "/" + kSampleSoundResource, std::vector<uint8_t>(ogg.begin(), ogg.end()), error))
            return false;
        nlohmann::ordered_json values;
        values["toneSeconds"] = kSampleToneSeconds;
        values["toneSize"] = ogg.size();
        if (!AddSampleContentPart(shared, {"shared/sound.json"}, {{"tone values", {{"values", values}}}}, kSoundClipID, {}, error))
            return false;
    }
    // The game UI's prefabs and atlas: file 1 of the shared file is the built-in resources (the font).
    constexpr int64_t kFirstGameUiID = 2000;
    std::vector<SampleGameUiEntry> gameUi;
    if (options.writeScene && options.gameUi)
    {
        shared.AddExternal("library/zorvo default resources");
        gameUi = options.gameUi(shared, kFirstGameUiID, 1);
    }
    // The game's picture material (Content/shared/picture.json).
    constexpr int64_t kPictureShaderID = 1900, kPictureMaterialID = 1901;
    if (!options.pictureMaterial.empty() && !AddSampleContentPart(shared, {"shared/picture.json"}, {}, kPictureShaderID, {}, error))
        return false;
    // The game's character model assets.
    constexpr int64_t kFirstCharacterID = 3000;
    std::vector<SampleGameUiEntry> characterModel;
    if (options.writeScene && options.characterModel)
        characterModel = options.characterModel(shared, kFirstCharacterID, kUnlitShaderID);
    if (!WriteBytesFile(folder + "/sharedassets0.assets", shared.Finish(), error))
        return false;
    if (!options.writeMainData)
        return true;

    SerializedFileWriter writer(15, false);
    // Text resources take local IDs of their own, beyond those of the managers and the scene.
    constexpr int64_t kFirstTextResourceID = 1000;
    SampleDataOptions withTexts = options;
    if (options.writeScene && withTexts.uiDefaultShaderID == 0)
        withTexts.uiDefaultShaderID = kUIDefaultShaderID;
    for (size_t i = 0; i < options.textResources.size(); ++i)
        withTexts.resources.push_back({options.textResources[i].path, 0, kFirstTextResourceID + int64_t(i)});
    for (const SampleGameUiEntry& entry : gameUi)
        withTexts.resources.push_back({entry.path, 1, entry.localID});
    for (const SampleGameUiEntry& entry : characterModel)
        withTexts.resources.push_back({entry.path, 1, entry.localID});
    if (!options.pictureMaterial.empty())
        withTexts.resources.push_back({options.pictureMaterial, 1, kPictureMaterialID});
    int64_t localID = AddSampleGlobalManagers(writer, withTexts);
    for (size_t i = 0; i < options.textResources.size(); ++i)
    {
        TextAssetRecord text;
        text.name = options.textResources[i].name;
        text.script = options.textResources[i].text;
        writer.AddObject(kFirstTextResourceID + int64_t(i), int16_t(ClassID_TextAsset), text, ClassID_TextAsset);
    }

    if (options.writeScene)
    {
        // File 1 of "mainData" is the shared-assets file, which holds the behaviour's script and the
        // sample object's material; file 2 the engine's built-in resources with its mesh.
        writer.AddExternal("sharedassets0.assets");
        writer.AddExternal("library/zorvo default resources");
        // File 3, with a terrain: the terrain asset file.
        if (!options.terrainAsset.empty())
            writer.AddExternal(kSampleTerrainFile);
        // A showcase scene brings its own camera, lights, driver and objects (its description, below).
        const bool plain = options.scene.empty();
        // The game's first scene keeps only its driver, its camera and the game's entry: nothing of the
        // engine sample may stand, collide or light in the game's scenes.
        const bool sampleObjects = plain && !options.gameScene;



        // The terrain's asset file, which the terrain demo draws.
        if (!options.terrainAsset.empty() && !WriteBytesFile(folder + "/" + kSampleTerrainFile, options.terrainAsset, error))
            return false;

        // The scene's objects described as data (Content/scenes): the plain sample's driver, camera and
        // objects, or a showcase scene's, the game's entry and the demos (probes, terrain, navigation). Each part takes the local
        // IDs after those of the file so far (beyond those above), and so type keys of its own.
        std::vector<std::string> externals{"sharedassets0.assets", "library/zorvo default resources"};
        if (!options.terrainAsset.empty())
            externals.push_back(kSampleTerrainFile);
        constexpr int64_t kFirstSceneObjectID = 4000;
        auto addPart = [&](const std::string& file, std::vector<std::pair<std::string, nlohmann::ordered_json>> documents) {
            return AddSampleContentPart(writer, {"scenes/common.json", file}, std::move(documents),
                                        std::max(writer.NextLocalID(), kFirstSceneObjectID), externals, error);
        };
        if (plain)
        {
            const int64_t driverID = std::max(writer.NextLocalID(), kFirstSceneObjectID);
            nlohmann::ordered_json values;
            values["quitAfterSeconds"] = options.quitAfterSeconds;
            values["gameRun"] = options.gameScene ? 1.0f : 0.0f;
            values["hearing"] = options.sound ? nlohmann::ordered_json::array({{{"AudioListener", nlohmann::ordered_json::object()}}})
                                              : nlohmann::ordered_json::array();
            if (!addPart("scenes/sample.json", {{"sample values", {{"values", values}}}}))
                return false;
            if (options.damageScene)
            {
                // The driver's game object stored as a component count that the bytes that follow cannot
                // hold, under the type the engine's own class reads with (that of a game object stored
                // beside it).
                GameObjectRecord unused;
                writer.AddObject(localID++, int16_t(ClassID_GameObject), unused, ClassID_GameObject);
                if (!writer.ReplaceFirstObject(int16_t(ClassID_GameObject), driverID, ClassID_GameObject, std::vector<uint8_t>(12, 0xFF)))
                {
                    if (error != nullptr)
                        *error = "scenes/sample.json holds no game object";
                    return false;
                }
            }
            if (sampleObjects && !addPart("scenes/sample-objects.json", {}))
                return false;
            if (sampleObjects && options.sound && !addPart("scenes/sample-speaker.json", {}))
                return false;
        }
        // The demos, after the plain sample's driver, camera and objects and before a showcase scene's.
        if (options.navigationDemo)
        {
            const float* view = options.navigationView;
            nlohmann::ordered_json values;
            values["navigationView"] = {{"x", view[0]}, {"y", view[1]}, {"width", view[2]}, {"height", view[3]}};
            if (!addPart("scenes/navigation-demo.json", {{"navigation values", {{"values", values}}}}))
                return false;
        }
        if (options.occlusionData && !addPart("scenes/occlusion.json", {}))
            return false;
        if (options.animatedObject && !addPart("scenes/animation-demo.json", {{"humanoid values", {{"values", SampleHumanoidValues()}}}}))
            return false;
        if (options.lightProbeDemo && !options.gameScene && !addPart("scenes/light-probes.json", {}))
            return false;
        if (options.reflectionProbeDemo && !addPart("scenes/reflection-probe.json", {}))
            return false;
        if (!options.terrainAsset.empty())
        {
            nlohmann::ordered_json values;
            values["terrainData"] = {{"file", kSampleTerrainFile}, {"id", options.terrainDataLocalID}};
            if (!addPart("scenes/terrain-demo.json", {{"terrain values", {{"values", values}}}}))
                return false;
        }
        if (!plain && !addPart("scenes/" + options.scene + ".json", {}))
            return false;
        if (options.gameEntry && !addPart("scenes/game-entry.json", {}))
            return false;
    }

    std::vector<uint8_t> bytes = writer.Finish();
    const size_t cut = std::min(bytes.size(), options.truncateMainData);
    bytes.erase(bytes.end() - std::ptrdiff_t(cut), bytes.end());
    if (!WriteBytesFile(folder + "/mainData", bytes, error))
        return false;
    if (options.gameSettings.write && !WriteSampleGameSettings(folder, options.gameSettings, error))
        return false;
    return options.sampleBundle == nullptr || options.sampleBundle(folder + "/sample.zorvo3d", error);
}
