#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManifest.h"
#include "Runtime/Camera/CameraModule.h"
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/ParticleSystem/ParticlesModule.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/SceneLoading/PreloadData.h"
#include "Runtime/SceneLoading/ResourceManager.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/GUIText.h"
#include "Runtime/Textures/TextureClasses.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/EngineEnvironment.h"

namespace
{
::testing::Environment* const gTypeTreeVersionEnvironment = AddEngineEnvironment(
    [](EngineStartup& startup) {
        startup.registerClasses = {&RegisterTransformClass,    &RegisterTagManagerClass,
                                   &RegisterShaderClasses,     &RegisterScriptMapperClass,
                                   &RegisterMeshClass,         &RegisterRendererClasses,
                                   &RegisterCameraModule,      &RegisterTextureClasses,
                                   &RegisterCanvasClasses,     &RegisterFontClass,
                                   &RegisterTextComponentClasses, &RegisterAssetBundleClass,
                                   &RegisterAssetBundleManifestClass, &RegisterParticleSystemClasses,
                                   &RegisterAudioClasses,      &RegisterPreloadDataClass,
                                   &RegisterResourceManagerClass};
        startup.lastStage = kEngineStartClasses;
    });

struct StoredVersions
{
    const char* className;
    int classVersion;
    // Node types inside the class that carry a version of their own; every other node is version 1.
    std::map<std::string, int> nodeVersions;
};
} // namespace

// Every stored class of the asset, rendering, texture, canvas and font code writes the version its
// format gives, on its root node and on every embedded struct that has one.
TEST(TypeTreeVersionTest, EveryClassWritesItsFormatVersions)
{
    const StoredVersions table[] = {
        {"AssetBundle", 3, {}},
        {"AssetBundleManifest", 1, {}},
        {"PreloadData", 1, {}},
        {"ResourceManager", 1, {}},
        {"CGProgram", 1, {}},
        {"Material", 6, {{"ZorvoPropertySheet", 2}}},
        {"Shader", 1, {}},
        {"ComputeShader", 1, {}},
        {"ShaderVariantCollection", 1, {}},
        {"ScriptMapper", 1, {}},
        {"Mesh", 8, {{"SubMesh", 2}}},
        {"MeshFilter", 1, {}},
        {"MeshRenderer", 1, {}},
        {"SkinnedMeshRenderer", 2, {}},
        {"LineRenderer", 1, {{"ColorRGBA", 2}}},
        {"TrailRenderer", 1, {{"ColorRGBA", 2}}},
        {"SpriteRenderer", 1, {}},
        {"LODGroup", 2, {}},
        {"BillboardAsset", 1, {}},
        {"BillboardRenderer", 1, {}},
        {"Camera", 2, {{"Rectf", 2}, {"BitField", 2}}},
        {"GraphicsSettings", 4, {}},
        {"GUILayer", 1, {}},
        {"GUITexture", 1, {{"Rectf", 2}}},
        {"Texture2D", 2, {}},
        {"Cubemap", 2, {}},
        {"Texture3D", 2, {}},
        {"SparseTexture", 1, {}},
        {"RenderTexture", 1, {}},
        {"Sprite", 1, {{"Rectf", 2}, {"SpriteVertex", 2}}},
        {"ProceduralMaterial", 6, {{"ZorvoPropertySheet", 2}}},
        {"ProceduralTexture", 1, {}},
        {"SubstanceArchive", 1, {}},
        {"Canvas", 2, {}},
        {"CanvasGroup", 1, {}},
        {"CanvasRenderer", 1, {}},
        {"RectTransform", 1, {}},
        {"Font", 4, {{"CharacterInfo", 2}, {"Rectf", 2}}},
        {"GUIText", 3, {{"ColorRGBA", 2}}},
        {"TextMesh", 3, {{"ColorRGBA", 2}}},
        {"ParticleSystem", 1, {{"ShapeModule", 2}, {"AnimationCurve", 2}, {"ColorRGBA", 2}, {"BitField", 2}}},
        {"ParticleSystemRenderer", 1, {}},
        {"AudioManager", 1, {}},
        {"AudioClip", 1, {}},
        {"AudioSource", 4, {{"AnimationCurve", 2}}},
        {"AudioListener", 1, {}},
        {"AudioReverbZone", 1, {}},
        {"AudioLowPassFilter", 3, {{"AnimationCurve", 2}}},
        {"AudioHighPassFilter", 1, {}},
        {"AudioEchoFilter", 1, {}},
        {"AudioChorusFilter", 1, {}},
        {"AudioDistortionFilter", 1, {}},
        {"AudioReverbFilter", 1, {}},
        {"AudioMixer", 1, {}},
        {"AudioMixerGroup", 1, {}},
        {"AudioMixerSnapshot", 1, {}},
    };
    for (const StoredVersions& row : table)
    {
        SCOPED_TRACE(row.className);
        const int classID = NameToClassID(row.className);
        ASSERT_GT(classID, 0) << "class not registered";
        Object* object = ProduceObject(classID, 0, kMemBaseObject, kCreateObjectDefault);
        ASSERT_NE(object, nullptr);
        TypeTree tree;
        {
            TypeTreeBuildTransfer build(tree, 0);
            object->VirtualTransferTypeTree(build);
        }
        DeleteObject(object);
        const auto& nodes = tree.Nodes();
        ASSERT_GT(nodes.size(), 1u);
        EXPECT_EQ(nodes[0].m_Version, row.classVersion) << "class version";
        std::map<std::string, int> seen;
        for (size_t i = 1; i < nodes.size(); ++i)
        {
            const std::string type = tree.GetString(nodes[i].m_TypeStrOffset);
            const auto expected = row.nodeVersions.find(type);
            const int version = expected == row.nodeVersions.end() ? 1 : expected->second;
            EXPECT_EQ(nodes[i].m_Version, version) << "node " << tree.GetString(nodes[i].m_NameStrOffset) << " of type "
                                                   << type;
            seen[type] = nodes[i].m_Version;
        }
        for (const auto& [type, version] : row.nodeVersions)
            EXPECT_EQ(seen.count(type), 1u) << "the class stores no " << type;
    }
}
