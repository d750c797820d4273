#pragma once
// The geometry of one billboard as the batch manager keeps it and the device's dynamic batch reads
// it, and the writer that turns instances of such shapes into vertices and indices.

#include <cstdint>

struct Vector2f;
struct Vector4f;

struct BillboardShape
{
    float width = 0;
    float bottom = 0;
    float height = 0;
    const Vector4f* imageTexCoords = nullptr;
    const uint8_t* rotated = nullptr;
    uint64_t imageCount = 0;
    const Vector2f* vertices = nullptr;
    uint64_t vertexCount = 0;
    const uint16_t* indices = nullptr;
    uint64_t indexCount = 0;
    int32_t material = 0;
};

// A billboard vertex: position, colour (the slot word), texture coordinates 0 (outline point) and 1
// (scale x, scale y, angle, fourth value).
constexpr uint32_t kBillboardVertexStride = 40;
// Vertex, colour, texture coordinates 0 and 1.
constexpr uint32_t kBillboardChannelMask = 29;
// Per instance: position x, y, z, slot word (slot << 24), scale x, scale y, angle, fourth value.
constexpr uint32_t kBillboardInstanceWords = 8;

// Writes the indices (offset by baseVertex, advancing by each shape's vertex count) and vertices of the
// instances; an instance's slot word names its shape (slots at or beyond shapeCount are skipped).
void WriteBillboardGeometry(const BillboardShape* shapes, int shapeCount, const uint32_t* instanceWords,
                            uint64_t instanceCount, uint8_t* vertexOut, uint16_t* indexOut, uint32_t baseVertex);
// Vertex and index totals of the instances, counted as WriteBillboardGeometry writes them.
void CountBillboardGeometry(const BillboardShape* shapes, int shapeCount, const uint32_t* instanceWords,
                            uint64_t instanceCount, uint64_t& vertexTotal, uint64_t& indexTotal);
