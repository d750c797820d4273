#pragma once

#include <cstdint>

#include "Runtime/Memory/DynamicArray.h"

// One-sided triangle stripifier. Triangles are linked through shared edges, strips are grown greedily
// from the least connected triangles (three start edges tried, the longest kept) and all strips are
// joined into one with repeated vertices between them. Reading the strip back (odd windows with their
// first two indices swapped, windows with a repeated index skipped) yields every input triangle with
// its input winding.

struct StripifyInput
{
    uint32_t triangleCount = 0;
    const uint32_t* indices32 = nullptr;
    const uint16_t* indices16 = nullptr; // used instead of indices32 when set
};

struct StripifyResult
{
    uint32_t stripCount = 0;
    const uint32_t* stripLengths = nullptr;
    const uint32_t* strips = nullptr;
};

// Edge k of a face: 0 = vref[0]-vref[1], 1 = vref[0]-vref[2], 2 = vref[1]-vref[2], either direction.
// A link is kNoLink or the neighbour's face index with the neighbour's edge number in bits 30-31.
struct AdjacentFace
{
    static constexpr uint32_t kNoLink = 0xFFFFFFFFu;
    static constexpr uint32_t kFaceMask = 0x3FFFFFFFu;

    uint32_t vref[3];
    uint32_t link[3];

    // Number of the edge (a, b) in this face, or -1.
    int FindEdge(uint32_t a, uint32_t b) const;
    // The vertex not on the edge (a, b).
    uint32_t OppositeVertex(uint32_t a, uint32_t b) const;
    int ConnectionCount() const;
};

struct AdjacencyEdge
{
    uint32_t ref0; // smaller index
    uint32_t ref1; // larger index
    uint32_t face;
};

// LSD radix sort over 32-bit keys producing a rank array. Sorting the same number of values again
// starts from the previous order, so successive sorts by different keys are stable.
class RadixSorter
{
public:
    explicit RadixSorter(MemLabelIdentifier label = kMemGeometry);

    RadixSorter& Sort(const uint32_t* values, uint32_t count, bool isSigned = false);
    const uint32_t* GetRanks() const { return m_Ranks.data(); }

private:
    uint32_t m_Histograms[4][256];
    uint32_t m_Offsets[256];
    uint32_t m_Capacity;
    uint32_t m_LastCount;
    dynamic_array<uint32_t> m_Ranks;
    dynamic_array<uint32_t> m_Scratch;
};

// Growable run of 32-bit values kept in doubling chunks; Collapse copies them into one block.
class ChunkedIntArray
{
public:
    explicit ChunkedIntArray(MemLabelIdentifier label = kMemGeometry);

    void Add(uint32_t value);
    void Clear();
    size_t Size() const { return m_Size; }
    // All values in order in a block owned by the container (null when empty), valid until the next
    // Collapse or Clear.
    const uint32_t* Collapse();

private:
    static constexpr int kMaxChunks = 48;
    static constexpr size_t kFirstChunkBytes = 4096;

    dynamic_array<uint32_t> m_Chunks[kMaxChunks];
    int m_ChunkCount;
    size_t m_Size;
    dynamic_array<uint32_t> m_Collapsed;
};

class TriangleAdjacency
{
public:
    explicit TriangleAdjacency(MemLabelIdentifier label = kMemGeometry);

    // False when an edge is shared by three or more triangles or cannot be found in its own face.
    bool Init(const StripifyInput& input);
    void Release();

    uint32_t GetFaceCount() const { return m_FaceCount; }
    uint32_t GetEdgeCount() const { return m_EdgeCount; }
    const AdjacentFace* GetFaces() const { return m_Faces.data(); }

private:
    bool CreateDatabase();

    MemLabelIdentifier m_Label;
    uint32_t m_FaceCount;
    uint32_t m_EdgeCount;
    dynamic_array<AdjacentFace> m_Faces;
    dynamic_array<AdjacencyEdge> m_Edges;
};

class Stripifier
{
public:
    explicit Stripifier(MemLabelIdentifier label = kMemGeometry);
    ~Stripifier();
    Stripifier(const Stripifier&) = delete;
    Stripifier& operator=(const Stripifier&) = delete;

    bool Init(const StripifyInput& input);
    // Fills result with one strip covering every triangle; false when Init did not succeed. The result
    // points into the stripifier and stays valid until the next Init, Compute or Release.
    bool Compute(StripifyResult& result);
    void Release();

private:
    uint32_t ComputeBestStrip(uint32_t face);
    uint32_t TrackStrip(uint32_t face, uint32_t oldest, uint32_t middle, uint32_t* strip, uint32_t* faces, uint8_t* tags,
        uint32_t parity) const;
    void ConnectAllStrips(StripifyResult& result);

    MemLabelIdentifier m_Label;
    TriangleAdjacency m_Adjacency;
    bool m_HasAdjacency;
    dynamic_array<uint8_t> m_Tags;
    uint32_t m_StripCount;
    ChunkedIntArray m_StripLengths;
    ChunkedIntArray m_StripRuns;
    uint32_t m_TotalLength;
    ChunkedIntArray m_SingleStrip;
};
