#include "Runtime/ObjectModel/NamedObject.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

#include <cstring>
#include <string>

#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/TransferFunctions.h"

IMPLEMENT_ABSTRACT_OBJECT_CLASS(NamedObject)

template<class TransferFunction>
void NamedObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    std::string name = GetName();
    transfer.Transfer(name, "m_Name", 0x1);
    if (transfer.IsReading())
        m_Name.Assign(name.c_str(), kMemString);
}

IMPLEMENT_OBJECT_SERIALIZE(NamedObject)

NamedObject::NamedObject(int memLabel)
    : EditorExtension(memLabel)
{
}

NamedObject::~NamedObject()
{
}

const char* NamedObject::GetName() const
{
    const char* name = m_Name.c_str();
    return name != nullptr ? name : "";
}

void NamedObject::SetName(const char* name)
{
    if (name == nullptr)
        name = "";
    if (std::strcmp(GetName(), name) == 0)
        return;
    m_Name.Assign(name, MemLabelIdentifier(GetMemoryLabel()));
}

void RegisterNamedObjectClass()
{
    SetClassImplementation(ClassID_NamedObject, &NamedObject::ProduceInstance, int(sizeof(NamedObject)));
}
