#include "Runtime/Graphics/BatchVertexTransforms.h"

#include <cstring>

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/VectorKernels.h"

namespace
{
constexpr int kMaxKernelOtherBytes = 23;

inline Vector3f LoadVector3(const uint8_t* p)
{
    Vector3f v;
    std::memcpy(&v.x, p, 4);
    std::memcpy(&v.y, p + 4, 4);
    std::memcpy(&v.z, p + 8, 4);
    return v;
}

inline uint8_t* StoreVector3(uint8_t* p, const Vector3f& v)
{
    std::memcpy(p, &v.x, 4);
    std::memcpy(p + 4, &v.y, 4);
    std::memcpy(p + 8, &v.z, 4);
    return p + 12;
}
} // namespace

Vector3f TransformPoint(const Matrix4x4f& matrix, const Vector3f& point)
{
    return matrix.MultiplyPoint3(point);
}

uint8_t* TransformVerticesForBatch(uint8_t* dst, const Matrix4x4f& matrix, uint32_t vertexCount,
                                   const uint8_t* srcPositions, int normalOffset, int tangentOffset, int srcStride,
                                   const uint8_t* otherChannels, int otherBytes, int otherStride, uint32_t flags)
{
    if (vertexCount == 0)
        return dst;
    const bool hasNormal = normalOffset >= 0;
    const bool hasTangent = tangentOffset >= 0;
    if (otherChannels == nullptr)
        otherBytes = 0;

    // The kernels read the normal right after the position and the other words with the vertex
    // stride; anything else goes the portable way instead of being misread.
    const bool fast = otherBytes <= kMaxKernelOtherBytes && (otherBytes & 3) == 0 &&
                      (otherBytes == 0 || otherStride == srcStride) && flags == 0 && (!hasTangent || hasNormal) &&
                      (!hasNormal || normalOffset == 12);
    const int packedSize = 12 + (hasNormal ? 12 : 0) + otherBytes + (hasTangent ? 16 : 0);
    if (fast)
    {
        const int row = hasTangent ? 2 : hasNormal ? 1 : 0;
        const uint8_t* end = srcPositions + size_t(vertexCount) * size_t(srcStride);
        StreamTransformKernelTable[row][otherBytes / 4](srcPositions, end, otherChannels, matrix.GetPtr(), dst,
                                                       srcStride, hasTangent ? srcPositions + tangentOffset : nullptr);
        return dst + size_t(vertexCount) * size_t(packedSize);
    }

    const Matrix3x3f linear(matrix);
    Matrix3x3f normalMatrix = linear;
    if ((flags & kBatchNonUniformScale) != 0)
        normalMatrix.InvertTranspose();
    const uint8_t* src = srcPositions;
    const uint8_t* other = otherChannels;
    for (uint32_t i = 0; i < vertexCount; ++i)
    {
        dst = StoreVector3(dst, matrix.MultiplyPoint3(LoadVector3(src)));
        if (hasNormal)
            dst = StoreVector3(dst, normalMatrix.MultiplyVector3(LoadVector3(src + normalOffset)));
        if (otherBytes > 0)
        {
            std::memcpy(dst, other, size_t(otherBytes));
            dst += otherBytes;
            other += otherStride;
        }
        if (hasTangent)
        {
            dst = StoreVector3(dst, linear.MultiplyVector3(LoadVector3(src + tangentOffset)));
            std::memcpy(dst, src + tangentOffset + 12, 4);
            dst += 4;
        }
        src += srcStride;
    }
    return dst;
}

uint8_t* WriteSpriteVertices(uint8_t* dst, const Matrix4x4f& matrix, size_t sourceBytes, const uint8_t* source,
                             uint32_t color, bool withNormal, bool withTangent)
{
    const size_t count = sourceBytes / 20;
    if (count == 0)
        return dst;
    const uint8_t* end = source + count * 20;
    if (withNormal && withTangent)
    {
        TransformSpriteVerticesWithNormalTangent(source, end, matrix.GetPtr(), dst, color);
        return dst + count * 52;
    }
    if (withNormal)
    {
        TransformSpriteVerticesWithNormal(source, end, matrix.GetPtr(), dst, color);
        return dst + count * 36;
    }
    if (withTangent)
    {
        // A shader reading tangents but no normals: the tangent still follows the texture
        // coordinate, as the layout of that channel mask has it.
        const float tangent[4] = {matrix.Get(0, 0), matrix.Get(1, 0), matrix.Get(2, 0), -1.0f};
        for (const uint8_t* src = source; src < end; src += 20)
        {
            dst = StoreVector3(dst, matrix.MultiplyPoint3(LoadVector3(src)));
            std::memcpy(dst, &color, 4);
            std::memcpy(dst + 4, src + 12, 8);
            std::memcpy(dst + 12, tangent, 16);
            dst += 28;
        }
        return dst;
    }
    TransformSpriteVertices(source, end, matrix.GetPtr(), dst, color);
    return dst + count * 24;
}
