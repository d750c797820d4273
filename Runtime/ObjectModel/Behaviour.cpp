#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

#include "Runtime/ObjectModel/GameObject.h"

IMPLEMENT_ABSTRACT_OBJECT_CLASS(Behaviour)

void Behaviour::PostLoad(int mode)
{
    Zorvo::Component::PostLoad(mode);
    UpdateEnabledState(IsActive());
}

void Behaviour::Deactivate(int mode)
{
    RemoveFromManagerIfAdded();
}

void Behaviour::Update() {}
void Behaviour::FixedUpdate() {}
void Behaviour::LateUpdate() {}

void Behaviour::SetEnabled(bool enabled)
{
    if (enabled == GetEnabled())
        return;
    m_Enabled = enabled ? 1 : 0;
    UpdateEnabledState(IsActive());
}

void Behaviour::UpdateEnabledState(bool active)
{
    if (active && GetEnabled())
        AddToManagerUnlessAdded();
    else
        RemoveFromManagerIfAdded();
}

template<class TransferFunction>
void Behaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", 0x101);
    transfer.Align();
}
IMPLEMENT_OBJECT_SERIALIZE(Behaviour)
