#pragma once
// What a canvas keeps of its renderers: one link per renderer item, one render item per link (and one
// per placed nested canvas), the running vertex and index totals and the canvas's dirty flags.

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Mesh/MeshTypes.h"

#include <cstdint>

class SharedMeshData;

enum CanvasDirtyFlags
{
    kCanvasDirtyBatches = 2,
    kCanvasDirtyOrder = 4
};

constexpr int kMaxCanvasSubMeshes = 5;

struct CanvasData;

struct CanvasRendererLink
{
    CanvasData* data = nullptr;
    int32_t itemIndex = -1;
    int32_t slotIndex = -1;
    int32_t depth = -1;

    bool IsAttached() const { return data != nullptr; }
    void Detach()
    {
        data = nullptr;
        itemIndex = slotIndex = depth = -1;
    }
};

struct MinMaxBounds
{
    Vector3f min = Vector3f(INFINITY, INFINITY, INFINITY);
    Vector3f max = Vector3f(-INFINITY, -INFINITY, -INFINITY);
};

// The fields of a mesh's sub-mesh record that the canvas reads.
struct UISubMesh
{
    uint32_t firstByte = 0;
    uint32_t indexCount = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;

    UISubMesh() = default;
    UISubMesh(const SubMesh& s) : firstByte(s.firstByte), indexCount(s.indexCount), firstVertex(s.firstVertex), vertexCount(s.vertexCount) {}
};

// Laid out for the batch build: what it reads of every item lies in the first 128 bytes (the sub-mesh
// records aside), the matrix the vertex writer reads right after, the rest behind.
struct UIRenderItem
{
    int32_t materials[kMaxCanvasSubMeshes] = {};
    int32_t subMeshCount = 0;
    int32_t texture = 0;
    SharedMeshData* geometry = nullptr;
    float overlapRects[2][4] = {};
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float groupAlpha = 1.0f;
    uint8_t isAlphaTexture = 0;
    uint8_t clipEnabled = 0;
    uint8_t isCanvas = 0;
    uint8_t isFlat = 1;
    uint8_t cull = 0;
    int32_t index = 0;
    MinMaxBounds canvasBounds;
    Matrix4x4f matrix;
    UISubMesh subMeshes[kMaxCanvasSubMeshes];
    float clipRect[4] = {};
    MinMaxBounds localBounds;

    UIRenderItem();
    // Drops the item's geometry reference.
    void ReleaseGeometry();
    void SetGeometry(SharedMeshData* geometry);
    // canvasBounds, overlapRects and isFlat from localBounds through matrix.
    void UpdateCanvasBounds();
};

struct CanvasData
{
    Matrix4x4f m_RootTransform;
    dynamic_array<CanvasRendererLink*> m_Renderers;
    dynamic_array<UIRenderItem> m_RenderItems;
    int32_t m_TotalVertexCount = 0;
    int32_t m_TotalIndexCount = 0;
    uint16_t m_Flags = kCanvasDirtyBatches | kCanvasDirtyOrder;

    CanvasData();
    ~CanvasData();
    CanvasData(const CanvasData&) = delete;
    CanvasData& operator=(const CanvasData&) = delete;

    // The canvas whose batch build may still read the render items: every change below waits for it.
    void* m_Owner = nullptr;
    void (*m_CompleteJobs)(void* owner) = nullptr;
    void CompleteJobs()
    {
        if (m_CompleteJobs != nullptr)
            m_CompleteJobs(m_Owner);
    }

    void AddLink(CanvasRendererLink& link);
    void RemoveLink(CanvasRendererLink& link);
    // Detaches every link, releases every geometry reference, empties both lists, zeroes the totals.
    void Clear();
    // As Clear, also freeing the lists' storage.
    void Destroy();
};
