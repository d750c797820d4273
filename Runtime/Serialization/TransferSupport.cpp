#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/SerializeTraits.h"

#include "Runtime/ObjectModel/Object.h"

PPtrRemapTransfer::PPtrRemapTransfer(uint32_t flags, bool writeBack)
    : m_Flags(flags), m_WriteBack(writeBack), m_Functor(nullptr), m_MetaFlagStack(kMemTempAlloc), m_CurrentMetaFlags(0)
{
    m_MetaFlagStack.reserve(4);
    m_MetaFlagStack.push_back(0);
}

void PPtrRemapTransfer::PushMetaFlags(uint32_t flags)
{
    m_CurrentMetaFlags |= flags;
    m_MetaFlagStack.push_back(m_CurrentMetaFlags);
}

void PPtrRemapTransfer::PopMetaFlags()
{
    if (m_MetaFlagStack.size() > 1)
        m_MetaFlagStack.pop_back();
    m_CurrentMetaFlags = m_MetaFlagStack.back();
}

namespace
{
FilePathIDToInstanceIDFunction gToInstanceID = nullptr;
InstanceIDToFilePathIDFunction gToFilePathID = nullptr;
}

void SetPersistentIDConversion(FilePathIDToInstanceIDFunction toInstanceID, InstanceIDToFilePathIDFunction toFilePathID)
{
    gToInstanceID = toInstanceID;
    gToFilePathID = toFilePathID;
}

int ConvertFilePathIDToInstanceID(int localFileID, int64_t localPathID)
{
    return gToInstanceID != nullptr ? gToInstanceID(localFileID, localPathID) : FilePathIDToInstanceID(localFileID, localPathID);
}

void ConvertInstanceIDToFilePathID(int instanceID, int& localFileID, int64_t& localPathID)
{
    localFileID = 0;
    localPathID = 0;
    if (gToFilePathID != nullptr)
        gToFilePathID(instanceID, localFileID, localPathID);
    else
        InstanceIDToFilePathID(instanceID, localFileID, localPathID);
}
