#pragma once
// Field shapes the settings managers share: object references stored under their pointee's type
// name and sixteen-byte hashes.

#include <cstdint>
#include <cstring>

#include "Runtime/Serialization/Hash128.h"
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

