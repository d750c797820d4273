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
extern std::atomic<int64_t> g_LiveObjects;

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
