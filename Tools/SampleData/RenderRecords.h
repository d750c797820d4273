#pragma once
// The stored form of what draws: shaders (their text), meshes (sub-meshes, 16-bit indices and one
// interleaved vertex stream), materials (shader and saved properties), mesh filters and mesh renderers.
// Written from the stored layout like the scene records; fields a record leaves out keep the class
// defaults when read.

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Math/AABB.h"
#include "Runtime/Serialization/DeclareSerialize.h"
#include "Tools/SampleData/SceneRecords.h"

namespace SceneRecords
{
struct ShaderRecord
{
    DECLARE_SERIALIZE(Shader)
    std::string name;
    std::string script;
    std::string pathName;
    std::vector<StoredReference<ClassID_Shader>> dependencies;
    bool baked = true;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(name, "m_Name");
        transfer.Align();
        transfer.Transfer(script, "m_Script");
        transfer.Align();
        transfer.Transfer(pathName, "m_PathName");
        transfer.Align();
        transfer.Transfer(dependencies, "m_Dependencies");
        transfer.Transfer(baked, "m_ShaderIsBaked");
        transfer.Align();
    }
};

// The box around `count` points (none: a box of zero size at the origin); position(i) gives point i's
// three coordinates.
template<class Position>
AABB BoundsOf(size_t count, Position position)
{
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    for (size_t i = 0; i < count; ++i)
    {
        const float* p = position(i);
        for (int k = 0; k < 3; ++k)
        {
            lo[k] = i == 0 || p[k] < lo[k] ? p[k] : lo[k];
            hi[k] = i == 0 || p[k] > hi[k] ? p[k] : hi[k];
        }
    }
    AABB box;
    box.m_Center = Vector3Record{(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
    box.m_Extent = Vector3Record{(hi[0] - lo[0]) / 2, (hi[1] - lo[1]) / 2, (hi[2] - lo[2]) / 2};
    return box;
}

struct SubMeshRecord
{
    DECLARE_SERIALIZE_NO_PPTR(SubMesh)
    uint32_t firstByte = 0;
    uint32_t indexCount = 0;
    int32_t topology = 0; // triangles
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    AABB localAABB;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(firstByte, "firstByte");
        transfer.Transfer(indexCount, "indexCount");
        transfer.Transfer(topology, "topology");
        transfer.Transfer(firstVertex, "firstVertex");
        transfer.Transfer(vertexCount, "vertexCount");
        transfer.Transfer(localAABB, "localAABB");
    }
};

struct ChannelRecord
{
    DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(ChannelInfo)
    uint8_t stream = 0;
    uint8_t offset = 0;
    uint8_t format = 0;
    uint8_t dimension = 0;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(stream, "stream");
        transfer.Transfer(offset, "offset");
        transfer.Transfer(format, "format");
        transfer.Transfer(dimension, "dimension");
    }
};

// Eight channel records (position, normal, colour, four texture coordinates, tangent) and the vertex
// bytes of one stream, channels in that order.
struct VertexDataRecord
{
    DECLARE_SERIALIZE_NO_PPTR(VertexData)
    uint32_t currentChannels = 0;
    uint32_t vertexCount = 0;
    std::vector<ChannelRecord> channels = std::vector<ChannelRecord>(8);
    std::vector<uint8_t> data;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(currentChannels, "m_CurrentChannels");
        transfer.Transfer(vertexCount, "m_VertexCount");
        transfer.Transfer(channels, "m_Channels");
        uint32_t size = uint32_t(data.size());
        transfer.TransferTypelessData(size, "m_DataSize");
        transfer.TransferTypelessDataBody(size, data.data());
    }
};

struct MeshRecord
{
    DECLARE_SERIALIZE_NO_PPTR(Mesh)
    std::string name;
    std::vector<SubMeshRecord> subMeshes;
    uint8_t compression = 0;
    bool readable = true;
    bool keepVertices = false;
    bool keepIndices = false;
    std::vector<uint8_t> indexBuffer;
    VertexDataRecord vertexData;
    AABB localAABB;
    int32_t usageFlags = 0;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.SetVersion(8);
        transfer.Transfer(name, "m_Name");
        transfer.Align();
        transfer.Transfer(subMeshes, "m_SubMeshes");
        transfer.Transfer(compression, "m_MeshCompression");
        transfer.Transfer(readable, "m_IsReadable");
        transfer.Transfer(keepVertices, "m_KeepVertices");
        transfer.Transfer(keepIndices, "m_KeepIndices");
        transfer.Align();
        transfer.Transfer(indexBuffer, "m_IndexBuffer");
        transfer.Align();
        transfer.Transfer(vertexData, "m_VertexData");
        transfer.Align();
        transfer.Transfer(localAABB, "m_LocalAABB");
        transfer.Transfer(usageFlags, "m_MeshUsageFlags");
    }

    // One triangle list over vertices of position, normal and first texture coordinate (32 bytes
    // each, one stream).
    struct Vertex
    {
        float position[3];
        float normal[3];
        float uv[2];
    };
    void SetTriangles(const std::vector<Vertex>& vertices, const std::vector<uint16_t>& indices)
    {
        constexpr uint8_t kFloat = 0;
        vertexData.currentChannels = (1u << 0) | (1u << 1) | (1u << 3);
        vertexData.vertexCount = uint32_t(vertices.size());
        vertexData.channels.assign(8, ChannelRecord{});
        vertexData.channels[0] = ChannelRecord{0, 0, kFloat, 3};
        vertexData.channels[1] = ChannelRecord{0, 12, kFloat, 3};
        vertexData.channels[3] = ChannelRecord{0, 24, kFloat, 2};
        vertexData.data.resize(vertices.size() * sizeof(Vertex));
        if (!vertices.empty())
            std::memcpy(vertexData.data.data(), vertices.data(), vertexData.data.size());
        indexBuffer.resize(indices.size() * 2);
        if (!indices.empty())
            std::memcpy(indexBuffer.data(), indices.data(), indexBuffer.size());

        localAABB = BoundsOf(vertices.size(), [&](size_t i) { return vertices[i].position; });
        SubMeshRecord subMesh;
        subMesh.indexCount = uint32_t(indices.size());
        subMesh.vertexCount = uint32_t(vertices.size());
        subMesh.localAABB = localAABB;
        subMeshes.assign(1, subMesh);
    }
};

struct PropertyNameRecord
{
    DECLARE_SERIALIZE_NO_PPTR(FastPropertyName)
    std::string name;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(name, "name");
    }
    bool operator<(const PropertyNameRecord& other) const { return name < other.name; }
};

// A texture slot of a material: the texture and its scale and offset.
struct TexEnvRecord
{
    DECLARE_SERIALIZE(ZorvoTexEnv)
    StoredReference<ClassID_Texture> texture;
    Vector2Record scale{1, 1};
    Vector2Record offset;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(texture, "m_Texture");
        transfer.Transfer(scale, "m_Scale");
        transfer.Transfer(offset, "m_Offset");
    }
};

// A material's saved properties: textures, numbers and colours.
struct SavedPropertiesRecord
{
    DECLARE_SERIALIZE(ZorvoPropertySheet)
    std::map<PropertyNameRecord, TexEnvRecord> texEnvs;
    std::map<PropertyNameRecord, float> floats;
    std::map<PropertyNameRecord, ColorRecord> colors;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(texEnvs, "m_TexEnvs");
        transfer.Transfer(floats, "m_Floats");
        transfer.Transfer(colors, "m_Colors");
    }
};

struct MaterialRecord
{
    DECLARE_SERIALIZE(Material)
    std::string name;
    StoredReference<ClassID_Shader> shader;
    std::string keywords;
    uint32_t lightmapFlags = 4;
    int32_t customRenderQueue = -1;
    SavedPropertiesRecord savedProperties;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(name, "m_Name");
        transfer.Align();
        transfer.Transfer(shader, "m_Shader");
        transfer.Transfer(keywords, "m_ShaderKeywords");
        transfer.Align();
        transfer.Transfer(lightmapFlags, "m_LightmapFlags");
        transfer.Transfer(customRenderQueue, "m_CustomRenderQueue");
        transfer.Transfer(savedProperties, "m_SavedProperties");
    }
};

struct MeshFilterRecord
{
    DECLARE_SERIALIZE(MeshFilter)
    StoredReference<ClassID_GameObject> gameObject;
    StoredReference<ClassID_Mesh> mesh;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(mesh, "m_Mesh");
    }
};

// A mesh renderer: its Behaviour-like part, the shadow settings and one material per sub-mesh.
struct MeshRendererRecord
{
    DECLARE_SERIALIZE(MeshRenderer)
    StoredReference<ClassID_GameObject> gameObject;
    bool enabled = true;
    uint8_t castShadows = 1;
    bool receiveShadows = true;
    std::vector<StoredReference<ClassID_Material>> materials;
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
    }
};
struct TextureSettingsRecord
{
    DECLARE_SERIALIZE_NO_PPTR(GLTextureSettings)
    int32_t filterMode = 1;
    int32_t aniso = 1;
    float mipBias = 0.0f;
    int32_t wrapMode = 1;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(filterMode, "m_FilterMode");
        transfer.Transfer(aniso, "m_Aniso");
        transfer.Transfer(mipBias, "m_MipBias");
        transfer.Transfer(wrapMode, "m_WrapMode");
    }
};

// A 2D texture of 32-bit RGBA pixels (rows from the bottom), one mip level.
struct Texture2DRecord
{
    DECLARE_SERIALIZE_NO_PPTR(Texture2D)
    std::string name;
    int32_t width = 0;
    int32_t height = 0;
    int32_t format = 4; // RGBA32
    int32_t mipCount = 1;
    bool readable = true;
    bool readAllowed = true;
    int32_t imageCount = 1;
    int32_t dimension = 2;
    TextureSettingsRecord settings;
    int32_t usageMode = 0;
    int32_t colorSpace = 1;
    std::vector<uint8_t> pixels;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(name, "m_Name");
        transfer.Align();
        int32_t imageSize = int32_t(pixels.size());
        transfer.Transfer(width, "m_Width");
        transfer.Transfer(height, "m_Height");
        transfer.Transfer(imageSize, "m_CompleteImageSize");
        transfer.Transfer(format, "m_TextureFormat");
        transfer.Transfer(mipCount, "m_MipCount");
        transfer.Transfer(readable, "m_IsReadable");
        transfer.Transfer(readAllowed, "m_ReadAllowed");
        transfer.Align();
        transfer.Transfer(imageCount, "m_ImageCount");
        transfer.Transfer(dimension, "m_TextureDimension");
        transfer.Transfer(settings, "m_TextureSettings");
        transfer.Transfer(usageMode, "m_LightmapFormat");
        transfer.Transfer(colorSpace, "m_ColorSpace");
        uint32_t size = uint32_t(pixels.size());
        transfer.TransferTypelessData(size, "image data");
        transfer.TransferTypelessDataBody(size, pixels.data());
    }
};

// A dynamic font: the font file's bytes, rasterised at run time into its glyph texture. Fields the
// record leaves out (glyph rectangles, kerning pairs, fallback fonts) keep the class defaults.
struct FontRecord
{
    DECLARE_SERIALIZE(Font)
    std::string name;
    int32_t asciiStartOffset = 0;
    float kerning = 1.0f;
    float lineSpacing = 0.1f;
    int32_t characterSpacing = 0;
    int32_t characterPadding = 1;
    int32_t convertCase = -2; // dynamic
    StoredReference<ClassID_Material> defaultMaterial;
    StoredReference<ClassID_Texture> texture;
    float pixelScale = 1.0f;
    std::vector<uint8_t> fontData;
    float fontSize = 16.0f;
    float ascent = 0.0f;
    uint32_t defaultStyle = 0;
    std::vector<std::string> fontNames;
    int32_t renderingMode = 0;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.SetVersion(4);
        transfer.Transfer(name, "m_Name");
        transfer.Align();
        transfer.Transfer(asciiStartOffset, "m_AsciiStartOffset");
        transfer.Transfer(kerning, "m_Kerning");
        transfer.Transfer(lineSpacing, "m_LineSpacing");
        transfer.Transfer(characterSpacing, "m_CharacterSpacing");
        transfer.Transfer(characterPadding, "m_CharacterPadding");
        transfer.Transfer(convertCase, "m_ConvertCase");
        transfer.Transfer(defaultMaterial, "m_DefaultMaterial");
        transfer.Transfer(texture, "m_Texture");
        transfer.Transfer(pixelScale, "m_PixelScale");
        transfer.Align();
        transfer.Transfer(fontData, "m_FontData");
        transfer.Align();
        transfer.Transfer(fontSize, "m_FontSize");
        transfer.Transfer(ascent, "m_Ascent");
        transfer.Transfer(defaultStyle, "m_DefaultStyle");
        transfer.Transfer(fontNames, "m_FontNames");
        transfer.Align();
        transfer.Transfer(renderingMode, "m_FontRenderingMode");
    }
};

struct SpriteVertexRecord
{
    DECLARE_SERIALIZE_NO_PPTR(SpriteVertex)
    Vector3Record pos;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(pos, "pos");
    }
};

struct SpriteRenderDataRecord
{
    DECLARE_SERIALIZE(SpriteRenderData)
    StoredReference<ClassID_Texture2D> texture;
    StoredReference<ClassID_Texture2D> alphaTexture;
    std::vector<SpriteVertexRecord> vertices;
    std::vector<uint16_t> indices;
    RectRecord textureRect;
    Vector2Record textureRectOffset;
    uint32_t settingsRaw = 0;
    Vector4Record uvTransform{1, 0, 1, 0};
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(texture, "texture");
        transfer.Transfer(alphaTexture, "alphaTexture");
        transfer.Transfer(vertices, "vertices");
        transfer.Transfer(indices, "indices");
        transfer.Align();
        transfer.Transfer(textureRect, "textureRect");
        transfer.Transfer(textureRectOffset, "textureRectOffset");
        transfer.Transfer(settingsRaw, "settingsRaw");
        transfer.Transfer(uvTransform, "uvTransform");
    }
};

// A sprite showing a whole texture as a quad centred on its pivot, one unit per pixelsToUnits pixels.
struct SpriteRecord
{
    DECLARE_SERIALIZE(Sprite)
    std::string name;
    RectRecord rect;
    Vector2Record offset;
    Vector4Record border;
    float pixelsToUnits = 100.0f;
    uint32_t extrude = 0;
    SpriteRenderDataRecord renderData;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(name, "m_Name");
        transfer.Align();
        transfer.Transfer(rect, "m_Rect");
        transfer.Transfer(offset, "m_Offset");
        transfer.Transfer(border, "m_Border");
        transfer.Transfer(pixelsToUnits, "m_PixelsToUnits");
        transfer.Transfer(extrude, "m_Extrude");
        transfer.Transfer(renderData, "m_RD");
        transfer.Align();
    }
    void SetWholeTexture(int32_t textureFile, int64_t textureID, float width, float height, float unitsPixels)
    {
        rect = RectRecord{0, 0, width, height};
        pixelsToUnits = unitsPixels;
        renderData.texture = StoredReference<ClassID_Texture2D>{textureFile, textureID};
        const float hw = width / unitsPixels / 2, hh = height / unitsPixels / 2;
        renderData.vertices.resize(4);
        renderData.vertices[0].pos = Vector3Record{-hw, hh, 0};
        renderData.vertices[1].pos = Vector3Record{hw, hh, 0};
        renderData.vertices[2].pos = Vector3Record{-hw, -hh, 0};
        renderData.vertices[3].pos = Vector3Record{hw, -hh, 0};
        renderData.indices = {0, 1, 2, 2, 1, 3};
        renderData.textureRect = RectRecord{0, 0, width, height};
    }
};

} // namespace SceneRecords
