#include "ScriptingAPI/Bindings/RectTransformBindings.h"

#include "Platform/Managed/Exception.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Math/Intersection.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Transform/RectTransform.h"
#include "ScriptingAPI/Bindings/DebugBindings.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Core/InternalCall.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <cmath>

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

// Engine objects behind script references; a null or destroyed one is none. The wrapper's own link
// to its engine object answers first (the raycast asks this for every graphic); the registry answers
// for a wrapper without one.
template<class T>
T* RectUtilityNative(Object* wrapper)
{
    if (wrapper == nullptr)
        return nullptr;
    if (::Object* linked = GetCachedNativePointer(wrapper))
        return dynamic_object_cast<T>(linked);
    return dynamic_object_cast<T>(FindObjectInRegistry(GetManagedInstanceID(wrapper)));
}

// The point (x, y) against the segment a-b: its squared distance in x/y.
float RectUtilitySegmentDistanceSq(Vector2f p, Vector2f a, Vector2f b)
{
    const Vector2f ab(b.x - a.x, b.y - a.y), ap(p.x - a.x, p.y - a.y);
    const float length = ab.x * ab.x + ab.y * ab.y;
    float t = length > 0.0f ? (ap.x * ab.x + ap.y * ab.y) / length : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float dx = a.x + ab.x * t - p.x, dy = a.y + ab.y * t - p.y;
    return dx * dx + dy * dy;
}

// The rectangle's world corners, clockwise from the lower left.
void RectWorldCorners(UI::RectTransform& rect, Vector3f c[4])
{
    const UI::RectTransform::Rect& r = rect.GetRect();
    const Matrix4x4f& toWorld = rect.GetLocalToWorldMatrix();
    c[0] = toWorld.MultiplyPoint3(Vector3f(r.x, r.y, 0));
    c[1] = toWorld.MultiplyPoint3(Vector3f(r.x, r.y + r.height, 0));
    c[2] = toWorld.MultiplyPoint3(Vector3f(r.x + r.width, r.y + r.height, 0));
    c[3] = toWorld.MultiplyPoint3(Vector3f(r.x + r.width, r.y, 0));
}

bool RectTransformUtility_RectangleContainsScreenPoint(Object* rectWrapper, const Vector2* point, Object* cameraWrapper)
{
    UI::RectTransform* rect = RectUtilityNative<UI::RectTransform>(rectWrapper);
    if (rect == nullptr)
        return false;
    Vector3f c[4];
    RectWorldCorners(*rect, c);
    if (::Camera* camera = RectUtilityNative<::Camera>(cameraWrapper))
    {
        ::Ray ray;
        camera->ScreenPointToRay(Vector2f(point->x, point->y), ray.origin, ray.direction);
        float distance = 0.0f;
        return IntersectRayTriangle(ray, c[0], c[1], c[2], &distance) || IntersectRayTriangle(ray, c[0], c[2], c[3], &distance);
    }
    // A point beyond every corner on one side is neither inside nor on an edge; most rectangles a
    // pointer is tested against are rejected here. NaN compares false and falls through.
    const Vector2f p(point->x, point->y);
    if ((p.x < c[0].x && p.x < c[1].x && p.x < c[2].x && p.x < c[3].x) ||
        (p.x > c[0].x && p.x > c[1].x && p.x > c[2].x && p.x > c[3].x) ||
        (p.y < c[0].y && p.y < c[1].y && p.y < c[2].y && p.y < c[3].y) ||
        (p.y > c[0].y && p.y > c[1].y && p.y > c[2].y && p.y > c[3].y))
        return false;
    // Crossing test over the edges c1->c0, c2->c1, c3->c2, c0->c3; a point on an edge counts.
    bool inside = false;
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f& a = c[(i + 1) % 4];
        const Vector3f& b = c[i];
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
            inside = !inside;
    }
    if (inside)
        return true;
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f& a = c[i];
        const Vector3f& b = c[(i + 1) % 4];
        if (RectUtilitySegmentDistanceSq(p, Vector2f(a.x, a.y), Vector2f(b.x, b.y)) == 0.0f)
            return true;
    }
    return false;
}

void RectTransformUtility_PixelAdjustPoint(const Vector2* point, Object* element, Object* canvasWrapper, Vector2* out)
{
    UI::Canvas* canvas = RectUtilityNative<UI::Canvas>(canvasWrapper);
    if (canvas == nullptr)
    {
        *out = *point;
        return;
    }
    *out = FromEngine(canvas->PixelAdjustPoint(Vector2f(point->x, point->y), RectUtilityNative<::Transform>(element)));
}

Rect RectTransformUtility_PixelAdjustRect(Object* rectWrapper, Object* canvasWrapper)
{
    UI::RectTransform* rect = RectUtilityNative<UI::RectTransform>(rectWrapper);
    UI::Canvas* canvas = RectUtilityNative<UI::Canvas>(canvasWrapper);
    if (rect == nullptr)
        return Rect::Make(0, 0, 0, 0);
    if (canvas == nullptr)
    {
        const UI::RectTransform::Rect& r = rect->GetRect();
        return Rect::Make(r.x, r.y, r.width, r.height);
    }
    const Rectf r = canvas->PixelAdjustRect(rect);
    return Rect::Make(r.x, r.y, r.width, r.height);
}
} // namespace

// ---- The script class ----

ZORVO_DEFINE_ENGINE_CLASS(RectTransform)
{
    ZORVO_METHOD(SendReapplyDrivenProperties)
}

namespace
{
Ref<ReapplyDrivenProperties>& RectTransformReapplyEvent()
{
    static Ref<ReapplyDrivenProperties>* handlers = new Ref<ReapplyDrivenProperties>();
    return *handlers;
}

// Writes one component of a vector; an axis other than 0 or 1 raises the indexer's error.
void RectVectorSet(Vector2& v, int32_t axis, float value)
{
    (void)v[axis];
    (axis == 0 ? v.x : v.y) = value;
}
} // namespace

Rect RectTransform::get_rect()
{
    return InternalCallResult<Rect>(ZORVO_ICALL(void(Object*, Rect*), "ZorvoEngine.RectTransform::INTERNAL_get_rect()"), this);
}
#define ZORVO_RECT_VECTOR_PROPERTY(Name)                                                                      \
    Vector2 RectTransform::get_##Name()                                                                       \
    {                                                                                                         \
        Vector2 v;                                                                                            \
        ZORVO_ICALL(void(Object*, Vector2*), "ZorvoEngine.RectTransform::INTERNAL_get_" #Name "()")(this, &v); \
        return v;                                                                                             \
    }                                                                                                         \
    void RectTransform::set_##Name(Vector2 value)                                                             \
    {                                                                                                         \
        ZORVO_ICALL(void(Object*, const Vector2*), "ZorvoEngine.RectTransform::INTERNAL_set_" #Name "()")(this, &value); \
    }
ZORVO_RECT_VECTOR_PROPERTY(anchorMin)
ZORVO_RECT_VECTOR_PROPERTY(anchorMax)
ZORVO_RECT_VECTOR_PROPERTY(anchoredPosition)
ZORVO_RECT_VECTOR_PROPERTY(sizeDelta)
ZORVO_RECT_VECTOR_PROPERTY(pivot)
#undef ZORVO_RECT_VECTOR_PROPERTY

Vector3 RectTransform::get_anchoredPosition3D()
{
    const Vector2 a = get_anchoredPosition();
    return {a.x, a.y, get_localPosition().z};
}
void RectTransform::set_anchoredPositionAndZ(Vector3 value)
{
    set_anchoredPosition({value.x, value.y});
    Vector3 local = get_localPosition();
    local.z = value.z;
    set_localPosition(local);
}
void RectTransform::SetMinOffset(Vector2 value)
{
    const Vector2 anchored = get_anchoredPosition(), size = get_sizeDelta(), pivot = get_pivot();
    const Vector2 offset = {value.x - (anchored.x - size.x * pivot.x), value.y - (anchored.y - size.y * pivot.y)};
    set_sizeDelta({size.x - offset.x, size.y - offset.y});
    const Vector2 anchoredNow = get_anchoredPosition(), pivotNow = get_pivot();
    set_anchoredPosition({anchoredNow.x + offset.x * (1.0f - pivotNow.x), anchoredNow.y + offset.y * (1.0f - pivotNow.y)});
}
void RectTransform::SetMaxOffset(Vector2 value)
{
    const Vector2 anchored = get_anchoredPosition(), size = get_sizeDelta(), pivot = get_pivot();
    const Vector2 offset = {value.x - (anchored.x + size.x * (1.0f - pivot.x)), value.y - (anchored.y + size.y * (1.0f - pivot.y))};
    set_sizeDelta({size.x + offset.x, size.y + offset.y});
    const Vector2 anchoredNow = get_anchoredPosition(), pivotNow = get_pivot();
    set_anchoredPosition({anchoredNow.x + offset.x * pivotNow.x, anchoredNow.y + offset.y * pivotNow.y});
}
void RectTransform::SetEdgeInsetAndSize(int32_t edge, float inset, float size)
{
    // One store of the four values on the engine object, and one rectangle update.
    Self(this).SetEdgeInsetAndSize(edge == 2 || edge == 3 ? 1 : 0, edge == 1 || edge == 2, inset, size);
}
void RectTransform::SetAxisSize(int32_t axis, float size)
{
    const Vector2 parent = GetParentSize();
    const float span = get_anchorMax()[axis] - get_anchorMin()[axis];
    Vector2 sizeDelta = get_sizeDelta();
    RectVectorSet(sizeDelta, axis, size - parent[axis] * span);
    set_sizeDelta(sizeDelta);
}
Vector2 RectTransform::GetParentSize()
{
    Ref<Transform> parent = get_parent();
    auto* rect = dynamic_cast<RectTransform*>(parent.Get());
    if (rect == nullptr || rect->GetClass() != RectTransform::StaticClass() || RectUtilityNative<UI::RectTransform>(rect) == nullptr)
        return {0.0f, 0.0f};
    const Rect r = rect->get_rect();
    return {r.m_Width, r.m_Height};
}
void RectTransform::GetLocalCornerPoints(System::Array<Vector3>* corners)
{
    if (corners == nullptr || corners->GetLength() < 4)
    {
        Debug::LogError(System::String::New("Calling GetLocalCornerPoints with an array that is null or has less than 4 elements."));
        return;
    }
    const Rect r = get_rect();
    Vector3* c = corners->Data();
    c[0] = {r.m_XMin, r.m_YMin, 0};
    c[1] = {r.m_XMin, r.m_YMin + r.m_Height, 0};
    c[2] = {r.m_XMin + r.m_Width, r.m_YMin + r.m_Height, 0};
    c[3] = {r.m_XMin + r.m_Width, r.m_YMin, 0};
}
void RectTransform::GetWorldCornerPoints(System::Array<Vector3>* corners)
{
    if (corners == nullptr || corners->GetLength() < 4)
    {
        Debug::LogError(System::String::New("Calling GetWorldCornerPoints with an array that is null or has less than 4 elements."));
        return;
    }
    GetLocalCornerPoints(corners);
    for (int i = 0; i < 4; ++i)
        corners->Data()[i] = TransformPoint(corners->Data()[i]);
}
void RectTransform::add_onReapplyDriven(const Ref<ReapplyDrivenProperties>& handler)
{
    RectTransformReapplyEvent() = System::Delegate::Combine(RectTransformReapplyEvent(), handler);
}
void RectTransform::remove_onReapplyDriven(const Ref<ReapplyDrivenProperties>& handler)
{
    RectTransformReapplyEvent() = System::Delegate::Remove(RectTransformReapplyEvent(), handler);
}
void RectTransform::SendReapplyDrivenProperties(const Ref<RectTransform>& driven)
{
    Ref<ReapplyDrivenProperties> handlers = RectTransformReapplyEvent();
    if (handlers.Get() != nullptr)
        handlers->Invoke(driven);
}

// ---- The utility ----

bool RectTransformUtility::RectangleContainsScreenPoint(RectTransform* rect, Vector2 screenPoint, Object* camera)
{
    return ZORVO_ICALL(bool(Object*, const Vector2*, Object*),
                       "ZorvoEngine.RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint()")(rect, &screenPoint, camera);
}
Vector2 RectTransformUtility::PixelAdjustPoint(Vector2 point, Transform* element, Object* canvas)
{
    return InternalCallResult<Vector2>(
        ZORVO_ICALL(void(const Vector2*, Object*, Object*, Vector2*), "ZorvoEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint()"),
        &point, element, canvas);
}
RectTransformUtility::ScreenBounds RectTransformUtility::CameraFreeScreenBounds(RectTransform* rect)
{
    ScreenBounds bounds;
    UI::RectTransform* native = RectUtilityNative<UI::RectTransform>(rect);
    if (native == nullptr)
        return bounds;
    Vector3f c[4];
    RectWorldCorners(*native, c);
    for (const Vector3f& corner : c)
        if (!std::isfinite(corner.x) || !std::isfinite(corner.y))
            return bounds;
    bounds.minX = std::fmin(std::fmin(c[0].x, c[1].x), std::fmin(c[2].x, c[3].x));
    bounds.maxX = std::fmax(std::fmax(c[0].x, c[1].x), std::fmax(c[2].x, c[3].x));
    bounds.minY = std::fmin(std::fmin(c[0].y, c[1].y), std::fmin(c[2].y, c[3].y));
    bounds.maxY = std::fmax(std::fmax(c[0].y, c[1].y), std::fmax(c[2].y, c[3].y));
    return bounds;
}
uint32_t RectTransformUtility::PlacementEpoch()
{
    return UI::RectTransform::GetPlacementEpoch();
}
Rect RectTransformUtility::PixelAdjustRect(RectTransform* rect, Object* canvas)
{
    return ZORVO_ICALL(Rect(Object*, Object*), "ZorvoEngine.RectTransformUtility::PixelAdjustRect()")(rect, canvas);
}
Ray RectTransformUtility::RayFromScreenPoint(Object* cameraWrapper, Vector2 screenPoint)
{
    if (::Camera* camera = RectUtilityNative<::Camera>(cameraWrapper))
    {
        Vector3f origin, direction;
        camera->ScreenPointToRay(Vector2f(screenPoint.x, screenPoint.y), origin, direction);
        return Ray::Make({origin.x, origin.y, origin.z}, {direction.x, direction.y, direction.z});
    }
    return Ray::Make({screenPoint.x, screenPoint.y, -100.0f}, {0, 0, 1});
}
bool RectTransformUtility::ScreenPointToPlanePoint(RectTransform* rect, Vector2 screenPoint, Object* camera, Vector3& worldPoint)
{
    worldPoint = {0, 0, 0};
    const Ray ray = RayFromScreenPoint(camera, screenPoint);
    const Plane plane = Plane::Make(rect->get_rotation() * Vector3{0, 0, -1}, rect->get_position());
    float distance = 0.0f;
    if (!plane.Raycast(ray, distance))
        return false;
    const Vector3 origin = ray.get_origin(), direction = ray.get_direction();
    worldPoint = {origin.x + direction.x * distance, origin.y + direction.y * distance, origin.z + direction.z * distance};
    return true;
}
bool RectTransformUtility::ScreenPointToLocalPoint(RectTransform* rect, Vector2 screenPoint, Object* camera, Vector2& localPoint)
{
    localPoint = {0, 0};
    Vector3 world;
    if (!ScreenPointToPlanePoint(rect, screenPoint, camera, world))
        return false;
    const Vector3 local = rect->InverseTransformPoint(world);
    localPoint = {local.x, local.y};
    return true;
}

namespace
{
bool RectUtilityAlive(RectTransform* rect)
{
    return rect != nullptr && RectUtilityNative<UI::RectTransform>(rect) != nullptr;
}

// The children that are exactly live rect transforms, in order.
template<class Fn>
void RectUtilityForChildren(RectTransform& rect, Fn fn)
{
    const int32_t count = rect.get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<Transform> child = rect.GetChild(i);
        if (child.Get() != nullptr && child->GetClass() == RectTransform::StaticClass() &&
            RectUtilityAlive(static_cast<RectTransform*>(child.Get())))
            fn(static_cast<RectTransform*>(child.Get()));
    }
}
} // namespace

void RectTransformUtility::MirrorLayoutOnAxis(RectTransform* rect, int32_t axis, bool keepPositioning, bool recursive)
{
    if (!RectUtilityAlive(rect))
        return;
    if (recursive)
        RectUtilityForChildren(*rect, [axis](RectTransform* child) { MirrorLayoutOnAxis(child, axis, false, true); });
    Vector2 pivot = rect->get_pivot();
    RectVectorSet(pivot, axis, 1.0f - pivot[axis]);
    rect->set_pivot(pivot);
    if (keepPositioning)
        return;
    Vector2 anchored = rect->get_anchoredPosition();
    RectVectorSet(anchored, axis, -anchored[axis]);
    rect->set_anchoredPosition(anchored);
    Vector2 anchorMin = rect->get_anchorMin();
    Vector2 anchorMax = rect->get_anchorMax();
    const float m = anchorMin[axis], M = anchorMax[axis];
    RectVectorSet(anchorMin, axis, 1.0f - M);
    rect->set_anchorMin(anchorMin);
    anchorMax = rect->get_anchorMax();
    RectVectorSet(anchorMax, axis, 1.0f - m);
    rect->set_anchorMax(anchorMax);
}
void RectTransformUtility::SwapLayoutAxes(RectTransform* rect, bool keepPositioning, bool recursive)
{
    if (!RectUtilityAlive(rect))
        return;
    if (recursive)
        RectUtilityForChildren(*rect, [](RectTransform* child) { SwapLayoutAxes(child, false, true); });
    rect->set_pivot(SwapXY(rect->get_pivot()));
    rect->set_sizeDelta(SwapXY(rect->get_sizeDelta()));
    if (keepPositioning)
        return;
    rect->set_anchoredPosition(SwapXY(rect->get_anchoredPosition()));
    rect->set_anchorMin(SwapXY(rect->get_anchorMin()));
    rect->set_anchorMax(SwapXY(rect->get_anchorMax()));
}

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
    RegisterTypedInternalCall("ZorvoEngine.RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint",
                              &RectTransformUtility_RectangleContainsScreenPoint);
    RegisterTypedInternalCall("ZorvoEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint", &RectTransformUtility_PixelAdjustPoint);
    RegisterTypedInternalCall("ZorvoEngine.RectTransformUtility::PixelAdjustRect", &RectTransformUtility_PixelAdjustRect);
}
} // namespace ZorvoEngine
