#pragma once
// Vertex work of dynamic batching: a range of mesh vertices transformed into packed single-stream
// vertices, and sprite vertices written with a matrix and a tint. The packed layouts are the
// single-stream layouts of the matching channel masks in channel order.
#include <cstddef>
#include <cstdint>

class Matrix4x4f;
struct Vector3f;

enum BatchTransformFlags : uint32_t
{
    kBatchNonUniformScale = 0x10,
};

// matrix * (x, y, z, 1).
Vector3f TransformPoint(const Matrix4x4f& matrix, const Vector3f& point);

// Writes vertexCount packed vertices: position, normal (normalOffset >= 0), the other channels'
// otherBytes copied as they are, tangent xyz and the source w (tangentOffset >= 0). Offsets are
// from the vertex's position. Normals take the inverse-transpose under non-uniform scale and are not
// renormalised. Answers the end of what was written.
uint8_t* TransformVerticesForBatch(uint8_t* dst, const Matrix4x4f& matrix, uint32_t vertexCount,
                                   const uint8_t* srcPositions, int normalOffset, int tangentOffset, int srcStride,
                                   const uint8_t* otherChannels, int otherBytes, int otherStride, uint32_t flags);

// Sprite vertices (position, uv: 20 bytes each) to position [normal] colour uv [tangent]; the normal
// is the matrix's negated z axis, the tangent its x axis with w -1.
// Answers the end of what was written.
uint8_t* WriteSpriteVertices(uint8_t* dst, const Matrix4x4f& matrix, size_t sourceBytes, const uint8_t* source,
                             uint32_t color, bool withNormal, bool withTangent);
