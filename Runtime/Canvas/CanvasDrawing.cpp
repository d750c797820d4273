// Overlay canvases drawn through the graphics device after the cameras; camera and world canvases
// handed to the cameras as one-frame renderers.
#include "Runtime/Canvas/Canvas.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Renderers/IntermediateRenderer.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Mesh/VertexData.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/ShaderBridge/GfxShaderDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"

#include <cmath>

namespace UI
{
namespace
{
VertexDeclaration* CanvasVertexDeclaration(GfxDevice& device)
{
    VertexChannelsInfo info;
    auto set = [&info](int channel, int offset, uint8_t format, uint8_t dimension) {
        info.channels[channel].stream = 0;
        info.channels[channel].offset = uint8_t(offset);
        info.channels[channel].format = format;
        info.channels[channel].dimension = dimension;
    };
    set(kShaderChannelVertex, 0, kChannelFormatFloat32, 3);
    set(kShaderChannelNormal, 12, kChannelFormatFloat32, 3);
    set(kShaderChannelColor, 24, kChannelFormatUNorm8, 4);
    set(kShaderChannelTexCoord0, 28, kChannelFormatFloat32, 2);
    set(kShaderChannelTexCoord1, 36, kChannelFormatFloat32, 2);
    set(kShaderChannelTangent, 44, kChannelFormatFloat32, 4);
    return device.GetVertexDeclaration(info);
}

void SetGUIZTestMode(float mode)
{
    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    if (globals.sheet != nullptr)
        globals.sheet->SetFloat(PropertyNameToIndex("zorvo_GUIZTestMode"), mode);
}

// The UI material property names, resolved once.
struct CanvasUIPropertyNames
{
    int32_t mainTex = PropertyNameToIndex("_MainTex");
    int32_t textureSampleAdd = PropertyNameToIndex("_TextureSampleAdd");
    int32_t useClipRect = PropertyNameToIndex("_UseClipRect");
    int32_t clipRect = PropertyNameToIndex("_ClipRect");
};

const CanvasUIPropertyNames& UIPropertyNames()
{
    static const CanvasUIPropertyNames names;
    return names;
}
} // namespace

void Canvas::FillBatchProperties()
{
    const CanvasUIPropertyNames& names = UIPropertyNames();
    // Blocks are kept and reused; a batch's block lives until the next build of this canvas.
    while (m_BatchProperties.size() < m_Batches.batches.size())
        m_BatchProperties.push_back(ZORVO_NEW(MaterialPropertyBlock, kMemRenderer)());
    for (size_t b = 0; b < m_Batches.batches.size(); ++b)
    {
        const CanvasBatch& batch = m_Batches.batches[b];
        MaterialPropertyBlock& block = *m_BatchProperties[b];
        block.Clear();
        if (batch.mainTexture != 0)
            block.AddTexture(names.mainTex, 2, batch.mainTexture);
        block.AddVector(names.textureSampleAdd, batch.textureSampleAdd);
        block.AddFloat(names.useClipRect, batch.useClipRect);
        block.AddVector(names.clipRect, batch.clipRect);
        block.ComputeHash();
    }
}

const MaterialPropertyBlock* Canvas::GetBatchProperties(int batch) const
{
    return batch >= 0 && size_t(batch) < m_BatchProperties.size() && size_t(batch) < m_Batches.batches.size()
               ? m_BatchProperties[size_t(batch)]
               : nullptr;
}

void Canvas::ReleaseBatches()
{
    for (MaterialPropertyBlock* block : m_BatchProperties)
        ZORVO_DELETE(block, kMemRenderer);
    m_BatchProperties.clear();
    ReleaseDeviceBuffers();
    m_Batches.ranges.clear();
    m_Batches.batches.clear();
    m_Batches.records.clear();
    m_Batches.bounds = MinMaxBounds();
    m_Batches.vertexTotal = 0;
    m_Batches.indexTotal = 0;
    m_BatchVertices.clear();
    m_BatchIndices.clear();
    m_HierarchyBoundsDirty = true;
}

void ReleaseAllCanvasBatches()
{
    std::vector<Object*> canvases;
    FindObjectsOfType(ClassID_Canvas, canvases, false);
    for (Object* object : canvases)
    {
        Canvas& canvas = static_cast<Canvas&>(*object);
        canvas.ReleaseBatches();
        canvas.SetDirtyFlags(kCanvasDirtyOrder | kCanvasDirtyBatches);
    }
}

uint32_t ComputeCanvasSortingKey(int layerValue, int order)
{
    return ((uint32_t(layerValue) << 16) ^ 0x80000000u) | uint32_t(uint16_t(int16_t(order) + 0x8000));
}

uint32_t Canvas::GetSortingKey() const
{
    const Canvas* sorting = GetSortingCanvas();
    TagManager* tags = GetTagManagerPtr();
    const int value = tags != nullptr ? int(tags->GetSortingLayerValue(uint32_t(sorting->m_SortingLayerID))) : 0;
    return ComputeCanvasSortingKey(value, sorting->m_SortingOrder);
}

void Canvas::UploadBatches()
{
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    if (m_Batches.vertexTotal == 0 || m_Batches.indexTotal == 0)
        return;
    if (m_VertexBuffer == nullptr)
        m_VertexBuffer = device.CreateVertexBuffer();
    if (m_IndexBuffer == nullptr)
        m_IndexBuffer = device.CreateIndexBuffer();
    if (m_VertexBuffer == nullptr || m_IndexBuffer == nullptr)
        return;
    device.UpdateVertexBuffer(m_VertexBuffer, 1, 0, int(m_BatchVertices.size() * sizeof(UIVertex)), m_BatchVertices.data(), 0);
    device.UpdateIndexBuffer(m_IndexBuffer, 1, 0, int(m_BatchIndices.size() * sizeof(uint16_t)), m_BatchIndices.data(), 0);
}

void Canvas::ReleaseDeviceBuffers()
{
    if (!IsGfxDeviceCreated())
    {
        m_VertexBuffer = nullptr;
        m_IndexBuffer = nullptr;
        return;
    }
    if (m_VertexBuffer != nullptr)
        GetGfxDevice().DeleteVertexBuffer(m_VertexBuffer);
    if (m_IndexBuffer != nullptr)
        GetGfxDevice().DeleteIndexBuffer(m_IndexBuffer);
    m_VertexBuffer = nullptr;
    m_IndexBuffer = nullptr;
}

Matrix4x4f Canvas::GetOverlayMatrix() const
{
    ScreenManager* screen = GetScreenManagerPtr();
    const float w = screen != nullptr ? float(screen->Width()) : 0.0f;
    const float h = screen != nullptr ? float(screen->Height()) : 0.0f;
    Matrix4x4f projection;
    projection.SetOrtho(0.0f, w, 0.0f, h, -1000.0f, 1000.0f);
    Transform* rootTransform = GetRootCanvas()->GetTransform();
    if (rootTransform != nullptr)
        projection *= rootTransform->GetLocalToWorldMatrix();
    return projection;
}

void Canvas::DrawOverlay()
{
    if (m_Batches.ranges.empty() || !IsGfxDeviceCreated())
        return;
    size_t nested = 0;
    for (const CanvasDrawRange& range : m_Batches.ranges)
    {
        if (range.isCanvas)
        {
            if (nested < m_NestedCanvases.size())
                m_NestedCanvases[nested++]->DrawOverlay();
            continue;
        }
        m_OverlayMatrix = GetOverlayMatrix();
        GfxDevice& device = GetGfxDevice();
        device.SetProjectionMatrix(m_OverlayMatrix);
        device.SetViewMatrix(Matrix4x4f(Matrix4x4f::kIdentity));
        device.SetWorldMatrix(Matrix4x4f(Matrix4x4f::kIdentity));
        DrawRange(range);
    }
}

void Canvas::DrawRange(const CanvasDrawRange& range)
{
    Material* material = dynamic_object_cast<Material>(FindObjectInRegistry(range.material));
    if (material == nullptr || !HasDeviceBuffers())
        return;
    GfxDevice& device = GetGfxDevice();
    VertexDeclaration* declaration = CanvasVertexDeclaration(device);
    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    const int passes = material->GetPassCount();
    for (int pass = 0; pass < passes; ++pass)
    {
        if (material->SetPass(pass, globals, 0) == nullptr)
            continue;
        const Quillon::ChannelAssigns* channels = GetGfxShaderChannelAssigns();
        if (channels == nullptr)
            continue;
        for (int b = range.firstBatch; b < range.firstBatch + range.batchCount && b < int(m_Batches.batches.size()); ++b)
        {
            const CanvasBatch& batch = m_Batches.batches[size_t(b)];
            // The batch's UI properties go over the material's values for this draw only.
            const MaterialPropertyBlock* block = GetBatchProperties(b);
            ApplyGfxShaderValues(block != nullptr ? MaterialSheetWithPropertyBlock(material->GetProperties(), *block)
                                                  : material->GetProperties(),
                                 globals);
            VertexStreamSource stream;
            stream.buffer = m_VertexBuffer;
            stream.stride = int32_t(sizeof(UIVertex));
            DrawBuffersRange draw;
            draw.topology = kPrimitiveTriangles;
            draw.firstIndexByte = batch.firstIndexByte;
            draw.indexCount = batch.indexCount;
            draw.baseVertex = batch.baseVertex;
            draw.firstVertex = batch.firstVertex;
            draw.vertexCount = batch.vertexCount;
            draw.instanceCount = 1;
            device.DrawBuffers(m_IndexBuffer, &stream, 1, &draw, 1, declaration, *channels);
        }
    }
}

void CanvasManager::DrawOverlayCanvases()
{
    if (!IsGfxDeviceCreated())
        return;
    ScreenManager* screen = GetScreenManagerPtr();
    RectInt viewport;
    viewport.x = 0;
    viewport.y = 0;
    viewport.width = screen != nullptr ? screen->Width() : 0;
    viewport.height = screen != nullptr ? screen->Height() : 0;
    GetGfxDevice().SetViewport(viewport);
    SetGUIZTestMode(8.0f);
    const std::vector<Canvas*> canvases = m_Canvases;
    for (Canvas* canvas : canvases)
        if (canvas->GetRenderMode() == kRenderModeScreenSpaceOverlay)
            canvas->DrawOverlay();
}

// ---- Submission to cameras ------------------------------------------------------------------------

void Canvas::SubmitForCamera(Camera* camera, int16_t& counter, bool restricted)
{
    if (camera != nullptr && !restricted && !(camera->GetEnabled() && camera->IsActive()))
        return;
    Zorvo::GameObject* go = GetGameObjectPtr();
    const int layer = go != nullptr ? int(go->GetLayer()) : 0;
    Transform* rootTransform = GetRootCanvas()->GetTransform();
    const Matrix4x4f matrix = rootTransform != nullptr ? rootTransform->GetLocalToWorldMatrix() : Matrix4x4f(Matrix4x4f::kIdentity);
    size_t nested = 0;
    for (const CanvasDrawRange& range : m_Batches.ranges)
    {
        if (range.isCanvas)
        {
            if (nested < m_NestedCanvases.size())
                m_NestedCanvases[nested++]->SubmitForCamera(camera, counter, restricted);
            continue;
        }
        SubmitRange(range, matrix, layer, camera, counter);
    }
}

void Canvas::SubmitRange(const CanvasDrawRange& range, const Matrix4x4f& matrix, int layer, Camera* camera, int16_t& counter)
{
    const MinMaxBounds& bounds = GetSortingCanvas()->GetHierarchyBounds();
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(bounds.min[k]) || !std::isfinite(bounds.max[k]))
            return;
    if (!HasDeviceBuffers() || !IsGfxDeviceCreated())
        return;
    const AABB local(Vector3f((bounds.min.x + bounds.max.x) / 2, (bounds.min.y + bounds.max.y) / 2, (bounds.min.z + bounds.max.z) / 2),
                     Vector3f((bounds.max.x - bounds.min.x) / 2, (bounds.max.y - bounds.min.y) / 2, (bounds.max.z - bounds.min.z) / 2));
    VertexDeclaration* declaration = CanvasVertexDeclaration(GetGfxDevice());
    const uint32_t sortingKey = GetSortingKey();
    // One renderer per batch, each with its batch's property block: the cameras apply a renderer's block
    // when they set the pass. Consecutive order values keep the batches of a range in build order.
    for (int b = range.firstBatch; b < range.firstBatch + range.batchCount && b < int(m_Batches.batches.size()); ++b)
    {
        const CanvasBatch& batch = m_Batches.batches[size_t(b)];
        counter = int16_t(counter + 1);
        CanvasBatchIntermediateRenderer* renderer =
            camera != nullptr
                ? CreateCanvasBatchIntermediateRenderer(m_VertexBuffer, declaration, int(sizeof(UIVertex)), m_IndexBuffer, matrix,
                                                        uint16_t(counter), local, range.material, layer, 0, false)
                : AddCanvasBatchIntermediateRenderer(m_VertexBuffer, declaration, int(sizeof(UIVertex)), m_IndexBuffer, matrix,
                                                     uint16_t(counter), local, range.material, layer, 0, false);
        if (renderer == nullptr)
            continue;
        renderer->SetSortWord(sortingKey);
        renderer->SetPropertyBlock(const_cast<MaterialPropertyBlock*>(GetBatchProperties(b)));
        DrawBuffersRange draw;
        draw.topology = kPrimitiveTriangles;
        draw.firstIndexByte = batch.firstIndexByte;
        draw.indexCount = batch.indexCount;
        draw.baseVertex = batch.baseVertex;
        draw.firstVertex = batch.firstVertex;
        draw.vertexCount = batch.vertexCount;
        draw.instanceCount = 1;
        renderer->AddDrawRange(draw, nullptr);
        if (camera != nullptr)
            camera->AddIntermediateRenderer(renderer);
    }
}

void CanvasManager::SubmitWorldCanvases()
{
    SetGUIZTestMode(4.0f);
    int16_t counter = 0;
    const std::vector<Canvas*> canvases = m_Canvases;
    for (Canvas* canvas : canvases)
        if (canvas->GetRenderMode() == kRenderModeWorldSpace)
            canvas->SubmitForCamera(nullptr, counter, false);
}

void CanvasManager::SubmitCameraCanvases()
{
    SetGUIZTestMode(4.0f);
    int16_t counter = 0;
    const std::vector<Canvas*> canvases = m_Canvases;
    for (Canvas* canvas : canvases)
        if (canvas->GetRenderMode() == kRenderModeScreenSpaceCamera)
            if (Camera* camera = canvas->GetLiveCamera())
                canvas->SubmitForCamera(camera, counter, false);
}

void CanvasManager::SubmitCanvasesForCamera(Camera& camera)
{
    SetGUIZTestMode(4.0f);
    int16_t counter = 0;
    const std::vector<Canvas*> canvases = m_Canvases;
    for (Canvas* canvas : canvases)
    {
        const int mode = canvas->GetRenderMode();
        if (mode == kRenderModeWorldSpace || (mode == kRenderModeScreenSpaceCamera && canvas->GetLiveCamera() == &camera))
            canvas->SubmitForCamera(&camera, counter, true);
    }
}
} // namespace UI
