#pragma once
// The records a mesh keeps besides its vertex data: sub-mesh ranges, bone influences and blend shapes.
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Graphics/GfxDeviceTypes.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/TypeTree.h"

// Vector3f nodes inside meshes carry this meta flag in the type tree.
constexpr uint32_t kVector3MetaFlag = 0x200000;

struct SubMesh
{
    int32_t topology = kPrimitiveTriangles;
    uint32_t firstByte = 0;
    uint32_t indexCount = 0;
    uint32_t reserved0 = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t reserved1 = 0;
    uint32_t convertedFirstByte = 0;
    uint32_t convertedIndexCount = 0;
    AABB localAABB{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};

    DECLARE_SERIALIZE(SubMesh)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct BoneInfluence
{
    float weight[4] = {0, 0, 0, 0};
    int32_t boneIndex[4] = {0, 0, 0, 0};

    DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(BoneInfluence)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(weight[0], "weight[0]");
        transfer.Transfer(weight[1], "weight[1]");
        transfer.Transfer(weight[2], "weight[2]");
        transfer.Transfer(weight[3], "weight[3]");
        transfer.Transfer(boneIndex[0], "boneIndex[0]");
        transfer.Transfer(boneIndex[1], "boneIndex[1]");
        transfer.Transfer(boneIndex[2], "boneIndex[2]");
        transfer.Transfer(boneIndex[3], "boneIndex[3]");
    }
};
static_assert(sizeof(BoneInfluence) == 32);

struct BoneInfluence2
{
    float weight[2] = {0, 0};
    int32_t boneIndex[2] = {0, 0};
};
static_assert(sizeof(BoneInfluence2) == 16);

struct BlendShapeVertex
{
    Vector3f vertex{0, 0, 0};
    Vector3f normal{0, 0, 0};
    Vector3f tangent{0, 0, 0};
    uint32_t index = 0;

    DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(BlendShapeVertex)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(vertex, "vertex", kVector3MetaFlag);
        transfer.Transfer(normal, "normal", kVector3MetaFlag);
        transfer.Transfer(tangent, "tangent", kVector3MetaFlag);
        transfer.Transfer(index, "index");
    }
};
static_assert(sizeof(BlendShapeVertex) == 40);

struct MeshBlendShape
{
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    bool hasNormals = false;
    bool hasTangents = false;

    DECLARE_SERIALIZE(MeshBlendShape)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(firstVertex, "firstVertex");
        transfer.Transfer(vertexCount, "vertexCount");
        transfer.Transfer(hasNormals, "hasNormals");
        transfer.Transfer(hasTangents, "hasTangents");
        transfer.Align();
    }
};

struct MeshBlendShapeChannel
{
    std::string name;
    uint32_t nameHash = 0;
    int32_t frameIndex = 0;
    int32_t frameCount = 0;

    DECLARE_SERIALIZE(MeshBlendShapeChannel)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(nameHash, "nameHash");
        transfer.Transfer(frameIndex, "frameIndex");
        transfer.Transfer(frameCount, "frameCount");
    }
};

struct BlendShapeData
{
    std::vector<BlendShapeVertex> vertices;
    std::vector<MeshBlendShape> shapes;
    std::vector<MeshBlendShapeChannel> channels;
    std::vector<float> fullWeights;

    // The channel's name, or "" for an index outside the channels.
    const std::string& GetChannelName(int index) const;
    int GetChannelIndexByName(const std::string& name) const;
    int GetChannelIndexByHash(uint32_t hash) const;
    void Clear();

    DECLARE_SERIALIZE(BlendShapeData)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(vertices, "vertices");
        transfer.Transfer(shapes, "shapes");
        transfer.Transfer(channels, "channels");
        transfer.Transfer(fullWeights, "fullWeights");
    }
};

template<class TransferFunction>
void SubMesh::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(firstByte, "firstByte");
    transfer.Transfer(indexCount, "indexCount");
    transfer.Transfer(topology, "topology");
    transfer.Transfer(firstVertex, "firstVertex");
    transfer.Transfer(vertexCount, "vertexCount");
    transfer.Transfer(localAABB, "localAABB");
    if constexpr (TransferFunction::IsReading() && !TransferFunction::IsBuildingTypeTree())
    {
        // Version 1 stored a strip flag where the topology now stands.
        if (transfer.IsOldVersion(1))
        {
            uint32_t isTriStrip = 0;
            transfer.Transfer(isTriStrip, "isTriStrip");
            topology = isTriStrip != 0 ? kPrimitiveTriangleStrip : kPrimitiveTriangles;
        }
    }
}
