#pragma once
// Reads data written by another version of a class, guided by the type tree stored with the data:
// fields are matched by name (and by registered old names), unknown stored fields are stepped over,
// fields of another stored type are converted by registered conversion functions, and fields that
// are not stored keep their defaults.
#include <cstring>
#include <type_traits>

#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/PackedRecord.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

class TolerantReadTransfer;
class RenamedFieldRegistry;

// Reads the stored value at the current field's position and stores it converted; answers true.
typedef bool (*ConversionFunction)(void* data, TolerantReadTransfer& transfer);

void RegisterConverter(const char* storedType, const char* requestedType, ConversionFunction function);
ConversionFunction FindConverter(const char* storedType, const char* requestedType);
void ClearConverters();
// The 75 conversions between the numeric types (float/double/int and the integer family).
void RegisterBuiltinConverters();

// Old field names by (type name, new field name).
class RenamedFieldRegistry
{
public:
    RenamedFieldRegistry();
    ~RenamedFieldRegistry();
    RenamedFieldRegistry(const RenamedFieldRegistry&) = delete;
    RenamedFieldRegistry& operator=(const RenamedFieldRegistry&) = delete;

    void Register(const char* typeName, const char* oldName, const char* newName);
    // True when oldName is registered as an old name of (typeName, newName).
    bool IsOldName(const char* typeName, const char* newName, const char* oldName) const;
    bool HasEntry(const char* typeName, const char* newName) const;

private:
    struct Impl;
    Impl* m_Impl;
};

// The engine-wide registry, holding the engine's own renames from the first use on.
RenamedFieldRegistry& GetRenamedFieldRegistry();
void RegisterRenamedField(const char* typeName, const char* oldName, const char* newName);

// Whether the tolerant read compares stored and requested type names of a field (containers and
// strings may legitimately be stored under another container name).
template<class T>
struct TolerantMatchAnyType
{
    static constexpr bool value = false;
};
template<class T, class A>
struct TolerantMatchAnyType<std::vector<T, A>> { static constexpr bool value = true; };
template<class T, size_t A>
struct TolerantMatchAnyType<dynamic_array<T, A>> { static constexpr bool value = true; };
template<class C, class A>
struct TolerantMatchAnyType<std::basic_string<char, C, A>> { static constexpr bool value = true; };
template<class K, class V, class C, class A>
struct TolerantMatchAnyType<std::map<K, V, C, A>> { static constexpr bool value = true; };
template<class K, class V, class C, class A>
struct TolerantMatchAnyType<std::multimap<K, V, C, A>> { static constexpr bool value = true; };

class TolerantReadTransfer
{
public:
    enum FieldResult
    {
        kNotFound = 0,
        kFoundDescend = 1,
        kFoundFixedSize = 2,
        kFoundOtherType = -1,
    };

    TolerantReadTransfer();
    TolerantReadTransfer(const TolerantReadTransfer&) = delete;
    TolerantReadTransfer& operator=(const TolerantReadTransfer&) = delete;

    // The stored tree's root, the object's data range and the flags; the caller then initialises the
    // cache on the range (GetCache().Init).
    void SetupRead(TypeTreeIterator storedRoot, size_t start, size_t byteSize, uint32_t flags, MemLabelIdentifier label);

    BlockCacheReader& GetCache() { return m_Cache; }
    uint32_t GetFlags() const { return m_Flags; }
    MemLabelIdentifier GetMemLabel() const { return m_MemLabel; }
    memory::Allocator* GetAllocator() const { return m_Allocator; }
    void SetAllocator(memory::Allocator* allocator) { m_Allocator = allocator; }
    bool ConvertEndianess() const { return (m_Flags & kSwapEndianess) != 0; }
    static constexpr bool IsReading() { return true; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsBuildingTypeTree() { return false; }
    static constexpr bool IsRemapPPtrTransfer() { return false; }
    bool IsSerializingForFile() const { return (m_Flags & kReadWriteFromSerializedFile) != 0; }
    void SetRenamedFieldRegistry(RenamedFieldRegistry* registry) { m_OwnRenames = registry; }
    bool DidReadLastField() const { return m_DidReadLastField; }

    int BeginField(const char* name, const char* typeName, ConversionFunction* converter, bool matchAnyType);
    void EndField();
    // 1 with the stored element count in size, or 0 when the container is not stored.
    int BeginArray(const char* name, const char* typeName, int32_t& size);
    void EndArray();

    void SetVersion(int version);
    bool IsCurrentVersion() const;
    bool IsVersion(int version) const;
    bool IsOldVersion(int version) const;
    bool IsVersionSmallerOrEqual(int version) const { return IsOldVersion(version); }
    void SetCurrentTypeName(const char* typeName);
    void Align() {}

    // The current field's stored node and data position (for conversion functions).
    TypeTreeIterator GetCurrentStoredNode() const;
    size_t GetCurrentPosition() const;
    // The element the next "data" lookup of the innermost array finds (a probe of the first
    // element moves it on; reading element by element then starts again at 0).
    void SetArrayElementIndex(int32_t index) { m_Arrays.back().nextIndex = index; }
    // Reading a sequence by position: the open element field (found with kFoundFixedSize) moves to
    // element index of elements stride bytes apart from base, and the array's element index follows.
    void MoveToFixedSizeElement(size_t base, size_t stride, size_t index)
    {
        FieldFrame& f = m_Fields.back();
        f.position = base + stride * index;
        f.resume = f.node.FirstChild();
        f.resumePosition = f.position;
        SetArrayElementIndex(int32_t(index) + 1);
    }
    // Reads a primitive at a position, reversed under the swap flag.
    template<class T>
    void ReadStored(T& value, size_t position)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            // A stored bool is a byte; any value but 0 reads as true.
            uint8_t byte = 0;
            m_Cache.ReadAt(byte, position);
            value = byte != 0;
        }
        else
        {
            m_Cache.ReadAt(value, position);
            if (m_Flags & kSwapEndianess)
                SwapEndianBytes(value);
        }
    }

    template<class T>
    void Transfer(T& data, const char* name, uint32_t = 0)
    {
        TransferWithTypeString(data, name, SerializeTraits<T>::GetTypeString());
    }
    template<class T>
    void TransferWithTypeString(T& data, const char* name, const char* typeName, uint32_t = 0)
    {
        ConversionFunction converter = nullptr;
        int result = BeginField(name, typeName, &converter, TolerantMatchAnyType<T>::value);
        if (result == kNotFound)
            return;
        if (result == kFoundOtherType)
        {
            if (converter != nullptr)
                converter(&data, *this);
        }
        else if (!ReadWholeIfStoredAsRequested(data))
            SerializeTraits<T>::Transfer(data, *this);
        EndField();
    }

    template<class T>
    void TransferBasicData(T& data) { ReadStored(data, GetCurrentPosition()); }

    template<class Container>
    void TransferSTLStyleArray(Container& data, uint32_t = 0)
    {
        int32_t size = int32_t(data.size());
        if (!BeginArray(ArrayName(), ArrayName(), size))
            return;
        if constexpr (requires { data.set_memory_label(m_MemLabel); })
        {
            if (data.capacity() == 0)
                data.set_memory_label(m_MemLabel);
        }
        ResizeContainer(data, size_t(size));
        if (size > 0)
            TransferArrayElements(data.data(), size_t(size));
        EndArray();
    }
    template<class Map>
    void TransferSTLStyleMap(Map& data, uint32_t = 0)
    {
        int32_t size = int32_t(data.size());
        if (!BeginArray(ArrayName(), ArrayName(), size))
            return;
        data.clear();
        for (int32_t i = 0; i < size && !m_Cache.IsOutOfBounds(); ++i)
        {
            std::pair<typename Map::key_type, typename Map::mapped_type> element{};
            Transfer(element, DataName());
            // Stored maps come in key order: each element goes in at the end without a search.
            if constexpr (requires { data.insert(data.end(), std::move(element)); })
                data.insert(data.end(), std::move(element));
            else
                data.insert(std::move(element));
        }
        EndArray();
    }
    template<class String>
    void TransferEngineString(String& data)
    {
        int32_t size = int32_t(data.size());
        if (!BeginArray(ArrayName(), ArrayName(), size))
            return;
        data.resize(size_t(size), char(1));
        if (size > 0)
            TransferArrayElements(&data[0], size_t(size));
        EndArray();
    }
    void TransferTypelessData(uint32_t& size, const char* name, uint32_t = 0);
    void TransferTypelessDataBody(uint32_t size, void* buffer);
    void TransferPPtr(int32_t& instanceID);

    // Steps over one stored field: its data length from the position (counts are read from the data).
    size_t SkipStoredField(TypeTreeIterator node, size_t position);

private:
    struct FieldFrame
    {
        TypeTreeIterator node;
        const char* requestedType;
        size_t position;
        int version;
        TypeTreeIterator resume;
        size_t resumePosition;
    };
    struct ArrayFrame
    {
        int32_t nextIndex;
        int64_t cachedPosition;
        int32_t cachedIndex;
    };

    static const char* ArrayName();
    static const char* DataName();
    static bool IsFixedSize(const TypeTreeNode& node)
    {
        return node.m_ByteSize != -1 && (node.m_MetaFlag & (kAlignBytesFlag | kAnyChildUsesAlignBytesFlag)) == 0;
    }
    bool MatchesName(const FieldFrame& frame, TypeTreeIterator child, const char* name, bool renames) const;
    size_t DataEnd() const { return m_Start + m_ByteSize; }

    template<class T>
    void TransferArrayElements(T* elements, size_t count)
    {
        ConversionFunction converter = nullptr;
        int result = BeginField(DataName(), SerializeTraits<T>::GetTypeString(), &converter, TolerantMatchAnyType<T>::value);
        if (result == kNotFound)
            return;
        FieldFrame& frame = m_Fields.back();
        size_t base = frame.position;
        size_t stride = size_t(frame.node.ByteSize());
        m_Arrays.back().nextIndex = 0;
        if (result == kFoundFixedSize)
        {
            if constexpr (SerializeTraits<T>::IsBasicType)
            {
                if (stride == sizeof(T) && (sizeof(T) == 1 || !(m_Flags & kSwapEndianess)))
                {
                    // Same stored layout: one bounds-checked copy.
                    m_Cache.ReadAtSlow(elements, base, count * sizeof(T));
                    m_Arrays.back().nextIndex = int32_t(count);
                    EndField();
                    return;
                }
            }
            if constexpr (!SerializeTraits<T>::IsBasicType && (SerializeTraits<T>::AllowTransferOptimization || IsPackedTransferRecord<T>()))
            {
                // Elements stored exactly as this version lays them out: copied whole, without
                // matching their fields one by one.
                const size_t storedSize = SerializeTraits<T>::AllowTransferOptimization ? sizeof(T) : PackedRecordStoredSize<T>();
                if (storedSize != 0 && stride == storedSize && !(m_Flags & kSwapEndianess) && StoredAsRequested<T>(frame.node))
                {
                    m_Cache.ReadStridedAt(elements, base, count, storedSize, sizeof(T));
                    m_Arrays.back().nextIndex = int32_t(count);
                    EndField();
                    return;
                }
            }
            for (size_t i = 0; i < count; ++i)
            {
                MoveToFixedSizeElement(base, stride, i);
                SerializeTraits<T>::Transfer(elements[i], *this);
                if (m_Cache.IsOutOfBounds())
                    break;
            }
            EndField();
            return;
        }
        EndField();
        for (size_t i = 0; i < count; ++i)
        {
            Transfer(elements[i], DataName());
            if (m_Cache.IsOutOfBounds())
                break;
        }
    }

    // Whether a stored node is laid out as this version lays out T: T's type tree is built once, and
    // the answer is remembered by the stored tree, so each file's tree is compared once per type.
    struct RequestedLayout
    {
        const TypeTree* tree;
        uint32_t id;
    };
    template<class T>
    static bool StoredAsRequested(TypeTreeIterator stored)
    {
        static const RequestedLayout requested = [] {
            TypeTree* tree = new TypeTree();
            T sample = T();
            TypeTreeBuildTransfer build(*tree, 0);
            build.Transfer(sample, DataName());
            return RequestedLayout{tree, NewTypeTreeLayoutID()};
        }();
        return StoredLayoutMatches(stored, requested.tree->Root(), requested.id);
    }
    static bool StoredLayoutMatches(TypeTreeIterator stored, TypeTreeIterator requested, uint32_t layout);

    // A field whose stored layout is this version's: read whole by the streamed reader from its
    // position, instead of matching its fields one by one. Answers false when it was not.
    template<class T>
    bool ReadWholeIfStoredAsRequested(T& data)
    {
        if constexpr (!SerializeTraits<T>::IsBasicType && std::is_default_constructible_v<T>)
        {
            FieldFrame& frame = m_Fields.back();
            if (m_Cache.IsOutOfBounds() || frame.node.FirstChild().IsNull() || frame.position > DataEnd() || !StoredAsRequested<T>(frame.node))
                return false;
            size_t end;
            if (m_Flags & kSwapEndianess)
                end = ReadWholeWith<SwappedReadTransfer>(data, frame.position);
            else
                end = ReadWholeWith<ReadTransfer>(data, frame.position);
            ContinueAfterWholeField(end);
            return true;
        }
        else
            return false;
    }
    template<class Reader, class T>
    size_t ReadWholeWith(T& data, size_t position)
    {
        m_Cache.Release();
        Reader reader(m_Flags, m_MemLabel);
        reader.SetAllocator(m_Allocator);
        reader.GetCache().Init(m_Cache.GetReader(), position, DataEnd() - position);
        SerializeTraits<T>::Transfer(data, reader);
        const bool outOfBounds = reader.GetCache().IsOutOfBounds();
        const size_t end = reader.GetCache().End();
        // The reader has reported it; later reads here yield zeros as after any corruption.
        if (outOfBounds)
            m_Cache.SetOutOfBounds();
        return end;
    }
    // The next field is looked for from the end of the one read whole.
    void ContinueAfterWholeField(size_t end);

    uint32_t m_Flags;
    MemLabelIdentifier m_MemLabel;
    BlockCacheReader m_Cache;
    size_t m_Start;
    size_t m_ByteSize;
    TypeTreeIterator m_Root;
    dynamic_array<FieldFrame> m_Fields;
    dynamic_array<ArrayFrame> m_Arrays;
    bool m_DidReadLastField;
    RenamedFieldRegistry* m_OwnRenames;
    size_t m_TypelessPosition;
    memory::Allocator* m_Allocator = nullptr;
};

// The wrapper of the object's tolerant-read slot: opens "Base" typed by the class name.
template<class ObjectType, class Body>
void TransferBaseTolerantRead(TolerantReadTransfer& transfer, ObjectType& object, Body&& body)
{
    ConversionFunction converter = nullptr;
    int result = transfer.BeginField(GetCommonStringBlock() + 55, object.GetClassName(), &converter, true);
    if (result == TolerantReadTransfer::kNotFound)
        return;
    if (result == TolerantReadTransfer::kFoundOtherType)
    {
        if (converter != nullptr)
            converter(&object, transfer);
    }
    else
        body(transfer);
    transfer.EndField();
}
