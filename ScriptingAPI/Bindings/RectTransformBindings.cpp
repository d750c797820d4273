#include "ScriptingAPI/Bindings/RectTransformBindings.h"

#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Transform/RectTransform.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Math/MathTypes.h"

namespace ZorvoEngine
{
using namespace System;

namespace
{
Vector2f ToEngine(const Vector2& v) { return Vector2f(v.x, v.y); }
Vector2 FromEngine(const Vector2f& v) { return {v.x, v.y}; }

// The receiver's rect transform. A null or destroyed receiver, and one whose engine object is not a
// rect transform, raise the null-reference error with an empty message.
UI::RectTransform& Self(Object* self)
{
    UI::RectTransform* rect = UI::AsRectTransform(ScriptingNativeObjectOrThrow(self));
    if (rect == nullptr)
        RaiseNullReferenceExceptionNoMessage(self);
    return *rect;
}

void RectTransform_get_rect(Object* self, Rect* out)
{
    const UI::RectTransform::Rect& r = Self(self).GetRect();
    *out = Rect::Make(r.x, r.y, r.width, r.height);
}

// The setters store the value and update the rectangles only when it differs from the stored one
// by more than the rect transform's tolerance.
void RectTransform_get_anchorMin(Object* self, Vector2* out) { *out = FromEngine(Self(self).GetAnchorMin()); }
void RectTransform_set_anchorMin(Object* self, const Vector2* v) { Self(self).SetAnchorMin(ToEngine(*v)); }
void RectTransform_get_anchorMax(Object* self, Vector2* out) { *out = FromEngine(Self(self).GetAnchorMax()); }
void RectTransform_set_anchorMax(Object* self, const Vector2* v) { Self(self).SetAnchorMax(ToEngine(*v)); }
void RectTransform_get_anchoredPosition(Object* self, Vector2* out) { *out = FromEngine(Self(self).GetAnchoredPosition()); }
void RectTransform_set_anchoredPosition(Object* self, const Vector2* v) { Self(self).SetAnchoredPosition(ToEngine(*v)); }
void RectTransform_get_sizeDelta(Object* self, Vector2* out) { *out = FromEngine(Self(self).GetSizeDelta()); }
void RectTransform_set_sizeDelta(Object* self, const Vector2* v) { Self(self).SetSizeDelta(ToEngine(*v)); }
void RectTransform_get_pivot(Object* self, Vector2* out) { *out = FromEngine(Self(self).GetPivot()); }
void RectTransform_set_pivot(Object* self, const Vector2* v) { Self(self).SetPivot(ToEngine(*v)); }
} // namespace

void RegisterRectTransformInternalCalls()
{
    RegisterTypedInternalCall("ZorvoEngine.RectTransform::INTERNAL_get_rect", &RectTransform_get_rect);
    RegisterTypedInternalCall("ZorvoEngine.RectTransform::INTERNAL_get_anchorMin", &RectTransform_get_anchorMin);
    RegisterTypedInternalCall("ZorvoEngine.RectTransform::INTERNAL_set_anchorMin", &RectTransform_set_anchorMin);
    RegisterTypedInternalCall("ZorvoEngine.RectTransform::INTERNAL_get_anchorMax", &RectTransform_get_anchorMax);
    RegisterTypedInternalCall("ZorvoEngine.RectTransform::INTERNAL_set_anchorMax", &RectTransform_set_anchorMax);
    RegisterTypedInternalCall("ZorvoEngine.RectTransform::INTERNAL_get_anchoredPosition", &RectTransform_get_anchoredPosition);
    RegisterTypedInternalCall("ZorvoEngine.RectTransform::INTERNAL_set_anchoredPosition", &RectTransform_set_anchoredPosition);
    RegisterTypedInternalCall("ZorvoEngine.RectTransform::INTERNAL_get_sizeDelta", &RectTransform_get_sizeDelta);
    RegisterTypedInternalCall("ZorvoEngine.RectTransform::INTERNAL_set_sizeDelta", &RectTransform_set_sizeDelta);
    RegisterTypedInternalCall("ZorvoEngine.RectTransform::INTERNAL_get_pivot", &RectTransform_get_pivot);
    RegisterTypedInternalCall("ZorvoEngine.RectTransform::INTERNAL_set_pivot", &RectTransform_set_pivot);
}
} // namespace ZorvoEngine
