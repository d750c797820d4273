// Handles: strong and weak references the engine holds on managed objects.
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

// ---- Handles ------------------------------------------------------------------------------------------

namespace
{
struct HandleTable
{
    std::mutex mutex;
    std::vector<Ref<Object>> slots{Ref<Object>()}; // slot 0 is never handed out
    std::vector<WeakRef<Object>> weak{WeakRef<Object>()}; // the targets of weak handles
    std::vector<uint8_t> inUse{0};                        // 0 free, 1 strong, 2 weak
    std::vector<uint32_t> freeSlots;
    int32_t used = 0;
};
HandleTable& Handles()
{
    static HandleTable* t = new HandleTable();
    return *t;
}
} // namespace

namespace
{
uint32_t NewHandle(Object* o, bool weak)
{
    Ref<Object> target(o);
    HandleTable& t = Handles();
    std::lock_guard<std::mutex> lock(t.mutex);
    uint32_t index;
    if (!t.freeSlots.empty())
    {
        index = t.freeSlots.back();
        t.freeSlots.pop_back();
    }
    else
    {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.emplace_back();
        t.weak.emplace_back();
        t.inUse.push_back(0);
    }
    if (weak)
        t.weak[index] = WeakRef<Object>(target);
    else
        t.slots[index] = std::move(target);
    t.inUse[index] = weak ? 2 : 1;
    ++t.used;
    return index;
}
} // namespace

uint32_t RuntimeGCHandleNew(Object* o, bool) { return NewHandle(o, false); }
uint32_t RuntimeGCHandleNewWeak(Object* o) { return NewHandle(o, true); }
Object* RuntimeGCHandleTarget(uint32_t handle) noexcept
{
    HandleTable& t = Handles();
    std::lock_guard<std::mutex> lock(t.mutex);
    if (handle == 0 || handle >= t.slots.size())
        return nullptr;
    // A weak target that is still alive is held by others: the pointer outlives this lock.
    return t.inUse[handle] == 2 ? t.weak[handle].Lock().Get() : t.slots[handle].Get();
}
thread_local constinit int32_t detail::tKeepAliveDepth = 0;
thread_local constinit bool detail::tKeptAliveAny = false;
namespace
{
// Objects whose last handle was freed inside a keep-alive scope of this thread.
thread_local std::vector<Ref<Object>> tKeptAlive;
} // namespace

void detail::ReleaseKeptAlive() noexcept
{
    // Releasing may destroy objects that free further handles: those are let go at once.
    tKeepAliveDepth = 0;
    tKeptAliveAny = false;
    std::vector<Ref<Object>> objects;
    objects.swap(tKeptAlive);
    objects.clear();
}

void RuntimeGCHandleFree(uint32_t handle) noexcept
{
    Ref<Object> dropped;
    {
        HandleTable& t = Handles();
        std::lock_guard<std::mutex> lock(t.mutex);
        if (handle == 0 || handle >= t.slots.size() || !t.inUse[handle])
            return; // unknown or already free
        t.inUse[handle] = 0;
        dropped = std::move(t.slots[handle]);
        t.weak[handle] = WeakRef<Object>();
        t.freeSlots.push_back(handle);
        --t.used;
    }
    if (detail::tKeepAliveDepth > 0 && dropped.Get() && dropped->GetRefCount() == 1)
    {
        try
        {
            tKeptAlive.push_back(std::move(dropped));
            detail::tKeptAliveAny = true;
        }
        catch (...)
        {
            // Without room to keep it, the object goes now, as it would outside a scope.
        }
    }
}
int32_t RuntimeGCHandleCount() noexcept
{
    HandleTable& t = Handles();
    std::lock_guard<std::mutex> lock(t.mutex);
    return t.used;
}

void RuntimeCollectGarbage()
{
    // Objects are freed when their last reference goes; nothing is pending here.
}
} // namespace System
