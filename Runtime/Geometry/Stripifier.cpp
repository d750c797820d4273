#include "Runtime/Geometry/Stripifier.h"

#include <algorithm>
#include <cstring>

// ---------------------------------------------------------------------------------------------------
// AdjacentFace

int AdjacentFace::FindEdge(uint32_t a, uint32_t b) const
{
    if ((vref[0] == a && vref[1] == b) || (vref[0] == b && vref[1] == a))
        return 0;
    if ((vref[0] == a && vref[2] == b) || (vref[0] == b && vref[2] == a))
        return 1;
    if ((vref[1] == a && vref[2] == b) || (vref[1] == b && vref[2] == a))
        return 2;
    return -1;
}

uint32_t AdjacentFace::OppositeVertex(uint32_t a, uint32_t b) const
{
    if (vref[0] != a && vref[0] != b)
        return vref[0];
    if (vref[1] != a && vref[1] != b)
        return vref[1];
    return vref[2];
}

int AdjacentFace::ConnectionCount() const
{
    return (link[0] != kNoLink) + (link[1] != kNoLink) + (link[2] != kNoLink);
}

// ---------------------------------------------------------------------------------------------------
// RadixSorter

RadixSorter::RadixSorter(MemLabelIdentifier label)
    : m_Capacity(0), m_LastCount(0), m_Ranks(label), m_Scratch(label)
{
}

RadixSorter& RadixSorter::Sort(const uint32_t* values, uint32_t count, bool isSigned)
{
    if (count > m_Capacity)
    {
        m_Ranks.clear_dealloc();
        m_Scratch.clear_dealloc();
        m_Ranks.resize_uninitialized(count);
        m_Scratch.resize_uninitialized(count);
        m_Capacity = count;
    }
    if (count != m_LastCount)
    {
        // The previous order only refines a sort of the same values; any other count starts over
        // (older ranks may point past the new values).
        for (uint32_t i = 0; i < count; ++i)
            m_Ranks[i] = i;
        m_LastCount = count;
    }
    if (count == 0)
        return *this;

    std::memset(m_Histograms, 0, sizeof(m_Histograms));
    bool sorted = true;
    uint32_t previous = values[m_Ranks[0]];
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t v = values[i];
        ++m_Histograms[0][v & 0xFF];
        ++m_Histograms[1][(v >> 8) & 0xFF];
        ++m_Histograms[2][(v >> 16) & 0xFF];
        ++m_Histograms[3][v >> 24];
        const uint32_t current = values[m_Ranks[i]];
        if (sorted)
        {
            if (isSigned ? (int32_t)current < (int32_t)previous : current < previous)
                sorted = false;
            previous = current;
        }
    }
    if (sorted)
        return *this;

    uint32_t negatives = 0;
    if (isSigned)
    {
        for (int b = 128; b < 256; ++b)
            negatives += m_Histograms[3][b];
    }

    for (int pass = 0; pass < 4; ++pass)
    {
        const uint32_t* histogram = m_Histograms[pass];
        const uint32_t firstValue = (values[0] >> (8 * pass)) & 0xFF;
        // A byte that is the same in every value leaves the order as it is.
        if (histogram[firstValue] == count)
            continue;
        if (isSigned && pass == 3)
        {
            m_Offsets[0] = negatives;
            for (int b = 1; b < 128; ++b)
                m_Offsets[b] = m_Offsets[b - 1] + histogram[b - 1];
            m_Offsets[128] = 0;
            for (int b = 129; b < 256; ++b)
                m_Offsets[b] = m_Offsets[b - 1] + histogram[b - 1];
        }
        else
        {
            m_Offsets[0] = 0;
            for (int b = 1; b < 256; ++b)
                m_Offsets[b] = m_Offsets[b - 1] + histogram[b - 1];
        }
        for (uint32_t i = 0; i < count; ++i)
        {
            const uint32_t id = m_Ranks[i];
            m_Scratch[m_Offsets[(values[id] >> (8 * pass)) & 0xFF]++] = id;
        }
        m_Ranks.swap(m_Scratch);
    }
    return *this;
}

// ---------------------------------------------------------------------------------------------------
// ChunkedIntArray

ChunkedIntArray::ChunkedIntArray(MemLabelIdentifier label)
    : m_ChunkCount(0), m_Size(0), m_Collapsed(label)
{
    for (dynamic_array<uint32_t>& chunk : m_Chunks)
    {
        dynamic_array<uint32_t> labelled(label);
        chunk.swap(labelled);
    }
}

void ChunkedIntArray::Add(uint32_t value)
{
    if (m_ChunkCount == 0 || m_Chunks[m_ChunkCount - 1].size() == m_Chunks[m_ChunkCount - 1].capacity())
    {
        const size_t bytes = m_ChunkCount == 0 ? kFirstChunkBytes : m_Chunks[m_ChunkCount - 1].capacity() * 4 * 2;
        m_Chunks[m_ChunkCount++].reserve(bytes / 4);
    }
    m_Chunks[m_ChunkCount - 1].push_back(value);
    ++m_Size;
}

void ChunkedIntArray::Clear()
{
    for (int c = 0; c < m_ChunkCount; ++c)
        m_Chunks[c].clear_dealloc();
    m_ChunkCount = 0;
    m_Size = 0;
    m_Collapsed.clear_dealloc();
}

const uint32_t* ChunkedIntArray::Collapse()
{
    m_Collapsed.clear_dealloc();
    if (m_Size == 0)
        return nullptr;
    m_Collapsed.reserve(m_Size);
    for (int c = 0; c < m_ChunkCount; ++c)
        m_Collapsed.insert(m_Collapsed.end(), m_Chunks[c].begin(), m_Chunks[c].end());
    return m_Collapsed.data();
}

// ---------------------------------------------------------------------------------------------------
// TriangleAdjacency

TriangleAdjacency::TriangleAdjacency(MemLabelIdentifier label)
    : m_Label(label), m_FaceCount(0), m_EdgeCount(0), m_Faces(label), m_Edges(label)
{
}

void TriangleAdjacency::Release()
{
    m_Faces.clear_dealloc();
    m_Edges.clear_dealloc();
    m_FaceCount = 0;
    m_EdgeCount = 0;
}

bool TriangleAdjacency::Init(const StripifyInput& input)
{
    Release();
    // Links keep the face index in 30 bits.
    if (input.triangleCount > AdjacentFace::kFaceMask || (input.triangleCount != 0 && !input.indices16 && !input.indices32))
        return false;

    m_FaceCount = input.triangleCount;
    m_EdgeCount = 3 * input.triangleCount;
    m_Faces.resize_uninitialized(m_FaceCount);
    m_Edges.resize_uninitialized(m_EdgeCount);
    for (uint32_t t = 0; t < m_FaceCount; ++t)
    {
        uint32_t v[3];
        for (int k = 0; k < 3; ++k)
            v[k] = input.indices16 ? input.indices16[3 * t + k] : input.indices32[3 * t + k];
        AdjacentFace& face = m_Faces[t];
        face = AdjacentFace{{v[0], v[1], v[2]}, {AdjacentFace::kNoLink, AdjacentFace::kNoLink, AdjacentFace::kNoLink}};
        m_Edges[3 * t + 0] = AdjacencyEdge{std::min(v[0], v[1]), std::max(v[0], v[1]), t};
        m_Edges[3 * t + 1] = AdjacencyEdge{std::min(v[0], v[2]), std::max(v[0], v[2]), t};
        m_Edges[3 * t + 2] = AdjacencyEdge{std::min(v[1], v[2]), std::max(v[1], v[2]), t};
    }
    const bool ok = CreateDatabase();
    m_Edges.clear_dealloc();
    if (!ok)
        Release();
    return ok;
}

bool TriangleAdjacency::CreateDatabase()
{
    const uint32_t n = m_EdgeCount;
    if (n == 0)
        return true;
    dynamic_array<uint32_t> faces(m_Label), refs0(m_Label), refs1(m_Label);
    faces.resize_uninitialized(n);
    refs0.resize_uninitialized(n);
    refs1.resize_uninitialized(n);
    for (uint32_t i = 0; i < n; ++i)
    {
        faces[i] = m_Edges[i].face;
        refs0[i] = m_Edges[i].ref0;
        refs1[i] = m_Edges[i].ref1;
    }
    RadixSorter sorter(m_Label);
    const uint32_t* order = sorter.Sort(faces.data(), n).Sort(refs0.data(), n).Sort(refs1.data(), n).GetRanks();

    auto linkPair = [this](const AdjacencyEdge& x, const AdjacencyEdge& y) {
        AdjacentFace& a = m_Faces[x.face];
        AdjacentFace& b = m_Faces[y.face];
        const int e = a.FindEdge(x.ref0, x.ref1);
        const int f = b.FindEdge(y.ref0, y.ref1);
        if (e < 0 || f < 0)
            return false;
        a.link[e] = y.face | ((uint32_t)f << 30);
        b.link[f] = x.face | ((uint32_t)e << 30);
        return true;
    };

    uint32_t i = 0;
    while (i < n)
    {
        const AdjacencyEdge& first = m_Edges[order[i]];
        uint32_t end = i + 1;
        while (end < n && m_Edges[order[end]].ref0 == first.ref0 && m_Edges[order[end]].ref1 == first.ref1)
            ++end;
        const uint32_t group = end - i;
        if (group > 2)
            return false;
        if (group == 2 && !linkPair(first, m_Edges[order[i + 1]]))
            return false;
        i = end;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Stripifier

Stripifier::Stripifier(MemLabelIdentifier label)
    : m_Label(label), m_Adjacency(label), m_HasAdjacency(false), m_Tags(label), m_StripCount(0), m_StripLengths(label),
      m_StripRuns(label), m_TotalLength(0), m_SingleStrip(label)
{
}

Stripifier::~Stripifier()
{
    Release();
}

void Stripifier::Release()
{
    m_Adjacency.Release();
    m_HasAdjacency = false;
    m_Tags.clear_dealloc();
    m_StripLengths.Clear();
    m_StripRuns.Clear();
    m_SingleStrip.Clear();
    m_StripCount = 0;
    m_TotalLength = 0;
}

bool Stripifier::Init(const StripifyInput& input)
{
    Release();
    m_HasAdjacency = m_Adjacency.Init(input);
    return m_HasAdjacency;
}

bool Stripifier::Compute(StripifyResult& result)
{
    if (!m_HasAdjacency)
        return false;
    m_StripLengths.Clear();
    m_StripRuns.Clear();
    m_SingleStrip.Clear();
    const uint32_t faceCount = m_Adjacency.GetFaceCount();
    m_Tags.clear();
    m_Tags.resize_initialized(faceCount, 0);

    const AdjacentFace* faces = m_Adjacency.GetFaces();
    dynamic_array<uint32_t> connectivity(m_Label);
    connectivity.resize_uninitialized(faceCount);
    for (uint32_t t = 0; t < faceCount; ++t)
        connectivity[t] = (uint32_t)faces[t].ConnectionCount();
    RadixSorter sorter(m_Label);
    const uint32_t* order = sorter.Sort(connectivity.data(), faceCount, true).GetRanks();

    m_StripCount = 0;
    uint32_t covered = 0;
    uint32_t k = 0;
    while (covered < faceCount)
    {
        while (m_Tags[order[k]])
            ++k;
        covered += ComputeBestStrip(order[k]);
        ++m_StripCount;
    }

    ConnectAllStrips(result);
    return true;
}

uint32_t Stripifier::ComputeBestStrip(uint32_t face)
{
    const uint32_t faceCount = m_Adjacency.GetFaceCount();
    const AdjacentFace& start = m_Adjacency.GetFaces()[face];
    const uint32_t startEdges[3][2] = {
        {start.vref[0], start.vref[1]},
        {start.vref[2], start.vref[0]},
        {start.vref[1], start.vref[2]},
    };

    dynamic_array<uint32_t> strips[3] = {dynamic_array<uint32_t>(m_Label), dynamic_array<uint32_t>(m_Label), dynamic_array<uint32_t>(m_Label)};
    dynamic_array<uint32_t> stripFaces[3] = {dynamic_array<uint32_t>(m_Label), dynamic_array<uint32_t>(m_Label), dynamic_array<uint32_t>(m_Label)};
    dynamic_array<uint8_t> tags(m_Label);
    uint32_t firstLength[3], total[3];
    for (int j = 0; j < 3; ++j)
    {
        strips[j].resize_initialized((size_t)faceCount + 5, 0xFFFFFFFFu);
        stripFaces[j].resize_initialized((size_t)faceCount + 2, 0xFFFFFFFFu);
        tags.assign(m_Tags.begin(), m_Tags.end());

        const uint32_t length = TrackStrip(face, startEdges[j][0], startEdges[j][1], strips[j].data(), stripFaces[j].data(), tags.data(), 0);
        firstLength[j] = length;
        std::reverse(strips[j].begin(), strips[j].begin() + length);
        std::reverse(stripFaces[j].begin(), stripFaces[j].begin() + (length - 2));

        const uint32_t extra = TrackStrip(face, strips[j][length - 3], strips[j][length - 2], strips[j].data() + length - 3,
            stripFaces[j].data() + length - 3, tags.data(), 1);
        total[j] = length + extra - 3;
    }

    int best = 0;
    for (int j = 1; j < 3; ++j)
    {
        if (total[j] > total[best])
            best = j;
    }
    uint32_t* strip = strips[best].data();
    const uint32_t covered = total[best] - 2;
    for (uint32_t i = 0; i < covered; ++i)
        m_Tags[stripFaces[best][i]] = 1;

    // The strip must start on an even window for the faces to keep their winding.
    uint32_t length = total[best];
    if (firstLength[best] & 1)
    {
        if (length == 3 || length == 4)
        {
            std::swap(strip[1], strip[2]);
        }
        else
        {
            std::reverse(strip, strip + length);
            if ((length - firstLength[best]) & 1)
            {
                std::memmove(strip + 1, strip, length * sizeof(uint32_t));
                ++length;
            }
        }
    }

    for (uint32_t i = 0; i < length; ++i)
        m_StripRuns.Add(strip[i]);
    m_StripLengths.Add(length);
    return covered;
}

uint32_t Stripifier::TrackStrip(uint32_t face, uint32_t oldest, uint32_t middle, uint32_t* strip, uint32_t* faces, uint8_t* tags,
    uint32_t parity) const
{
    const AdjacentFace* all = m_Adjacency.GetFaces();
    uint32_t length = 2;
    strip[0] = oldest;
    strip[1] = middle;
    for (;;)
    {
        const AdjacentFace& current = all[face];
        const uint32_t newest = current.OppositeVertex(oldest, middle);
        strip[length++] = newest;
        *faces++ = face;
        tags[face] = 1;
        const int edge = current.FindEdge(middle, newest);
        parity ^= 1;
        if (edge < 0 || current.link[edge] == AdjacentFace::kNoLink)
            break;
        const uint32_t next = current.link[edge] & AdjacentFace::kFaceMask;
        if (tags[next])
            break;
        // The neighbour must hold the edge in the direction the strip's next window is wound.
        const uint32_t from = parity ? newest : middle;
        const uint32_t to = parity ? middle : newest;
        const uint32_t* v = all[next].vref;
        if (!((v[0] == from && v[1] == to) || (v[1] == from && v[2] == to) || (v[2] == from && v[0] == to)))
            break;
        face = next;
        oldest = middle;
        middle = newest;
    }
    return length;
}

void Stripifier::ConnectAllStrips(StripifyResult& result)
{
    const uint32_t* lengths = m_StripLengths.Collapse();
    const uint32_t* runs = m_StripRuns.Collapse();
    m_TotalLength = 0;
    size_t r = 0;
    for (uint32_t k = 0; k < m_StripCount; ++k)
    {
        uint32_t length = lengths[k];
        if (k > 0)
        {
            m_SingleStrip.Add(runs[r - 1]);
            m_SingleStrip.Add(runs[r]);
            m_TotalLength += 2;
            if (m_TotalLength & 1)
            {
                if (length >= 2 && runs[r] == runs[r + 1])
                {
                    --length;
                    ++r;
                }
                else
                {
                    m_SingleStrip.Add(runs[r]);
                    ++m_TotalLength;
                }
            }
        }
        for (uint32_t i = 0; i < length; ++i)
            m_SingleStrip.Add(runs[r + i]);
        m_TotalLength += length;
        r += length;
    }

    result.stripCount = 1;
    result.stripLengths = &m_TotalLength;
    result.strips = m_SingleStrip.Collapse();
}
