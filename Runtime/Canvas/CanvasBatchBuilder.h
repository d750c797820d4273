#pragma once
// Turns a canvas's render items into draw calls: one draw item per render item and sub-mesh, a depth
// for each from a 2D overlap grid, a sort that groups equal materials and textures at equal depth,
// batches of neighbouring draw items, draw ranges of batches, and the vertices and 16-bit indices of
// the whole canvas.

#include "Runtime/Canvas/CanvasData.h"
#include "Runtime/Canvas/UIVertex.h"
#include "Runtime/Memory/DynamicArray.h"

#include <cstdint>

// One render item's sub-mesh. The draw item points back at its render item for the matrix, colours,
// bounds and clip rect: the render items stay unchanged while a build of their canvas runs.
// A draw item's position in its array is its index in the build. One cache line each.
struct alignas(64) UIDrawItem
{
    // Left as the memory was when made: FillDrawItem sets every field (the build makes many).
    const UIRenderItem* source;
    SharedMeshData* geometry;
    int32_t material;
    int32_t texture;
    // The sub-mesh fields the build reads.
    uint32_t firstIndexByte, indexCount, firstVertex, vertexCount;
    // The canvas-space rect of the overlap test: min x, min y, max x, max y.
    float rect[4];
    uint8_t isAlphaTexture, clipEnabled, isCanvas, isFlat;
    uint8_t valid;
    // This draw item holds a reference on its geometry (draw items that follow with the same geometry
    // share the first one's).
    uint8_t ownsReference;
};

struct CanvasDrawRange
{
    int32_t isCanvas = 0;
    int32_t material = 0;
    int32_t firstBatch = 0;
    int32_t batchCount = 0;
};

struct CanvasBatch
{
    // The UI material properties of the batch.
    int32_t mainTexture = 0;
    float textureSampleAdd[4] = {};
    float useClipRect = 0.0f;
    float clipRect[4] = {};
    int32_t topology = -1;
    int32_t firstIndexByte = 0;
    int32_t indexCount = 0;
    int32_t baseVertex = 0;
    int32_t firstVertex = 0;
    int32_t vertexCount = 0;
};

// Plain data (the build writes many in place): UIGeometryRecord() is all zero.
struct UIGeometryRecord
{
    SharedMeshData* geometry;
    // The render item's matrix (item space to canvas space).
    const Matrix4x4f* matrix;
    int32_t firstVertex;
    int32_t vertexCount;
    int32_t firstIndexByte;
    int32_t indexCount;
    float color[4];
    int32_t baseVertex;
    uint8_t valid;
};

// The material instance IDs that name live objects, resolved on the main thread before a build.
typedef bool (*CanvasMaterialAlive)(int32_t instanceID);

// Fills the draw item of sub-mesh k of a render item; false when it draws nothing. A valid draw item
// that is not a nested-canvas placeholder holds a reference on the geometry. The draw item refers to
// the render item, which must outlive the build.
bool FillDrawItem(UIDrawItem& out, const UIRenderItem& item, int k, CanvasMaterialAlive materialAlive);
// Every valid draw item of the render items, in order, indexed 0 .. n-1. The geometry of every draw item
// is held by a reference of the draw items: the first of each run of draw items sharing a geometry owns it.
void GatherDrawItems(const UIRenderItem* items, int itemCount, CanvasMaterialAlive materialAlive,
                     dynamic_array<UIDrawItem>& out);
// The same with the live material instance IDs resolved beforehand (sorted ascending): safe on any thread.
void GatherDrawItemsLive(const UIRenderItem* items, int itemCount, const int32_t* liveMaterials, size_t liveCount,
                         dynamic_array<UIDrawItem>& out);
// Working memory of the sort, kept between builds so that a canvas rebuilt every frame does not
// allocate it again. One build at a time uses it.
struct CanvasSortScratch;
CanvasSortScratch* CreateCanvasSortScratch();
void DestroyCanvasSortScratch(CanvasSortScratch* scratch);
// The draw order: the positions of the draw items in the order they are drawn; depths[i] is the depth of
// the i-th draw item. Without a scratch the sort makes its own.
void SortDrawItems(const dynamic_array<UIDrawItem>& items, dynamic_array<int32_t>& order, dynamic_array<int>* depths,
                   CanvasSortScratch* scratch = nullptr);
bool BreaksBatch(const UIDrawItem& e, const UIDrawItem& b);

struct CanvasBatchOutput
{
    dynamic_array<CanvasDrawRange> ranges{kMemRenderer};
    dynamic_array<CanvasBatch> batches{kMemRenderer};
    dynamic_array<UIGeometryRecord> records{kMemRenderer};
    // The geometry references the draw items held, given back once the vertices are written.
    dynamic_array<SharedMeshData*> heldReferences{kMemRenderer};
    MinMaxBounds bounds;
    int32_t vertexTotal = 0;
    int32_t indexTotal = 0;
    // What the target buffers hold: the build writes no more (negative: no limit of the caller's).
    int64_t vertexCapacity = -1;
    int64_t indexCapacity = -1;

    // No batches, ranges or records, and empty bounds; the held references and capacities stay.
    void ClearBatches()
    {
        ranges.clear();
        batches.clear();
        records.clear();
        bounds = MinMaxBounds();
        vertexTotal = 0;
        indexTotal = 0;
    }
};

// Batches and draw ranges of the draw items in the sort's order; tintAlpha is the canvas's group alpha
// byte. A draw item with more vertices than one batch holds is left out with a warning. The draw items'
// geometry references pass to the output.
void BuildBatches(const dynamic_array<UIDrawItem>& items, const dynamic_array<int32_t>& order, uint8_t tintAlpha, bool linear,
                  CanvasBatchOutput& out);
// Writes the vertices and indices of the records (vertexTotal and indexTotal entries), then releases the
// output's geometry references.
void WriteCanvasGeometry(CanvasBatchOutput& out, UIVertex* vertices, uint16_t* indices, bool linear);
// Gives back the geometry references of draw items that never reached the batches.
void ReleaseDrawItems(dynamic_array<UIDrawItem>& items);
