#include "Runtime/Mono/BuiltinResourceManager.h"

#include <algorithm>
#include <cstring>

#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Utilities/Log.h"

namespace
{
bool ResourceLess(const BuiltinResourceManager::BuiltinResource& a, const BuiltinResourceManager::BuiltinResource& b)
{
    int c = std::strcmp(a.name, b.name);
    return c != 0 ? c < 0 : a.classID < b.classID;
}

// The names that may be asked for before graphics initialisation.
const char* const kEarlyResources[] = {"Internal-Halo.shader",  "Internal-GUITexture.shader", "Soft.psd",
                                       "UI/UI-Default.shader", "UI/UI-DefaultFont.shader",   "Normal-Diffuse.shader"};

const char* const kSkinTextures[] = {
    "GameSkin/box.png",
    "GameSkin/button active.png",
    "GameSkin/button hover.png",
    "GameSkin/button on hover.png",
    "GameSkin/button on.png",
    "GameSkin/button.png",
    "GameSkin/horizontal scrollbar thumb.png",
    "GameSkin/horizontal scrollbar.png",
    "GameSkin/horizontalslider.png",
    "GameSkin/slider thumb active.png",
    "GameSkin/slider thumb.png",
    "GameSkin/slidert humb hover.png",
    "GameSkin/toggle active.png",
    "GameSkin/toggle hover.png",
    "GameSkin/toggle on hover.png",
    "GameSkin/toggle on.png",
    "GameSkin/toggle on active.png",
    "GameSkin/toggle.png",
    "GameSkin/vertical scrollbar thumb.png",
    "GameSkin/vertical scrollbar.png",
    "GameSkin/verticalslider.png",
    "GameSkin/window on.png",
    "GameSkin/window.png",
    "GameSkin/textfield.png",
    "GameSkin/textfield on.png",
    "GameSkin/textfield hover.png",
};
} // namespace

BuiltinResourceManager::BuiltinResourceManager()
    : m_ResourcePath("Library/zorvo default resources"), m_RequiredVersion(0), m_FullySetUp(false)
{
}

int BuiltinResourceManager::RegisterResource(int64_t fileID, const char* name, int classID, bool flag)
{
    PersistentManager* persistent = GetPersistentManagerPtr();
    int instanceID = persistent != nullptr ? persistent->GetInstanceIDForFileObject(m_ResourcePath, fileID) : 0;
    m_Resources.push_back({name, classID, fileID, instanceID, flag});
    return instanceID;
}

void BuiltinResourceManager::InitializeResources()
{
    struct Row
    {
        int64_t fileID;
        const char* name;
        int classID;
        bool flag;
    };
    static const Row kTable[] = {
        {17, "Internal-ErrorShader.shader", 48, false},
        {62, "Camera-DepthNormalTexture.shader", 48, false},
        {64, "Internal-PrePassCollectShadows.shader", 48, false},
        {65, "Internal-CombineDepthNormals.shader", 48, false},
        {66, "Internal-BlitCopy.shader", 48, false},
        {68, "Internal-Clear.shader", 48, false},
        {69, "Internal-Colored.shader", 48, false},
        {102, "Internal-Flare.shader", 48, false},
        {105, "Internal-Halo.shader", 48, false},
        {111, "Internal-BlitScaleCopy.shader", 48, false},
        {10001, "Soft.psd", 28, false},
        {9000, "Internal-GUITextureClip.shader", 48, false},
        {9001, "Internal-GUITextureClipText.shader", 48, false},
        {9002, "Internal-GUITexture.shader", 48, false},
        {9003, "Internal-GUITextureBlit.shader", 48, false},
        {10100, "Arial.ttf", 21, false},
        {10101, "Font.shader", 48, true},
        {10102, "Arial.ttf", 128, true},
        {10103, "Arial.ttf", 28, false},
        {10202, "Cube.fbx", 43, true},
        {10206, "New-Cylinder.fbx", 43, true},
        {10207, "New-Sphere.fbx", 43, true},
        {10208, "New-Capsule.fbx", 43, true},
        {10209, "New-Plane.fbx", 43, true},
        {10210, "Quad.fbx", 43, true},
        {10211, "icosphere.fbx", 43, false},
        {10212, "icosahedron.fbx", 43, false},
        {10213, "pyramid.fbx", 43, false},
        {10200, "Sphere.fbx", 43, false},
        {10203, "Cylinder.fbx", 43, false},
        {10204, "Plane.fbx", 43, false},
        {10205, "Capsule.fbx", 43, false},
        {10401, "EscToExit_back.png", 28, false},
        {10402, "EscToExit_text.png", 28, false},
        {10411, "WarningSign.psd", 28, false},
        {10753, "Sprites-Default.shader", 48, true},
        {10754, "Sprites-Default.mat", 21, true},
        {10760, "Internal-DeferredShading.shader", 48, false},
        {10761, "Internal-DeferredReflections.shader", 48, false},
        {10770, "Normal-Diffuse.shader", 48, false},
        {10771, "TerrainSplatFirstPass.shader", 48, false},
        {10772, "TerrainSplatAddPass.shader", 48, false},
        {10773, "TerrainDetailBillboard.shader", 48, false},
        {10774, "TerrainDetailVertexLit.shader", 48, false},
        {10775, "TerrainDetailWaving.shader", 48, false},
        {10776, "TerrainBillboardTree.shader", 48, false},
        {10777, "TreeSoftOcclusionBark.shader", 48, false},
        {10778, "TreeSoftOcclusionBarkRendertex.shader", 48, false},
        {10790, "TerrainStandardFirstPass.shader", 48, false},
        {10791, "TerrainStandardAddPass.shader", 48, false},
        {10792, "TerrainSpecularFirstPass.shader", 48, false},
        {10793, "TerrainSpecularAddPass.shader", 48, false},
        {10794, "TerrainSpecularBase.shader", 48, false},
        {10780, "Standard.shader", 48, false},
        {10781, "Unlit-Color.shader", 48, false},
        {10782, "Internal-GIDebug-TextureUV.shader", 48, false},
        {10783, "Internal-GIDebug-UV1sAsPositions.shader", 48, false},
        {10784, "Internal-CubemapBlend.shader", 48, false},
        {11000, "GameSkin/GameSkin.guiskin", 114, false},
        {11998, "DeveloperConsole", 115, false},
        {11999, "UserAuthorizationDialog", 115, false},
        {12001, "GUISkin", 115, false},
    };
    for (const Row& row : kTable)
        RegisterResource(row.fileID, row.name, row.classID, row.flag);
    int64_t fileID = 11001;
    for (const char* texture : kSkinTextures)
        RegisterResource(fileID++, texture, 28, false);
    std::sort(m_Resources.begin(), m_Resources.end(), &ResourceLess);
    m_RequiredVersion = 63;
    m_FullySetUp = true;
}

int BuiltinResourceManager::GetResourceInstanceID(int classID, const char* name) const
{
    BuiltinResource key{name, classID, 0, 0, false};
    auto it = std::lower_bound(m_Resources.begin(), m_Resources.end(), key, &ResourceLess);
    if (it == m_Resources.end() || std::strcmp(it->name, name) != 0 || it->classID != classID)
        return 0;
    return it->instanceID;
}

Object* BuiltinResourceManager::GetResource(int classID, const char* name)
{
    if (!m_FullySetUp &&
        std::none_of(std::begin(kEarlyResources), std::end(kEarlyResources),
                     [name](const char* early) { return std::strcmp(early, name) == 0; }))
        return nullptr;
    int id = GetResourceInstanceID(classID, name);
    if (classID == ClassID_MonoBehaviour && id != 0 && FindObjectInRegistry(id) == nullptr)
        LoadScriptAssets();
    Object* object = id != 0 ? DerefInstanceID(id) : nullptr;
    if (object != nullptr && IsDerivedFromClassID(object->GetClassID(), classID))
        return object;
    ErrorString(std::string("The resource ") + name + " could not be loaded from the resource file!");
    return nullptr;
}

// A script object is read against its script's class, and a read does not load the objects it refers
// to: the file's script assets are loaded before any script object.
void BuiltinResourceManager::LoadScriptAssets()
{
    PersistentManager* persistent = GetPersistentManagerPtr();
    if (persistent == nullptr)
        return;
    for (const BuiltinResource& resource : m_Resources)
        if (resource.classID == ClassID_MonoScript && resource.instanceID != 0 &&
            FindObjectInRegistry(resource.instanceID) == nullptr && persistent->IsObjectAvailable(resource.instanceID))
            DerefInstanceID(resource.instanceID);
}

void BuiltinResourceManager::UnloadAllResources()
{
    for (const BuiltinResource& resource : m_Resources)
        if (Object* object = resource.instanceID != 0 ? FindObjectInRegistry(resource.instanceID) : nullptr)
            DeleteObject(object);
    m_Resources.clear();
}

BuiltinResourceManager& GetBuiltinResourceManager()
{
    static BuiltinResourceManager* manager = new BuiltinResourceManager();
    return *manager;
}
