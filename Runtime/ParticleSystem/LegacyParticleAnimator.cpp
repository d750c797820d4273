#include "Runtime/ParticleSystem/LegacyParticles.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/ObjectModel/DelayedCallManager.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Physics/IRaycast.h"
#include "Runtime/Serialization/StoredLayerMask.h"
#include "Runtime/Transform/Transform.h"

IMPLEMENT_OBJECT_CLASS(ParticleAnimator)
IMPLEMENT_OBJECT_CLASS(WorldParticleCollider)

namespace
{
Transform* AnimatorTransformOf(const Zorvo::Component& c)
{
    Zorvo::GameObject* go = c.GetGameObjectPtr();
    return go != nullptr ? static_cast<Transform*>(go->GetTransform()) : nullptr;
}

Zorvo::GameObject* LegacyGameObjectByID(int id)
{
    return id != 0 ? dynamic_object_cast<Zorvo::GameObject>(FindObjectInRegistry(id)) : nullptr;
}

inline uint32_t LegacyPack(ColorRGBA32 c)
{
    return uint32_t(c.r) | (uint32_t(c.g) << 8) | (uint32_t(c.b) << 16) | (uint32_t(c.a) << 24);
}

inline ColorRGBA32 LegacyUnpack(uint32_t v)
{
    return ColorRGBA32(uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24));
}

// Blends two packed colours with an 8-bit weight, two channels at a time.
inline uint32_t LegacyBlend(uint32_t a, uint32_t b, uint32_t w)
{
    const uint32_t rb = ((a & 0xFF00FFu) + ((w * ((b & 0xFF00FFu) - (a & 0xFF00FFu))) >> 8)) & 0xFF00FFu;
    const uint32_t ga = ((a & 0xFF00FF00u) + w * (((b >> 8) & 0xFF00FFu) - ((a >> 8) & 0xFF00FFu))) & 0xFF00FF00u;
    return rb | ga;
}
} // namespace

// ---- Animator -----------------------------------------------------------------------------------

ParticleAnimator::ParticleAnimator(int memLabel) : Zorvo::Component(memLabel)
{
    const uint8_t alpha[5] = {10, 180, 255, 180, 10};
    for (int i = 0; i < 5; ++i)
        colorAnimation[i] = ColorRGBA32(255, 255, 255, alpha[i]);
}

void ParticleAnimator::SetAutodestruct(bool on)
{
    if (!on)
        m_AutodestructState = 0;
    else if (m_AutodestructState == 0)
        m_AutodestructState = 1;
}

template<class TransferFunction>
void ParticleAnimator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DoesAnimateColor, "Does Animate Color?");
    transfer.Align();
    static const char* const kKeyNames[5] = {"colorAnimation[0]", "colorAnimation[1]", "colorAnimation[2]",
                                             "colorAnimation[3]", "colorAnimation[4]"};
    for (int i = 0; i < 5; ++i)
        transfer.Transfer(colorAnimation[i], kKeyNames[i], 0x800);
    transfer.Transfer(worldRotationAxis, "worldRotationAxis");
    transfer.Transfer(localRotationAxis, "localRotationAxis");
    transfer.Transfer(sizeGrow, "sizeGrow", 0x800);
    transfer.Transfer(rndForce, "rndForce", 0x800);
    transfer.Transfer(force, "force", 0x800);
    transfer.Transfer(damping, "damping", 0x800);
    damping = std::isnan(damping) ? 1.0f : std::clamp(damping, 0.0f, 1.0f);
    transfer.Transfer(stopSimulation, "stopSimulation", 1);
    bool autodestruct = m_AutodestructState != 0;
    transfer.Transfer(autodestruct, "autodestruct");
    SetAutodestruct(autodestruct);
}

IMPLEMENT_OBJECT_SERIALIZE(ParticleAnimator)

bool ParticleAnimator::ShouldAutodestruct(const PrivateParticleInfo& info) const
{
    if (m_AutodestructState == 0 || !IsPlayMode())
        return false;
    return m_AutodestructState == 2 || (info.hadEverEmitted && !info.isEmitting);
}

void ParticleAnimator::UpdateAnimator(LegacyParticleArray& particles, PrivateParticleInfo& info, float dt)
{
    if (particles.empty())
    {
        if (ShouldAutodestruct(info))
            DestroyObjectDelayed(GetGameObjectPtr(), -100.0);
        return;
    }
    if (m_AutodestructState == 1)
        m_AutodestructState = 2;
    if (stopSimulation)
        return;
    const float inf = std::numeric_limits<float>::infinity();
    info.aabbMin = Vector3f(inf, inf, inf);
    info.aabbMax = Vector3f(-inf, -inf, -inf);
    UpdateParticles(particles, info, dt);
    if (sizeGrow >= 0.0f)
        info.maxParticleSize = info.maxEmitterParticleSize * std::pow(1.0f + sizeGrow, info.maxEnergy);
    else
        info.maxParticleSize = info.maxEmitterParticleSize;
}

void ParticleAnimator::UpdateParticles(LegacyParticleArray& particles, PrivateParticleInfo& info, float dt)
{
    Vector3f omega;
    Transform* t = AnimatorTransformOf(*this);
    const Quaternionf rotation = t != nullptr ? t->GetRotation() : Quaternionf::identity();
    if (info.useWorldSpace)
        omega = worldRotationAxis + RotateVectorByQuat(rotation, localRotationAxis);
    else
        omega = RotateVectorByQuat(Inverse(rotation), worldRotationAxis) + localRotationAxis;
    omega *= dt;
    const float damp = std::pow(damping, dt);
    const float grow = std::pow(1.0f + sizeGrow, dt);
    const Vector3f extent = rndForce * dt;
    const uint32_t keys[5] = {LegacyPack(colorAnimation[4]), LegacyPack(colorAnimation[3]), LegacyPack(colorAnimation[2]),
                              LegacyPack(colorAnimation[1]), LegacyPack(colorAnimation[0])};
    Xorshift128& r = LegacyAnimatorRandom();

    size_t i = 0;
    while (i < particles.size())
    {
        LegacyParticle& p = particles[i];
        p.energy -= dt;
        if (p.energy <= 0.0f)
        {
            p = particles[particles.size() - 1];
            particles.pop_back();
            continue;
        }
        if (m_DoesAnimateColor)
        {
            float key = 4.0f * p.energy / p.startEnergy;
            // A zero start life has no key position; such particles show the birth colour.
            if (std::isnan(key))
                key = 3.99999f;
            key = std::min(key, 3.99999f);
            const int j = int(key);
            const uint32_t w = uint32_t((key - float(j)) * 255.0f + 0.5f);
            p.color = LegacyUnpack(LegacyBlend(keys[j], keys[j + 1], w));
        }
        const float r1 = r.NextFloat();
        const float r2 = r.NextFloat();
        const float r3 = r.NextFloat();
        const Vector3f v(force.x * dt + damp * p.velocity.x + extent.x * (1.0f - 2.0f * r1),
                         force.y * dt + damp * p.velocity.y + extent.y * (1.0f - 2.0f * r2),
                         force.z * dt + damp * p.velocity.z + extent.z * (1.0f - 2.0f * r3));
        p.velocity = v + Cross(omega, v);
        p.position += p.velocity * dt;
        p.size *= grow;
        p.rotation += p.angularVelocity * dt;
        info.Encapsulate(p.position);
        ++i;
    }
}

// ---- World collider -----------------------------------------------------------------------------

WorldParticleCollider::WorldParticleCollider(int memLabel) : Zorvo::Component(memLabel)
{
}

void WorldParticleCollider::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_BounceFactor = 0.5f;
    m_CollisionEnergyLoss = 0.0f;
    m_CollidesWith = 0xFFFFFFFFu;
    m_SendCollisionMessage = false;
    m_MinKillVelocity = 0.0f;
}

template<class TransferFunction>
void WorldParticleCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_BounceFactor, "m_BounceFactor");
    transfer.Transfer(m_CollisionEnergyLoss, "m_CollisionEnergyLoss");
    StoredLayerMask mask{m_CollidesWith};
    transfer.Transfer(mask, "m_CollidesWith");
    m_CollidesWith = mask.m_Bits;
    transfer.Transfer(m_SendCollisionMessage, "m_SendCollisionMessage");
    transfer.Align();
    transfer.Transfer(m_MinKillVelocity, "m_MinKillVelocity");
}

IMPLEMENT_OBJECT_SERIALIZE(WorldParticleCollider)

bool WorldParticleCollider::UpdateParticleCollisions(LegacyParticleArray& particles, PrivateParticleInfo& info, float dt,
                                                     int ownerInstanceID)
{
    IRaycast* raycast = GetIRaycast();
    if (raycast == nullptr)
        return true;
    const int colliderID = GetInstanceID();
    const float minKill2 = m_MinKillVelocity * m_MinKillVelocity;
    Matrix4x4f toWorld;
    toWorld.SetIdentity();
    Matrix4x4f toLocal;
    toLocal.SetIdentity();
    Transform* t = AnimatorTransformOf(*this);
    if (!info.useWorldSpace && t != nullptr)
    {
        toWorld = t->GetLocalToWorldMatrixNoScale();
        toLocal = t->GetWorldToLocalMatrixNoScale();
    }

    size_t i = 0;
    while (i < particles.size())
    {
        LegacyParticle& p = particles[i];
        Vector3f position = toWorld.MultiplyPoint3(p.position);
        Vector3f velocity = toWorld.MultiplyVector3(p.velocity);
        const Vector3f step = velocity * dt;
        const float length = Magnitude(step);
        if (!(length >= 1e-5f))
        {
            ++i;
            continue;
        }
        RaycastHit hit{};
        const Ray ray(position - step, step / length);
        if (!raycast->Raycast(ray, length + 0.5f * p.size, int32_t(m_CollidesWith), 0, hit))
        {
            ++i;
            continue;
        }
        const Vector3f u = velocity * m_BounceFactor;
        velocity = u - hit.normal * (2.0f * Dot(u, hit.normal));
        position = hit.point + hit.normal * (0.51f * p.size);
        const bool sent = m_SendCollisionMessage;
        if (sent)
        {
            // Handlers may destroy either object, so both are looked up again before each send.
            Zorvo::GameObject* other = raycast->GetHitGameObject(hit);
            const int selfID = GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->GetInstanceID() : 0;
            const int otherID = other != nullptr ? other->GetInstanceID() : 0;
            Zorvo::GameObject* self = LegacyGameObjectByID(selfID);
            other = LegacyGameObjectByID(otherID);
            if (self != nullptr && other != nullptr)
            {
                MessageData toSelf = MessageData::Pointer(ClassID_GameObject, other);
                self->SendMessage(kOnParticleCollision, toSelf);
            }
            self = LegacyGameObjectByID(selfID);
            other = LegacyGameObjectByID(otherID);
            if (self != nullptr && other != nullptr)
            {
                MessageData toOther = MessageData::Pointer(ClassID_GameObject, self);
                other->SendMessage(kOnParticleCollision, toOther);
            }
        }
        // A handler that destroyed this collider or the particles' owner freed what the loop works on.
        if (sent && (FindObjectInRegistry(colliderID) == nullptr ||
                     (ownerInstanceID != 0 && FindObjectInRegistry(ownerInstanceID) == nullptr)))
            return false;
        // A message handler may have changed the array; continue only with a particle still there.
        if (i >= particles.size())
            break;
        LegacyParticle& q = particles[i];
        q.position = toLocal.MultiplyPoint3(position);
        q.velocity = toLocal.MultiplyVector3(velocity);
        q.energy -= m_CollisionEnergyLoss;
        if (q.energy <= 0.0f || SqrMagnitude(q.velocity) < minKill2)
        {
            q = particles[particles.size() - 1];
            particles.pop_back();
            continue;
        }
        info.Encapsulate(q.position);
        ++i;
    }
    return true;
}
