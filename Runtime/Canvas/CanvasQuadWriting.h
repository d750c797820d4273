#pragma once
// How image quads become packed UI vertices: the one writer behind a renderer's own store and its
// geometry-block range, here so that a pass over many renderers in a block writes a range inline.
// Included by the canvas renderer and such passes only.

#include "Runtime/Canvas/CanvasGeometryBlock.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/Math/AABB.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace UI
{
namespace QuadWriting
{
// The default single-stream layout is the UI vertex's own: positions, normals, colours, two
// texture coordinates and tangents, 60 bytes a vertex.
constexpr uint32_t kPackedStride = 60;

// Where the quads' vertices go: each channel's first byte and the stride.
struct QuadTargets
{
    uint8_t *position, *normal, *colour, *uv0, *uv1, *tangent;
    uint32_t stride;
    bool packed;
};

inline QuadTargets PackedTargets(uint8_t* first)
{
    return QuadTargets{first, first + 12, first + 24, first + 28, first + 36, first + 44, kPackedStride, true};
}

// The bounds a write of quads folds, x and y of all the vertices and of the indexed ones (every z is
// 0), kept in registers while it runs (read back from memory, they wait on narrower stores).
struct QuadBounds
{
#if defined(__SSE2__)
    // Lanes (all x, all y, indexed x, indexed y).
    __m128 mins, maxs;
#else
    float allMinX, allMinY, indexedMinX, indexedMinY;
    float allMaxX, allMaxY, indexedMaxX, indexedMaxY;
#endif
    static QuadBounds From(const MinMaxAABB& all, const MinMaxAABB& indexed)
    {
#if defined(__SSE2__)
        return QuadBounds{_mm_setr_ps(all.m_Min.x, all.m_Min.y, indexed.m_Min.x, indexed.m_Min.y),
                          _mm_setr_ps(all.m_Max.x, all.m_Max.y, indexed.m_Max.x, indexed.m_Max.y)};
#else
        return QuadBounds{all.m_Min.x, all.m_Min.y, indexed.m_Min.x, indexed.m_Min.y,
                          all.m_Max.x, all.m_Max.y, indexed.m_Max.x, indexed.m_Max.y};
#endif
    }
    // Into the boxes they were taken from, their z folded with the vertices' 0.
    void To(MinMaxAABB& all, MinMaxAABB& indexed) const
    {
        auto lower = [](float m, float p) { return m < p ? m : p; };
        auto higher = [](float m, float p) { return m > p ? m : p; };
#if defined(__SSE2__)
        alignas(16) float lanes[2][4];
        _mm_store_ps(lanes[0], mins);
        _mm_store_ps(lanes[1], maxs);
        const float allMinX = lanes[0][0], allMinY = lanes[0][1], indexedMinX = lanes[0][2], indexedMinY = lanes[0][3];
        const float allMaxX = lanes[1][0], allMaxY = lanes[1][1], indexedMaxX = lanes[1][2], indexedMaxY = lanes[1][3];
#endif
        all.m_Min = Vector3f(allMinX, allMinY, lower(all.m_Min.z, 0.0f));
        all.m_Max = Vector3f(allMaxX, allMaxY, higher(all.m_Max.z, 0.0f));
        indexed.m_Min = Vector3f(indexedMinX, indexedMinY, lower(indexed.m_Min.z, 0.0f));
        indexed.m_Max = Vector3f(indexedMaxX, indexedMaxY, higher(indexed.m_Max.z, 0.0f));
    }
};

static_assert(offsetof(CanvasQuad, max) == offsetof(CanvasQuad, min) + 8 && offsetof(CanvasQuad, uvMax) == offsetof(CanvasQuad, uvMin) + 8,
              "a quad's edges and texture edges are read four floats at a time");

// Writes the quads' vertices and, unless indices is null, their triangles (0, 1, 2), (2, 3, 0)
// numbered from base, and folds their bounds as SetGeometry does.
inline __attribute__((always_inline)) void WriteQuads(const CanvasQuad* quads, uint32_t count, const QuadTargets& t,
                                                      uint16_t* indices, uint16_t base0, QuadBounds& bounds)
{
    const Vector3f defaultNormal(0.0f, 0.0f, -1.0f);
    const Vector4f defaultTangent(1.0f, 0.0f, 0.0f, -1.0f);
    const Vector2f zero(0.0f, 0.0f);
    // The bounds visit the vertices as SetGeometry does: all of them in order, and the indexed ones
    // in the triangles' order (folded apart: which of two equal values, a signed zero, or a NaN is
    // kept depends on the order). Every z is 0, so only x and y are folded.
#if defined(__SSE2__)
    // Folded four at a time, lanes (all x, all y, indexed x, indexed y): the packed min and max
    // instructions are the selects m < p ? m : p and m > p ? m : p lane by lane (the second operand
    // when the comparison fails).
    __m128 mins = bounds.mins, maxs = bounds.maxs;
#else
    auto lower = [](float m, float p) { return m < p ? m : p; };
    auto higher = [](float m, float p) { return m > p ? m : p; };
    float allMinX = bounds.allMinX, allMinY = bounds.allMinY, allMaxX = bounds.allMaxX, allMaxY = bounds.allMaxY;
    float indexedMinX = bounds.indexedMinX, indexedMinY = bounds.indexedMinY;
    float indexedMaxX = bounds.indexedMaxX, indexedMaxY = bounds.indexedMaxY;
#endif
    const uint32_t stride = t.stride;
    for (uint32_t q = 0; q < count; ++q)
    {
        const CanvasQuad& quad = quads[q];
        const float x0 = quad.min.x, y0 = quad.min.y, x1 = quad.max.x, y1 = quad.max.y;
        // Written a float at a time: copying corner records built on the stack stalls on every vertex.
        const float xs[4] = {x0, x0, x1, x1}, ys[4] = {y0, y1, y1, y0};
        const float us[4] = {quad.uvMin.x, quad.uvMin.x, quad.uvMax.x, quad.uvMax.x};
        const float vs[4] = {quad.uvMin.y, quad.uvMax.y, quad.uvMax.y, quad.uvMin.y};
        const float z = 0.0f;
#if defined(__SSE2__)
        // The quad's edges (min x, min y, max x, max y) and its texture edges, as loaded.
        const __m128 edges = _mm_loadu_ps(&quad.min.x);
        const __m128 uvEdges = _mm_loadu_ps(&quad.uvMin.x);
#endif
        if (t.packed)
        {
            uint8_t* out = t.position + size_t(q) * 4 * kPackedStride;
#if defined(__SSE2__)
            // Each corner's position and texture coordinates as a pair from the edges, the runs of
            // constants between them (z and the normal; the second coordinates and the tangent) as
            // whole stores.
            const __m128 zAndNormal = _mm_setr_ps(0.0f, 0.0f, 0.0f, -1.0f);
            const __m128 uv1AndTangent = _mm_setr_ps(0.0f, 0.0f, 1.0f, 0.0f);
            const __m128 tangentEnd = _mm_setr_ps(0.0f, -1.0f, 0.0f, 0.0f);
            // Corners (min, min), (min x, max y), (max, max), (max x, min y) in the low pairs.
            const __m128 corners[4] = {edges, _mm_shuffle_ps(edges, edges, _MM_SHUFFLE(0, 0, 3, 0)), _mm_movehl_ps(edges, edges),
                                       _mm_shuffle_ps(edges, edges, _MM_SHUFFLE(0, 0, 1, 2))};
            const __m128 uvCorners[4] = {uvEdges, _mm_shuffle_ps(uvEdges, uvEdges, _MM_SHUFFLE(0, 0, 3, 0)),
                                         _mm_movehl_ps(uvEdges, uvEdges), _mm_shuffle_ps(uvEdges, uvEdges, _MM_SHUFFLE(0, 0, 1, 2))};
#pragma GCC unroll 4
            for (int k = 0; k < 4; ++k, out += kPackedStride)
            {
                _mm_storel_pi(reinterpret_cast<__m64*>(out + 0), corners[k]);
                _mm_storeu_ps(reinterpret_cast<float*>(out + 8), zAndNormal);
                std::memcpy(out + 24, &quad.color, sizeof(ColorRGBA32));
                _mm_storel_pi(reinterpret_cast<__m64*>(out + 28), uvCorners[k]);
                _mm_storeu_ps(reinterpret_cast<float*>(out + 36), uv1AndTangent);
                _mm_storel_pi(reinterpret_cast<__m64*>(out + 52), tangentEnd);
            }
#else
            // One vertex after the other at fixed offsets (the constants become immediate stores;
            // unrolled, each corner's values stay in registers).
#pragma GCC unroll 4
            for (int k = 0; k < 4; ++k, out += kPackedStride)
            {
                std::memcpy(out + 0, &xs[k], sizeof(float));
                std::memcpy(out + 4, &ys[k], sizeof(float));
                std::memcpy(out + 8, &z, sizeof(float));
                std::memcpy(out + 12, &defaultNormal, sizeof(Vector3f));
                std::memcpy(out + 24, &quad.color, sizeof(ColorRGBA32));
                std::memcpy(out + 28, &us[k], sizeof(float));
                std::memcpy(out + 32, &vs[k], sizeof(float));
                std::memcpy(out + 36, &zero, sizeof(Vector2f));
                std::memcpy(out + 44, &defaultTangent, sizeof(Vector4f));
            }
#endif
        }
        else
        {
            for (int k = 0; k < 4; ++k)
            {
                const size_t at = size_t(q * 4 + uint32_t(k)) * stride;
                std::memcpy(t.position + at, &xs[k], sizeof(float));
                std::memcpy(t.position + at + 4, &ys[k], sizeof(float));
                std::memcpy(t.position + at + 8, &z, sizeof(float));
                std::memcpy(t.normal + at, &defaultNormal, sizeof(Vector3f));
                std::memcpy(t.colour + at, &quad.color, sizeof(ColorRGBA32));
                std::memcpy(t.uv0 + at, &us[k], sizeof(float));
                std::memcpy(t.uv0 + at + 4, &vs[k], sizeof(float));
                std::memcpy(t.uv1 + at, &zero, sizeof(Vector2f));
                std::memcpy(t.tangent + at, &defaultTangent, sizeof(Vector4f));
            }
        }
        // Folding the same value twice in a row keeps what the first fold gave (m < p ? m : p, then
        // p < p is false), so repeats are folded once; the fold's order is kept otherwise.
        // The vertices in order: x0 x0 x1 x1, y0 y1 y1 y0: x0 x1 and y0 y1 y0.
        // The triangles (0, 1, 2), (2, 3, 0): x0 x0 x1 x1 x1 x0, y0 y1 y1 y1 y0 y0: x0 x1 x0 and y0 y1 y0.
#if defined(__SSE2__)
        // (x0 y0 x0 y0), (x1 y1 x1 y1), then (x1 y0 x0 y0): the all-x lane folds x1 twice.
        const __m128 first = _mm_movelh_ps(edges, edges);
        const __m128 second = _mm_movehl_ps(edges, edges);
        const __m128 third = _mm_move_ss(first, second);
        mins = _mm_min_ps(_mm_min_ps(_mm_min_ps(mins, first), second), third);
        maxs = _mm_max_ps(_mm_max_ps(_mm_max_ps(maxs, first), second), third);
#else
        allMinX = lower(lower(allMinX, x0), x1);
        allMaxX = higher(higher(allMaxX, x0), x1);
        allMinY = lower(lower(lower(allMinY, y0), y1), y0);
        allMaxY = higher(higher(higher(allMaxY, y0), y1), y0);
        indexedMinX = lower(lower(lower(indexedMinX, x0), x1), x0);
        indexedMaxX = higher(higher(higher(indexedMaxX, x0), x1), x0);
        indexedMinY = lower(lower(lower(indexedMinY, y0), y1), y0);
        indexedMaxY = higher(higher(higher(indexedMaxY, y0), y1), y0);
#endif
        if (indices != nullptr)
            WriteQuadTriangles(indices + q * 6, uint16_t(base0 + q * 4));
    }
#if defined(__SSE2__)
    bounds.mins = mins;
    bounds.maxs = maxs;
#else
    bounds = QuadBounds{allMinX, allMinY, indexedMinX, indexedMinY, allMaxX, allMaxY, indexedMaxX, indexedMaxY};
#endif
}

// What a write of quads into a block range changes.
constexpr uint16_t kRangeWriteChanges = kDirtyRebatch | kDirtyMesh | kDirtyLocalBounds | kDirtyCanvasBounds;

// The quads into the range's vertices (its triangles are the block's, written when the range was
// made) and its bounds.
inline __attribute__((always_inline)) void WriteRangeQuads(CanvasGeometryBlock& block, CanvasGeometryRange& range, const CanvasQuad* quads, uint32_t count)
{
    // Empty bounds (MinMaxAABB::Init's values), set here without a call.
    constexpr float inf = std::numeric_limits<float>::infinity();
#if defined(__SSE2__)
    QuadBounds folded{_mm_set1_ps(inf), _mm_set1_ps(-inf)};
    WriteQuads(quads, count, PackedTargets(block.VerticesAt(range.firstVertex)), nullptr, 0, folded);
    // The arithmetic of MinMaxToAABB and of the box's corners, lane by lane (each z is 0 and stays
    // 0): centres and extents of both boxes at once, then the corners of the one over all vertices.
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 centres = _mm_mul_ps(_mm_add_ps(folded.mins, folded.maxs), half);
    const __m128 extents = _mm_mul_ps(_mm_sub_ps(folded.maxs, folded.mins), half);
    const bool valid = (_mm_movemask_ps(_mm_cmpgt_ps(folded.mins, folded.maxs)) & 3) == 0;
    const __m128 low = valid ? _mm_sub_ps(centres, extents) : _mm_setzero_ps();
    const __m128 high = valid ? _mm_add_ps(centres, extents) : _mm_setzero_ps();
    alignas(16) float lanes[4][4];
    _mm_store_ps(lanes[0], centres);
    _mm_store_ps(lanes[1], extents);
    _mm_store_ps(lanes[2], low);
    _mm_store_ps(lanes[3], high);
    range.subMesh.localAABB = AABB(Vector3f(lanes[0][2], lanes[0][3], 0.0f), Vector3f(lanes[1][2], lanes[1][3], 0.0f));
    range.bounds.min = Vector3f(lanes[2][0], lanes[2][1], 0.0f);
    range.bounds.max = Vector3f(lanes[3][0], lanes[3][1], 0.0f);
#else
    MinMaxAABB all(Vector3f(inf, inf, inf), Vector3f(-inf, -inf, -inf)), indexed = all;
    QuadBounds folded = QuadBounds::From(all, indexed);
    WriteQuads(quads, count, PackedTargets(block.VerticesAt(range.firstVertex)), nullptr, 0, folded);
    folded.To(all, indexed);
    range.subMesh.localAABB = MinMaxToAABB(indexed);
    const AABB bounds = all.IsValid() ? MinMaxToAABB(all) : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    range.bounds.min = bounds.GetMin();
    range.bounds.max = bounds.GetMax();
#endif
}

// One quad into a range its owner holds with four vertices: the write SetQuadsInOwnedRange makes
// of it, for a caller that has checked the range and that the block may be written (no build of its
// canvas in flight); the range is noted changed, the count of range writes is the caller's.
inline __attribute__((always_inline)) void WriteOneRangeQuad(CanvasGeometryBlock& block, int32_t rangeIndex,
                                                             CanvasGeometryRange& range, const CanvasQuad& quad)
{
    WriteRangeQuads(block, range, &quad, 1);
    block.NoteRangeChanged(rangeIndex, kRangeWriteChanges);
}
} // namespace QuadWriting
} // namespace UI
