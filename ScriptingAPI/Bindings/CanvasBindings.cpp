#include "ScriptingAPI/Bindings/CanvasBindings.h"

#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasGroup.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Shaders/Material.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Core/InternalCall.h"

namespace ZorvoEngine
{
using namespace System;

namespace
{
// The receiver's engine object as the class asked for; a null or destroyed receiver raises the
// null-reference error with an empty message.
template<class T>
T& CanvasBindingSelf(Object* self)
{
    T* native = dynamic_object_cast<T>(ScriptingNativeObjectOrThrow(self));
    if (native == nullptr)
        RaiseNullReferenceExceptionNoMessage(self);
    return *native;
}

Ref<Object> CanvasBindingWrapper(::Object* native)
{
    return native != nullptr ? Ref<Object>(static_cast<Object*>(GetScriptingObjectOf(native))) : Ref<Object>();
}

UI::Canvas& CanvasOf(Object* self)
{
    return CanvasBindingSelf<UI::Canvas>(self);
}

int32_t Canvas_get_renderMode(Object* self) { return CanvasOf(self).GetRenderMode(); }
void Canvas_set_renderMode(Object* self, int32_t mode) { CanvasOf(self).SetRenderMode(mode); }
int32_t Canvas_get_isRootCanvas(Object* self) { return CanvasOf(self).IsRootCanvas() ? 1 : 0; }
Ref<Object> Canvas_get_worldCamera(Object* self)
{
    ::Object* camera = FindObjectInRegistry(CanvasOf(self).GetCameraInstanceID());
    return camera != nullptr && camera->IsDerivedFrom(ClassID_Camera) ? CanvasBindingWrapper(camera) : Ref<Object>();
}
void Canvas_set_worldCamera(Object* self, Object* camera)
{
    CanvasOf(self).SetCamera(camera != nullptr ? GetManagedInstanceID(camera) : 0);
}
float Canvas_get_scaleFactor(Object* self) { return CanvasOf(self).GetScaleFactor(); }
void Canvas_set_scaleFactor(Object* self, float value) { CanvasOf(self).SetScaleFactor(value); }
float Canvas_get_referencePixelsPerUnit(Object* self) { return CanvasOf(self).GetReferencePixelsPerUnit(); }
void Canvas_set_referencePixelsPerUnit(Object* self, float value) { CanvasOf(self).SetReferencePixelsPerUnit(value); }
int32_t Canvas_get_pixelPerfect(Object* self) { return CanvasOf(self).GetPixelPerfect() ? 1 : 0; }
void Canvas_set_pixelPerfect(Object* self, int32_t value) { CanvasOf(self).SetPixelPerfect(value != 0); }
void Canvas_set_planeDistance(Object* self, float value) { CanvasOf(self).SetPlaneDistance(value); }
int32_t Canvas_get_renderOrder(Object* self)
{
    UI::Canvas& canvas = CanvasOf(self);
    UI::CanvasManager* manager = UI::GetCanvasManagerPtr();
    return manager != nullptr ? manager->GetCanvasIndex(&canvas) : 0;
}
int32_t Canvas_get_overrideSorting(Object* self) { return CanvasOf(self).GetOverrideSorting() ? 1 : 0; }
void Canvas_set_overrideSorting(Object* self, int32_t value) { CanvasOf(self).SetOverrideSorting(value != 0); }
int32_t Canvas_get_sortingOrder(Object* self) { return CanvasOf(self).GetSortingOrder(); }
void Canvas_set_sortingOrder(Object* self, int32_t value) { CanvasOf(self).SetSortingOrder(int16_t(value)); }
int32_t Canvas_get_sortingLayerID(Object* self) { return CanvasOf(self).GetSortingLayerID(); }
void Canvas_set_sortingLayerID(Object* self, int32_t value) { CanvasOf(self).SetSortingLayerID(value); }
Ref<Object> Canvas_GetDefaultCanvasMaterial() { return CanvasBindingWrapper(UI::GetDefaultCanvasMaterial()); }

UI::CanvasGroup& GroupOf(Object* self)
{
    return CanvasBindingSelf<UI::CanvasGroup>(self);
}

float CanvasGroup_get_alpha(Object* self) { return GroupOf(self).GetAlpha(); }
void CanvasGroup_set_alpha(Object* self, float value) { GroupOf(self).SetAlpha(value); }
int32_t CanvasGroup_get_interactable(Object* self) { return GroupOf(self).GetInteractable() ? 1 : 0; }
int32_t CanvasGroup_get_blocksRaycasts(Object* self) { return GroupOf(self).GetBlocksRaycasts() ? 1 : 0; }
int32_t CanvasGroup_get_ignoreParentGroups(Object* self) { return GroupOf(self).GetIgnoreParentGroups() ? 1 : 0; }
} // namespace

// ---- The script class ----

ZORVO_DEFINE_ENGINE_CLASS(Canvas)
{
    ZORVO_METHOD(SendWillRenderCanvases)
}

namespace
{
Ref<WillRenderCanvases>& CanvasWillRenderEvent()
{
    static Ref<WillRenderCanvases>* handlers = new Ref<WillRenderCanvases>();
    return *handlers;
}
} // namespace

int32_t Canvas::get_renderMode() { return ZORVO_ICALL(int32_t(Object*), "ZorvoEngine.Canvas::get_renderMode()")(this); }
void Canvas::set_renderMode(int32_t mode) { ZORVO_ICALL(void(Object*, int32_t), "ZorvoEngine.Canvas::set_renderMode()")(this, mode); }
bool Canvas::get_isRootCanvas() { return ZORVO_ICALL(int32_t(Object*), "ZorvoEngine.Canvas::get_isRootCanvas()")(this) != 0; }
Ref<Object> Canvas::get_worldCamera() { return ZORVO_ICALL(Ref<Object>(Object*), "ZorvoEngine.Canvas::get_worldCamera()")(this); }
void Canvas::set_worldCamera(Object* camera) { ZORVO_ICALL(void(Object*, Object*), "ZorvoEngine.Canvas::set_worldCamera()")(this, camera); }
float Canvas::get_scaleFactor() { return ZORVO_ICALL(float(Object*), "ZorvoEngine.Canvas::get_scaleFactor()")(this); }
void Canvas::set_scaleFactor(float value) { ZORVO_ICALL(void(Object*, float), "ZorvoEngine.Canvas::set_scaleFactor()")(this, value); }
float Canvas::get_referencePixelsPerUnit()
{
    return ZORVO_ICALL(float(Object*), "ZorvoEngine.Canvas::get_referencePixelsPerUnit()")(this);
}
void Canvas::set_referencePixelsPerUnit(float value)
{
    ZORVO_ICALL(void(Object*, float), "ZorvoEngine.Canvas::set_referencePixelsPerUnit()")(this, value);
}
bool Canvas::get_pixelPerfect() { return ZORVO_ICALL(int32_t(Object*), "ZorvoEngine.Canvas::get_pixelPerfect()")(this) != 0; }
void Canvas::set_pixelPerfect(bool value)
{
    ZORVO_ICALL(void(Object*, int32_t), "ZorvoEngine.Canvas::set_pixelPerfect()")(this, value ? 1 : 0);
}
void Canvas::set_planeDistance(float value) { ZORVO_ICALL(void(Object*, float), "ZorvoEngine.Canvas::set_planeDistance()")(this, value); }
int32_t Canvas::get_renderOrder() { return ZORVO_ICALL(int32_t(Object*), "ZorvoEngine.Canvas::get_renderOrder()")(this); }
bool Canvas::get_overrideSorting() { return ZORVO_ICALL(int32_t(Object*), "ZorvoEngine.Canvas::get_overrideSorting()")(this) != 0; }
void Canvas::set_overrideSorting(bool value)
{
    ZORVO_ICALL(void(Object*, int32_t), "ZorvoEngine.Canvas::set_overrideSorting()")(this, value ? 1 : 0);
}
int32_t Canvas::get_sortingOrder() { return ZORVO_ICALL(int32_t(Object*), "ZorvoEngine.Canvas::get_sortingOrder()")(this); }
void Canvas::set_sortingOrder(int32_t value) { ZORVO_ICALL(void(Object*, int32_t), "ZorvoEngine.Canvas::set_sortingOrder()")(this, value); }
int32_t Canvas::get_sortingLayerID() { return ZORVO_ICALL(int32_t(Object*), "ZorvoEngine.Canvas::get_sortingLayerID()")(this); }
void Canvas::set_sortingLayerID(int32_t value)
{
    ZORVO_ICALL(void(Object*, int32_t), "ZorvoEngine.Canvas::set_sortingLayerID()")(this, value);
}
Ref<Object> Canvas::GetDefaultCanvasMaterial() { return ZORVO_ICALL(Ref<Object>(), "ZorvoEngine.Canvas::GetDefaultCanvasMaterial()")(); }

void Canvas::add_onWillRender(const Ref<WillRenderCanvases>& handler)
{
    CanvasWillRenderEvent() = System::Delegate::Combine(CanvasWillRenderEvent(), handler);
}
void Canvas::remove_onWillRender(const Ref<WillRenderCanvases>& handler)
{
    CanvasWillRenderEvent() = System::Delegate::Remove(CanvasWillRenderEvent(), handler);
}
void Canvas::SendWillRenderCanvases()
{
    Ref<WillRenderCanvases> handlers = CanvasWillRenderEvent();
    if (handlers.Get() != nullptr)
        handlers->Invoke();
}

void RegisterCanvasInternalCalls()
{
    // The frame's canvas update tells script code first, so the UI rebuilds before the batches do.
    UI::SetCanvasWillRenderHook(&Canvas::SendWillRenderCanvases);
    RegisterTypedInternalCall("ZorvoEngine.Canvas::get_renderMode", &Canvas_get_renderMode);
    RegisterTypedInternalCall("ZorvoEngine.Canvas::set_renderMode", &Canvas_set_renderMode);
    RegisterTypedInternalCall("ZorvoEngine.Canvas::get_isRootCanvas", &Canvas_get_isRootCanvas);
    RegisterTypedInternalCall("ZorvoEngine.Canvas::get_worldCamera", &Canvas_get_worldCamera);
    RegisterTypedInternalCall("ZorvoEngine.Canvas::set_worldCamera", &Canvas_set_worldCamera);
    RegisterTypedInternalCall("ZorvoEngine.Canvas::get_scaleFactor", &Canvas_get_scaleFactor);
    RegisterTypedInternalCall("ZorvoEngine.Canvas::set_scaleFactor", &Canvas_set_scaleFactor);
    RegisterTypedInternalCall("ZorvoEngine.Canvas::get_referencePixelsPerUnit", &Canvas_get_referencePixelsPerUnit);
    RegisterTypedInternalCall("ZorvoEngine.Canvas::set_referencePixelsPerUnit", &Canvas_set_referencePixelsPerUnit);
    RegisterTypedInternalCall("ZorvoEngine.Canvas::get_pixelPerfect", &Canvas_get_pixelPerfect);
    RegisterTypedInternalCall("ZorvoEngine.Canvas::set_pixelPerfect", &Canvas_set_pixelPerfect);
    RegisterTypedInternalCall("ZorvoEngine.Canvas::set_planeDistance", &Canvas_set_planeDistance);
    RegisterTypedInternalCall("ZorvoEngine.Canvas::get_renderOrder", &Canvas_get_renderOrder);
    RegisterTypedInternalCall("ZorvoEngine.Canvas::get_overrideSorting", &Canvas_get_overrideSorting);
    RegisterTypedInternalCall("ZorvoEngine.Canvas::set_overrideSorting", &Canvas_set_overrideSorting);
    RegisterTypedInternalCall("ZorvoEngine.Canvas::get_sortingOrder", &Canvas_get_sortingOrder);
    RegisterTypedInternalCall("ZorvoEngine.Canvas::set_sortingOrder", &Canvas_set_sortingOrder);
    RegisterTypedInternalCall("ZorvoEngine.Canvas::get_sortingLayerID", &Canvas_get_sortingLayerID);
    RegisterTypedInternalCall("ZorvoEngine.Canvas::set_sortingLayerID", &Canvas_set_sortingLayerID);
    RegisterTypedInternalCall("ZorvoEngine.Canvas::GetDefaultCanvasMaterial", &Canvas_GetDefaultCanvasMaterial);
    RegisterTypedInternalCall("ZorvoEngine.CanvasGroup::get_alpha", &CanvasGroup_get_alpha);
    RegisterTypedInternalCall("ZorvoEngine.CanvasGroup::set_alpha", &CanvasGroup_set_alpha);
    RegisterTypedInternalCall("ZorvoEngine.CanvasGroup::get_interactable", &CanvasGroup_get_interactable);
    RegisterTypedInternalCall("ZorvoEngine.CanvasGroup::get_blocksRaycasts", &CanvasGroup_get_blocksRaycasts);
    RegisterTypedInternalCall("ZorvoEngine.CanvasGroup::get_ignoreParentGroups", &CanvasGroup_get_ignoreParentGroups);
}
} // namespace ZorvoEngine
