#pragma once
// The rendering record every renderer carries: the renderer components and the one-frame
// (intermediate) renderers derive from it. Culling and the render paths read it and call its
// virtual operations; they never see the component behind it.

#include <cstdint>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/ObjectModel/PPtr.h"

class Material;
class MaterialPropertyBlock;
struct ShaderKeywordSet;
class Transform;
namespace Quillon
{
struct ChannelAssigns;
}

// Renderer kinds; each has its own culling list (0 .. kRendererTypeCount - 1).
enum RendererType : uint8_t
{
    kRendererDefault = 0,
    kRendererMesh = 1,
    kRendererSkinnedMesh = 2,
    kRendererCanvas = 3,
    kRendererSprite = 4,
    kRendererLegacyParticle = 5,
    kRendererTrail = 6,
    kRendererLine = 7,
    kRendererParticleSystem = 8,
    kRendererBillboard = 9,
    kRendererIntermediate = 10,
    kRendererTypeCount = 11,
};

// Shadow casting modes.
enum ShadowCastingMode : uint8_t
{
    kShadowCastingOff = 0,
    kShadowCastingOn = 1,
    kShadowCastingTwoSided = 2,
    kShadowCastingShadowsOnly = 3,
};

// A transform flag word: the scale type (ScaleType, Matrix4x4.h) in bits 0-1, odd negative scale in bit 2.
constexpr uint32_t kTransformTypeMask = 3;
constexpr uint32_t kOddNegativeScaleTransform = 4;

// What culling copies out of a renderer into each visible object.
struct TransformInfo
{
    Matrix4x4f worldMatrix = Matrix4x4f(Matrix4x4f::kIdentity);
    AABB worldAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    AABB localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    uint32_t transformType = 0;
};

class BaseRenderer;

// One queued draw of the batcher, handed to a renderer's multi-draw.
struct BatchItem
{
    Matrix4x4f worldMatrix;
    BaseRenderer* renderer;
    int subsetIndex;
    uint32_t transformType;
};

constexpr uint16_t kLightmapIndexNone = 0xFFFF;
// Indices at or above this mean "no lightmap".
constexpr uint16_t kLightmapIndexFirstNone = 0xFFFE;
constexpr int32_t kInvalidSceneHandle = -1;

class BaseRenderer
{
public:
    explicit BaseRenderer(RendererType kind);
    virtual ~BaseRenderer();

    // ---- Transform data ----
    // Refreshes m_TransformInfo (world matrix, boxes, transform type) from the renderer's source.
    virtual void UpdateTransformInfo() = 0;
    // World bounds, refreshed first when the transform or bounds changed.
    void GetWorldAABB(AABB& result);
    // The transform data, refreshed first when stale.
    const TransformInfo& GetTransformInfo();
    void SetTransformDirty() { m_TransformDirty = true; }
    void SetBoundsDirty() { m_BoundsDirty = true; }
    bool IsTransformDirty() const { return m_TransformDirty; }
    bool IsBoundsDirty() const { return m_BoundsDirty; }

    // ---- Drawing ----
    // Draws one sub-mesh with the channels of the pass just applied; the world matrix is already set.
    virtual void Render(int subsetIndex, const Quillon::ChannelAssigns& channels) = 0;
    // Whether the batcher may queue this renderer's draws.
    virtual bool CanBatch() const { return false; }
    // Draws queued items (all of this renderer's kind) with one pass; a renderer may merge static
    // batches and, when allowed, small meshes. The base draws them one by one.
    virtual void RenderMultiple(const BatchItem* items, int count, const Quillon::ChannelAssigns& channels,
                                bool allowDynamicBatching);
    // The sub-mesh that a command's sub-mesh index addresses.
    virtual int GetSubsetIndexForCommand(int subMeshIndex) const { return subMeshIndex; }

    // ---- Materials and sorting ----
    virtual int GetMaterialCount() const = 0;
    virtual Material* GetMaterial(int materialIndex) const = 0;
    // Sub-mesh drawn with the material of that slot.
    virtual int GetSubsetIndex(int materialIndex) const { return materialIndex; }
    // Non-zero (the mesh's instance ID) only for a statically batched mesh renderer.
    virtual int GetStaticBatchIndex() const { return 0; }
    // Mesh sort identifier, 0 without a mesh.
    virtual uint32_t GetMeshSortKey() const { return 0; }
    // Subtracted from the transparent sort distance (particle systems have their own).
    virtual float GetSortingFudge() const { return 0.0f; }
    // Only canvas batches supply their own value.
    virtual uint16_t GetRendererSortValue() const { return 0; }
    // Sorting layer and order in layer as one word: compares by layer, then by order.
    uint32_t GetSortingLayerKey() const { return m_SortWord; }
    void SetSortWord(uint32_t word) { m_SortWord = word; }
    // The layer of the renderer's game object.
    virtual int GetLayer() const = 0;

    // ---- Visibility and life ----
    virtual void RendererBecameVisible() {}
    virtual void RendererBecameInvisible() {}
    // Destroys a one-frame renderer (its own allocator decides how).
    virtual void DestroyIntermediate() { delete this; }

    // ---- Record ----
    RendererType GetRendererType() const { return RendererType(m_RendererType); }
    uint8_t GetCastShadows() const { return m_CastShadows; }
    void SetCastShadows(uint8_t mode) { m_CastShadows = mode; }
    bool GetReceiveShadows() const { return m_ReceiveShadows != 0; }
    void SetReceiveShadows(bool receive) { m_ReceiveShadows = receive ? 1 : 0; }
    uint8_t GetShadowFlag() const { return m_ShadowFlag; }
    void SetShadowFlag(uint8_t flag) { m_ShadowFlag = flag; }

    // which: 0 baked, 1 realtime. -1 stores "none"; values above 0xFFFF are refused with an error.
    void SetLightmapIndexInt(int index, int which);
    int GetLightmapIndex(int which) const { return which == 0 ? m_LightmapIndex : m_LightmapIndexDynamic; }
    // Baked index in the low 16 bits, realtime index in the high 16 bits.
    uint32_t GetLightmapIndexWord() const { return uint32_t(m_LightmapIndex) | (uint32_t(m_LightmapIndexDynamic) << 16); }
    bool IsLightmapped() const { return m_LightmapIndex < kLightmapIndexFirstNone; }
    void SetLightmapST(const Vector4f& scaleOffset, int which);
    const Vector4f& GetLightmapST(int which) const { return which == 0 ? m_LightmapTilingOffset : m_LightmapTilingOffsetDynamic; }

    MaterialPropertyBlock* GetPropertyBlock() const { return m_PropertyBlock; }
    void SetPropertyBlock(MaterialPropertyBlock* block) { m_PropertyBlock = block; }
    // Identity of the renderer's own property block; 0 when it has none.
    virtual uint32_t GetCustomPropertiesHash() const;
    // Keywords the renderer's draws add to the material's and the global ones (the shader variant it
    // draws with); null for none.
    virtual const ShaderKeywordSet* GetShaderKeywords() const { return nullptr; }

    int32_t GetSceneHandle() const { return m_SceneHandle; }
    void SetSceneHandle(int32_t handle) { m_SceneHandle = handle; }
    bool IsInScene() const { return m_SceneHandle != kInvalidSceneHandle; }

    int32_t GetReflectionProbeUsage() const { return m_ReflectionProbeUsage; }
    void SetReflectionProbeUsage(int32_t usage) { m_ReflectionProbeUsage = usage; }
    int32_t GetLightProbeUsage() const { return m_LightProbeUsage; }
    void SetLightProbeUsage(int32_t usage) { m_LightProbeUsage = usage; }
    int32_t& GetProbeSlot() { return m_ProbeSlot; }
    PPtr<Transform> GetProbeAnchor() const { return m_ProbeAnchor; }
    void SetProbeAnchor(PPtr<Transform> anchor) { m_ProbeAnchor = anchor; }

protected:
    Vector4f m_LightmapTilingOffset;
    Vector4f m_LightmapTilingOffsetDynamic;
    uint16_t m_LightmapIndex;
    uint16_t m_LightmapIndexDynamic;
    uint8_t m_RendererType;
    uint8_t m_CastShadows;
    uint8_t m_ReceiveShadows;
    uint8_t m_ShadowFlag;
    int32_t m_ReflectionProbeUsage;
    bool m_TransformDirty;
    bool m_BoundsDirty;
    TransformInfo m_TransformInfo;
    MaterialPropertyBlock* m_PropertyBlock;
    uint32_t m_SortWord;
    int32_t m_SceneHandle;
    PPtr<Transform> m_ProbeAnchor;
    // Light-probe usage (0 none, 1 interpolate, 2 one fixed probe) and its cached cell or probe index.
    int32_t m_LightProbeUsage;
    int32_t m_ProbeSlot;
};
