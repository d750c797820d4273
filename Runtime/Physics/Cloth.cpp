#include "Runtime/Physics/Cloth.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"

IMPLEMENT_OBJECT_CLASS(Cloth)

namespace
{
constexpr float kUnlimited = 3.4028235e+38f;

// The random acceleration's generator: one xorshift state for every cloth.
struct ClothRandom
{
    uint32_t x = 1, y = 1812433254u, z = 1900727103u, w = 3690981084u;
};
ClothRandom gRandom;

float UnitFromRandom(uint32_t r)
{
    return float(r & 0x7FFFFFu) * 1.1920930e-07f;
}

void ParameterError(const char* message)
{
    LogMessage(message, 0, "", 0, kModeError, 0);
}

// At least 0, with the message of the lower bound.
float NotNegative(float value)
{
    if (value < 0.0f)
    {
        ParameterError("value must be greater than or equal to 0");
        return 0.0f;
    }
    return value;
}

// [0, 1] with the two messages of the unit range.
float ClampUnit(float value)
{
    value = NotNegative(value);
    if (value > 1.0f)
    {
        ParameterError("value must be smaller than or equal to 1");
        return 1.0f;
    }
    return value;
}

Vector3f ReadVector(const uint8_t* base, int stride, uint32_t index)
{
    Vector3f v;
    std::memcpy(&v, base + size_t(index) * size_t(stride), sizeof(Vector3f));
    return v;
}

void WriteVector(uint8_t* base, int stride, uint32_t index, const Vector3f& v)
{
    std::memcpy(base + size_t(index) * size_t(stride), &v, sizeof(Vector3f));
}
} // namespace

uint32_t Cloth::NextRandom()
{
    const uint32_t t = gRandom.x ^ (gRandom.x << 11);
    gRandom.x = gRandom.y;
    gRandom.y = gRandom.z;
    gRandom.z = gRandom.w;
    gRandom.w = gRandom.w ^ (gRandom.w >> 19) ^ t ^ (t >> 8);
    return gRandom.w;
}

void Cloth::ResetRandom() { gRandom = ClothRandom(); }

Cloth::Cloth(int memLabel) : Behaviour(memLabel), m_LateUpdateNode(this)
{
    SetDefaultSettings();
}

void Cloth::SetDefaultSettings()
{
    m_StretchingStiffness = 1.0f;
    m_BendingStiffness = 0.0f;
    m_UseTethers = true;
    m_UseGravity = true;
    m_Damping = 0.0f;
    m_ExternalAcceleration = Vector3f(0, 0, 0);
    m_RandomAcceleration = Vector3f(0, 0, 0);
    m_WorldVelocityScale = 0.5f;
    m_WorldAccelerationScale = 1.0f;
    m_Friction = 0.5f;
    m_CollisionMassScale = 0.0f;
    m_UseContinuousCollision = true;
    m_UseVirtualParticles = true;
    m_SolverFrequency = 120;
    m_SleepThreshold = 0.1f;
}

Cloth::~Cloth() { ReleaseKitCloth(); }

void Cloth::ReleaseKitCloth()
{
    if (m_PxCloth == nullptr)
        return;
    physx::PxClothFabric* fabric = m_PxCloth->getFabric();
    m_PxCloth->release();
    if (fabric != nullptr)
        fabric->release();
    m_PxCloth = nullptr;
}

void Cloth::UpdateBoundsFromKitCloth()
{
    const physx::PxBounds3 bounds = m_PxCloth->getWorldBounds(1.0f);
    m_Bounds = AABB(FromPx(bounds.getCenter()), FromPx(bounds.getExtents()));
}

template<class TransferFunction>
void Cloth::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_StretchingStiffness, "m_StretchingStiffness");
    transfer.Transfer(m_BendingStiffness, "m_BendingStiffness");
    transfer.Transfer(m_UseTethers, "m_UseTethers");
    transfer.Transfer(m_UseGravity, "m_UseGravity");
    transfer.Align();
    transfer.Transfer(m_Damping, "m_Damping");
    transfer.Transfer(m_ExternalAcceleration, "m_ExternalAcceleration");
    transfer.Transfer(m_RandomAcceleration, "m_RandomAcceleration");
    transfer.Transfer(m_WorldVelocityScale, "m_WorldVelocityScale");
    transfer.Transfer(m_WorldAccelerationScale, "m_WorldAccelerationScale");
    transfer.Transfer(m_Friction, "m_Friction");
    transfer.Transfer(m_CollisionMassScale, "m_CollisionMassScale");
    transfer.Transfer(m_UseContinuousCollision, "m_UseContinuousCollision");
    transfer.Transfer(m_UseVirtualParticles, "m_UseVirtualParticles");
    transfer.Align();
    transfer.Transfer(m_SolverFrequency, "m_SolverFrequency");
    transfer.Transfer(m_SleepThreshold, "m_SleepThreshold");
    transfer.Transfer(m_Coefficients, "m_Coefficients", 1);
    transfer.Align();
    transfer.Transfer(m_CapsuleColliders, "m_CapsuleColliders");
    transfer.Transfer(m_SphereColliders, "m_SphereColliders");
}

IMPLEMENT_OBJECT_SERIALIZE(Cloth)

void Cloth::ResetToDefaults()
{
    Super::ResetToDefaults();
    SetDefaultSettings();
}

// ---- Links -----------------------------------------------------------------------------------------

SkinnedMeshRenderer* Cloth::GetRenderer() const
{
    Zorvo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return nullptr;
    return static_cast<SkinnedMeshRenderer*>(go->GetComponentDerivedFrom(ClassID_SkinnedMeshRenderer));
}

Transform* Cloth::GetRootTransform() const
{
    if (SkinnedMeshRenderer* renderer = GetRenderer())
        if (Transform* root = renderer->GetRootBoneTransform())
            return root;
    Zorvo::GameObject* go = GetGameObjectPtr();
    return go != nullptr ? static_cast<Transform*>(go->GetTransform()) : nullptr;
}

void Cloth::SetRendererLink(bool on)
{
    if (!on)
    {
        // The renderer no longer hands buffers over; the last ones may not outlive it.
        m_SkinnedPositions = m_SkinnedNormals = nullptr;
        m_SkinnedStride = 0;
    }
    SkinnedMeshRenderer* renderer = GetRenderer();
    if (renderer == nullptr)
        return;
    if (on)
        renderer->SetCloth(this);
    else if (renderer->GetCloth() == static_cast<ISkinnedCloth*>(this))
        renderer->SetCloth(nullptr);
}

// ---- Life cycle ------------------------------------------------------------------------------------

void Cloth::PostLoad(int mode)
{
    Super::PostLoad(mode);
    ApplyParameters();
    Zorvo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActiveInHierarchy())
        DestroyCloth();
    else if (m_PxCloth != nullptr)
        m_WakePending = true;
    else
        InitializeCloth();
    m_SuspendCount = 0;
    if (!GetEnabled())
        SetSuspended(true);
}

void Cloth::Deactivate(int mode)
{
    Super::Deactivate(mode);
    DestroyCloth();
}

void Cloth::WillDestroy()
{
    Super::WillDestroy();
    DestroyCloth();
}

void Cloth::AddToManager() { GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, -1); }

void Cloth::RemoveFromManager() { m_LateUpdateNode.Unlink(); }

void Cloth::SetEnabled(bool enabled)
{
    if (enabled == GetEnabled())
        return;
    Super::SetEnabled(enabled);
    SetSuspended(!enabled);
    if (enabled)
    {
        m_BlendWeight = 0.0f;
        m_BlendTarget = 1.0f;
        m_BlendFadeTime = 0.1f;
        m_ResetPending = true;
        SetRendererLink(true);
        if (Transform* root = GetRootTransform())
            m_LastRootPosition = root->GetPosition();
    }
    else
        SetRendererLink(false);
}

// ---- Building --------------------------------------------------------------------------------------

void Cloth::DestroyCloth()
{
    ReleaseKitCloth();
    SetRendererLink(false); // also forgets the handed-over buffers
    m_NumParticles = 0;
    m_NumMeshVertices = 0;
}

void Cloth::InitializeCloth()
{
    DestroyCloth();
    SkinnedMeshRenderer* renderer = GetRenderer();
    if (renderer == nullptr)
    {
        LogMessage("Cannot initialize Cloth: Missing SkinnedMeshRenderer component", 0, "", 0, kModeError, GetInstanceID());
        return;
    }
    SetRendererLink(true);
    Mesh* mesh = renderer->GetMesh();
    if (mesh == nullptr)
        return;
    Transform* root = GetRootTransform();
    m_LastRootPosition = root != nullptr ? root->GetPosition() : Vector3f(0, 0, 0);
    Mesh* previous = m_Mesh;
    if (previous != nullptr && previous != mesh)
    {
        m_Coefficients.clear();
        m_Coefficients.shrink_to_fit();
    }
    m_Mesh = PPtr<Mesh>(mesh);

    dynamic_array<Vector3f> vertices;
    dynamic_array<uint16_t> indices;
    std::vector<int> remap;
    if (!ExtractCollisionMeshData(*mesh, vertices, indices, &remap))
    {
        LogMessage("Cannot initialize Cloth: Unable to extract collision mesh", 0, "", 0, kModeError, GetInstanceID());
        return;
    }
    m_NumParticles = uint32_t(vertices.size());
    m_NumMeshVertices = mesh->GetVertexCount();
    m_ParticlePositions.assign(vertices.begin(), vertices.end());
    m_VertexToParticle.resize(m_NumMeshVertices);
    for (uint32_t i = 0; i < m_NumMeshVertices; ++i)
        m_VertexToParticle[i] = uint16_t(i < remap.size() ? remap[i] : 0);
    m_Indices.assign(indices.begin(), indices.end());

    // Degenerate triangles are overwritten by the last triangle of the list.
    size_t triangles = m_Indices.size() / 3;
    for (size_t t = 0; t < triangles;)
    {
        uint16_t* tri = &m_Indices[t * 3];
        if (tri[0] == tri[1] || tri[1] == tri[2] || tri[0] == tri[2])
        {
            --triangles;
            std::memcpy(tri, &m_Indices[triangles * 3], 3 * sizeof(uint16_t));
            continue;
        }
        ++t;
    }
    m_Indices.resize(triangles * 3);
    ComputeNormals();

    m_ClothScene = GetClothScene();
    physx::PxPhysics* physics = GetPxPhysics();
    if (m_ClothScene == nullptr || physics == nullptr)
        return;
    Quaternionf rotation(0, 0, 0, 1);
    if (root != nullptr)
        rotation = root->GetRotation();
    const Vector3f gravity = RotateVectorByQuat(Inverse(rotation), FromPx(m_ClothScene->getGravity()));

    m_Coefficients.resize(m_NumParticles);
    m_HasFixedParticles = false;
    Matrix4x4f scale;
    scale.SetIdentity();
    if (root != nullptr)
        root->GetWorldScaleMatrix(scale);
    for (Vector3f& p : m_ParticlePositions)
        p = scale.MultiplyVector3(p);

    std::vector<physx::PxClothParticle> particles(m_NumParticles);
    bool anyFree = false;
    for (uint32_t p = 0; p < m_NumParticles; ++p)
    {
        const bool free = m_Coefficients[p].maxDistance > 0.0f;
        particles[p] = physx::PxClothParticle(ToPx(m_ParticlePositions[p]), free ? 1.0f : 0.0f);
        anyFree = anyFree || free;
        m_HasFixedParticles = m_HasFixedParticles || !free;
    }
    if (!anyFree)
    {
        LogMessage("All cloth particles are fixed so the Cloth component is not initialized", 0, "", 0, kModeLog, GetInstanceID());
        return;
    }

    physx::PxClothMeshDesc desc;
    desc.points.data = particles.data();
    desc.points.stride = sizeof(physx::PxClothParticle);
    desc.points.count = m_NumParticles;
    desc.invMasses.data = &particles[0].invWeight;
    desc.invMasses.stride = sizeof(physx::PxClothParticle);
    desc.invMasses.count = m_NumParticles;
    desc.triangles.data = m_Indices.data();
    desc.triangles.stride = 3 * sizeof(uint16_t);
    desc.triangles.count = uint32_t(m_Indices.size() / 3);
    desc.flags = physx::PxMeshFlagExt::e16_BIT_INDICES;
    physx::PxClothFabric* fabric = physx::PxClothFabricCreate(*physics, desc, ToPx(gravity), true);
    if (fabric == nullptr)
    {
        LogMessage("Cannot initialize Cloth: Could not create PhysX PxClothFabric", 0, "", 0, kModeError, GetInstanceID());
        return;
    }
    m_PxCloth = physics->createCloth(physx::PxTransform(physx::PxVec3(0, 0, 0), physx::PxQuat(0, 0, 0, 1)), *fabric,
                                     particles.data(), 0);
    if (m_PxCloth == nullptr)
    {
        fabric->release();
        LogMessage("Cannot initialize Cloth: Could not create PhysX PxClothFabric", 0, "", 0, kModeError, GetInstanceID());
        return;
    }
    SetupCollisionShapes();
    m_PxCloth->userData = static_cast<Cloth*>(this);
    m_ClothScene->addActor(*m_PxCloth);
    m_SkinnedPositions = m_SkinnedNormals = nullptr;
    m_SkinnedStride = 0;
    UpdateBoundsFromKitCloth();
    ApplyParameters();
}

void Cloth::ComputeNormals()
{
    m_ParticleNormals.assign(m_ParticlePositions.size(), Vector3f(0, 0, 0));
    const size_t count = m_ParticlePositions.size();
    for (size_t t = 0; t + 2 < m_Indices.size(); t += 3)
    {
        const uint16_t a = m_Indices[t], b = m_Indices[t + 1], c = m_Indices[t + 2];
        if (a >= count || b >= count || c >= count)
            continue;
        const Vector3f n = Cross(m_ParticlePositions[b] - m_ParticlePositions[a], m_ParticlePositions[c] - m_ParticlePositions[a]);
        m_ParticleNormals[a] += n;
        m_ParticleNormals[b] += n;
        m_ParticleNormals[c] += n;
    }
    for (Vector3f& n : m_ParticleNormals)
    {
        const float length = Magnitude(n);
        n = length > 0.00001f ? n / length : Vector3f(0, 0, 0);
    }
}

// ---- Collision shapes ------------------------------------------------------------------------------

void Cloth::SetupCollisionShapes()
{
    m_SphereColliderIDs.clear();
    m_SphereColliderIDs.reserve(2 * m_SphereColliders.size() + m_CapsuleColliders.size());
    auto listed = [this](int id) {
        auto it = std::find(m_SphereColliderIDs.begin(), m_SphereColliderIDs.end(), id);
        if (it != m_SphereColliderIDs.end())
            return uint32_t(it - m_SphereColliderIDs.begin());
        m_SphereColliderIDs.push_back(id);
        return uint32_t(m_SphereColliderIDs.size() - 1);
    };
    std::vector<std::pair<uint32_t, uint32_t>> capsules;
    for (const SpherePair& pair : m_SphereColliders)
    {
        SphereCollider* first = pair.first;
        SphereCollider* second = pair.second;
        uint32_t a = 0, b = 0;
        if (first != nullptr)
            a = listed(first->GetInstanceID());
        if (second != nullptr)
            b = listed(second->GetInstanceID());
        if (first != nullptr && second != nullptr && first != second)
            capsules.emplace_back(a, b);
    }
    uint32_t k = uint32_t(m_SphereColliderIDs.size());
    for (const PPtr<CapsuleCollider>& capsule : m_CapsuleColliders)
    {
        if (static_cast<CapsuleCollider*>(capsule) == nullptr)
            continue;
        capsules.emplace_back(k, k + 1);
        k += 2;
    }
    m_ExpectedSphereCount = k;
    ComputeCollisionSpheres();
    m_PxCloth->setCollisionSpheres(m_CollisionSpheres.data(), uint32_t(m_CollisionSpheres.size()));
    for (const auto& capsule : capsules)
        m_PxCloth->addCollisionCapsule(capsule.first, capsule.second);
}

bool Cloth::ComputeCollisionSpheres()
{
    bool allResolved = true;
    m_CollisionSpheres.clear();
    Matrix4x4f toLocal;
    toLocal.SetIdentity();
    if (Transform* root = GetRootTransform())
        toLocal = root->GetWorldToLocalMatrixNoScale();
    for (int id : m_SphereColliderIDs)
    {
        SphereCollider* sphere = PPtr<SphereCollider>(id);
        if (sphere == nullptr)
        {
            allResolved = false;
            continue;
        }
        physx::PxClothCollisionSphere s;
        s.pos = ToPx(toLocal.MultiplyPoint3(sphere->GetWorldCenter()));
        s.radius = sphere->GetScaledRadius(Vector3f(1, 1, 1));
        m_CollisionSpheres.push_back(s);
    }
    for (const PPtr<CapsuleCollider>& reference : m_CapsuleColliders)
    {
        CapsuleCollider* capsule = reference;
        if (capsule == nullptr)
            continue;
        float radius = 0.0f, length = 0.0f;
        capsule->GetScaledDimensions(Vector3f(1, 1, 1), radius, length);
        Matrix4x4f pose;
        MultiplyMatrices4x4(toLocal, capsule->GetWorldMatrix(), pose);
        physx::PxClothCollisionSphere s;
        s.radius = radius;
        s.pos = ToPx(pose.MultiplyPoint3(Vector3f(0.5f * length, 0, 0)));
        m_CollisionSpheres.push_back(s);
        s.pos = ToPx(pose.MultiplyPoint3(Vector3f(-0.5f * length, 0, 0)));
        m_CollisionSpheres.push_back(s);
    }
    return allResolved && m_CollisionSpheres.size() == m_ExpectedSphereCount;
}

// ---- Parameters ------------------------------------------------------------------------------------

void Cloth::UpdateStretch(physx::PxClothFabricPhaseType::Enum type, float stiffness)
{
    physx::PxClothStretchConfig config = m_PxCloth->getStretchConfig(type);
    config.stiffness = stiffness;
    m_PxCloth->setStretchConfig(type, config);
}

void Cloth::SetBendingStiffness(float value)
{
    m_BendingStiffness = ClampUnit(value);
    if (m_PxCloth != nullptr)
        UpdateStretch(physx::PxClothFabricPhaseType::eBENDING, m_BendingStiffness);
}

void Cloth::SetStretchingStiffness(float value)
{
    if (!(value > 0.0f))
    {
        ParameterError("value must be greater than 0");
        value = 0.0f;
    }
    else if (value > 1.0f)
    {
        ParameterError("value must be smaller than or equal to 1");
        value = 1.0f;
    }
    m_StretchingStiffness = value;
    if (m_PxCloth != nullptr)
    {
        UpdateStretch(physx::PxClothFabricPhaseType::eVERTICAL, value);
        UpdateStretch(physx::PxClothFabricPhaseType::eHORIZONTAL, value);
    }
}

void Cloth::SetUseTethers(bool value)
{
    m_UseTethers = value;
    if (m_PxCloth != nullptr)
    {
        physx::PxClothTetherConfig config;
        config.stiffness = m_UseTethers && m_HasFixedParticles ? 1.0f : 0.0f;
        config.stretchLimit = 1.0f;
        m_PxCloth->setTetherConfig(config);
    }
}

void Cloth::SetUseGravity(bool value)
{
    m_UseGravity = value;
    if (m_PxCloth != nullptr)
        m_PxCloth->setActorFlag(physx::PxActorFlag::eDISABLE_GRAVITY, !value);
}

void Cloth::SetDamping(float value)
{
    m_Damping = ClampUnit(value);
    if (m_PxCloth != nullptr)
        m_PxCloth->setDampingCoefficient(physx::PxVec3(m_Damping));
}

void Cloth::SetWorldAccelerationScale(float value)
{
    m_WorldAccelerationScale = value;
    if (m_PxCloth != nullptr)
    {
        m_PxCloth->setLinearInertiaScale(physx::PxVec3(value));
        m_PxCloth->setAngularInertiaScale(physx::PxVec3(value));
    }
}

void Cloth::SetFriction(float value)
{
    m_Friction = ClampUnit(value);
    if (m_PxCloth != nullptr)
        m_PxCloth->setFrictionCoefficient(m_Friction);
}

void Cloth::SetCollisionMassScale(float value)
{
    value = NotNegative(value);
    m_CollisionMassScale = value;
    if (m_PxCloth != nullptr)
        m_PxCloth->setCollisionMassScale(value);
}

void Cloth::SetUseContinuousCollision(bool value)
{
    m_UseContinuousCollision = value;
    if (m_PxCloth != nullptr)
        m_PxCloth->setClothFlag(physx::PxClothFlag::eSWEPT_CONTACT, value);
}

void Cloth::SetUseVirtualParticles(bool value)
{
    m_UseVirtualParticles = value;
    if (m_PxCloth == nullptr)
        return;
    const physx::PxVec3 weights(0.33333334f, 0.33333334f, 0.33333334f);
    std::vector<physx::PxU32> virtualParticles;
    if (value)
    {
        virtualParticles.reserve(m_Indices.size() / 3 * 4);
        for (size_t t = 0; t + 2 < m_Indices.size(); t += 3)
        {
            virtualParticles.push_back(m_Indices[t]);
            virtualParticles.push_back(m_Indices[t + 1]);
            virtualParticles.push_back(m_Indices[t + 2]);
            virtualParticles.push_back(0);
        }
    }
    m_PxCloth->setVirtualParticles(physx::PxU32(virtualParticles.size() / 4), virtualParticles.data(), 1, &weights);
}

void Cloth::SetSolverFrequency(uint32_t value)
{
    if (value == 0)
    {
        ParameterError("value must be greater than or equal to 1");
        value = 1;
    }
    m_SolverFrequency = value;
    if (m_PxCloth != nullptr)
        m_PxCloth->setSolverFrequency(float(value));
}

void Cloth::SetSleepThreshold(float value)
{
    value = NotNegative(value);
    m_SleepThreshold = value;
    if (m_PxCloth != nullptr)
        m_PxCloth->setSleepLinearVelocity(value);
}

void Cloth::ApplyParameters()
{
    SetBendingStiffness(m_BendingStiffness);
    SetStretchingStiffness(m_StretchingStiffness);
    SetUseTethers(m_UseTethers);
    SetUseGravity(m_UseGravity);
    SetDamping(m_Damping);
    SetWorldAccelerationScale(m_WorldAccelerationScale);
    SetFriction(m_Friction);
    SetCollisionMassScale(m_CollisionMassScale);
    SetUseContinuousCollision(m_UseContinuousCollision);
    SetUseVirtualParticles(m_UseVirtualParticles);
    SetSolverFrequency(m_SolverFrequency);
    SetSleepThreshold(m_SleepThreshold);
}

// ---- Per frame -------------------------------------------------------------------------------------

void Cloth::LateUpdate()
{
    TimeManager* time = GetTimeManagerPtr();
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
    if (m_PxCloth != nullptr)
    {
        Vector3f acceleration = m_ExternalAcceleration;
        const float u1 = UnitFromRandom(NextRandom());
        const float u2 = UnitFromRandom(NextRandom());
        const float u3 = UnitFromRandom(NextRandom());
        acceleration.x += m_RandomAcceleration.x * (1.0f - 2.0f * u1);
        acceleration.y += m_RandomAcceleration.y * (1.0f - 2.0f * u2);
        acceleration.z += m_RandomAcceleration.z * (1.0f - 2.0f * u3);
        Transform* root = GetRootTransform();
        const Vector3f position = root != nullptr ? root->GetPosition() : Vector3f(0, 0, 0);
        if (m_HasFixedParticles)
        {
            const float inverse = dt > 0.00001f ? 1.0f / dt : 1.0f;
            const Vector3f velocity = (m_LastRootPosition - position) * inverse;
            acceleration += velocity * Magnitude(velocity) * m_WorldVelocityScale;
        }
        m_LastRootPosition = position;
        m_PxCloth->setExternalAcceleration(ToPx(acceleration));
    }
    if (m_BlendWeight != m_BlendTarget)
    {
        const float step = m_BlendFadeTime > 0.0f ? dt / m_BlendFadeTime : 1.0f;
        if (m_BlendWeight < m_BlendTarget)
            m_BlendWeight = std::min(m_BlendTarget, m_BlendWeight + step);
        else
            m_BlendWeight = std::max(m_BlendTarget, m_BlendWeight - step);
    }
    if (m_PxCloth != nullptr && m_WakePending && !m_PutToSleep)
        m_PxCloth->wakeUp();
    m_WakePending = false;
}

void Cloth::SetSkinnedVertices(const void* positions, const void* normals, int stride)
{
    SkinnedMeshRenderer* renderer = GetRenderer();
    Mesh* rendererMesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    Mesh* mesh = m_Mesh;
    if (rendererMesh != mesh || (mesh != nullptr && mesh->GetVertexCount() != m_NumMeshVertices))
    {
        InitializeCloth();
        mesh = m_Mesh;
    }
    if (m_PxCloth == nullptr || positions == nullptr || mesh == nullptr)
        return;
    Transform* root = GetRootTransform();
    Vector3f rootPosition(0, 0, 0);
    Quaternionf rootRotation(0, 0, 0, 1);
    if (root != nullptr)
        root->GetPositionAndRotation(rootPosition, rootRotation);
    const physx::PxTransform pose(ToPx(rootPosition), ToPx(rootRotation));
    m_PxCloth->setTargetPose(pose);

    const uint8_t* source = static_cast<const uint8_t*>(positions);
    const uint32_t vertexCount = std::min<uint32_t>(m_NumMeshVertices, uint32_t(m_VertexToParticle.size()));
    if (m_ResetPending)
    {
        m_ResetPending = false;
        std::vector<physx::PxClothParticle> copy;
        if (physx::PxClothParticleData* data = m_PxCloth->lockParticleData())
        {
            if (data->particles != nullptr)
                copy.assign(data->particles, data->particles + m_PxCloth->getNbParticles());
            data->unlock();
        }
        if (copy.size() == m_NumParticles)
        {
            for (uint32_t i = 0; i < vertexCount; ++i)
                copy[m_VertexToParticle[i]].pos = ToPx(ReadVector(source, stride, i));
            m_PxCloth->setParticles(copy.data(), copy.data());
        }
        m_PxCloth->setGlobalPose(pose);
        m_PxCloth->clearInterpolation();
    }

    Vector3f lossy(1, 1, 1);
    if (root != nullptr)
        lossy = root->GetLossyScale();
    const float s = (lossy.x + lossy.y + lossy.z) / 3.0f;

    std::vector<physx::PxClothParticleMotionConstraint> motion(m_NumParticles);
    bool motionLimited = false;
    for (uint32_t i = 0; i < vertexCount; ++i)
    {
        const uint16_t p = m_VertexToParticle[i];
        motion[p].pos = ToPx(ReadVector(source, stride, i));
        float radius = m_Coefficients[p].maxDistance;
        if (radius < kUnlimited)
        {
            radius *= s;
            motionLimited = true;
        }
        motion[p].radius = radius;
    }
    if (motionLimited || m_BlendWeight != 1.0f)
        m_PxCloth->setMotionConstraints(motion.data());
    else if (m_PxCloth->getNbMotionConstraints() != 0)
        m_PxCloth->setMotionConstraints(nullptr);

    bool separationLimited = false;
    if (normals != nullptr)
    {
        const uint8_t* normalSource = static_cast<const uint8_t*>(normals);
        const float extent = Magnitude(mesh->GetBounds().m_Extent);
        std::vector<physx::PxClothParticleSeparationConstraint> separation(m_NumParticles);
        for (uint32_t i = 0; i < vertexCount; ++i)
        {
            const uint16_t p = m_VertexToParticle[i];
            const ClothConstrainCoefficients& c = m_Coefficients[p];
            const float r = std::min(2.0f * c.maxDistance, extent);
            const float d = c.collisionSphereDistance + r;
            const Vector3f n = ReadVector(normalSource, stride, i);
            separation[p].pos = ToPx(ReadVector(source, stride, i) - n * d);
            separation[p].radius = r;
            if (d < kUnlimited)
            {
                separation[p].radius *= s;
                separationLimited = true;
            }
        }
        if (separationLimited)
            m_PxCloth->setSeparationConstraints(separation.data());
    }
    if (!separationLimited && m_PxCloth->getNbSeparationConstraints() != 0)
        m_PxCloth->setSeparationConstraints(nullptr);

    // The renderer's vertex copy is written back in place after the step.
    m_SkinnedPositions = const_cast<uint8_t*>(source);
    m_SkinnedNormals = const_cast<uint8_t*>(static_cast<const uint8_t*>(normals));
    m_SkinnedStride = stride;

    if (!ComputeCollisionSpheres())
    {
        // A collider of the build went away: the shapes are built anew, so that no capsule pairs
        // spheres that moved down the list.
        m_PxCloth->setCollisionSpheres(nullptr, 0);
        SetupCollisionShapes();
    }
    else if (!m_CollisionSpheres.empty())
        m_PxCloth->setCollisionSpheres(m_CollisionSpheres.data(), uint32_t(m_CollisionSpheres.size()));
}

void Cloth::WriteBackVertices()
{
    if (m_SkinnedPositions == nullptr || m_PxCloth == nullptr)
        return;
    physx::PxClothParticleData* data = m_PxCloth->lockParticleData();
    if (data == nullptr || data->particles == nullptr)
        return;
    const uint32_t vertexCount = std::min<uint32_t>(m_NumMeshVertices, uint32_t(m_VertexToParticle.size()));
    const float w = m_BlendWeight;
    std::vector<physx::PxClothParticleMotionConstraint> motion;
    if (w != 1.0f && m_PxCloth->getNbMotionConstraints() != 0)
    {
        motion.resize(m_PxCloth->getNbMotionConstraints());
        m_PxCloth->getMotionConstraints(motion.data());
    }
    for (uint32_t i = 0; i < vertexCount; ++i)
    {
        const uint16_t p = m_VertexToParticle[i];
        Vector3f position = FromPx(data->particles[p].pos);
        if (!motion.empty() && p < motion.size())
            position = position * w + FromPx(motion[p].pos) * (1.0f - w);
        m_ParticlePositions[p] = position;
        WriteVector(m_SkinnedPositions, m_SkinnedStride, i, position);
    }
    if (m_SkinnedNormals != nullptr)
    {
        ComputeNormals();
        for (uint32_t i = 0; i < vertexCount; ++i)
            WriteVector(m_SkinnedNormals, m_SkinnedStride, i, m_ParticleNormals[m_VertexToParticle[i]]);
    }
    data->unlock();
    UpdateBoundsFromKitCloth();
    // The buffers were good for this hand-over only.
    m_SkinnedPositions = m_SkinnedNormals = nullptr;
    m_SkinnedStride = 0;
}

void Cloth::UpdateCloth(const void* positions, const void* normals, const void*, int stride, int flag)
{
    SetSkinnedVertices(positions, normals, stride);
    if (flag != 0)
        WriteBackVertices();
}

void Cloth::SetSuspended(bool suspended)
{
    m_SuspendCount += suspended ? 1 : -1;
    if (m_PxCloth == nullptr)
        return;
    if (m_SuspendCount != 0 && !m_PxCloth->isSleeping())
    {
        m_PutToSleep = true;
        m_PxCloth->putToSleep();
    }
    else if (m_PutToSleep)
    {
        m_PutToSleep = false;
        m_PxCloth->wakeUp();
    }
}

void RegisterClothClass()
{
    SetClassImplementation(ClassID_Cloth, &Cloth::ProduceInstance, int(sizeof(Cloth)));
}
