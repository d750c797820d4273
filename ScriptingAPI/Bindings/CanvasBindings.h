#pragma once
// Canvases and canvas groups as script code sees them.

#include "Platform/Managed/Delegate.h"
#include "ScriptingAPI/Core/EngineObject.h"

namespace ZorvoEngine
{
using WillRenderCanvases = System::Action<>;

class Canvas : public Behaviour
{
    ZORVO_CLASS(Canvas, Behaviour)

    int32_t get_renderMode();
    void set_renderMode(int32_t mode);
    bool get_isRootCanvas();
    System::Ref<Object> get_worldCamera();
    void set_worldCamera(Object* camera);
    float get_scaleFactor();
    void set_scaleFactor(float value);
    float get_referencePixelsPerUnit();
    void set_referencePixelsPerUnit(float value);
    bool get_pixelPerfect();
    void set_pixelPerfect(bool value);
    void set_planeDistance(float value);
    int32_t get_renderOrder();
    bool get_overrideSorting();
    void set_overrideSorting(bool value);
    int32_t get_sortingOrder();
    void set_sortingOrder(int32_t value);
    int32_t get_sortingLayerID();
    void set_sortingLayerID(int32_t value);
    static System::Ref<Object> GetDefaultCanvasMaterial();

    static void add_onWillRender(const System::Ref<WillRenderCanvases>& handler);
    static void remove_onWillRender(const System::Ref<WillRenderCanvases>& handler);
    // Runs the will-render subscribers in the order they were added.
    static void SendWillRenderCanvases();
    static void UpdateCanvasesNow() { SendWillRenderCanvases(); }
};

void RegisterCanvasInternalCalls();
} // namespace ZorvoEngine
