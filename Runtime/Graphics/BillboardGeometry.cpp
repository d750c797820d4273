#include "Runtime/Graphics/BillboardShape.h"

#include <cstring>

#include "Runtime/Math/Vector2.h"

namespace
{
const BillboardShape* BillboardShapeOfInstance(const BillboardShape* shapes, int shapeCount, const uint32_t* words)
{
    const uint32_t slot = words[3] >> 24;
    return slot < uint32_t(shapeCount) ? &shapes[slot] : nullptr;
}
}

void CountBillboardGeometry(const BillboardShape* shapes, int shapeCount, const uint32_t* instanceWords,
                            uint64_t instanceCount, uint64_t& vertexTotal, uint64_t& indexTotal)
{
    vertexTotal = 0;
    indexTotal = 0;
    for (uint64_t i = 0; i < instanceCount; ++i)
        if (const BillboardShape* shape = BillboardShapeOfInstance(shapes, shapeCount, instanceWords + i * kBillboardInstanceWords))
        {
            vertexTotal += shape->vertexCount;
            indexTotal += shape->indexCount;
        }
}

void WriteBillboardGeometry(const BillboardShape* shapes, int shapeCount, const uint32_t* instanceWords,
                            uint64_t instanceCount, uint8_t* vertexOut, uint16_t* indexOut, uint32_t baseVertex)
{
    uint32_t base = baseVertex;
    uint16_t* index = indexOut;
    for (uint64_t i = 0; i < instanceCount; ++i)
    {
        const BillboardShape* shape = BillboardShapeOfInstance(shapes, shapeCount, instanceWords + i * kBillboardInstanceWords);
        if (shape == nullptr)
            continue;
        for (uint64_t k = 0; k < shape->indexCount; ++k)
            *index++ = uint16_t(shape->indices[k] + base);
        base += uint32_t(shape->vertexCount);
    }
    uint8_t* out = vertexOut;
    for (uint64_t i = 0; i < instanceCount; ++i)
    {
        const uint32_t* words = instanceWords + i * kBillboardInstanceWords;
        const BillboardShape* shape = BillboardShapeOfInstance(shapes, shapeCount, words);
        if (shape == nullptr)
            continue;
        for (uint64_t v = 0; v < shape->vertexCount; ++v)
        {
            // Position and slot word (16 bytes), outline point (8), scale, angle and fourth value (16).
            std::memcpy(out, words, 16);
            std::memcpy(out + 16, &shape->vertices[v], 8);
            std::memcpy(out + 24, words + 4, 16);
            out += kBillboardVertexStride;
        }
    }
}
