// The program's global operator new and delete go through the memory manager (label NewDelete).
// They answer null after the out-of-memory report instead of throwing; the build compiles with
// -fcheck-new so that callers test the result.
#include <new>

#include "Runtime/Memory/MemoryManager.h"

void* operator new(size_t size) { return OperatorNew(size); }
void* operator new[](size_t size) { return OperatorNewArray(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return OperatorNewNothrow(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return OperatorNewArrayNothrow(size); }

void* operator new(size_t size, std::align_val_t align)
{
    return GetMemoryManager().Allocate(size ? size : 4, (int)align, kMemNewDelete, kAllocateOptionNone, "Overloaded New", 0);
}
void* operator new[](size_t size, std::align_val_t align)
{
    return GetMemoryManager().Allocate(size ? size : 4, (int)align, kMemNewDelete, kAllocateOptionNone, "Overloaded New[]", 0);
}
void* operator new(size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    return GetMemoryManager().Allocate(size, (int)align, kMemNewDelete, kAllocateOptionNone, "Overloaded New", 0);
}
void* operator new[](size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    return GetMemoryManager().Allocate(size, (int)align, kMemNewDelete, kAllocateOptionNone, "Overloaded New[]", 0);
}

void operator delete(void* ptr) noexcept { OperatorDelete(ptr); }
void operator delete[](void* ptr) noexcept { OperatorDeleteArray(ptr); }
void operator delete(void* ptr, size_t) noexcept { OperatorDelete(ptr); }
void operator delete[](void* ptr, size_t) noexcept { OperatorDeleteArray(ptr); }
void operator delete(void* ptr, const std::nothrow_t&) noexcept { OperatorDelete(ptr); }
void operator delete[](void* ptr, const std::nothrow_t&) noexcept { OperatorDeleteArray(ptr); }
void operator delete(void* ptr, std::align_val_t) noexcept { OperatorDelete(ptr); }
void operator delete[](void* ptr, std::align_val_t) noexcept { OperatorDeleteArray(ptr); }
void operator delete(void* ptr, size_t, std::align_val_t) noexcept { OperatorDelete(ptr); }
void operator delete[](void* ptr, size_t, std::align_val_t) noexcept { OperatorDeleteArray(ptr); }
void operator delete(void* ptr, std::align_val_t, const std::nothrow_t&) noexcept { OperatorDelete(ptr); }
void operator delete[](void* ptr, std::align_val_t, const std::nothrow_t&) noexcept { OperatorDeleteArray(ptr); }
