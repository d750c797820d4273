#include "Runtime/Terrain/DetailPatchRenderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Geometry/Culling.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Renderers/IntermediateRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"

namespace
{
constexpr int kDetailMaterialHideFlags = 61;

const char* const kDetailShaderNames[kDetailRenderModeCount] = {
    "Hidden/TerrainEngine/Details/BillboardWavingDoublePass",
    "Hidden/TerrainEngine/Details/Vertexlit",
    "Hidden/TerrainEngine/Details/WavingDoublePass",
};

struct DetailPropertyIDs
{
    int32_t cutoff, mainTex, maxDistanceSqr, cameraPosition, waveAndDistance, wavingTint, cameraRight, cameraUp;
};

const DetailPropertyIDs& DetailIds()
{
    static const DetailPropertyIDs ids = {
        PropertyNameToIndex("_Cutoff"),          PropertyNameToIndex("_MainTex"),     PropertyNameToIndex("_maxDistanceSqr"),
        PropertyNameToIndex("_CameraPosition"),  PropertyNameToIndex("_WaveAndDistance"), PropertyNameToIndex("_WavingTint"),
        PropertyNameToIndex("_CameraRight"),     PropertyNameToIndex("_CameraUp"),
    };
    return ids;
}

Shader* FindDetailShader(const char* name)
{
    ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader = mapper != nullptr ? mapper->FindShader(name) : nullptr;
    if (shader != nullptr)
        return shader;
    shader = mapper != nullptr ? mapper->FindShader("Diffuse") : nullptr;
    static bool reported = false;
    if (!reported)
    {
        reported = true;
        ErrorString("Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse shader in "
                    "Graphics settings.");
    }
    return shader;
}

// Squared distance from a point to a box (0 inside).
float SqrDistanceToBox(const Vector3f& p, const AABB& box)
{
    const Vector3f lo = box.GetMin(), hi = box.GetMax();
    float sum = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float v = p[axis];
        const float d = v < lo[axis] ? lo[axis] - v : v > hi[axis] ? v - hi[axis] : 0.0f;
        sum += d * d;
    }
    return sum;
}

Vector3f NormalizeOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length < 0.00001f ? Vector3f(0, 0, 0) : v / length;
}

int PatchIndexRange(float cameraCoordinate, float size, float distance, int count, int& lo, int& hi)
{
    // Floats are clamped before they become indices (a camera far away or a NaN position).
    auto toIndex = [](float f) {
        if (!(f > -1e9f))
            return -1000000000;
        return f < 1e9f ? int(std::floor(f)) : 1000000000;
    };
    const int centre = size > 0.0f ? toIndex(float(count) * cameraCoordinate / size + 0.5f) : 0;
    const int reach = size > 0.0f ? toIndex(std::ceil(float(count) * distance / size)) + 1 : 0;
    const int64_t a = int64_t(centre) - reach, b = int64_t(centre) + reach;
    lo = int(std::min<int64_t>(count - 1, std::max<int64_t>(a, 0)));
    hi = int(std::min<int64_t>(count - 1, std::max<int64_t>(b, 0)));
    return hi - lo + 1;
}
} // namespace

DetailPatchRenderer::DetailPatchRenderer(int terrainDataID, const Vector3f& position)
    : m_TerrainData(terrainDataID), m_Position(position)
{
    for (int mode = 0; mode < kDetailRenderModeCount; ++mode)
    {
        Shader* shader = FindDetailShader(kDetailShaderNames[mode]);
        Material* material = shader != nullptr ? Material::CreateFromShader(shader, kDetailMaterialHideFlags) : nullptr;
        if (material != nullptr && material->HasProperty(DetailIds().cutoff))
            material->SetFloat(DetailIds().cutoff, 0.375f);
        m_Materials[mode] = material;
    }
}

DetailPatchRenderer::~DetailPatchRenderer()
{
    for (Material*& material : m_Materials)
    {
        if (material != nullptr)
            DestroyObjectChecked(material);
        material = nullptr;
    }
    ReleaseAllPatches();
}

void DetailPatchRenderer::DeletePatch(CachedPatch& patch)
{
    if (patch.mesh != nullptr)
        DestroyObjectChecked(patch.mesh);
    patch.mesh = nullptr;
}

void DetailPatchRenderer::ReleaseAllPatches()
{
    for (PatchMap& patches : m_Patches)
    {
        for (auto& entry : patches)
            DeletePatch(entry.second);
        patches.clear();
    }
}

void DetailPatchRenderer::ReleaseDirtyPatches()
{
    TerrainData* data = m_TerrainData;
    if (data == nullptr)
        return;
    const DetailDatabase& details = data->GetDetailDatabase();
    for (PatchMap& patches : m_Patches)
        for (auto it = patches.begin(); it != patches.end();)
        {
            if (details.IsPatchDirty(it->second.px, it->second.py))
            {
                DeletePatch(it->second);
                it = patches.erase(it);
            }
            else
                ++it;
        }
}

void DetailPatchRenderer::SetLightmapIndices(uint32_t packed)
{
    m_LightmapIndex[0] = int(packed & 0xFFFF);
    m_LightmapIndex[1] = int(packed >> 16);
}

void DetailPatchRenderer::SetLightmapScaleOffset(int which, const Vector4f& scaleOffset)
{
    m_LightmapScaleOffset[which & 1] = scaleOffset;
}

DetailPatchRenderer::CachedPatch& DetailPatchRenderer::GetPatch(int px, int py, int mode, float density)
{
    TerrainData* data = m_TerrainData;
    DetailDatabase* details = data != nullptr ? &data->GetDetailDatabase() : nullptr;
    const int key = px + py * (details != nullptr ? details->m_PatchCount : 0);
    CachedPatch& patch = m_Patches[mode][key];
    if (!patch.initialised)
    {
        patch.px = px;
        patch.py = py;
        patch.mesh = details != nullptr ? details->BuildPatchMesh(px, py, mode, m_TerrainSize, density) : nullptr;
        patch.failed = patch.mesh == nullptr;
        patch.initialised = true;
    }
    patch.lastFrame = m_Frame;
    return patch;
}

void DetailPatchRenderer::Render(Camera& camera, int layer, bool collectPatches, float distance, float density)
{
    const DetailPropertyIDs& ids = DetailIds();
    density = density >= 0.0f ? std::min(density, 1.0f) : 0.0f;
    TimeManager* time = GetTimeManagerPtr();
    TerrainData* data = m_TerrainData;
    const float strength = data != nullptr ? data->GetDetailDatabase().m_WavingGrassStrength : 0.0f;
    m_WaveTime += (time != nullptr ? time->GetDeltaTime() : 0.0f) * strength * 0.05f;
    ++m_Frame;
    if (data == nullptr)
        return;
    m_TerrainSize = data->GetHeightmap().GetSize();

    DetailDatabase& details = data->GetDetailDatabase();
    const int P = details.m_PatchCount;
    // Patches are walked by the patch count: a count that disagrees with the patch list draws nothing.
    if (P <= 0 || uint64_t(details.m_Patches.size()) != uint64_t(P) * uint64_t(P))
        return;
    details.RefreshPrototypesIfDirty();
    if (Texture2D* atlas = details.GetAtlas())
        for (Material* material : m_Materials)
            if (material != nullptr && material->HasProperty(ids.mainTex))
                material->SetTexture(ids.mainTex, atlas->GetInstanceID());

    const Vector3f p = camera.GetPosition() - m_Position;
    int x0, x1, z0, z1;
    PatchIndexRange(p.x, m_TerrainSize.x, distance, P, x0, x1);
    PatchIndexRange(p.z, m_TerrainSize.z, distance, P, z0, z1);

    bool modeOn[kDetailRenderModeCount];
    for (int mode = 0; mode < kDetailRenderModeCount; ++mode)
    {
        Material* material = m_Materials[mode];
        Shader* shader = material != nullptr ? material->GetShader() : nullptr;
        modeOn[mode] = mode != kDetailBillboard || (shader != nullptr && shader->IsSupported());
    }

    CullingPlane planes[kPlaneFrustumCount];
    ExtractFrustumPlanes(camera.GetWorldToClipMatrix(), planes);
    Plane frustum[kPlaneFrustumCount];
    for (int i = 0; i < kPlaneFrustumCount; ++i)
        frustum[i] = Plane(planes[i].x, planes[i].y, planes[i].z, planes[i].d);
    const float distanceSqr = distance * distance;
    auto classify = [&](CachedPatch& patch) {
        patch.visible = false;
        if (patch.mesh == nullptr)
            return;
        const AABB bounds = patch.mesh->GetBounds();
        if (SqrDistanceToBox(p, bounds) > distanceSqr)
            return;
        patch.visible = IntersectAABBFrustumFull(AABB(bounds.m_Center + m_Position, bounds.m_Extent), frustum);
    };

    // A patch left out of this frame's range must not draw on what it saw last frame.
    for (PatchMap& patches : m_Patches)
        for (auto& entry : patches)
            entry.second.visible = false;
    if (collectPatches)
    {
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
            {
                if (details.IsPatchEmpty(x, z))
                    continue;
                for (int mode = 0; mode < kDetailRenderModeCount; ++mode)
                    if (modeOn[mode])
                        classify(GetPatch(x, z, mode, density));
            }
    }
    else
    {
        for (int z = 0; z < P; ++z)
            for (int x = 0; x < P; ++x)
            {
                if (details.IsPatchEmpty(x, z))
                    continue;
                for (int mode = 0; mode < kDetailRenderModeCount; ++mode)
                {
                    if (!modeOn[mode])
                        continue;
                    CachedPatch& patch = GetPatch(x, z, mode, density);
                    if (x > x1 || z > z1)
                        patch.visible = false;
                    else
                        classify(patch);
                }
            }
    }

    // Billboard axes: up is the world up seen from the camera without its roll towards the view.
    Vector3f right(0, 0, 0), up(0, 0, 0);
    if (Zorvo::GameObject* go = camera.GetGameObjectPtr())
        if (Transform* transform = static_cast<Transform*>(go->GetTransform()))
        {
            Vector3f d = transform->InverseTransformDirection(Vector3f(0, 1, 0));
            d.z = 0.0f;
            up = NormalizeOrZero(transform->TransformDirection(d));
            const Vector3f back = transform->TransformDirection(Vector3f(0, 0, -1));
            right = NormalizeOrZero(Cross(back, up));
        }

    Matrix4x4f matrix;
    matrix.SetTranslate(m_Position);
    const ColorRGBAf& tint = details.m_WavingGrassTint;
    for (int mode = 0; mode < kDetailRenderModeCount; ++mode)
    {
        Material* material = m_Materials[mode];
        if (material == nullptr || !modeOn[mode])
            continue;
        MaterialPropertyBlock block;
        block.AddFloat(ids.maxDistanceSqr, distanceSqr);
        const float cameraPosition[4] = {p.x, p.y, p.z, distanceSqr > 0.0f ? 1.0f / distanceSqr : 0.0f};
        block.AddVector(ids.cameraPosition, cameraPosition);
        const float wave[4] = {m_WaveTime, details.m_WavingGrassSpeed * 0.4f,
                               mode == kDetailMeshLit ? 0.0f : details.m_WavingGrassAmount * 6.0f, distanceSqr};
        block.AddVector(ids.waveAndDistance, wave);
        const float tintValues[4] = {tint.r, tint.g, tint.b, tint.a};
        block.AddColor(ids.wavingTint, tintValues);
        const float rightValues[4] = {right.x, right.y, right.z, 0.0f};
        const float upValues[4] = {up.x, up.y, up.z, 0.0f};
        block.AddVector(ids.cameraRight, rightValues);
        block.AddVector(ids.cameraUp, upValues);
        block.ComputeHash();
        for (auto& entry : m_Patches[mode])
        {
            CachedPatch& patch = entry.second;
            if (!patch.visible || patch.mesh == nullptr)
                continue;
            MeshIntermediateRenderer* renderer =
                CreateMeshIntermediateRenderer(matrix, patch.mesh, material->GetInstanceID(), layer, 0, true, 0);
            if (renderer == nullptr)
                continue;
            renderer->GetEmbeddedPropertyBlock() = block;
            renderer->SetPropertyBlock(&renderer->GetEmbeddedPropertyBlock());
            for (int which = 0; which < 2; ++which)
            {
                renderer->SetLightmapIndexInt(m_LightmapIndex[which], which);
                renderer->SetLightmapST(m_LightmapScaleOffset[which], which);
            }
            camera.AddIntermediateRenderer(renderer);
        }
    }

    if (collectPatches)
        for (PatchMap& patches : m_Patches)
            for (auto it = patches.begin(); it != patches.end();)
            {
                if (it->second.lastFrame < m_Frame)
                {
                    DeletePatch(it->second);
                    it = patches.erase(it);
                }
                else
                    ++it;
            }
}
