#include "Runtime/Memory/ZorvoDefaultAllocator.h"

#include <cstring>

#include "Runtime/Utilities/Log.h"

namespace
{
// Said once: the pointers are still recorded (outside the tree), so nothing is lost.
std::atomic<bool> g_WindowsReported{false};

void ReportWindowsExhausted()
{
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer's allocator serves each size class from its own region tens of gigabytes
    // apart, so any process runs past the five windows at once: the report would only describe the
    // sanitizer's address layout, not this program's memory. Pointers are still recorded exactly.
    return;
#else
    if (!g_WindowsReported.exchange(true))
        LogMessage("Using memoryadresses from more that 16GB of memory", 0, "", 0, kModeError, 0);
#endif
}
}

template<class LLAllocator>
ZorvoDefaultAllocator<LLAllocator>::ZorvoDefaultAllocator(const char* name) : BaseAllocator(name), m_Registry(&m_OverheadBytes)
{
}

template<class LLAllocator>
ZorvoDefaultAllocator<LLAllocator>::~ZorvoDefaultAllocator()
{
}

template<class LLAllocator>
bool ZorvoDefaultAllocator<LLAllocator>::RegisterLocked(void* ptr, size_t size)
{
    m_UsedBytes += size;
    m_OverheadBytes += kAllocationOverhead;
    m_ReservedBytes += size + kAllocationOverhead;
    ++m_AllocationCount;
    UpdatePeak();
    return m_Registry.Insert(ptr);
}

template<class LLAllocator>
void ZorvoDefaultAllocator<LLAllocator>::UnregisterLocked(void* ptr, size_t size)
{
    m_UsedBytes -= size;
    m_OverheadBytes -= kAllocationOverhead;
    m_ReservedBytes -= size + kAllocationOverhead;
    --m_AllocationCount;
    m_Registry.Remove(ptr);
}

template<class LLAllocator>
void* ZorvoDefaultAllocator<LLAllocator>::Allocate(size_t size, int align)
{
    void* raw = LLAllocator::Malloc(AlignedHeader::RawSize(size, align));
    if (raw == nullptr)
        return nullptr;
    void* ptr = AlignedHeader::Write(raw, size, align);
    bool registered;
    {
        AllocatorLock::AutoLock lock(m_Mutex);
        registered = RegisterLocked(ptr, size);
    }
    if (!registered)
        ReportWindowsExhausted();
    return ptr;
}

template<class LLAllocator>
void ZorvoDefaultAllocator<LLAllocator>::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    size_t size = AlignedHeader::GetSize(ptr);
    {
        AllocatorLock::AutoLock lock(m_Mutex);
        UnregisterLocked(ptr, size);
    }
    LLAllocator::Free(AlignedHeader::GetRaw(ptr), AlignedHeader::RawSize(size, 16));
}

template<class LLAllocator>
bool ZorvoDefaultAllocator<LLAllocator>::TryDeallocate(void* ptr)
{
    if (ptr == nullptr)
        return false;
    size_t size;
    {
        AllocatorLock::AutoLock lock(m_Mutex);
        if (!m_Registry.Remove(ptr))
            return false;
        size = AlignedHeader::GetSize(ptr);
        m_UsedBytes -= size;
        m_OverheadBytes -= kAllocationOverhead;
        m_ReservedBytes -= size + kAllocationOverhead;
        --m_AllocationCount;
    }
    LLAllocator::Free(AlignedHeader::GetRaw(ptr), AlignedHeader::RawSize(size, 16));
    return true;
}

template<class LLAllocator>
void* ZorvoDefaultAllocator<LLAllocator>::Reallocate(void* ptr, size_t size, int align)
{
    if (ptr == nullptr)
        return Allocate(size, align);
    size_t oldSize = AlignedHeader::GetSize(ptr);
    void* oldRaw = AlignedHeader::GetRaw(ptr);
    size_t oldGap = (size_t)((char*)ptr - 8 - (char*)oldRaw);
    {
        AllocatorLock::AutoLock lock(m_Mutex);
        UnregisterLocked(ptr, oldSize);
    }
    void* raw = LLAllocator::Realloc(oldRaw, AlignedHeader::RawSize(size, align), AlignedHeader::RawSize(oldSize, align));
    if (raw == nullptr)
    {
        // the old block is untouched: count and record it again
        bool registered;
        {
            AllocatorLock::AutoLock lock(m_Mutex);
            registered = RegisterLocked(ptr, oldSize);
        }
        if (!registered)
            ReportWindowsExhausted();
        return nullptr;
    }
    size_t gap = AlignedHeader::Gap(raw, align);
    if (gap != oldGap)
    {
        size_t keep = oldSize < size ? oldSize : size;
        memmove((char*)raw + gap + 8, (char*)raw + oldGap + 8, keep);
    }
    void* result = AlignedHeader::Write(raw, size, align);
    bool registered;
    {
        AllocatorLock::AutoLock lock(m_Mutex);
        registered = RegisterLocked(result, size);
    }
    if (!registered)
        ReportWindowsExhausted();
    return result;
}

template<class LLAllocator>
bool ZorvoDefaultAllocator<LLAllocator>::Contains(const void* ptr)
{
    AllocatorLock::AutoLock lock(m_Mutex);
    return m_Registry.Contains(ptr);
}

template<class LLAllocator>
size_t ZorvoDefaultAllocator<LLAllocator>::GetPtrSize(const void* ptr)
{
    return AlignedHeader::GetSize(ptr);
}

template class ZorvoDefaultAllocator<LowLevelAllocator>;
