#pragma once

#include <vector>

namespace Tess
{
enum WindingRule
{
    kWindingOdd,
    kWindingNonZero,
    kWindingPositive,
    kWindingNegative,
    kWindingAbsGeqTwo
};

// Polygon tessellator: contours in, triangles out. Runs on the GLU tessellator, which needs no GL
// context.
class Tessellator
{
public:
    Tessellator();
    ~Tessellator();
    Tessellator(const Tessellator&) = delete;
    Tessellator& operator=(const Tessellator&) = delete;

    // Adds one closed contour of count vertices with size (2 or 3) float coordinates each, stride
    // bytes apart.
    void AddContour(int size, const void* vertices, int stride, int count);
    // Tessellates all contours added so far under the winding rule, with 2 or 3 coordinates per
    // output vertex. polySize 3 gives triangles; a larger polySize merges adjacent triangles into
    // counter-clockwise convex polygons of at most polySize vertices. False when the input cannot be
    // tessellated or polySize is below 3.
    bool Tessellate(WindingRule rule, int polySize, int vertexSize);

    // Output vertices (vertexSize floats each) and polygons (polySize vertex indices each; a polygon
    // with fewer vertices is padded with kUndef).
    static constexpr int kUndef = -1;
    const float* GetVertices() const { return m_OutVertices.data(); }
    int GetVertexCount() const { return m_VertexSize ? (int)(m_OutVertices.size() / m_VertexSize) : 0; }
    const int* GetElements() const { return m_Elements.data(); }
    int GetElementCount() const { return m_PolySize ? (int)(m_Elements.size() / m_PolySize) : 0; }

    // GLU callbacks (internal).
    void OnVertex(int index);
    int OnCombine(const double coords[3]);
    void OnError() { m_Failed = true; }

private:
    struct Contour
    {
        int first;
        int count;
    };

    std::vector<double> m_Positions; // x, y, z per input vertex, then per created vertex
    std::vector<Contour> m_Contours;
    std::vector<int> m_Triangle;
    std::vector<int> m_RawElements;
    std::vector<float> m_OutVertices;
    std::vector<int> m_Elements;
    int m_VertexSize = 2;
    int m_PolySize = 3;
    bool m_Failed = false;

    void MergeIntoConvexPolygons(const std::vector<double>& positions);
};
} // namespace Tess
