#include "ScriptingAPI/Bindings/DisplayBindings.h"

#include "Platform/Managed/Exception.h"
#include "ScriptingAPI/Core/InternalCall.h"

#include <utility>

namespace ZorvoEngine
{
using namespace System;

Ref<Array<Ref<Display>>> Display::displays;
Ref<Display> Display::main;
Ref<DisplaysUpdatedDelegate> Display::onDisplaysUpdated;

ZORVO_DEFINE_CLASS_IN(Display, "ZorvoEngine.dll", "ZorvoEngine", "Display")
{
    ZORVO_FIELDS(ZORVO_DISPLAY_FIELDS)
    ZORVO_STATIC_FIELD(displays, Public)
    ZORVO_STATIC_FIELD(main, Internal)
    ZORVO_STATIC_FIELD(onDisplaysUpdated, Private)
    ZORVO_CTOR()
    ZORVO_METHOD(RecreateDisplayList)
    ZORVO_METHOD(FireDisplaysUpdated)
}

namespace
{
// The class's static initialisation, run before the first use of its statics.
void EnsureDisplayStatics()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    Display::displays = Array<Ref<Display>>::New(1);
    (*Display::displays)[0] = New<Display>();
    Display::main = (*Display::displays)[0];
    Display::onDisplaysUpdated = nullptr;
}

void* HandleOf(Display* display)
{
    if (display == nullptr)
        ThrowNullReferenceException();
    return display->nativeDisplay;
}
} // namespace

void Display::Ctor() { nativeDisplay = nullptr; }
void Display::Ctor(void* handle) { nativeDisplay = handle; }

void Display::add_onDisplaysUpdated(const Ref<DisplaysUpdatedDelegate>& value)
{
    EnsureDisplayStatics();
    onDisplaysUpdated = Delegate::Combine(onDisplaysUpdated, value);
}
void Display::remove_onDisplaysUpdated(const Ref<DisplaysUpdatedDelegate>& value)
{
    EnsureDisplayStatics();
    onDisplaysUpdated = Delegate::Remove(onDisplaysUpdated, value);
}
Ref<Array<Ref<Display>>> Display::get_displays()
{
    EnsureDisplayStatics();
    return displays;
}
Ref<Display> Display::get_main()
{
    EnsureDisplayStatics();
    return main;
}

namespace
{
struct Size
{
    int32_t width = 0, height = 0;
};
Size RenderingSize(Display* display)
{
    Size size;
    ZORVO_ICALL(void(void*, int32_t*, int32_t*),
                "ZorvoEngine.Display::GetRenderingExtImpl(System.IntPtr,System.Int32&,System.Int32&)")(
        HandleOf(display), &size.width, &size.height);
    return size;
}
Size SystemSize(Display* display)
{
    Size size;
    ZORVO_ICALL(void(void*, int32_t*, int32_t*),
                "ZorvoEngine.Display::GetSystemExtImpl(System.IntPtr,System.Int32&,System.Int32&)")(
        HandleOf(display), &size.width, &size.height);
    return size;
}
// The colour buffer first, then the depth buffer.
std::pair<RenderBuffer, RenderBuffer> RenderingBuffers(Display* display)
{
    std::pair<RenderBuffer, RenderBuffer> buffers{};
    ZORVO_ICALL(void(void*, RenderBuffer*, RenderBuffer*),
                "ZorvoEngine.Display::GetRenderingBuffersImpl(System.IntPtr,ZorvoEngine.RenderBuffer&,ZorvoEngine.RenderBuffer&)")(
        HandleOf(display), &buffers.first, &buffers.second);
    return buffers;
}
} // namespace

int32_t Display::get_renderingWidth() { return RenderingSize(this).width; }
int32_t Display::get_renderingHeight() { return RenderingSize(this).height; }
int32_t Display::get_systemWidth() { return SystemSize(this).width; }
int32_t Display::get_systemHeight() { return SystemSize(this).height; }
RenderBuffer Display::get_colorBuffer() { return RenderingBuffers(this).first; }
RenderBuffer Display::get_depthBuffer() { return RenderingBuffers(this).second; }
void Display::Activate() { Activate(0, 0, 60); }
void Display::Activate(int32_t width, int32_t height, int32_t refreshRate)
{
    ZORVO_ICALL(void(void*, int32_t, int32_t, int32_t), "ZorvoEngine.Display::ActivateDisplayImpl(System.IntPtr,System.Int32,System.Int32,System.Int32)")(
        HandleOf(this), width, height, refreshRate);
}
void Display::SetParams(int32_t width, int32_t height, int32_t x, int32_t y)
{
    ZORVO_ICALL(void(void*, int32_t, int32_t, int32_t, int32_t), "ZorvoEngine.Display::SetParamsImpl(System.IntPtr,System.Int32,System.Int32,System.Int32,System.Int32)")(
        HandleOf(this), width, height, x, y);
}
void Display::SetRenderingResolution(int32_t width, int32_t height)
{
    ZORVO_ICALL(void(void*, int32_t, int32_t), "ZorvoEngine.Display::SetRenderingResolutionImpl(System.IntPtr,System.Int32,System.Int32)")(HandleOf(this),
                                                                                                 width, height);
}
Vector3 Display::RelativeMouseAt(Vector3 position)
{
    int32_t x = 0, y = 0;
    const int32_t index = ZORVO_ICALL(int32_t(int32_t, int32_t, int32_t*, int32_t*),
                                      "ZorvoEngine.Display::RelativeMouseAtImpl(System.Int32,System.Int32,System.Int32&,System.Int32&)")(
        static_cast<int32_t>(position.x), static_cast<int32_t>(position.y), &x, &y);
    return Vector3{static_cast<float>(x), static_cast<float>(y), static_cast<float>(index)};
}

void Display::RecreateDisplayList(const Ref<Array<void*>>& handles)
{
    EnsureDisplayStatics();
    if (handles.Get() == nullptr)
        ThrowNullReferenceException();
    const int32_t count = handles->get_Length();
    displays = Array<Ref<Display>>::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<Display> display = New<Display>();
        display->nativeDisplay = (*handles)[i];
        (*displays)[i] = display;
    }
    if (count == 0)
        ThrowIndexOutOfRangeException(); // main keeps the previous display
    main = (*displays)[0];
}

void Display::FireDisplaysUpdated()
{
    EnsureDisplayStatics();
    Ref<DisplaysUpdatedDelegate> handlers = onDisplaysUpdated;
    if (handlers.Get() != nullptr)
        handlers->Invoke();
}
} // namespace ZorvoEngine
