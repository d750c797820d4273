#include "Runtime/Geometry/Stripifier.h"

#include <algorithm>

Stripifier::Stripifier(MemLabelIdentifier label)
    : m_Label(label), m_Indices(nullptr), m_TriangleCount(0), m_Initialized(false), m_Edges(label), m_Used(label),
      m_StripIndices(label), m_StripStarts(label)
{
}

bool Stripifier::Init(const uint32_t* indices, int triangleCount)
{
    m_Initialized = false;
    m_Edges.clear();
    m_Used.clear();
    m_StripIndices.clear();
    m_StripStarts.clear();
    if (indices == nullptr || triangleCount <= 0)
        return false;

    m_Indices = indices;
    m_TriangleCount = triangleCount;
    m_Used.resize_initialized(triangleCount, 0);
    m_Edges.reserve((size_t)triangleCount * 3);
    for (int t = 0; t < triangleCount; ++t)
    {
        const uint32_t* v = indices + 3 * t;
        if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2])
        {
            m_Used[t] = 1; // draws nothing
            continue;
        }
        for (int e = 0; e < 3; ++e)
        {
            const uint32_t p = v[e], q = v[(e + 1) % 3];
            m_Edges.push_back(EdgeEntry{std::min(p, q), std::max(p, q), t});
        }
    }
    std::sort(m_Edges.begin(), m_Edges.end(), [](const EdgeEntry& x, const EdgeEntry& y) {
        if (x.a != y.a)
            return x.a < y.a;
        if (x.b != y.b)
            return x.b < y.b;
        return x.triangle < y.triangle;
    });
    m_Initialized = true;
    return true;
}

int Stripifier::FindNextTriangle(uint32_t u, uint32_t v, int windowParity, const dynamic_array<int>& trialMarks, int mark, uint32_t& w) const
{
    // The new window is (u, v, w) at an even position and (v, u, w) at an odd one; it must be a
    // rotation of a source triangle taken by neither an earlier strip nor this trial.
    const uint32_t first = windowParity == 0 ? u : v;
    const uint32_t second = windowParity == 0 ? v : u;
    const EdgeEntry key{std::min(u, v), std::max(u, v), -1};
    const EdgeEntry* it = std::lower_bound(m_Edges.begin(), m_Edges.end(), key, [](const EdgeEntry& x, const EdgeEntry& y) {
        return x.a != y.a ? x.a < y.a : x.b < y.b;
    });
    for (; it != m_Edges.end() && it->a == key.a && it->b == key.b; ++it)
    {
        const int t = it->triangle;
        if (m_Used[t] || trialMarks[t] == mark)
            continue;
        const uint32_t* tri = m_Indices + 3 * t;
        for (int r = 0; r < 3; ++r)
        {
            if (tri[r] == first && tri[(r + 1) % 3] == second)
            {
                w = tri[(r + 2) % 3];
                return t;
            }
        }
    }
    return -1;
}

void Stripifier::BuildStripFrom(int triangle, int rotation, dynamic_array<uint32_t>& strip, dynamic_array<int>& triangles,
    dynamic_array<int>& trialMarks, int mark) const
{
    // trialMarks holds the mark of the trial that took each triangle, so trials need no clearing.
    const uint32_t* tri = m_Indices + 3 * triangle;
    strip.clear();
    triangles.clear();
    strip.push_back(tri[rotation]);
    strip.push_back(tri[(rotation + 1) % 3]);
    strip.push_back(tri[(rotation + 2) % 3]);
    triangles.push_back(triangle);
    trialMarks[triangle] = mark;
    for (;;)
    {
        const size_t n = strip.size();
        uint32_t w = 0;
        const int next = FindNextTriangle(strip[n - 2], strip[n - 1], (int)((n - 2) & 1), trialMarks, mark, w);
        if (next < 0)
            return;
        trialMarks[next] = mark;
        triangles.push_back(next);
        strip.push_back(w);
    }
}

bool Stripifier::Run()
{
    if (!m_Initialized)
        return false;
    m_StripIndices.clear();
    m_StripStarts.clear();

    dynamic_array<uint32_t> best(m_Label), trial(m_Label);
    dynamic_array<int> bestTriangles(m_Label), trialTriangles(m_Label);
    dynamic_array<int> trialMarks(m_Label);
    trialMarks.resize_initialized(m_TriangleCount, -1);
    // Strips grow forwards only, so seeds are taken from the ends of the mesh first: the unused
    // triangle with the fewest neighbours (edge-sharing triangles of any winding).
    dynamic_array<int> degree(m_Label);
    degree.resize_initialized(m_TriangleCount, 0);
    for (size_t e = 0; e < m_Edges.size();)
    {
        size_t end = e + 1;
        while (end < m_Edges.size() && m_Edges[end].a == m_Edges[e].a && m_Edges[end].b == m_Edges[e].b)
            ++end;
        for (size_t k = e; k < end; ++k)
            degree[m_Edges[k].triangle] += (int)(end - e - 1);
        e = end;
    }

    int mark = 0;
    for (;;)
    {
        int t = -1;
        for (int candidate = 0; candidate < m_TriangleCount; ++candidate)
        {
            if (!m_Used[candidate] && (t < 0 || degree[candidate] < degree[t]))
                t = candidate;
        }
        if (t < 0)
            break;
        // Grow from each of the seed's three edges and keep the longest strip.
        best.clear();
        for (int rotation = 0; rotation < 3; ++rotation)
        {
            BuildStripFrom(t, rotation, trial, trialTriangles, trialMarks, mark++);
            if (trial.size() > best.size())
            {
                best.swap(trial);
                bestTriangles.swap(trialTriangles);
            }
        }
        for (int used : bestTriangles)
            m_Used[used] = 1;
        m_StripStarts.push_back((int)m_StripIndices.size());
        m_StripIndices.insert(m_StripIndices.end(), best.begin(), best.end());
    }
    return true;
}

int Stripifier::GetStripLength(int strip) const
{
    const int end = strip + 1 < (int)m_StripStarts.size() ? m_StripStarts[strip + 1] : (int)m_StripIndices.size();
    return end - m_StripStarts[strip];
}

const uint32_t* Stripifier::GetStripIndices(int strip) const
{
    return m_StripIndices.data() + m_StripStarts[strip];
}
