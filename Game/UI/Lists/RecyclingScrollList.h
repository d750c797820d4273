#pragma once
// A long list shown with a small pool of item objects cloned from a template: as the content
// scrolls, an item that leaves the view at one end moves to the other and is told (through the
// item-update event) which data row it now shows. Jumps and tweens to a row, snapping to whole
// cells after a drag, an optional curve offset, and animated insertion and removal of rows after a
// clicked item. The companion source component holds the row count, sizes the content and hides
// items outside the data.

#include "Platform/Managed/List.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Events/ZorvoEventGeneric.h"
#include "ScriptingAPI/UI/EventReceivers.h"
#include "ScriptingAPI/UI/ScrollRect.h"
#include "ScriptingAPI/UI/UIComponentBase.h"

#include <utility>

namespace Game
{
using GameObjectRef = System::Ref<ZorvoEngine::GameObject>;

// What an item component of the template offers.
class IScrollListItem
{
public:
    virtual ~IScrollListItem() = default;
    virtual void SetIndex(int32_t index) = 0;
};

// Marks the object that carries the list's source.
class IScrollListSource
{
public:
    virtual ~IScrollListSource() = default;
    virtual GameObjectRef SourceObject() = 0;
};

class RecyclingScrollList;

#define GAME_SCROLL_LIST_SOURCE_FIELDS(F)                                                        \
    F(int32_t, count, Public)                                                                    \
    F(int32_t, edgeMovementType, Public)

class RecyclingScrollListSource : public ZorvoEngine::UI::UIComponentBase, public IScrollListSource
{
    ZORVO_CLASS(RecyclingScrollListSource, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_SCROLL_LIST_SOURCE_FIELDS)

public:
    void Ctor();
    GameObjectRef SourceObject() override { return get_gameObject(); }
    // Becomes the list's only item-update listener, sets the scroll rect's movement type and sizes
    // the content to count cells along the list's axis.
    virtual void Refresh();
    // Items outside the data are hidden (and the edge movement type applies); others are shown
    // and told their index.
    virtual void OnItemUpdate(int32_t index, GameObjectRef item);
};

// Calls its two callbacks when a drag on its object starts and ends.
#define GAME_SCROLL_DRAG_WATCHER_FIELDS(F)                                                       \
    F(System::Ref<System::Action<>>, onDragStart, Public)                                        \
    F(System::Ref<System::Action<>>, onDragEnd, Public)

class ScrollDragWatcher final : public ZorvoEngine::UI::UIComponentBase,
                                public ZorvoEngine::UI::IDragStartReceiver,
                                public ZorvoEngine::UI::IDragEndReceiver
{
    ZORVO_CLASS(ScrollDragWatcher, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_SCROLL_DRAG_WATCHER_FIELDS)

public:
    void OnDragStarted(const System::Ref<ZorvoEngine::UI::PointerEventRecord>& record) override;
    void OnDragEnded(const System::Ref<ZorvoEngine::UI::PointerEventRecord>& record) override;
};

using RectList = System::List<System::Ref<ZorvoEngine::RectTransform>>;

#define GAME_RECYCLING_SCROLL_LIST_FIELDS(F)                                                     \
    F(int32_t, poolSize, Public)                                                                 \
    F(System::Ref<RectList>, items, Private)                                                     \
    F(System::Ref<RecyclingScrollList::ItemUpdateEvent>, onItemUpdate, Public)                   \
    F(int32_t, horizontal, Private)                                                              \
    F(float, recycleMark, Private)                                                               \
    F(int32_t, firstIndex, Private)                                                              \
    F(System::Ref<ZorvoEngine::RectTransform>, itemTemplate, Private)                            \
    F(System::Ref<ZorvoEngine::RectTransform>, content, Private)                                 \
    F(System::Ref<ZorvoEngine::UI::ScrollRect>, scrollRect, Private)                             \
    F(System::Ref<RecyclingScrollListSource>, source, Private)                                   \
    F(System::Ref<Tweening::Tween>, snapTween, Private)                                          \
    F(float, cellSize, Private)                                                                  \
    F(float, lastCheckPosition, Private)                                                         \
    F(System::Boolean, initialized, Private)                                                     \
    F(System::Boolean, notifyMoves, Private)                                                     \
    F(System::Boolean, animating, Private)                                                       \
    F(System::Boolean, dragging, Private)                                                        \
    F(System::Boolean, snapPending, Private)                                                     \
    F(System::Boolean, keepTemplateOffset, Public)                                               \
    F(System::Boolean, curveEnabled, Public)                                                     \
    F(int32_t, curveCenterSlot, Public)                                                          \
    F(float, curveFactor, Public)                                                                \
    F(System::Boolean, snapEnabled, Public)                                                      \
    F(float, snapSecondsPerUnit, Public)

class RecyclingScrollList final : public ZorvoEngine::UI::UIComponentBase
{
    ZORVO_CLASS(RecyclingScrollList, ZorvoEngine::UI::UIComponentBase)

public:
    using ItemUpdateBase = ZorvoEngine::TypedZorvoEvent<int32_t, GameObjectRef>;
    class ItemUpdateEvent final : public ItemUpdateBase
    {
        ZORVO_CLASS(ItemUpdateEvent, ItemUpdateBase)
    };
    ZORVO_DECLARE_FIELDS(GAME_RECYCLING_SCROLL_LIST_FIELDS)

    void Ctor();
    // Engine messages: Start binds (unless an early EnsureInitialized bound already), Update
    // recycles and snaps, OnDestroy stops a snap.
    void Start() override
    {
        if (!m_Bound)
            Setup();
    }
    void Update();
    void OnDestroy() override { StopSnap(); }

    // Binds the scroll rect, content, template, source and axis, then pins the content and the
    // template at the list's leading edge (PinToLeadingEdge).
    void Setup();
    // Builds the pool once; a list not bound yet (a window's init hook runs before the list's
    // Start) binds first.
    void EnsureInitialized();
    void CreateItems();
    void SetCount(int32_t count);
    void SetGridCount(int32_t perRow, int32_t itemCount);
    void RefreshItems();
    void ScrollToStart();
    void ScrollToIndex(int32_t index);
    void ScrollToItem(int32_t perRow, int32_t item);
    System::Ref<Tweening::Tweener> TweenToIndex(int32_t index);
    int32_t GetFirstVisibleIndex();
    // The row chosen (the role a window shows, the row picked above it) is brought into view: a list
    // that shows it already stays where it stands, so that a window brought back keeps its list
    // where it was left; one that does not is moved the least that shows it whole. The list keeps
    // which row is chosen (ChosenIndex, -1 before any), for what reads it from outside.
    void BringIntoView(int32_t index);
    int32_t ChosenIndex() const { return m_ChosenPlusOne - 1; }
    // Whether the row stands whole in the view, and the rows that stand in it at all (first, last;
    // -1, -1 for a list not bound or without rows).
    bool IsInView(int32_t index);
    std::pair<int32_t, int32_t> RowsInView();
    bool IsAnimating() const { return animating; }
    void AnimateInsert(const GameObjectRef& clicked, int32_t count, const System::Ref<Tweening::TweenCallback>& onKill);
    void AnimateRemove(const GameObjectRef& clicked, int32_t count, const System::Ref<Tweening::TweenCallback>& onKill);

    void UpdateItems();
    void CheckSnap();
    void SnapToCell();
    void StopSnap();
    void OnDragStarted();
    void OnDragEnded();

    float GetCellSize();
    float GetContentPosition();
    ZorvoEngine::Vector2 SlotPosition(int32_t index);
    bool IsHorizontal() const { return horizontal == 1; }
    // How far the first row stands from the view's leading edge at rest, within the content.
    float LeadGap() const { return m_LeadGap; }

    // For tests: the pool in slot order and the bookkeeping.
    int32_t GetFirstIndex() const { return firstIndex; }
    float GetRecycleMark() const { return recycleMark; }
    int32_t PoolCount() const { return items.Get() ? items->get_Count() : 0; }
    System::Ref<ZorvoEngine::RectTransform> PoolItem(int32_t slot) const { return items->get_Item(slot); }
    System::Ref<ZorvoEngine::UI::ScrollRect> GetScrollRect() const { return scrollRect; }
    System::Ref<RecyclingScrollListSource> GetSource() const { return source; }

private:
    // The content's rectangle is where its rows are: it starts at the first row's leading edge (the
    // top of a vertical list, the left of a horizontal one) with the content at rest, and runs on
    // along the axis. Content and template are anchored and pivoted on that edge, keeping where
    // they are drawn, so that sizing the content for its rows grows it away from the first row and
    // moves no row, whatever anchors and pivots the prefab gave them; the scroll rect's edges are
    // then the rows' own. A first row that stands inside the view keeps its place: the content
    // starts at the view's leading edge, the gap before the first row part of it.
    void PinToLeadingEdge();
    // Tells the pointer path that the rows show other data.
    void NoteRefilled();
    bool ScrollRectActive();
    bool CellUsable();
    ZorvoEngine::Vector2 AlongAxis(float distance);
    void Place(const System::Ref<ZorvoEngine::RectTransform>& item, int32_t index);
    System::Ref<ZorvoEngine::RectTransform> CloneTemplate(int32_t nameNumber);
    int32_t SlotOf(const GameObjectRef& clicked, System::Ref<ZorvoEngine::RectTransform>& rect);
    // An insert or remove animation from the clicked item's slot: the paused sequence, with the slot
    // and its rect; no sequence while another one runs or for an item not in the list.
    struct Animation
    {
        System::Ref<Tweening::Sequence> sequence;
        int32_t slot = -1;
        System::Ref<ZorvoEngine::RectTransform> rect;
    };
    Animation StartAnimation(const GameObjectRef& clicked);
    void MoveContentTo(ZorvoEngine::Vector2 position);

    // Setup has run on this object (not serialized: a clone binds to its own objects).
    bool m_Bound = false;
    bool m_Pinned = false;
    float m_LeadGap = 0.0f;
    // The chosen row plus one (0: none chosen yet), as the object starts zeroed.
    int32_t m_ChosenPlusOne = 0;
    float ViewLength();
};
} // namespace Game
