#pragma once
// The renderer of particle systems: draws the particles of the system on its game object (and of
// child systems without a renderer of their own) as camera-facing, stretched or fixed-axis quads,
// sorted and batched with other particle renderers that share its material.
#include <cstdint>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Renderers/Renderer.h"

class ParticleSystem;
class ParticleBuffer;
struct ParticleRenderData;
struct ParticleBounds;
class Mesh;

enum ParticleRenderMode
{
    kParticleRenderBillboard = 0,
    kParticleRenderStretched = 1,
    kParticleRenderHorizontal = 2,
    kParticleRenderVertical = 3,
    kParticleRenderMesh = 4,
};

enum ParticleSortMode
{
    kParticleSortNone = 0,
    kParticleSortByDistance = 1,
    kParticleSortOldestOnTop = 2,
    kParticleSortYoungestOnTop = 3,
};

// The vertex of every quad mode (52 bytes).
struct ParticleVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    float u, v;
    float tangent[4]; // next sheet frame's (u, v), blend, 0
};
static_assert(sizeof(ParticleVertex) == 52, "particle vertices are 52 bytes");

constexpr uint32_t kParticleQuadChannelMask = 0x8F;
// Particles per quad chunk (four vertices each).
constexpr size_t kMaxParticlesPerChunk = 5333;

// The renderer fields the vertex writers read.
struct ParticleRendererSettings
{
    int32_t renderMode = kParticleRenderBillboard;
    int32_t sortMode = kParticleSortNone;
    float maxParticleSize = 0.5f;
    float cameraVelocityScale = 0.0f;
    float velocityScale = 0.0f;
    float lengthScale = 2.0f;
    float sortingFudge = 0.0f;
    float normalDirection = 1.0f;
};

// What one draw's vertices depend on, computed once per draw.
struct QuadGenerationContext
{
    Matrix4x4f viewMatrix;
    Matrix4x4f simulationToWorld;
    Matrix4x4f modelView;
    Matrix4x4f cameraToWorld;
    float maxSizeSlope = 0.0f;
    float maxSizeConstant = 0.0f;
    Vector3f cameraVelocityView = Vector3f(0, 0, 0);
    int tilesX = 1, tilesY = 1;
    float frameCount = 1.0f, invTilesX = 1.0f, invTilesY = 1.0f;
    Vector3f axis1 = Vector3f(-1, 0, 0), axis2 = Vector3f(0, 0, 1);
    bool hasSheetFrames = false;
    float cornerNormalScale = 0.0f;
    Vector3f baseNormal = Vector3f(0, 0, 0);

    // view: world to view; farWidth: the view width at the far clip distance (0 for no limit).
    void Build(const ParticleRendererSettings& settings, const Matrix4x4f& view, const Matrix4x4f& simulationToWorld,
               bool orthographic, float farWidth, float farClip, const Vector3f& cameraVelocity, int tilesX, int tilesY,
               bool hasSheetFrames);
};

// Reorders the buffer (and the render data when given) for the sort mode; mode 0 keeps the order.
void SortParticles(const Matrix4x4f& sortMatrix, ParticleBuffer& buffer, int sortMode, ParticleRenderData* renderData);
// Writes four vertices per particle of [first, end) for render modes 0..3.
void WriteQuadVertices(const QuadGenerationContext& context, const ParticleRendererSettings& settings,
                       const ParticleBuffer& buffer, const ParticleRenderData& renderData, ParticleVertex* target,
                       size_t first, size_t end);

class ParticleSystemRenderer : public Renderer
{
    DECLARE_SERIALIZED_OBJECT_CLASS(ParticleSystemRenderer, Renderer, ClassID_ParticleSystemRenderer)
    ~ParticleSystemRenderer() override;
    static void InitializeClass();

    void PostLoad(int mode) override;
    void CleanupBeforeDestroy() override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void UpdateTransformInfo() override;
    void UpdateRenderer() override;
    void Render(int subsetIndex, const Quillon::ChannelAssigns& channels) override;
    bool CanBatch() const override { return m_Settings.renderMode != kParticleRenderMesh; }
    void RenderMultiple(const BatchItem* items, int count, const Quillon::ChannelAssigns& channels,
                        bool allowDynamicBatching) override;
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    float GetSortingFudge() const override { return m_Settings.sortingFudge; }

    const ParticleRendererSettings& GetRendererSettings() const { return m_Settings; }
    ParticleRendererSettings& GetRendererSettingsForWriting() { return m_Settings; }
    int GetRenderMode() const { return m_Settings.renderMode; }
    void SetRenderMode(int mode) { m_Settings.renderMode = mode; }
    void SetSortMode(int mode) { m_Settings.sortMode = mode; }
    float GetVelocityScale() const { return m_Settings.velocityScale; }
    float GetLengthScale() const { return m_Settings.lengthScale; }

    void SetLocalBounds(const AABB& box);
    const AABB& GetLocalBounds() const { return m_LocalBounds; }
    // The bounds the system hands on after each update: its particles' box (brought into this
    // renderer's space), merged with child systems drawn by this renderer.
    void ComputeRendererBounds(ParticleSystem& system, ParticleBounds& box, bool first);
    static size_t CountRenderedParticles(ParticleSystem& system, bool top = true);
    static void PrepareRotationAxes(ParticleSystem& system, bool top);

    // Draws n particles of the system into target (four vertices each) or into own chunks.
    void DrawParticles(ParticleSystem& system, const Quillon::ChannelAssigns& channels, ParticleVertex* target, size_t n);

    // Mesh particles: the usable meshes of the four references, packed, with their triangle lists.
    void CacheMeshes();
    void OnMeshDeleted(Mesh* mesh);
    void ReleaseMeshes();
    void SetMesh(int index, Mesh* mesh) { m_Meshes[index] = PPtr<Mesh>(mesh); }
    Mesh* GetCachedMesh(int index) const { return m_CachedMeshes[index]; }
    const dynamic_array<uint16_t>& GetCachedIndices(int index) const { return m_MeshIndices[index]; }

private:
    void DrawBatchGroup(ParticleSystemRenderer* const* renderers, ParticleSystem* const* systems, const size_t* counts,
                        int nodeCount, size_t total, const Quillon::ChannelAssigns& channels);
    bool BuildContext(ParticleSystem& system, bool merged, QuadGenerationContext& context, Matrix4x4f& simulationToWorld);

    void DrawMeshParticles(ParticleSystem& system, const ParticleBuffer& buffer, const ParticleRenderData& data,
                           const QuadGenerationContext& context, const Matrix4x4f& simulationToWorld,
                           const Quillon::ChannelAssigns& channels, size_t n);

    ParticleRendererSettings m_Settings;
    PPtr<Mesh> m_Meshes[4];
    Mesh* m_CachedMeshes[4] = {nullptr, nullptr, nullptr, nullptr};
    MeshUserNode m_MeshSubscriptions[4];
    dynamic_array<uint16_t> m_MeshIndices[4];
    AABB m_LocalBounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
};

void RegisterParticleSystemRendererClass();
