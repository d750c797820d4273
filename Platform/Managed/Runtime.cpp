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
namespace internal
{
std::atomic<int64_t> g_LiveObjects{0};

std::recursive_mutex& RegistryMutex()
{
    static std::recursive_mutex m;
    return m;
}

Registry& GetRegistry()
{
    static Registry* r = new Registry(); // never destroyed: class records outlive static destructors
    return *r;
}

namespace
{
void DefaultLog(const char* message)
{
    ErrorString(message);
}
} // namespace
std::atomic<RuntimeLogHandler> g_LogHandler{&DefaultLog};

Domain g_Domain{"Brelun Root Domain"};
std::atomic<bool> g_Initialized{false};
} // namespace internal

using namespace internal;


void RuntimeSetLogHandler(RuntimeLogHandler handler)
{
    g_LogHandler.store(handler ? handler : &DefaultLog);
}
void RuntimeLogError(const char* message)
{
    g_LogHandler.load()(message);
}
int64_t RuntimeLiveObjectCount() noexcept
{
    return LiveObjectTotal();
}

// ---- Set-up -----------------------------------------------------------------------------------------

void RuntimeSetStartupOption(int) {}
void RuntimeSetCommandLine(int, const char* const*) {}
void RuntimeSetConfigDirectory(const char*) {}
void RuntimeSetDataDirectory(const char*) {}

Domain* RuntimeInitialize(const char* domainName)
{
    if (!g_Initialized.exchange(true))
    {
        std::setlocale(LC_ALL, "");
        std::setlocale(LC_NUMERIC, "C"); // number texts of the runtime are culture-invariant
        if (domainName)
            g_Domain.name = domainName;
        GetOrCreateImage(ZORVO_CORLIB);
        RegisterCorlibClasses();
    }
    RuntimeThreadAttach(&g_Domain);
    return &g_Domain;
}
void RuntimeShutdown()
{
    g_Initialized.store(false);
}
bool RuntimeIsInitialized()
{
    return g_Initialized.load();
}
const char* RuntimeVersion()
{
    return "v2.0.50727";
}
Domain* RuntimeGetDomain()
{
    return &g_Domain;
}

// ---- Internal calls ---------------------------------------------------------------------------------

void RuntimeAddInternalCall(const char* name, const void* function, const std::type_info* signature)
{
    if (!name)
        return;
    std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
    Registry& r = GetRegistry();
    r.icallFunctions[name] = function;
    if (signature)
        r.icallSignatures[name] = signature;
    else
        r.icallSignatures.erase(name);
}

std::vector<std::string> RuntimeInternalCallNames()
{
    std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
    std::vector<std::string> names;
    for (const auto& entry : GetRegistry().icallFunctions)
        names.push_back(entry.first);
    std::sort(names.begin(), names.end());
    return names;
}

static const void* ResolveInternalCallImpl(const char* name, const std::type_info* signature)
{
    if (!name)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
    Registry& r = GetRegistry();
    std::string key = name;
    auto it = r.icallFunctions.find(key);
    if (it == r.icallFunctions.end())
    {
        const size_t paren = key.find('(');
        if (paren == std::string::npos)
            return nullptr;
        key.resize(paren);
        it = r.icallFunctions.find(key);
        if (it == r.icallFunctions.end())
            return nullptr;
    }
    if (signature)
    {
        auto sig = r.icallSignatures.find(key);
        if (sig == r.icallSignatures.end() || *sig->second != *signature)
        {
            RuntimeLogError(("Internal call '" + key + "' is registered with another signature").c_str());
            return nullptr;
        }
    }
    return it->second;
}
const void* ResolveInternalCall(const char* name)
{
    return ResolveInternalCallImpl(name, nullptr);
}
const void* ResolveInternalCallTyped(const char* name, const std::type_info& signature)
{
    return ResolveInternalCallImpl(name, &signature);
}

// ---- Images -------------------------------------------------------------------------------------------

Image* RuntimeAssemblyOpen(Domain*, const char* fileName)
{
    if (!fileName)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
    Registry& r = GetRegistry();
    for (const char* suffix : {"", ".dll", ".exe"})
    {
        auto it = r.imagesByName.find(std::string(fileName) + suffix);
        if (it != r.imagesByName.end())
            return it->second;
    }
    return nullptr;
}
Image* RuntimeAssemblyImage(Image* assembly)
{
    return assembly;
}
Image* CorlibImage()
{
    return GetOrCreateImage(ZORVO_CORLIB);
}
const char* RuntimeImageName(Image* image)
{
    return image ? image->assembly.c_str() : nullptr;
}

} // namespace System
