#pragma once
// Relocatable records: offset pointers, arrays and fixed-capacity arrays whose links are relative
// to their own address, so a record graph written into one block stays valid wherever the block is
// copied. Their transfers take new storage from the transfer's allocator.
#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>

#include "Runtime/Animation/Core/AnimationAllocator.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Serialization/SerializeTraits.h"

class BlobWrite;
class BlobSize;

// In a blob record's body: its type name; it holds no object references.
#define DECLARE_BLOB_SERIALIZE(TypeName)                                                             \
public:                                                                                              \
    static const char* GetTypeString() { return #TypeName; }                                         \
    static constexpr bool kAllowTransferOptimization = false;                                        \
    static constexpr bool kMightContainPPtr = false;

// A pointer stored as the signed distance from its own address (0 = null), followed by a word kept
// for the layout of the stored form. Resolving never writes: constants are shared by jobs.
template<class T>
class OffsetPtr
{
public:
    typedef T value_type;

    OffsetPtr() = default;
    // A copy of a record keeps its links only together with their targets: copy whole blocks.
    OffsetPtr(const OffsetPtr&) = delete;
    OffsetPtr& operator=(const OffsetPtr&) = delete;
    OffsetPtr& operator=(T* target)
    {
        Set(target);
        return *this;
    }

    void Set(T* target)
    {
        m_Offset = target != nullptr ? reinterpret_cast<const char*>(target) - reinterpret_cast<const char*>(this) : 0;
    }
    void Reset() { m_Offset = 0; }
    bool IsNull() const { return m_Offset == 0; }
    explicit operator bool() const { return m_Offset != 0; }
    T* Get() const
    {
        // Through an integer: the target is another object, not a part of this pointer, and GCC's
        // optimizer otherwise takes a write through it for one past this pointer's 8 bytes.
        return m_Offset == 0 ? nullptr : reinterpret_cast<T*>(reinterpret_cast<uintptr_t>(this) + uintptr_t(m_Offset));
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    T& operator[](size_t index) const { return Get()[index]; }
    int64_t GetOffset() const { return m_Offset; }

private:
    int64_t m_Offset = 0;
    uint64_t m_CacheWord = 0;
};

// A counted array: the count, then at the next 8-byte boundary the pointer to count elements.
template<class T>
struct BlobArray
{
    typedef T value_type;
    uint32_t m_Count = 0;
    OffsetPtr<T> m_Data;

    uint32_t size() const { return m_Count; }
    bool empty() const { return m_Count == 0; }
    T* data() const { return m_Data.Get(); }
    T* begin() const { return m_Data.Get(); }
    T* end() const { return m_Data.Get() + m_Count; }
    T& operator[](size_t index) const { return m_Data.Get()[index]; }
    // New storage for count default elements from the allocator; the old storage is not given back.
    bool Allocate(memory::Allocator& allocator, uint32_t count)
    {
        if (count == 0)
        {
            m_Count = 0;
            m_Data.Reset();
            return true;
        }
        T* p = memory::AllocateArray<T>(allocator, count);
        if (p == nullptr)
            return false;
        m_Data.Set(p);
        m_Count = count;
        return true;
    }
};

// A fixed number of elements stored inline; stored as an array whose size is the capacity.
template<class T, uint32_t N>
struct StaticArray
{
    typedef T value_type;
    static constexpr uint32_t kCapacity = N;
    T m_Data[N]{};

    static constexpr uint32_t size() { return N; }
    T* data() { return m_Data; }
    const T* data() const { return m_Data; }
    T* begin() { return m_Data; }
    T* end() { return m_Data + N; }
    const T* begin() const { return m_Data; }
    const T* end() const { return m_Data + N; }
    T& operator[](size_t index) { return m_Data[index]; }
    const T& operator[](size_t index) const { return m_Data[index]; }
};

namespace blob_detail
{
// Logs that a stored array or pointee could not be given storage (no allocator, or refused).
void ReportNoStorage(const char* what);
// Logs that a fixed-capacity array dropped stored elements beyond its capacity.
void ReportStaticArraySurplus(uint32_t stored, uint32_t capacity);

// The framework's array transfers run over this view; resizing takes storage from the transfer's
// allocator. When no storage can be had the elements are read into scratch memory and dropped.
template<class T>
struct CountedArrayView
{
    typedef T value_type;
    typedef T* iterator;
    uint32_t& count;
    OffsetPtr<T>& pointer;
    memory::Allocator* allocator;
    // Elements read without storage of their own go here and are dropped (records need not be
    // copyable, so they are made in place); made only then.
    std::optional<memory::ChainedAllocator> scratchBlocks;
    T* scratch = nullptr;
    size_t scratchCount = 0;
    bool failed = false;

    CountedArrayView(uint32_t& c, OffsetPtr<T>& p, memory::Allocator* a) : count(c), pointer(p), allocator(a) {}
    size_t size() const { return failed ? scratchCount : count; }
    T* data() { return failed ? scratch : pointer.Get(); }
    T* begin() { return data(); }
    T* end() { return data() + size(); }
    void resize(size_t n) { Resize(n, false); }
    // For a reader about to overwrite every stored byte of every element: plain records are not
    // constructed first.
    void resize_for_overwrite(size_t n) { Resize(n, std::is_trivially_copyable_v<T>); }
    void Resize(size_t n, bool uninitialized)
    {
        if (n == count && (n == 0 || !pointer.IsNull()))
            return;
        if (n == 0)
        {
            count = 0;
            pointer.Reset();
            return;
        }
        T* p = nullptr;
        if (allocator != nullptr && n <= UINT32_MAX)
            p = uninitialized ? memory::AllocateArrayUninitialized<T>(*allocator, n) : memory::AllocateArray<T>(*allocator, n);
        if (p == nullptr)
        {
            ReportNoStorage("array");
            failed = true;
            scratch = memory::AllocateArray<T>(scratchBlocks.emplace(), n);
            scratchCount = scratch != nullptr ? n : 0;
            return;
        }
        pointer.Set(p);
        count = uint32_t(n);
    }
    void Finish()
    {
        if (failed)
        {
            count = 0;
            pointer.Reset();
        }
    }
};

template<class T, uint32_t N>
struct StaticArrayView
{
    typedef T value_type;
    typedef T* iterator;
    StaticArray<T, N>& array;
    dynamic_array<T> scratch;
    size_t stored = N;

    explicit StaticArrayView(StaticArray<T, N>& a) : array(a), scratch(kMemAnimation) {}
    size_t size() const { return stored; }
    T* data() { return stored > N ? scratch.data() : array.m_Data; }
    T* begin() { return data(); }
    T* end() { return data() + stored; }
    void resize(size_t n)
    {
        stored = n;
        if (n > N)
            scratch.resize_initialized(n);
    }
    void Finish()
    {
        if (stored > N)
        {
            for (uint32_t i = 0; i < N; ++i)
                array.m_Data[i] = scratch[i];
            ReportStaticArraySurplus(uint32_t(stored), N);
        }
    }
};

template<class TransferFunction>
memory::Allocator* TransferAllocator(TransferFunction& transfer)
{
    if constexpr (requires { transfer.GetAllocator(); })
        return transfer.GetAllocator();
    else
        return nullptr;
}

// countShared: the count belongs to an array transferred before (it is not stored in the blob again).
template<class T, class TransferFunction>
void TransferCountedArray(uint32_t& count, OffsetPtr<T>& pointer, TransferFunction& transfer, bool countShared = false)
{
    if constexpr (std::is_same_v<TransferFunction, BlobSize>)
    {
        if (!countShared)
            transfer.AddValue(4, 4);
        transfer.AddPointer();
    }
    else if constexpr (std::is_same_v<TransferFunction, BlobWrite>)
    {
        if (!countShared)
            transfer.TransferBasicData(count);
        transfer.BeginPointer(count != 0, alignof(T));
        if (count != 0)
        {
            transfer.ReserveData(size_t(count) * sizeof(T), pointer.Get(), alignof(T));
            T* elements = pointer.Get();
            for (uint32_t i = 0; i < count; ++i)
                transfer.TransferArrayElement(elements[i]);
            transfer.PopBlock();
        }
    }
    else
    {
        CountedArrayView<T> view(count, pointer, TransferAllocator(transfer));
        transfer.TransferSTLStyleArray(view);
        view.Finish();
    }
}
} // namespace blob_detail

// A count and a pointer that are separate fields of a record, transferred as one array ("vector").
// Several arrays may share one count: the later ones pass countShared.
template<class T>
struct BlobArrayRef
{
    uint32_t& count;
    OffsetPtr<T>& pointer;
    bool countShared = false;
};

template<class T>
struct SerializeTraits<BlobArrayRef<T>>
{
    static const char* GetTypeString() { return CommonString::gLiteral_vector; }
    static constexpr bool IsBasicType = false;
    static constexpr bool AllowTransferOptimization = false;
    static constexpr bool MightContainPPtr = false;
    // Visited in place by the blob transfers: its fields are the record's own.
    static constexpr bool kBlobTransparent = true;
    template<class TransferFunction>
    static void Transfer(BlobArrayRef<T>& data, TransferFunction& transfer)
    {
        blob_detail::TransferCountedArray(data.count, data.pointer, transfer, data.countShared);
    }
};

// Transfers a separate count and pointer as the array field name.
template<class T, class TransferFunction>
void TransferBlobArray(uint32_t& count, OffsetPtr<T>& pointer, const char* name, TransferFunction& transfer, bool countShared = false)
{
    BlobArrayRef<T> ref{count, pointer, countShared};
    transfer.Transfer(ref, name);
}

template<class T>
struct SerializeTraits<OffsetPtr<T>>
{
    static const char* GetTypeString() { return "OffsetPtr"; }
    static constexpr bool IsBasicType = false;
    static constexpr bool AllowTransferOptimization = false;
    static constexpr bool MightContainPPtr = false;
    template<class TransferFunction>
    static void Transfer(OffsetPtr<T>& data, TransferFunction& transfer)
    {
        if constexpr (std::is_same_v<TransferFunction, BlobSize>)
            transfer.AddPointer();
        else if constexpr (std::is_same_v<TransferFunction, BlobWrite>)
        {
            transfer.BeginPointer(!data.IsNull(), alignof(T));
            if (!data.IsNull())
                transfer.Transfer(*data, "data");
        }
        else if constexpr (TransferFunction::IsBuildingTypeTree() || TransferFunction::IsWriting())
        {
            if (data.IsNull())
            {
                // Stored as a default record; the record itself is not changed.
                T sample{};
                transfer.Transfer(sample, "data");
            }
            else
                transfer.Transfer(*data, "data");
        }
        else if constexpr (TransferFunction::IsReading())
        {
            if (data.IsNull())
            {
                memory::Allocator* allocator = blob_detail::TransferAllocator(transfer);
                T* pointee = allocator != nullptr ? memory::AllocateDefault<T>(*allocator) : nullptr;
                if (pointee == nullptr)
                {
                    blob_detail::ReportNoStorage("record");
                    T sample{};
                    transfer.Transfer(sample, "data");
                    return;
                }
                data.Set(pointee);
            }
            transfer.Transfer(*data, "data");
        }
    }
};

template<class T>
struct SerializeTraits<BlobArray<T>>
{
    static const char* GetTypeString() { return CommonString::gLiteral_vector; }
    static constexpr bool IsBasicType = false;
    static constexpr bool AllowTransferOptimization = false;
    static constexpr bool MightContainPPtr = false;
    template<class TransferFunction>
    static void Transfer(BlobArray<T>& data, TransferFunction& transfer)
    {
        blob_detail::TransferCountedArray(data.m_Count, data.m_Data, transfer);
    }
};

template<class T, uint32_t N>
struct SerializeTraits<StaticArray<T, N>>
{
    static const char* GetTypeString() { return "staticvector"; }
    static constexpr bool IsBasicType = false;
    static constexpr bool AllowTransferOptimization = false;
    static constexpr bool MightContainPPtr = false;
    template<class TransferFunction>
    static void Transfer(StaticArray<T, N>& data, TransferFunction& transfer)
    {
        if constexpr (std::is_same_v<TransferFunction, BlobSize> || std::is_same_v<TransferFunction, BlobWrite>)
        {
            for (uint32_t i = 0; i < N; ++i)
                transfer.Transfer(data.m_Data[i], "data");
        }
        else
        {
            blob_detail::StaticArrayView<T, N> view(data);
            transfer.TransferSTLStyleArray(view);
            view.Finish();
        }
    }
};
