#pragma once
// The sixteen modules of a particle system. The system calls each phase operation explicitly, in a
// fixed order, on index ranges of its buffer; modules never call each other.
#include <cstdint>
#include <unordered_map>
#include <utility>

#include "Runtime/Math/Vector2.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/Serialization/DeclareSerialize.h"
#include "Runtime/Serialization/StoredLayerMask.h"

class Transform;
class ParticleSystem;

// Per-particle random constants of the module properties.
namespace ParticleRandom
{
constexpr uint32_t kStartSpeed = 0x96AA4DE3u;
constexpr uint32_t kVelocity = 0xE0FBD834u;
constexpr uint32_t kClampVelocity = 322376503u;
constexpr uint32_t kForce = 0x12460F3Bu;
constexpr uint32_t kColor = 1494990940u;
constexpr uint32_t kColorBySpeed = 1089181156u;
constexpr uint32_t kSize = 0x8D2C8431u;
constexpr uint32_t kSizeBySpeed = 0xF3857F6Fu;
constexpr uint32_t kRotation = 0x6AED452Eu;
constexpr uint32_t kRotationBySpeed = 0xDEC4AEA1u;
constexpr uint32_t kSheetFrame = 0x13740583u;
constexpr uint32_t kSheetRow = 0xAF502044u;
constexpr uint32_t kMeshChoice = 0u - 1135456673u;
} // namespace ParticleRandom

// The next value of the process-wide automatic seed (0x1338 first).
uint32_t NextAutomaticParticleSeed();
void ResetAutomaticParticleSeedForTests();
// The process-wide "gravity without physics" warning, once per run.
void ResetParticleGravityWarningForTests();

// The colour of vertex v of a mesh's vertex data: white when it has none, float colours clamped to
// bytes.
ColorRGBA32 ReadMeshVertexColor(const VertexData& data, uint32_t v);

// Converts a vector of a module's space into simulation space (rotation and scale part).
Vector3f ModuleToSimulation(const Vector3f& v, bool moduleInWorld, const ParticleSystemSettings& settings,
                            const PlaybackState& state);

class ParticleSystemModule
{
public:
    explicit ParticleSystemModule(bool on) : enabled(on) {}
    virtual ~ParticleSystemModule() = default;
    bool enabled;

    template<class TransferFunction>
    void TransferBase(TransferFunction& transfer)
    {
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
    }
};

// The shapes the property modules share; each module names its own stored type.

// Off at first, with one curve over the particle's age.
class CurveModule : public ParticleSystemModule
{
public:
    CurveModule() : ParticleSystemModule(false) {}
    MinMaxCurve curve;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(curve, "curve");
    }
};

// Off at first, with one gradient over the particle's age.
class GradientModule : public ParticleSystemModule
{
public:
    GradientModule() : ParticleSystemModule(false) {}
    MinMaxGradient gradient;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(gradient, "gradient");
    }
};

// A curve or gradient module over the particle's speed instead: the speeds the property spans.
template<class Base>
class BySpeedModule : public Base
{
public:
    Vector2f range = Vector2f(0, 1);
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Base::Transfer(transfer);
        transfer.Transfer(range, "range", 0x200000);
    }
};

// Off at first, with one curve per axis in local or world space.
class AxisCurvesModule : public ParticleSystemModule
{
public:
    AxisCurvesModule() : ParticleSystemModule(false) {}
    MinMaxCurve x, y, z;
    bool inWorldSpace = false;
    template<class TransferFunction>
    void TransferAxes(TransferFunction& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
    }
};

class InitialModule : public ParticleSystemModule
{
    DECLARE_SERIALIZE(InitialModule)
    InitialModule();
    MinMaxCurve startLifetime;
    MinMaxCurve startSpeed;
    MinMaxGradient startColor;
    MinMaxCurve startSize;
    MinMaxCurve startRotation;
    float gravityModifier = 0.0f;
    float inheritVelocity = 0.0f;
    int32_t maxNumParticles = 1000;
    Xorshift128 random;

    void Start(const ParticleSystemSettings& settings, ParticleBuffer& buffer, const Matrix4x4f& matrix, size_t first, float emissionTime);
    void StartProcedural(const ParticleSystemSettings& settings, const PlaybackState& state, ParticleBuffer& buffer,
                         const EmissionReplayEntry& entry);
    void Update(const ParticleSystemSettings& settings, const PlaybackState& state, ParticleBuffer& buffer, size_t from,
                size_t to, float dt) const;
    // World gravity × modifier (main thread): from the physics module, else the default with a
    // one-time warning.
    Vector3f SampleWorldGravity() const;
    // The sampled gravity in simulation space.
    Vector3f GetGravity(const ParticleSystemSettings& settings, const PlaybackState& state) const;
    void ResetSeed(const ParticleSystemSettings& settings);
    void CheckConsistency();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        enabled = true;
        TransferBase(transfer);
        transfer.Transfer(startLifetime, "startLifetime");
        transfer.Transfer(startSpeed, "startSpeed");
        transfer.Transfer(startColor, "startColor");
        transfer.Transfer(startSize, "startSize");
        transfer.Transfer(startRotation, "startRotation");
        transfer.Transfer(gravityModifier, "gravityModifier");
        transfer.Transfer(inheritVelocity, "inheritVelocity");
        transfer.Transfer(maxNumParticles, "maxNumParticles");
    }
};

enum ShapeType
{
    kShapeSphereVolume = 0,
    kShapeSphereSurface,
    kShapeHemisphereVolume,
    kShapeHemisphereSurface,
    kShapeConeBase,
    kShapeBox,
    kShapeMeshSurface,
    kShapeConeBaseRim,
    kShapeConeVolume,
    kShapeConeSurface,
    kShapeArcArea,
    kShapeArcRim,
    kShapeLine,
};

class ShapeModule : public ParticleSystemModule
{
    DECLARE_SERIALIZE(ShapeModule)
    ShapeModule();
    ~ShapeModule() override;
    int32_t type = kShapeConeBase;
    float radius = 1.0f;
    float angle = 25.0f;
    float length = 5.0f;
    float boxX = 1.0f, boxY = 1.0f, boxZ = 1.0f;
    float arc = 360.0f;
    int32_t placementMode = 0;
    PPtr<Mesh> m_Mesh;
    bool randomDirection = false;

    struct MeshTriangle
    {
        float area;
        uint16_t indices[3];
    };
    struct MeshVertex
    {
        Vector3f position;
        Vector3f normal;
        ColorRGBA32 color;
    };
    Xorshift128 random;
    Mesh* resolvedMesh = nullptr;
    dynamic_array<MeshTriangle> triangles;
    dynamic_array<MeshVertex> vertices;
    float totalArea = 0.0f;
    MeshUserNode meshNode;

    void Start(const PlaybackState& state, ParticleBuffer& buffer, const Matrix4x4f& matrix, size_t first);
    void AwakeFromLoad(ParticleSystem& system, const ParticleSystemSettings& settings);
    void BuildMeshCache();
    void OnMeshDeleted();
    void ReleaseMesh();
    void ResetSeed(const ParticleSystemSettings& settings);
    void CheckConsistency();
    void GetBounds(ParticleBounds& bounds, const Vector3f& emitterScale, float lowDistance, float highDistance) const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        TransferBase(transfer);
        transfer.Transfer(type, "type");
        transfer.Transfer(radius, "radius");
        transfer.Transfer(angle, "angle");
        transfer.Transfer(length, "length");
        transfer.Transfer(boxX, "boxX");
        transfer.Transfer(boxY, "boxY");
        transfer.Transfer(boxZ, "boxZ");
        transfer.Transfer(arc, "arc");
        transfer.Transfer(placementMode, "placementMode");
        transfer.Transfer(m_Mesh, "m_Mesh");
        transfer.Transfer(randomDirection, "randomDirection");
        transfer.Align();
        if (transfer.IsReading() && transfer.IsOldVersion(1) && type == kShapeConeBase)
            randomDirection = true;
    }

private:
    void ApplyShape(const PlaybackState& state, ParticleBuffer& buffer, const Matrix4x4f& matrix, size_t i, Vector3f p, Vector3f d);
};

class EmissionModule : public ParticleSystemModule
{
    DECLARE_SERIALIZE(EmissionModule)
    EmissionModule();
    int32_t m_Type = 0;
    MinMaxCurve rate;
    float burstTimes[4] = {0, 0, 0, 0};
    uint16_t burstCounts[4] = {30, 30, 30, 30};
    uint8_t m_BurstCount = 0;

    // Particles of a step from cycle time t0 to t1: (total, continuous); updates the state.
    std::pair<int, int> ComputeCount(float state[2], const Vector3f& emitterVelocity, float t0, float t1, float dt,
                                     float duration) const;
    int GetBurstCount() const { return m_BurstCount > 4 ? 4 : m_BurstCount; }
    void CheckConsistency();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(rate, "rate");
        transfer.Transfer(burstCounts[0], "cnt0");
        transfer.Transfer(burstCounts[1], "cnt1");
        transfer.Transfer(burstCounts[2], "cnt2");
        transfer.Transfer(burstCounts[3], "cnt3");
        transfer.Transfer(burstTimes[0], "time0");
        transfer.Transfer(burstTimes[1], "time1");
        transfer.Transfer(burstTimes[2], "time2");
        transfer.Transfer(burstTimes[3], "time3");
        transfer.Transfer(m_BurstCount, "m_BurstCount");
        transfer.Align();
    }
};

// The curve modules over the particle's age, applied to render sizes or rotation speeds, and the
// colour gradient.
class SizeModule : public CurveModule
{
    DECLARE_SERIALIZE(SizeModule)
    void ApplyRenderSizes(const ParticleBuffer& buffer, float* sizes, size_t from, size_t to) const;
};

class RotationModule : public CurveModule
{
    DECLARE_SERIALIZE(RotationModule)
    void Update(ParticleBuffer& buffer, size_t from, size_t to) const;
    void UpdateProcedural(ParticleBuffer& buffer) const;
};

class ColorModule : public GradientModule
{
    DECLARE_SERIALIZE(ColorModule)
    void Apply(const ParticleBuffer& buffer, ColorRGBA32* colors, size_t from, size_t to) const;
};

class UVModule : public ParticleSystemModule
{
    DECLARE_SERIALIZE(UVModule)
    UVModule() : ParticleSystemModule(false) {}
    MinMaxCurve frameOverTime;
    int32_t tilesX = 1;
    int32_t tilesY = 1;
    int32_t animationType = 0;
    int32_t rowIndex = 0;
    float cycles = 1.0f;
    bool randomRow = true;
    void ComputeSheetFrames(const ParticleBuffer& buffer, float* frames, size_t from, size_t to) const;
    void CheckConsistency();
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(frameOverTime, "frameOverTime");
        transfer.Transfer(tilesX, "tilesX");
        transfer.Transfer(tilesY, "tilesY");
        transfer.Transfer(animationType, "animationType");
        transfer.Transfer(rowIndex, "rowIndex");
        transfer.Transfer(cycles, "cycles");
        transfer.Transfer(randomRow, "randomRow");
        transfer.Align();
    }
};

class VelocityModule : public AxisCurvesModule
{
    DECLARE_SERIALIZE(VelocityModule)
    void Update(const ParticleSystemSettings& settings, const PlaybackState& state, ParticleBuffer& buffer, size_t from,
                size_t to) const;
    void UpdateProcedural(const ParticleSystemSettings& settings, const PlaybackState& state, ParticleBuffer& buffer) const;
    void CalculateProceduralBounds(ParticleBounds& bounds, const PlaybackState& state, float maxLifetime) const;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferAxes(transfer);
        transfer.Align();
    }
};

class ForceModule : public AxisCurvesModule
{
    DECLARE_SERIALIZE(ForceModule)
    bool randomizePerFrame = false;
    Xorshift128 random;
    void Update(const ParticleSystemSettings& settings, const PlaybackState& state, ParticleBuffer& buffer, size_t from,
                size_t to, float dt);
    void UpdateProcedural(const ParticleSystemSettings& settings, const PlaybackState& state, ParticleBuffer& buffer) const;
    void CalculateProceduralBounds(ParticleBounds& bounds, const PlaybackState& state, float maxLifetime) const;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferAxes(transfer);
        transfer.Transfer(randomizePerFrame, "randomizePerFrame");
        transfer.Align();
    }
};

class ExternalForcesModule : public ParticleSystemModule
{
    DECLARE_SERIALIZE(ExternalForcesModule)
    ExternalForcesModule() : ParticleSystemModule(false) {}
    float multiplier = 1.0f;
    void PreUpdate(PlaybackState& state) const;
    void Update(const ParticleSystemSettings& settings, const PlaybackState& state, ParticleBuffer& buffer, size_t from,
                size_t to, float dt) const;
    static void FinishUpdate(PlaybackState& state);
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(multiplier, "multiplier");
    }
};

class ClampVelocityModule : public ParticleSystemModule
{
    DECLARE_SERIALIZE(ClampVelocityModule)
    ClampVelocityModule() : ParticleSystemModule(false) {}
    MinMaxCurve x, y, z, magnitude;
    bool inWorldSpace = false;
    bool separateAxis = false;
    float dampen = 1.0f;
    void Update(const ParticleSystemSettings& settings, const PlaybackState& state, ParticleBuffer& buffer, size_t from,
                size_t to, float dt) const;
    void CheckConsistency();
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(magnitude, "magnitude");
        transfer.Transfer(separateAxis, "separateAxis");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Align();
        transfer.Transfer(dampen, "dampen");
    }
};

class SizeBySpeedModule : public BySpeedModule<CurveModule>
{
    DECLARE_SERIALIZE(SizeBySpeedModule)
    void ApplyRenderSizes(const ParticleBuffer& buffer, float* sizes, size_t from, size_t to) const;
    void CheckConsistency();
};

class RotationBySpeedModule : public BySpeedModule<CurveModule>
{
    DECLARE_SERIALIZE(RotationBySpeedModule)
    void Update(ParticleBuffer& buffer, size_t from, size_t to) const;
    void CheckConsistency();
};

class ColorBySpeedModule : public BySpeedModule<GradientModule>
{
    DECLARE_SERIALIZE(ColorBySpeedModule)
    void Apply(const ParticleBuffer& buffer, ColorRGBA32* colors, size_t from, size_t to) const;
    void CheckConsistency();
};

struct CollisionHit
{
    CollisionPlane plane;
    bool exact;
    int32_t colliderInstanceID;
    int32_t targetInstanceID;
};

class CollisionModule : public ParticleSystemModule
{
    DECLARE_SERIALIZE(CollisionModule)
    CollisionModule() : ParticleSystemModule(false) {}
    int32_t type = 0;
    PPtr<Transform> planes[6];
    float dampen = 0.0f;
    float bounce = 1.0f;
    float energyLossOnCollision = 0.0f;
    float minKillSpeed = 0.0f;
    float particleRadius = 0.01f;
    StoredLayerMask collidesWith;
    int32_t quality = 0;
    float voxelSize = 0.5f;
    bool collisionMessages = false;
    // Surfaces found by earlier raycasts, by voxel cell and direction class.
    std::unordered_map<uint64_t, CollisionHit> voxelCache;

    void PreUpdate(const ParticleSystemSettings& settings, PlaybackState& state) const;
    void Update(ParticleSystem& system, size_t from, float dt);
    static void FinishUpdate(PlaybackState& state);
    void CheckConsistency();
    static uint64_t VoxelKey(const Vector3f& start, const Vector3f& direction, float voxelSize);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(type, "type");
        static const char* const kNames[6] = {"plane0", "plane1", "plane2", "plane3", "plane4", "plane5"};
        for (int i = 0; i < 6; ++i)
            transfer.Transfer(planes[i], kNames[i]);
        transfer.Transfer(dampen, "dampen");
        transfer.Transfer(bounce, "bounce");
        transfer.Transfer(energyLossOnCollision, "energyLossOnCollision");
        transfer.Transfer(minKillSpeed, "minKillSpeed");
        transfer.Transfer(particleRadius, "particleRadius");
        transfer.Transfer(collidesWith, "collidesWith");
        transfer.Transfer(quality, "quality");
        transfer.Transfer(voxelSize, "voxelSize");
        transfer.Transfer(collisionMessages, "collisionMessages");
        transfer.Align();
    }
};

class SubModule : public ParticleSystemModule
{
    DECLARE_SERIALIZE(SubModule)
    SubModule() : ParticleSystemModule(false) {}
    // Birth 0, 1; collision 0, 1; death 0, 1.
    PPtr<ParticleSystem> subEmitters[6];

    static ParticleSystem* ResolveSubEmitter(const PPtr<ParticleSystem>& reference);
    // The resolved systems of a kind (0 birth, 1 collision, 2 death), holes closed.
    int GetSubEmitters(int kind, ParticleSystem* out[2]) const;
    int GetSubEmitterCount(int kind) const;
    void Update(ParticleSystem& system, size_t from, size_t to, float dt) const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBase(transfer);
        static const char* const kNames[6] = {"subEmitterBirth", "subEmitterBirth1", "subEmitterCollision",
                                              "subEmitterCollision1", "subEmitterDeath", "subEmitterDeath1"};
        for (int i = 0; i < 6; ++i)
            transfer.Transfer(subEmitters[i], kNames[i]);
    }
};
