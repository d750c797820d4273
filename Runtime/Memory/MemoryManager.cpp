#include "Runtime/Memory/MemoryManager.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

#include "Runtime/Memory/TempString.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Utilities/Log.h"

// First stage: every label is served by the C library so that the interface is usable; the label
// table and the engine's allocators follow.

namespace
{
alignas(64) unsigned char g_ManagerStorage[sizeof(MemoryManager)];
MemoryManager* g_Manager = nullptr;

int RoundAlignment(int align)
{
    return ((align - 1) | 15) + 1;
}

void* SystemAllocate(size_t size, int align)
{
    if (align <= 16)
        return malloc(size);
    void* ptr = nullptr;
    if (posix_memalign(&ptr, (size_t)align, size) != 0)
        return nullptr;
    return ptr;
}
}

MemoryManager::MemoryManager()
    : m_Allocators{}, m_NumAllocators(0), m_BootstrapAllocator(nullptr), m_ThreadTempAllocator(nullptr),
      m_AllocatorsCreated(false), m_InService(false), m_Labels{}, m_CustomFreeHead(0)
{
    for (int i = 0; i < kMemCustomAllocatorSlots; ++i)
        m_CustomAllocators[i] = (uintptr_t)(i + 1);
}

MemoryManager& GetMemoryManager()
{
    if (g_Manager == nullptr)
    {
        RecordMainThreadIfUnset();
        g_Manager = new (g_ManagerStorage) MemoryManager();
    }
    return *g_Manager;
}

void* MemoryManager::Allocate(size_t size, int align, MemLabelIdentifier label, int options, const char* file, int line)
{
    if (size == 0)
        size = 1;
    align = RoundAlignment(align);
    void* ptr = SystemAllocate(size, align);
    if (ptr == nullptr && (options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
        ReportOutOfMemory(size, align, label, line, file);
    return ptr;
}

void* MemoryManager::Reallocate(void* ptr, size_t size, int align, MemLabelIdentifier label, int options, const char* file, int line)
{
    if (ptr == nullptr)
        return Allocate(size, align, label, options, file, line);
    if (size == 0)
    {
        Deallocate(ptr, label);
        return nullptr;
    }
    align = RoundAlignment(align);
    void* result;
    if (align <= 16)
        result = realloc(ptr, size);
    else
    {
        result = SystemAllocate(size, align);
        if (result != nullptr)
        {
            size_t oldSize = malloc_usable_size(ptr);
            memcpy(result, ptr, oldSize < size ? oldSize : size);
            free(ptr);
        }
    }
    if (result == nullptr && (options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
        ReportOutOfMemory(size, align, label, line, file);
    return result;
}

void MemoryManager::Deallocate(void* ptr, MemLabelIdentifier)
{
    free(ptr);
}

void MemoryManager::ThreadInitialize(size_t) {}
void MemoryManager::ThreadCleanup() {}
void MemoryManager::FrameMaintenance(bool) {}
void MemoryManager::ThreadFrameMaintenance() {}
void MemoryManager::ResizeThreadStack(size_t) {}
size_t MemoryManager::GetTotalReservedMemory() { return 0; }
BaseAllocator* MemoryManager::GetAllocatorForLabel(MemLabelIdentifier) { return nullptr; }
BaseAllocator* MemoryManager::FindOwner(const void*) { return nullptr; }
MemLabelIdentifier MemoryManager::AddCustomAllocator(BaseAllocator*) { return -1; }
void MemoryManager::RemoveCustomAllocator(MemLabelIdentifier) {}

void MemoryManager::AppendMemoryOverview(TempString& text)
{
    text += "Memory overview\n\n";
}

void ReportOutOfMemory(size_t size, int align, MemLabelIdentifier label, int line, const char* file)
{
    TempString text;
    text.reserve(30720);
    text += "Could not allocate memory: System out of memory!\n";
    text += FormatToTempString("Trying to allocate: %zuB with %d alignment. MemoryLabel: %s\n", size, align, GetMemLabelName(label));
    text += FormatToTempString("Allocation happend at: Line:%d in %s\n", line, file ? file : "");
    GetMemoryManager().AppendMemoryOverview(text);
    ConsolePrintf("%s", text.c_str());
    LogMessage(text.c_str(), 0, "", 0, kModeInternalAssert, 0);
}

TempString FormatToTempString(const char* format, ...)
{
    char buffer[10240];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    return TempString(buffer);
}

void* AllocateWithLabel(size_t size, int align, MemLabelIdentifier label, int options, const char* file, int line)
{
    return GetMemoryManager().Allocate(size, align, label, options, file, line);
}

void* OperatorNewWithLabel(size_t size, MemLabelIdentifier label, bool, int align, const char* file, int line)
{
    return GetMemoryManager().Allocate(size, align, label, kAllocateOptionNone, file, line);
}

void* ReallocateWithLabel(void* ptr, size_t size, int align, MemLabelIdentifier label, int options, const char* file, int line)
{
    return GetMemoryManager().Reallocate(ptr, size, align, label, options, file, line);
}

void FreeWithLabel(void* ptr, MemLabelIdentifier label)
{
    GetMemoryManager().Deallocate(ptr, label);
}

void OperatorDeleteWithLabel(void* ptr, MemLabelIdentifier label, bool)
{
    GetMemoryManager().Deallocate(ptr, label);
}

void* OperatorNew(size_t size)
{
    if (size == 0)
        size = 4;
    return GetMemoryManager().Allocate(size, 16, kMemNewDelete, kAllocateOptionNone, "Overloaded New", 0);
}
void* OperatorNewArray(size_t size)
{
    if (size == 0)
        size = 4;
    return GetMemoryManager().Allocate(size, 16, kMemNewDelete, kAllocateOptionNone, "Overloaded New[]", 0);
}
void* OperatorNewNothrow(size_t size)
{
    return GetMemoryManager().Allocate(size, 16, kMemNewDelete, kAllocateOptionNone, "Overloaded New", 0);
}
void* OperatorNewArrayNothrow(size_t size)
{
    return GetMemoryManager().Allocate(size, 16, kMemNewDelete, kAllocateOptionNone, "Overloaded New[]", 0);
}
void OperatorDelete(void* ptr)
{
    GetMemoryManager().Deallocate(ptr, kMemNewDelete);
}
void OperatorDeleteArray(void* ptr)
{
    GetMemoryManager().Deallocate(ptr, kMemNewDelete);
}
