#include "Runtime/Lighting/LightProbeGroup.h"

#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

IMPLEMENT_OBJECT_CLASS(LightProbeGroup)

LightProbeGroupNode& GetLightProbeGroupList()
{
    static LightProbeGroupNode head;
    if (head.next == nullptr)
        head.next = head.previous = &head;
    return head;
}

LightProbeGroup::LightProbeGroup(int memLabel) : Behaviour(memLabel)
{
    m_Node.owner = this;
}

LightProbeGroup::~LightProbeGroup()
{
    RemoveFromManager();
}

template<class TransferFunction>
void LightProbeGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(LightProbeGroup)

void LightProbeGroup::AddToManager()
{
    RemoveFromManager();
    LightProbeGroupNode& head = GetLightProbeGroupList();
    LightProbeGroupNode* first = head.next;
    head.next = &m_Node;
    m_Node.previous = &head;
    first->previous = &m_Node;
    m_Node.next = first;
}

void LightProbeGroup::RemoveFromManager()
{
    if (!m_Node.IsLinked())
        return;
    m_Node.previous->next = m_Node.next;
    m_Node.next->previous = m_Node.previous;
    m_Node.next = m_Node.previous = nullptr;
}

void RegisterLightProbeGroupClass()
{
    SetClassImplementation(ClassID_LightProbeGroup, &LightProbeGroup::ProduceInstance, int(sizeof(LightProbeGroup)));
}
