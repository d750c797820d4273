#include "Platform/Tess/Tessellator.h"

#include <GL/glu.h>

#include <cstdint>
#include <cstring>
#include <deque>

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
    if (polySize != 3)
        return false;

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

    // Output only the vertices the triangles use, numbered in order of first use.
    std::vector<int> remap(positions.size() / 3, -1);
    for (int index : m_RawElements)
    {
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
} // namespace Tess
