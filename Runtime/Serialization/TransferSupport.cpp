#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/SerializeTraits.h"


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
FilePathIDToInstanceIDFunction gDefaultToInstanceID = nullptr;
InstanceIDToFilePathIDFunction gDefaultToFilePathID = nullptr;
}

void SetDefaultPersistentIDConversion(FilePathIDToInstanceIDFunction toInstanceID,
                                      InstanceIDToFilePathIDFunction toFilePathID)
{
    gDefaultToInstanceID = toInstanceID;
    gDefaultToFilePathID = toFilePathID;
}

void SetPersistentIDConversion(FilePathIDToInstanceIDFunction toInstanceID, InstanceIDToFilePathIDFunction toFilePathID)
{
    gToInstanceID = toInstanceID;
    gToFilePathID = toFilePathID;
}

int ConvertFilePathIDToInstanceID(int localFileID, int64_t localPathID)
{
    if (gToInstanceID != nullptr)
        return gToInstanceID(localFileID, localPathID);
    return gDefaultToInstanceID != nullptr ? gDefaultToInstanceID(localFileID, localPathID) : 0;
}

void ConvertInstanceIDToFilePathID(int instanceID, int& localFileID, int64_t& localPathID)
{
    localFileID = 0;
    localPathID = 0;
    if (gToFilePathID != nullptr)
        gToFilePathID(instanceID, localFileID, localPathID);
    else if (gDefaultToFilePathID != nullptr)
        gDefaultToFilePathID(instanceID, localFileID, localPathID);
}
