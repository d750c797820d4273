#include "Runtime/ParticleSystem/LegacyParticles.h"

#include <vector>

#include <algorithm>
#include <cmath>

#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ParticleSystem/LegacyParticleRenderer.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Transform/Transform.h"

IMPLEMENT_ABSTRACT_OBJECT_CLASS(ParticleEmitter)
IMPLEMENT_OBJECT_CLASS(EllipsoidParticleEmitter)
IMPLEMENT_OBJECT_CLASS(MeshParticleEmitter)

namespace
{
constexpr float LegacykTwoPi = 6.28318530718f;
constexpr float LegacykMaxEnergy = 1e20f;

Xorshift128 gEmitterRandom(5);
Xorshift128 gEllipsoidRandom(3);
Xorshift128 gMeshRandom(4);
Xorshift128 gAnimatorRandom(2);

ParticleEmitter* gFirstEmitter = nullptr;
ParticleEmitter* gLastEmitter = nullptr;

inline float LegacyLerp(float a, float b, float r)
{
    return a * r + b * (1.0f - r);
}

inline float LegacyClampEnergy(float e)
{
    if (std::isnan(e))
        return 0.0f;
    return std::clamp(e, 0.0f, LegacykMaxEnergy);
}

// Integer part of a non-negative float limited to the particle ceiling; NaN and negatives give 0.
inline int LegacyClampedCount(float v)
{
    if (!(v > 0.0f))
        return 0;
    return int(std::min(v, float(kMaxLegacyParticles) + 1.0f));
}

Transform* LegacyTransformOf(const Zorvo::Component& c)
{
    Zorvo::GameObject* go = c.GetGameObjectPtr();
    return go != nullptr ? static_cast<Transform*>(go->GetTransform()) : nullptr;
}

// A point in the unit ball from three draws.
Vector3f LegacyRandomInUnitBall(Xorshift128& r)
{
    const float c = 1.0f - 2.0f * r.NextFloat();
    const float angle = (1.0f - r.NextFloat()) * LegacykTwoPi;
    const float radius = std::cbrt(r.NextFloat());
    const float s = std::sqrt(std::max(0.0f, 1.0f - c * c));
    return Vector3f(s * std::cos(angle) * radius, s * std::sin(angle) * radius, c * radius);
}
} // namespace

Xorshift128& LegacyEmitterRandom() { return gEmitterRandom; }
Xorshift128& LegacyEllipsoidRandom() { return gEllipsoidRandom; }
Xorshift128& LegacyMeshRandom() { return gMeshRandom; }
Xorshift128& LegacyAnimatorRandom() { return gAnimatorRandom; }

void ReseedLegacyParticleRandoms()
{
    gEmitterRandom.Seed(5);
    gEllipsoidRandom.Seed(3);
    gMeshRandom.Seed(4);
    gAnimatorRandom.Seed(2);
}

void PrivateParticleInfo::Encapsulate(const Vector3f& p)
{
    aabbMin = Vector3f(std::min(aabbMin.x, p.x), std::min(aabbMin.y, p.y), std::min(aabbMin.z, p.z));
    aabbMax = Vector3f(std::max(aabbMax.x, p.x), std::max(aabbMax.y, p.y), std::max(aabbMax.z, p.z));
}

// ---- Emitter ------------------------------------------------------------------------------------

ParticleEmitter::ParticleEmitter(int memLabel) : Zorvo::Component(memLabel), m_Particles(kMemParticles)
{
}

ParticleEmitter::~ParticleEmitter()
{
    UpdateListMembership(false);
}

template<class TransferFunction>
void ParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Enabled, "m_Enabled", 1);
    transfer.Transfer(m_Emit, "m_Emit", 0x800);
    transfer.Align();
    transfer.Transfer(minSize, "minSize", 0x800);
    transfer.Transfer(maxSize, "maxSize", 0x800);
    transfer.Transfer(minEnergy, "minEnergy", 0x800);
    transfer.Transfer(maxEnergy, "maxEnergy", 0x800);
    transfer.Transfer(minEmission, "minEmission", 0x800);
    transfer.Transfer(maxEmission, "maxEmission", 0x800);
    transfer.Transfer(worldVelocity, "worldVelocity", 0x800);
    transfer.Transfer(localVelocity, "localVelocity", 0x800);
    transfer.Transfer(rndVelocity, "rndVelocity", 0x800);
    transfer.Transfer(emitterVelocityScale, "emitterVelocityScale");
    // Stored objects of the first version kept the share 40 times larger.
    if (transfer.IsOldVersion(1))
        emitterVelocityScale /= 40.0f;
    transfer.Transfer(tangentVelocity, "tangentVelocity");
    transfer.Transfer(angularVelocity, "angularVelocity", 0x800);
    transfer.Transfer(rndAngularVelocity, "rndAngularVelocity", 0x800);
    transfer.Transfer(rndRotation, "rndRotation", 0x800);
    transfer.Transfer(m_UseWorldSpace, "Simulate in Worldspace?");
    transfer.Transfer(m_OneShot, "m_OneShot");
}

IMPLEMENT_OBJECT_SERIALIZE(ParticleEmitter)

int ParticleEmitter::GetActiveEmitterCount()
{
    int n = 0;
    for (ParticleEmitter* e = gFirstEmitter; e != nullptr; e = e->m_Next)
        ++n;
    return n;
}

void ParticleEmitter::UpdateListMembership(bool active)
{
    if (active == m_InList)
        return;
    if (active)
    {
        m_Prev = gLastEmitter;
        m_Next = nullptr;
        if (gLastEmitter != nullptr)
            gLastEmitter->m_Next = this;
        else
            gFirstEmitter = this;
        gLastEmitter = this;
    }
    else
    {
        if (m_Prev != nullptr)
            m_Prev->m_Next = m_Next;
        else
            gFirstEmitter = m_Next;
        if (m_Next != nullptr)
            m_Next->m_Prev = m_Prev;
        else
            gLastEmitter = m_Prev;
        m_Prev = m_Next = nullptr;
    }
    m_InList = active;
}

void ParticleEmitter::ResetPositionHistory()
{
    Transform* t = LegacyTransformOf(*this);
    if (m_UseWorldSpace && t != nullptr)
        m_EmitterPosition = m_PreviousEmitterPosition = t->GetPosition();
    else
        m_EmitterPosition = m_PreviousEmitterPosition = Vector3f(0, 0, 0);
}

void ParticleEmitter::PostLoad(int mode)
{
    Super::PostLoad(mode);
    Zorvo::GameObject* go = GetGameObjectPtr();
    const bool active = go != nullptr && go->IsActiveInHierarchy();
    if (active)
        ResetPositionHistory();
    if (m_OneShot)
        ClearParticles();
    UpdateListMembership(active);
}

void ParticleEmitter::Deactivate(int mode)
{
    Super::Deactivate(mode);
    m_Info.hadEverEmitted = false;
    UpdateListMembership(false);
}

void ParticleEmitter::CleanupBeforeDestroy()
{
    UpdateListMembership(false);
    Super::CleanupBeforeDestroy();
}

void ParticleEmitter::ClearParticles()
{
    m_Particles.resize_uninitialized(0);
    Zorvo::GameObject* go = GetGameObjectPtr();
    UpdateListMembership(go != nullptr && go->IsActiveInHierarchy());
}

void ParticleEmitter::UpdateAllEmitters()
{
    TimeManager* time = GetTimeManagerPtr();
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
    if (!(dt >= 1e-4f))
        return;
    // By instance ID: a collision handler may destroy any emitter, the next one in the list among them.
    std::vector<int> emitters;
    for (ParticleEmitter* e = gFirstEmitter; e != nullptr; e = e->m_Next)
        emitters.push_back(e->GetInstanceID());
    for (int id : emitters)
        if (auto* e = dynamic_object_cast<ParticleEmitter>(FindObjectInRegistry(id)))
            e->UpdateEmitter(dt);
}

void ParticleEmitter::UpdateEmitter(float dt)
{
    Zorvo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActiveInHierarchy() || !m_Enabled)
        return;
    m_FrameDeltaTime = dt;
    m_Info.maxEmitterParticleSize = m_Info.maxParticleSize = maxSize;
    m_Info.maxEnergy = LegacyClampEnergy(maxEnergy);
    m_Info.useWorldSpace = m_UseWorldSpace;
    if (m_Emit)
        m_Info.hadEverEmitted = true;
    m_Info.isEmitting = m_Emit;

    ParticleAnimator* animator = static_cast<ParticleAnimator*>(go->GetComponentDerivedFrom(ClassID_ParticleAnimator));
    if (m_Emit)
    {
        const bool finishedBurst = animator != nullptr && m_OneShot && m_Particles.empty() &&
                                   animator->ShouldAutodestruct(m_Info);
        if (!finishedBurst)
            EmitParticles(dt);
    }
    // The animator may destroy the game object only later (delayed call), so the lookups stay valid.
    if (animator != nullptr)
        animator->UpdateAnimator(m_Particles, m_Info, dt);
    if (auto* collider = static_cast<WorldParticleCollider*>(go->GetComponentDerivedFrom(ClassID_WorldParticleCollider)))
        if (!collider->UpdateParticleCollisions(m_Particles, m_Info, dt, GetInstanceID()))
            return; // a collision handler destroyed this emitter

    if (auto* renderer = static_cast<ParticleRenderer*>(go->GetComponentDerivedFrom(ClassID_ParticleRenderer)))
        renderer->BoundsChanged();
}

void ParticleEmitter::EmitParticles(float dt)
{
    const float limit = float(kMaxLegacyParticles);
    int reserve;
    if (m_OneShot)
        reserve = LegacyClampedCount(std::min(maxEmission, limit) + 0.5f);
    else
        // A true ceiling: adding just under 1 in float rounds whole values above 16 up to the next one.
        reserve = LegacyClampedCount(std::ceil(std::min(maxEmission * m_Info.maxEnergy, limit)));
    reserve = std::min(reserve, kMaxLegacyParticles);
    if (size_t(reserve) > m_Particles.capacity())
        m_Particles.reserve(size_t(reserve));

    float rate = LegacyLerp(minEmission, maxEmission, gEmitterRandom.NextFloat());
    rate = std::min(rate, float(reserve));

    int count;
    if (m_OneShot)
    {
        count = m_Particles.empty() ? LegacyClampedCount(rate + 0.5f) : 0;
    }
    else
    {
        const float v = rate * dt + m_EmissionRemainder;
        count = LegacyClampedCount(v);
        m_EmissionRemainder = v - float(count);
        // A carry that is not a fraction (NaN from the settings, or a negative rate) is dropped.
        if (!(m_EmissionRemainder >= 0.0f && m_EmissionRemainder < 1.0f))
            m_EmissionRemainder = 0.0f;
    }
    const int freeSpace = std::max(0, std::min(int(m_Particles.capacity()), kMaxLegacyParticles) - int(m_Particles.size()));
    count = std::min(count, freeSpace);

    Transform* t = LegacyTransformOf(*this);
    if (m_UseWorldSpace)
    {
        m_PreviousEmitterPosition = m_EmitterPosition;
        if (t != nullptr)
            m_EmitterPosition = t->GetPosition();
    }
    else
    {
        m_PreviousEmitterPosition = m_EmitterPosition = Vector3f(0, 0, 0);
    }

    if (count >= 1)
        AddParticles(count, dt > 1e-5f ? 1.0f / dt : 1.0f, dt);
}

void ParticleEmitter::AddParticles(int count, float invDt, float)
{
    if (m_FirstFrame)
    {
        ResetPositionHistory();
        m_FirstFrame = false;
    }
    const int oldSize = int(m_Particles.size());
    const int newSize = std::min(oldSize + count, kMaxLegacyParticles);
    if (newSize <= oldSize)
        return;
    LegacyParticle zero{};
    m_Particles.resize_initialized(size_t(newSize), zero);

    Transform* t = LegacyTransformOf(*this);
    Matrix3x3f m(Matrix3x3f::kIdentity);
    Vector3f base;
    if (m_UseWorldSpace)
    {
        if (t != nullptr)
        {
            m_EmitterPosition = t->GetPosition();
            QuaternionToMatrix(t->GetRotation(), m);
        }
        base = m.MultiplyVector3(localVelocity) + worldVelocity +
               (m_EmitterPosition - m_PreviousEmitterPosition) * invDt * emitterVelocityScale;
    }
    else
    {
        const Vector3f world = t != nullptr ? RotateVectorByQuat(Inverse(t->GetRotation()), worldVelocity) : worldVelocity;
        base = localVelocity + world;
    }
    SetupParticles(m_Particles, base, m, oldSize);
}

void ParticleEmitter::InitParticleEnergy(Xorshift128& r, LegacyParticle& p, float dt) const
{
    p.startEnergy = LegacyClampEnergy(LegacyLerp(minEnergy, maxEnergy, r.NextFloat()));
    p.energy = p.startEnergy + dt + 0.001f;
}

Vector3f ParticleEmitter::StartPosition(Xorshift128& r, const Vector3f& base, float dt) const
{
    Vector3f pos = m_PreviousEmitterPosition + base * ((1.0f - r.NextFloat()) * dt);
    pos += (m_EmitterPosition - m_PreviousEmitterPosition) * r.NextFloat();
    return pos;
}

// Random velocity, rotation, angular velocity, colour and size: the draws after the shape's own.
void ParticleEmitter::FinishParticle(Xorshift128& r, LegacyParticle& p, const Vector3f&, const Matrix3x3f& m, float)
{
    p.velocity += m.MultiplyVector3(Scale(LegacyRandomInUnitBall(r), rndVelocity));
    p.rotation = rndRotation ? (1.0f - r.NextFloat()) * LegacykTwoPi : 0.0f;
    p.angularVelocity = (angularVelocity + rndAngularVelocity * (1.0f - 2.0f * r.NextFloat())) / 360.0f * LegacykTwoPi;
    p.color = ColorRGBA32(255, 255, 255, 255);
    p.size = LegacyLerp(minSize, maxSize, r.NextFloat());
    m_Info.Encapsulate(p.position);
}

// ---- Ellipsoid ----------------------------------------------------------------------------------

EllipsoidParticleEmitter::EllipsoidParticleEmitter(int memLabel) : ParticleEmitter(memLabel)
{
}

template<class TransferFunction>
void EllipsoidParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_Ellipsoid, "m_Ellipsoid");
    transfer.Transfer(m_MinEmitterRange, "m_MinEmitterRange");
}

IMPLEMENT_OBJECT_SERIALIZE(EllipsoidParticleEmitter)

void EllipsoidParticleEmitter::SetupParticles(LegacyParticleArray& particles, const Vector3f& base,
                                              const Matrix3x3f& m, int firstIndex)
{
    Xorshift128& r = gEllipsoidRandom;
    const float dt = CurrentDeltaTime();
    for (size_t i = size_t(firstIndex); i < particles.size(); ++i)
    {
        LegacyParticle& p = particles[i];
        InitParticleEnergy(r, p, dt);
        Vector3f pos = StartPosition(r, base, dt);
        const float c = 1.0f - 2.0f * r.NextFloat();
        const float angle = (1.0f - r.NextFloat()) * LegacykTwoPi;
        const float shell = std::cbrt(LegacyLerp(m_MinEmitterRange, 1.0f, r.NextFloat()));
        const float s = std::sqrt(std::max(0.0f, 1.0f - c * c));
        const Vector3f o(s * std::cos(angle) * m_Ellipsoid.x * shell, s * std::sin(angle) * m_Ellipsoid.y * shell,
                         c * m_Ellipsoid.z * shell);
        p.position = pos + m.MultiplyVector3(o);

        Vector3f tangent(0, 0, 0);
        const float xz = std::sqrt(o.x * o.x + o.z * o.z);
        if (xz > 1e-5f)
            tangent += Vector3f(o.z, 0, -o.x) / xz * tangentVelocity.x;
        const float xy = std::sqrt(o.x * o.x + o.y * o.y);
        if (xy > 1e-5f)
            tangent += Vector3f(o.x, 0, -o.y) / xy * tangentVelocity.y;
        const float len = Magnitude(o);
        if (len > 1e-5f)
            tangent += o / len * tangentVelocity.z;
        p.velocity = base + m.MultiplyVector3(tangent);
        FinishParticle(r, p, base, m, dt);
    }
}

// ---- Mesh ---------------------------------------------------------------------------------------

MeshParticleEmitter::MeshParticleEmitter(int memLabel) : ParticleEmitter(memLabel)
{
}

void MeshParticleEmitter::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_InterpolateTriangles = false;
    m_Systematic = false;
    m_MinNormalVelocity = 0.0f;
    m_MaxNormalVelocity = 0.0f;
}

template<class TransferFunction>
void MeshParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_InterpolateTriangles, "m_InterpolateTriangles");
    transfer.Transfer(m_Systematic, "m_Systematic");
    transfer.Align();
    transfer.Transfer(m_MinNormalVelocity, "m_MinNormalVelocity");
    transfer.Transfer(m_MaxNormalVelocity, "m_MaxNormalVelocity");
    transfer.Transfer(m_Mesh, "m_Mesh");
}

IMPLEMENT_OBJECT_SERIALIZE(MeshParticleEmitter)

namespace
{
// The emission mesh's data in particle space.
struct LegacyMeshSource
{
    const Mesh* mesh = nullptr;
    Mesh::ChannelIterator<Vector3f> positions;
    Mesh::ChannelIterator<Vector3f> normals;
    std::vector<uint32_t> indices;
    int topology = 0;
    uint32_t vertexCount = 0;
    Matrix3x3f toParticle{Matrix3x3f::kIdentity};
    Matrix3x3f toParticleNormal{Matrix3x3f::kIdentity};

    Vector3f Position(uint32_t i) const { return toParticle.MultiplyVector3(positions[i]); }
    Vector3f Normal(uint32_t i) const
    {
        if (!normals)
            return Vector3f(0, 0, 0);
        return toParticleNormal.MultiplyVector3(normals[i]);
    }
};

Vector3f LegacyNormalizeOrZero(const Vector3f& v)
{
    const float len = Magnitude(v);
    return len > 1e-30f ? v / len : Vector3f(0, 0, 0);
}

bool LegacyDegenerate(const std::vector<uint32_t>& idx, uint32_t k)
{
    return idx[k - 2] == idx[k - 1] || idx[k - 1] == idx[k] || idx[k - 2] == idx[k];
}
} // namespace

void MeshParticleEmitter::SetupParticles(LegacyParticleArray& particles, const Vector3f& base, const Matrix3x3f& m,
                                         int firstIndex)
{
    Xorshift128& r = gMeshRandom;
    const float dt = CurrentDeltaTime();

    LegacyMeshSource src;
    Mesh* mesh = m_Mesh;
    if (mesh != nullptr && mesh->GetSubMeshCount() > 0 && mesh->GetSubMesh(0).indexCount != 0 &&
        mesh->GetVertexCount() > 0)
    {
        src.positions = mesh->GetChannelBegin<Vector3f>(kShaderChannelVertex, kChannelFormatFloat, 3);
        if (src.positions)
        {
            src.mesh = mesh;
            src.normals = mesh->GetChannelBegin<Vector3f>(kShaderChannelNormal, kChannelFormatFloat, 3);
            src.vertexCount = mesh->GetVertexCount();
            src.topology = mesh->GetSubMesh(0).topology;
            Matrix3x3f scale(Matrix3x3f::kIdentity);
            if (Transform* t = LegacyTransformOf(*this))
                scale = t->GetWorldScale();
            for (int c = 0; c < 3; ++c)
                src.toParticle.SetColumn(c, m.MultiplyVector3(scale.GetColumn(c)));
            src.toParticleNormal = src.toParticle;
            if (!src.toParticleNormal.InvertTranspose())
                src.toParticleNormal = src.toParticle;
        }
    }

    const bool useTriangles = src.mesh != nullptr && !m_Systematic && m_InterpolateTriangles;
    if (useTriangles)
    {
        src.mesh->GetIndices(src.indices, 0);
        if (src.topology != kPrimitiveTriangles && src.topology != kPrimitiveTriangleStrip)
            return; // other topologies initialise nothing
    }
    if (src.mesh != nullptr && m_Systematic && src.vertexCount == 0)
        return;

    for (size_t i = size_t(firstIndex); i < particles.size(); ++i)
    {
        LegacyParticle& p = particles[i];
        Vector3f point(0, 0, 0);
        Vector3f normal(0, 0, 0);
        if (src.mesh == nullptr)
        {
            InitParticleEnergy(r, p, dt);
        }
        else if (m_Systematic)
        {
            if (m_VertexCursor < 0 || uint32_t(m_VertexCursor) >= src.vertexCount)
                m_VertexCursor = 0;
            const uint32_t v = uint32_t(m_VertexCursor);
            m_VertexCursor = (v + 1 >= src.vertexCount) ? 0 : int(v + 1);
            point = src.Position(v);
            normal = src.Normal(v);
            InitParticleEnergy(r, p, dt);
        }
        else if (!m_InterpolateTriangles)
        {
            const uint32_t v = r.Next() % src.vertexCount;
            point = src.Position(v);
            normal = src.Normal(v);
            InitParticleEnergy(r, p, dt);
        }
        else
        {
            InitParticleEnergy(r, p, dt);
            const std::vector<uint32_t>& idx = src.indices;
            uint32_t a = 0, b = 0, c = 0;
            bool found = false;
            if (src.topology == kPrimitiveTriangles)
            {
                const uint32_t triangles = uint32_t(idx.size() / 3);
                if (triangles > 0)
                {
                    const uint32_t t = r.Next() % triangles;
                    a = idx[t * 3], b = idx[t * 3 + 1], c = idx[t * 3 + 2];
                    found = true;
                }
            }
            else if (idx.size() >= 3)
            {
                const uint32_t n = uint32_t(idx.size());
                uint32_t k = r.Next() % (n - 2) + 2;
                if (LegacyDegenerate(idx, k))
                {
                    k = r.Next() % (n - 2) + 2;
                    while (k < n && LegacyDegenerate(idx, k))
                        ++k;
                }
                // A strip without a usable triangle from there emits at the mesh-space origin.
                if (k < n)
                {
                    a = idx[k - 2], b = idx[k - 1], c = idx[k];
                    found = true;
                }
            }
            float u = r.NextFloat();
            float w = r.NextFloat();
            if (u + w > 1.0f)
            {
                u = 1.0f - u;
                w = 1.0f - w;
            }
            if (found && a < src.vertexCount && b < src.vertexCount && c < src.vertexCount)
            {
                const float rest = 1.0f - u - w;
                point = src.Position(a) * u + src.Position(b) * w + src.Position(c) * rest;
                normal = src.Normal(a) * u + src.Normal(b) * w + src.Normal(c) * rest;
            }
        }
        normal = LegacyNormalizeOrZero(normal);
        p.position = StartPosition(r, base, dt) + point;
        const float speed = LegacyLerp(m_MinNormalVelocity, m_MaxNormalVelocity, r.NextFloat());
        p.velocity = base + normal * speed;
        FinishParticle(r, p, base, m, dt);
    }
}

// ---- Registration -------------------------------------------------------------------------------

void RegisterLegacyParticleClasses()
{
    SetClassImplementation(ClassID_ParticleAnimator, &ParticleAnimator::ProduceInstance, int(sizeof(ParticleAnimator)));
    RegisterLegacyParticleRendererClass();
    SetClassImplementation(ClassID_EllipsoidParticleEmitter, &EllipsoidParticleEmitter::ProduceInstance,
                           int(sizeof(EllipsoidParticleEmitter)));
    SetClassImplementation(ClassID_WorldParticleCollider, &WorldParticleCollider::ProduceInstance,
                           int(sizeof(WorldParticleCollider)));
    SetClassImplementation(ClassID_MeshParticleEmitter, &MeshParticleEmitter::ProduceInstance,
                           int(sizeof(MeshParticleEmitter)));
    SetClassImplementation(ClassID_ParticleEmitter, &ParticleEmitter::ProduceInstance, int(sizeof(ParticleEmitter)));
}

namespace
{
int LegacyEmitterMeshID(Zorvo::Component& emitter)
{
    return static_cast<MeshParticleEmitter&>(emitter).m_Mesh.GetInstanceID();
}

void LegacyEmitterSetMeshID(Zorvo::Component& emitter, int instanceID)
{
    static_cast<MeshParticleEmitter&>(emitter).m_Mesh = PPtr<Mesh>(instanceID);
}
} // namespace

void LegacyParticlesModuleStartup()
{
    MeshEmitterMeshAccess access;
    access.getMeshID = &LegacyEmitterMeshID;
    access.setMeshID = &LegacyEmitterSetMeshID;
    SetMeshEmitterMeshAccess(access);
    ReseedLegacyParticleRandoms();
    GetPlayerLoopCallbacks().particleModulesUpdate = &ParticleEmitter::UpdateAllEmitters;
    GetGlobalCallbacks()[kCallbackSceneLoaded].Register(&ParticleEmitter::UpdateAllEmitters);
    GetGlobalCallbacks()[kCallbackAfterSceneLoadCleanup].Register(&ReseedLegacyParticleRandoms);
}

void LegacyParticlesModuleShutdown()
{
    SetMeshEmitterMeshAccess(MeshEmitterMeshAccess());
    PlayerLoopCallbacks& hooks = GetPlayerLoopCallbacks();
    if (hooks.particleModulesUpdate == &ParticleEmitter::UpdateAllEmitters)
        hooks.particleModulesUpdate = nullptr;
    GetGlobalCallbacks()[kCallbackSceneLoaded].Unregister(&ParticleEmitter::UpdateAllEmitters);
    GetGlobalCallbacks()[kCallbackAfterSceneLoadCleanup].Unregister(&ReseedLegacyParticleRandoms);
}
