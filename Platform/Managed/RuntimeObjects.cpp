// Objects: allocation, construction, reference counts, reference slots.
#include "Platform/Managed/Runtime.h"
#include "Platform/Managed/RuntimeInternal.h"

#include "Platform/Managed/Array.h"
#include "Platform/Managed/Box.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/String.h"
#include "Platform/Managed/Type.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace System
{
using namespace internal;

// ---- Live-object count ----------------------------------------------------------------------------

namespace internal
{
thread_local constinit LiveCountThread t_LiveCount{};

namespace
{
std::mutex& LiveCountMutex()
{
    static std::mutex* mutex = new std::mutex(); // never destroyed: threads end after static destructors
    return *mutex;
}
LiveCountThread* g_LiveCountThreads = nullptr; // guarded by LiveCountMutex

void LiveCountThreadExit(LiveCountThread& thread)
{
    std::lock_guard<std::mutex> lock(LiveCountMutex());
    g_LiveObjects.fetch_add(thread.pending.load(std::memory_order_relaxed), std::memory_order_relaxed);
    thread.pending.store(0, std::memory_order_relaxed);
    if (thread.prev)
        thread.prev->next = thread.next;
    else
        g_LiveCountThreads = thread.next;
    if (thread.next)
        thread.next->prev = thread.prev;
    thread.prev = thread.next = nullptr;
    thread.state = 2;
}

// Folds the thread's share when the thread ends (the main thread's at exit).
struct LiveCountExitHook
{
    bool armed = false;
    ~LiveCountExitHook()
    {
        if (armed)
            LiveCountThreadExit(t_LiveCount);
    }
};
thread_local LiveCountExitHook t_LiveCountExitHook;
} // namespace

void CountLiveObjectsSlow(int64_t delta) noexcept
{
    LiveCountThread& thread = t_LiveCount;
    if (thread.state == 0)
    {
        t_LiveCountExitHook.armed = true; // may allocate for the exit registration: outside the lock
        std::lock_guard<std::mutex> lock(LiveCountMutex());
        thread.prev = nullptr;
        thread.next = g_LiveCountThreads;
        if (g_LiveCountThreads)
            g_LiveCountThreads->prev = &thread;
        g_LiveCountThreads = &thread;
        thread.state = 1;
    }
    if (thread.state == 1)
        thread.pending.store(thread.pending.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
    else
        g_LiveObjects.fetch_add(delta, std::memory_order_relaxed);
}

int64_t LiveObjectTotal() noexcept
{
    std::lock_guard<std::mutex> lock(LiveCountMutex());
    int64_t total = g_LiveObjects.load(std::memory_order_relaxed);
    for (const LiveCountThread* thread = g_LiveCountThreads; thread; thread = thread->next)
        total += thread->pending.load(std::memory_order_relaxed);
    return total;
}
} // namespace internal

// ---- Object ---------------------------------------------------------------------------------------

struct WeakBlock
{
    std::atomic<int32_t> refs{1};
    std::atomic_flag lock = ATOMIC_FLAG_INIT;
    Object* object = nullptr;

    void Lock() noexcept
    {
        while (lock.test_and_set(std::memory_order_acquire))
            std::this_thread::yield();
    }
    void Unlock() noexcept { lock.clear(std::memory_order_release); }
};

Object::~Object() = default;

void Object::Destroy() const noexcept
{
    Object* self = const_cast<Object*>(this);
    if (WeakBlock* block = m_Weak.load(std::memory_order_acquire))
    {
        block->Lock();
        block->object = nullptr;
        block->Unlock();
        ReleaseWeakBlock(block);
    }
    void* memory = dynamic_cast<void*>(self);
    self->~Object();
    FreeWithLabel(memory, kMemMono);
    CountLiveObjects(-1);
}

WeakBlock* AcquireWeakBlock(Object* o)
{
    WeakBlock* block = o->m_Weak.load(std::memory_order_acquire);
    if (!block)
    {
        WeakBlock* fresh = new WeakBlock();
        fresh->object = o;
        fresh->refs.store(1); // the object's own reference
        if (o->m_Weak.compare_exchange_strong(block, fresh, std::memory_order_acq_rel))
            block = fresh;
        else
            delete fresh;
    }
    RetainWeakBlock(block);
    return block;
}
void RetainWeakBlock(WeakBlock* b) noexcept
{
    b->refs.fetch_add(1, std::memory_order_relaxed);
}
void ReleaseWeakBlock(WeakBlock* b) noexcept
{
    if (b->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete b;
}
Object* LockWeakBlock(WeakBlock* b) noexcept
{
    b->Lock();
    Object* o = b->object;
    if (o)
    {
        // Increment only while the count is above zero: a dying object is not brought back.
        int32_t count = o->m_RefCount.load(std::memory_order_relaxed);
        while (count > 0 && !o->m_RefCount.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel))
        {
        }
        if (count <= 0)
            o = nullptr;
    }
    b->Unlock();
    return o;
}

Ref<String> Object::ToString()
{
    return String::New(m_Class ? m_Class->FullName() : std::string("System.Object"));
}
bool Object::Equals(const Ref<Object>& other)
{
    return other.Get() == this;
}
int32_t Object::GetHashCode()
{
    const uintptr_t a = reinterpret_cast<uintptr_t>(this);
    return static_cast<int32_t>((a >> 4) ^ (a >> 35));
}
Ref<Type> Object::GetType() const
{
    return Type::Of(m_Class);
}

namespace detail
{
bool EngineRefIsNull(const Object* a)
{
    return !a || !a->IsAliveForEquality();
}
bool EngineRefEquals(const Object* a, const Object* b)
{
    const bool aNull = EngineRefIsNull(a);
    const bool bNull = EngineRefIsNull(b);
    if (aNull || bNull)
        return aNull && bNull;
    if (a == b)
        return true;
    return a->EqualityIdentity() == b->EqualityIdentity();
}
bool ObjectIsInstanceOf(const Object* o, const ClassInfo* k) noexcept
{
    if (!o || !k)
        return false;
    for (const ClassInfo* c = o->m_Class; c; c = c->parent)
        if (c == k)
            return true;
    return k->IsInterface() && o->m_Class && o->m_Class->IsSubclassOf(k, true);
}
void ThrowTargetMismatch(const MethodDef* method)
{
    std::string text = "Object does not match target type.";
    if (method && method->klass)
        text += std::string(" (") + method->klass->FullName() + "::" + method->name + ")";
    ThrowWithMessage(ImageClassByName(CorlibImage(), "System.Reflection", "TargetException"), text.c_str());
}
} // namespace detail

// ---- Objects ---------------------------------------------------------------------------------------

Object* AllocateObjectPartlyZeroed(ClassInfo* klass, size_t extraBytes, size_t skipBegin, size_t skipEnd,
                                   Object* (*construct)(void*)) noexcept
{
    if (!klass || !klass->construct || klass->IsAbstract() || klass->IsInterface())
        return nullptr;
    const size_t size = static_cast<size_t>(klass->instanceSize) + extraBytes;
    const size_t bytes = size < sizeof(Object) ? sizeof(Object) : size;
    void* memory = AllocateWithLabel(bytes, kDefaultMemoryAlignment, kMemMono, kAllocateOptionReturnNullIfOutOfMemory,
                                     __FILE__, __LINE__);
    if (!memory)
        return nullptr;
    if (skipEnd > bytes)
        skipEnd = bytes;
    if (skipBegin >= skipEnd)
        std::memset(memory, 0, bytes);
    else
    {
        std::memset(memory, 0, skipBegin);
        std::memset(static_cast<char*>(memory) + skipEnd, 0, bytes - skipEnd);
    }
    Object* o = (construct != nullptr ? construct : klass->construct)(memory);
    o->m_Class = klass;
    CountLiveObjects(1);
    return o;
}

Object* AllocateObject(ClassInfo* klass, size_t extraBytes) noexcept
{
    return AllocateObjectPartlyZeroed(klass, extraBytes, 0, 0);
}

Ref<Object> RuntimeApiNewObjectSafe(ClassInfo* klass) noexcept
{
    Object* o = AllocateObject(klass);
    if (!o)
        return nullptr;
    o->AddRef();
    return Ref<Object>::Adopt(o);
}

ClassInfo* RuntimeObjectClass(const Object* o) noexcept
{
    return o ? o->m_Class : nullptr;
}

const MethodDef* FindDefaultConstructor(const ClassInfo* klass) noexcept
{
    for (const ClassInfo* c = klass; c; c = c->parent)
        for (const MethodDef* m : c->methods)
            if (!m->IsStatic() && m->parameters.empty() && std::strcmp(m->name, ".ctor") == 0)
                return m;
    return nullptr;
}

void RunDefaultConstructor(Object* o)
{
    if (!o)
        ThrowNullReferenceException();
    if (const MethodDef* ctor = FindDefaultConstructor(o->m_Class))
        ctor->thunk(ctor, o, nullptr, nullptr);
}

bool RuntimeObjectInit(Object* o, Ref<Exception>* exception) noexcept
{
    if (exception)
        *exception = nullptr;
    const MethodDef* ctor = o ? FindDefaultConstructor(o->m_Class) : nullptr;
    if (!ctor)
        return o != nullptr;
    if (RefuseUnattached(ctor))
        return false;
    Ref<Exception> caught;
    RuntimeInvoke(ctor, o, nullptr, &caught);
    if (exception)
        *exception = caught;
    return caught.Get() == nullptr;
}

// ---- Reference slots ------------------------------------------------------------------------------

Object* RuntimeLoadReference(const void* slot, const ClassInfo* declaredClass) noexcept
{
    void* p = *static_cast<void* const*>(slot);
    if (!p)
        return nullptr;
    if (declaredClass && declaredClass->IsInterface())
        return static_cast<Interface*>(p)->InterfaceObject();
    return static_cast<Object*>(p);
}

void RuntimeStoreReference(void* slot, const ClassInfo* declaredClass, Object* value)
{
    void* stored = value;
    if (value && declaredClass)
    {
        if (!detail::ObjectIsInstanceOf(value, declaredClass))
            ThrowInvalidCastException();
        if (declaredClass->IsInterface())
        {
            stored = declaredClass->fromObject ? declaredClass->fromObject(value) : nullptr;
            if (!stored)
                ThrowInvalidCastException();
        }
    }
    Object* old = RuntimeLoadReference(slot, declaredClass);
    if (value)
        value->AddRef();
    *static_cast<void**>(slot) = stored;
    if (old)
        old->Release();
}
} // namespace System
