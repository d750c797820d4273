#pragma once

#include <cstdint>

#include "Runtime/Memory/DynamicArray.h"

// Greedy triangle-strip builder over a 32-bit triangle list. Every strip keeps the winding of the
// list: window k of a strip is the triangle (s[k], s[k+1], s[k+2]) for even k and
// (s[k+1], s[k], s[k+2]) for odd k, each a rotation of a source triangle. Degenerate source
// triangles are dropped.
class Stripifier
{
public:
    explicit Stripifier(MemLabelIdentifier label = kMemGeometry);

    // Builds the triangle adjacency; false when there is nothing to strip or the input is unusable.
    bool Init(const uint32_t* indices, int triangleCount);
    // Produces the strips; false when Init did not succeed.
    bool Run();

    int GetStripCount() const { return (int)m_StripStarts.size(); }
    int GetStripLength(int strip) const;
    const uint32_t* GetStripIndices(int strip) const;

private:
    struct EdgeEntry
    {
        uint32_t a, b; // a < b
        int triangle;
    };

    int FindNextTriangle(uint32_t u, uint32_t v, int windowParity, const dynamic_array<int>& trialMarks, int mark, uint32_t& w) const;
    void BuildStripFrom(int triangle, int rotation, dynamic_array<uint32_t>& strip, dynamic_array<int>& triangles,
        dynamic_array<int>& trialMarks, int mark) const;

    MemLabelIdentifier m_Label;
    const uint32_t* m_Indices;
    int m_TriangleCount;
    bool m_Initialized;
    dynamic_array<EdgeEntry> m_Edges; // sorted by (a, b)
    dynamic_array<uint8_t> m_Used;
    dynamic_array<uint32_t> m_StripIndices;
    dynamic_array<int> m_StripStarts;
};
