#pragma once
// A byte range of a streamed resource file (audio clips keep their sample data this way).
#include <cstdint>
#include <string>

#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/TypeTree.h"

struct StreamedResource
{
    DECLARE_SERIALIZE_NO_PPTR(StreamedResource)

    std::string m_Source;
    uint64_t m_Offset = 0;
    uint64_t m_Size = 0;

    bool operator==(const StreamedResource& other) const
    {
        return m_Source == other.m_Source && m_Offset == other.m_Offset && m_Size == other.m_Size;
    }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Source, "m_Source", kHideInEditorMask);
        transfer.Transfer(m_Offset, "m_Offset", kHideInEditorMask);
        transfer.Transfer(m_Size, "m_Size", kHideInEditorMask);
    }
};
