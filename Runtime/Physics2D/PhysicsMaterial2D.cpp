#include "Runtime/Physics2D/PhysicsMaterial2D.h"

#include <algorithm>
#include <cmath>

#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

IMPLEMENT_OBJECT_CLASS(PhysicsMaterial2D)

namespace
{
float ClampMaterialValue(float v)
{
    if (std::isnan(v))
        return 0.0f;
    return std::min(std::max(v, 0.0f), 100000.0f);
}
} // namespace

template<class TransferFunction>
void PhysicsMaterial2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Friction, "friction", 0x800);
    transfer.Transfer(m_Bounciness, "bounciness", 0x800);
}

IMPLEMENT_OBJECT_SERIALIZE(PhysicsMaterial2D)

void PhysicsMaterial2D::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Friction = 0.4f;
    m_Bounciness = 0.0f;
}

void PhysicsMaterial2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Friction = ClampMaterialValue(m_Friction);
    m_Bounciness = ClampMaterialValue(m_Bounciness);
}

void PhysicsMaterial2D::SetFriction(float value) { m_Friction = ClampMaterialValue(value); }
void PhysicsMaterial2D::SetBounciness(float value) { m_Bounciness = ClampMaterialValue(value); }

void RegisterPhysicsMaterial2DClass()
{
    SetClassImplementation(ClassID_PhysicsMaterial2D, &PhysicsMaterial2D::ProduceInstance, int(sizeof(PhysicsMaterial2D)));
}
