#pragma once
// What a camera's cull knows about its shadows: the region in which shadows are drawn (ShadowCullData),
// the planes that bound the casters of one light (the camera frustum extruded towards the light), the
// cascade masks of a directional light's casters and the vectors shaders fade shadows with. Pure
// computations, safe in worker jobs; the camera fills the record (SetupShadowCullData, Camera module).

#include <cstdint>

#include "Runtime/Lighting/SceneCulling.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

class Camera;
class Shader;

// Quality values the shadow stages read (the current quality level's, copied by the camera).
struct ShadowQuality
{
    int shadows = 0;          // 0 off, 1 hard only, 2 hard and soft
    int shadowResolution = 0; // 0 low .. 3 very high
    int shadowProjection = 1; // 0 close fit, 1 stable fit
    int shadowCascades = 1;
    float shadowDistance = 0.0f;
    float shadowNearPlaneOffset = 2.0f;
    float shadowCascade2Split = 1.0f / 3.0f;
    Vector3f shadowCascade4Split = Vector3f(1.0f / 15.0f, 0.2f, 7.0f / 15.0f);
};

struct ShadowCullData
{
    const Camera* camera = nullptr;
    Matrix4x4f clipToWorld = Matrix4x4f(Matrix4x4f::kIdentity);
    // The camera's matrix, or its standard projection times its view when the projection is not
    // centred on the eye (oblique); and the camera's own.
    Matrix4x4f worldToClip = Matrix4x4f(Matrix4x4f::kIdentity);
    Matrix4x4f cameraWorldToClip = Matrix4x4f(Matrix4x4f::kIdentity);
    Vector3f eyePosition = Vector3f(0, 0, 0);
    Vector3f viewDirection = Vector3f(0, 0, 1);
    float viewportWidth = 0.0f;
    float viewportHeight = 0.0f;
    float layerCullDistances[32] = {};
    bool layerCullSpherical = false;
    float farPlaneBase = 0.0f;
    // Left, right, bottom, top, near, far; inside when dot(n, p) + d >= 0. The far plane at the far clip
    // distance, and at the shadow distance.
    SceneCullPlane cameraPlanes[6] = {};
    SceneCullPlane shadowPlanes[6] = {};
    Vector3f shadowSphereCentre = Vector3f(0, 0, 0);
    float shadowSphereRadius = 1e15f;
    float shadowSphereRadiusSq = 1e30f;
    bool useShadowSphere = false;
    float shadowDistance = 0.0f;
    float projectionNear = 0.3f;
    float projectionFar = 1000.0f;
    float shadowDistanceOverFar = 0.0f;
    const SceneCullingParameters* sceneCulling = nullptr;
    Shader* replacementShader = nullptr;
    int replacementTag = -1;
    // Camera values the later stages need.
    bool orthographic = false;
    float fieldOfView = 60.0f;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Matrix4x4f cameraToWorld = Matrix4x4f(Matrix4x4f::kIdentity);
    ShadowQuality quality;
};

// The box lies where shadows are received: in front of the plane at the shadow distance, or touching
// the shadow sphere when one is used.
bool IntersectsShadowRange(const ShadowCullData& data, const AABB& box);

// b of the stable-fit shadow sphere: 0.4 for orthographic cameras, else 0.4 x (1 - fov / 180) clamped.
float GetShadowSphereFactor(bool orthographic, float fieldOfView);
// The stable-fit sphere (centre ahead of the eye by b x distance, radius (1 - b) x distance); false and
// nothing changed in close fit.
bool ComputeShadowSphere(int shadowProjection, bool orthographic, float fieldOfView, const Vector3f& eye, const Vector3f& viewDirection,
                         float shadowDistance, Vector3f& centre, float& radius);
// (sphere centre or eye, 1 when the sphere is used), the shadow distance and the fade radius.
bool ComputeShadowFadeCenter(const ShadowCullData& data, Vector4f& center, float& shadowDistance, float& radius);
// (1 - strength, far / distance, 1 / (e - s), -s / (e - s)) with s = e - 0.2 distance; without a fade
// end (e <= 0) y is infinity, z 0 and w 1.
void ComputeShadowFadeParams(float cameraFar, Vector4f& out, float strength, float distance, float fadeEnd);

constexpr int kMaxShadowCasterPlanes = 10;
// Bits of excluded camera planes (1 << plane index).
int ComputeShadowCasterPlanes(bool orthographic, const SceneCullPlane cameraPlanes[6], const Matrix4x4f& clipToWorld,
                              const Vector3f& eye, int lightType, const Vector3f& lightPositionOrDirection,
                              SceneCullPlane out[kMaxShadowCasterPlanes], uint32_t excludedPlanes, float nearFraction,
                              float farFraction);

struct ShadowCascadeBounds
{
    bool enabled = false;
    Vector3f sphereCentre = Vector3f(0, 0, 0);
    float sphereRadius = -1e9f;
    float nearSplit = 0.0f;
    float farSplit = 0.0f;
};

// Bit k of each caster's mask: the caster can throw a shadow into cascade k.
void ComputeCascadeCasterMasks(const AABB* const* boxes, uint32_t* masks, int casterCount, const ShadowCascadeBounds* cascades,
                               int cascadeCount, const Vector3f& lightRight, const Vector3f& lightUp, const Vector3f& lightDirection,
                               const ShadowCullData& data);
