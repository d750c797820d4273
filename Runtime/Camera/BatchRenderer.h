#pragma once
// Queues consecutive draws that share a pass and a renderer kind and submits them as one multi-draw,
// so that a renderer can merge them; draws that cannot batch go out at once.

#include <cstdint>

#include "Runtime/Lighting/BaseRenderer.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"

struct VisibleObject;
struct RenderQueueEntry;
class GfxDevice;
class Material;
class Shader;
namespace Quillon
{
class Pass;
struct ChannelAssigns;
}

struct ReflectionProbeBlend;

// Sets the world matrix and the mirrored winding of an object before its draw.
void ApplyNodeWorldMatrix(GfxDevice& device, const Matrix4x4f& matrix, uint32_t transformType);

class BatchRenderer
{
public:
    // The item storage: its own, or one the caller keeps between passes. Initialised (Init) without
    // caller data.
    explicit BatchRenderer(dynamic_array<BatchItem>* storage = nullptr);
    // Empty property block and queue, the current device attached, 128 items reserved, dynamic
    // batching allowed; callerData is the pointer the caller's helpers use (null for none).
    void Init(void* callerData);
    void AttachDevice(GfxDevice& device) { m_Device = &device; }
    GfxDevice& GetDevice() const { return *m_Device; }
    void* GetCallerData() const { return m_CallerData; }
    bool IsDynamicBatchingAllowed() const { return m_DynamicBatching; }
    // batchable: the pass allows batching; the renderer is asked as well.
    void Add(BaseRenderer* renderer, const VisibleObject& object, int subsetIndex, const Quillon::Pass* pass,
             const Quillon::ChannelAssigns* channels, bool batchable);
    void Flush();
    void RenderImmediate(BaseRenderer* renderer, const VisibleObject& object, int subsetIndex, const Quillon::ChannelAssigns* channels);
    void SetDynamicBatching(bool allowed) { m_DynamicBatching = allowed; }
    int GetQueuedCount() const { return int(m_Items.size()); }
    // Values for the next draw: applied to the bound programs before it, then dropped.
    MaterialPropertyBlock& GetPropertyBlock() { return m_PropertyBlock; }
    // Applies a pending property block to the device and empties it.
    void FlushPropertyBlock();

private:
    GfxDevice* m_Device = nullptr;
    void* m_CallerData = nullptr;
    MaterialPropertyBlock m_PropertyBlock;
    dynamic_array<BatchItem> m_OwnItems;
    dynamic_array<BatchItem>& m_Items;
    const Quillon::Pass* m_CurrentPass = nullptr;
    const Quillon::ChannelAssigns* m_CurrentChannels = nullptr;
    int m_CurrentKind = -1;
    bool m_DynamicBatching = true;
};

// The state that decides whether two consecutive draws may share a batch.
struct BatchStateKey
{
    const Material* material = nullptr;
    const Shader* shader = nullptr;
    uint32_t propertyBlock = 0;
    uint16_t subShader = 0;
    uint32_t lightmapIndices = 0;
    float lodFade = 0.0f;
};

BatchStateKey MakeBatchStateKey(const RenderQueueEntry& entry);
bool BatchStateKeyChanged(const BatchStateKey& a, const BatchStateKey& b);
// LOD_FADE_CROSSFADE for a positive fade, LOD_FADE_PERCENTAGE for a negative one.
void SetBatchLODFade(GfxDevice& device, float fade);
// w of zorvo_WorldTransformParams: -1 for a mirrored object, else 1.
void SetOddNegativeScale(bool mirrored);

// An object's two reflection sources into the shader values (zorvo_SpecCube0/1 and their HDR, box
// and probe-position vectors), after drawing what the batch holds; each value goes into the device's
// built-in values and into the batch's property block, so the next draw sees it again.
void ApplyReflectionProbesToBatch(BatchRenderer& batch, const ReflectionProbeBlend& blend);
// A pass's starting blend: zeroed (texture ids 0) and applied to the batch. The caller's pointer is
// the batch's caller data.
void InitBatchReflectionProbes(ReflectionProbeBlend& blend, BatchRenderer& batch, void* callerData);
