#pragma once
// The renderer of the legacy particle emitter on its game object: one quad per particle built on the
// CPU in view space for each camera (billboards, sorted billboards, velocity-stretched, horizontal
// and vertical quads), with texture frame animation and a size limit relative to the view width.

#include <cstdint>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/ParticleSystem/LegacyParticles.h"
#include "Runtime/Renderers/Renderer.h"

// The generated vertex (36 bytes): view-space position, normal, colour, texture coordinate.
struct LegacyParticleVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(LegacyParticleVertex) == 36, "legacy particle vertices are 36 bytes");

enum LegacyParticleRenderMode
{
    kLegacyBillboard = 0,
    kLegacyStretched = 1,
    kLegacySortedBillboard = 2,
    kLegacyStretchedBackward = 3,
    kLegacyHorizontal = 4,
    kLegacyVertical = 5,
};

// A texture frame: u, v, width, height.
struct LegacyUVFrame
{
    float u, v, width, height;
};
// The largest frame table a legacy renderer builds; larger grids draw the whole texture.
constexpr int64_t kMaxLegacyUVFrames = int64_t(1) << 16;

// What one draw's vertices depend on.
struct LegacyQuadContext
{
    Matrix4x4f toView;                   // particle space to view space
    Vector3f cameraVelocity{0, 0, 0};    // in particle space
    Vector3f right{1, 0, 0};             // quad axes of modes 4 and 5, in particle space
    Vector3f up{0, 0, 1};
    bool orthographic = false;
    bool limitSizes = false;             // false outside a camera's render
    float viewWidth = 0.0f;              // near-plane view width x the renderer's maximum share
    float nearClip = 1.0f;

    float SizeLimit(float z) const;
};

struct LegacyRendererSettings
{
    float cameraVelocityScale = 0.0f;
    int32_t mode = kLegacyBillboard;
    float lengthScale = 2.0f;
    float velocityScale = 0.0f;
    float maxParticleSize = 0.25f;
    int32_t xTile = 1;
    int32_t yTile = 1;
    float cycles = 1.0f;
};

// Sorts particles back to front by view depth (keys without translation); equal keys keep their order.
void SortLegacyParticlesBackToFront(const Matrix4x4f& toView, LegacyParticle* particles, size_t count);
// Writes four vertices per particle.
void WriteLegacyParticleQuads(const LegacyQuadContext& context, const LegacyRendererSettings& settings,
                              const LegacyUVFrame* frames, int frameCount, const LegacyParticle* particles,
                              size_t count, LegacyParticleVertex* out);

class ParticleRenderer : public Renderer
{
    DECLARE_SERIALIZED_OBJECT_CLASS(ParticleRenderer, Renderer, ClassID_ParticleRenderer)
    ~ParticleRenderer() override;

    void PostLoad(int mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void UpdateTransformInfo() override;
    void UpdateRenderer() override;
    void Render(int subsetIndex, const Quillon::ChannelAssigns& channels) override;

    // Rebuilds the frame table from the tile counts.
    void UpdateUVFrames();
    const dynamic_array<LegacyUVFrame>& GetUVFrames() const { return m_UVFrames; }
    LegacyRendererSettings& GetSettings() { return m_Settings; }
    // The draw's context for the current camera and device; false without a device.
    bool BuildContext(ParticleEmitter& emitter, LegacyQuadContext& context) const;

private:
    LegacyRendererSettings m_Settings;
    dynamic_array<LegacyUVFrame> m_UVFrames;
};

void RegisterLegacyParticleRendererClass();
