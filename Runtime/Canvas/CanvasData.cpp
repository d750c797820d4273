#include "Runtime/Canvas/CanvasData.h"

#include "Runtime/Mesh/Mesh.h"

#include <cmath>

UIRenderItem::UIRenderItem() : matrix(Matrix4x4f::kIdentity)
{
}

void UIRenderItem::ReleaseGeometry()
{
    if (geometry != nullptr)
        geometry->Release(kMemVertexData);
    geometry = nullptr;
}

void UIRenderItem::SetGeometry(SharedMeshData* newGeometry)
{
    if (newGeometry != nullptr)
        newGeometry->Retain();
    ReleaseGeometry();
    geometry = newGeometry;
}

void UIRenderItem::UpdateCanvasBounds()
{
    MinMaxBounds result;
    const bool empty = !(localBounds.min.x <= localBounds.max.x && localBounds.min.y <= localBounds.max.y &&
                         localBounds.min.z <= localBounds.max.z);
    if (!empty)
    {
        for (int corner = 0; corner < 8; ++corner)
        {
            const Vector3f p((corner & 1) ? localBounds.max.x : localBounds.min.x,
                             (corner & 2) ? localBounds.max.y : localBounds.min.y,
                             (corner & 4) ? localBounds.max.z : localBounds.min.z);
            const Vector3f q = matrix.MultiplyPoint3(p);
            result.min = Vector3f(std::min(result.min.x, q.x), std::min(result.min.y, q.y), std::min(result.min.z, q.z));
            result.max = Vector3f(std::max(result.max.x, q.x), std::max(result.max.y, q.y), std::max(result.max.z, q.z));
        }
    }
    canvasBounds = result;
    const float first[4] = {result.min.x, result.min.y, -result.max.x, -result.max.y};
    const float second[4] = {result.max.x, result.max.y, -result.min.x, -result.min.y};
    for (int i = 0; i < 4; ++i)
    {
        overlapRects[0][i] = first[i];
        overlapRects[1][i] = second[i];
    }
    isFlat = (std::fabs(result.min.z) <= 0.001f && std::fabs(result.max.z) <= 0.001f) ? 1 : 0;
}

CanvasData::CanvasData()
    : m_RootTransform(Matrix4x4f::kIdentity), m_Renderers(kMemRenderer), m_RenderItems(kMemRenderer)
{
}

CanvasData::~CanvasData()
{
    Destroy();
}

void CanvasData::AddLink(CanvasRendererLink& link)
{
    CompleteJobs();
    link.data = this;
    link.itemIndex = int32_t(m_RenderItems.size());
    link.slotIndex = int32_t(m_Renderers.size());
    link.depth = -1;
    m_RenderItems.push_back(UIRenderItem());
    m_Renderers.push_back(&link);
    m_Flags |= kCanvasDirtyOrder | kCanvasDirtyBatches;
}

void CanvasData::RemoveLink(CanvasRendererLink& link)
{
    CompleteJobs();
    if (link.data == this)
    {
        if (size_t(link.itemIndex) < m_RenderItems.size())
            m_RenderItems[size_t(link.itemIndex)].ReleaseGeometry();
        if (size_t(link.slotIndex) < m_Renderers.size())
            m_Renderers[size_t(link.slotIndex)] = nullptr;
        link.Detach();
    }
    m_Flags |= kCanvasDirtyOrder | kCanvasDirtyBatches;
}

void CanvasData::Clear()
{
    CompleteJobs();
    for (CanvasRendererLink* link : m_Renderers)
        if (link != nullptr && link->data == this)
            link->Detach();
    for (UIRenderItem& item : m_RenderItems)
        item.ReleaseGeometry();
    m_Renderers.clear();
    m_RenderItems.clear();
    m_TotalVertexCount = 0;
    m_TotalIndexCount = 0;
}

void CanvasData::Destroy()
{
    Clear();
    m_Renderers.clear_dealloc();
    m_RenderItems.clear_dealloc();
}
