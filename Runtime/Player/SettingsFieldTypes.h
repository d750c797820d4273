#pragma once
// Field shapes the settings managers share: object references stored under their pointee's type
// name and sixteen-byte hashes.

#include <cstdint>
#include <cstring>

#include "Runtime/Serialization/SerializeTraits.h"

// A persistent object reference (instance ID in memory; file ID and path ID in serialized files) to a
// class this build does not implement; references to implemented classes use PPtr<T>.
#define DECLARE_REFERENCE_FIELD(Name, TypeString)                                                    \
    struct Name                                                                                      \
    {                                                                                                \
        static const char* GetTypeString() { return TypeString; }                                    \
        static constexpr bool kAllowTransferOptimization = false;                                    \
        static constexpr bool kMightContainPPtr = true;                                              \
        int32_t instanceID = 0;                                                                      \
        template<class TransferFunction>                                                             \
        void Transfer(TransferFunction& transfer) { transfer.TransferPPtr(instanceID); }             \
        bool operator==(const Name& other) const { return instanceID == other.instanceID; }          \
    };

DECLARE_REFERENCE_FIELD(TextureReference, "PPtr<Texture2D>")

// Sixteen bytes without byte order, moved byte by byte as "bytes[0]".."bytes[15]".
struct Hash128
{
    static const char* GetTypeString() { return "Hash128"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = false;

    uint8_t bytes[16] = {};

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[16] = {"bytes[0]", "bytes[1]", "bytes[2]", "bytes[3]", "bytes[4]", "bytes[5]",
                                               "bytes[6]", "bytes[7]", "bytes[8]", "bytes[9]", "bytes[10]", "bytes[11]",
                                               "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]"};
        for (int i = 0; i < 16; ++i)
            transfer.Transfer(bytes[i], kNames[i]);
    }

    // The two little-endian 64-bit words, bytes 0-7 first.
    uint64_t Word(int index) const
    {
        uint64_t word = 0;
        for (int i = 7; i >= 0; --i)
            word = (word << 8) | bytes[index * 8 + i];
        return word;
    }
    bool IsZero() const
    {
        for (uint8_t b : bytes)
            if (b != 0)
                return false;
        return true;
    }
    bool operator==(const Hash128& other) const { return std::memcmp(bytes, other.bytes, 16) == 0; }
    bool operator<(const Hash128& other) const
    {
        return Word(0) != other.Word(0) ? Word(0) < other.Word(0) : Word(1) < other.Word(1);
    }
};
