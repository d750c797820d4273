#include "Runtime/Lighting/GI/GIDebugView.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/InternalShaders.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/EnlightenSceneMapping.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Lighting/GI/AtlasedSystem.h"
#include "Runtime/Lighting/GI/EnlightenRuntimeManager.h"
#include "Runtime/Lighting/GI/GIAlbedoRendering.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/ShaderBridge/GfxShaderDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/ITerrainManager.h"

namespace
{
GIDebugVisualisationSettings* g_Settings = nullptr;
PPtr<Material> g_TextureUVMaterial, g_ColorMaterial, g_UVMaterial;

const ColorRGBAf kWireColor(125.0f / 255.0f, 176.0f / 255.0f, 250.0f / 255.0f, 95.0f / 255.0f);
const ColorRGBAf kBorderColor(1, 1, 1, 1);
const ColorRGBAf kOwnSizeBorderColor(242.0f / 255.0f, 184.0f / 255.0f, 68.0f / 255.0f, 1);

Material* TextureUVMaterial()
{
    return GetInternalMaterial("Hidden/GIDebug/TextureUV", "Internal-GIDebug-TextureUV.shader", g_TextureUVMaterial);
}
Material* ColorMaterial()
{
    return GetInternalMaterial("Unlit/Color", "Unlit-Color.shader", g_ColorMaterial);
}
Material* UVMaterial()
{
    return GetInternalMaterial("Hidden/GIDebug/UV1sAsPositions", "Internal-GIDebug-UV1sAsPositions.shader", g_UVMaterial);
}

void SetColor(Material& material, const char* name, const ColorRGBAf& c)
{
    const float rgba[4] = {c.r, c.g, c.b, c.a};
    material.SetColor(PropertyNameToIndex(name), rgba);
}

const Quillon::ChannelAssigns* ApplyPass0(Material& material)
{
    Shader* shader = material.GetShader();
    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    if (material.SetPass(0, globals, shader != nullptr ? shader->GetActiveSubShaderIndex() : 0) == nullptr || material.LastPassSkipped())
        return nullptr;
    ApplyGfxShaderValues(material.GetProperties(), globals);
    return GetGfxShaderChannelAssigns();
}

void SetScaleOffset(const Vector4f& st)
{
    SetGlobalShaderVector("zorvo_LightmapST", st);
    SetGlobalShaderVector("zorvo_DynamicLightmapST", st);
}

// One quad over the viewport (texture coordinates 0 to 1) with the material's pass 0.
bool FillViewport(GfxDevice& device, const RectInt& viewport, Material* material)
{
    if (material == nullptr)
        return false;
    device.SetViewport(viewport);
    const Quillon::ChannelAssigns* channels = ApplyPass0(*material);
    if (channels == nullptr)
        return false;
    device.ImmediateBegin(kPrimitiveQuads, channels);
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& c : corners)
    {
        device.ImmediateTexCoordAll(c[0], 1.0f - c[1], 0.0f);
        device.ImmediateVertex(c[0], c[1], 0.0f);
    }
    device.ImmediateEnd();
    return true;
}

const EnlightenSceneMapping* Mapping()
{
    const LightmapSettings* settings = GetLightmapSettings();
    return settings != nullptr ? &const_cast<LightmapSettings*>(settings)->GetEnlightenSceneMapping() : nullptr;
}

void DrawRendererUVs(int uvMode, MeshRenderer& renderer)
{
    Vector4f st(1, 1, 0, 0);
    const EnlightenSceneMapping* mapping = Mapping();
    if (uvMode == 1)
    {
        if (const EnlightenRendererInformation* info = mapping != nullptr ? mapping->FindRendererInformation(renderer.GetInstanceID()) : nullptr)
            st = GetRendererSTInSystem(&renderer, *info);
    }
    else if (uvMode == 0 && renderer.GetSubsetIndices().empty())
        st = renderer.GetLightmapST(0);
    Material* material = uvMode == -1 ? nullptr : UVMaterial();
    Mesh* mesh = renderer.GetCachedMesh();
    if (material == nullptr || mesh == nullptr)
        return;
    SetColor(*material, "_Color", kWireColor);
    material->SetFloat(PropertyNameToIndex("_StaticUV1"), uvMode == 0 ? 1.0f : 0.0f);
    SetScaleOffset(st);
    GfxDevice& device = GetGfxDevice();
    const Quillon::ChannelAssigns* channels = ApplyPass0(*material);
    if (channels == nullptr)
        return;
    device.SetWireframe(true);
    for (uint32_t sub = 0; sub < mesh->GetSubMeshCount(); ++sub)
        DrawUtil::DrawMeshRaw(*channels, *mesh, int(sub));
    device.SetWireframe(false);
}

void DrawTerrainUVs(int uvMode, Object& terrain)
{
    ITerrainManager* terrains = GetITerrainManager();
    Material* material = UVMaterial();
    if (terrains == nullptr || material == nullptr)
        return;
    const Terrain& t = *reinterpret_cast<const Terrain*>(&terrain);
    Mesh* mesh = terrains->GetTerrainQuadMesh(t);
    if (mesh == nullptr)
        return;
    Vector4f st(1, 1, 0, 0);
    if (uvMode == 1)
        if (const EnlightenSceneMapping* mapping = Mapping())
            if (const EnlightenRendererInformation* info = mapping->FindRendererInformation(terrain.GetInstanceID()))
                st = info->dynamicLightmapSTInSystem;
    SetColor(*material, "_Color", kWireColor);
    material->SetFloat(PropertyNameToIndex("_StaticUV1"), uvMode == 0 ? 1.0f : 0.0f);
    SetScaleOffset(st);
    const Quillon::ChannelAssigns* channels = ApplyPass0(*material);
    if (channels == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    device.SetWireframe(true);
    DrawUtil::DrawMeshRaw(*channels, *mesh, 0);
    device.SetWireframe(false);
}
// The held texture may already be gone with the scene's objects: it is looked up, never assumed.
void ReleaseDebugTexture(GIDebugVisualisationSettings& settings)
{
    if (Object* texture = FindObjectNoLoad(settings.debugTextureID))
        DeleteObject(texture);
    settings.debugTextureID = 0;
}
} // namespace

bool GIDebugVisualisationExists()
{
    return g_Settings != nullptr;
}

GIDebugVisualisationSettings* GetGIDebugVisualisation()
{
    return g_Settings;
}

void CreateGIDebugVisualisation()
{
    if (g_Settings == nullptr)
        g_Settings = new GIDebugVisualisationSettings();
}

void DestroyGIDebugVisualisation()
{
    if (g_Settings == nullptr)
        return;
    ReleaseDebugTexture(*g_Settings);
    delete g_Settings;
    g_Settings = nullptr;
}

GIDebugOverlayLayout ComputeGIDebugOverlayLayout(int textureWidth, int textureHeight, int screenWidth, int screenHeight, float scale)
{
    int w = textureWidth, h = textureHeight;
    if (scale > 0.0f && textureWidth > 0)
    {
        const float aspect = float(textureHeight) / float(textureWidth);
        const int height = std::min(int((float(screenHeight) - 10.0f + 0.5f) * scale),
                                    int(float(int((float(screenWidth) - 10.0f + 0.5f) * scale)) * aspect));
        w = aspect > 0.0f ? int(float(height) / aspect) : 0;
        h = height;
    }
    GIDebugOverlayLayout layout;
    layout.x = layout.y = 5;
    layout.width = w;
    layout.height = h;
    layout.borderX = layout.borderY = 4;
    layout.borderWidth = w + 2;
    layout.borderHeight = h + 2;
    layout.ownSize = !(scale > 0.0f);
    return layout;
}

Vector4f GetGIDebugDecodeHDR(int textureType)
{
    const float d = textureType == 2 ? 97.0f : (textureType == 3 || textureType == 5) ? 5.0f : -1.0f;
    return Vector4f(d, 1, 0, 0);
}

float GetGIDebugConvertToLinear(int textureType, int colorSpace)
{
    return (textureType == 2 || textureType == 3) && colorSpace == 0 ? 1.0f : 0.0f;
}

int AdvanceGIDebugCycleIndex(int cycleIndex, int step, int n)
{
    int index = cycleIndex + step % n;
    if (index < 0)
        index += n;
    else if (index >= n)
        index -= n;
    return std::clamp(index, 0, n - 1);
}

std::vector<std::pair<int32_t, Hash128>> CollectGIDebugEntries()
{
    std::vector<std::pair<int32_t, Hash128>> entries;
    const EnlightenSceneMapping* mapping = Mapping();
    if (mapping == nullptr)
        return entries;
    EnlightenSceneMapping& m = const_cast<EnlightenSceneMapping&>(*mapping);
    const auto& systems = m.GetSystems();
    for (const EnlightenRendererInformation& info : m.GetRenderers())
    {
        bool keep = true;
        for (const EnlightenTerrainChunksInformation& chunks : m.GetTerrainChunks())
        {
            const int count = chunks.numChunksInX * chunks.numChunksInY;
            if (info.systemId > chunks.firstSystemId && info.systemId < chunks.firstSystemId + count)
                keep = false;
        }
        if (!keep || info.systemId < 0 || size_t(info.systemId) >= systems.size())
            continue;
        entries.emplace_back(info.renderer.GetInstanceID(), systems[size_t(info.systemId)].inputSystemHash);
    }
    return entries;
}

void AdvanceGIDebugSelection(GIDebugVisualisationSettings& settings, int step)
{
    const auto entries = CollectGIDebugEntries();
    if (entries.empty())
        return;
    const int index = AdvanceGIDebugCycleIndex(settings.cycleIndex, step, int(entries.size()));
    settings.cycleIndex = index;
    const auto& [id, hash] = entries[size_t(index)];
    if (FindObjectNoLoad(id) != nullptr)
    {
        settings.objectInstanceID = id;
        settings.systemHash = hash;
    }
}

void RenderGIDebugView(GIDebugVisualisationSettings& settings)
{
    // The player is always in play mode.
    EnlightenRuntimeManager* manager = GetEnlightenRuntimeManager();
    if (manager == nullptr)
        return;
    if (settings.cycling && !settings.paused)
    {
        const TimeManager* time = GetTimeManagerPtr();
        const double now = time != nullptr ? time->GetRealtimeSinceStartup() : 0.0;
        if (now > settings.nextSwitchTime)
        {
            settings.nextSwitchTime = now + double(settings.cycleInterval);
            AdvanceGIDebugSelection(settings, 1);
        }
    }
    Object* object = FindObjectNoLoad(settings.objectInstanceID);
    if (object == nullptr)
        return;
    const Geo::GeoGuid system = HashToGeoGuid(settings.systemHash);
    const Hash128 key = manager->GetDebugTextureHash(system, settings.textureType);
    if (!(key == settings.textureKey))
    {
        ReleaseDebugTexture(settings);
        Texture2D* made = manager->CreateDebugTexture(system, settings.textureType);
        settings.debugTextureID = made != nullptr ? made->GetInstanceID() : 0;
        settings.textureKey = key;
    }
    Texture2D* texture = dynamic_object_cast<Texture2D>(FindObjectNoLoad(settings.debugTextureID));
    if (texture == nullptr)
    {
        DrawGIDebugTexture(nullptr, 1, object, settings.textureType, 1.0f);
        return;
    }
    const int filterMode = texture->GetSettings().filterMode;
    texture->SetFilterMode(settings.filterMode);
    if (object->GetClassID() == ClassID_MeshRenderer)
    {
        AABB bounds;
        static_cast<MeshRenderer*>(object)->GetWorldAABB(bounds);
        DrawWireBounds(bounds.m_Center, bounds.m_Extent);
    }
    else if (object->GetClassID() == ClassID_Terrain)
    {
        if (ITerrainManager* terrains = GetITerrainManager())
        {
            const AABB bounds = terrains->GetTerrainWorldAABB(*reinterpret_cast<const Terrain*>(object));
            DrawWireBounds(bounds.m_Center, bounds.m_Extent);
        }
    }
    DrawGIDebugTexture(texture, 1, object, settings.textureType, 1.0f);
    texture->SetFilterMode(filterMode);
}

void DrawGIDebugTexture(Texture2D* texture, int uvMode, Object* object, int textureType, float scale)
{
    if (texture == nullptr || !IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f view = device.GetViewMatrix(), world = device.GetWorldMatrix(), projection = device.GetProjectionMatrix();
    const RectInt viewport = device.GetViewport();
    const GIDebugOverlayLayout layout = ComputeGIDebugOverlayLayout(texture->GetDataWidth(), texture->GetDataHeight(),
                                                                    device.GetCurrentTargetWidth(), device.GetCurrentTargetHeight(), scale);
    Matrix4x4f ortho;
    ortho.SetOrtho(0, 1, 1, 0, -1, 1);
    device.SetProjectionMatrix(ortho);
    device.SetViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrix(Matrix4x4f::identity);

    bool drawn = false;
    if (Material* border = ColorMaterial())
    {
        SetColor(*border, "_Color", layout.ownSize ? kOwnSizeBorderColor : kBorderColor);
        drawn = FillViewport(device, RectInt{layout.borderX, layout.borderY, layout.borderWidth, layout.borderHeight}, border);
    }
    if (Material* material = TextureUVMaterial())
    {
        material->SetTexture(PropertyNameToIndex("_MainTex"), texture->GetInstanceID());
        material->SetFloat(PropertyNameToIndex("_StaticUV1"), textureType == 5 || textureType == 6 ? 1.0f : 0.0f);
        const Vector4f decode = GetGIDebugDecodeHDR(textureType);
        const float decodeRGBA[4] = {decode.x, decode.y, decode.z, decode.w};
        material->SetColor(PropertyNameToIndex("_Decode_HDR"), decodeRGBA);
        material->SetFloat(PropertyNameToIndex("_ConvertToLinearSpace"), GetGIDebugConvertToLinear(textureType, ::GetActiveColorSpace()));
        SetScaleOffset(Vector4f(1, 1, 0, 0));
        drawn = FillViewport(device, RectInt{layout.x, layout.y, layout.width, layout.height}, material) && drawn;
    }
    else
        drawn = false;
    if (drawn && object != nullptr && scale > 0.0f)
    {
        if (object->IsDerivedFrom(ClassID_MeshRenderer))
            DrawRendererUVs(uvMode, *static_cast<MeshRenderer*>(object));
        else if (object->IsDerivedFrom(ClassID_Terrain))
            DrawTerrainUVs(uvMode, *object);
    }
    device.SetViewport(viewport);
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
    device.SetProjectionMatrix(projection);
}

void DrawWireBounds(const Vector3f& centre, const Vector3f& extent)
{
    Material* material = ColorMaterial();
    if (material == nullptr || !IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f world = device.GetWorldMatrix();
    device.SetWorldMatrix(Matrix4x4f::identity);
    SetColor(*material, "_Color", kWireColor);
    if (const Quillon::ChannelAssigns* channels = ApplyPass0(*material))
    {
        const Vector3f e = extent * 1.01f;
        const Vector3f lo = centre - e, hi = centre + e;
        auto corner = [&](int i) { return Vector3f(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z); };
        device.ImmediateBegin(kPrimitiveLines, channels);
        for (int a = 0; a < 8; ++a)
            for (int bit : {1, 2, 4})
                if ((a & bit) == 0)
                {
                    const Vector3f p = corner(a), q = corner(a | bit);
                    device.ImmediateVertex(p.x, p.y, p.z);
                    device.ImmediateVertex(q.x, q.y, q.z);
                }
        device.ImmediateEnd();
    }
    device.SetWorldMatrix(world);
}
