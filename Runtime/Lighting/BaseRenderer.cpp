#include "Runtime/Lighting/BaseRenderer.h"

#include "Runtime/Shaders/MaterialPropertyBlock.h"

#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Utilities/Log.h"

BaseRenderer::BaseRenderer(RendererType kind)
    : m_LightmapTilingOffset(1, 1, 0, 0)
    , m_LightmapTilingOffsetDynamic(1, 1, 0, 0)
    , m_LightmapIndex(kLightmapIndexNone)
    , m_LightmapIndexDynamic(kLightmapIndexNone)
    , m_RendererType(kind)
    , m_CastShadows(kShadowCastingOn)
    , m_ReceiveShadows(1)
    , m_ShadowFlag(0)
    , m_ReflectionProbeUsage(0)
    , m_TransformDirty(true)
    , m_BoundsDirty(true)
    , m_PropertyBlock(nullptr)
    , m_SortWord(0x80008000u)
    , m_SceneHandle(kInvalidSceneHandle)
    , m_LightProbeUsage(0)
    , m_ProbeSlot(-1)
{
}

BaseRenderer::~BaseRenderer() = default;

const TransformInfo& BaseRenderer::GetTransformInfo()
{
    if (m_TransformDirty || m_BoundsDirty)
    {
        UpdateTransformInfo();
        m_TransformDirty = false;
        m_BoundsDirty = false;
    }
    return m_TransformInfo;
}

void BaseRenderer::GetWorldAABB(AABB& result)
{
    result = GetTransformInfo().worldAABB;
}

void BaseRenderer::RenderMultiple(const BatchItem* items, int count, const Quillon::ChannelAssigns& channels, bool)
{
    GfxDevice& device = GetGfxDevice();
    for (int i = 0; i < count; ++i)
    {
        const BatchItem& item = items[i];
        device.SetWorldMatrixAndType(item.worldMatrix, int(item.transformType & kTransformTypeMask));
        device.SetInvertWinding((item.transformType & kOddNegativeScaleTransform) != 0);
        item.renderer->Render(item.subsetIndex, channels);
    }
}

void BaseRenderer::SetLightmapIndexInt(int index, int which)
{
    uint16_t stored = kLightmapIndexNone;
    if (index >= 0 && index <= 0xFFFF)
        stored = uint16_t(index);
    else if (index > 0xFFFF)
        LogMessage(FormatString("Lightmap index must be less than %d", 65535).c_str(), 0, __FILE__, __LINE__, kModeError, 0);
    if (which == 0)
        m_LightmapIndex = stored;
    else
        m_LightmapIndexDynamic = stored;
}

void BaseRenderer::SetLightmapST(const Vector4f& scaleOffset, int which)
{
    if (which == 0)
        m_LightmapTilingOffset = scaleOffset;
    else
        m_LightmapTilingOffsetDynamic = scaleOffset;
}

uint32_t BaseRenderer::GetCustomPropertiesHash() const
{
    return m_PropertyBlock != nullptr ? m_PropertyBlock->GetHash() : 0;
}
