#pragma once
#include "Runtime/Serialization/DeclareSerialize.h"
// A layer mask as stored: a "BitField" node (version 2) with one "m_Bits" child. A new mask holds
// every layer.

#include <cstdint>

struct StoredLayerMask
{
    uint32_t m_Bits = 0xFFFFFFFFu;
    DECLARE_SERIALIZE_TYPE("BitField", false, false)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Bits, "m_Bits", 0x400001);
    }
};
