#include "Runtime/ObjectModel/Component.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Utilities/Log.h"

namespace Zorvo
{
IMPLEMENT_OBJECT_CLASS(Component)

void Component::PostLoad(int) {}

void Component::CheckConsistency()
{
    if (m_GameObject == nullptr || m_GameObject->GetComponentIndex(this) != -1)
        return;
    LogMessage(Format("CheckConsistency: GameObject does not reference component %s. Fixing.", GetClassName()).c_str(),
               0, "", 0, kModeError, m_GameObject->GetInstanceID());
    m_GameObject->AddComponentInternal(this);
}

const char* Component::GetName() const
{
    return m_GameObject != nullptr ? m_GameObject->GetName() : GetClassName();
}

void Component::SetName(const char* name)
{
    if (m_GameObject != nullptr)
        m_GameObject->SetName(name);
}

uint32_t Component::CollectMessageMask() { return 0; }
void Component::ReceiveMessageMask(uint32_t) {}
void Component::WillDestroy() {}
void Component::Deactivate(int) {}

bool Component::IsActive() const { return m_GameObject != nullptr && m_GameObject->IsActiveInHierarchy(); }

void Component::SendMessage(const MessageDescriptor& message, const MessageData& data)
{
    if (m_GameObject != nullptr)
        m_GameObject->SendMessage(message, data);
}

template<class TransferFunction>
void Component::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if ((transfer.GetFlags() & 0x4000) == 0)
        TransferImmediatePtr(m_GameObject, "m_GameObject", 0x10041, transfer);
}
IMPLEMENT_OBJECT_SERIALIZE(Component)
} // namespace Zorvo
