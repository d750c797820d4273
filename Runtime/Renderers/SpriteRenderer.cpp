#include "Runtime/Renderers/SpriteRenderer.h"

#include <cmath>
#include <cstring>
#include <string>

#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Graphics/DynamicVBO.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Graphics/BatchVertexTransforms.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Mesh/MeshVertexFormat.h"
#include "Runtime/Mesh/VertexData.h"
#include "Runtime/Mono/BuiltinResourceManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StoredColorRGBA.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Utilities/Log.h"

namespace
{
constexpr uint32_t kSpriteBaseChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) |
                                         (1u << kShaderChannelTexCoord0);
constexpr uint32_t kSpriteOptionalChannels = (1u << kShaderChannelNormal) | (1u << kShaderChannelTangent);
const char* const kSpriteAlphaKeyword = "ZORVO_ETC1_EXTERNAL_ALPHA";

int32_t gSpriteMainTex = -1;
int32_t gSpriteAlphaTex = -1;
int32_t gSpriteAlphaSplit = -1;
int32_t gSpriteMainTexelSize = -1;

uint32_t SpriteChannelMask(const Quillon::ChannelAssigns& channels)
{
    return (channels.GetSourceMap() & kSpriteOptionalChannels) | kSpriteBaseChannels;
}

uint8_t SpritePackComponent(float c)
{
    c = c < 0.0f ? 0.0f : (c > 1.0f ? 1.0f : c);
    return uint8_t(std::lround(c * 255.0f));
}

struct SpriteBatchNode
{
    const BatchItem* item;
    SpriteRenderer* renderer;
    Sprite* sprite;
    int indexCount;
    int vertexCount;
};

void DrawSpriteBatch(const SpriteBatchNode* nodes, int nodeCount, int indexTotal, int vertexTotal,
                     const Quillon::ChannelAssigns& channels)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || nodeCount == 0 || indexTotal == 0 || vertexTotal == 0)
        return;
    if (const MaterialPropertyBlock* block = nodes[0].renderer->GetPropertyBlock())
        device->SetShaderPropertyBlock(*block);
    const uint32_t mask = SpriteChannelMask(channels);
    const uint32_t stride = ComputeVertexStride(mask, kDefaultChannelFormats);
    const uint32_t fence = device->GetNextCPUFence();
    VertexDeclaration* declaration =
        GetMeshVertexFormatManager().GetOrCreateFormatForMask(mask)->GetVertexDeclaration(channels.GetSourceMap());
    device->BeginDynamicBatching(channels, mask, stride, declaration, vertexTotal, indexTotal, kPrimitiveTriangles);
    for (int i = 0; i < nodeCount; ++i)
    {
        const SpriteRenderData& rd = nodes[i].sprite->GetRenderData();
        nodes[i].sprite->SetPendingFence(fence);
        device->DynamicBatchSpriteMesh(nodes[i].item->worldMatrix, rd.vertices.data(), uint32_t(rd.vertices.size()),
                                       rd.indices.data(), uint32_t(rd.indices.size()),
                                       nodes[i].renderer->GetDrawColor());
    }
    device->EndDynamicBatching(int(nodes[0].item->transformType));
    device->InsertCPUFence();
}
} // namespace

IMPLEMENT_OBJECT_CLASS(SpriteRenderer)

SpriteRenderer::SpriteRenderer(int memLabel) : Renderer(memLabel, kRendererSprite)
{
    SetCastShadows(0);
    SetReceiveShadows(false);
    SetReflectionProbeUsage(0);
    SetLightProbeUsage(0);
}

SpriteRenderer::~SpriteRenderer() = default;

namespace
{
Sprite* SpriteOfGameObject(Zorvo::GameObject& gameObject)
{
    Zorvo::Component* renderer = gameObject.GetComponentExactClassID(ClassID_SpriteRenderer);
    return renderer != nullptr ? static_cast<SpriteRenderer*>(renderer)->GetSprite() : nullptr;
}
} // namespace

void SpriteRenderer::InitializeClass()
{
    SetGameObjectSpriteLookup(&SpriteOfGameObject);
    FastPropertyName::Init(gSpriteMainTex, "_MainTex");
    FastPropertyName::Init(gSpriteAlphaTex, "_AlphaTex");
    FastPropertyName::Init(gSpriteAlphaSplit, "_AlphaSplitEnabled");
    FastPropertyName::Init(gSpriteMainTexelSize, "_MainTex_TexelSize");
}

void SpriteRenderer::CleanupClass()
{
    if (GetGameObjectSpriteLookup() == &SpriteOfGameObject)
        SetGameObjectSpriteLookup(nullptr);
}

int SpriteRenderer::GetDefaultSpriteMaterialID()
{
    return GetBuiltinResourceManager().GetResourceInstanceID(ClassID_Material, "Sprites-Default.mat");
}

void SpriteRenderer::PostLoad(int mode)
{
    Super::PostLoad(mode);
    BoundsChanged();
    RefreshSpriteProperties();
}

void SpriteRenderer::ResetFromContext()
{
    Super::ResetFromContext();
    SetMaterialCount(1);
    SetMaterialIDAt(GetDefaultSpriteMaterialID(), 0);
}

void SpriteRenderer::UpdateTransformInfo()
{
    const bool matrixUpdated = m_TransformDirty;
    Super::UpdateTransformInfo();
    // Sprites always take the non-uniform path (their normals come from the matrix's columns).
    if (matrixUpdated)
        m_TransformInfo.transformType = (m_TransformInfo.transformType & ~7u) | 2u;
}

void SpriteRenderer::UpdateLocalAABB()
{
    AABB& box = m_TransformInfo.localAABB;
    if (Sprite* sprite = GetSprite())
    {
        Vector3f center, extents;
        sprite->GetBounds(0.0f, 0.0f, center, extents);
        box = AABB(center, extents);
    }
    else
        box = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

Sprite* SpriteRenderer::GetSprite() const
{
    return m_Sprite != 0 ? static_cast<Sprite*>(PPtr<Sprite>(m_Sprite)) : nullptr;
}

void SpriteRenderer::SetSprite(int instanceID)
{
    if (instanceID == m_Sprite)
        return;
    m_Sprite = instanceID;
    BoundsChanged();
    RefreshSpriteProperties();
}

bool SpriteRenderer::GetGeometryCounts(int& indexCount, int& vertexCount) const
{
    indexCount = 0;
    vertexCount = 0;
    Sprite* sprite = GetSprite();
    if (sprite == nullptr)
        return false;
    const SpriteRenderData& rd = sprite->GetRenderData();
    if (rd.vertices.empty() || rd.indices.empty())
        return false;
    indexCount = int(rd.indices.size());
    vertexCount = int(rd.vertices.size());
    return true;
}

void SpriteRenderer::GetGeometry(const SpriteVertex*& vertices, const uint16_t*& indices) const
{
    vertices = nullptr;
    indices = nullptr;
    Sprite* sprite = GetSprite();
    if (sprite == nullptr || sprite->GetRenderData().vertices.empty() || sprite->GetRenderData().indices.empty())
        return;
    vertices = sprite->GetRenderData().vertices.data();
    indices = sprite->GetRenderData().indices.data();
}

ColorRGBA32 SpriteRenderer::GetDrawColor() const
{
    ColorRGBAf c = m_Color;
    if (GetActiveColorSpace() == 1)
    {
        c.r = GammaToLinearSpace(c.r);
        c.g = GammaToLinearSpace(c.g);
        c.b = GammaToLinearSpace(c.b);
    }
    ColorRGBA32 out;
    out.r = SpritePackComponent(c.r);
    out.g = SpritePackComponent(c.g);
    out.b = SpritePackComponent(c.b);
    out.a = SpritePackComponent(c.a);
    return out;
}

void SpriteRenderer::RefreshSpriteProperties()
{
    Sprite* sprite = GetSprite();
    if (sprite == nullptr)
        return;
    MaterialPropertyBlock& block = GetOrCreatePropertyBlock();
    const SpriteRenderData& rd = sprite->GetRenderData();
    Texture2D* texture = rd.texture;
    block.SetTextureID(gSpriteMainTex, kTexDim2D, texture != nullptr ? int(texture->GetTextureID()) : 0);
    float texel[4] = {0, 0, 0, 0};
    if (texture != nullptr)
    {
        texel[0] = texture->GetTexelSizeX();
        texel[1] = texture->GetTexelSizeY();
        texel[2] = float(texture->GetDataWidth());
        texel[3] = float(texture->GetDataHeight());
    }
    block.SetVector(gSpriteMainTexelSize, texel);
    Texture2D* alpha = rd.alphaTexture;
    if (alpha != nullptr)
    {
        block.SetTextureID(gSpriteAlphaTex, kTexDim2D, int(alpha->GetTextureID()));
        block.SetFloat(gSpriteAlphaSplit, 1.0f);
    }
    else
        block.SetFloat(gSpriteAlphaSplit, 0.0f);
    block.ComputeHash();
    for (int i = 0; i < GetMaterialCount(); ++i)
    {
        Material* material = GetMaterial(i);
        if (material == nullptr)
            continue;
        if (alpha != nullptr)
            material->EnableKeyword(kSpriteAlphaKeyword);
        else
            material->DisableKeyword(kSpriteAlphaKeyword);
    }
}

void SpriteRenderer::Render(int subsetIndex, const Quillon::ChannelAssigns& channels)
{
    Sprite* sprite = GetSprite();
    if (sprite == nullptr)
        return;
    if (subsetIndex >= 1)
    {
        const std::string name = GetGameObjectPtr() != nullptr ? GetGameObject().GetName() : "";
        WarningStringObject(name + " has more than 1 material attached to its SpriteRenderer. Use Debug Inspector to "
                                   "reset the SpriteRenderer's material list.",
                            GetInstanceID());
        return;
    }
    int indexCount = 0, vertexCount = 0;
    if (!GetGeometryCounts(indexCount, vertexCount))
        return;
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    const uint32_t mask = SpriteChannelMask(channels);
    const uint32_t stride = ComputeVertexStride(mask, kDefaultChannelFormats);
    DynamicVBO& vbo = device->GetDynamicVBO();
    DynamicVBOChunk chunk;
    if (!vbo.GetChunk(stride, uint32_t(vertexCount), uint32_t(indexCount), kPrimitiveTriangles, &chunk))
        return;
    const SpriteRenderData& rd = sprite->GetRenderData();
    const ColorRGBA32 color = GetDrawColor();
    uint32_t packed = 0;
    static_assert(sizeof(ColorRGBA32) == 4);
    std::memcpy(&packed, &color, 4);
    WriteSpriteVertices(static_cast<uint8_t*>(chunk.vertices), Matrix4x4f(Matrix4x4f::kIdentity),
                        rd.vertices.size() * sizeof(SpriteVertex), reinterpret_cast<const uint8_t*>(rd.vertices.data()),
                        packed, (mask & (1u << kShaderChannelNormal)) != 0, (mask & (1u << kShaderChannelTangent)) != 0);
    std::memcpy(chunk.indices, rd.indices.data(), rd.indices.size() * sizeof(uint16_t));
    vbo.ReleaseChunk(chunk, uint32_t(vertexCount), uint32_t(indexCount));
    if (m_PropertyBlock != nullptr)
        device->SetShaderPropertyBlock(*m_PropertyBlock);
    VertexDeclaration* declaration =
        GetMeshVertexFormatManager().GetOrCreateFormatForMask(mask)->GetVertexDeclaration(channels.GetSourceMap());
    vbo.DrawChunk(chunk, channels, declaration);
}

void SpriteRenderer::RenderMultiple(const BatchItem* items, int count, const Quillon::ChannelAssigns& channels,
                                    bool /*allowDynamicBatching*/)
{
    dynamic_array<SpriteBatchNode> batch(kMemRenderer);
    int indexTotal = 0, vertexTotal = 0;
    for (int i = 0; i < count; ++i)
    {
        SpriteRenderer* renderer = static_cast<SpriteRenderer*>(static_cast<Renderer*>(items[i].renderer));
        int indexCount = 0, vertexCount = 0;
        if (!renderer->GetGeometryCounts(indexCount, vertexCount))
            continue;
        if (!batch.empty() && indexTotal + indexCount > kSpriteBatchMaxIndices)
        {
            DrawSpriteBatch(batch.data(), int(batch.size()), indexTotal, vertexTotal, channels);
            batch.clear();
            indexTotal = 0;
            vertexTotal = 0;
        }
        batch.push_back(SpriteBatchNode{&items[i], renderer, renderer->GetSprite(), indexCount, vertexCount});
        indexTotal += indexCount;
        vertexTotal += vertexCount;
    }
    DrawSpriteBatch(batch.data(), int(batch.size()), indexTotal, vertexTotal, channels);
}

template<class TransferFunction>
void SpriteRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    PPtr<Sprite> sprite(m_Sprite);
    transfer.Transfer(sprite, "m_Sprite");
    m_Sprite = sprite.GetInstanceID();
    TransferColorRGBAf(transfer, m_Color, "m_Color");
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(SpriteRenderer)
