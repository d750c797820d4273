#pragma once
// The engine's hot vector arithmetic: matrix products, the vertex stream transforms used when
// batching, and CPU skinning. Leaf routines: no state, no allocation, no checks. Each has a fixed
// floating-point operation order, with fused multiply-adds where noted, so results are fixed to the
// bit. Matrices are 16 floats, column-major, the last column the translation.
//
// Callers guarantee: count >= 1 (the loop body runs once before the end test), source end =
// start + count * stride, bone indices below the number of bones, and destinations sized for the
// output layout.

#include <cstdint>

// out = A * B; out may be A or B.
void MatrixProduct4x4(const float* a, const float* b, float* out);
// out[i] = M * P[i] * Q[i]; out may be P.
void SkinMatrixProducts(const float* m, const float* p, const float* q, float* out, int count);
// out[i] = A[i] * B[i].
void MatrixProductPairs(const float* a, const float* b, float* out, int count);

// Stream transforms: positions (12 bytes) [+ normals (12)] + N copied bytes [+ tangents (16)],
// packed. Positions sit at the start of each source vertex, normals right after them; the copied
// bytes and the tangents come from their own pointers with the same stride. The tangent pointer is
// read only by the tangent row.
typedef void (*StreamTransformKernel)(const void* srcStart, const void* srcEnd, const void* copySrc,
                                      const float* matrix, void* dst, int stride, const void* tangentSrc);
template <int N>
void TransformPositionStream(const void* srcStart, const void* srcEnd, const void* copySrc, const float* matrix,
                             void* dst, int stride, const void* tangentSrc = nullptr);
template <int N>
void TransformPositionNormalStream(const void* srcStart, const void* srcEnd, const void* copySrc,
                                   const float* matrix, void* dst, int stride, const void* tangentSrc = nullptr);
template <int N>
void TransformPositionNormalTangentStream(const void* srcStart, const void* srcEnd, const void* copySrc,
                                          const float* matrix, void* dst, int stride, const void* tangentSrc);
// [row: positions, with normals, with normals and tangents][column: N / 4 for N = 0..20]
extern const StreamTransformKernel StreamTransformKernelTable[3][6];

// Sprite vertices (position, UV: 20 bytes) to position [normal] colour UV [tangent].
void TransformSpriteVertices(const void* srcStart, const void* srcEnd, const float* matrix, void* dst, uint32_t color);
void TransformSpriteVerticesWithNormal(const void* srcStart, const void* srcEnd, const float* matrix, void* dst,
                                       uint32_t color);
void TransformSpriteVerticesWithNormalTangent(const void* srcStart, const void* srcEnd, const float* matrix,
                                              void* dst, uint32_t color);

// Skinning with 1, 2 or 4 bones per vertex; layouts P (position), PN (+ normal), PNT (+ tangent).
// Influence records: 1 bone int32 index; 2 bones w0 w1 i0 i1; 4 bones w0..w3 i0..i3.
void SkinOneBoneP(const float* bones, const void* srcStart, const void* srcEnd, const void* influences, void* dst);
void SkinOneBonePN(const float* bones, const void* srcStart, const void* srcEnd, const void* influences, void* dst);
void SkinOneBonePNT(const float* bones, const void* srcStart, const void* srcEnd, const void* influences, void* dst);
void SkinTwoBonesP(const float* bones, const void* srcStart, const void* srcEnd, const void* influences, void* dst);
void SkinTwoBonesPN(const float* bones, const void* srcStart, const void* srcEnd, const void* influences, void* dst);
void SkinTwoBonesPNT(const float* bones, const void* srcStart, const void* srcEnd, const void* influences, void* dst);
void SkinFourBonesP(const float* bones, const void* srcStart, const void* srcEnd, const void* influences, void* dst);
void SkinFourBonesPN(const float* bones, const void* srcStart, const void* srcEnd, const void* influences, void* dst);
void SkinFourBonesPNT(const float* bones, const void* srcStart, const void* srcEnd, const void* influences, void* dst);
