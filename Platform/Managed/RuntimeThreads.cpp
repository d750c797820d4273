// Threads attached to the runtime.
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

// ---- Threads ----------------------------------------------------------------------------------------

struct RuntimeThread
{
    std::thread::id id;
    Domain* domain;
};

namespace
{
constexpr int kMaxAttachedThreads = 64;
std::mutex g_ThreadMutex;
int g_AttachedThreads = 0;

// A thread that ends while attached is detached on its way out.
struct ThreadSlot
{
    RuntimeThread* thread = nullptr;
    ~ThreadSlot()
    {
        if (!thread)
            return;
        delete thread;
        thread = nullptr;
        detail::tAttachedThread = nullptr;
        std::lock_guard<std::mutex> lock(g_ThreadMutex);
        --g_AttachedThreads;
    }
};
thread_local ThreadSlot t_Slot;
} // namespace

thread_local constinit RuntimeThread* detail::tAttachedThread = nullptr;

RuntimeThread* RuntimeCurrentThread() noexcept
{
    return t_Slot.thread;
}

RuntimeThread* RuntimeThreadAttach(Domain* domain)
{
    if (t_Slot.thread)
        return t_Slot.thread;
    if (!g_Initialized.load())
    {
        RuntimeLogError("Thread attach refused: the managed runtime is not initialized");
        return nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(g_ThreadMutex);
        if (g_AttachedThreads >= kMaxAttachedThreads)
        {
            RuntimeLogError("Thread attach refused: too many threads are attached to the managed runtime");
            return nullptr;
        }
        ++g_AttachedThreads;
    }
    t_Slot.thread = new RuntimeThread{std::this_thread::get_id(), domain ? domain : &g_Domain};
    detail::tAttachedThread = t_Slot.thread;
    return t_Slot.thread;
}

void RuntimeThreadDetach(RuntimeThread* thread)
{
    if (!thread)
        return;
    if (thread != t_Slot.thread)
    {
        RuntimeLogError("Thread detach refused: a thread can only detach itself from the managed runtime");
        return;
    }
    delete t_Slot.thread;
    t_Slot.thread = nullptr;
    detail::tAttachedThread = nullptr;
    std::lock_guard<std::mutex> lock(g_ThreadMutex);
    --g_AttachedThreads;
}
} // namespace System
