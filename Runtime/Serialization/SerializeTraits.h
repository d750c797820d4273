#pragma once
// Each serialized type's name, width and body come from SerializeTraits<T>:
//   GetTypeString()            the type name stored in type trees
//   IsBasicType                a primitive of fixed width, moved with TransferBasicData
//   AllowTransferOptimization  arrays of it may be moved as one block of bytes (in-memory layout
//                              equals the streamed layout, no alignment inside)
//   MightContainPPtr           reference remapping needs to visit it
//   Transfer(data, transfer)   the body
// Structs get the general template: they declare DECLARE_SERIALIZE(TypeName) and a
// template<class TransferFunction> void Transfer(TransferFunction&) member.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Serialization/CommonStrings.h"
#include "Runtime/Serialization/DeclareSerialize.h"

// Every transfer carries the allocator from which records it creates while reading (blob records
// and their arrays) take their storage; null when the data read needs none.
namespace memory
{
class Allocator;
}

// The answers of a transfer that keeps no version numbers, so that each type is read or written at
// its current version, and the kind of transfer it is.
template<bool kReading, bool kWriting, bool kBuildingTypeTree = false, bool kRemapPPtr = false>
struct UnversionedTransfer
{
    static constexpr bool IsReading() { return kReading; }
    static constexpr bool IsWriting() { return kWriting; }
    static constexpr bool IsBuildingTypeTree() { return kBuildingTypeTree; }
    static constexpr bool IsRemapPPtrTransfer() { return kRemapPPtr; }
    bool IsOldVersion(int) const { return false; }
    bool IsVersionSmallerOrEqual(int) const { return false; }
    bool IsCurrentVersion() const { return true; }
};

template<class T, class Enable = void>
struct SerializeTraits
{
    static const char* GetTypeString() { return T::GetTypeString(); }
    static constexpr bool IsBasicType = false;
    static constexpr bool AllowTransferOptimization = T::kAllowTransferOptimization;
    static constexpr bool MightContainPPtr = T::kMightContainPPtr;
    template<class TransferFunction>
    static void Transfer(T& data, TransferFunction& transfer) { data.Transfer(transfer); }
};

#define ZORVO_BASIC_SERIALIZE_TRAITS(Type, Name)                                                     \
    template<>                                                                                       \
    struct SerializeTraits<Type>                                                                     \
    {                                                                                                \
        static const char* GetTypeString() { return Name; }                                          \
        static constexpr bool IsBasicType = true;                                                    \
        static constexpr bool AllowTransferOptimization = true;                                      \
        static constexpr bool MightContainPPtr = false;                                              \
        template<class TransferFunction>                                                             \
        static void Transfer(Type& data, TransferFunction& transfer) { transfer.TransferBasicData(data); } \
    };

ZORVO_BASIC_SERIALIZE_TRAITS(bool, CommonString::gLiteral_bool)
ZORVO_BASIC_SERIALIZE_TRAITS(char, CommonString::gLiteral_char)
ZORVO_BASIC_SERIALIZE_TRAITS(int8_t, CommonString::gLiteral_SInt8)
ZORVO_BASIC_SERIALIZE_TRAITS(uint8_t, CommonString::gLiteral_UInt8)
ZORVO_BASIC_SERIALIZE_TRAITS(int16_t, CommonString::gLiteral_SInt16)
ZORVO_BASIC_SERIALIZE_TRAITS(uint16_t, CommonString::gLiteral_UInt16)
ZORVO_BASIC_SERIALIZE_TRAITS(int32_t, CommonString::gLiteral_int)
ZORVO_BASIC_SERIALIZE_TRAITS(uint32_t, CommonString::gLiteral_unsigned_int)
ZORVO_BASIC_SERIALIZE_TRAITS(int64_t, CommonString::gLiteral_SInt64)
ZORVO_BASIC_SERIALIZE_TRAITS(uint64_t, CommonString::gLiteral_UInt64)
ZORVO_BASIC_SERIALIZE_TRAITS(float, CommonString::gLiteral_float)
ZORVO_BASIC_SERIALIZE_TRAITS(double, CommonString::gLiteral_double)

// Strings: "string" over "Array" of "char", aligned after.
template<class Traits, class Alloc>
struct SerializeTraits<std::basic_string<char, Traits, Alloc>>
{
    typedef std::basic_string<char, Traits, Alloc> StringType;
    static const char* GetTypeString() { return CommonString::gLiteral_string; }
    static constexpr bool IsBasicType = false;
    static constexpr bool AllowTransferOptimization = false;
    static constexpr bool MightContainPPtr = false;
    template<class TransferFunction>
    static void Transfer(StringType& data, TransferFunction& transfer)
    {
        transfer.TransferEngineString(data);
        transfer.Align();
    }
};

template<class T, class Alloc>
struct SerializeTraits<std::vector<T, Alloc>>
{
    typedef std::vector<T, Alloc> ContainerType;
    static const char* GetTypeString() { return CommonString::gLiteral_vector; }
    static constexpr bool IsBasicType = false;
    static constexpr bool AllowTransferOptimization = false;
    static constexpr bool MightContainPPtr = SerializeTraits<T>::MightContainPPtr;
    template<class TransferFunction>
    static void Transfer(ContainerType& data, TransferFunction& transfer) { transfer.TransferSTLStyleArray(data); }
};

template<class T, size_t Align>
struct SerializeTraits<dynamic_array<T, Align>>
{
    typedef dynamic_array<T, Align> ContainerType;
    static const char* GetTypeString() { return CommonString::gLiteral_vector; }
    static constexpr bool IsBasicType = false;
    static constexpr bool AllowTransferOptimization = false;
    static constexpr bool MightContainPPtr = SerializeTraits<T>::MightContainPPtr;
    template<class TransferFunction>
    static void Transfer(ContainerType& data, TransferFunction& transfer) { transfer.TransferSTLStyleArray(data); }
};

template<class First, class Second>
struct SerializeTraits<std::pair<First, Second>>
{
    typedef std::pair<First, Second> PairType;
    static const char* GetTypeString() { return CommonString::gLiteral_pair; }
    static constexpr bool IsBasicType = false;
    static constexpr bool AllowTransferOptimization = false;
    static constexpr bool MightContainPPtr = SerializeTraits<First>::MightContainPPtr || SerializeTraits<Second>::MightContainPPtr;
    template<class TransferFunction>
    static void Transfer(PairType& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.first, CommonString::gLiteral_first);
        transfer.Transfer(data.second, CommonString::gLiteral_second);
    }
};

template<class Key, class Value, class Compare, class Alloc>
struct SerializeTraits<std::map<Key, Value, Compare, Alloc>>
{
    typedef std::map<Key, Value, Compare, Alloc> ContainerType;
    static const char* GetTypeString() { return CommonString::gLiteral_map; }
    static constexpr bool IsBasicType = false;
    static constexpr bool AllowTransferOptimization = false;
    static constexpr bool MightContainPPtr = SerializeTraits<Key>::MightContainPPtr || SerializeTraits<Value>::MightContainPPtr;
    template<class TransferFunction>
    static void Transfer(ContainerType& data, TransferFunction& transfer) { transfer.TransferSTLStyleMap(data); }
};

// Ordered maps that keep several values per key: the same stored form as a map; equal keys are read
// back in their stored order.
template<class Key, class Value, class Compare, class Alloc>
struct SerializeTraits<std::multimap<Key, Value, Compare, Alloc>>
{
    typedef std::multimap<Key, Value, Compare, Alloc> ContainerType;
    static const char* GetTypeString() { return CommonString::gLiteral_map; }
    static constexpr bool IsBasicType = false;
    static constexpr bool AllowTransferOptimization = false;
    static constexpr bool MightContainPPtr = SerializeTraits<Key>::MightContainPPtr || SerializeTraits<Value>::MightContainPPtr;
    template<class TransferFunction>
    static void Transfer(ContainerType& data, TransferFunction& transfer) { transfer.TransferSTLStyleMap(data); }
};

// Containers are resized through this so that dynamic_array and std::vector behave alike.
template<class Container>
inline void ResizeContainer(Container& container, size_t count) { container.resize(count); }

// Byte order reversal of a primitive (single bytes are left alone).
template<class T>
inline void SwapEndianBytes(T& value)
{
    if constexpr (sizeof(T) == 2)
    {
        uint16_t v;
        __builtin_memcpy(&v, &value, 2);
        v = __builtin_bswap16(v);
        __builtin_memcpy(&value, &v, 2);
    }
    else if constexpr (sizeof(T) == 4)
    {
        uint32_t v;
        __builtin_memcpy(&v, &value, 4);
        v = __builtin_bswap32(v);
        __builtin_memcpy(&value, &v, 4);
    }
    else if constexpr (sizeof(T) == 8)
    {
        uint64_t v;
        __builtin_memcpy(&v, &value, 8);
        v = __builtin_bswap64(v);
        __builtin_memcpy(&value, &v, 8);
    }
}

// Object references cross files as (file ID, path ID); the object model converts them to and from
// instance IDs (FilePathIDToInstanceID, InstanceIDToFilePathID) and installs its conversion as the
// default when its classes register. Tests and tools may install other conversions; null restores
// the default. Without any conversion a reference reads as instance ID 0 and writes as (0, 0).
typedef int (*FilePathIDToInstanceIDFunction)(int localFileID, int64_t localPathID);
typedef void (*InstanceIDToFilePathIDFunction)(int instanceID, int& localFileID, int64_t& localPathID);
void SetPersistentIDConversion(FilePathIDToInstanceIDFunction toInstanceID, InstanceIDToFilePathIDFunction toFilePathID);
void SetDefaultPersistentIDConversion(FilePathIDToInstanceIDFunction toInstanceID,
                                      InstanceIDToFilePathIDFunction toFilePathID);
int ConvertFilePathIDToInstanceID(int localFileID, int64_t localPathID);
void ConvertInstanceIDToFilePathID(int instanceID, int& localFileID, int64_t& localPathID);
