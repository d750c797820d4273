#pragma once
// The displays script code sees: one object per connected display, the main display, and the event
// raised when the set of displays changes. The engine rebuilds the list and fires the event by name.

#include "Platform/Managed/Array.h"
#include "Platform/Managed/Delegate.h"
#include "ScriptingAPI/Bindings/ShellServiceBindings.h"
#include "ScriptingAPI/Math/MathTypes.h"

namespace ZorvoEngine
{
using DisplaysUpdatedDelegate = System::Action<>;

class Display : public System::Object
{
    ZORVO_CLASS(Display, System::Object)

#define ZORVO_DISPLAY_FIELDS(F) F(void*, nativeDisplay, ::System::Fields::Internal)
    ZORVO_DECLARE_FIELDS(ZORVO_DISPLAY_FIELDS)

    // Until the engine reports its displays, the list holds one placeholder (handle 0), which is main.
    static System::Ref<System::Array<System::Ref<Display>>> displays;
    static System::Ref<Display> main;
    static System::Ref<DisplaysUpdatedDelegate> onDisplaysUpdated;

    void Ctor();
    void Ctor(void* handle);

    static void add_onDisplaysUpdated(const System::Ref<DisplaysUpdatedDelegate>& value);
    static void remove_onDisplaysUpdated(const System::Ref<DisplaysUpdatedDelegate>& value);
    static System::Ref<System::Array<System::Ref<Display>>> get_displays();
    static System::Ref<Display> get_main();

    int32_t get_renderingWidth();
    int32_t get_renderingHeight();
    int32_t get_systemWidth();
    int32_t get_systemHeight();
    RenderBuffer get_colorBuffer();
    RenderBuffer get_depthBuffer();
    void Activate();
    void Activate(int32_t width, int32_t height, int32_t refreshRate);
    void SetParams(int32_t width, int32_t height, int32_t x, int32_t y);
    void SetRenderingResolution(int32_t width, int32_t height);
    static Vector3 RelativeMouseAt(Vector3 position);

    // Called by the engine: a new display object per native handle, in order; the first is main.
    static void RecreateDisplayList(const System::Ref<System::Array<void*>>& handles);
    static void FireDisplaysUpdated();
};
} // namespace ZorvoEngine
