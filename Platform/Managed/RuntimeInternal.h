#pragma once
// State the runtime's source files share: the registry of images and internal calls, the live-object
// count, the log handler, the domain. Not part of the runtime's interface.

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "Platform/Managed/Runtime.h"

namespace System
{
void RegisterCorlibClasses();
ClassInfo* ValueTypeClass();
ClassInfo* EnumBaseClass();

namespace internal
{
// The live-object count. Every allocation and destruction of a managed object changes it, so each
// thread counts its own share with plain stores (no locked instruction on the hot paths) and a read
// adds up the threads' shares under a lock. A thread's share is folded into the shared figure when
// the thread ends; threads past that point count on the shared figure directly.
extern std::atomic<int64_t> g_LiveObjects;

struct LiveCountThread
{
    std::atomic<int64_t> pending; // written only by its own thread
    LiveCountThread* prev;
    LiveCountThread* next;
    uint32_t state; // 0: not yet registered, 1: registered, 2: past its exit hook
};
extern thread_local constinit LiveCountThread t_LiveCount;

void CountLiveObjectsSlow(int64_t delta) noexcept;
inline void CountLiveObjects(int64_t delta) noexcept
{
    LiveCountThread& thread = t_LiveCount;
    if (__builtin_expect(thread.state == 1, 1))
        thread.pending.store(thread.pending.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
    else
        CountLiveObjectsSlow(delta);
}
int64_t LiveObjectTotal() noexcept;

std::recursive_mutex& RegistryMutex();

struct Registry
{
    std::vector<Image*> images;
    std::map<std::string, Image*> imagesByName;
    std::unordered_map<std::string, const void*> icallFunctions;
    std::unordered_map<std::string, const std::type_info*> icallSignatures;
};
Registry& GetRegistry();

extern std::atomic<RuntimeLogHandler> g_LogHandler;
extern Domain g_Domain;
extern std::atomic<bool> g_Initialized;

// True, after logging the error, when the calling thread is not attached and may not run the method.
bool RefuseUnattached(const MethodDef* method);
} // namespace internal
} // namespace System
