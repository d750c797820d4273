#include "Runtime/Canvas/CanvasRenderer.h"

#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasGeometryBlock.h"
#include "Runtime/Canvas/CanvasGroup.h"
#include "Runtime/Canvas/CanvasQuadWriting.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/HierarchyEpoch.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>

namespace UI
{
IMPLEMENT_OBJECT_CLASS(CanvasRenderer)

CanvasRenderer::CanvasRenderer(int memLabel)
    : Zorvo::Component(memLabel)
    , m_Geometry(nullptr)
    , m_Canvas(nullptr)
    , m_Dirty(0)
    , m_Cull(false)
    , m_SubMeshes(kMemRenderer)
    , m_SpareGeometry(nullptr)
    , m_Color{1.0f, 1.0f, 1.0f, 1.0f}
    , m_Materials(kMemRenderer)
    , m_PopMaterials(kMemRenderer)
    , m_Texture(0)
    , m_AlphaTexture(false)
    , m_RectClipping(false)
    , m_HasPopInstruction(false)
    , m_CountedVertices(0)
    , m_CountedIndices(0)
    , m_CanvasMovedHint(false)
{
}

CanvasRenderer::~CanvasRenderer()
{
    // Changes waiting in its range die with it (taking them would list it for a sync).
    if (m_Block != nullptr && m_BlockRange >= 0)
        m_Block->GetRange(m_BlockRange).changes = 0;
    LeaveGeometryBlock();
    if (m_Geometry != nullptr)
        m_Geometry->Release(kMemVertexData);
    if (m_SpareGeometry != nullptr)
        m_SpareGeometry->Release(kMemVertexData);
}

template<class TransferFunction>
void CanvasRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
IMPLEMENT_OBJECT_SERIALIZE(CanvasRenderer)

// Also the start of OnTransformChanged, in the message's handler.
__attribute__((always_inline)) inline bool CanvasRenderer::MarkMovedQuietly(int mask)
{
    // A move alone, its own or an ancestor's, of a renderer not waiting to hear of its canvas's move
    // and drawn without pixel snapping only marks it for the next sync: no new canvas, order or size.
    if ((mask & (0x20 | 0x80)) != 0 || m_CanvasMovedHint || (m_Canvas != nullptr && m_Canvas->GetPixelPerfect()))
        return false;
    if (!(m_MainLink.IsAttached() && (m_MainLink.data->m_Flags & kCanvasDirtyOrder) != 0))
        MarkDirty(kDirtyRebatch | kDirtyCanvasBounds | kDirtyTransform | kDirtyClipping);
    return true;
}

void CanvasRenderer::OnTransformChanged(int mask)
{
    if (!MarkMovedQuietly(mask))
        OnTransformChangedInFull(mask);
}

static void CanvasRendererTransformChanged(Zorvo::Component& receiver, int, MessageData& data)
{
    static_cast<CanvasRenderer&>(receiver).OnTransformChanged(data.GetInt());
}

bool CanvasRenderer::MarkReorderedQuietly(int mask)
{
    // OnTransformChangedInFull of a new order alone (no new canvas), for a renderer not waiting to
    // hear of its canvas's move and drawn without pixel snapping: the order marked, no message.
    if ((mask & (0x20 | 0x80)) != 0x80 || m_CanvasMovedHint || (m_Canvas != nullptr && m_Canvas->GetPixelPerfect()))
        return false;
    if (m_MainLink.IsAttached())
        m_MainLink.data->m_Flags |= kCanvasDirtyOrder;
    else
        MarkDirty(kDirtyRebatch | kDirtyCanvasBounds | kDirtyTransform | kDirtyClipping);
    return true;
}

static bool CanvasRendererTransformChangedQuietly(Zorvo::Component& receiver, int mask)
{
    CanvasRenderer& renderer = static_cast<CanvasRenderer&>(receiver);
    return renderer.MarkMovedQuietly(mask) || renderer.MarkReorderedQuietly(mask);
}

static void CanvasRendererGroupChanged(Zorvo::Component& receiver, int, MessageData&)
{
    static_cast<CanvasRenderer&>(receiver).OnCanvasGroupChanged();
}

void CanvasRenderer::InitializeClass()
{
    RegisterMessageHandler(ClassID_CanvasRenderer, kOnTransformChanged, &CanvasRendererTransformChanged, kMessageParamInt);
    RegisterQuietMessageForm(&CanvasRendererTransformChanged, &CanvasRendererTransformChangedQuietly);
    RegisterMessageHandler(ClassID_CanvasRenderer, kOnCanvasGroupChanged, &CanvasRendererGroupChanged, kMessageParamNone);
}

void CanvasRenderer::ListDirty()
{
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->AddDirtyRenderer(m_Canvas, this);
}

// ---- Setters ------------------------------------------------------------------------------------

void CanvasRenderer::SetColor(const float color[4])
{
    std::copy(color, color + 4, m_Color);
    MarkDirty(kDirtyRebatch | kDirtyColor);
}

void CanvasRenderer::GetColor(float color[4]) const
{
    std::copy(m_Color, m_Color + 4, color);
}

void CanvasRenderer::EnableRectClipping(const Rectf& rect)
{
    if (m_RectClipping && m_ClipRect == rect)
        return;
    m_RectClipping = true;
    m_ClipRect = rect;
    MarkDirty(kDirtyRebatch | kDirtyClipping);
}

void CanvasRenderer::DisableRectClipping()
{
    if (!m_RectClipping)
        return;
    m_RectClipping = false;
    MarkDirty(kDirtyRebatch | kDirtyClipping);
}

void CanvasRenderer::SetHasPopInstruction(bool value)
{
    if (m_HasPopInstruction == value)
        return;
    m_HasPopInstruction = value;
    if (m_Canvas != nullptr)
        m_Canvas->SetDirtyFlags(kCanvasDirtyOrder);
}

static void ResizeMaterialList(dynamic_array<int32_t>& list, int count)
{
    list.resize_initialized(size_t(std::max(count, 0)), 0);
}

void CanvasRenderer::SetMaterialCount(int count)
{
    if (int(m_Materials.size()) == std::max(count, 0))
        return;
    ResizeMaterialList(m_Materials, count);
    MarkDirty(kDirtyRebatch | kDirtyMaterials);
}

void CanvasRenderer::SetPopMaterialCount(int count)
{
    if (int(m_PopMaterials.size()) == std::max(count, 0))
        return;
    ResizeMaterialList(m_PopMaterials, count);
    MarkDirty(kDirtyRebatch | kDirtyMaterials);
}

static bool StoreMaterial(dynamic_array<int32_t>& list, Material* material, int index)
{
    if (index < 0 || size_t(index) >= list.size())
    {
        ErrorString("Failed setting material. Index is out of bounds.");
        return false;
    }
    const int32_t id = material != nullptr ? material->GetInstanceID() : 0;
    if (list[size_t(index)] == id)
        return false;
    list[size_t(index)] = id;
    return true;
}

void CanvasRenderer::SetMaterial(Material* material, int index)
{
    if (StoreMaterial(m_Materials, material, index))
        MarkDirty(kDirtyRebatch | kDirtyMaterials);
}

void CanvasRenderer::SetPopMaterial(Material* material, int index)
{
    if (StoreMaterial(m_PopMaterials, material, index))
        MarkDirty(kDirtyRebatch | kDirtyMaterials);
}

void CanvasRenderer::SetTexture(int textureID, bool alphaTexture)
{
    if (m_Texture == textureID && m_AlphaTexture == alphaTexture)
        return;
    m_Texture = textureID;
    m_AlphaTexture = alphaTexture;
    MarkDirty(kDirtyRebatch | kDirtyMaterials);
}

void CanvasRenderer::DropGeometry()
{
    if (m_Block != nullptr)
        LeaveGeometryBlock();
    if (m_Geometry != nullptr)
        m_Geometry->Release(kMemVertexData);
    m_Geometry = nullptr;
    m_SubMeshes.clear();
    m_LocalBounds = MinMaxBounds();
}

void CanvasRenderer::SetMesh(Mesh* mesh)
{
    DropGeometry();
    if (mesh != nullptr)
    {
        m_Geometry = mesh->AcquireSharedMeshData();
        const AABB& bounds = mesh->GetBounds();
        m_LocalBounds.min = bounds.GetMin();
        m_LocalBounds.max = bounds.GetMax();
        for (size_t i = 0; i < mesh->GetSubMeshCount(); ++i)
            m_SubMeshes.push_back(mesh->GetSubMesh(i));
    }
    MarkDirty(kDirtyRebatch | kDirtyMesh | kDirtyLocalBounds | kDirtyCanvasBounds);
}

SharedMeshData* CanvasRenderer::TakeWritableGeometry()
{
    // The block's store is never the renderer's own to write.
    LeaveGeometryBlock();
    // The canvas's items hold the geometry they were last given; a block held by the renderer alone
    // is written in place, else the spare is, else a fresh one.
    if (m_Geometry != nullptr && m_Geometry->RefCount() == 1)
        return m_Geometry;
    if (m_SpareGeometry != nullptr && m_SpareGeometry->RefCount() != 1)
    {
        m_SpareGeometry->Release(kMemVertexData);
        m_SpareGeometry = nullptr;
    }
    SharedMeshData* target = m_SpareGeometry != nullptr ? m_SpareGeometry : ZORVO_NEW(SharedMeshData, kMemVertexData)();
    m_SpareGeometry = m_Geometry;
    m_Geometry = target;
    return target;
}

VertexData& CanvasRenderer::PrepareVertices(SharedMeshData& geometry, uint32_t n, uint32_t channels)
{
    VertexData& data = geometry.m_VertexData;
    bool sameLayout = data.GetVertexCount() == n && data.GetChannelMask() == channels && data.GetDataPtr() != nullptr;
    for (int c = 0; c < kShaderChannelCount && sameLayout; ++c)
        if ((channels & (1u << c)) != 0 && (data.GetChannel(c).format != kDefaultChannelFormats[c].format ||
                                             data.GetChannel(c).dimension != kDefaultChannelFormats[c].dimension))
            sameLayout = false;
    if (!sameLayout)
    {
        const uint32_t streamMasks[kMaxVertexStreams] = {channels, 0, 0, 0};
        data.AllocateForFill(n, channels, streamMasks, kDefaultChannelFormats);
    }
    return data;
}

void CanvasRenderer::StoreOneSubMesh(SharedMeshData& geometry, const SubMesh& sub)
{
    if (geometry.m_SubMeshes.size() == 1)
        geometry.m_SubMeshes[0] = sub;
    else
        geometry.m_SubMeshes.assign(1, sub);
    if (m_SubMeshes.size() == 1)
        m_SubMeshes[0] = sub;
    else
    {
        m_SubMeshes.clear();
        m_SubMeshes.push_back(sub);
    }
}

void CanvasRenderer::FinishGeometry(SharedMeshData& geometry, const SubMesh& sub, const MinMaxAABB& all, uint32_t n)
{
    StoreOneSubMesh(geometry, sub);
    const AABB bounds = n > 0 && all.IsValid() ? MinMaxToAABB(all) : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    m_LocalBounds.min = bounds.GetMin();
    m_LocalBounds.max = bounds.GetMax();
    MarkDirty(kDirtyRebatch | kDirtyMesh | kDirtyLocalBounds | kDirtyCanvasBounds);
}

void CanvasRenderer::SetGeometry(const CanvasGeometryInput& input)
{
    SharedMeshData& geometry = *TakeWritableGeometry();
    const uint32_t n = input.positions != nullptr ? input.vertexCount : 0;
    uint32_t channels = 0;
    const void* streams[kShaderChannelCount] = {};
    streams[kShaderChannelVertex] = input.positions;
    streams[kShaderChannelNormal] = input.normals;
    streams[kShaderChannelColor] = input.colors;
    streams[kShaderChannelTexCoord0] = input.uv0;
    streams[kShaderChannelTexCoord1] = input.uv1;
    streams[kShaderChannelTangent] = input.tangents;
    for (int c = 0; c < kShaderChannelCount && n > 0; ++c)
        if (streams[c] != nullptr)
            channels |= 1u << c;
    VertexData& data = PrepareVertices(geometry, n, channels);
    auto copy = [&]<class T>(int channel, const T* in) {
        if ((channels & (1u << channel)) == 0)
            return;
        uint32_t stride = 0;
        uint8_t* out = data.ChannelAt(channel, 0, &stride);
        for (uint32_t i = 0; out != nullptr && i < n; ++i)
            std::memcpy(out + size_t(i) * stride, &in[i], sizeof(T));
    };
    copy(kShaderChannelVertex, input.positions);
    copy(kShaderChannelNormal, input.normals);
    copy(kShaderChannelColor, input.colors);
    copy(kShaderChannelTexCoord0, input.uv0);
    copy(kShaderChannelTexCoord1, input.uv1);
    copy(kShaderChannelTangent, input.tangents);

    // Indices, their vertex range and the bounds, as the mesh's triangle and bound setters take them.
    const uint32_t indexCount = n > 0 ? input.indexCount : 0;
    geometry.m_IndexBuffer.resize(size_t(indexCount) * 2);
    uint16_t* indices = reinterpret_cast<uint16_t*>(geometry.m_IndexBuffer.data());
    uint32_t lowest = UINT32_MAX, highest = 0;
    MinMaxAABB indexed;
    for (uint32_t i = 0; i < indexCount; ++i)
    {
        const uint32_t index = uint32_t(input.indices[i]);
        indices[i] = uint16_t(index);
        lowest = std::min(lowest, index);
        highest = std::max(highest, index);
        indexed.Encapsulate(input.positions[index]);
    }
    SubMesh sub;
    sub.indexCount = indexCount;
    if (indexCount > 0)
    {
        sub.firstVertex = lowest;
        sub.vertexCount = highest - lowest + 1;
        sub.localAABB = MinMaxToAABB(indexed);
    }
    MinMaxAABB all;
    for (uint32_t i = 0; i < n; ++i)
        all.Encapsulate(input.positions[i]);
    FinishGeometry(geometry, sub, all, n);
}

namespace
{
constexpr uint32_t kQuadChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelColor) |
                                   (1u << kShaderChannelTexCoord0) | (1u << kShaderChannelTexCoord1) |
                                   (1u << kShaderChannelTangent);
bool gGeometryBlocksEnabled = true;
uint64_t gRangeWrites = 0;
} // namespace

using namespace QuadWriting;

void CanvasRenderer::SetGeometryBlocksEnabled(bool enabled)
{
    gGeometryBlocksEnabled = enabled;
}

bool CanvasRenderer::GetGeometryBlocksEnabled()
{
    return gGeometryBlocksEnabled;
}

void CanvasRenderer::SetQuads(const CanvasQuad* quads, uint32_t count)
{
    if (count == 0)
    {
        SetGeometry(CanvasGeometryInput{});
        return;
    }
    SharedMeshData& geometry = *TakeWritableGeometry();
    const uint32_t n = count * 4;
    VertexData& data = PrepareVertices(geometry, n, kQuadChannels);
    // Every channel is present (PrepareVertices laid them out): ChannelAt's address, worked out here.
    uint8_t* const block = data.GetDataPtr();
    auto channelAt = [&data, block](int channel) {
        const ChannelInfo& info = data.GetChannel(channel);
        return block + data.GetStream(info.stream).offset + info.offset;
    };
    QuadTargets targets{channelAt(kShaderChannelVertex), channelAt(kShaderChannelNormal), channelAt(kShaderChannelColor),
                        channelAt(kShaderChannelTexCoord0), channelAt(kShaderChannelTexCoord1), channelAt(kShaderChannelTangent),
                        data.GetStream(data.GetChannel(kShaderChannelVertex).stream).stride, false};
    const uint8_t* p = targets.position;
    targets.packed = targets.stride == kPackedStride && targets.normal == p + 12 && targets.colour == p + 24 &&
                     targets.uv0 == p + 28 && targets.uv1 == p + 36 && targets.tangent == p + 44;
    geometry.m_IndexBuffer.resize(size_t(count) * 12);
    MinMaxAABB all, indexed;
    QuadBounds folded = QuadBounds::From(all, indexed);
    WriteQuads(quads, count, targets, reinterpret_cast<uint16_t*>(geometry.m_IndexBuffer.data()), 0, folded);
    folded.To(all, indexed);
    SubMesh sub;
    sub.indexCount = count * 6;
    sub.firstVertex = 0;
    sub.vertexCount = n;
    sub.localAABB = MinMaxToAABB(indexed);
    FinishGeometry(geometry, sub, all, n);
}

void CanvasRenderer::LeaveGeometryBlock()
{
    if (m_Block == nullptr)
        return;
    if (m_BlockRange >= 0)
        GiveBackBlockRange();
    m_Block = nullptr;
    if (m_Geometry != nullptr)
        m_Geometry->Release(kMemVertexData);
    m_Geometry = nullptr;
}

// The renderer holds its block's current store as its geometry (one reference, the old one let go).
void CanvasRenderer::HoldBlockStore(CanvasGeometryBlock& block)
{
    SharedMeshData* store = block.GetGeometry();
    if (m_Geometry == store)
        return;
    store->Retain();
    if (m_Geometry != nullptr)
        m_Geometry->Release(kMemVertexData);
    m_Geometry = store;
}

bool CanvasRenderer::SetQuadsInBlock(const CanvasQuad* quads, uint32_t count)
{
    Canvas* canvas = m_Canvas;
    const uint32_t n = count * 4;
    CanvasGeometryBlock* block = m_Block;
    // Its range as it stands, in the block of the canvas it is drawn in: no more to check.
    if (block == nullptr || canvas == nullptr || &block->GetOwner() != canvas || block->GetRange(m_BlockRange).vertexCount != n ||
        !gGeometryBlocksEnabled)
    {
        // The block is its canvas's: the renderer enters it only while its items are that canvas's
        // (it leaves when it is linked into another one).
        if (!gGeometryBlocksEnabled || count == 0 || canvas == nullptr || !m_MainLink.IsAttached() ||
            m_MainLink.data != &canvas->GetCanvasData() || (m_PopLink.IsAttached() && m_PopLink.data != m_MainLink.data))
            return false;
        block = canvas->GetGeometryBlock();
        if (block == nullptr)
            return false;
        if (!TakeBlockRange(*block, count))
            return false;
    }
    // The canvas's build may be reading the block.
    if (canvas->IsBuildInFlight())
        canvas->CompleteJobs();
    HoldBlockStore(*block);
    WriteRangeQuads(*block, block->GetRange(m_BlockRange), quads, count);
    MarkDirty(kRangeWriteChanges);
    return true;
}

bool CanvasRenderer::SetQuadsInRange(CanvasGeometryBlock& block, int32_t rangeIndex, const CanvasRenderer* owner,
                                     const CanvasQuad* quads, uint32_t count)
{
    CanvasGeometryRange* range = block.FindOwnedRange(rangeIndex, owner);
    return range != nullptr && SetQuadsInOwnedRange(block, rangeIndex, *range, quads, count);
}

bool CanvasRenderer::SetQuadsInOwnedRange(CanvasGeometryBlock& block, int32_t rangeIndex, CanvasGeometryRange& range,
                                          const CanvasQuad* quads, uint32_t count)
{
    if (count == 0 || range.vertexCount != count * 4 || !gGeometryBlocksEnabled)
        return false;
    // The owner holds the block's present store (each new store is handed to every owner).
    Canvas& canvas = block.GetOwner();
    if (canvas.IsBuildInFlight())
        canvas.CompleteJobs();
    WriteRangeQuads(block, range, quads, count);
    block.NoteRangeChanged(rangeIndex, kRangeWriteChanges);
    ++gRangeWrites;
    return true;
}

uint64_t CanvasRenderer::GetRangeWriteCount()
{
    return gRangeWrites;
}

void CanvasRenderer::CountRangeWrites(uint64_t writes)
{
    gRangeWrites += writes;
}

void CanvasRenderer::TakeBlockChanges()
{
    if (m_Block == nullptr || m_BlockRange < 0)
        return;
    CanvasGeometryRange& range = m_Block->GetRange(m_BlockRange);
    if (range.changes == 0)
        return;
    const uint16_t changes = range.changes;
    range.changes = 0;
    MarkDirty(changes);
}

uint16_t CanvasRenderer::GetDirtyWord() const
{
    return m_Block != nullptr && m_BlockRange >= 0 ? uint16_t(m_Dirty | m_Block->GetRange(m_BlockRange).changes) : m_Dirty;
}

CanvasSubMeshes CanvasRenderer::GetSubMeshes() const
{
    if (m_Block != nullptr)
        return CanvasSubMeshes{&m_Block->GetRange(m_BlockRange).subMesh, 1};
    return CanvasSubMeshes{m_SubMeshes.data(), m_SubMeshes.size()};
}

const MinMaxBounds& CanvasRenderer::GetLocalBounds() const
{
    return m_Block != nullptr ? m_Block->GetRange(m_BlockRange).bounds : m_LocalBounds;
}

void CanvasRenderer::GiveBackBlockRange()
{
    // What the range kept for the renderer is its own again.
    TakeBlockChanges();
    m_LocalBounds = m_Block->GetRange(m_BlockRange).bounds;
    m_Block->Free(m_BlockRange);
    m_BlockRange = -1;
}

bool CanvasRenderer::TakeBlockRange(CanvasGeometryBlock& block, uint32_t count)
{
    if (m_Block == &block)
    {
        // Given back first: a range of the new size may be this one's neighbour's.
        GiveBackBlockRange();
    }
    // The canvas's build may be reading the block, which a new range may lay out afresh.
    if (block.GetOwner().IsBuildInFlight())
        block.GetOwner().CompleteJobs();
    const int32_t range = block.Acquire(*this, count);
    if (range < 0)
    {
        // Drawn from a store of its own instead (the old range, if any, is given back).
        LeaveGeometryBlock();
        return false;
    }
    if (m_Block != &block)
    {
        LeaveGeometryBlock();
        // The renderer's own store waits as the spare for a later write of its own.
        if (m_Geometry != nullptr)
        {
            if (m_SpareGeometry == nullptr)
                m_SpareGeometry = m_Geometry;
            else
                m_Geometry->Release(kMemVertexData);
            m_Geometry = nullptr;
        }
    }
    m_Block = &block;
    m_BlockRange = range;
    CanvasGeometryRange& taken = block.GetRange(range);
    taken.cull = m_Cull;
    taken.bounds = m_LocalBounds;
    return true;
}

Canvas* CanvasRenderer::GetGeometryBlockCanvas() const
{
    return m_Block != nullptr ? &m_Block->GetOwner() : nullptr;
}

void CanvasRenderer::OnGeometryBlockStoreChanged(int32_t rangeIndex)
{
    if (m_Block == nullptr)
        return;
    m_BlockRange = rangeIndex;
    HoldBlockStore(*m_Block);
    MarkDirty(kDirtyRebatch | kDirtyMesh);
}

void CanvasRenderer::MoveOutOfGeometryBlock()
{
    if (m_Block == nullptr)
        return;
    // The same bytes SetQuads would have written: the range's vertices, its triangles numbered from 0.
    const CanvasGeometryBlock::Range range = m_Block->GetRange(m_BlockRange);
    SharedMeshData* block = m_Geometry;
    block->Retain();
    LeaveGeometryBlock();
    const SubMesh kept = range.subMesh;
    const MinMaxBounds bounds = m_LocalBounds;
    SharedMeshData& geometry = *TakeWritableGeometry();
    const uint32_t n = range.vertexCount;
    VertexData& data = PrepareVertices(geometry, n, kQuadChannels);
    geometry.m_IndexBuffer.resize(size_t(range.indexCount) * 2);
    const uint8_t* from = block->m_VertexData.GetDataPtr() + size_t(range.firstVertex) * kPackedStride;
    if (data.GetStream(0).stride == kPackedStride && data.GetDataPtr() != nullptr)
        std::memcpy(data.GetDataPtr(), from, size_t(n) * kPackedStride);
    const uint16_t* sourceIndices = reinterpret_cast<const uint16_t*>(block->m_IndexBuffer.data()) + range.firstIndex;
    uint16_t* indices = reinterpret_cast<uint16_t*>(geometry.m_IndexBuffer.data());
    for (uint32_t i = 0; i < range.indexCount; ++i)
        indices[i] = uint16_t(sourceIndices[i] - uint16_t(range.firstVertex));
    block->Release(kMemVertexData);
    SubMesh sub = kept;
    sub.firstByte = 0;
    sub.firstVertex = 0;
    StoreOneSubMesh(geometry, sub);
    m_LocalBounds = bounds;
    MarkDirty(kDirtyRebatch | kDirtyMesh | kDirtyLocalBounds | kDirtyCanvasBounds);
}

namespace
{
void PrefetchLines(const void* first, size_t bytes)
{
    const auto* p = static_cast<const char*>(first);
    for (size_t at = 0; at < bytes; at += 64)
        __builtin_prefetch(p + at, 1);
    if (bytes > 0)
        __builtin_prefetch(p + bytes - 1, 1);
}
} // namespace

void CanvasRenderer::PrefetchForGeometry() const
{
    const auto* first = reinterpret_cast<const char*>(&m_Geometry);
    PrefetchLines(first, size_t(reinterpret_cast<const char*>(&m_SpareGeometry) - first));
}

void CanvasRenderer::GetGeometryLines(CanvasGeometryLines& lines) const
{
    lines = CanvasGeometryLines{};
    lines.rendererSubMeshes = m_SubMeshes.data();
    const SharedMeshData* geometry = m_Geometry;
    if (geometry == nullptr)
        return;
    // A block's range is written in order with its neighbours': nothing to ask for early.
    if (m_Block != nullptr)
    {
        lines.rendererSubMeshes = nullptr;
        return;
    }
    // Up to the sub-meshes: what a geometry write reads of the block.
    const auto* first = reinterpret_cast<const char*>(geometry);
    lines.block = geometry;
    lines.blockBytes = uint32_t(reinterpret_cast<const char*>(&geometry->m_BindPose) - first);
    lines.vertices = geometry->m_VertexData.GetDataPtr();
    lines.vertexBytes = lines.vertices != nullptr ? geometry->m_VertexData.GetDataSize() : 0;
    lines.indices = geometry->m_IndexBuffer.data();
    lines.indexBytes = uint32_t(geometry->m_IndexBuffer.size());
    lines.subMeshes = geometry->m_SubMeshes.empty() ? nullptr : geometry->m_SubMeshes.data();
}

void CanvasRenderer::PrefetchGeometryLines(const CanvasGeometryLines& lines)
{
    if (lines.rendererSubMeshes != nullptr)
        __builtin_prefetch(lines.rendererSubMeshes, 1);
    if (lines.block != nullptr)
        PrefetchLines(lines.block, lines.blockBytes);
    // The start of the vertices: the hardware follows a block written in order on its own.
    if (lines.vertices != nullptr)
        PrefetchLines(lines.vertices, std::min<uint32_t>(lines.vertexBytes, 256));
    if (lines.indices != nullptr)
        PrefetchLines(lines.indices, lines.indexBytes);
    if (lines.subMeshes != nullptr)
        __builtin_prefetch(lines.subMeshes, 1);
}

void CanvasRenderer::Clear()
{
    // SetMesh(nullptr), SetMaterialCount(0) and SetTexture(0, false) in one: the mark at the end
    // holds each of theirs, and listing the renderer reads no bit.
    DropGeometry();
    if (!(m_Color[0] == 1.0f && m_Color[1] == 1.0f && m_Color[2] == 1.0f && m_Color[3] == 1.0f))
        std::fill(m_Color, m_Color + 4, 1.0f);
    if (!m_Materials.empty())
        ResizeMaterialList(m_Materials, 0);
    m_Texture = 0;
    m_AlphaTexture = false;
    MarkDirty(kDirtyRebatch | kDirtyCleared | kDirtyColor | kDirtyMesh | kDirtyMaterials | kDirtyLocalBounds |
              kDirtyCanvasBounds);
}

void CanvasRenderer::SetCull(bool cull)
{
    if (m_Cull == cull)
        return;
    m_Cull = cull;
    if (m_Block != nullptr)
        m_Block->GetRange(m_BlockRange).cull = cull;
    MarkDirty(kDirtyRebatch | kDirtyCull);
}

// ---- Canvas links -------------------------------------------------------------------------------

void CanvasRenderer::SetParentCanvas(Canvas* canvas, bool pop)
{
    if (m_Block != nullptr && &m_Block->GetOwner() != canvas)
        MoveOutOfGeometryBlock();
    m_Canvas = canvas;
    if (canvas != nullptr)
        canvas->AddRenderer(pop ? m_PopLink : m_MainLink);
    m_CountedVertices = 0;
    m_CountedIndices = 0;
    MarkDirty(0xBFF);
}

void CanvasRenderer::UpdateVertexCounts()
{
    if (m_Canvas == nullptr)
        return;
    int32_t v = 0, i = 0;
    if (!m_Cull)
    {
        const CanvasSubMeshes subMeshes = GetSubMeshes();
        const size_t n = std::min<size_t>(subMeshes.size(), kMaxCanvasSubMeshes);
        for (size_t k = 0; k < n; ++k)
        {
            v += int32_t(subMeshes[k].vertexCount);
            i += int32_t(subMeshes[k].indexCount);
        }
    }
    if (m_HasPopInstruction)
    {
        v *= 2;
        i *= 2;
    }
    CanvasData& data = m_Canvas->GetCanvasData();
    if (v != m_CountedVertices)
    {
        data.m_TotalVertexCount += v - m_CountedVertices;
        m_CountedVertices = v;
    }
    if (i != m_CountedIndices)
    {
        data.m_TotalIndexCount += i - m_CountedIndices;
        m_CountedIndices = i;
    }
}

void CanvasRenderer::SyncItem(CanvasRendererLink& link, const dynamic_array<int32_t>& materials,
                              const Matrix4x4f& matrix, float groupAlpha, bool quiet)
{
    CanvasData& data = *link.data;
    if (size_t(link.itemIndex) >= data.m_RenderItems.size())
        return;
    UIRenderItem& item = data.m_RenderItems[size_t(link.itemIndex)];
    const uint16_t dirty = m_Dirty;
    auto touch = [&data](bool mark) {
        if (mark)
            data.m_Flags |= kCanvasDirtyBatches;
    };
    const CanvasSubMeshes subMeshes = GetSubMeshes();
    const int32_t usedSubMeshes =
        int32_t(std::min<size_t>(std::min<size_t>(subMeshes.size(), materials.size()), kMaxCanvasSubMeshes));
    if (dirty & kDirtyItemIndex)
    {
        touch(true);
        item.index = link.itemIndex;
    }
    if (dirty & kDirtyTransform)
    {
        touch(!quiet);
        item.matrix = matrix;
    }
    if (dirty & kDirtyCull)
    {
        touch(true);
        item.cull = m_Cull ? 1 : 0;
    }
    if (dirty & kDirtyMesh)
    {
        touch(true);
        item.SetGeometry(m_Geometry);
        const size_t n = std::min<size_t>(subMeshes.size(), kMaxCanvasSubMeshes);
        for (size_t k = 0; k < n; ++k)
            item.subMeshes[k] = subMeshes[k];
        item.subMeshCount = usedSubMeshes;
    }
    if (dirty & kDirtyLocalBounds)
    {
        touch(true);
        item.localBounds = GetLocalBounds();
    }
    if (dirty & kDirtyCanvasBounds)
    {
        touch(!quiet);
        item.UpdateCanvasBounds();
    }
    if (dirty & kDirtyClipping)
    {
        touch(!quiet);
        item.clipEnabled = m_RectClipping ? 1 : 0;
        item.clipRect[0] = m_ClipRect.x;
        item.clipRect[1] = m_ClipRect.y;
        item.clipRect[2] = m_ClipRect.width;
        item.clipRect[3] = m_ClipRect.height;
    }
    if (dirty & kDirtyColor)
    {
        touch(true);
        std::copy(m_Color, m_Color + 4, item.color);
    }
    if (dirty & kDirtyGroupAlpha)
    {
        touch(true);
        item.groupAlpha = groupAlpha;
    }
    if (dirty & kDirtyMaterials)
    {
        touch(true);
        const size_t n = std::min<size_t>(materials.size(), kMaxCanvasSubMeshes);
        for (size_t k = 0; k < kMaxCanvasSubMeshes; ++k)
            item.materials[k] = k < n ? materials[k] : 0;
        item.subMeshCount = usedSubMeshes;
        item.texture = m_Texture;
        item.isAlphaTexture = m_AlphaTexture ? 1 : 0;
    }
}

void CanvasRenderer::SyncDirtyState()
{
    TakeBlockChanges();
    if (!m_MainLink.IsAttached() || m_Dirty == 0)
        return;
    Zorvo::GameObject* go = GetGameObjectPtr();
    if ((go == nullptr || !go->IsActiveInHierarchy()) && (m_Dirty & kDirtyCleared) == 0)
        return;
    const bool quiet = (m_Dirty & kDirtyRebatch) == 0;
    Transform* transform = go != nullptr ? static_cast<Transform*>(go->GetTransform()) : nullptr;
    Matrix4x4f matrix(Matrix4x4f::kIdentity);
    if ((m_Dirty & kDirtyTransform) && transform != nullptr)
    {
        matrix = m_MainLink.data->m_RootTransform;
        matrix *= transform->GetLocalToWorldMatrix();
    }
    if (m_Dirty & (kDirtyCull | kDirtyMesh))
        UpdateVertexCounts();
    float groupAlpha = 1.0f;
    if (m_Dirty & kDirtyGroupAlpha)
    {
        Zorvo::GameObject* canvasObject = m_Canvas != nullptr ? m_Canvas->GetGameObjectPtr() : nullptr;
        Transform* stop = canvasObject != nullptr ? static_cast<Transform*>(canvasObject->GetTransform()) : nullptr;
        groupAlpha = GetGroupAlpha(transform, stop, 1.0f);
    }
    SyncItem(m_MainLink, m_Materials, matrix, groupAlpha, quiet);
    if (m_PopLink.IsAttached())
        SyncItem(m_PopLink, m_PopMaterials, matrix, groupAlpha, quiet);
    m_Dirty = 0;
}

Canvas* CanvasRenderer::FindCanvasAbove() const
{
    Zorvo::GameObject* go = GetGameObjectPtr();
    for (Transform* walk = go != nullptr ? static_cast<Transform*>(go->GetTransform()) : nullptr; walk != nullptr;
         walk = walk->GetParent())
    {
        Zorvo::GameObject* owner = walk->GetGameObjectPtr();
        if (owner == nullptr)
            continue;
        if (Canvas* canvas = static_cast<Canvas*>(owner->GetComponentExactClassID(ClassID_Canvas)))
            return canvas;
    }
    return nullptr;
}

// Only PostLoad asks, on every activation: the kept answer is read inline there, a search made out of line.
inline Canvas* CanvasRenderer::FindCanvasAboveKept()
{
    // A canvas that goes away leaves its game object's component list, or the object is deleted:
    // either moves the component number on, so a kept answer never names a canvas that is gone.
    const uint32_t links = Zorvo::GetParentLinkEpoch();
    const uint32_t components = Zorvo::GameObject::GetMessageSummaryEpoch();
    if (m_CanvasSearchLinks != links || m_CanvasSearchComponents != components) [[unlikely]]
        SearchCanvasAbove(links, components);
    return m_SearchedCanvas;
}

void CanvasRenderer::SearchCanvasAbove(uint32_t links, uint32_t components)
{
    m_SearchedCanvas = FindCanvasAbove();
    m_CanvasSearchLinks = links;
    m_CanvasSearchComponents = components;
}

void CanvasRenderer::MarkCanvasOrderUpwards(Canvas* canvas)
{
    canvas->SetDirtyFlags(kCanvasDirtyOrder);
    if (m_MainLink.IsAttached() && m_MainLink.data != &canvas->GetCanvasData())
        m_MainLink.data->m_Flags |= kCanvasDirtyOrder;
    for (Canvas* parent = canvas->GetParentCanvas(); parent != nullptr; parent = parent->GetParentCanvas())
    {
        parent->SetDirtyFlags(kCanvasDirtyOrder);
        if (!parent->GetCanvasData().m_RenderItems.empty())
            break;
    }
}


void CanvasRenderer::OnTransformChangedInFull(int mask)
{
    // The pixel-perfect switch first: most canvases have it off, and the render mode walks to the root
    // canvas and its camera.
    const bool pixelPerfect = m_Canvas != nullptr && m_Canvas->GetPixelPerfect() &&
                              m_Canvas->GetRenderMode() != kRenderModeWorldSpace;
    if (m_CanvasMovedHint)
    {
        m_CanvasMovedHint = false;
        if ((mask & 0x100) && !pixelPerfect)
        {
            MarkDirty(kDirtyCanvasBounds | kDirtyTransform | kDirtyClipping);
            return;
        }
    }
    if (mask & 0x20)
    {
        if (CanvasManager* manager = GetCanvasManagerPtr())
            manager->RemoveDirtyRenderer(m_Canvas, this);
        m_Canvas = FindCanvasAbove();
        if (m_Block != nullptr && &m_Block->GetOwner() != m_Canvas)
            MoveOutOfGeometryBlock();
        if (m_Canvas != nullptr)
            MarkCanvasOrderUpwards(m_Canvas);
        else if (m_MainLink.IsAttached())
            m_MainLink.data->m_Flags |= kCanvasDirtyOrder;
    }
    if ((mask & 0x80) && m_MainLink.IsAttached())
        m_MainLink.data->m_Flags |= kCanvasDirtyOrder;
    if ((mask & (0x1 | 0x2 | 0x8)) && pixelPerfect)
        SendMessage(kOnRectTransformDimensionsChange, MessageData::None());
    if (!(m_MainLink.IsAttached() && (m_MainLink.data->m_Flags & kCanvasDirtyOrder) != 0))
        MarkDirty(kDirtyRebatch | kDirtyCanvasBounds | kDirtyTransform | kDirtyClipping);
}

void CanvasRenderer::PostLoad(int mode)
{
    Super::PostLoad(mode);
    Zorvo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActiveInHierarchy() || (mode & 1) != 0 || m_MainLink.IsAttached())
        return;
    m_Canvas = FindCanvasAboveKept();
    if (m_Canvas != nullptr)
    {
        m_Canvas->SetDirtyFlags(kCanvasDirtyOrder);
        for (Canvas* parent = m_Canvas->GetParentCanvas(); parent != nullptr; parent = parent->GetParentCanvas())
        {
            parent->SetDirtyFlags(kCanvasDirtyOrder);
            if (!parent->GetCanvasData().m_RenderItems.empty())
                break;
        }
    }
}

void CanvasRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_MainLink.IsAttached())
        m_MainLink.data->m_Flags |= kCanvasDirtyOrder;
}

void CanvasRenderer::CleanupBeforeDestroy()
{
    Super::CleanupBeforeDestroy();
    if (m_MainLink.IsAttached())
        m_MainLink.data->RemoveLink(m_MainLink);
    if (m_PopLink.IsAttached())
        m_PopLink.data->RemoveLink(m_PopLink);
    Clear();
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->RemoveDirtyRenderer(m_Canvas, this);
}
} // namespace UI
