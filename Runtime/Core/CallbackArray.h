#pragma once
// Callback arrays: fixed-size lists of plain function pointers through which modules hook into
// fixed moments of the engine's life without the engine core knowing them. Modules register at
// start-up; the core walks an array at its moment. Main thread only, no lock.

#include <cstdint>

class CallbackArray
{
public:
    typedef void (*FunctionType)();
    static constexpr uint32_t kMaxCallback = 32;

    // Refused with "Callback registration failed. Increase kMaxCallback." when the array is full.
    void Register(FunctionType function);
    // Removes the first slot holding the function; later ones move down in order.
    void Unregister(FunctionType function);

    // Arrays whose callbacks take arguments store them with their own signature.
    template<class Function>
    void Register(Function* function)
    {
        Register(reinterpret_cast<FunctionType>(function));
    }
    template<class Function>
    void Unregister(Function* function)
    {
        Unregister(reinterpret_cast<FunctionType>(function));
    }

    // Calls every callback in order with the arguments; the count is read again after each call.
    template<class... Args>
    void Invoke(Args... args) const
    {
        typedef void (*Typed)(Args...);
        for (uint32_t i = 0; i < m_Count; ++i)
            reinterpret_cast<Typed>(m_Callbacks[i])(args...);
    }

    uint32_t GetCount() const { return m_Count; }
    FunctionType Get(uint32_t index) const { return m_Callbacks[index]; }

    // Plain data so that static storage is zero before any registration.
    FunctionType m_Callbacks[kMaxCallback];
    uint32_t m_Count;
};

// The engine's moments, by array number. Arrays not named here receive no registrations.
enum GlobalCallbackArrayIndex
{
    kCallbackSceneLoadStart = 0,              // start of a scene load
    kCallbackModuleRegistrations1 = 1,        // filled, never walked
    kCallbackSceneHandle = 2,                 // by the scene code, with a scene's integer handle
    kCallbackUnloadedUnusedAssets = 3,        // after unused assets were unloaded
    kCallbackLoadingThreadWake = 4,           // on the loading thread, each time it wakes up
    kCallbackSceneIntegrated = 5,             // after a loaded scene was integrated
    kCallbackSceneIntegrated2 = 6,
    kCallbackSceneLoaded = 7,                 // the scene-loaded step
    kCallbackInitializedEngineNoGraphics = 9, // end of engine initialisation without graphics
    kCallbackBeforeGraphicsDevice = 10,       // just before the graphics device is created
    kCallbackInitializedEngineGraphics = 11,  // end of graphics initialisation
    kCallbackDestroyAllLoadedObjects = 12,    // before clean-up: first step of destroying all objects
    kCallbackAfterSceneTeardown = 13,         // after the open scene was torn down for a replacing load
    kCallbackAfterSceneLoadCleanup = 14,      // first step of the clean-up after a replacing load
    kCallbackEngineObjectCleanup = 15,        // destroys every object at engine clean-up (scene loading)
    kCallbackPlayerShutdown = 17,             // first step of player shutdown
    kCallbackGraphicsRegistrations20 = 20,    // filled, never walked
    kCallbackCameraRender = 21,               // while a camera renders
    kCallbackCameraRenderCulling = 22,        // during camera rendering and culling
    kCallbackCameraRenderCulling2 = 23,
    kCallbackPluginDeviceEvent = 35,          // device events of native plug-ins
    kGlobalCallbackArrayCount = 36,
};

struct GlobalCallbacks
{
    CallbackArray arrays[kGlobalCallbackArrayCount];

    CallbackArray& operator[](int index) { return arrays[index]; }
};

GlobalCallbacks& GetGlobalCallbacks();

// Hooks of the statically linked engine modules: [0] initialisation (walked by engine
// initialisation), [1] one hook per module that returns its argument, [2] shutdown (walked after the
// class clean-up), [3] hooks the first walk runs once; done keeps that first step from running twice.
struct ModuleCallbacks
{
    CallbackArray arrays[4];
    bool done;
};

enum ModuleCallbackArrayIndex
{
    kModuleCallbackInitialize = 0,
    kModuleCallbackIdentity = 1,
    kModuleCallbackShutdown = 2,
    kModuleCallbackFirstWalk = 3,
};

// Created on first use.
ModuleCallbacks& GetModuleCallbacks();
