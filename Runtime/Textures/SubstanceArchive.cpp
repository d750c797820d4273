#include "Runtime/Textures/SubstanceArchive.h"

#include <cstring>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Utilities/Log.h"

SubstanceArchiveData::~SubstanceArchiveData()
{
    for (auto& [name, block] : m_LinkedData)
        ZORVO_FREE(kMemSubstance, block.first);
}

const uint8_t* SubstanceArchiveData::GetLinkedData(const std::string& prototypeName) const
{
    auto it = m_LinkedData.find(prototypeName);
    return it != m_LinkedData.end() ? it->second.first : nullptr;
}

size_t SubstanceArchiveData::GetLinkedDataSize(const std::string& prototypeName) const
{
    auto it = m_LinkedData.find(prototypeName);
    return it != m_LinkedData.end() ? it->second.second : 0;
}

bool SubstanceArchiveData::SaveLinkedData(const std::string& prototypeName, const void* bytes, size_t byteCount)
{
    if (HasLinkedData(prototypeName))
    {
        WarningString("Trying to save linked substance data to a package that already has it");
        return false;
    }
    uint8_t* block = static_cast<uint8_t*>(AllocateWithLabel(byteCount, 32, kMemSubstance, kAllocateOptionReturnNullIfOutOfMemory,
                                                             __FILE__, __LINE__));
    if (block == nullptr)
    {
        WarningString("Could not allocate memory for a Substance package linked data");
        return false;
    }
    if (byteCount > 0)
        std::memcpy(block, bytes, byteCount);
    m_LinkedData.emplace(prototypeName, std::make_pair(block, byteCount));
    return true;
}

IMPLEMENT_OBJECT_CLASS(SubstanceArchive)

SubstanceArchive::SubstanceArchive(int memLabel) : NamedObject(memLabel), m_Data(ZORVO_NEW(SubstanceArchiveData, kMemSubstance)())
{
}

SubstanceArchive::~SubstanceArchive()
{
    m_Data->Release(kMemSubstance);
}

void SubstanceArchive::PostLoad(int mode)
{
    Super::PostLoad(mode);
    m_Data->archiveInstanceID = GetInstanceID();
}

template<class TransferFunction>
void SubstanceArchive::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Data->m_PackageData, "m_PackageData", kAlignBytesFlag);
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(SubstanceArchive)

void RegisterSubstanceArchiveClass()
{
    SetClassImplementation(ClassID_SubstanceArchive, &SubstanceArchive::ProduceInstance, int(sizeof(SubstanceArchive)));
}
