// Overlay canvases drawn through the graphics device after the cameras; camera and world canvases
// handed to the cameras as one-frame renderers.
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasShaderKeywords.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Graphics/GeometryJobs.h"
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

// Whether the material asks the UI shader for its alpha clip.
bool UsesAlphaClip(Material& material)
{
    static const int32_t alphaClip = PropertyNameToIndex("_UseUIAlphaClip");
    return material.GetFloat(alphaClip) > 0.5f;
}

// Sets the material's pass in the variant of the keywords (added to the global ones for this pass).
bool SetVariantPass(Material& material, int pass, Quillon::GlobalShaderProperties& globals, const ShaderKeywordSet& keywords)
{
    const ShaderKeywordSet saved = globals.keywords;
    globals.keywords |= keywords;
    const bool set = material.SetPass(pass, globals, 0) != nullptr;
    globals.keywords = saved;
    return set;
}

// One batch as one draw of triangles out of the canvas's buffers.
DrawBuffersRange CanvasBatchDrawRange(const CanvasBatch& batch)
{
    DrawBuffersRange draw;
    draw.topology = kPrimitiveTriangles;
    draw.firstIndexByte = batch.firstIndexByte;
    draw.indexCount = batch.indexCount;
    draw.baseVertex = batch.baseVertex;
    draw.firstVertex = batch.firstVertex;
    draw.vertexCount = batch.vertexCount;
    draw.instanceCount = 1;
    return draw;
}
} // namespace

ShaderKeywordSet CanvasBatchShaderKeywords(const CanvasBatch& batch, bool alphaClip)
{
    ShaderKeywordSet keywords;
    auto enable = [&keywords](const char* name) {
        const int index = ShaderKeywordMap::Create(name);
        if (index >= 0)
            keywords.Enable(index);
    };
    // The same tests the shader's values would make.
    if (batch.useClipRect > 0.5f)
        enable(kUIClipRectKeyword);
    const float* add = batch.textureSampleAdd;
    if (add[0] != 0.0f || add[1] != 0.0f || add[2] != 0.0f || add[3] != 0.0f)
        enable(kUIAlphaTextureKeyword);
    if (alphaClip)
        enable(kUIAlphaClipKeyword);
    return keywords;
}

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
    CompleteJobs();
    if (m_BuildStore != nullptr)
        ZORVO_DELETE(m_BuildStore, kMemRenderer);
    m_BuildStore = nullptr;
    for (MaterialPropertyBlock* block : m_BatchProperties)
        ZORVO_DELETE(block, kMemRenderer);
    m_BatchProperties.clear();
    ReleaseDeviceBuffers();
    m_Batches.ClearBatches();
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

// ---- The batch build on the job threads ----------------------------------------------------------

// One build in flight: gather blocks, then the sort, the batches and the vertices one after the other.
// Arrays that cross threads live on the renderer's heap; the canvas keeps the record and its arrays
// between builds.
struct CanvasBuild
{
    CanvasBuild() : scratch(CreateCanvasSortScratch()) {}
    ~CanvasBuild() { DestroyCanvasSortScratch(scratch); }
    CanvasBuild(const CanvasBuild&) = delete;
    CanvasBuild& operator=(const CanvasBuild&) = delete;

    const UIRenderItem* items = nullptr;
    int itemCount = 0;
    int blockSize = 1;
    int blockCount = 0;
    dynamic_array<int32_t> liveMaterials = dynamic_array<int32_t>(kMemRenderer);
    std::vector<dynamic_array<UIDrawItem>> blocks;
    dynamic_array<UIDrawItem> drawItems = dynamic_array<UIDrawItem>(kMemRenderer);
    dynamic_array<int32_t> order = dynamic_array<int32_t>(kMemRenderer);
    CanvasBatchOutput* out = nullptr;
    uint8_t tint = 255;
    bool linear = false;
    // The batch job's fence as the vertex writer waits for it.
    JobFence batchFence;
    // Where the vertices and indices go when there is no device.
    UIVertex* cpuVertices = nullptr;
    uint16_t* cpuIndices = nullptr;
    GeometryJobOutput geometry;
    CanvasSortScratch* scratch;
};

namespace
{
void CanvasGatherBlockJob(void* data, unsigned block)
{
    CanvasBuild& build = *static_cast<CanvasBuild*>(data);
    const int start = int(block) * build.blockSize;
    const int count = std::min(build.blockSize, build.itemCount - start);
    GatherDrawItemsLive(build.items + start, std::max(count, 0), build.liveMaterials.data(), build.liveMaterials.size(),
                        build.blocks[block]);
}

// The blocks' draw items in block order (a draw item's position is its index in the build).
void CanvasCombineJob(void* data)
{
    CanvasBuild& build = *static_cast<CanvasBuild*>(data);
    if (build.blocks.size() == 1)
    {
        // One block's array becomes the build's (and the build's old one the block's, kept for the next
        // build).
        build.drawItems.clear();
        build.drawItems.swap(build.blocks[0]);
        return;
    }
    size_t total = 0;
    for (const dynamic_array<UIDrawItem>& block : build.blocks)
        total += block.size();
    build.drawItems.clear();
    build.drawItems.reserve(total);
    for (dynamic_array<UIDrawItem>& block : build.blocks)
    {
        for (const UIDrawItem& item : block)
            build.drawItems.push_back(item);
        block.clear();
    }
}

void CanvasSortJob(void* data)
{
    CanvasBuild& build = *static_cast<CanvasBuild*>(data);
    SortDrawItems(build.drawItems, build.order, nullptr, build.scratch);
}

void CanvasBatchJob(void* data)
{
    CanvasBuild& build = *static_cast<CanvasBuild*>(data);
    BuildBatches(build.drawItems, build.order, build.tint, build.linear, *build.out);
    build.drawItems.clear();
    build.order.clear();
}

// The device maps the buffers and runs this; it first waits for the batches.
void CanvasGeometryJob(GeometryJobOutput* output, void* data)
{
    CanvasBuild& build = *static_cast<CanvasBuild*>(data);
    CompleteJob(build.batchFence);
    WriteCanvasGeometry(*build.out, static_cast<UIVertex*>(output->vertices), static_cast<uint16_t*>(output->indices), build.linear);
}

void CanvasCpuGeometryJob(void* data)
{
    CanvasBuild& build = *static_cast<CanvasBuild*>(data);
    WriteCanvasGeometry(*build.out, build.cpuVertices, build.cpuIndices, build.linear);
}
} // namespace

void Canvas::EnsureBuffers(int vertices, int indices)
{
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    if (m_VertexBuffer == nullptr)
        m_VertexBuffer = device.CreateVertexBuffer();
    if (m_IndexBuffer == nullptr)
        m_IndexBuffer = device.CreateIndexBuffer();
    if (m_VertexBuffer == nullptr || m_IndexBuffer == nullptr)
        return;
    // The buffers only grow, to exactly what the build needs.
    const int64_t vertexBytes = int64_t(std::max(vertices, 0)) * int64_t(sizeof(UIVertex));
    const int64_t indexBytes = int64_t(std::max(indices, 0)) * 2;
    if (vertexBytes > m_VertexBufferBytes && vertexBytes <= INT32_MAX)
    {
        device.UpdateVertexBuffer(m_VertexBuffer, 1, 0, int(vertexBytes), nullptr, 0);
        m_VertexBufferBytes = vertexBytes;
    }
    if (indexBytes > m_IndexBufferBytes && indexBytes <= INT32_MAX)
    {
        device.UpdateIndexBuffer(m_IndexBuffer, 1, 0, int(indexBytes), nullptr, 0);
        m_IndexBufferBytes = indexBytes;
    }
}

void Canvas::ScheduleBuild(float alpha)
{
    CompleteJobs();
    m_Batches.ClearBatches();
    const int itemCount = alpha > 0.0f ? int(m_Data.m_RenderItems.size()) : 0;
    // The renderers' totals bound what the build writes.
    const int vertices = std::max(m_Data.m_TotalVertexCount, 0);
    const int indices = std::max(m_Data.m_TotalIndexCount, 0);
    EnsureBuffers(vertices, indices);
    // The build writes no more than the buffers are made for, whatever the render items say.
    m_Batches.vertexCapacity = vertices;
    m_Batches.indexCapacity = indices;
    const uint8_t tint = uint8_t(std::floor(double(std::clamp(alpha, 0.0f, 1.0f)) * 255.0 + 0.5));
    if (itemCount == 0)
    {
        FillBatchProperties();
        return;
    }

    if (m_BuildStore == nullptr)
        m_BuildStore = ZORVO_NEW(CanvasBuild, kMemRenderer)();
    CanvasBuild* build = m_BuildStore;
    m_Build = build;
    build->liveMaterials.clear();
    build->batchFence.Clear();
    build->cpuVertices = nullptr;
    build->cpuIndices = nullptr;
    build->geometry = GeometryJobOutput();
    build->items = m_Data.m_RenderItems.data();
    build->itemCount = itemCount;
    build->out = &m_Batches;
    build->tint = tint;
    build->linear = ::GetActiveColorSpace() == 1;
    // Material liveness is settled here, on the main thread, before any job reads it.
    int32_t last = 0;
    for (int i = 0; i < itemCount; ++i)
    {
        const UIRenderItem& item = m_Data.m_RenderItems[size_t(i)];
        const int count = std::min(item.subMeshCount, kMaxCanvasSubMeshes);
        for (int k = 0; k < count; ++k)
        {
            const int32_t material = item.materials[k];
            if (material == 0 || material == last)
                continue;
            last = material;
            if (FindObjectInRegistry(material) != nullptr)
                build->liveMaterials.push_back(material);
        }
    }
    std::sort(build->liveMaterials.begin(), build->liveMaterials.end());
    build->liveMaterials.resize_uninitialized(
        size_t(std::unique(build->liveMaterials.begin(), build->liveMaterials.end()) - build->liveMaterials.begin()));

    const bool jobs = JobQueueExists();
    const int jobCount = jobs ? std::max(ComputeJobCount(itemCount, 1024), 1) : 1;
    build->blockSize = (itemCount + jobCount - 1) / jobCount;
    build->blockCount = (itemCount + build->blockSize - 1) / build->blockSize;
    if (build->blocks.size() != size_t(build->blockCount))
        build->blocks.resize(size_t(build->blockCount), dynamic_array<UIDrawItem>(kMemRenderer));

    const bool device = HasDeviceBuffers() && vertices > 0 && indices > 0;
    if (!device)
    {
        m_BatchVertices.resize_uninitialized(size_t(vertices));
        m_BatchIndices.resize_uninitialized(size_t(indices));
        build->cpuVertices = m_BatchVertices.data();
        build->cpuIndices = m_BatchIndices.data();
    }
    if (jobs)
    {
        JobFence gathered, sortedFence;
        ScheduleJobForEach(gathered, &CanvasGatherBlockJob, build, build->blockCount, &CanvasCombineJob);
        ScheduleJob(sortedFence, &CanvasSortJob, build, gathered);
        ScheduleJob(m_BatchFence, &CanvasBatchJob, build, sortedFence);
        build->batchFence = m_BatchFence;
    }
    else
    {
        for (int b = 0; b < build->blockCount; ++b)
            CanvasGatherBlockJob(build, unsigned(b));
        CanvasCombineJob(build);
        CanvasSortJob(build);
        CanvasBatchJob(build);
    }
    if (device)
    {
        GfxDevice& gfx = GetGfxDevice();
        m_GeometryJob = gfx.AllocateGeometryJobHandle();
        GeometryJobData job;
        job.handle = m_GeometryJob;
        job.output = &build->geometry;
        job.userData = build;
        job.vertexStride = uint32_t(sizeof(UIVertex));
        job.vertexCount = uint32_t(vertices);
        job.indexCount = uint32_t(indices);
        job.vertexBuffer = m_VertexBuffer;
        job.vertexOffset = 0;
        job.vertexSize = int32_t(int64_t(vertices) * int64_t(sizeof(UIVertex)));
        job.indexBuffer = m_IndexBuffer;
        job.indexOffset = 0;
        job.indexSize = int32_t(int64_t(indices) * 2);
        gfx.ScheduleGeometryJobs(&CanvasGeometryJob, &job, 1);
    }
    else if (jobs)
    {
        ScheduleJob(m_WriteFence, &CanvasCpuGeometryJob, build, m_BatchFence);
    }
    else
    {
        CanvasCpuGeometryJob(build);
    }
}

void Canvas::CompleteJobs()
{
    if (m_Build == nullptr)
        return;
    CompleteJob(m_BatchFence);
    if (m_GeometryJob != 0)
    {
        if (IsGfxDeviceCreated())
            GetGfxDevice().WaitOnGeometryJob(m_GeometryJob);
        m_GeometryJob = 0;
    }
    CompleteJob(m_WriteFence);
    CanvasBuild* build = m_Build;
    m_Build = nullptr;
    // A build whose vertices were never written still gives back its geometry references.
    if (build->geometry.vertices == nullptr && build->cpuVertices == nullptr)
        WriteCanvasGeometry(m_Batches, nullptr, nullptr, build->linear);
    FillBatchProperties();
}

const CanvasBatchOutput& Canvas::GetBatches() const
{
    const_cast<Canvas*>(this)->CompleteJobs();
    return m_Batches;
}

const dynamic_array<UIVertex>& Canvas::GetBatchVertices() const
{
    const_cast<Canvas*>(this)->CompleteJobs();
    return m_BatchVertices;
}

const dynamic_array<uint16_t>& Canvas::GetBatchIndices() const
{
    const_cast<Canvas*>(this)->CompleteJobs();
    return m_BatchIndices;
}

void Canvas::ReleaseDeviceBuffers()
{
    CompleteJobs();
    m_VertexBufferBytes = 0;
    m_IndexBufferBytes = 0;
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
    CompleteJobs();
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
    const bool alphaClip = UsesAlphaClip(*material);
    const int passes = material->GetPassCount();
    for (int pass = 0; pass < passes; ++pass)
    {
        // Each batch draws in the shader variant of what its elements use; the pass is set again only
        // where the variant changes.
        const Quillon::ChannelAssigns* channels = nullptr;
        ShaderKeywordSet current;
        for (int b = range.firstBatch; b < range.firstBatch + range.batchCount && b < int(m_Batches.batches.size()); ++b)
        {
            const CanvasBatch& batch = m_Batches.batches[size_t(b)];
            const ShaderKeywordSet keywords = CanvasBatchShaderKeywords(batch, alphaClip);
            if (channels == nullptr || keywords != current)
            {
                channels = SetVariantPass(*material, pass, globals, keywords) ? GetGfxShaderChannelAssigns() : nullptr;
                current = keywords;
                if (channels == nullptr)
                    continue;
            }
            // The batch's UI properties go over the material's values for this draw only.
            const MaterialPropertyBlock* block = GetBatchProperties(b);
            ApplyGfxShaderValues(block != nullptr ? MaterialSheetWithPropertyBlock(material->GetProperties(), *block)
                                                  : material->GetProperties(),
                                 globals);
            VertexStreamSource stream;
            stream.buffer = m_VertexBuffer;
            stream.stride = int32_t(sizeof(UIVertex));
            const DrawBuffersRange draw = CanvasBatchDrawRange(batch);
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
    CompleteJobs();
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
    Material* material = dynamic_object_cast<Material>(FindObjectInRegistry(range.material));
    const bool alphaClip = material != nullptr && UsesAlphaClip(*material);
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
        renderer->SetShaderKeywords(CanvasBatchShaderKeywords(batch, alphaClip));
        renderer->AddDrawRange(CanvasBatchDrawRange(batch), nullptr);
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
