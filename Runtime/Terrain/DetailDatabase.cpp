#include "Runtime/Terrain/DetailDatabase.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/PerlinNoise.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/TextureAtlas.h"
#include "Runtime/Utilities/Log.h"

namespace
{
constexpr int kDetailHideFlags = 61;
constexpr int kAtlasMaximumSize = 2048;
constexpr int kWrapClamp = 1;

// The 8 x 8 ordered-dither thresholds (0..63) that round fractional object counts.
constexpr uint8_t kBayer[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21},
};

float Dither(int x, int z)
{
    return (float(kBayer[z & 7][x & 7]) + 0.5f) / 64.0f;
}

// Objects placed for a sample count at a density; never negative.
int DitheredCount(float count, float density, int x, int z)
{
    const float value = count * density + Dither(x, z);
    return value > 0.0f ? int(std::floor(value)) : 0;
}

uint8_t ToByte(float value)
{
    const float clamped = value >= 0.0f ? std::min(value, 1.0f) : 0.0f; // NaN lands on 0
    return uint8_t(std::lround(clamped * 255.0f));
}

ColorRGBA32 ToColor32(const ColorRGBAf& c)
{
    return ColorRGBA32(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
}

void ClearGeometry(DetailPrototype& p)
{
    p.vertices.clear_dealloc();
    p.normals.clear_dealloc();
    p.uvs.clear_dealloc();
    p.colors.clear_dealloc();
    p.triangles.clear_dealloc();
}

// Mesh prototype: one renderer with one material, a mesh filter whose mesh has vertices, uvs and
// triangles. Returns the image to pack (null when the material has none) and false when unusable.
bool SetupMeshPrototype(DetailPrototype& p, Zorvo::GameObject& object, Texture2D*& texture)
{
    Renderer* renderer = static_cast<Renderer*>(object.GetComponentDerivedFrom(ClassID_Renderer));
    if (renderer == nullptr || renderer->GetMaterialCount() != 1)
        return false;
    Material* material = PPtr<Material>(renderer->GetMaterialID(0));
    if (material == nullptr)
        return false;
    MeshFilter* filter = static_cast<MeshFilter*>(object.GetComponentDerivedFrom(ClassID_MeshFilter));
    Mesh* mesh = filter != nullptr ? filter->GetSharedMesh() : nullptr;
    if (mesh == nullptr)
        return false;
    const uint32_t count = mesh->GetVertexCount();
    if (count == 0 || (mesh->GetChannelMask() & (1u << kShaderChannelTexCoord0)) == 0)
        return false;
    std::vector<uint32_t> indices;
    mesh->GetTriangles(indices);
    if (indices.empty())
        return false;

    p.vertices.resize_uninitialized(count);
    mesh->ExtractPositions(p.vertices.data());
    p.colors.resize_initialized(count, ColorRGBA32(255, 255, 255, 255));
    if ((mesh->GetChannelMask() & (1u << kShaderChannelColor)) != 0)
        mesh->GetColors32(p.colors.data());
    p.normals.resize_initialized(count, Vector3f(0, 1, 0));
    if (Mesh::ChannelIterator<Vector3f> it = mesh->GetChannelBegin<Vector3f>(kShaderChannelNormal, kChannelFormatFloat, 3))
        for (uint32_t i = 0; i < count; ++i)
            p.normals[i] = it[i];
    p.uvs.resize_uninitialized(count);
    mesh->GetUv(0, reinterpret_cast<float*>(p.uvs.data()), 2);
    p.triangles.resize_uninitialized(indices.size());
    for (size_t i = 0; i < indices.size(); ++i)
        p.triangles[i] = uint16_t(indices[i]);

    static const int32_t mainTex = PropertyNameToIndex("_MainTex");
    texture = material->HasProperty(mainTex) ? dynamic_object_cast<Texture2D>(DerefInstanceID(material->GetTexture(mainTex))) : nullptr;
    return true;
}

void SetupBillboardPrototype(DetailPrototype& p)
{
    const Vector3f corners[4] = {{-0.5f, 0, 0}, {-0.5f, 1, 0}, {0.5f, 1, 0}, {0.5f, 0, 0}};
    const Vector2f uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const ColorRGBA32 bottom(160, 160, 160, 0), top(255, 255, 255, 255);
    const uint16_t triangles[6] = {0, 1, 2, 2, 3, 0};
    p.vertices.assign(corners, corners + 4);
    p.uvs.assign(uvs, uvs + 4);
    p.colors.clear();
    for (const ColorRGBA32& c : {bottom, top, top, bottom})
        p.colors.push_back(c);
    p.normals.clear_dealloc();
    p.triangles.assign(triangles, triangles + 6);
}

bool Drawable(const DetailPrototype& p, int mode)
{
    return p.renderMode == mode && !p.vertices.empty();
}
} // namespace

DetailDatabase::~DetailDatabase()
{
    Cleanup();
}

bool DetailDatabase::IsPatchEmpty(int px, int py) const
{
    const int64_t index = int64_t(px) + int64_t(py) * m_PatchCount;
    if (px < 0 || py < 0 || px >= m_PatchCount || index >= int64_t(m_Patches.size()))
        return true;
    return m_Patches[size_t(index)].numberOfObjects.empty();
}

bool DetailDatabase::IsPatchDirty(int px, int py) const
{
    const int64_t index = int64_t(px) + int64_t(py) * m_PatchCount;
    if (px < 0 || py < 0 || px >= m_PatchCount || index >= int64_t(m_Patches.size()))
        return false;
    return m_Patches[size_t(index)].dirty;
}

void DetailDatabase::SetPatchDirty(int px, int py, bool dirty)
{
    const int64_t index = int64_t(px) + int64_t(py) * m_PatchCount;
    if (px >= 0 && py >= 0 && px < m_PatchCount && index < int64_t(m_Patches.size()))
        m_Patches[size_t(index)].dirty = dirty;
}

void DetailDatabase::SetupPrototypes(dynamic_array<Texture2D*>& textures)
{
    textures.resize_initialized(m_DetailPrototypes.size(), nullptr);
    for (size_t i = 0; i < m_DetailPrototypes.size(); ++i)
    {
        DetailPrototype& p = m_DetailPrototypes[i];
        ClearGeometry(p);
        bool ok = false;
        if (p.usePrototypeMesh != 0)
        {
            if (Zorvo::GameObject* object = p.prototype)
                ok = SetupMeshPrototype(p, *object, textures[i]);
        }
        else if (Texture2D* texture = p.prototypeTexture)
        {
            SetupBillboardPrototype(p);
            textures[i] = texture;
            ok = true;
        }
        if (!ok)
        {
            ClearGeometry(p);
            textures[i] = nullptr;
        }
    }
}

void DetailDatabase::GenerateTextures()
{
    dynamic_array<Texture2D*> textures(kMemTempAlloc);
    SetupPrototypes(textures);
    if (m_Atlas == nullptr)
    {
        m_Atlas = static_cast<Texture2D*>(ProduceObject(ClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
        if (m_Atlas == nullptr)
            return;
        if (!m_Atlas->InitTexture(2, 2, kTexFormatARGB32, Texture2D::kMipmapMask))
        {
            DestroyObjectChecked(m_Atlas);
            m_Atlas = nullptr;
            return;
        }
        m_Atlas->SetHideFlags(kDetailHideFlags);
        m_Atlas->SetWrapMode(kWrapClamp);
    }
    bool anySRGB = false;
    for (Texture2D* t : textures)
        anySRGB |= t != nullptr && t->GetStoredColorSpace() == 1;
    m_Atlas->SetStoredAsSRGBNoApply(anySRGB);
    std::vector<Rectf> rects;
    if (!PackTexturesIntoAtlas(*m_Atlas, kAtlasMaximumSize, int(textures.size()), textures.data(), rects, 0, true))
        return;
    for (size_t i = 0; i < m_DetailPrototypes.size() && i < rects.size(); ++i)
    {
        const Rectf& r = rects[i];
        for (Vector2f& uv : m_DetailPrototypes[i].uvs)
            uv = Vector2f(r.x + r.width * uv.x, r.y + r.height * uv.y);
    }
    m_PrototypesDirty = false;
}

void DetailDatabase::RefreshPrototypesIfDirty()
{
    if (m_PrototypesDirty)
        GenerateTextures();
}

void DetailDatabase::PreloadTextureAtlas()
{
    m_PrototypesDirty = true;
}

void DetailDatabase::Cleanup()
{
    if (m_Atlas != nullptr)
        DestroyObjectChecked(m_Atlas);
    m_Atlas = nullptr;
    m_PrototypesDirty = true;
}

DetailDatabase::PatchCounts DetailDatabase::ComputePatchCounts(const DetailPatch& patch, int mode, float density) const
{
    PatchCounts counts;
    const int S = m_PatchSamples;
    const size_t samples = size_t(S) * size_t(S);
    if (S <= 0 || patch.numberOfObjects.size() != patch.layerIndices.size() * samples)
        return counts;
    for (size_t e = 0; e < patch.layerIndices.size(); ++e)
    {
        const size_t prototype = patch.layerIndices[e];
        if (prototype >= m_DetailPrototypes.size() || !Drawable(m_DetailPrototypes[prototype], mode))
            continue;
        const DetailPrototype& p = m_DetailPrototypes[prototype];
        const int n = int(p.vertices.size());
        const int m = int(p.triangles.size());
        const uint8_t* objects = patch.numberOfObjects.data() + e * samples;
        int64_t sum = 0;
        for (int z = 0; z < S; ++z)
            for (int x = 0; x < S; ++x)
                if (const uint8_t c = objects[size_t(z) * size_t(S) + size_t(x)]; c > 0)
                    sum += DitheredCount(float(c), density, x, z);
        const int limit = (kDetailPatchVertexBudget - counts.vertices) / n;
        if (sum > limit)
            WarningString("The combined number of detail object vertices in one single patch is exceeding the limit (65k). "
                          "Try decreasing detail density or detail resolution per patch.");
        const int k = int(std::min<int64_t>(sum, limit));
        counts.vertices += n * k;
        counts.indices += m * k;
    }
    return counts;
}

Mesh* DetailDatabase::BuildPatchMesh(int px, int py, int mode, const Vector3f& size, float density)
{
    if (px < 0 || py < 0 || px >= m_PatchCount || py >= m_PatchCount)
        return nullptr;
    const size_t patchIndex = size_t(px) + size_t(py) * size_t(m_PatchCount);
    if (patchIndex >= m_Patches.size())
        return nullptr;
    const DetailPatch& patch = m_Patches[patchIndex];
    const PatchCounts counts = ComputePatchCounts(patch, mode, density);
    if (counts.vertices == 0 || counts.indices == 0)
        return nullptr;

    Mesh* mesh = static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
    if (mesh == nullptr)
        return nullptr;
    mesh->SetHideFlags(kDetailHideFlags);

    const int S = m_PatchSamples;
    const int P = m_PatchCount;
    const size_t samples = size_t(S) * size_t(S);
    const float cell = 1.0f / (float(P) * float(S));
    const Heightmap& heightmap = m_Owner->GetHeightmap();
    const bool billboard = mode == kDetailBillboard;

    // Growable buffers: the per-sample budget test keeps every mesh within the vertex budget, and
    // nothing is written past what was reserved.
    dynamic_array<Vector3f> positions(kMemTempAlloc), normals(kMemTempAlloc);
    dynamic_array<ColorRGBA32> colors(kMemTempAlloc);
    dynamic_array<Vector2f> uv0(kMemTempAlloc), uv1(kMemTempAlloc);
    dynamic_array<Vector4f> tangents(kMemTempAlloc);
    dynamic_array<uint16_t> indices(kMemTempAlloc);
    positions.reserve(size_t(counts.vertices));
    normals.reserve(size_t(counts.vertices));
    colors.reserve(size_t(counts.vertices));
    uv0.reserve(size_t(counts.vertices));
    uv1.reserve(size_t(counts.vertices));
    if (billboard)
        tangents.reserve(size_t(counts.vertices));
    indices.reserve(size_t(counts.indices));
    float largestHalfWidth = 0.0f, largestHeight = 0.0f;

    DetailRandom random;
    for (size_t e = 0; e < patch.layerIndices.size(); ++e)
    {
        const size_t prototypeIndex = patch.layerIndices[e];
        if (prototypeIndex >= m_DetailPrototypes.size() || !Drawable(m_DetailPrototypes[prototypeIndex], mode))
            continue;
        const DetailPrototype& p = m_DetailPrototypes[prototypeIndex];
        const int n = int(p.vertices.size());
        const uint8_t* objects = patch.numberOfObjects.data() + e * samples;
        for (int z = 0; z < S; ++z)
            for (int x = 0; x < S; ++x)
            {
                const int c = objects[size_t(z) * size_t(S) + size_t(x)];
                if (c == 0)
                    continue;
                random.Seed(uint32_t((uint32_t(px) * uint32_t(P) + uint32_t(py)) * 1013u + uint32_t(e * samples) +
                                        uint32_t(z) * uint32_t(S) + uint32_t(x)));
                const int room = (kDetailPatchVertexBudget - int(positions.size())) / n;
                const int k = DitheredCount(float(std::min(c, room)), density, x, z);
                for (int instance = 0; instance < k; ++instance)
                {
                    const float rx = random.Value();
                    const float rz = random.Value();
                    const float u = float(px) / float(P) + float(x) * cell + rx * cell;
                    const float v = float(py) / float(P) + float(z) * cell + rz * cell;
                    const float h = heightmap.GetInterpolatedHeight(u, v);
                    const Vector3f at(size.x * u, h, size.z * v);
                    const float t = (PerlinNoise(p.noiseSpread * at.x, p.noiseSpread * at.z) + 0.69f) / 1.483f;
                    const ColorRGBA32 tint = ToColor32(ColorRGBAf(p.healthyColor.r * t + p.dryColor.r * (1 - t),
                                                                  p.healthyColor.g * t + p.dryColor.g * (1 - t),
                                                                  p.healthyColor.b * t + p.dryColor.b * (1 - t),
                                                                  p.healthyColor.a * t + p.dryColor.a * (1 - t)));
                    const uint16_t first = uint16_t(positions.size());
                    for (int i = 0; i < n; ++i)
                    {
                        const ColorRGBA32& pc = p.colors[size_t(i)];
                        colors.push_back(ColorRGBA32(uint8_t((pc.r * (tint.r + 1)) >> 8), uint8_t((pc.g * (tint.g + 1)) >> 8),
                                                     uint8_t((pc.b * (tint.b + 1)) >> 8), uint8_t((pc.a * (tint.a + 1)) >> 8)));
                        uv0.push_back(p.uvs[size_t(i)]);
                        uv1.push_back(Vector2f(u, v));
                    }
                    for (uint16_t index : p.triangles)
                        indices.push_back(uint16_t(index + first));

                    if (!billboard)
                    {
                        const float angle = 2.0f * 3.14159265358979f * random.Value();
                        const Quaternionf rotation = AxisAngleToQuaternion(Vector3f(0, 1, 0), angle);
                        const float width = p.minWidth * (1 - t) + p.maxWidth * t;
                        const float height = p.minHeight * (1 - t) + p.maxHeight * t;
                        Matrix4x4f trs;
                        trs.SetTRS(at, rotation, Vector3f(width, height, width));
                        const Vector3f groundNormal = mode == kDetailMeshGrass ? heightmap.GetInterpolatedNormal(u, v) : Vector3f(0, 1, 0);
                        for (int i = 0; i < n; ++i)
                        {
                            positions.push_back(trs.MultiplyPoint3(p.vertices[size_t(i)]));
                            if (mode == kDetailMeshGrass)
                                normals.push_back(groundNormal);
                            else
                                normals.push_back(RotateVectorByQuat(
                                    rotation, size_t(i) < p.normals.size() ? p.normals[size_t(i)] : Vector3f(0, 1, 0)));
                        }
                    }
                    else
                    {
                        const float w = p.minWidth * 0.5f + (p.maxWidth - p.minWidth) * 0.5f * t;
                        const float hh = p.minHeight + (p.maxHeight - p.minHeight) * t;
                        largestHalfWidth = std::max(largestHalfWidth, w);
                        largestHeight = std::max(largestHeight, hh);
                        const Vector4f corners[4] = {{-w, 0, 0, 0}, {-w, hh, 0, 0}, {w, hh, 0, 0}, {w, 0, 0, 0}};
                        const Vector3f groundNormal = heightmap.GetInterpolatedNormal(u, v);
                        for (int i = 0; i < n; ++i)
                        {
                            positions.push_back(at);
                            normals.push_back(groundNormal);
                            tangents.push_back(corners[i & 3]);
                        }
                    }
                }
            }
    }

    mesh->Clear(false);
    const uint32_t count = uint32_t(positions.size());
    mesh->SetVertices(positions.data(), count);
    mesh->SetNormals(normals.data(), count);
    mesh->SetColors32(colors.data(), count);
    mesh->SetUv(0, reinterpret_cast<const float*>(uv0.data()), 2, count);
    mesh->SetUv(1, reinterpret_cast<const float*>(uv1.data()), 2, count);
    if (billboard)
        mesh->SetTangents(tangents.data(), count);
    mesh->SetTrianglesU16(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles);
    mesh->RecalculateBounds();
    if (billboard)
    {
        AABB bounds = mesh->GetBounds();
        const float grow = std::max(largestHalfWidth, largestHeight);
        bounds.m_Center.y += largestHeight * 0.5f;
        bounds.m_Extent = bounds.m_Extent + Vector3f(grow, largestHeight * 0.5f, grow);
        mesh->SetBounds(bounds);
    }
    return mesh;
}
