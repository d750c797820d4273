#include "Runtime/Geometry/TriangleStrips.h"

#include "Runtime/Geometry/Stripifier.h"

namespace
{
inline bool IsDegenerate(uint16_t a, uint16_t b, uint16_t c)
{
    return a == b || b == c || a == c;
}

// Writes at most maxTriangles of the strip's real triangles; the number written.
template<class Index>
int WriteStripTriangles(const uint16_t* strip, int indexCount, Index* out, int maxTriangles)
{
    int written = 0;
    for (int k = 0; k + 2 < indexCount && written < maxTriangles; ++k)
    {
        const uint16_t a = strip[k], b = strip[k + 1], c = strip[k + 2];
        if (IsDegenerate(a, b, c))
            continue;
        // Odd windows are wound the other way; swapping the first two restores the winding.
        out[3 * written] = (k & 1) ? b : a;
        out[3 * written + 1] = (k & 1) ? a : b;
        out[3 * written + 2] = c;
        ++written;
    }
    return written;
}

template<class Index>
void StripToTriangleList(const uint16_t* strip, int indexCount, dynamic_array<Index>& out)
{
    const int triangleCount = CountStripTriangles(strip, indexCount);
    size_t write = out.size();
    out.resize_uninitialized(write + 3 * (size_t)triangleCount);
    WriteStripTriangles(strip, indexCount, out.data() + write, triangleCount);
}
}

int CountStripTriangles(const uint16_t* strip, int indexCount)
{
    int count = 0;
    for (int k = 0; k + 2 < indexCount; ++k)
    {
        if (!IsDegenerate(strip[k], strip[k + 1], strip[k + 2]))
            ++count;
    }
    return count;
}

void StripToTriangleList16(const uint16_t* strip, int indexCount, dynamic_array<uint16_t>& out)
{
    StripToTriangleList(strip, indexCount, out);
}

int ConvertTriangleStripToList(const uint16_t* strip, int indexCount, uint16_t* destination, int triangleCount)
{
    return WriteStripTriangles(strip, indexCount, destination, triangleCount);
}

void StripToTriangleList32(const uint16_t* strip, int indexCount, dynamic_array<uint32_t>& out)
{
    StripToTriangleList(strip, indexCount, out);
}

bool TriangleListToSingleStrip(const uint32_t* triangles, int indexCount, dynamic_array<uint32_t>& out)
{
    out.clear();
    if (indexCount < 3)
        return false;

    Stripifier stripifier(out.get_memory_label());
    StripifyInput input;
    input.triangleCount = (uint32_t)(indexCount / 3);
    input.indices32 = triangles;
    StripifyResult result;
    if (!stripifier.Init(input) || !stripifier.Compute(result))
        return false;

    const int length = (int)result.stripLengths[0];
    if (out.capacity() != (size_t)length)
    {
        out.clear_dealloc();
        out.reserve(length);
    }
    out.assign(result.strips, result.strips + length);
    return true;
}
