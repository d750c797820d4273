#pragma once
// A layer mask as stored: a "BitField" node (version 2) with one "m_Bits" child. A new mask holds
// every layer.

#include <cstdint>

struct StoredLayerMask
{
    uint32_t m_Bits = 0xFFFFFFFFu;
    static const char* GetTypeString() { return "BitField"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Bits, "m_Bits", 0x400001);
    }
};
