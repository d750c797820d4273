// Overlay canvases drawn through the graphics device after the cameras.
#include "Runtime/Canvas/Canvas.h"

#include "Runtime/Graphics/GfxDevice.h"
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
} // namespace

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
    static const int32_t kMainTex = PropertyNameToIndex("_MainTex");
    static const int32_t kTextureSampleAdd = PropertyNameToIndex("_TextureSampleAdd");
    static const int32_t kUseClipRect = PropertyNameToIndex("_UseClipRect");
    static const int32_t kClipRect = PropertyNameToIndex("_ClipRect");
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
            // The batch's UI properties go over the material's values for this draw.
            Quillon::PropertySheet* sheet = material->GetProperties();
            if (sheet != nullptr)
            {
                Quillon::ShaderTextureInfo texture;
                texture.textureID = batch.mainTexture;
                sheet->SetTexture(kMainTex, batch.mainTexture != 0 ? &texture : nullptr);
                sheet->SetVector(kTextureSampleAdd, batch.textureSampleAdd);
                sheet->SetFloat(kUseClipRect, batch.useClipRect);
                sheet->SetVector(kClipRect, batch.clipRect);
            }
            ApplyGfxShaderValues(sheet, globals);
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
} // namespace UI
