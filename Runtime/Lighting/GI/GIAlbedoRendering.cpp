#include "Runtime/Lighting/GI/GIAlbedoRendering.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/EnlightenSceneMapping.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/Lighting/GI/EnlightenRuntimeManager.h"
#include "Runtime/Lighting/GI/GIDataFiles.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/ShaderBridge/GfxShaderDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/ITerrainManager.h"
#include "Runtime/Textures/Image/ImageDescriptor.h"
#include "Runtime/Utilities/Log.h"

namespace
{
// The light mode of a meta pass (the render loop's pass kind 11).
constexpr int kMetaPassLightMode = 11;

enum class RenderMode
{
    kAlbedo,
    kEmission,
};

void SetGlobalFloat(const char* name, float value)
{
    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    if (globals.sheet != nullptr)
        globals.sheet->SetFloat(PropertyNameToIndex(name), value);
}

// The terrain system's view of a terrain object (its classes live above this module).
const Terrain& AsTerrain(const Object& object)
{
    return *reinterpret_cast<const Terrain*>(&object);
}

struct MaterialDraw
{
    Material* material;
    int subMesh;
};

void DrawRenderers(const GIRendererRecord* records, size_t count, uint32_t metaFlags, RenderMode mode)
{
    Material* defaultMaterial = Material::GetDefault();
    const int defaultPass = defaultMaterial != nullptr ? GetMetaPassIndex(*defaultMaterial) : -1;
    const GIMetaInputs inputs = ComputeGIMetaInputs(metaFlags, mode == RenderMode::kAlbedo);
    SetGlobalShaderVector("zorvo_MetaVertexControl", inputs.vertexControl);
    SetGlobalShaderVector("zorvo_MetaFragmentControl", inputs.fragmentControl);
    SetGlobalFloat("zorvo_OneOverOutputBoost", inputs.oneOverOutputBoost);
    SetGlobalFloat("zorvo_MaxOutputValue", inputs.maxOutputValue);
    SetGlobalFloat("zorvo_UseLinearSpace", inputs.useLinearSpace);

    ITerrainManager* terrains = GetITerrainManager();
    std::vector<MaterialDraw> draws;
    for (size_t r = 0; r < count; ++r)
    {
        const GIRendererRecord& record = records[r];
        draws.clear();
        Mesh* mesh = nullptr;
        Mesh* streams = nullptr;
        Material* terrainMaterial = nullptr;
        int32_t chunkProperty = -1;
        if (MeshRenderer* renderer = FindMeshRenderer(record.instanceID))
        {
            mesh = renderer->GetCachedMesh();
            streams = renderer->GetAdditionalVertexStreams();
            for (int i = 0; i < renderer->GetMaterialCount(); ++i)
                if (Material* material = renderer->GetMaterial(i))
                    draws.push_back({material, renderer->GetSubsetIndex(i)});
        }
        else if (Object* terrain = FindTerrain(record.instanceID); terrain != nullptr && terrains != nullptr)
        {
            terrainMaterial = terrains->GetTerrainBaseMapMaterial(AsTerrain(*terrain));
            mesh = terrains->GetTerrainQuadMesh(AsTerrain(*terrain));
            if (terrainMaterial != nullptr)
            {
                chunkProperty = terrains->GetMainTexPropertyName().index;
                terrainMaterial->SetTextureScale(chunkProperty, record.terrainST.x, record.terrainST.y);
                terrainMaterial->SetTextureOffset(chunkProperty, record.terrainST.z, record.terrainST.w);
                draws.push_back({terrainMaterial, 0});
            }
        }
        if (mesh != nullptr && !draws.empty())
        {
            SetGlobalShaderVector("zorvo_LightmapST", record.lightmapST);
            SetGlobalShaderVector("zorvo_DynamicLightmapST", record.lightmapST);
            for (const MaterialDraw& draw : draws)
            {
                Material* material = draw.material;
                int pass = GetMetaPassIndex(*material);
                if (pass < 0)
                {
                    material = defaultMaterial;
                    pass = defaultPass;
                }
                if (material == nullptr || pass < 0)
                {
                    ConsolePrintf("GI: material does not have Meta pass, and could not find default material. Object will not be affecting GI.\n");
                    continue;
                }
                if (mode == RenderMode::kEmission && !(((metaFlags & kGIMetaRealtimeEmissive) != 0 && IsRealtimeEmissive(*material)) ||
                                                       ((metaFlags & kGIMetaBakedEmissive) != 0 && IsBakedEmissive(*material))))
                    continue;
                Shader* shader = material->GetShader();
                Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
                if (material->SetPass(pass, globals, shader != nullptr ? shader->GetActiveSubShaderIndex() : 0) == nullptr ||
                    material->LastPassSkipped())
                    continue;
                ApplyGfxShaderValues(material->GetProperties(), globals);
                if (const Quillon::ChannelAssigns* channels = GetGfxShaderChannelAssigns())
                    DrawUtil::DrawMeshRaw(*channels, *mesh, draw.subMesh, streams);
            }
        }
        if (terrainMaterial != nullptr)
        {
            terrainMaterial->SetTextureScale(chunkProperty, 1.0f, 1.0f);
            terrainMaterial->SetTextureOffset(chunkProperty, 0.0f, 0.0f);
        }
    }
}

// Renders the records into a W x H RGBA8 image (rows from the bottom of lightmap space).
bool RenderImage(RenderMode mode, int width, int height, const GIRendererRecord* records, size_t count, uint32_t metaFlags,
                 std::vector<uint8_t>& image)
{
    if (width <= 0 || height <= 0)
        return false;
    image.assign(size_t(width) * size_t(height) * 4, 0);
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    RenderTexture* target = pool != nullptr ? pool->Get(width, height, 0, 0, 0, mode == RenderMode::kEmission ? 1 : 0, 1) : nullptr;
    if (target == nullptr)
        return false;
    GfxDevice& device = GetGfxDevice();
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
        device.BeginFrame();
    const bool srgbWrite = device.GetSRGBWrite();
    device.SetSRGBWrite(target->GetSRGBReadWrite());
    RenderTexture::SetActive(target);
    device.Clear(7, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);

    const Matrix4x4f projection = device.GetProjectionMatrix(), view = device.GetViewMatrix(), world = device.GetWorldMatrix();
    const bool invert = device.GetInvertProjectionMatrix();
    device.SetInvertProjectionMatrix(false);
    Matrix4x4f ortho;
    ortho.SetOrtho(0, 1, 0, 1, -1, 1);
    device.SetProjectionMatrix(ortho);
    device.SetViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrix(Matrix4x4f::identity);

    DrawRenderers(records, count, metaFlags, mode);
    // The second pass lays the triangles' edges over the first so that thin charts keep their texels;
    // a device without a wireframe mode draws the triangles filled again.
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(true);
    DrawRenderers(records, count, metaFlags, mode);
    device.SetWireframe(wireframe);

    ImageDescriptor readback = ImageView(5, width, height, width * 4, image.data());
    const bool read = device.ReadbackImage(readback, 0, 0, width, height, 0, 0);

    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
    device.SetInvertProjectionMatrix(invert);
    RenderTexture::SetActive(nullptr);
    pool->Release(target);
    if (beganFrame)
        device.EndFrame();
    // ARGB as read back -> RGBA.
    for (size_t i = 0; i < image.size(); i += 4)
    {
        const uint8_t a = image[i];
        image[i] = image[i + 1];
        image[i + 1] = image[i + 2];
        image[i + 2] = image[i + 3];
        image[i + 3] = a;
    }
    device.SetSRGBWrite(srgbWrite);
    return read;
}

bool HasUsableDevice()
{
    GfxDevice* device = IsGfxDeviceCreated() ? GetGfxDevicePtr() : nullptr;
    return device != nullptr && device->GetRenderer() != RendererNull;
}

bool RenderAndPostProcess(RenderMode mode, int width, int height, const GIRendererRecord* records, size_t count, uint8_t* destination,
                          int reductionSteps, int fillPasses, uint32_t metaFlags, bool postProcess, const ChartMap* chartMap)
{
    std::vector<uint8_t> image;
    if (destination == nullptr || !RenderImage(mode, width, height, records, count, metaFlags, image))
        return false;
    PostProcessGIImage(image.data(), width, height, destination, reductionSteps, fillPasses, chartMap, postProcess);
    return true;
}
} // namespace

GIMetaInputs ComputeGIMetaInputs(uint32_t metaFlags, bool albedoMode)
{
    GIMetaInputs inputs;
    inputs.vertexControl = (metaFlags & kGIMetaBakedUVs) != 0 ? Vector4f(1, 0, 0, 0) : Vector4f(0, 1, 0, 0);
    const bool albedo = (metaFlags & kGIMetaAlbedo) != 0 || albedoMode;
    const bool emission = (metaFlags & (kGIMetaRealtimeEmissive | kGIMetaBakedEmissive)) != 0;
    inputs.fragmentControl = Vector4f(albedo ? 1.0f : 0.0f, emission ? 1.0f : 0.0f, 0, 0);
    const float boost = GetGISettings().m_AlbedoBoost;
    inputs.oneOverOutputBoost = 1.0f / boost;
    inputs.maxOutputValue = 0.97f;
    inputs.useLinearSpace = ::GetActiveColorSpace() == 1 ? 1.0f : 0.0f;
    return inputs;
}

bool RenderGIAlbedo(int width, int height, const GIRendererRecord* records, size_t recordCount, uint8_t* destination,
                    int reductionSteps, int fillPasses, uint32_t metaFlags, bool postProcess, const ChartMap* chartMap)
{
    if (!HasUsableDevice())
    {
        LogMessage("Error: Global Illumination requires a graphics device to render albedo.", 0, "", 0, kModeError, 0);
        return false;
    }
    return RenderAndPostProcess(RenderMode::kAlbedo, width, height, records, recordCount, destination, reductionSteps, fillPasses,
                                metaFlags, postProcess, chartMap);
}

bool RenderGIEmission(int width, int height, const GIRendererRecord* records, size_t recordCount, uint8_t* destination,
                      int reductionSteps, int fillPasses, uint32_t metaFlags, bool postProcess, const ChartMap* chartMap)
{
    return RenderAndPostProcess(RenderMode::kEmission, width, height, records, recordCount, destination, reductionSteps, fillPasses,
                                metaFlags, postProcess, chartMap);
}

void FillGIImagePass(const uint8_t* source, uint8_t* destination, int width, int height, const ChartMap* chartMap)
{
    // A chart map of another size does not describe this image: fill without charts.
    const int32_t* charts = chartMap != nullptr && chartMap->data != nullptr && chartMap->width == width && chartMap->height == height
                                ? chartMap->data
                                : nullptr;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const size_t at = size_t(y) * size_t(width) + size_t(x);
            const uint8_t* texel = source + at * 4;
            uint8_t* out = destination + at * 4;
            if (texel[3] != 0)
            {
                std::memcpy(out, texel, 4);
                continue;
            }
            int k = 0;
            float alphaSum = 0.0f, colour[3] = {0, 0, 0};
            for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, height - 1); ++ny)
                for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, width - 1); ++nx)
                {
                    const size_t n = size_t(ny) * size_t(width) + size_t(nx);
                    if (charts != nullptr && charts[n] != charts[at])
                        continue;
                    const uint8_t* neighbour = source + n * 4;
                    if (neighbour[3] == 0)
                        continue;
                    const float alpha = float(neighbour[3]) / 255.0f;
                    ++k;
                    alphaSum += alpha;
                    for (int c = 0; c < 3; ++c)
                        colour[c] += float(neighbour[c]) / 255.0f * alpha;
                }
            if (k == 0)
            {
                std::memset(out, 0, 4);
                continue;
            }
            for (int c = 0; c < 3; ++c)
                out[c] = uint8_t(std::min(colour[c] / alphaSum * 255.0f, 255.0f));
            out[3] = uint8_t(std::min(alphaSum / float(k) * 255.0f, 255.0f));
        }
}

void ReduceGIImage2x2(uint8_t* texels, int width, int height)
{
    const int w = width / 2, h = height / 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c)
            {
                auto at = [&](int sx, int sy) { return unsigned(texels[(size_t(sy) * size_t(width) + size_t(sx)) * 4 + size_t(c)]); };
                const unsigned sum = at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1);
                // Row by row from the start: the texels written never lie ahead of those still read.
                texels[(size_t(y) * size_t(w) + size_t(x)) * 4 + size_t(c)] = uint8_t(sum >> 2);
            }
}

void PostProcessGIImage(const uint8_t* image, int width, int height, uint8_t* destination, int reductionSteps, int fillPasses,
                        const ChartMap* chartMap, bool postProcess)
{
    const size_t bytes = size_t(width) * size_t(height) * 4;
    if (!postProcess)
    {
        std::memcpy(destination, image, bytes);
        return;
    }
    std::vector<uint8_t> a(image, image + bytes), b(bytes, 0);
    for (int i = 0; i < fillPasses; ++i)
    {
        FillGIImagePass(a.data(), b.data(), width, height, chartMap);
        a.swap(b);
    }
    int w = width, h = height;
    for (int i = 0; i < reductionSteps; ++i)
    {
        ReduceGIImage2x2(a.data(), w, h);
        w /= 2;
        h /= 2;
    }
    std::memcpy(destination, a.data(), size_t(w) * size_t(h) * 4);
}

Object* FindObjectNoLoad(int32_t instanceID)
{
    return instanceID != 0 ? FindObjectInRegistry(instanceID) : nullptr;
}

MeshRenderer* FindMeshRenderer(int32_t instanceID)
{
    Object* object = FindObjectNoLoad(instanceID);
    return object != nullptr && object->GetClassID() == ClassID_MeshRenderer ? static_cast<MeshRenderer*>(object) : nullptr;
}

Vector4f ApplyTerrainChunkDynamicUVST(const Vector4f& s, const Vector4f& c)
{
    return Vector4f(s.x * c.x, s.y * c.y, s.z + s.x * c.z, s.w + s.y * c.w);
}

Object* FindTerrain(int32_t instanceID)
{
    Object* object = FindObjectNoLoad(instanceID);
    return object != nullptr && object->GetClassID() == ClassID_Terrain ? object : nullptr;
}

Light* FindLight(int32_t instanceID)
{
    Object* object = FindObjectNoLoad(instanceID);
    return object != nullptr && object->GetClassID() == ClassID_Light ? static_cast<Light*>(object) : nullptr;
}

int GetMetaPassIndex(const Material& material)
{
    const Shader* shader = material.GetShader();
    const Quillon::RuntimeShader* form = shader != nullptr ? shader->GetParsedForm() : nullptr;
    if (form == nullptr || form->subShaders.empty())
        return -1;
    const Quillon::SubShader& sub = form->GetActiveSubShader();
    for (int i = sub.GetPassCount() - 1; i >= 0; --i)
        if (sub.passes[size_t(i)]->state.lightMode == kMetaPassLightMode)
            return i;
    return -1;
}

bool IsRealtimeEmissive(const Material& material)
{
    const uint32_t flags = material.GetLightmapFlags();
    return (flags & 1) != 0 && (flags & 4) == 0;
}

bool IsBakedEmissive(const Material& material)
{
    const uint32_t flags = material.GetLightmapFlags();
    return (flags & 2) != 0 && (flags & 4) == 0;
}

bool RenderSystemAlbedoAndEmission(const Geo::GeoGuid& system, bool includeBakedEmissive)
{
    EnlightenRuntimeManager* manager = GetEnlightenRuntimeManager();
    LightmapSettings* settings = GetLightmapSettings();
    if (manager == nullptr || settings == nullptr)
        return false;
    const Hash128 dataHash = manager->FindDataHash(system);
    RadiosityData* data = manager->GetGIData().FindSystemData(dataHash);
    if (data == nullptr)
        return false;
    uint8_t* albedo = GIDataRepository::GetAlbedoTexels(*data);
    uint8_t* emission = GIDataRepository::GetEmissiveTexels(*data);
    int32_t w = 0, h = 0;
    if (albedo == nullptr || emission == nullptr || !GIDataRepository::GetAlbedoSize(*data, w, h) || w <= 0 || h <= 0)
        return false;
    const EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
    const Hash128 systemHash = GeoGuidToHash(system);
    const int index = mapping.FindSystemIndex(systemHash);
    std::vector<GIRendererRecord> records;
    if (index >= 0)
    {
        const EnlightenRendererInformation* entries = mapping.GetRenderersOfSystem(index);
        const int count = mapping.GetRendererCountOfSystem(index);
        for (int i = 0; entries != nullptr && i < count; ++i)
        {
            GIRendererRecord record;
            record.instanceID = entries[i].renderer.GetInstanceID();
            record.lightmapST = GetRendererSTInSystem(FindMeshRenderer(record.instanceID), entries[i]);
            float chunk[4];
            Object* terrain = FindTerrain(record.instanceID);
            if (terrain != nullptr && mapping.GetTerrainChunkUVST(record.instanceID, systemHash, chunk))
            {
                record.terrainST = Vector4f(chunk[0], chunk[1], chunk[2], chunk[3]);
                // The terrain's own realtime lightmap scale-offset inside the chunk grid.
                if (ITerrainManager* terrains = GetITerrainManager())
                    record.lightmapST = ApplyTerrainChunkDynamicUVST(record.lightmapST, terrains->GetTerrainChunkDynamicUVST(AsTerrain(*terrain)));
            }
            records.push_back(record);
        }
    }
    std::vector<uint8_t> scratch(size_t(w) * size_t(h) * 4);
    const ChartMap* charts = data->chartMap;
    if (!RenderGIAlbedo(2 * w, 2 * h, records.data(), records.size(), scratch.data(), 1, 1, kGIMetaAlbedo, true, charts))
        return false;
    std::memcpy(albedo, scratch.data(), scratch.size());
    const uint32_t emissionFlags = includeBakedEmissive ? kGIMetaRealtimeEmissive | kGIMetaBakedEmissive : kGIMetaRealtimeEmissive;
    if (!RenderGIEmission(2 * w, 2 * h, records.data(), records.size(), scratch.data(), 1, 1, emissionFlags, true, charts))
        return false;
    std::memcpy(emission, scratch.data(), scratch.size());
    return true;
}
