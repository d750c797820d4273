#pragma once
// The streamed binary forms: field values in field-list order, no names, no tags, aligned only where
// the field list asks. ReadTransfer reads data of the running byte order, SwappedReadTransfer data of
// the other one, WriteTransfer writes.
#include <algorithm>
#include <type_traits>

#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/CacheWriter.h"
#include "Runtime/Serialization/PackedRecord.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/TypeTree.h"

template<class Derived, bool kSwap>
class StreamedBinaryReadBase : public UnversionedTransfer<true, false>
{
public:
    explicit StreamedBinaryReadBase(uint32_t flags = 0, MemLabelIdentifier label = kMemSerialization) : m_Flags(flags), m_MemLabel(label) {}

    BlockCacheReader& GetCache() { return m_Cache; }
    uint32_t GetFlags() const { return m_Flags; }
    void SetFlags(uint32_t flags) { m_Flags = flags; }
    MemLabelIdentifier GetMemLabel() const { return m_MemLabel; }
    memory::Allocator* GetAllocator() const { return m_Allocator; }
    void SetAllocator(memory::Allocator* allocator) { m_Allocator = allocator; }
    static constexpr bool ConvertEndianess() { return kSwap; }
    bool IsSerializingForFile() const { return (m_Flags & kReadWriteFromSerializedFile) != 0; }
    void SetVersion(int) {}

    // The next bulk field's content lies in the active resource image.
    void SetResourceImagePending(bool pending) { m_ResourceImagePending = pending; }
    bool IsResourceImagePending() const { return m_ResourceImagePending; }

    template<class T>
    void Transfer(T& data, const char*, uint32_t metaFlags = 0)
    {
        SerializeTraits<T>::Transfer(data, Self());
        if (metaFlags & kAlignBytesFlag)
            Align();
    }
    template<class T>
    void TransferWithTypeString(T& data, const char* name, const char*, uint32_t metaFlags = 0) { Transfer(data, name, metaFlags); }

    template<class T>
    void TransferBasicData(T& data)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            // A stored bool is a byte; any value but 0 reads as true.
            uint8_t byte = 0;
            m_Cache.Read(byte);
            data = byte != 0;
        }
        else
        {
            m_Cache.Read(data);
            if constexpr (kSwap)
                SwapEndianBytes(data);
        }
    }
    void ReadBytes(void* destination, size_t size) { m_Cache.ReadBytes(destination, size); }
    void Align() { m_Cache.Align4(); }

    // A count or length read from the stream; a negative one, or one needing more bytes than remain,
    // is corrupt data: reported like an out-of-bounds read and answered with 0.
    int32_t ReadCount(size_t minimumElementSize)
    {
        int32_t count;
        TransferBasicData(count);
        // What the window holds is certainly left; the exact figure only for more.
        const uint64_t bytes = uint64_t(uint32_t(count)) * std::max<size_t>(minimumElementSize, 1);
        if (count < 0 || (bytes > m_Cache.BytesInWindow() && bytes > m_Cache.BytesRemaining()))
        {
            if (count != 0)
                m_Cache.ReportCorruption();
            return 0;
        }
        return count;
    }

    template<class Container>
    void TransferSTLStyleArray(Container& data, uint32_t = 0)
    {
        typedef typename Container::value_type T;
        typedef SerializeTraits<T> Traits;
        if (m_ResourceImagePending)
        {
            TransferFromResourceImage(data);
            return;
        }
        if constexpr (requires { data.owns_data(); })
        {
            // An array still pointing into a resource image is let go: reading into it would
            // overwrite the image that other objects share.
            if (!data.owns_data())
                data.clear_dealloc();
        }
        if constexpr (requires { data.set_memory_label(m_MemLabel); })
        {
            if (data.capacity() == 0)
                data.set_memory_label(m_MemLabel);
        }
        const size_t packedSize = PackedRecordStoredSize<T>();
        int32_t count = ReadCount(Traits::AllowTransferOptimization ? sizeof(T) : std::max<size_t>(packedSize, 1));
        // Arrays read as whole bytes need no constructed elements first.
        if constexpr (requires { data.resize_for_overwrite(size_t(count)); })
        {
            if (Traits::AllowTransferOptimization || packedSize != 0)
                data.resize_for_overwrite(size_t(count));
            else
                ResizeContainer(data, size_t(count));
        }
        else
            ResizeContainer(data, size_t(count));
        if (count == 0)
            return;
        if constexpr (IsPackedTransferRecord<T>())
        {
            if (packedSize != 0)
            {
                m_Cache.template ReadPackedRecords<sizeof(T)>(data.data(), size_t(count), packedSize);
                if constexpr (kSwap)
                    SwapStructElements(data);
                return;
            }
        }
        if constexpr (Traits::AllowTransferOptimization)
        {
            m_Cache.ReadBytes(data.data(), size_t(count) * sizeof(T));
            if constexpr (kSwap && Traits::IsBasicType && sizeof(T) > 1)
            {
                for (T& element : data)
                    SwapEndianBytes(element);
            }
            else if constexpr (kSwap && !Traits::IsBasicType)
            {
                // Plain structs of primitives: swap every field through their own field list.
                SwapStructElements(data);
            }
        }
        else
        {
            for (T& element : data)
                Traits::Transfer(element, Self());
        }
    }

    template<class Map>
    void TransferSTLStyleMap(Map& data, uint32_t = 0)
    {
        int32_t count = ReadCount(1);
        data.clear();
        for (int32_t i = 0; i < count && !m_Cache.IsOutOfBounds(); ++i)
        {
            std::pair<typename Map::key_type, typename Map::mapped_type> element{};
            SerializeTraits<decltype(element)>::Transfer(element, Self());
            // Stored maps come in key order: each element goes in at the end without a search.
            if constexpr (requires { data.insert(data.end(), std::move(element)); })
                data.insert(data.end(), std::move(element));
            else
                data.insert(std::move(element));
        }
    }

    template<class String>
    void TransferEngineString(String& data)
    {
        if (m_ResourceImagePending)
        {
            uint32_t size, offset;
            TransferBasicData(size);
            TransferBasicData(offset);
            m_Cache.GetResourceImageData(offset, size);
            m_ResourceImagePending = false;
            return;
        }
        int32_t length = ReadCount(1);
        data.resize(size_t(length), char(1));
        if (length != 0)
            m_Cache.ReadBytes(&data[0], size_t(length));
    }

    void TransferTypelessData(uint32_t& size, const char* = nullptr, uint32_t = 0) { size = uint32_t(ReadCount(1)); }
    void TransferTypelessDataBody(uint32_t size, void* buffer)
    {
        if (size == 0)
            return;
        if (buffer == nullptr)
            m_Cache.Skip(size);
        else
            m_Cache.ReadBytes(buffer, size);
        Align();
    }

    void TransferPPtr(int32_t& instanceID)
    {
        if (m_Flags & kReadWriteFromSerializedFile)
        {
            int32_t fileID;
            int64_t pathID;
            TransferBasicData(fileID);
            TransferBasicData(pathID);
            instanceID = ConvertFilePathIDToInstanceID(fileID, pathID);
        }
        else
        {
            int64_t pathID;
            TransferBasicData(instanceID);
            TransferBasicData(pathID);
        }
    }

protected:
    Derived& Self() { return static_cast<Derived&>(*this); }

    template<class Container>
    void SwapStructElements(Container& data);

    template<class Container>
    void TransferFromResourceImage(Container& data)
    {
        typedef typename Container::value_type T;
        uint32_t count, offset;
        TransferBasicData(count);
        TransferBasicData(offset);
        m_ResourceImagePending = false;
        if constexpr (!SerializeTraits<T>::AllowTransferOptimization)
        {
            ConvertFromResourceImage(data, count, offset);
            m_Cache.SetActiveResourceImage(nullptr);
            return;
        }
        uint64_t bytes = uint64_t(count) * sizeof(T);
        void* source = m_Cache.GetResourceImageData(offset, size_t(bytes));
        m_Cache.SetActiveResourceImage(nullptr);
        if (source == nullptr)
        {
            ResizeContainer(data, 0);
            return;
        }
        if constexpr (SerializeTraits<T>::AllowTransferOptimization && requires { data.assign_external((T*)nullptr, (T*)nullptr); })
        {
            data.clear_dealloc();
            data.assign_external(static_cast<T*>(source), static_cast<T*>(source) + count);
        }
        else if constexpr (SerializeTraits<T>::AllowTransferOptimization)
        {
            ResizeContainer(data, count);
            if (count != 0)
                std::memcpy(data.data(), source, size_t(bytes));
        }
    }

    // Records whose stored form differs from their memory form (a reference is a file and path ID
    // when stored, an instance ID in memory) cannot point into the image: they are read from the
    // image's slice into owned memory, field by field as from the stream, references resolved as
    // every reader resolves them.
    template<class Container>
    void ConvertFromResourceImage(Container& data, uint32_t count, uint32_t offset)
    {
        typedef typename Container::value_type T;
        if constexpr (requires { data.owns_data(); })
        {
            if (!data.owns_data())
                data.clear_dealloc();
        }
        const ResourceImage* image = m_Cache.GetActiveResourceImage();
        // Null (and logged) without an image in memory or with the offset outside it. Every record
        // takes at least a byte: a count larger than the rest of the image fails the same way.
        void* source = m_Cache.GetResourceImageData(offset, 0);
        if (source != nullptr && count > image->size - offset)
            source = m_Cache.GetResourceImageData(offset, count);
        if (source == nullptr)
        {
            ResizeContainer(data, 0);
            return;
        }
        const size_t available = size_t(image->size - offset);
        MemoryCacheReader slice(source, available);
        Derived reader(m_Flags, m_MemLabel);
        reader.GetCache().Init(&slice, 0, available);
        if constexpr (requires { data.set_memory_label(m_MemLabel); })
        {
            if (data.capacity() == 0)
                data.set_memory_label(m_MemLabel);
        }
        ResizeContainer(data, count);
        for (T& element : data)
        {
            SerializeTraits<T>::Transfer(element, reader);
            if (reader.GetCache().IsOutOfBounds())
                break;
        }
        // Records running past the image's end were reported by the slice's reader.
        if (reader.GetCache().IsOutOfBounds())
            ResizeContainer(data, 0);
        reader.GetCache().End();
    }

    uint32_t m_Flags;
    MemLabelIdentifier m_MemLabel;
    memory::Allocator* m_Allocator = nullptr;
    bool m_ResourceImagePending = false;
    BlockCacheReader m_Cache;
};

// Swaps the primitives of plain structs read in one block by running their field list over them.
class SwapInPlaceTransfer : public UnversionedTransfer<true, false>
{
public:
    uint32_t GetFlags() const { return 0; }
    void SetVersion(int) {}
    void Align() {}
    template<class T>
    void Transfer(T& data, const char*, uint32_t = 0) { SerializeTraits<T>::Transfer(data, *this); }
    template<class T>
    void TransferBasicData(T& data) { SwapEndianBytes(data); }
};

template<class Derived, bool kSwap>
template<class Container>
void StreamedBinaryReadBase<Derived, kSwap>::SwapStructElements(Container& data)
{
    SwapInPlaceTransfer swapper;
    for (auto& element : data)
        SerializeTraits<typename Container::value_type>::Transfer(element, swapper);
}

class ReadTransfer final : public StreamedBinaryReadBase<ReadTransfer, false>
{
public:
    using StreamedBinaryReadBase::StreamedBinaryReadBase;
};

class SwappedReadTransfer final : public StreamedBinaryReadBase<SwappedReadTransfer, true>
{
public:
    using StreamedBinaryReadBase::StreamedBinaryReadBase;
};

class WriteTransfer : public UnversionedTransfer<false, true>
{
public:
    explicit WriteTransfer(uint32_t flags = 0, int targetPlatform = -2) : m_Flags(flags), m_TargetPlatform(targetPlatform) {}

    BlockCacheWriter& GetCache() { return m_Cache; }
    uint32_t GetFlags() const { return m_Flags; }
    int GetTargetPlatform() const { return m_TargetPlatform; }
    memory::Allocator* GetAllocator() const { return m_Allocator; }
    void SetAllocator(memory::Allocator* allocator) { m_Allocator = allocator; }
    bool IsSerializingForFile() const { return (m_Flags & kReadWriteFromSerializedFile) != 0; }
    void SetVersion(int) {}

    template<class T>
    void Transfer(T& data, const char*, uint32_t metaFlags = 0)
    {
        SerializeTraits<T>::Transfer(data, *this);
        if (metaFlags & kAlignBytesFlag)
            Align();
    }
    template<class T>
    void TransferWithTypeString(T& data, const char* name, const char*, uint32_t metaFlags = 0) { Transfer(data, name, metaFlags); }

    template<class T>
    void TransferBasicData(T& data) { m_Cache.Write(data); }
    void WriteBytes(const void* source, size_t size) { m_Cache.WriteBytes(source, size); }
    void Align() { m_Cache.Align4(); }

    template<class Container>
    void TransferSTLStyleArray(Container& data, uint32_t = 0)
    {
        typedef typename Container::value_type T;
        int32_t count = int32_t(data.size());
        m_Cache.Write(count);
        if constexpr (SerializeTraits<T>::AllowTransferOptimization)
        {
            if (count != 0)
                m_Cache.WriteBytes(data.data(), size_t(count) * sizeof(T));
        }
        else
        {
            for (T& element : data)
                SerializeTraits<T>::Transfer(element, *this);
        }
    }
    template<class Map>
    void TransferSTLStyleMap(Map& data, uint32_t = 0)
    {
        int32_t count = int32_t(data.size());
        m_Cache.Write(count);
        for (auto& element : data)
        {
            std::pair<typename Map::key_type, typename Map::mapped_type> copy(element.first, element.second);
            SerializeTraits<decltype(copy)>::Transfer(copy, *this);
        }
    }
    template<class String>
    void TransferEngineString(String& data)
    {
        int32_t length = int32_t(data.size());
        m_Cache.Write(length);
        for (char c : data)
            m_Cache.WriteChar(c);
    }
    void TransferTypelessData(uint32_t& size, const char* = nullptr, uint32_t = 0) { m_Cache.Write(size); }
    void TransferTypelessDataBody(uint32_t size, const void* buffer)
    {
        if (size == 0)
            return;
        m_Cache.WriteBytes(buffer, size);
        Align();
    }
    void TransferPPtr(int32_t& instanceID)
    {
        int32_t fileID = instanceID;
        int64_t pathID = 0;
        if (m_Flags & kReadWriteFromSerializedFile)
            ConvertInstanceIDToFilePathID(instanceID, fileID, pathID);
        m_Cache.Write(fileID);
        m_Cache.Write(pathID);
    }

private:
    uint32_t m_Flags;
    int m_TargetPlatform;
    memory::Allocator* m_Allocator = nullptr;
    BlockCacheWriter m_Cache;
};
