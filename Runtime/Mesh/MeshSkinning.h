#pragma once
// CPU vertex deformation: blend shapes added to a copy of the vertices, then each vertex moved by a
// weighted sum of one, two or four bone matrices. One self-contained record carries all inputs.
#include <cstdint>
#include <vector>

class Matrix4x4f;
class SharedMeshData;
struct BlendShapeData;
struct Vector3f;

struct SkinMeshInfo
{
    void* outputOverride;
    int32_t bonesPerVertex;
    const void* influences;
    int32_t boneCount;
    const void* sourceVertices;
    void* outputVertices;
    int32_t sourceStride;
    int32_t outputStride;
    int32_t normalOffset;
    int32_t tangentOffset;
    uint8_t hasNormals;
    uint8_t hasTangents;
    int32_t vertexCount;
    Matrix4x4f* boneMatrices;
    float* blendShapeWeights;
    int32_t blendShapeCount;
    const BlendShapeData* blendShapeData;
    void (*fenceWait)(void* fence); // waits for the job computing the bone matrices; null when none
    void* fence;
    uint8_t freeWhenDone;
    uint8_t gpuSkinning;
    SharedMeshData* sharedMeshData;
};

// One allocation: the record, boneCount matrices, blendShapeCount weights (label TempJobAlloc).
SkinMeshInfo* CreateSkinMeshInfo(int boneCount, int blendShapeCount);
void DestroySkinMeshInfo(SkinMeshInfo* info);
void SkinMeshJob(SkinMeshInfo* info);
void DeformSkinnedMesh(SkinMeshInfo& info);
void ApplyBlendShapes(SkinMeshInfo& info, void* destination);
bool SkinVerticesFast(SkinMeshInfo& info);
void SkinVerticesGeneric(SkinMeshInfo& info);

// Face normals summed per vertex (larger triangles weigh more), then normalised; unused vertices stay 0.
void RecalculateNormalsFromTriangles(const uint8_t* positions, uint32_t positionStride, const uint32_t* triangles,
                                     uint32_t vertexCount, uint32_t triangleCount, uint8_t* normals, uint32_t normalStride);
