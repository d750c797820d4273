#pragma once
// A mesh's geometry quantised into packed bit vectors: normals and tangents keep x, y and a sign,
// all texture coordinates share one range, colours travel as floats, skin weights in steps of 1/31.
#include <cstdint>

#include "Runtime/Mesh/PackedBitVector.h"

class Mesh;
struct MeshCompressionBits;

struct CompressedMesh
{
    PackedFloatVector m_Vertices;
    PackedFloatVector m_UV;
    PackedFloatVector m_Normals;
    PackedFloatVector m_Tangents;
    PackedIntVector m_Weights;
    PackedIntVector m_NormalSigns;
    PackedIntVector m_TangentSigns;
    PackedFloatVector m_FloatColors;
    PackedIntVector m_BoneIndices;
    PackedIntVector m_Triangles;
    uint32_t m_UVInfo = 0;

    void Compress(Mesh& mesh, const MeshCompressionBits& bits);
    bool IsConsistent() const;
    // Rebuilds the mesh's index bytes, vertex data and skin; "Corrupt compressed mesh" and no change
    // when the counts do not fit together.
    void Decompress(Mesh& mesh) const;

    DECLARE_SERIALIZE(CompressedMesh)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Vertices, "m_Vertices");
        transfer.Transfer(m_UV, "m_UV");
        transfer.Transfer(m_Normals, "m_Normals");
        transfer.Transfer(m_Tangents, "m_Tangents");
        transfer.Transfer(m_Weights, "m_Weights");
        transfer.Transfer(m_NormalSigns, "m_NormalSigns");
        transfer.Transfer(m_TangentSigns, "m_TangentSigns");
        transfer.Transfer(m_FloatColors, "m_FloatColors");
        transfer.Transfer(m_BoneIndices, "m_BoneIndices");
        transfer.Transfer(m_Triangles, "m_Triangles");
        transfer.Transfer(m_UVInfo, "m_UVInfo");
    }
};
