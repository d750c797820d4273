#include "Runtime/Renderers/IntermediateRenderer.h"

#include <new>

#include "Runtime/Core/BlockPool.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Shaders/Material.h"

namespace
{
BlockPool* gMeshIntermediatePool = nullptr;
BlockPool* gCanvasIntermediatePool = nullptr;

constexpr int kPoolChunkSize = 65536;

template<class T>
T* ConstructFromPool(BlockPool*& pool)
{
    if (pool == nullptr)
        CreateIntermediateRendererPools();
    void* block = pool->Allocate(sizeof(T));
    return block != nullptr ? new (block) T() : nullptr;
}

int ClassifyTransform(const Matrix4x4f& m)
{
    int type = ComputeScaleType(m, 1e-5f);
    const float det = m.Get(0, 0) * (m.Get(1, 1) * m.Get(2, 2) - m.Get(1, 2) * m.Get(2, 1)) -
                      m.Get(0, 1) * (m.Get(1, 0) * m.Get(2, 2) - m.Get(1, 2) * m.Get(2, 0)) +
                      m.Get(0, 2) * (m.Get(1, 0) * m.Get(2, 1) - m.Get(1, 1) * m.Get(2, 0));
    if (det < 0.0f)
        type |= kOddNegativeScaleTransform;
    return type;
}

void AddToListOrScene(BaseRenderer* renderer, IntermediateRendererList* list)
{
    if (list != nullptr)
        list->Add(renderer);
    else
        GetRendererScene().AddIntermediateRenderer(renderer);
}
} // namespace

void CreateIntermediateRendererPools()
{
    if (gMeshIntermediatePool == nullptr)
        gMeshIntermediatePool = ZORVO_NEW(BlockPool, kMemRenderer)(true, "MeshIntermediateRenderer",
                                                                    int(sizeof(MeshIntermediateRenderer)),
                                                                    kPoolChunkSize, kMemRenderer, 16);
    if (gCanvasIntermediatePool == nullptr)
        gCanvasIntermediatePool = ZORVO_NEW(BlockPool, kMemRenderer)(true, "CanvasBatchIntermediateRenderer",
                                                                      int(sizeof(CanvasBatchIntermediateRenderer)),
                                                                      kPoolChunkSize, kMemRenderer, 16);
}

void DestroyIntermediateRendererPools()
{
    ZORVO_DELETE(gMeshIntermediatePool, kMemRenderer);
    ZORVO_DELETE(gCanvasIntermediatePool, kMemRenderer);
    gMeshIntermediatePool = nullptr;
    gCanvasIntermediatePool = nullptr;
}

// ---- Base ----------------------------------------------------------------------------------------

IntermediateRenderer::IntermediateRenderer() : BaseRenderer(kRendererIntermediate)
{
}

IntermediateRenderer::~IntermediateRenderer() = default;

void IntermediateRenderer::Initialize(const Matrix4x4f& matrix, const AABB& localBounds, int materialID, int layer,
                                      uint8_t castShadows, bool receiveShadows)
{
    m_MaterialID = materialID;
    m_Layer = layer >= 0 && layer < 32 ? uint32_t(layer) : 0u;
    m_CastShadows = castShadows;
    m_ReceiveShadows = receiveShadows ? 1 : 0;
    m_TransformInfo.worldMatrix = matrix;
    m_TransformInfo.transformType = uint32_t(ClassifyTransform(matrix));
    m_TransformInfo.localAABB = localBounds;
    TransformAABBByMatrix(localBounds, matrix, m_TransformInfo.worldAABB);
    RendererBecameVisible();
    m_TransformDirty = false;
    m_BoundsDirty = false;
}

Material* IntermediateRenderer::GetMaterial(int) const
{
    return PPtr<Material>(m_MaterialID);
}

uint32_t IntermediateRenderer::GetCustomPropertiesHash() const
{
    return m_PropertyBlock != nullptr ? m_PropertyBlock->GetHash() : 0;
}

// ---- Mesh kind ---------------------------------------------------------------------------------

MeshIntermediateRenderer::~MeshIntermediateRenderer()
{
    Mesh::RemoveIntermediateUser(*this);
}

void MeshIntermediateRenderer::SetMesh(Mesh* mesh, int subMesh)
{
    Mesh::RemoveIntermediateUser(*this);
    m_Mesh = mesh;
    if (mesh != nullptr)
        mesh->AddIntermediateUser(*this);
    const int count = mesh != nullptr ? int(mesh->GetSubMeshCount()) : 0;
    m_SubMeshIndex = subMesh < 0 || subMesh >= count ? 0 : subMesh;
}

void MeshIntermediateRenderer::Render(int, const Quillon::ChannelAssigns& channels)
{
    if (m_Mesh == nullptr)
        return;
    if (m_PropertyBlock != nullptr)
        if (GfxDevice* device = GetGfxDevicePtr())
            device->SetShaderPropertyBlock(*m_PropertyBlock);
    DrawUtil::DrawMeshRaw(channels, *m_Mesh, m_SubMeshIndex);
}

void MeshIntermediateRenderer::DestroyIntermediate()
{
    this->~MeshIntermediateRenderer();
    gMeshIntermediatePool->Deallocate(this);
}

// ---- Canvas kind --------------------------------------------------------------------------------

CanvasBatchIntermediateRenderer::CanvasBatchIntermediateRenderer() : m_Ranges(kMemRenderer)
{
}

CanvasBatchIntermediateRenderer::~CanvasBatchIntermediateRenderer() = default;

void CanvasBatchIntermediateRenderer::SetBuffers(VertexBuffer* vertices, VertexDeclaration* declaration, int stride,
                                                 IndexBuffer* indices, uint16_t customSortKey)
{
    m_VertexBuffer = vertices;
    m_Declaration = declaration;
    m_Stride = stride;
    m_IndexBuffer = indices;
    m_CustomSortKey = customSortKey;
}

void CanvasBatchIntermediateRenderer::AddDrawRange(const DrawBuffersRange& range, const MaterialPropertyBlock* properties)
{
    if (m_Ranges.size() == m_Ranges.capacity())
        m_Ranges.reserve(m_Ranges.capacity() == 0 ? 1 : m_Ranges.capacity() * 2);
    m_Ranges.push_back(DrawRange{range, properties});
}

void CanvasBatchIntermediateRenderer::Render(int, const Quillon::ChannelAssigns& channels)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    VertexStreamSource stream;
    stream.buffer = m_VertexBuffer;
    stream.stride = m_Stride;
    for (const DrawRange& r : m_Ranges)
    {
        if (r.properties != nullptr)
            device->SetShaderPropertyBlock(*r.properties);
        device->DrawBuffers(m_IndexBuffer, &stream, 1, &r.range, 1, m_Declaration, channels);
    }
}

void CanvasBatchIntermediateRenderer::DestroyIntermediate()
{
    this->~CanvasBatchIntermediateRenderer();
    gCanvasIntermediatePool->Deallocate(this);
}

// ---- Lists ----------------------------------------------------------------------------------------

IntermediateRendererList::IntermediateRendererList() : m_Nodes(kMemRenderer), m_Boxes(kMemRenderer)
{
}

IntermediateRendererList::~IntermediateRendererList()
{
    Clear(0);
}

void IntermediateRendererList::Add(BaseRenderer* renderer)
{
    SceneNode node;
    node.renderer = renderer;
    node.layer = uint32_t(renderer->GetLayer());
    m_Nodes.push_back(node);
    AABB box;
    renderer->GetWorldAABB(box);
    m_Boxes.push_back(box);
}

void IntermediateRendererList::Clear(int firstIndex)
{
    if (firstIndex < 0)
        firstIndex = 0;
    for (size_t i = size_t(firstIndex); i < m_Nodes.size(); ++i)
        m_Nodes[i].renderer->DestroyIntermediate();
    if (size_t(firstIndex) < m_Nodes.size())
    {
        m_Nodes.resize_uninitialized(size_t(firstIndex));
        m_Boxes.resize_uninitialized(size_t(firstIndex));
    }
}

// ---- Creation ---------------------------------------------------------------------------------

MeshIntermediateRenderer* CreateMeshIntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, int materialID, int layer,
                                                         uint8_t castShadows, bool receiveShadows, int subMesh)
{
    MeshIntermediateRenderer* renderer = ConstructFromPool<MeshIntermediateRenderer>(gMeshIntermediatePool);
    if (renderer == nullptr)
        return nullptr;
    renderer->SetMesh(mesh, subMesh);
    const AABB bounds = mesh != nullptr ? mesh->GetBounds() : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    renderer->Initialize(matrix, bounds, materialID, layer, castShadows, receiveShadows);
    return renderer;
}

MeshIntermediateRenderer* AddMeshIntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, int materialID, int layer,
                                                      uint8_t castShadows, bool receiveShadows, int subMesh,
                                                      IntermediateRendererList* list)
{
    MeshIntermediateRenderer* renderer =
        CreateMeshIntermediateRenderer(matrix, mesh, materialID, layer, castShadows, receiveShadows, subMesh);
    if (renderer != nullptr)
        AddToListOrScene(renderer, list);
    return renderer;
}

CanvasBatchIntermediateRenderer* CreateCanvasBatchIntermediateRenderer(
    VertexBuffer* vertices, VertexDeclaration* declaration, int stride, IndexBuffer* indices, const Matrix4x4f& matrix,
    uint16_t customSortKey, const AABB& localBounds, int materialID, int layer, uint8_t castShadows, bool receiveShadows)
{
    CanvasBatchIntermediateRenderer* renderer =
        ConstructFromPool<CanvasBatchIntermediateRenderer>(gCanvasIntermediatePool);
    if (renderer == nullptr)
        return nullptr;
    renderer->SetBuffers(vertices, declaration, stride, indices, customSortKey);
    renderer->Initialize(matrix, localBounds, materialID, layer, castShadows, receiveShadows);
    return renderer;
}

CanvasBatchIntermediateRenderer* AddCanvasBatchIntermediateRenderer(
    VertexBuffer* vertices, VertexDeclaration* declaration, int stride, IndexBuffer* indices, const Matrix4x4f& matrix,
    uint16_t customSortKey, const AABB& localBounds, int materialID, int layer, uint8_t castShadows,
    bool receiveShadows, IntermediateRendererList* list)
{
    CanvasBatchIntermediateRenderer* renderer = CreateCanvasBatchIntermediateRenderer(
        vertices, declaration, stride, indices, matrix, customSortKey, localBounds, materialID, layer, castShadows, receiveShadows);
    if (renderer != nullptr)
        AddToListOrScene(renderer, list);
    return renderer;
}
