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

#include "Tools/SampleData/SceneRecords.h"

namespace SceneRecords
{
struct ShaderRecord
{
    static const char* GetTypeString() { return "Shader"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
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

struct AABBRecord
{
    static const char* GetTypeString() { return "AABB"; }
    static constexpr bool kAllowTransferOptimization = true;
    static constexpr bool kMightContainPPtr = false;
    Vector3Record center;
    Vector3Record extent;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(center, "m_Center");
        transfer.Transfer(extent, "m_Extent");
    }
};

struct SubMeshRecord
{
    static const char* GetTypeString() { return "SubMesh"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = false;
    uint32_t firstByte = 0;
    uint32_t indexCount = 0;
    int32_t topology = 0; // triangles
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    AABBRecord localAABB;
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
    static const char* GetTypeString() { return "ChannelInfo"; }
    static constexpr bool kAllowTransferOptimization = true;
    static constexpr bool kMightContainPPtr = false;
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
    static const char* GetTypeString() { return "VertexData"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = false;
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
    static const char* GetTypeString() { return "Mesh"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = false;
    std::string name;
    std::vector<SubMeshRecord> subMeshes;
    uint8_t compression = 0;
    bool readable = true;
    bool keepVertices = false;
    bool keepIndices = false;
    std::vector<uint8_t> indexBuffer;
    VertexDataRecord vertexData;
    AABBRecord localAABB;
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

        float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
        for (size_t i = 0; i < vertices.size(); ++i)
            for (int k = 0; k < 3; ++k)
            {
                const float p = vertices[i].position[k];
                lo[k] = i == 0 || p < lo[k] ? p : lo[k];
                hi[k] = i == 0 || p > hi[k] ? p : hi[k];
            }
        localAABB.center = Vector3Record{(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
        localAABB.extent = Vector3Record{(hi[0] - lo[0]) / 2, (hi[1] - lo[1]) / 2, (hi[2] - lo[2]) / 2};
        SubMeshRecord subMesh;
        subMesh.indexCount = uint32_t(indices.size());
        subMesh.vertexCount = uint32_t(vertices.size());
        subMesh.localAABB = localAABB;
        subMeshes.assign(1, subMesh);
    }
};

struct PropertyNameRecord
{
    static const char* GetTypeString() { return "FastPropertyName"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = false;
    std::string name;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(name, "name");
    }
    bool operator<(const PropertyNameRecord& other) const { return name < other.name; }
};

// A material's saved properties: only numbers and colours are written (no textures).
struct SavedPropertiesRecord
{
    static const char* GetTypeString() { return "ZorvoPropertySheet"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    std::map<PropertyNameRecord, float> floats;
    std::map<PropertyNameRecord, ColorRecord> colors;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(floats, "m_Floats");
        transfer.Transfer(colors, "m_Colors");
    }
};

struct MaterialRecord
{
    static const char* GetTypeString() { return "Material"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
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
    static const char* GetTypeString() { return "MeshFilter"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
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
    static const char* GetTypeString() { return "MeshRenderer"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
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
} // namespace SceneRecords
