#include "Runtime/Core/PluginInterfaceRegistry.h"

#include <map>

#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Memory/StlAllocator.h"
#include "Runtime/Utilities/InitAndCleanup.h"

namespace
{
typedef std::map<ZorvoInterfaceGUID, void*, std::less<ZorvoInterfaceGUID>,
                 stl_allocator<std::pair<const ZorvoInterfaceGUID, void*>, kMemPermanent>>
    InterfaceMap;

InterfaceMap* gInterfaces = nullptr;
IZorvoInterfaces gZorvoInterfaces = {nullptr, nullptr};
IZorvoGraphics gZorvoGraphics = {nullptr, nullptr, nullptr};

int GetRenderer()
{
    return kZorvoRendererCode;
}

void RegisterDeviceEventCallback(ZorvoGfxDeviceEventCallback callback)
{
    GetGlobalCallbacks()[kCallbackPluginDeviceEvent].Register(callback);
}

void UnregisterDeviceEventCallback(ZorvoGfxDeviceEventCallback callback)
{
    GetGlobalCallbacks()[kCallbackPluginDeviceEvent].Unregister(callback);
}

void InitializeInterfaceRegistry(void*)
{
    if (gInterfaces == nullptr)
        gInterfaces = ZORVO_NEW(InterfaceMap, kMemPermanent)();
    gZorvoInterfaces.GetInterface = GetPluginInterface;
    gZorvoInterfaces.RegisterInterface = RegisterPluginInterface;
}

void CleanupInterfaceRegistry(void*)
{
    ZORVO_DELETE(gInterfaces, kMemPermanent);
    gInterfaces = nullptr;
}

void InitializeGraphicsInterface(void*)
{
    gZorvoGraphics.GetRenderer = GetRenderer;
    gZorvoGraphics.RegisterDeviceEventCallback = RegisterDeviceEventCallback;
    gZorvoGraphics.UnregisterDeviceEventCallback = UnregisterDeviceEventCallback;
    RegisterPluginInterface(kZorvoGraphicsGUID, &gZorvoGraphics);
}

const bool gRegistryRegistered = (RegisterInitAndCleanup(InitializeInterfaceRegistry, CleanupInterfaceRegistry, -1, nullptr),
                                  RegisterInitAndCleanup(InitializeGraphicsInterface, nullptr, 0, nullptr), true);
}

void* GetPluginInterface(ZorvoInterfaceGUID guid)
{
    if (gInterfaces == nullptr)
        return nullptr;
    InterfaceMap::const_iterator found = gInterfaces->find(guid);
    return found != gInterfaces->end() ? found->second : nullptr;
}

void RegisterPluginInterface(ZorvoInterfaceGUID guid, void* ptr)
{
    // A plug-in registering before the engine's initialisers ran still gets its entry.
    if (gInterfaces == nullptr)
        InitializeInterfaceRegistry(nullptr);
    gInterfaces->emplace(guid, ptr);
}

IZorvoInterfaces& GetZorvoInterfaces()
{
    return gZorvoInterfaces;
}
