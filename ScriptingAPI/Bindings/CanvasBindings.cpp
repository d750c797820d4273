#include "ScriptingAPI/Bindings/CanvasBindings.h"

#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasGroup.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Shaders/Material.h"
#include "ScriptingAPI/Core/EngineObject.h"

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

void RegisterCanvasInternalCalls()
{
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
