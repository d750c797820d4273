#pragma once
// RectTransform: the transform of user-interface objects. It places a rectangle relative to the
// parent's rectangle through two anchors, an anchored position, a size delta and a pivot, derives the
// local position from them and keeps them in step when the local position or the parent changes.

#include "Runtime/Math/Vector2.h"
#include "Runtime/Transform/Transform.h"

namespace UI
{
class RectTransform;

// A rect transform's cached rectangle (all zero: not made yet) and a copy of its pivot. Every rect
// transform's lie in one table of fixed places, neighbours in the order the rect transforms were
// made, so that a pass over many of them (the UI rebuild) reads a few dense lines instead of an
// object each. The pivot itself stays in the object, where animation writes its serialized fields.
struct RectTransformRect
{
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    bool operator==(const RectTransformRect& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
    bool operator!=(const RectTransformRect& o) const { return !(*this == o); }
};

struct RectPlacement
{
    RectTransformRect rect;
    Vector2f pivot{0.5f, 0.5f};
    bool IsMade() const { return !(rect.x == 0.0f && rect.y == 0.0f && rect.width == 0.0f && rect.height == 0.0f); }
};

// Hooks into the scripting layer. Driven properties are re-applied by managed code; the sprite of a
// sprite renderer is read from the sprite module. Neither lives below this layer, so each installs
// its half at start-up.
class RectTransformServices
{
public:
    virtual ~RectTransformServices() = default;
    // Invokes the managed "SendReapplyDrivenProperties" of class "RectTransform" with the rect
    // transform's wrapper. Only called while the script manager (manager slot 5) exists.
    virtual void SendReapplyDrivenProperties(RectTransform& rectTransform) = 0;

    struct SpriteInfo
    {
        bool hasSpriteRenderer = false;
        bool hasSprite = false;
        float rectWidth = 0.0f, rectHeight = 0.0f; // the sprite's "m_Rect" size in pixels
        float pixelsToUnits = 1.0f;                // "m_PixelsToUnits"
        Vector2f boundsCentre, boundsExtent;       // the sprite's bounds, x and y
    };
    // The sprite renderer (class 212) of the game object and its sprite.
    virtual SpriteInfo GetSpriteInfo(Zorvo::GameObject& gameObject) = 0;
};

void SetRectTransformServices(RectTransformServices* services);
RectTransformServices* GetRectTransformServices();

class RectTransform : public Transform
{
    DECLARE_SERIALIZED_OBJECT_CLASS(RectTransform, Transform, ClassID_RectTransform)

    using Rect = RectTransformRect;

    // What re-parenting with the world placement kept records before the links change.
    struct ReparentRecord
    {
        Rect rect;
        Vector3f worldPosition;
    };

    enum UpdateRectResult
    {
        kLocalPositionChanged = 1,
        kRectChanged = 2,
    };

    ~RectTransform() override;
    // Each owns its place in the placement table.
    RectTransform(const RectTransform&) = delete;
    RectTransform& operator=(const RectTransform&) = delete;

    void PostLoad(int mode) override;
    void ResetToDefaults() override;
    void ResetFromContext() override;
    void ReceiveMessageMask(uint32_t mask) override;
    void Deactivate(int mode) override;

    const Vector2f& GetAnchorMin() const { return m_AnchorMin; }
    const Vector2f& GetAnchorMax() const { return m_AnchorMax; }
    const Vector2f& GetAnchoredPosition() const { return m_AnchoredPosition; }
    const Vector2f& GetSizeDelta() const { return m_SizeDelta; }
    const Vector2f& GetPivot() const { return m_Pivot; }
    void SetAnchorMin(const Vector2f& value);
    void SetAnchorMax(const Vector2f& value);
    void SetAnchoredPosition(const Vector2f& value);
    void SetSizeDelta(const Vector2f& value);
    void SetPivot(const Vector2f& value);
    // Both anchors at the parent's start (or end) on the axis, the size, and the anchored position
    // that puts the rect's edge inset from the parent's: each value as its setter stores it, the
    // rectangle updated once when any changed (true then).
    bool SetEdgeInsetAndSize(int axis, bool fromEnd, float inset, float size);
    // Stores without updating the rectangle (the transform swap of game objects).
    void SetAnchoredPositionUnchecked(const Vector2f& value) { m_AnchoredPosition = value; }

    const Rect& GetRect();
    // The place of the rectangle and pivot, fixed for the rect transform's life (the rectangle in
    // it is made by GetRect when IsMade is false).
    const RectPlacement& GetPlacement() const { return *m_Placement; }
    Rect GetRectInParentSpace();
    Vector3f GetLocalPositionFromRect();
    // With keepLocalPosition the local position is left as it is, even where the rectangle's pivot
    // rounds to another value (the follow-up of a position the transform was given).
    int UpdateRect(bool keepLocalPosition = false);
    void UpdateRectRecursive(bool keepLocalPosition = false);
    void HandleTransformChanged(int mask);

    // Whether a position telling may skip recomputing the anchored position when every value it reads
    // is the one of the last telling that moved nothing (on by default; tests compare both ways).
    static void SetFollowShortcutEnabled(bool enabled);

    void RecordRectForReparent(ReparentRecord& record);
    void RestoreRectAfterReparent(const ReparentRecord& record);

    void SendReapplyDrivenProperties();

    // Moves on whenever a rect transform may have moved or changed its rectangle (any change of its
    // transform, its own or an ancestor's, and any new rectangle): caches of rectangles compare it.
    static uint32_t GetPlacementEpoch();

    // No record of drivers is kept.
    void SetDriver(Object*) {}
    void SetDrivenMask(int) {}
    Object* GetDriver() const { return nullptr; }

    static void InitializeClass();

private:
    bool SetVector(Vector2f& field, const Vector2f& value, bool keepLocalPosition = false);
    // Anchors, size delta or pivot written: a remembered follow-up no longer holds.
    void ForgetFollowStand() { m_FollowStand.valid = false; }
    // The anchored position that puts the pivot where the local x and y now are.
    Vector2f AnchoredPositionFollowingLocal();
    // The follow-up of a change told by an ancestor.
    void FollowAncestorChange();
    // Whether every value the follow-up of an ancestor's move reads is the one of the last follow-up,
    // which moved nothing: this one would move nothing either.
    bool FollowStandHolds() const;
    // The handler of "OnTransformChanged".
    static void TransformChangedMessage(Zorvo::Component& receiver, int messageIndex, MessageData& data);
    // Its quiet form.
    static bool TransformChangedQuietly(Zorvo::Component& receiver, int mask);

    // What the anchored-position follow-up of a position telling read the last time it moved nothing:
    // the parent and its rectangle's version, the local x and y and the anchored position. The anchors,
    // size delta and pivot are the same while it is valid (their writes forget it, and so does a new
    // parent).
    struct FollowStand
    {
        const Transform* father = nullptr;
        const RectTransform* parentRect = nullptr; // the father when it is a rect transform
        int32_t fatherID = 0;
        uint32_t parentRectVersion = 0;
        bool valid = false;
        // The parent is a rect transform on a game object: its own telling of an ancestor's move,
        // just before this one's, notes the change of placement for both.
        bool parentNotes = false;
        float localX = 0.0f, localY = 0.0f;
        Vector2f anchored;
    };

    // The pivot goes to the placement with every rectangle made and every pivot stored.
    void CopyPivotToPlacement() { m_Placement->pivot = m_Pivot; }

    // The cached rectangle and the pivot's copy, in the placement table.
    RectPlacement* m_Placement;
    Vector2f m_AnchorMin;
    Vector2f m_AnchorMax;
    Vector2f m_AnchoredPosition;
    Vector2f m_SizeDelta;
    Vector2f m_Pivot;
    // Moves on with every new cached rectangle: the children's remembered follow-ups compare it.
    uint32_t m_RectVersion = 0;
    FollowStand m_FollowStand;
};

// The component when it is a rect transform (class 224 or derived), else null.
RectTransform* AsRectTransform(Object* object);
} // namespace UI

// The setters' comparison: |a - b| < max(1e-6 * max(|a|, |b|), 8e-5) for both components.
bool RectTransformApproximately(const Vector2f& a, const Vector2f& b);
