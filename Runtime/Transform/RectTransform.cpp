#include "Runtime/Transform/RectTransform.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>

#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/TransferFunctions.h"

namespace
{
UI::RectTransformServices* gRectTransformServices = nullptr;

// Manager slot of the scripting manager.
constexpr int kScriptManagerSlot = 5;

inline bool Approximately(float a, float b)
{
    float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 8e-5f);
    return std::fabs(a - b) < tolerance;
}
}

bool RectTransformApproximately(const Vector2f& a, const Vector2f& b)
{
    return Approximately(a.x, b.x) && Approximately(a.y, b.y);
}

namespace UI
{
IMPLEMENT_OBJECT_CLASS(RectTransform)

template<class TransferFunction>
void RectTransform::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    const uint32_t kRectValueMetaFlags = 0x200000;
    transfer.Transfer(m_AnchorMin, "m_AnchorMin", kRectValueMetaFlags);
    transfer.Transfer(m_AnchorMax, "m_AnchorMax", kRectValueMetaFlags);
    transfer.Transfer(m_AnchoredPosition, "m_AnchoredPosition", kRectValueMetaFlags);
    transfer.Transfer(m_SizeDelta, "m_SizeDelta", kRectValueMetaFlags);
    transfer.Transfer(m_Pivot, "m_Pivot", kRectValueMetaFlags);
    if (TransferFunction::IsReading())
    {
        CopyPivotToPlacement();
        ForgetFollowStand();
    }
}

IMPLEMENT_OBJECT_SERIALIZE(RectTransform)

namespace
{
// Relaxed: loading threads build hierarchies too; readers only compare it with a value they kept.
std::atomic<uint32_t> gPlacementEpoch{0};
// Whether this thread read the number since it last moved it on: a reader in the middle of a walk may
// have kept it together with places the walk had not brought up to date yet. Per thread, so that a
// loading thread's change does not hide a reading made in the middle of another thread's walk.
thread_local bool tPlacementEpochRead = false;
bool gFollowShortcut = true;

// A cached rectangle still all zero is made on its first read.
bool IsUnmade(const RectTransform::Rect& r)
{
    return r.x == 0.0f && r.y == 0.0f && r.width == 0.0f && r.height == 0.0f;
}

void NotePlacementChange()
{
    tPlacementEpochRead = false;
    gPlacementEpoch.fetch_add(1, std::memory_order_relaxed);
}

// The placement table: blocks of places that never move, handed out in order, a freed place taken
// again first. Loading threads make rect transforms too.
class PlacementTable
{
public:
    RectPlacement* Acquire()
    {
        std::lock_guard<std::mutex> hold(m_Lock);
        RectPlacement* place;
        if (!m_Free.empty())
        {
            place = m_Free.back();
            m_Free.pop_back();
        }
        else
        {
            if (m_Used == kBlockPlaces)
            {
                m_Blocks.push_back(static_cast<RectPlacement*>(ZORVO_MALLOC(kMemTransform, sizeof(RectPlacement) * kBlockPlaces)));
                m_Used = 0;
            }
            place = m_Blocks.back() + m_Used++;
        }
        return new (place) RectPlacement();
    }
    void Release(RectPlacement* place)
    {
        std::lock_guard<std::mutex> hold(m_Lock);
        m_Free.push_back(place);
    }

private:
    static constexpr size_t kBlockPlaces = 1024;
    std::mutex m_Lock;
    dynamic_array<RectPlacement*> m_Blocks{kMemTransform};
    dynamic_array<RectPlacement*> m_Free{kMemTransform};
    size_t m_Used = kBlockPlaces;
};

PlacementTable& ThePlacementTable()
{
    // Never destroyed: rect transforms may outlive static destruction.
    static PlacementTable* table = new PlacementTable();
    return *table;
}

RectPlacement* AcquirePlacement()
{
    return ThePlacementTable().Acquire();
}

void ReleasePlacement(RectPlacement* place)
{
    ThePlacementTable().Release(place);
}

// The bits that make a telling an ancestor's move alone, and their values then.
constexpr int kAncestorMoveBits = kTransformParentChanged | kTransformPositionChanged | kTransformLayoutPositionChanged |
                                  kTransformSiblingOrderChanged | kTransformChangedByAncestor;
constexpr int kAncestorMove = kTransformPositionChanged | kTransformChangedByAncestor;

// Two adjacent floats compared to the bit: values the same to the bit give the result of last time.
inline bool SameBits(const float* a, const float* b)
{
    return std::memcmp(a, b, 2 * sizeof(float)) == 0;
}
}

inline bool RectTransform::FollowStandHolds() const
{
    // The parent's instance ID proves the remembered parent is the live one before it is read.
    const FollowStand& stand = m_FollowStand;
    return gFollowShortcut && stand.valid && stand.father == m_Father && (m_Father == nullptr || m_Father->GetInstanceID() == stand.fatherID) &&
           (stand.parentRect == nullptr || stand.parentRect->m_RectVersion == stand.parentRectVersion) &&
           SameBits(&stand.localX, &m_LocalPosition.x) && SameBits(&stand.anchored.x, &m_AnchoredPosition.x);
}

void RectTransform::TransformChangedMessage(Zorvo::Component& receiver, int, MessageData& data)
{
    NotePlacementChange();
    RectTransform& rect = static_cast<RectTransform&>(receiver);
    const int mask = data.GetInt();
    // Most tellings are an ancestor's move that leaves this rectangle where it was in its parent.
    if ((mask & kAncestorMoveBits) == kAncestorMove && rect.FollowStandHolds())
        return;
    rect.HandleTransformChanged(mask);
}

bool RectTransform::TransformChangedQuietly(Zorvo::Component& receiver, int mask)
{
    // The handler's shortcuts alone: an ancestor's move that leaves the rectangle where it was, and a
    // new order among siblings.
    RectTransform& rect = static_cast<RectTransform&>(receiver);
    if ((mask & kAncestorMoveBits) == kAncestorMove && rect.FollowStandHolds())
    {
        // The walk told the parent's rect transform of this move just before, and every telling of a
        // rect transform on a game object notes a change, after the move was made: the number has
        // moved on for this one too, unless a handler read it since. A locked add per descendant per
        // step is what it saves.
        if (!rect.m_FollowStand.parentNotes || tPlacementEpochRead) [[unlikely]]
            NotePlacementChange();
        return true;
    }
    // A new order among siblings, no new parent: the handler has nothing to work out.
    if ((mask & (kTransformSiblingOrderChanged | kTransformParentChanged)) != kTransformSiblingOrderChanged)
        return false;
    NotePlacementChange();
    return true;
}

uint32_t RectTransform::GetPlacementEpoch()
{
    tPlacementEpochRead = true;
    return gPlacementEpoch.load(std::memory_order_relaxed);
}

void RectTransform::InitializeClass()
{
    RegisterMessageHandler(ClassID_RectTransform, kOnTransformChanged, &RectTransform::TransformChangedMessage, kMessageParamInt);
    RegisterQuietMessageForm(&RectTransform::TransformChangedMessage, &RectTransform::TransformChangedQuietly);
}

void SetRectTransformServices(RectTransformServices* services)
{
    gRectTransformServices = services;
}

RectTransformServices* GetRectTransformServices()
{
    return gRectTransformServices;
}

RectTransform* AsRectTransform(Object* object)
{
    // The exact class first: most rect transforms are of it, and the class walk is a cache miss.
    if (object != nullptr && object->GetCachedClassID() == ClassID_RectTransform)
        return static_cast<RectTransform*>(object);
    return dynamic_object_cast<RectTransform>(object);
}

RectTransform::RectTransform(int memLabel)
    : Transform(memLabel)
    , m_Placement(AcquirePlacement())
    , m_AnchorMin(0.5f, 0.5f)
    , m_AnchorMax(0.5f, 0.5f)
    , m_AnchoredPosition(0.0f, 0.0f)
    , m_SizeDelta(100.0f, 100.0f)
    , m_Pivot(0.5f, 0.5f)
{
    // a rect transform always hears its own "OnTransformChanged"
    m_SendTransformChanged = 1;
    NotePlacementChange();
}

RectTransform::~RectTransform()
{
    ReleasePlacement(m_Placement);
}

// ---- Values -------------------------------------------------------------------------------------

bool RectTransform::SetVector(Vector2f& field, const Vector2f& value, bool keepLocalPosition)
{
    if (RectTransformApproximately(field, value))
        return false;
    field = value;
    ForgetFollowStand();
    UpdateRectRecursive(keepLocalPosition);
    return true;
}

void RectTransform::SetAnchorMin(const Vector2f& value) { SetVector(m_AnchorMin, value); }
void RectTransform::SetAnchorMax(const Vector2f& value) { SetVector(m_AnchorMax, value); }
void RectTransform::SetAnchoredPosition(const Vector2f& value) { SetVector(m_AnchoredPosition, value); }
void RectTransform::SetSizeDelta(const Vector2f& value) { SetVector(m_SizeDelta, value); }
void RectTransform::SetPivot(const Vector2f& value) { SetVector(m_Pivot, value); }

bool RectTransform::SetEdgeInsetAndSize(int axis, bool fromEnd, float inset, float size)
{
    bool changed = false;
    auto store = [axis, &changed](Vector2f& field, float value) {
        Vector2f v = field;
        (axis == 0 ? v.x : v.y) = value;
        if (v == field || RectTransformApproximately(field, v))
            return;
        field = v;
        changed = true;
    };
    ForgetFollowStand();
    const float anchor = fromEnd ? 1.0f : 0.0f;
    store(m_AnchorMin, anchor);
    store(m_AnchorMax, anchor);
    store(m_SizeDelta, size);
    const float pivot = axis == 0 ? m_Pivot.x : m_Pivot.y;
    store(m_AnchoredPosition, fromEnd ? -inset - (1.0f - pivot) * size : inset + pivot * size);
    if (changed)
        UpdateRectRecursive();
    return changed;
}

// ---- Rectangles ---------------------------------------------------------------------------------

const RectTransform::Rect& RectTransform::GetRect()
{
    if (IsUnmade(m_Placement->rect))
        UpdateRect();
    return m_Placement->rect;
}

RectTransform::Rect RectTransform::GetRectInParentSpace()
{
    Rect parent;
    if (RectTransform* parentRect = AsRectTransform(m_Father))
        parent = parentRect->GetRect();

    float minX = parent.x + parent.width * m_AnchorMin.x;
    float minY = parent.y + parent.height * m_AnchorMin.y;
    float maxX = parent.x + parent.width * m_AnchorMax.x;
    float maxY = parent.y + parent.height * m_AnchorMax.y;

    Rect r;
    r.width = maxX - minX + m_SizeDelta.x;
    r.height = maxY - minY + m_SizeDelta.y;
    r.x = minX + m_AnchoredPosition.x - m_SizeDelta.x * m_Pivot.x;
    r.y = minY + m_AnchoredPosition.y - m_SizeDelta.y * m_Pivot.y;
    return r;
}

Vector3f RectTransform::GetLocalPositionFromRect()
{
    Rect r = GetRectInParentSpace();
    return Vector3f(r.x + r.width * m_Pivot.x, r.y + r.height * m_Pivot.y, m_LocalPosition.z);
}

int RectTransform::UpdateRect(bool keepLocalPosition)
{
    CopyPivotToPlacement();
    Rect r = GetRectInParentSpace();
    Vector3f p(r.x + r.width * m_Pivot.x, r.y + r.height * m_Pivot.y, m_LocalPosition.z);

    int result = 0;
    if (m_LocalPosition != p && !keepLocalPosition)
    {
        m_LocalPosition = p;
        m_PendingChanges |= kTransformPositionChanged;
        // bit 64 tells this transform's own handler that the layout moved it
        MarkChanged(kTransformPositionChanged | kTransformLayoutPositionChanged);
        result |= kLocalPositionChanged;
    }

    Rect own;
    own.x = r.x - p.x;
    own.y = r.y - p.y;
    own.width = r.width;
    own.height = r.height;
    if (own != m_Placement->rect)
    {
        m_Placement->rect = own;
        ++m_RectVersion;
        result |= kRectChanged;
        NotePlacementChange();
    }
    return result;
}

void RectTransform::UpdateRectRecursive(bool keepLocalPosition)
{
    if ((UpdateRect(keepLocalPosition) & kRectChanged) == 0)
        return;
    // deepest changed rectangles hear about it first; an unchanged rectangle stops the descent
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (RectTransform* child = AsRectTransform(m_Children[i]))
            child->UpdateRectRecursive();
    if (Zorvo::GameObject* go = GetGameObjectPtr())
        go->SendMessage(kOnRectTransformDimensionsChange, MessageData::None());
}

void RectTransform::HandleTransformChanged(int mask)
{
    if (mask & kTransformParentChanged)
    {
        ForgetFollowStand();
        UpdateRectRecursive();
        return;
    }
    const int relevant = kTransformPositionChanged | kTransformLayoutPositionChanged | kTransformSiblingOrderChanged;
    if ((mask & relevant) != kTransformPositionChanged)
        return;

    // A moved ancestor tells every descendant again and again with all the values the follow-up reads
    // as they were: the result is the one of last time. Only a result that changed nothing is
    // remembered, and never one read from a parent rectangle still to be made. The transform's own
    // changes move its values, so they are always worked out.
    if ((mask & kTransformChangedByAncestor) != 0)
    {
        if (!FollowStandHolds())
            FollowAncestorChange();
        return;
    }
    // The anchored position follows the position just given, and the rectangle the anchored position;
    // the given position stays. Worked out again from the rectangle it may round to another value,
    // which would tell the whole subtree of a second change.
    SetVector(m_AnchoredPosition, AnchoredPositionFollowingLocal(), true);
}

Vector2f RectTransform::AnchoredPositionFollowingLocal()
{
    Rect r = GetRectInParentSpace();
    Vector2f pivotPoint(r.x + r.width * m_Pivot.x, r.y + r.height * m_Pivot.y);
    return Vector2f(m_LocalPosition.x, m_LocalPosition.y) + m_AnchoredPosition - pivotPoint;
}

void RectTransform::FollowAncestorChange()
{
    const RectTransform* parentRect = AsRectTransform(m_Father);
    // An all-zero rectangle is made on its first read, which may move the parent: not remembered.
    const bool comparable = parentRect == nullptr || !IsUnmade(parentRect->m_Placement->rect);
    const Vector2f anchored = AnchoredPositionFollowingLocal();
    FollowStand& stand = m_FollowStand;
    if (SetVector(m_AnchoredPosition, anchored) || !comparable)
    {
        stand.valid = false;
        return;
    }
    stand.valid = true;
    stand.father = m_Father;
    stand.fatherID = m_Father != nullptr ? m_Father->GetInstanceID() : 0;
    stand.parentRect = parentRect;
    stand.parentNotes = parentRect != nullptr && parentRect->GetGameObjectPtr() != nullptr;
    stand.parentRectVersion = parentRect != nullptr ? parentRect->m_RectVersion : 0;
    stand.localX = m_LocalPosition.x;
    stand.localY = m_LocalPosition.y;
    stand.anchored = m_AnchoredPosition;
}

void RectTransform::SetFollowShortcutEnabled(bool enabled)
{
    gFollowShortcut = enabled;
}

// ---- Re-parenting -------------------------------------------------------------------------------

void RectTransform::RecordRectForReparent(ReparentRecord& record)
{
    record.rect = GetRect();
    record.worldPosition = GetPosition();
}

void RectTransform::RestoreRectAfterReparent(const ReparentRecord& record)
{
    UpdateRect();
    ForgetFollowStand();
    m_SizeDelta.x += record.rect.width - m_Placement->rect.width;
    m_SizeDelta.y += record.rect.height - m_Placement->rect.height;
    UpdateRect();

    Vector3f d = record.worldPosition - GetPosition();
    Matrix4x4f w = m_Father != nullptr ? m_Father->GetWorldToLocalMatrix() : GetWorldToLocalMatrix();
    m_AnchoredPosition.x += w[0] * d.x + w[4] * d.y + w[8] * d.z;
    m_AnchoredPosition.y += w[1] * d.x + w[5] * d.y + w[9] * d.z;

    UpdateRectRecursive();
}

// ---- Driven properties --------------------------------------------------------------------------

void RectTransform::SendReapplyDrivenProperties()
{
    if (!HasManagerInSlot(kScriptManagerSlot) || gRectTransformServices == nullptr)
        return;
    gRectTransformServices->SendReapplyDrivenProperties(*this);
}

// ---- Object and component slots -----------------------------------------------------------------

void RectTransform::ResetToDefaults()
{
    Transform::ResetToDefaults();
    ForgetFollowStand();
    m_AnchorMin = Vector2f(0.5f, 0.5f);
    m_AnchorMax = Vector2f(0.5f, 0.5f);
    m_AnchoredPosition = Vector2f(0.0f, 0.0f);
    m_SizeDelta = Vector2f(100.0f, 100.0f);
    m_Pivot = Vector2f(0.5f, 0.5f);
    CopyPivotToPlacement();
}

void RectTransform::PostLoad(int mode)
{
    Transform::PostLoad(mode);
    NotePlacementChange();
    UpdateRectRecursive();
    SendReapplyDrivenProperties();
}

void RectTransform::ResetFromContext()
{
    Zorvo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || gRectTransformServices == nullptr)
        return;
    RectTransformServices::SpriteInfo sprite = gRectTransformServices->GetSpriteInfo(*go);
    if (!sprite.hasSpriteRenderer)
        return;
    if (!sprite.hasSprite)
    {
        SetSizeDelta(Vector2f(1.0f, 1.0f));
        return;
    }
    Vector2f size(sprite.rectWidth / sprite.pixelsToUnits, sprite.rectHeight / sprite.pixelsToUnits);
    SetSizeDelta(size);
    if (size.x != 0.0f && size.y != 0.0f)
        SetPivot(Vector2f((sprite.boundsExtent.x - sprite.boundsCentre.x) / size.x, (sprite.boundsExtent.y - sprite.boundsCentre.y) / size.y));
}

void RectTransform::ReceiveMessageMask(uint32_t)
{
    m_SendTransformChanged = 1;
}

void RectTransform::Deactivate(int mode)
{
    Transform::Deactivate(mode);
    SendReapplyDrivenProperties();
}

} // namespace UI
