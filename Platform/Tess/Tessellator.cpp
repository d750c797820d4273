#include "Platform/Tess/Tessellator.h"

#include <GL/glu.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <utility>

namespace Tess
{
namespace
{
typedef void (*GluCallback)();

void GLAPIENTRY BeginCallback(GLenum, void*)
{
    // With an edge-flag callback installed GLU reports independent triangles only.
}

void GLAPIENTRY EdgeFlagCallback(GLboolean, void*)
{
}

void GLAPIENTRY VertexCallback(void* vertexData, void* polygonData)
{
    static_cast<Tessellator*>(polygonData)->OnVertex((int)(intptr_t)vertexData);
}

void GLAPIENTRY EndCallback(void*)
{
}

void GLAPIENTRY CombineCallback(GLdouble coords[3], void* [4], GLfloat [4], void** outData, void* polygonData)
{
    *outData = (void*)(intptr_t) static_cast<Tessellator*>(polygonData)->OnCombine(coords);
}

void GLAPIENTRY ErrorCallback(GLenum, void* polygonData)
{
    static_cast<Tessellator*>(polygonData)->OnError();
}

GLdouble ToGluWinding(WindingRule rule)
{
    switch (rule)
    {
        case kWindingOdd: return GLU_TESS_WINDING_ODD;
        case kWindingNonZero: return GLU_TESS_WINDING_NONZERO;
        case kWindingPositive: return GLU_TESS_WINDING_POSITIVE;
        case kWindingNegative: return GLU_TESS_WINDING_NEGATIVE;
        case kWindingAbsGeqTwo: return GLU_TESS_WINDING_ABS_GEQ_TWO;
    }
    return GLU_TESS_WINDING_ODD;
}
}

Tessellator::Tessellator() = default;
Tessellator::~Tessellator() = default;

void Tessellator::AddContour(int size, const void* vertices, int stride, int count)
{
    if (size < 2 || count <= 0)
        return;
    Contour contour{(int)(m_Positions.size() / 3), count};
    const unsigned char* p = static_cast<const unsigned char*>(vertices);
    for (int i = 0; i < count; ++i, p += stride)
    {
        float v[3] = {0.0f, 0.0f, 0.0f};
        std::memcpy(v, p, sizeof(float) * (size >= 3 ? 3 : 2));
        m_Positions.push_back(v[0]);
        m_Positions.push_back(v[1]);
        m_Positions.push_back(v[2]);
    }
    m_Contours.push_back(contour);
}

void Tessellator::OnVertex(int index)
{
    m_Triangle.push_back(index);
    if (m_Triangle.size() == 3)
    {
        m_RawElements.insert(m_RawElements.end(), m_Triangle.begin(), m_Triangle.end());
        m_Triangle.clear();
    }
}

int Tessellator::OnCombine(const double coords[3])
{
    const int index = (int)(m_Positions.size() / 3);
    m_Positions.push_back(coords[0]);
    m_Positions.push_back(coords[1]);
    m_Positions.push_back(coords[2]);
    return index;
}

bool Tessellator::Tessellate(WindingRule rule, int polySize, int vertexSize)
{
    m_OutVertices.clear();
    m_Elements.clear();
    m_RawElements.clear();
    m_Triangle.clear();
    m_Failed = false;
    m_VertexSize = vertexSize == 3 ? 3 : 2;
    m_PolySize = 3;
    if (polySize < 3)
        return false;
    m_PolySize = polySize;

    GLUtesselator* tess = gluNewTess();
    if (!tess)
        return false;
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, (GluCallback)BeginCallback);
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, (GluCallback)EdgeFlagCallback);
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, (GluCallback)VertexCallback);
    gluTessCallback(tess, GLU_TESS_END_DATA, (GluCallback)EndCallback);
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, (GluCallback)CombineCallback);
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, (GluCallback)ErrorCallback);
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, ToGluWinding(rule));
    gluTessNormal(tess, 0.0, 0.0, 1.0);

    // GLU keeps pointers to the input coordinates until the polygon ends, and combined vertices
    // append to m_Positions, so the input is copied into storage that does not move.
    std::deque<double> inputs(m_Positions.begin(), m_Positions.end());
    gluTessBeginPolygon(tess, this);
    for (const Contour& contour : m_Contours)
    {
        gluTessBeginContour(tess);
        for (int i = 0; i < contour.count; ++i)
        {
            const int index = contour.first + i;
            gluTessVertex(tess, &inputs[3 * index], (void*)(intptr_t)index);
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);

    // Trim combined vertices off the input list for the next run, keeping them for this output.
    std::vector<double> positions;
    positions.swap(m_Positions);
    m_Positions.assign(positions.begin(), positions.begin() + inputs.size());
    if (m_Failed)
    {
        m_RawElements.clear();
        return false;
    }

    if (m_PolySize > 3)
        MergeIntoConvexPolygons(positions);

    // Output only the vertices the polygons use, numbered in order of first use.
    std::vector<int> remap(positions.size() / 3, -1);
    for (int index : m_RawElements)
    {
        if (index < 0)
        {
            m_Elements.push_back(kUndef);
            continue;
        }
        if (remap[index] < 0)
        {
            remap[index] = GetVertexCount();
            for (int c = 0; c < m_VertexSize; ++c)
                m_OutVertices.push_back((float)positions[3 * index + c]);
        }
        m_Elements.push_back(remap[index]);
    }
    return true;
}

// Greedy merge of neighbouring polygons across a shared edge while the result stays convex and has
// at most m_PolySize vertices. Polygons are kept counter-clockwise; only the two vertices of the
// shared edge change their corner, so only those are tested.
void Tessellator::MergeIntoConvexPolygons(const std::vector<double>& positions)
{
    auto cross = [&](int o, int a, int b) {
        const double ox = positions[3 * o], oy = positions[3 * o + 1];
        return (positions[3 * a] - ox) * (positions[3 * b + 1] - oy) -
               (positions[3 * a + 1] - oy) * (positions[3 * b] - ox);
    };
    std::vector<std::vector<int>> polygons;
    polygons.reserve(m_RawElements.size() / 3);
    for (size_t i = 0; i + 2 < m_RawElements.size(); i += 3)
    {
        std::vector<int> tri{m_RawElements[i], m_RawElements[i + 1], m_RawElements[i + 2]};
        const double area = cross(tri[0], tri[1], tri[2]);
        if (area == 0.0)
            continue; // a degenerate sliver adds nothing to the covered area
        if (area < 0.0)
            std::swap(tri[1], tri[2]);
        polygons.push_back(std::move(tri));
    }

    bool merged = true;
    while (merged)
    {
        merged = false;
        // Directed edge (a, b) -> polygon holding it.
        std::map<std::pair<int, int>, size_t> edges;
        for (size_t p = 0; p < polygons.size(); ++p)
        {
            const std::vector<int>& poly = polygons[p];
            for (size_t i = 0; i < poly.size(); ++i)
                edges[{poly[i], poly[(i + 1) % poly.size()]}] = p;
        }
        std::vector<bool> gone(polygons.size(), false);
        for (size_t p = 0; p < polygons.size(); ++p)
        {
            if (gone[p])
                continue;
            for (size_t i = 0; i < polygons[p].size(); ++i)
            {
                const std::vector<int>& poly = polygons[p];
                const size_t n = poly.size();
                const int a = poly[i], b = poly[(i + 1) % n];
                auto found = edges.find({b, a});
                if (found == edges.end() || found->second == p || gone[found->second])
                    continue;
                const std::vector<int>& other = polygons[found->second];
                const size_t m = other.size();
                if (n + m - 2 > (size_t)m_PolySize)
                    continue;
                // other holds b -> a; walk poly from b round to a, then other from after a to before b.
                size_t j = 0;
                while (other[j] != b)
                    ++j;
                std::vector<int> joined;
                joined.reserve(n + m - 2);
                for (size_t k = 0; k < n; ++k)
                    joined.push_back(poly[(i + 1 + k) % n]);
                for (size_t k = 2; k < m; ++k)
                    joined.push_back(other[(j + k) % m]);
                // Corners at a and b: a sits at n - 1, b at 0.
                const size_t s = joined.size();
                if (cross(joined[n - 2], joined[n - 1], joined[n % s]) <= 0.0 ||
                    cross(joined[s - 1], joined[0], joined[1]) <= 0.0)
                    continue;
                gone[found->second] = true;
                polygons[p] = std::move(joined);
                merged = true;
                break;
            }
        }
        if (merged)
        {
            std::vector<std::vector<int>> kept;
            for (size_t p = 0; p < polygons.size(); ++p)
                if (!gone[p])
                    kept.push_back(std::move(polygons[p]));
            polygons.swap(kept);
        }
    }

    m_RawElements.clear();
    for (const std::vector<int>& poly : polygons)
    {
        m_RawElements.insert(m_RawElements.end(), poly.begin(), poly.end());
        m_RawElements.insert(m_RawElements.end(), m_PolySize - poly.size(), kUndef);
    }
}
} // namespace Tess
