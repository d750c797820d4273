#include "Tools/TerrainData/TerrainAssetBuilder.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/PerlinNoise.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Serialization/StoredColorRGBA.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/SpeedTreeWindAsset.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Tools/SampleData/RenderRecords.h"
#include "Tools/SampleData/SceneRecords.h"
#include "Tools/SampleData/TerrainShaders.h"
#include "Tools/SerializedFile/SerializedFileWriter.h"

namespace
{
using SceneRecords::ColorRecord;
using SceneRecords::Vector2Record;
using SceneRecords::Vector3Record;
using SceneRecords::Vector4Record;
using SceneRecords::ComponentEntry;
using SceneRecords::GameObjectRecord;
using SceneRecords::MaterialRecord;
using SceneRecords::MeshFilterRecord;
using SceneRecords::MeshRecord;
using SceneRecords::MeshRendererRecord;
using SceneRecords::PropertyNameRecord;
using SceneRecords::ShaderRecord;
using SceneRecords::StoredReference;
using SceneRecords::TransformRecord;
using SceneRecords::Texture2DRecord;

// ---- Stored form of the asset, field by field as TerrainData writes it ----

struct SplatPrototypeRecord
{
    DECLARE_SERIALIZE(SplatPrototype)
    StoredReference<ClassID_Texture2D> texture, normalMap;
    Vector2f tileSize{15, 15};
    Vector2f tileOffset{0, 0};
    Vector4f specularMetallic{0, 0, 0, 0};
    float smoothness = 0.0f;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(texture, "texture");
        transfer.Transfer(normalMap, "normalMap");
        transfer.Transfer(tileSize, "tileSize", kTransferAsArrayEntryNameFlag);
        transfer.Transfer(tileOffset, "tileOffset", kTransferAsArrayEntryNameFlag);
        transfer.Transfer(specularMetallic, "specularMetallic", kTransferAsArrayEntryNameFlag);
        transfer.Transfer(smoothness, "smoothness");
    }
};

struct SplatDatabaseRecord
{
    DECLARE_SERIALIZE(SplatDatabase)
    std::vector<SplatPrototypeRecord> splats;
    std::vector<StoredReference<ClassID_Texture2D>> alphaTextures;
    int32_t alphamapResolution = 512;
    int32_t baseMapResolution = 512;
    int32_t colorSpace = -1;
    bool requiresMetallic = true;
    bool requiresSmoothness = true;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(splats, "m_Splats");
        transfer.Transfer(alphaTextures, "m_AlphaTextures");
        transfer.Transfer(alphamapResolution, "m_AlphamapResolution");
        transfer.Transfer(baseMapResolution, "m_BaseMapResolution");
        transfer.Transfer(colorSpace, "m_ColorSpace");
        transfer.Transfer(requiresMetallic, "m_MaterialRequiresMetallic");
        transfer.Transfer(requiresSmoothness, "m_MaterialRequiresSmoothness");
        transfer.Align();
    }
};

struct DetailPatchRecord
{
    DECLARE_SERIALIZE_NO_PPTR(DetailPatch)
    AABB bounds{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    std::vector<uint8_t> layerIndices;
    std::vector<uint8_t> numberOfObjects;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(bounds, "bounds");
        transfer.Transfer(layerIndices, "layerIndices");
        transfer.Align();
        transfer.Transfer(numberOfObjects, "numberOfObjects");
        transfer.Align();
    }
};

struct DetailPrototypeRecord
{
    DECLARE_SERIALIZE(DetailPrototype)
    StoredReference<ClassID_GameObject> prototype;
    StoredReference<ClassID_Texture2D> prototypeTexture;
    float minWidth = 1, maxWidth = 2, minHeight = 1, maxHeight = 2, noiseSpread = 10, bendFactor = 1;
    ColorRGBAf healthyColor{67 / 255.0f, 249 / 255.0f, 42 / 255.0f, 1};
    ColorRGBAf dryColor{205 / 255.0f, 188 / 255.0f, 26 / 255.0f, 1};
    float lightmapFactor = 1;
    int32_t renderMode = 2;
    int32_t usePrototypeMesh = 0;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(prototype, "prototype");
        transfer.Transfer(prototypeTexture, "prototypeTexture");
        transfer.Transfer(minWidth, "minWidth");
        transfer.Transfer(maxWidth, "maxWidth");
        transfer.Transfer(minHeight, "minHeight");
        transfer.Transfer(maxHeight, "maxHeight");
        transfer.Transfer(noiseSpread, "noiseSpread");
        transfer.Transfer(bendFactor, "bendFactor");
        TransferColorRGBAf(transfer, healthyColor, "healthyColor");
        TransferColorRGBAf(transfer, dryColor, "dryColor");
        transfer.Transfer(lightmapFactor, "lightmapFactor");
        transfer.Transfer(renderMode, "renderMode");
        transfer.Transfer(usePrototypeMesh, "usePrototypeMesh");
    }
};

struct TreePrototypeRecord
{
    DECLARE_SERIALIZE(TreePrototype)
    StoredReference<ClassID_GameObject> prefab;
    float bendFactor = 1;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(prefab, "prefab");
        transfer.Transfer(bendFactor, "bendFactor");
    }
};

struct DetailDatabaseRecord
{
    DECLARE_SERIALIZE(DetailDatabase)
    std::vector<DetailPatchRecord> patches;
    std::vector<DetailPrototypeRecord> prototypes;
    int32_t patchCount = 0;
    int32_t patchSamples = 8;
    std::vector<Vector3f> randomRotations;
    ColorRGBAf wavingGrassTint{0.7f, 0.6f, 0.5f, 0};
    float wavingGrassStrength = 0.5f, wavingGrassAmount = 0.5f, wavingGrassSpeed = 0.5f;
    std::vector<TreeInstance> treeInstances;
    std::vector<TreePrototypeRecord> treePrototypes;
    std::vector<StoredReference<ClassID_Texture2D>> preloadTextureAtlasData;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(patches, "m_Patches");
        transfer.Transfer(prototypes, "m_DetailPrototypes");
        transfer.Transfer(patchCount, "m_PatchCount");
        transfer.Transfer(patchSamples, "m_PatchSamples");
        transfer.Transfer(randomRotations, "m_RandomRotations");
        TransferColorRGBAf(transfer, wavingGrassTint, "WavingGrassTint");
        transfer.Transfer(wavingGrassStrength, "m_WavingGrassStrength");
        transfer.Transfer(wavingGrassAmount, "m_WavingGrassAmount");
        transfer.Transfer(wavingGrassSpeed, "m_WavingGrassSpeed");
        transfer.Transfer(treeInstances, "m_TreeInstances");
        transfer.Transfer(treePrototypes, "m_TreePrototypes");
        transfer.Transfer(preloadTextureAtlasData, "m_PreloadTextureAtlasData");
    }
};

struct TerrainDataRecord
{
    DECLARE_SERIALIZE(TerrainData)
    std::string name;
    SplatDatabaseRecord splat;
    DetailDatabaseRecord detail;
    Heightmap heightmap{nullptr};
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(name, "m_Name", 0x1);
        transfer.Transfer(splat, "m_SplatDatabase", kHideInEditorMask);
        transfer.Transfer(detail, "m_DetailDatabase", kHideInEditorMask);
        transfer.Transfer(heightmap, "m_Heightmap", kHideInEditorMask);
    }
};

// ---- Heights ----

float SampleAt(const TerrainHeightData& h, int x, int y)
{
    return float(h.samples[size_t(y) + size_t(x) * size_t(h.side)]) / 32766.0f;
}

// Texture of RGBA32 (format 4) or ARGB32 (format 5) pixels from colours, rows from the bottom.
Texture2DRecord MakeTexture(const std::string& name, int side, int format, const std::vector<ColorRGBA32>& pixels, bool clamp)
{
    Texture2DRecord texture;
    texture.name = name;
    texture.width = texture.height = side;
    texture.format = format;
    texture.colorSpace = format == 5 ? 0 : 1;
    texture.settings.wrapMode = clamp ? 1 : 0;
    for (const ColorRGBA32& c : pixels)
    {
        if (format == 5)
            texture.pixels.insert(texture.pixels.end(), {c.a, c.r, c.g, c.b});
        else
            texture.pixels.insert(texture.pixels.end(), {c.r, c.g, c.b, c.a});
    }
    return texture;
}

uint8_t Byte(float f)
{
    return uint8_t(std::clamp(int(std::lround(f * 255.0f)), 0, 255));
}
} // namespace

float PatchGeometricError(const TerrainHeightData& h, int px, int py, int level)
{
    const int step = 1 << level;
    const int x0 = px * 16 * step, y0 = py * 16 * step;
    float error = 0.0f;
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j)
        {
            const int cx = x0 + i * step, cy = y0 + j * step;
            const float h00 = SampleAt(h, cx, cy), h10 = SampleAt(h, cx + step, cy);
            const float h01 = SampleAt(h, cx, cy + step), h11 = SampleAt(h, cx + step, cy + step);
            for (int a = 0; a <= step; ++a)
                for (int b = 0; b <= step; ++b)
                {
                    const float fx = float(a) / float(step), fy = float(b) / float(step);
                    // The cell's two triangles meet on the diagonal from (0, 0) to (1, 1).
                    const float surface = fy >= fx ? h00 + fy * (h01 - h00) + fx * (h11 - h01) : h00 + fx * (h10 - h00) + fy * (h11 - h10);
                    error = std::max(error, std::fabs(SampleAt(h, cx + a, cy + b) - surface));
                }
        }
    return error;
}

TerrainHeightData BuildTerrainHeights(uint32_t seed, int levels)
{
    TerrainHeightData h;
    h.levels = levels;
    h.side = (16 << levels) + 1;
    h.samples.resize(size_t(h.side) * size_t(h.side));
    const float ox = float(seed % 1000) * 7.31f, oy = float(seed / 1000 % 1000) * 3.17f + float(seed % 97);
    for (int x = 0; x < h.side; ++x)
        for (int y = 0; y < h.side; ++y)
        {
            const float u = float(x) / float(h.side - 1), v = float(y) / float(h.side - 1);
            float value = 0.45f + 0.35f * PerlinNoise(ox + u * 3.0f, oy + v * 3.0f) + 0.12f * PerlinNoise(ox + u * 9.0f, oy + v * 9.0f) +
                          0.04f * PerlinNoise(ox + u * 27.0f, oy + v * 27.0f);
            h.samples[size_t(y) + size_t(x) * size_t(h.side)] = int16_t(std::clamp(value, 0.0f, 1.0f) * 32766.0f);
        }
    // Errors and ranges per level; a parent's error is at least each child's, so a patch that is fine
    // enough never hides a child that is not.
    std::vector<std::vector<float>> errors(size_t(levels) + 1), ranges(size_t(levels) + 1);
    for (int level = 0; level <= levels; ++level)
    {
        const int patches = 1 << (levels - level), span = 16 << level;
        for (int py = 0; py < patches; ++py)
            for (int px = 0; px < patches; ++px)
            {
                float error = level == 0 ? 0.0f : PatchGeometricError(h, px, py, level);
                float lo = 1.0f, hi = 0.0f;
                if (level == 0)
                {
                    for (int x = px * span; x <= (px + 1) * span; ++x)
                        for (int y = py * span; y <= (py + 1) * span; ++y)
                        {
                            lo = std::min(lo, SampleAt(h, x, y));
                            hi = std::max(hi, SampleAt(h, x, y));
                        }
                }
                else
                {
                    const int childSide = patches * 2;
                    for (int c = 0; c < 4; ++c)
                    {
                        const size_t child = size_t(px * 2 + (c & 1)) + size_t(py * 2 + (c >> 1)) * size_t(childSide);
                        error = std::max(error, errors[size_t(level) - 1][child]);
                        lo = std::min(lo, ranges[size_t(level) - 1][child * 2]);
                        hi = std::max(hi, ranges[size_t(level) - 1][child * 2 + 1]);
                    }
                }
                errors[size_t(level)].push_back(error);
                ranges[size_t(level)].push_back(lo);
                ranges[size_t(level)].push_back(hi);
            }
        h.errors.insert(h.errors.end(), errors[size_t(level)].begin(), errors[size_t(level)].end());
        h.ranges.insert(h.ranges.end(), ranges[size_t(level)].begin(), ranges[size_t(level)].end());
    }
    return h;
}

namespace
{
// A box from lo to hi with its own normal per face, appended to a mesh's vertices and indices.
void AddBox(std::vector<MeshRecord::Vertex>& vertices, std::vector<uint16_t>& indices, const Vector3f& lo, const Vector3f& hi)
{
    const float x[2] = {lo.x, hi.x}, y[2] = {lo.y, hi.y}, z[2] = {lo.z, hi.z};
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side)
        {
            const uint16_t first = uint16_t(vertices.size());
            for (int corner = 0; corner < 4; ++corner)
            {
                int c[3];
                c[axis] = side;
                c[(axis + 1) % 3] = corner & 1;
                c[(axis + 2) % 3] = corner >> 1;
                MeshRecord::Vertex v{};
                v.position[0] = x[c[0]];
                v.position[1] = y[c[1]];
                v.position[2] = z[c[2]];
                v.normal[axis] = side == 0 ? -1.0f : 1.0f;
                v.uv[0] = float(corner & 1);
                v.uv[1] = float(corner >> 1);
                vertices.push_back(v);
            }
            for (uint16_t i : {0, 1, 3, 0, 3, 2})
                indices.push_back(uint16_t(first + i));
        }
}

// A level-of-detail tree: a LOD group whose first level is a mesh renderer and whose last is a billboard.
struct LODRendererRecord
{
    DECLARE_SERIALIZE(LODRenderer)
    StoredReference<ClassID_Renderer> renderer;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(renderer, "renderer");
    }
};

struct LODRecord
{
    DECLARE_SERIALIZE(LOD)
    float screenRelativeHeight = 0.0f;
    float fadeTransitionWidth = 0.0f;
    std::vector<LODRendererRecord> renderers;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(screenRelativeHeight, "screenRelativeHeight");
        transfer.Transfer(fadeTransitionWidth, "fadeTransitionWidth");
        transfer.Transfer(renderers, "renderers");
    }
};

struct LODGroupRecord
{
    DECLARE_SERIALIZE(LODGroup)
    StoredReference<ClassID_GameObject> gameObject;
    Vector3Record localReferencePoint;
    float size = 1.0f;
    int32_t fadeMode = 0;
    bool animateCrossFading = false;
    std::vector<LODRecord> lods;
    bool enabled = true;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(localReferencePoint, "m_LocalReferencePoint", 0x200000);
        transfer.Transfer(size, "m_Size");
        transfer.Transfer(fadeMode, "m_FadeMode");
        transfer.Transfer(animateCrossFading, "m_AnimateCrossFading");
        transfer.Align();
        transfer.Transfer(lods, "m_LODs");
        transfer.Transfer(enabled, "m_Enabled", 1);
        transfer.Align();
    }
};

struct BillboardAssetRecord
{
    DECLARE_SERIALIZE(BillboardAsset)
    std::string name;
    float width = 0.0f, bottom = 0.0f, height = 0.0f;
    std::vector<Vector4Record> imageTexCoords;
    std::vector<uint8_t> rotated;
    std::vector<Vector2Record> vertices;
    std::vector<uint16_t> indices;
    StoredReference<ClassID_Material> material;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(name, "m_Name");
        transfer.Align();
        transfer.Transfer(width, "width");
        transfer.Transfer(bottom, "bottom");
        transfer.Transfer(height, "height");
        transfer.Transfer(imageTexCoords, "imageTexCoords");
        transfer.Transfer(rotated, "rotated");
        transfer.Align();
        transfer.Transfer(vertices, "vertices");
        transfer.Align();
        transfer.Transfer(indices, "indices");
        transfer.Align();
        transfer.Transfer(material, "material");
    }
};

struct BillboardRendererRecord
{
    DECLARE_SERIALIZE(BillboardRenderer)
    StoredReference<ClassID_GameObject> gameObject;
    bool enabled = true;
    uint8_t castShadows = 1;
    bool receiveShadows = true;
    std::vector<StoredReference<ClassID_Material>> materials;
    StoredReference<ClassID_BillboardAsset> billboard;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(enabled, "m_Enabled");
        transfer.Align();
        transfer.Transfer(castShadows, "m_CastShadows");
        transfer.Transfer(receiveShadows, "m_ReceiveShadows");
        transfer.Align();
        transfer.Transfer(materials, "m_Materials");
        transfer.Transfer(billboard, "m_Billboard");
    }
};

// The local IDs of a game object that draws a mesh and of its components.
struct MeshObjectIDs
{
    int64_t object, transform, filter, renderer;
};

// A game object with a transform (below father's transform; 0: none), a mesh filter of the mesh and a
// mesh renderer of the material.
void AddMeshObject(SerializedFileWriter& writer, const char* name, const MeshObjectIDs& ids, int64_t meshID, int64_t materialID,
                   int64_t father)
{
    GameObjectRecord object;
    object.name = name;
    object.components = {ComponentEntry{ClassID_Transform, {0, ids.transform}}, ComponentEntry{ClassID_MeshFilter, {0, ids.filter}},
                         ComponentEntry{ClassID_MeshRenderer, {0, ids.renderer}}};
    writer.AddObject(ids.object, int16_t(ClassID_GameObject), object, ClassID_GameObject);
    TransformRecord transform;
    transform.gameObject = StoredReference<ClassID_GameObject>{0, ids.object};
    transform.father = StoredReference<ClassID_Transform>{0, father};
    writer.AddObject(ids.transform, int16_t(ClassID_Transform), transform, ClassID_Transform);
    MeshFilterRecord filter;
    filter.gameObject = StoredReference<ClassID_GameObject>{0, ids.object};
    filter.mesh = StoredReference<ClassID_Mesh>{0, meshID};
    writer.AddObject(ids.filter, int16_t(ClassID_MeshFilter), filter, ClassID_MeshFilter);
    MeshRendererRecord renderer;
    renderer.gameObject = StoredReference<ClassID_GameObject>{0, ids.object};
    renderer.materials.push_back(StoredReference<ClassID_Material>{0, materialID});
    writer.AddObject(ids.renderer, int16_t(ClassID_MeshRenderer), renderer, ClassID_MeshRenderer);
}

// A tree prototype of the prefab whose root game object is prefab.
void AddTreePrototype(TerrainDataRecord& data, int64_t prefab)
{
    TreePrototypeRecord prototype;
    prototype.prefab = StoredReference<ClassID_GameObject>{0, prefab};
    prototype.bendFactor = 1.0f;
    data.detail.treePrototypes.push_back(prototype);
}

// The level-of-detail tree prefab: the mesh tree's mesh and material as level 0 (down to 30 % of the
// screen's height), then a billboard of the same size (down to 2 %), its asset one upright quad that
// shows the whole picture of the tree material's texture.
void AddLODTreePrefab(SerializedFileWriter& writer, int64_t meshID, int64_t materialID, TerrainDataRecord& data)
{
    const int64_t root = kTerrainAssetLODTreePrefabID, rootTransform = root + 1, group = root + 2, meshObject = root + 3,
                  meshTransform = root + 4, filterID = root + 5, rendererID = root + 6, billboardObject = root + 7,
                  billboardTransform = root + 8, billboardRendererID = root + 9, assetID = root + 10;
    GameObjectRecord object;
    object.name = "SampleLODTree";
    object.components = {ComponentEntry{ClassID_Transform, {0, rootTransform}}, ComponentEntry{ClassID_LODGroup, {0, group}}};
    writer.AddObject(root, int16_t(ClassID_GameObject), object, ClassID_GameObject);
    TransformRecord transform;
    transform.gameObject = StoredReference<ClassID_GameObject>{0, root};
    transform.children = {StoredReference<ClassID_Transform>{0, meshTransform}, StoredReference<ClassID_Transform>{0, billboardTransform}};
    writer.AddObject(rootTransform, int16_t(ClassID_Transform), transform, ClassID_Transform);

    AddMeshObject(writer, "SampleLODTree LOD0", {meshObject, meshTransform, filterID, rendererID}, meshID, materialID, rootTransform);

    GameObjectRecord level1;
    level1.name = "SampleLODTree Billboard";
    level1.components = {ComponentEntry{ClassID_Transform, {0, billboardTransform}},
                         ComponentEntry{ClassID_BillboardRenderer, {0, billboardRendererID}}};
    writer.AddObject(billboardObject, int16_t(ClassID_GameObject), level1, ClassID_GameObject);
    TransformRecord level1Transform;
    level1Transform.gameObject = StoredReference<ClassID_GameObject>{0, billboardObject};
    level1Transform.father = StoredReference<ClassID_Transform>{0, rootTransform};
    writer.AddObject(billboardTransform, int16_t(ClassID_Transform), level1Transform, ClassID_Transform);
    BillboardAssetRecord asset;
    asset.name = "SampleLODTreeBillboard";
    asset.width = 2.4f;
    asset.bottom = 0.0f;
    asset.height = 6.0f;
    asset.imageTexCoords.push_back(Vector4Record{0, 0, 1, 1});
    asset.rotated.push_back(0);
    asset.vertices = {Vector2Record{0, 0}, Vector2Record{1, 0}, Vector2Record{1, 1}, Vector2Record{0, 1}};
    asset.indices = {0, 1, 2, 0, 2, 3};
    asset.material = StoredReference<ClassID_Material>{0, materialID};
    writer.AddObject(assetID, int16_t(ClassID_BillboardAsset), asset, ClassID_BillboardAsset);
    BillboardRendererRecord billboard;
    billboard.gameObject = StoredReference<ClassID_GameObject>{0, billboardObject};
    billboard.materials.push_back(StoredReference<ClassID_Material>{0, materialID});
    billboard.billboard = StoredReference<ClassID_BillboardAsset>{0, assetID};
    writer.AddObject(billboardRendererID, int16_t(ClassID_BillboardRenderer), billboard, ClassID_BillboardRenderer);

    LODGroupRecord lods;
    lods.gameObject = StoredReference<ClassID_GameObject>{0, root};
    lods.localReferencePoint = Vector3Record{0, 3, 0};
    lods.size = 6.0f;
    LODRecord near;
    near.screenRelativeHeight = 0.3f;
    near.renderers.push_back(LODRendererRecord{StoredReference<ClassID_Renderer>{0, rendererID}});
    LODRecord far;
    far.screenRelativeHeight = 0.02f;
    far.renderers.push_back(LODRendererRecord{StoredReference<ClassID_Renderer>{0, billboardRendererID}});
    lods.lods = {near, far};
    writer.AddObject(group, int16_t(ClassID_LODGroup), lods, ClassID_LODGroup);

    AddTreePrototype(data, root);
}

// The prefab of the terrain's mesh trees (a trunk under a crown, 6 high) with its material and shaders,
// and the trees themselves scattered from the seed, standing on the heightmap.
void AddTreePrefab(SerializedFileWriter& writer, const TerrainAssetOptions& o, const TerrainHeightData& heights,
                   TerrainDataRecord& data)
{
    const int64_t go = kTerrainAssetTreePrefabID, transformID = go + 1, filterID = go + 2, rendererID = go + 3, meshID = go + 4,
                  materialID = go + 5, shaderID = go + 6, rendertexID = go + 7, textureID = go + 8;
    ShaderRecord rendertex;
    rendertex.name = "TreeSoftOcclusionBarkRendertex";
    rendertex.script = TerrainTreeRendertexShaderText();
    writer.AddObject(rendertexID, int16_t(ClassID_Shader), rendertex, ClassID_Shader);
    ShaderRecord shader;
    shader.name = "TreeSoftOcclusionBark";
    shader.script = TerrainTreeShaderText();
    shader.dependencies.push_back(StoredReference<ClassID_Shader>{0, rendertexID});
    writer.AddObject(shaderID, int16_t(ClassID_Shader), shader, ClassID_Shader);

    MaterialRecord material;
    material.name = "SampleTreeMaterial";
    material.shader = StoredReference<ClassID_Shader>{0, shaderID};
    material.savedProperties.colors[PropertyNameRecord{"_Color"}] = ColorRecord{0.25f, 0.55f, 0.2f, 1.0f};
    material.savedProperties.floats[PropertyNameRecord{"_Cutoff"}] = 0.3f;
    // A light, faintly mottled texture under the colour (a material without one samples black).
    std::vector<ColorRGBA32> bark;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const uint8_t v = Byte(0.85f + 0.15f * PerlinNoise(float(x) * 0.5f, float(y) * 0.5f));
            bark.push_back(ColorRGBA32(v, v, v, 255));
        }
    Texture2DRecord barkTexture = MakeTexture("SampleTreeTexture", 16, 4, bark, false);
    writer.AddObject(textureID, int16_t(ClassID_Texture2D), barkTexture, ClassID_Texture2D);
    material.savedProperties.texEnvs[PropertyNameRecord{"_MainTex"}].texture = StoredReference<ClassID_Texture>{0, textureID};
    writer.AddObject(materialID, int16_t(ClassID_Material), material, ClassID_Material);

    std::vector<MeshRecord::Vertex> vertices;
    std::vector<uint16_t> indices;
    AddBox(vertices, indices, Vector3f(-0.2f, 0.0f, -0.2f), Vector3f(0.2f, 2.0f, 0.2f));
    AddBox(vertices, indices, Vector3f(-1.2f, 1.8f, -1.2f), Vector3f(1.2f, 6.0f, 1.2f));
    MeshRecord mesh;
    mesh.name = "SampleTree";
    mesh.SetTriangles(vertices, indices);
    writer.AddObject(meshID, int16_t(ClassID_Mesh), mesh, ClassID_Mesh);

    AddMeshObject(writer, "SampleTree", {go, transformID, filterID, rendererID}, meshID, materialID, 0);
    AddTreePrototype(data, go);
    uint32_t state = o.seed * 747796405u + 2891336453u;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / 16777216.0f;
    };
    for (int i = 0; i < o.trees; ++i)
    {
        TreeInstance tree;
        const float u = 0.05f + 0.9f * next(), v = 0.05f + 0.9f * next();
        const int sx = std::min(int(u * float(heights.side - 1) + 0.5f), heights.side - 1);
        const int sy = std::min(int(v * float(heights.side - 1) + 0.5f), heights.side - 1);
        tree.position = Vector3f(u, float(heights.samples[size_t(sy) + size_t(sx) * size_t(heights.side)]) / 32766.0f, v);
        tree.widthScale = tree.heightScale = (0.8f + 0.4f * next()) * o.treeScale;
        tree.rotation = 6.2831853f * next();
        const uint8_t shade = uint8_t(200 + int(55.0f * next()));
        tree.color = ColorRGBA32(shade, shade, shade, 255);
        tree.lightmapColor = ColorRGBA32(255, 255, 255, 255);
        tree.index = 0;
        data.detail.treeInstances.push_back(tree);
    }
}
} // namespace

std::vector<uint8_t> BuildTerrainAssetFile(const TerrainAssetOptions& o)
{
    const TerrainHeightData heights = BuildTerrainHeights(o.seed, o.levels);
    SerializedFileWriter writer(15, false);

    TerrainDataRecord data;
    data.name = "SampleTerrain";
    const float cell = o.size / float(heights.side - 1);
    dynamic_array<int16_t> samples(kMemTempAlloc);
    samples.assign(heights.samples.begin(), heights.samples.end());
    dynamic_array<float> errors(kMemTempAlloc), ranges(kMemTempAlloc);
    errors.assign(heights.errors.begin(), heights.errors.end());
    ranges.assign(heights.ranges.begin(), heights.ranges.end());
    data.heightmap.SetData(heights.side, heights.side, o.levels, Vector3f(cell, o.height, cell), samples, errors, ranges);

    // Three tiled layers: grass low, earth on the slopes' middle band, rock high.
    const ColorRGBA32 tones[3] = {ColorRGBA32(70, 140, 45, 255), ColorRGBA32(130, 100, 60, 255), ColorRGBA32(128, 128, 132, 255)};
    const char* names[3] = {"Grass", "Earth", "Rock"};
    int64_t nextID = kTerrainAssetFirstTextureID;
    for (int k = 0; k < 3; ++k)
    {
        std::vector<ColorRGBA32> pixels;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
            {
                const float n = 0.85f + 0.15f * PerlinNoise(float(x) * 0.37f + float(k), float(y) * 0.37f);
                const ColorRGBA32& t = tones[k];
                pixels.push_back(ColorRGBA32(Byte(t.r / 255.0f * n), Byte(t.g / 255.0f * n), Byte(t.b / 255.0f * n), 255));
            }
        Texture2DRecord texture = MakeTexture(names[k], 16, 4, pixels, false);
        writer.AddObject(nextID, int16_t(ClassID_Texture2D), texture, ClassID_Texture2D);
        SplatPrototypeRecord layer;
        layer.texture = StoredReference<ClassID_Texture2D>{0, nextID++};
        layer.tileSize = Vector2f(16, 16);
        data.splat.splats.push_back(layer);
    }
    // The control map: weights by height.
    const int A = o.alphamapResolution;
    std::vector<ColorRGBA32> control;
    std::vector<float> grassWeight;
    for (int y = 0; y < A; ++y)
        for (int x = 0; x < A; ++x)
        {
            const float u = (float(x) + 0.5f) / float(A), v = (float(y) + 0.5f) / float(A);
            const int sx = std::min(int(u * float(heights.side - 1) + 0.5f), heights.side - 1);
            const int sy = std::min(int(v * float(heights.side - 1) + 0.5f), heights.side - 1);
            const float hgt = SampleAt(heights, sx, sy);
            const float rock = std::clamp((hgt - 0.55f) / 0.15f, 0.0f, 1.0f);
            const float earth = (1.0f - rock) * std::clamp(0.5f + 0.5f * PerlinNoise(u * 11.0f, v * 11.0f) - 0.2f, 0.0f, 1.0f);
            const float grass = 1.0f - rock - earth;
            grassWeight.push_back(grass);
            const uint8_t g = Byte(grass), e = Byte(earth);
            control.push_back(ColorRGBA32(g, e, uint8_t(std::max(0, 255 - g - e)), 0));
        }
    Texture2DRecord alpha = MakeTexture("SplatAlpha 0", A, 5, control, true);
    writer.AddObject(nextID, int16_t(ClassID_Texture2D), alpha, ClassID_Texture2D);
    data.splat.alphaTextures.push_back(StoredReference<ClassID_Texture2D>{0, nextID++});
    data.splat.alphamapResolution = A;
    data.splat.baseMapResolution = o.baseMapResolution;

    // One grass billboard layer where the grass weight is high.
    std::vector<ColorRGBA32> blades;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const bool blade = (x % 4 == 1 || x % 4 == 2) && y < 14 - (x % 3) * 2;
            blades.push_back(ColorRGBA32(120, 200, 80, blade ? 255 : 0));
        }
    Texture2DRecord grassTexture = MakeTexture("GrassBlades", 16, 4, blades, true);
    writer.AddObject(nextID, int16_t(ClassID_Texture2D), grassTexture, ClassID_Texture2D);
    DetailPrototypeRecord grass;
    grass.prototypeTexture = StoredReference<ClassID_Texture2D>{0, nextID++};
    grass.renderMode = 0;
    grass.minWidth = 0.6f;
    grass.maxWidth = 1.0f;
    grass.minHeight = 0.5f;
    grass.maxHeight = 0.9f;
    data.detail.prototypes.push_back(grass);
    const int P = o.detailPatches, S = o.detailSamples;
    data.detail.patchCount = P;
    data.detail.patchSamples = S;
    for (int py = 0; py < P; ++py)
        for (int px = 0; px < P; ++px)
        {
            DetailPatchRecord patch;
            std::vector<uint8_t> counts;
            bool any = false;
            for (int z = 0; z < S; ++z)
                for (int x = 0; x < S; ++x)
                {
                    const float u = (float(px * S + x) + 0.5f) / float(P * S), v = (float(py * S + z) + 0.5f) / float(P * S);
                    const int ax = std::min(int(u * float(A)), A - 1), ay = std::min(int(v * float(A)), A - 1);
                    const float w = grassWeight[size_t(ay) * size_t(A) + size_t(ax)];
                    const uint8_t count = uint8_t(w > 0.6f ? 1 + int((w - 0.6f) * 5.0f) : 0);
                    any |= count > 0;
                    counts.push_back(count);
                }
            if (any)
            {
                patch.layerIndices.push_back(0);
                patch.numberOfObjects = counts;
            }
            data.detail.patches.push_back(patch);
        }
    AddTreePrefab(writer, o, heights, data);
    AddLODTreePrefab(writer, kTerrainAssetTreePrefabID + 4, kTerrainAssetTreePrefabID + 5, data);
    writer.AddObject(kTerrainAssetDataID, int16_t(ClassID_TerrainData), data, ClassID_TerrainData);

    // The wind asset with its stored defaults, through its own field list.
    SpeedTreeWindAsset* wind =
        static_cast<SpeedTreeWindAsset*>(ProduceObject(ClassID_SpeedTreeWindAsset, 0, kMemBaseObject, kCreateObjectDefault));
    if (wind != nullptr)
    {
        wind->SetName("SampleWind");
        TypeTree tree;
        TypeTreeBuildTransfer build(tree, 0);
        wind->VirtualTransferTypeTree(build);
        writer.SetType(ClassID_SpeedTreeWindAsset, tree);
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        MemoryCacheWriter sink(bytes);
        WriteTransfer write(0);
        write.GetCache().Init(&sink);
        wind->VirtualTransferWrite(write);
        write.GetCache().Finish();
        writer.AddRawObject(kTerrainAssetWindID, int16_t(ClassID_SpeedTreeWindAsset), ClassID_SpeedTreeWindAsset,
                            std::vector<uint8_t>(bytes.begin(), bytes.end()));
        DestroyObjectChecked(wind);
    }
    return writer.Finish();
}
