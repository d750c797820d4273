#include "Runtime/Camera/BatchRenderer.h"

#include <cmath>
#include <cstring>

#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"

void ApplyNodeWorldMatrix(GfxDevice& device, const Matrix4x4f& matrix, uint32_t transformType)
{
    device.SetWorldMatrixAndType(matrix, int(transformType & kTransformTypeMask));
    device.SetInvertWinding((transformType & kOddNegativeScaleTransform) != 0);
}

BatchRenderer::BatchRenderer(dynamic_array<BatchItem>* storage)
    : m_OwnItems(kMemTempAlloc), m_Items(storage != nullptr ? *storage : m_OwnItems)
{
    Init(nullptr);
}

void BatchRenderer::Init(void* callerData)
{
    m_PropertyBlock.Clear();
    AttachDevice(GetGfxDevice());
    m_Items.resize_uninitialized(0);
    if (m_Items.capacity() < 128)
        m_Items.reserve(128);
    m_CurrentPass = nullptr;
    m_CurrentChannels = nullptr;
    m_CurrentKind = -1;
    m_CallerData = callerData;
    m_DynamicBatching = true;
}

void BatchRenderer::Add(BaseRenderer* renderer, const VisibleObject& object, int subsetIndex, const Quillon::Pass* pass,
                        const Quillon::ChannelAssigns* channels, bool batchable)
{
    FlushPropertyBlock();
    batchable = batchable && renderer->CanBatch();
    const int kind = renderer->GetRendererType();
    if (pass != m_CurrentPass || channels != m_CurrentChannels || kind != m_CurrentKind || !batchable)
    {
        Flush();
        m_CurrentPass = pass;
        m_CurrentChannels = channels;
        m_CurrentKind = kind;
    }
    if (!batchable)
    {
        RenderImmediate(renderer, object, subsetIndex, channels);
        return;
    }
    m_Items.push_back(BatchItem{object.worldMatrix, renderer, subsetIndex, object.transformType});
}

void BatchRenderer::RenderImmediate(BaseRenderer* renderer, const VisibleObject& object, int subsetIndex,
                                    const Quillon::ChannelAssigns* channels)
{
    FlushPropertyBlock();
    if (channels == nullptr)
        return;
    ApplyNodeWorldMatrix(*m_Device, object.worldMatrix, object.transformType);
    renderer->Render(subsetIndex, *channels);
}

void BatchRenderer::FlushPropertyBlock()
{
    if (m_PropertyBlock.GetPropertyCount() == 0)
        return;
    m_Device->SetShaderPropertyBlock(m_PropertyBlock);
    m_PropertyBlock.Clear();
}

void BatchRenderer::Flush()
{
    FlushPropertyBlock();
    if (m_Items.empty())
        return;
    if (m_CurrentChannels != nullptr)
    {
        if (m_Items.size() == 1)
        {
            const BatchItem& item = m_Items[0];
            ApplyNodeWorldMatrix(*m_Device, item.worldMatrix, item.transformType);
            item.renderer->Render(item.subsetIndex, *m_CurrentChannels);
        }
        else
        {
            BuildSettings* build = GetBuildSettingsPtr();
            const bool dynamic = m_DynamicBatching && (build == nullptr || build->enableDynamicBatching);
            m_Items[0].renderer->RenderMultiple(m_Items.data(), int(m_Items.size()), *m_CurrentChannels, dynamic);
        }
    }
    m_Items.resize_uninitialized(0);
}

BatchStateKey MakeBatchStateKey(const RenderQueueEntry& entry)
{
    BatchStateKey key;
    key.material = entry.material;
    key.shader = entry.shader;
    key.propertyBlock = entry.visibleObject->renderer->GetCustomPropertiesHash();
    key.subShader = entry.subShader;
    key.lightmapIndices = entry.lightmapIndices;
    key.lodFade = entry.visibleObject->lodFade;
    return key;
}

bool BatchStateKeyChanged(const BatchStateKey& a, const BatchStateKey& b)
{
    if (a.material != b.material || a.shader != b.shader || a.subShader != b.subShader || a.propertyBlock != b.propertyBlock ||
        a.lightmapIndices != b.lightmapIndices)
        return true;
    auto signClass = [](float f) { return f == 0.0f ? 0 : (f < 0.0f ? 1 : 2); };
    const int ca = signClass(a.lodFade), cb = signClass(b.lodFade);
    if (ca != cb)
        return true;
    if (ca == 1)
        return std::fabs(a.lodFade - b.lodFade) > 1e-6f;
    return std::floor(16.0f * a.lodFade) != std::floor(16.0f * b.lodFade);
}

void SetBatchLODFade(GfxDevice& device, float fade)
{
    device.SetLODFade(std::fabs(fade));
    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    const int percentage = ShaderKeywordMap::Create("LOD_FADE_PERCENTAGE");
    const int crossFade = ShaderKeywordMap::Create("LOD_FADE_CROSSFADE");
    if (percentage >= 0)
        globals.keywords.Disable(percentage);
    if (crossFade >= 0)
        globals.keywords.Disable(crossFade);
    if (fade > 0.0f && crossFade >= 0)
        globals.keywords.Enable(crossFade);
    else if (fade < 0.0f && percentage >= 0)
        globals.keywords.Enable(percentage);
}

void SetOddNegativeScale(bool mirrored)
{
    SetGlobalShaderVector("zorvo_WorldTransformParams", Vector4f(0, 0, 0, mirrored ? -1.0f : 1.0f));
}

void ApplyReflectionProbesToBatch(BatchRenderer& batch, const ReflectionProbeBlend& blend)
{
    if (batch.GetQueuedCount() > 0)
        batch.Flush();
    static const char* const kNames[2][5] = {
        {"zorvo_SpecCube0", "zorvo_SpecCube0_HDR", "zorvo_SpecCube0_BoxMin", "zorvo_SpecCube0_BoxMax", "zorvo_SpecCube0_ProbePosition"},
        {"zorvo_SpecCube1", "zorvo_SpecCube1_HDR", "zorvo_SpecCube1_BoxMin", "zorvo_SpecCube1_BoxMax", "zorvo_SpecCube1_ProbePosition"},
    };
    MaterialPropertyBlock& block = batch.GetPropertyBlock();
    for (int k = 0; k < 2; ++k)
    {
        const ReflectionProbeBlend::Source& source = blend.probes[k];
        const Vector3f lo = source.center - source.extents, hi = source.center + source.extents;
        SetBuiltinShaderTexture(kNames[k][0], source.textureID, kTexDimCube);
        block.AddTexture(PropertyNameToIndex(kNames[k][0]), kTexDimCube, source.textureID);
        // The first source's box minimum carries the blend factor in w.
        const Vector4f values[4] = {source.hdr, Vector4f(lo.x, lo.y, lo.z, k == 0 ? blend.blend : 1.0f),
                                    Vector4f(hi.x, hi.y, hi.z, 1.0f), source.position};
        for (int i = 0; i < 4; ++i)
        {
            SetGlobalShaderVector(kNames[k][i + 1], values[i]);
            const float v[4] = {values[i].x, values[i].y, values[i].z, values[i].w};
            block.AddVector(PropertyNameToIndex(kNames[k][i + 1]), v);
        }
    }
}

void InitBatchReflectionProbes(ReflectionProbeBlend& blend, BatchRenderer& batch, void* callerData)
{
    std::memset(static_cast<void*>(&blend), 0, sizeof(blend));
    batch.Init(callerData);
    ApplyReflectionProbesToBatch(batch, blend);
}
