// Drawing shadow maps (sorted caster draws per view), the screen-space collection of directional
// shadows, the receivers' constants and keywords, and the camera's shadow-map cache.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Camera/BatchRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCommandBuffers.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Camera/InternalShaders.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/Lighting/ActiveLights.h"
#include "Runtime/Lighting/BaseRenderer.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/ShaderBridge/GfxShaderDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/TargetClear.h"

namespace
{
enum ShadowKeyword
{
    kKeywordShadowsOff = 5,
    kKeywordShadowsDepth = 6,
    kKeywordShadowsScreen = 7,
    kKeywordShadowsCube = 8,
    kKeywordShadowsSoft = 9,
    kKeywordShadowsSplitSpheres = 10,
    kKeywordShadowsNative = 11,
    kKeywordShadowsSingleCascade = 12,
};

PPtr<Material> gCollectorMaterial;

Matrix4x4f RenderMul(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    MultiplyMatrices4x4(a, b, out);
    return out;
}

// Makes a face (or all faces, -1) of the map the target, drawn the right way up: shadow maps keep the
// texture-space layout the world-to-shadow matrices and cube directions address.
void SetShadowTarget(GfxDevice& device, RenderTexture* texture, int face)
{
    RenderTexture::SetActive(texture, 0, face);
    device.SetInvertProjectionMatrix(false);
}

float RenderFadeBucket(float fade) { return std::floor(fade * 16.0f); }

bool RenderSameFade(float a, float b)
{
    if ((a < 0.0f) != (b < 0.0f) || (a == 0.0f) != (b == 0.0f))
        return false;
    if (a > 0.0f)
        return RenderFadeBucket(a) == RenderFadeBucket(b);
    return std::fabs(a - b) <= 1e-6f;
}

void RenderShadowCasters(ShadowMapJobHeader& header, int view)
{
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    std::vector<ShadowDrawItem> items;
    BuildShadowDrawItems(header, view, items);
    device.GetFrameStats().shadowCasterDraws += int32_t(items.size());
    if (items.empty())
        return;
    device.SetGlobalDepthBias(1.0f, 1.0f);
    SetBatchLODFade(device, 0.0f);
    BatchRenderer batch;
    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    const int biasName = PropertyNameToIndex("zorvo_LightShadowBias");
    Vector4f savedBias(0, 0, 0, 0);
    if (const float* v = globals.sheet != nullptr ? Quillon::GetVectorProperty(nullptr, globals, biasName) : nullptr)
        savedBias = Vector4f(v[0], v[1], v[2], v[3]);
    bool first = true;
    uint64_t lastKey = 0;
    uint32_t lastCustom = 0;
    float lastFade = 0.0f;
    bool twoSided = false;
    const Quillon::ChannelAssigns* channels = nullptr;
    for (const ShadowDrawItem& draw : items)
    {
        const ShadowCasterItem& item = header.items[draw.item];
        const ShadowCasterPass& pass = header.passes[size_t(draw.pass)];
        BaseRenderer* renderer = header.casters[size_t(item.casterIndex)].renderer;
        const uint32_t custom = renderer->GetCustomPropertiesHash();
        const bool continues = !first && (draw.key >> 32) == (lastKey >> 32) && custom == lastCustom && RenderSameFade(item.lodFade, lastFade);
        if (continues)
        {
            if (pass.shader->IsBatchingDisabled(item.lodFade != 0.0f ? 1 : 0))
                batch.Flush();
        }
        else
        {
            batch.Flush();
            SetBatchLODFade(device, item.lodFade);
            const bool sided = (draw.key >> 63) != 0;
            if (first || sided != twoSided)
                device.SetForceCullMode(sided ? 0 : -1);
            twoSided = sided;
            const RendererType kind = renderer->GetRendererType();
            const bool noNormalBias = kind >= kRendererLegacyParticle && kind <= kRendererParticleSystem;
            if (noNormalBias)
                SetGlobalShaderVector("zorvo_LightShadowBias", Vector4f(savedBias.x, savedBias.y, 0.0f, savedBias.w));
            int passIndex = 0;
            Quillon::Pass* casterPass = pass.shader->GetShadowCasterPassOfSubShader(pass.subShader, passIndex);
            if (pass.material->HashesDirty())
                pass.material->UpdateHashes();
            channels = casterPass != nullptr ? SetMaterialPass(*pass.material, pass.shader, casterPass, renderer->GetPropertyBlock()) : nullptr;
            if (noNormalBias)
                SetGlobalShaderVector("zorvo_LightShadowBias", savedBias);
            lastKey = draw.key;
            lastCustom = custom;
            lastFade = item.lodFade;
            first = false;
        }
        if (channels == nullptr)
            continue;
        const VisibleObject object = MakeVisibleObject(renderer, item.lodFade);
        int passIndex = 0;
        batch.Add(renderer, object, pass.subMesh, pass.shader->GetShadowCasterPassOfSubShader(pass.subShader, passIndex), channels, true);
    }
    batch.Flush();
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
    device.SetGlobalDepthBias(0.0f, 0.0f);
    device.SetForceCullMode(-1);
}

void RenderClearShadowTarget(GfxDevice& device)
{
    device.Clear(kClearColor | kClearDepth | kClearStencil, ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
}
} // namespace

uint64_t MakeShadowDrawKey(bool twoSided, uint32_t stateKey, uint32_t meshKey, float depth)
{
    const float d = depth < 0.0f ? 0.0f : depth > 1.0f ? 1.0f : depth;
    return (uint64_t(twoSided ? 1 : 0) << 63) | (uint64_t(stateKey & 0x7FFFFFFFu) << 32) | (uint64_t(meshKey & 0xFFFFu) << 16) |
           uint64_t(uint32_t(d * 16383.0f) & 0x3FFFu);
}

void BuildShadowDrawItems(const ShadowMapJobHeader& header, int view, std::vector<ShadowDrawItem>& out)
{
    out.clear();
    out.reserve(header.passes.size());
    const Matrix4x4f& clip = header.data.worldToClip;
    for (size_t i = 0; i < header.items.size(); ++i)
    {
        const ShadowCasterItem& item = header.items[i];
        if ((item.mask & (1u << view)) == 0)
            continue;
        const BaseRenderer* renderer = header.casters[size_t(item.casterIndex)].renderer;
        const Vector4f p = clip.MultiplyVector4(Vector4f(item.box->m_Center.x, item.box->m_Center.y, item.box->m_Center.z, 1.0f));
        const float depth = p.w != 0.0f ? p.z / p.w : 0.0f;
        const bool twoSided = renderer->GetCastShadows() == kShadowCastingTwoSided;
        for (size_t k = item.firstPass; k < item.endPass; ++k)
        {
            Material* material = header.passes[k].material;
            if (material->HashesDirty())
                material->UpdateHashes();
            out.push_back(ShadowDrawItem{MakeShadowDrawKey(twoSided, material->GetStateKeyHash(), renderer->GetMeshSortKey(), depth),
                                         uint32_t(i), uint64_t(k)});
        }
    }
    SortShadowDrawItems(out);
}

void SortShadowDrawItems(std::vector<ShadowDrawItem>& items)
{
    // Signed comparison: two-sided casters (top bit) come first. Draws are built in item and pass
    // order, so breaking ties by them keeps equal keys in that order without a stable sort.
    std::sort(items.begin(), items.end(), [](const ShadowDrawItem& a, const ShadowDrawItem& b) {
        if (a.key != b.key)
            return int64_t(a.key) < int64_t(b.key);
        return a.item != b.item ? a.item < b.item : a.pass < b.pass;
    });
}

RenderTexture* RenderShadowMap(ShadowMapJobHeader& header, RenderLoopContext* context)
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (pool == nullptr || !IsGfxDeviceCreated())
        return nullptr;
    RenderTexture* texture = pool->Get(header.width, header.height, 1, header.format, header.cube ? kTempRTCubeMap : 0, 1, 1);
    if (texture == nullptr)
        return nullptr;
    texture->SetName("Shadowmap");
    // The caller's target is made active again when the map is drawn.
    RenderTexture* previousTarget = RenderTexture::GetActive();
    const GraphicsCaps& caps = gGraphicsCaps;
    const bool bilinear = header.format == kRTFormatShadowMap &&
                          (caps.shadowMapAlwaysFiltered ||
                           ((caps.hasShadowCollectorPass || header.shadowType == 2) && !caps.shadowMapNeverFiltered));
    texture->SetFilterMode(bilinear ? 1 : 0);
    texture->ApplySettings();
    if (!texture->IsCreated() && !texture->Create())
    {
        pool->Release(texture);
        return nullptr;
    }
    header.texture = texture;
    if (!header.fence.IsEmpty())
        CompleteJob(header.fence);

    GfxDevice& device = GetGfxDevice();
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    const bool backface = device.GetUserBackfaceMode();
    device.SetUserBackfaceMode(header.lightType == kLightPoint);
    const bool invert = device.GetInvertProjectionMatrix();
    Light* light = header.light != nullptr ? header.light->light : nullptr;
    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    const int projectionParams = PropertyNameToIndex("_ShadowProjectionParams");
    auto setProjectionParams = [&](float n, float f) {
        if (globals.sheet != nullptr)
        {
            const float v[4] = {0.0f, n, f, 0.0f};
            globals.sheet->SetVector(projectionParams, v);
        }
    };
    // A point light's casters write distances into the cube: their pass variant is the cube one
    // whatever keywords the caller left set (the deferred light pass turns shadow keywords off first).
    ShaderKeywordSet& keywords = globals.keywords;
    const bool cubeKeyword = keywords.IsEnabled(kKeywordShadowsCube);
    if (header.lightType == kLightPoint)
        keywords.Enable(kKeywordShadowsCube);
    else
        keywords.Disable(kKeywordShadowsCube);
    const Vector3f p = header.lightPosition;
    if (header.lightType == kLightPoint)
    {
        SetGlobalShaderVector("_LightPositionRange", Vector4f(p.x, p.y, p.z, header.range != 0.0f ? 1.0f / header.range : 0.0f));
        SetGlobalShaderVector("_WorldSpaceLightPos0", Vector4f(p.x, p.y, p.z, 1.0f));
        const float n = std::min(header.range * 0.01f, 0.01f), f = header.range * 1.01f;
        for (int face = 0; face < 6; ++face)
        {
            SetShadowTarget(device, texture, face);
            RenderClearShadowTarget(device);
            if (face == 0 && light != nullptr)
                ExecuteLightCommandBuffers(*light, kLightEventBeforeShadowMap, context);
            device.SetProjectionMatrix(header.faceProjection[face]);
            device.SetViewMatrix(header.faceView[face]);
            CullingPlane planes[kPlaneFrustumCount];
            ExtractFrustumPlanes(RenderMul(header.faceProjection[face], header.faceView[face]), planes);
            for (ShadowCasterItem& item : header.items)
            {
                bool inside = true;
                for (int i = 0; i < 4 && inside; ++i)
                {
                    const CullingPlane& q = planes[i];
                    const AABB& b = *item.box;
                    const float r = std::fabs(q.x) * b.m_Extent.x + std::fabs(q.y) * b.m_Extent.y + std::fabs(q.z) * b.m_Extent.z;
                    inside = q.Distance(b.m_Center) + r >= 0.0f;
                }
                item.mask = inside ? 1u : 0u;
            }
            setProjectionParams(n, f);
            RenderShadowCasters(header, 0);
        }
    }
    else if (header.lightType == kLightDirectional)
    {
        const Vector3f d = header.lightDirection;
        SetGlobalShaderVector("_WorldSpaceLightPos0", Vector4f(d.x, d.y, d.z, 0.0f));
        SetShadowTarget(device, texture, -1);
        RenderClearShadowTarget(device);
        if (light != nullptr)
            ExecuteLightCommandBuffers(*light, kLightEventBeforeShadowMap, context);
        const bool soft = header.shadowType == 2 && caps.shaderLevel >= 30 && caps.hasShadowCollectorPass && IsSoftShadowFilterAvailable();
        const float normalBias = soft ? 2.5f * header.normalBias : header.normalBias;
        for (int row = 0; row < header.cascadeRows; ++row)
            for (int column = 0; column < header.cascadeColumns; ++column)
            {
                const int k = row * header.cascadeColumns + column;
                const ShadowCascade& cascade = header.cascades[k];
                if (!cascade.enabled)
                    continue;
                device.SetProjectionMatrix(cascade.projection);
                device.SetViewMatrix(cascade.view);
                const float p22 = device.GetProjectionMatrix().Get(2, 2);
                SetGlobalShaderVector("zorvo_LightShadowBias", Vector4f(-(header.bias * p22), 1.0f,
                                                                        normalBias * std::max(cascade.texelSize[0], cascade.texelSize[1]), 0.0f));
                setProjectionParams(cascade.projectionNear, cascade.projectionFar);
                const int x = column * header.tileWidth, y = row * header.tileHeight;
                if (header.cascadeCount == 1)
                    device.SetViewport(RectInt{x + 1, y + 1, header.tileWidth - 2, header.tileHeight - 2});
                else
                    device.SetViewport(RectInt{x, y, header.tileWidth, header.tileHeight});
                RenderShadowCasters(header, k);
            }
    }
    else
    {
        SetGlobalShaderVector("_WorldSpaceLightPos0", Vector4f(p.x, p.y, p.z, 1.0f));
        SetShadowTarget(device, texture, -1);
        RenderClearShadowTarget(device);
        if (light != nullptr)
            ExecuteLightCommandBuffers(*light, kLightEventBeforeShadowMap, context);
        device.SetProjectionMatrix(header.spotProjection);
        device.SetViewMatrix(header.spotView);
        const float bias = caps.clipDepthMinusOneToOne ? 2.0f * header.bias : header.bias;
        SetGlobalShaderVector("zorvo_LightShadowBias", Vector4f(bias, 0.0f, 0.0f, 0.0f));
        setProjectionParams(header.range * 0.04f, header.range);
        RenderShadowCasters(header, 0);
    }
    if (cubeKeyword)
        keywords.Enable(kKeywordShadowsCube);
    else
        keywords.Disable(kKeywordShadowsCube);
    device.SetUserBackfaceMode(backface);
    device.SetInvertProjectionMatrix(invert);
    if (light != nullptr)
        ExecuteLightCommandBuffers(*light, kLightEventAfterShadowMap, context);
    device.SetWireframe(wireframe);
    RenderTexture::SetActive(previousTarget);
    return texture;
}

// ---- Receivers

void ShadowMapResultFromJob(const ShadowMapJobHeader& header, RenderTexture* texture, ShadowMapResult& out)
{
    out.texture = texture;
    for (int i = 0; i < 4; ++i)
    {
        out.worldToShadow[i] = header.worldToShadow[i];
        out.splitSpheres[i] = header.splitSpheres[i];
    }
    std::copy(header.splitDistances, header.splitDistances + 5, out.splitDistances);
    out.cascadeCount = header.cascadeCount;
}

bool IsSoftShadowFilterAvailable()
{
    const ShadowQuality q = GetCurrentShadowQuality();
    return !gGraphicsCaps.noSoftShadows && q.shadows == 2 && q.shadowDistance > 0.0f;
}

void SetNoShadowKeywords(ShaderKeywordSet& keywords)
{
    for (int k = kKeywordShadowsOff; k <= kKeywordShadowsSingleCascade; ++k)
        keywords.Disable(k);
    keywords.Enable(kKeywordShadowsOff);
}

void SetShadowKeywords(ShaderKeywordSet& keywords, int lightType, int shadowType, bool screen, bool soft)
{
    keywords.Disable(kKeywordShadowsOff);
    keywords.Disable(kKeywordShadowsSoft);
    keywords.Disable(kKeywordShadowsNative);
    if (shadowType == 2 && soft)
        keywords.Enable(kKeywordShadowsSoft);
    if (lightType == kLightDirectional && shadowType != 0 && GetCurrentShadowQuality().shadowProjection == 1)
        keywords.Enable(kKeywordShadowsSplitSpheres);
    else
    {
        keywords.Disable(kKeywordShadowsOff);
        keywords.Disable(kKeywordShadowsSplitSpheres);
        keywords.Disable(kKeywordShadowsNative);
    }
    keywords.Disable(kKeywordShadowsOff);
    keywords.Disable(kKeywordShadowsDepth);
    keywords.Disable(kKeywordShadowsScreen);
    keywords.Disable(kKeywordShadowsCube);
    keywords.Disable(kKeywordShadowsNative);
    const GraphicsCaps& caps = gGraphicsCaps;
    if (screen)
    {
        keywords.Enable(kKeywordShadowsScreen);
        if (caps.hasNativeShadowMaps && !caps.hasShadowCollectorPass)
            keywords.Enable(kKeywordShadowsNative);
    }
    else if (lightType == kLightPoint)
        keywords.Enable(kKeywordShadowsCube);
    else
    {
        keywords.Enable(kKeywordShadowsDepth);
        if (caps.hasNativeShadowMaps)
            keywords.Enable(kKeywordShadowsNative);
    }
}

void SetShadowReceiverParams(const ShadowMapResult& result)
{
    SetGlobalShaderMatrix("_World2Shadow1", result.worldToShadow[1]);
    SetGlobalShaderMatrix("_World2Shadow2", result.worldToShadow[2]);
    SetGlobalShaderMatrix("_World2Shadow3", result.worldToShadow[3]);
    const float* d = result.splitDistances;
    SetGlobalShaderVector("_LightSplitsNear", Vector4f(d[0], d[1], d[2], d[3]));
    SetGlobalShaderVector("_LightSplitsFar", Vector4f(d[1], d[2], d[3], d[4]));
    static const char* const kSpheres[4] = {"zorvo_ShadowSplitSpheres0", "zorvo_ShadowSplitSpheres1", "zorvo_ShadowSplitSpheres2",
                                            "zorvo_ShadowSplitSpheres3"};
    for (int i = 0; i < 4; ++i)
        SetGlobalShaderVector(kSpheres[i], result.splitSpheres[i]);
    SetGlobalShaderVector("zorvo_ShadowSplitSqRadii",
                          Vector4f(result.splitSpheres[0].w, result.splitSpheres[1].w, result.splitSpheres[2].w, result.splitSpheres[3].w));
    float s[4];
    for (int i = 0; i < 4; ++i)
        s[i] = Magnitude(Vector3f(result.worldToShadow[i].Get(0, 0), result.worldToShadow[i].Get(1, 0), result.worldToShadow[i].Get(2, 0))) + 1e-6f;
    SetGlobalShaderVector("zorvo_ShadowCascadeScales", Vector4f(1.0f, s[0] / s[1], s[0] / s[2], s[0] / s[3]));
    ShaderKeywordSet& keywords = Quillon::GetGlobalShaderProperties().keywords;
    if (result.cascadeCount <= 1)
        keywords.Enable(kKeywordShadowsSingleCascade);
    else
        keywords.Disable(kKeywordShadowsSingleCascade);
}

void SetupShadowSamplingConstants(const ShadowMapResult& result, const Light& light, const ShadowCullData& data)
{
    BuiltinTextures::SetGlobalTexture("_ShadowMapTexture", result.texture);
    SetGlobalShaderMatrix("_World2Shadow", result.worldToShadow[0]);
    if (light.GetType() == kLightPoint)
    {
        const Vector3f p = light.GetWorldPosition();
        SetGlobalShaderVector("_LightPositionRange", Vector4f(p.x, p.y, p.z, light.GetRange() != 0.0f ? 1.0f / light.GetRange() : 0.0f));
    }
    Vector4f fade;
    ComputeShadowFadeParams(data.farClip, fade, light.GetShadowStrength(), data.shadowDistance, data.shadowDistance);
    SetGlobalShaderVector("_LightShadowData", fade);
    Vector4f centre;
    float distance = 0.0f, radius = 0.0f;
    ComputeShadowFadeCenter(data, centre, distance, radius);
    SetGlobalShaderVector("zorvo_ShadowFadeCenterAndType", centre);
    const int w = result.texture != nullptr ? result.texture->GetWidth() : 1, h = result.texture != nullptr ? result.texture->GetHeight() : 1;
    const float u = 0.5f / float(std::max(w, 1)), v = 0.5f / float(std::max(h, 1));
    SetGlobalShaderVector("_ShadowOffsets0", Vector4f(-u, -v, 0, 0));
    SetGlobalShaderVector("_ShadowOffsets1", Vector4f(u, -v, 0, 0));
    SetGlobalShaderVector("_ShadowOffsets2", Vector4f(-u, v, 0, 0));
    SetGlobalShaderVector("_ShadowOffsets3", Vector4f(u, v, 0, 0));
}

RenderTexture* CollectScreenSpaceShadows(Camera& camera, Light& light, RenderTexture* shadowMap, int shadowType, RenderLoopContext* context)
{
    Material* material =
        GetInternalMaterial("Hidden/Internal-PrePassCollectShadows", "Internal-PrePassCollectShadows.shader", gCollectorMaterial);
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (material == nullptr || material->GetShader() == nullptr || pool == nullptr || !IsGfxDeviceCreated())
        return nullptr;
    ShaderKeywordSet& keywords = Quillon::GetGlobalShaderProperties().keywords;
    SetShadowKeywords(keywords, kLightDirectional, shadowType, false, false);
    RenderTexture* screen = pool->Get(-1, -1, 0, kRTFormatARGB32, 0, 1, 1);
    if (screen == nullptr)
        return nullptr;
    screen->SetName("Screenspace ShadowMap");
    RenderTexture* previousTarget = RenderTexture::GetActive();
    GfxDevice& device = GetGfxDevice();
    DeviceMatricesGuard matrices(device);
    RenderTexture::SetActive(screen, 0, -1);
    device.Clear(kClearColor, ColorRGBAf(1, 0, 1, 0), 1.0f, 0);
    LoadFullScreenOrthoMatrix(0, device, -1.0f, 100.0f);
    material->SetTexture(PropertyNameToIndex("_ShadowMapTexture"), shadowMap != nullptr ? shadowMap->GetInstanceID() : 0);
    ExecuteLightCommandBuffers(light, kLightEventBeforeScreenspaceMask, context);
    Shader* shader = material->GetShader();
    int subShader = 0;
    if (shadowType == 2 && IsSoftShadowFilterAvailable() && gGraphicsCaps.shaderLevel >= 30)
    {
        const int found = shader->FindSubShaderWithTagValue(Quillon::GetShaderTagID("ShadowmapFilter"), Quillon::GetShaderTagID("PCF_5x5"));
        subShader = found >= 0 ? found : 0;
    }
    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    if (material->SetPass(0, globals, subShader) != nullptr && !material->LastPassSkipped())
    {
        ApplyGfxShaderValues(material->GetProperties(), globals);
        const float far = camera.GetFar();
        Matrix4x4f flip;
        flip.SetScale(Vector3f(1, 1, -1));
        const Matrix4x4f m = RenderMul(flip, camera.GetViewMatrix());
        static const float kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        device.ImmediateBegin(kPrimitiveQuads, GetGfxShaderChannelAssigns());
        for (const float* c : kCorners)
        {
            const Vector3f corner = m.MultiplyPoint3(camera.ViewportToWorldPoint(Vector3f(c[0], c[1], far)));
            device.ImmediateTexCoordAll(c[0], c[1], 0.0f);
            device.ImmediateNormal(corner.x, corner.y, corner.z);
            device.ImmediateVertex(c[0], c[1], 0.1f);
        }
        device.ImmediateEnd();
    }
    if (!camera.IsStereoEnabled() && shadowMap != nullptr)
        pool->Release(shadowMap);
    SetShadowKeywords(keywords, kLightDirectional, shadowType, true, true);
    ExecuteLightCommandBuffers(light, kLightEventAfterScreenspaceMask, context);
    RenderTexture::SetActive(previousTarget);
    return screen;
}

// ---- Cache

ShadowMapCache* ShadowMapCache::Create() { return new ShadowMapCache(); }
void ShadowMapCache::Destroy(ShadowMapCache* cache) { delete cache; }

ShadowMapResult* ShadowMapCache::Find(ShadowMapCache* cache, const Light* light)
{
    if (cache == nullptr)
        return nullptr;
    auto it = cache->m_Entries.find(light != nullptr ? light->GetInstanceID() : 0);
    return it != cache->m_Entries.end() ? &it->second : nullptr;
}

bool ShadowMapCache::Insert(ShadowMapCache* cache, const ShadowMapResult& result, const Light* light)
{
    if (cache == nullptr)
        return false;
    return cache->m_Entries.emplace(light != nullptr ? light->GetInstanceID() : 0, result).second;
}

void ShadowMapCache::Clear(ShadowMapCache* cache)
{
    if (cache == nullptr)
        return;
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    for (auto& entry : cache->m_Entries)
        if (entry.second.texture != nullptr && pool != nullptr)
            pool->Release(entry.second.texture);
    cache->m_Entries.clear();
}
