#include "Runtime/Physics/PhysicMaterial.h"

#include <algorithm>
#include <cmath>

#include "Platform/PhysX/PxPhysicsAPI.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Utilities/Log.h"

IMPLEMENT_OBJECT_CLASS(PhysicMaterial)

namespace
{
// Restitution outside [0, 1] is clamped for the kit; the stored value stays.
float KitRestitution(float bounciness)
{
    if (!(bounciness >= 0.0f))
        return 0.0f;
    return std::min(bounciness, 1.0f);
}

physx::PxCombineMode::Enum KitCombine(int mode)
{
    return physx::PxCombineMode::Enum(mode);
}
} // namespace

PhysicMaterial::PhysicMaterial(int memLabel) : NamedObject(memLabel) {}

template<class TransferFunction>
void PhysicMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DynamicFriction, "dynamicFriction", 0x800);
    transfer.Transfer(m_StaticFriction, "staticFriction", 0x800);
    transfer.Transfer(m_Bounciness, "bounciness", 0x800);
    transfer.Transfer(m_FrictionCombine, "frictionCombine");
    transfer.Transfer(m_BounceCombine, "bounceCombine");
}

IMPLEMENT_OBJECT_SERIALIZE(PhysicMaterial)

void PhysicMaterial::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_FrictionCombine = 0;
    m_BounceCombine = 0;
    m_DynamicFriction = 0.6f;
    m_StaticFriction = 0.6f;
    m_Bounciness = 0.0f;
}

void PhysicMaterial::PostLoad(int mode)
{
    Super::PostLoad(mode);
    physx::PxPhysics* physics = GetPxPhysics();
    if (m_PxMaterial == nullptr && physics != nullptr)
    {
        // The kit refuses non-finite or negative friction: those are handed over as 0.
        const float staticFriction = m_StaticFriction >= 0 && std::isfinite(m_StaticFriction) ? m_StaticFriction : 0.0f;
        const float dynamicFriction = m_DynamicFriction >= 0 && std::isfinite(m_DynamicFriction) ? m_DynamicFriction : 0.0f;
        m_PxMaterial = physics->createMaterial(staticFriction, dynamicFriction, KitRestitution(m_Bounciness));
        if (m_PxMaterial == nullptr)
            ErrorStringObject("Could not create Material. Maybe you have too many materials in your scene. Only 65535 are allowed.",
                              GetInstanceID());
    }
    ApplyToPxMaterial();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager != nullptr && manager->GetCachedDefaultMaterial() == this)
        ApplyToDefaultPxMaterial();
}

void PhysicMaterial::ApplyToPxMaterial(physx::PxMaterial* target) const
{
    physx::PxMaterial* material = target != nullptr ? target : m_PxMaterial;
    if (material == nullptr)
        return;
    material->setDynamicFriction(m_DynamicFriction);
    material->setStaticFriction(m_StaticFriction);
    material->setRestitution(KitRestitution(m_Bounciness));
    material->setFrictionCombineMode(KitCombine(m_FrictionCombine));
    material->setRestitutionCombineMode(KitCombine(m_BounceCombine));
}

void PhysicMaterial::ApplyToDefaultPxMaterial() const
{
    ApplyToPxMaterial(GetDefaultPxMaterial());
}

void PhysicMaterial::ReleasePxMaterial()
{
    if (m_PxMaterial != nullptr)
        m_PxMaterial->release();
    m_PxMaterial = nullptr;
}

void PhysicMaterial::CleanupBeforeDestroy()
{
    ReleasePxMaterial();
    Super::CleanupBeforeDestroy();
}

void PhysicMaterial::InitializeClass()
{
    RegisterRenamedField("PhysicMaterial", "bouncyness", "bounciness");
}

void RegisterPhysicMaterialClass()
{
    SetClassImplementation(ClassID_PhysicMaterial, &PhysicMaterial::ProduceInstance, int(sizeof(PhysicMaterial)),
                           &PhysicMaterial::InitializeClass);
}
