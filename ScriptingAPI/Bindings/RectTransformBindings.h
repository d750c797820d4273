#pragma once
// Rect transforms as script code sees them: the rectangle, the anchors, the anchored position, the
// size delta and the pivot, the layout helpers computed from them, and the static utility that hit
// tests screen points, converts them into a rect transform's plane, snaps to pixels and mirrors or
// transposes layouts.

#include "Platform/Managed/Delegate.h"
#include "ScriptingAPI/Core/Transform.h"

#include <cmath>

namespace ZorvoEngine
{
class RectTransform;
using ReapplyDrivenProperties = System::Action<System::Ref<RectTransform>>;

class RectTransform : public Transform
{
    ZORVO_CLASS(RectTransform, Transform)

    Rect get_rect();
    Vector2 get_anchorMin();
    void set_anchorMin(Vector2 value);
    Vector2 get_anchorMax();
    void set_anchorMax(Vector2 value);
    Vector2 get_anchoredPosition();
    void set_anchoredPosition(Vector2 value);
    Vector2 get_sizeDelta();
    void set_sizeDelta(Vector2 value);
    Vector2 get_pivot();
    void set_pivot(Vector2 value);

    Vector3 get_anchoredPosition3D();
    void set_anchoredPositionAndZ(Vector3 value);
    // Move one corner of the rectangle, keeping the opposite one.
    void SetMinOffset(Vector2 value);
    void SetMaxOffset(Vector2 value);
    // Edges: 0 left, 1 right, 2 top, 3 bottom.
    void SetEdgeInsetAndSize(int32_t edge, float inset, float size);
    void SetAxisSize(int32_t axis, float size);
    Vector2 GetParentSize();
    // Clockwise from the lower left; an array of fewer than four logs an error.
    void GetLocalCornerPoints(System::Array<Vector3>* corners);
    void GetWorldCornerPoints(System::Array<Vector3>* corners);

    static void add_onReapplyDriven(const System::Ref<ReapplyDrivenProperties>& handler);
    static void remove_onReapplyDriven(const System::Ref<ReapplyDrivenProperties>& handler);
    static void SendReapplyDrivenProperties(const System::Ref<RectTransform>& driven);
};

// Layout components record what they drive; nothing is kept here.
struct DrivenRectTracker
{
    void Add(Object*, RectTransform*, int32_t) {}
    void Clear() {}
};

struct RectTransformUtility
{
    static bool RectangleContainsScreenPoint(RectTransform* rect, Vector2 screenPoint, Object* camera);
    // The box around the rectangle's world corners in x and y: RectangleContainsScreenPoint without a
    // camera is false for every point outside it. A rectangle with no native object or a corner that
    // is not finite gives the unbounded box (nothing known).
    struct ScreenBounds
    {
        float minX = -INFINITY, minY = -INFINITY, maxX = INFINITY, maxY = INFINITY;
    };
    static ScreenBounds CameraFreeScreenBounds(RectTransform* rect);
    // RectTransform's placement epoch: while it stands, no rect transform has moved or changed its rectangle.
    static uint32_t PlacementEpoch();
    static Vector2 PixelAdjustPoint(Vector2 point, Transform* element, Object* canvas);
    static Rect PixelAdjustRect(RectTransform* rect, Object* canvas);
    static Ray RayFromScreenPoint(Object* camera, Vector2 screenPoint);
    static bool ScreenPointToPlanePoint(RectTransform* rect, Vector2 screenPoint, Object* camera, Vector3& worldPoint);
    static bool ScreenPointToLocalPoint(RectTransform* rect, Vector2 screenPoint, Object* camera, Vector2& localPoint);
    static void MirrorLayoutOnAxis(RectTransform* rect, int32_t axis, bool keepPositioning, bool recursive);
    static void SwapLayoutAxes(RectTransform* rect, bool keepPositioning, bool recursive);
    static Vector2 SwapXY(Vector2 v) { return {v.y, v.x}; }
};

void RegisterRectTransformInternalCalls();
} // namespace ZorvoEngine
