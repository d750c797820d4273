#include "Game/UI/Lists/RecyclingScrollList.h"

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/UI/Tween/TweenTargets.h"
#include "Platform/Tween/TweenOps.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/UI/ScrollRect.h"
#include "ScriptingAPI/UI/TapBursts.h"
#include "ScriptingAPI/UI/VectorAxis.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace Game
{
using ZorvoEngine::UI::ScrollRect;

ZORVO_DEFINE_CLASS_IN(RecyclingScrollListSource, "Assembly-CSharp.dll", "", "RecyclingScrollListSource")
{
    ZORVO_FIELDS(GAME_SCROLL_LIST_SOURCE_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(Refresh);
}

ZORVO_DEFINE_CLASS_IN(ScrollDragWatcher, "Assembly-CSharp.dll", "", "ScrollDragWatcher")
{
    ZORVO_FIELDS(GAME_SCROLL_DRAG_WATCHER_FIELDS)
    b.Interface(ZorvoEngine::UI::IDragStartReceiver::StaticClass());
    b.Interface(ZorvoEngine::UI::IDragEndReceiver::StaticClass());
}

ZORVO_DEFINE_CLASS_IN(RecyclingScrollList::ItemUpdateEvent, "Assembly-CSharp.dll", "", "RecyclingScrollList/ItemUpdateEvent") {}

ZORVO_DEFINE_CLASS_IN(RecyclingScrollList, "Assembly-CSharp.dll", "", "RecyclingScrollList")
{
    ZORVO_FIELDS(GAME_RECYCLING_SCROLL_LIST_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(Update);
    ZORVO_METHOD(RefreshItems);
}

namespace
{
Ref<RectTransform> RectOf(const GameObjectRef& go)
{
    return IsDead(go.Get()) ? nullptr : System::As<RectTransform>(go->get_transform());
}

template<class I>
I* FindInterface(const GameObjectRef& go, bool children)
{
    if (IsDead(go.Get()))
        return nullptr;
    Ref<System::Array<Ref<ZorvoEngine::MonoBehaviour>>> all =
        children ? go->GetComponentsInSelfAndChildren<ZorvoEngine::MonoBehaviour>(true)
                 : go->GetComponents<ZorvoEngine::MonoBehaviour>();
    for (int32_t i = 0; all.Get() && i < all->GetLength(); ++i)
        if (I* found = dynamic_cast<I*>((*all)[i].Get()))
            return found;
    return nullptr;
}
} // namespace

// The source.

void RecyclingScrollListSource::Ctor()
{
    count = 96;
    edgeMovementType = 1;
}

void RecyclingScrollListSource::Refresh()
{
    Ref<RecyclingScrollList> list = get_gameObject()->GetComponent<RecyclingScrollList>();
    Ref<RecyclingScrollListSource> self(this);
    System::WeakRef<RecyclingScrollListSource> weak = self;
    list->onItemUpdate->RemoveAllListeners();
    list->onItemUpdate->AddListener(System::Action<int32_t, GameObjectRef>::New([weak](int32_t index, GameObjectRef item) {
        if (Ref<RecyclingScrollListSource> s = weak.Lock())
            s->OnItemUpdate(index, item);
    }));
    Ref<ScrollRect> scroll = GetComponentInSelfOrParents<ScrollRect>();
    if (!IsDead(scroll.Get()))
        scroll->set_movementType(edgeMovementType);
    Ref<RectTransform> rect = RectOf(get_gameObject());
    const float length = list->LeadGap() + list->GetCellSize() * static_cast<float>(count);
    const Vector2 size = rect->get_sizeDelta();
    rect->set_sizeDelta(list->IsHorizontal() ? Vector2{length, size.y} : Vector2{size.x, length});
}

void RecyclingScrollListSource::OnItemUpdate(int32_t index, GameObjectRef item)
{
    // An item outside the data is hidden and the edge's movement applies. An item of the data
    // leaves the movement as it is: the content's rectangle is the rows' own, so the scroll rect
    // moves it back only from beyond the data's first or last row, and a row of the data recycled
    // while the content springs back from there must not stop the spring halfway.
    if (index < 0 || index >= count)
    {
        Ref<ScrollRect> scroll = GetComponentInSelfOrParents<ScrollRect>();
        if (!IsDead(scroll.Get()))
            scroll->set_movementType(edgeMovementType);
        item->SetActive(false);
        return;
    }
    item->SetActive(true);
    if (IScrollListItem* shown = FindInterface<IScrollListItem>(item, true))
        shown->SetIndex(index);
}

// The drag watcher.

void ScrollDragWatcher::OnDragStarted(const Ref<ZorvoEngine::UI::PointerEventRecord>&)
{
    if (onDragStart)
        onDragStart->Invoke();
}

void ScrollDragWatcher::OnDragEnded(const Ref<ZorvoEngine::UI::PointerEventRecord>&)
{
    if (onDragEnd)
        onDragEnd->Invoke();
}

// The list.

void RecyclingScrollList::Ctor()
{
    poolSize = 6;
    items = RectList::New();
    onItemUpdate = System::New<ItemUpdateEvent>();
    cellSize = -1.0f;
    curveFactor = 1.0f;
    snapSecondsPerUnit = 0.01f;
}

void RecyclingScrollList::Update()
{
    UpdateItems();
    CheckSnap();
}

void RecyclingScrollList::Setup()
{
    m_Bound = true;
    // The scroll rect on this object or its nearest ancestor that is active.
    for (Ref<ZorvoEngine::Transform> t = get_transform(); !IsDead(t.Get()); t = t->get_parent())
    {
        if (!t->get_gameObject()->get_activeInHierarchy() && t.Get() != get_transform().Get())
            continue;
        Ref<ScrollRect> found = t->get_gameObject()->GetComponent<ScrollRect>();
        if (!IsDead(found.Get()))
        {
            scrollRect = found;
            break;
        }
    }
    content = RectOf(get_gameObject());
    if (IScrollListItem* item = FindInterface<IScrollListItem>(get_gameObject(), true))
        if (auto* behaviour = dynamic_cast<ZorvoEngine::MonoBehaviour*>(item))
            itemTemplate = RectOf(behaviour->get_gameObject());
    if (IScrollListSource* marker = FindInterface<IScrollListSource>(get_gameObject(), false))
        source = marker->SourceObject()->GetComponent<RecyclingScrollListSource>();
    if (!IsDead(scrollRect.Get()))
        horizontal = scrollRect->get_horizontal() ? 1 : 0;
    PinToLeadingEdge();
}

void RecyclingScrollList::PinToLeadingEdge()
{
    using ZorvoEngine::UI::AxisValue;
    using ZorvoEngine::UI::SetAxisValue;
    if (m_Pinned || IsDead(content.Get()) || IsDead(itemTemplate.Get()) || IsDead(scrollRect.Get()))
        return;
    Ref<RectTransform> parent = System::As<RectTransform>(content->get_parent());
    if (IsDead(parent.Get()))
        return;
    const int32_t axis = IsHorizontal() ? 0 : 1;
    // The leading edge: the left of a horizontal list, the top of a vertical one.
    const float lead = IsHorizontal() ? 0.0f : 1.0f;
    const auto edge = [axis](const ZorvoEngine::Rect& r) { return axis == 0 ? r.get_xMin() : r.get_yMax(); };
    const ZorvoEngine::Rect parentRect = parent->get_rect();
    const float parentMin = AxisValue(parentRect.get_min(), axis), parentSize = AxisValue(parentRect.get_size(), axis);
    if (!(parentSize > 0.0f))
        return;

    // Where the first row's leading edge lies with the content at rest (anchored position 0 along
    // the axis), in the content's parent.
    const Vector2 templateAnchored = itemTemplate->get_anchoredPosition();
    const float firstRow = keepTemplateOffset ? AxisValue(templateAnchored, axis) : 0.0f;
    const Vector3 templateLocal = itemTemplate->get_localPosition();
    const Vector3 templateScale = itemTemplate->get_localScale();
    const float templateAlong = axis == 0 ? templateLocal.x : templateLocal.y;
    const float rowEdge = templateAlong + firstRow - AxisValue(templateAnchored, axis) +
                          (axis == 0 ? templateScale.x : templateScale.y) * edge(itemTemplate->get_rect());
    const Vector3 contentLocal = content->get_localPosition();
    const Vector3 contentScale = content->get_localScale();
    const Vector2 contentAnchored = content->get_anchoredPosition();
    const float contentAxisScale = axis == 0 ? contentScale.x : contentScale.y;
    const float firstRowAtRest = (axis == 0 ? contentLocal.x : contentLocal.y) - AxisValue(contentAnchored, axis) + contentAxisScale * rowEdge;
    // A first row inside the view (below a vertical view's top, right of a horizontal one's left)
    // keeps its place at rest: the content starts at the view's edge instead.
    const float viewEdge = axis == 0 ? parentRect.get_xMin() : parentRect.get_yMax();
    const bool inside = axis == 0 ? firstRowAtRest > viewEdge : firstRowAtRest < viewEdge;
    const float atRest = inside ? viewEdge : firstRowAtRest;
    m_LeadGap = inside && contentAxisScale != 0.0f ? std::fabs(viewEdge - firstRowAtRest) / std::fabs(contentAxisScale) : 0.0f;
    m_Pinned = true;

    // The content: anchored where that edge is, its pivot on its own leading edge, its size and
    // its distance from rest as they were.
    const auto along = [axis](Vector2 v, float value) {
        SetAxisValue(v, axis, value);
        return v;
    };
    const float anchor = (atRest - parentMin) / parentSize;
    const float contentSize = AxisValue(content->get_rect().get_size(), axis);
    content->set_anchorMin(along(content->get_anchorMin(), anchor));
    content->set_anchorMax(along(content->get_anchorMax(), anchor));
    content->set_pivot(along(content->get_pivot(), lead));
    content->set_sizeDelta(along(content->get_sizeDelta(), contentSize));
    content->set_anchoredPosition(along(content->get_anchoredPosition(), AxisValue(contentAnchored, axis)));

    // The template: anchored and pivoted on the content's leading edge, drawn where it was.
    const float templateSize = AxisValue(itemTemplate->get_rect().get_size(), axis);
    itemTemplate->set_anchorMin(along(itemTemplate->get_anchorMin(), lead));
    itemTemplate->set_anchorMax(along(itemTemplate->get_anchorMax(), lead));
    itemTemplate->set_pivot(along(itemTemplate->get_pivot(), lead));
    itemTemplate->set_sizeDelta(along(itemTemplate->get_sizeDelta(), templateSize));
    itemTemplate->set_anchoredPosition(along(itemTemplate->get_anchoredPosition(), AxisValue(templateAnchored, axis) - firstRow));
}

float RecyclingScrollList::GetCellSize()
{
    if (cellSize == -1.0f && !IsDead(itemTemplate.Get()))
    {
        const Vector2 size = itemTemplate->get_sizeDelta();
        cellSize = IsHorizontal() ? size.x : size.y;
    }
    return cellSize;
}

float RecyclingScrollList::GetContentPosition()
{
    const Vector2 p = content->get_anchoredPosition();
    return IsHorizontal() ? p.x : -p.y;
}

Vector2 RecyclingScrollList::AlongAxis(float distance)
{
    return IsHorizontal() ? Vector2{distance, 0} : Vector2{0, -distance};
}

Vector2 RecyclingScrollList::SlotPosition(int32_t index)
{
    Vector2 p = AlongAxis(m_LeadGap + static_cast<float>(index) * GetCellSize());
    if (keepTemplateOffset)
        p = p + itemTemplate->get_anchoredPosition();
    return p;
}

bool RecyclingScrollList::CellUsable()
{
    const float cell = GetCellSize();
    return std::isfinite(cell) && cell > 0.0f;
}

bool RecyclingScrollList::ScrollRectActive()
{
    // A window may fill its list when it shows, before the list's own Start: the list binds and
    // builds its pool then, so that its first rows are the window's and not the template.
    EnsureInitialized();
    return initialized && scrollRect->get_gameObject()->get_activeSelf();
}

void RecyclingScrollList::EnsureInitialized()
{
    if (initialized)
        return;
    if (!m_Bound)
        Setup();
    // Without its scroll rect or its row there is nothing to build yet (a window still hidden, whose
    // scroll rect is not found among inactive parents, or a prefab missing either): the list binds
    // again when it next asks, or at its Start.
    if (IsDead(scrollRect.Get()) || IsDead(itemTemplate.Get()))
    {
        m_Bound = false;
        return;
    }
    CreateItems();
}

Ref<RectTransform> RecyclingScrollList::CloneTemplate(int32_t nameNumber)
{
    Ref<GameObject> clone = ZorvoEngine::Object::Instantiate(itemTemplate->get_gameObject());
    Ref<RectTransform> rect = RectOf(clone);
    rect->SetParent(get_transform(), false);
    ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(clone.Get()), System::String::Format(u"{0}", nameNumber));
    return rect;
}

void RecyclingScrollList::CreateItems()
{
    initialized = true;
    scrollRect->set_horizontal(horizontal == 1);
    scrollRect->set_vertical(horizontal == 0);
    scrollRect->set_content(content);
    itemTemplate->get_gameObject()->SetActive(false);
    for (int32_t s = 0; s < poolSize; ++s)
    {
        Ref<RectTransform> item = CloneTemplate(s);
        item->set_anchoredPosition(SlotPosition(s));
        items->Add(item);
        item->get_gameObject()->SetActive(true);
    }
    if (snapEnabled)
    {
        Ref<ScrollDragWatcher> watcher = scrollRect->get_gameObject()->AddComponent<ScrollDragWatcher>();
        if (IsDead(watcher.Get()))
            return;
        System::WeakRef<RecyclingScrollList> weak = Ref<RecyclingScrollList>(this);
        watcher->onDragStart = System::Action<>::New([weak] {
            if (Ref<RecyclingScrollList> l = weak.Lock())
                l->OnDragStarted();
        });
        watcher->onDragEnd = System::Action<>::New([weak] {
            if (Ref<RecyclingScrollList> l = weak.Lock())
                l->OnDragEnded();
        });
    }
}

void RecyclingScrollList::NoteRefilled()
{
    // Its rows show other data now: a burst of taps on one of them goes no further.
    ZorvoEngine::UI::TapChangeNotice::Refilled(scrollRect ? scrollRect->get_gameObject() : get_gameObject());
}

void RecyclingScrollList::SetCount(int32_t count)
{
    if (!ScrollRectActive() || count < 0)
        return;
    NoteRefilled();
    source->count = count;
    source->Refresh();
}

void RecyclingScrollList::SetGridCount(int32_t perRow, int32_t itemCount)
{
    if (!ScrollRectActive() || perRow < 0 || itemCount < 0)
        return;
    int32_t rows;
    if (perRow == 0)
        rows = itemCount > 0 ? 1 : 0;
    else
        rows = itemCount / perRow + (itemCount % perRow != 0 ? 1 : 0);
    NoteRefilled();
    source->count = rows;
    source->Refresh();
}

void RecyclingScrollList::RefreshItems()
{
    if (!ScrollRectActive())
        return;
    NoteRefilled();
    for (int32_t s = 0; s < items->get_Count(); ++s)
        onItemUpdate->Invoke(firstIndex + s, items->get_Item(s)->get_gameObject());
}

void RecyclingScrollList::MoveContentTo(Vector2 position)
{
    scrollRect->StopMotion();
    content->set_anchoredPosition(position);
}

void RecyclingScrollList::ScrollToStart()
{
    if (!ScrollRectActive())
        return;
    NoteRefilled();
    MoveContentTo(Vector2{0, 0});
    UpdateItems();
    source->Refresh();
}

void RecyclingScrollList::ScrollToIndex(int32_t index)
{
    if (!ScrollRectActive())
        return;
    const float d = static_cast<float>(index) * GetCellSize();
    MoveContentTo(IsHorizontal() ? Vector2{-d, 0} : Vector2{0, d});
    notifyMoves = false;
    UpdateItems();
}

float RecyclingScrollList::ViewLength()
{
    const Ref<ZorvoEngine::RectTransform> view = scrollRect->get_viewRect();
    if (IsDead(view.Get()))
        return 0.0f;
    const ZorvoEngine::Rect rect = view->get_rect();
    return IsHorizontal() ? rect.m_Width : rect.m_Height;
}

bool RecyclingScrollList::IsInView(int32_t index)
{
    if (index < 0 || !ScrollRectActive() || !CellUsable())
        return false;
    // Half a unit either way: a list at rest after a snap stands on whole cells.
    const float scrolled = -GetContentPosition(), cell = GetCellSize();
    const float start = static_cast<float>(index) * cell;
    return start >= scrolled - 0.5f && start + cell <= scrolled + ViewLength() + 0.5f;
}

std::pair<int32_t, int32_t> RecyclingScrollList::RowsInView()
{
    if (!ScrollRectActive() || !CellUsable() || IsDead(source.Get()) || source->count <= 0)
        return {-1, -1};
    const float scrolled = -GetContentPosition(), cell = GetCellSize();
    const int32_t first = std::clamp(static_cast<int32_t>(std::floor((scrolled + 0.5f) / cell)), 0, source->count - 1);
    const int32_t last = std::clamp(static_cast<int32_t>(std::ceil((scrolled + ViewLength() - 0.5f) / cell)) - 1, first, source->count - 1);
    return {first, last};
}

void RecyclingScrollList::BringIntoView(int32_t index)
{
    m_ChosenPlusOne = index >= 0 ? index + 1 : 0;
    if (index < 0 || !ScrollRectActive() || !CellUsable())
        return;
    if (IsInView(index))
    {
        UpdateItems();
        return;
    }
    const float scrolled = -GetContentPosition(), cell = GetCellSize();
    const float start = static_cast<float>(index) * cell;
    // Before the view: the row at its leading edge; past it: the row at its far edge.
    const float d = start < scrolled ? start : std::max(0.0f, start + cell - ViewLength());
    MoveContentTo(IsHorizontal() ? Vector2{-d, 0} : Vector2{0, d});
    notifyMoves = false;
    UpdateItems();
}

void RecyclingScrollList::ScrollToItem(int32_t perRow, int32_t item)
{
    if (!ScrollRectActive())
        return;
    int32_t row = perRow != 0 ? item / perRow : 0;
    if (row > source->count - perRow)
        row = source->count - perRow;
    else if (perRow != 0 && item % perRow == 0 && row > 0)
        row -= 1;
    const float d = static_cast<float>(row) * GetCellSize();
    MoveContentTo(IsHorizontal() ? Vector2{-d, 0} : Vector2{0, d});
    UpdateItems();
}

Ref<Tweening::Tweener> RecyclingScrollList::TweenToIndex(int32_t index)
{
    if (!ScrollRectActive())
        return nullptr;
    scrollRect->StopMotion();
    const float cell = GetCellSize();
    const float d = static_cast<float>(index) * cell;
    const Vector2 target = IsHorizontal() ? Vector2{-d, 0} : Vector2{0, d};
    const Vector2 now = content->get_anchoredPosition();
    const float from = IsHorizontal() ? now.x : now.y, to = IsHorizontal() ? target.x : target.y;
    const float cells = std::trunc((std::fabs(from) - std::fabs(to)) / cell);
    return TweenAnchoredPositionTo(content, target, std::fabs(cells) * 0.1f, false);
}

int32_t RecyclingScrollList::GetFirstVisibleIndex()
{
    const int32_t d = static_cast<int32_t>(std::floor(GetContentPosition() / (GetCellSize() * 0.5f)));
    return std::abs(d) / 2;
}

void RecyclingScrollList::Place(const Ref<RectTransform>& item, int32_t index)
{
    item->set_anchoredPosition(SlotPosition(index));
}

void RecyclingScrollList::UpdateItems()
{
    if (!IsActive() || animating || !CellUsable() || items->get_Count() < poolSize || poolSize <= 0)
        return;
    const float cell = GetCellSize();
    const float position = GetContentPosition();
    // How many passes each loop would make; a jump past the whole pool re-seats every item at once.
    int64_t forward = 0, backward = 0;
    if (position - recycleMark < -2.0f * cell)
        forward = static_cast<int64_t>(std::ceil((recycleMark - 2.0f * cell - position) / cell));
    while (forward > 0 && position - (recycleMark - static_cast<float>(forward - 1) * cell) >= -2.0f * cell)
        --forward; // the division may round one pass too many
    if (position - recycleMark > 0)
        backward = static_cast<int64_t>(std::ceil((position - recycleMark) / cell));
    const int64_t passes = forward > 0 ? forward : backward;
    if (passes > poolSize)
    {
        firstIndex += static_cast<int32_t>(forward > 0 ? passes : -passes);
        recycleMark = -static_cast<float>(firstIndex) * cell;
        for (int32_t s = 0; s < poolSize; ++s)
        {
            Ref<RectTransform> item = items->get_Item(s);
            Place(item, firstIndex + s);
            if (notifyMoves)
                onItemUpdate->Invoke(firstIndex + s, item->get_gameObject());
        }
    }
    else
    {
        while (GetContentPosition() - recycleMark < -2.0f * cell)
        {
            recycleMark -= cell;
            Ref<RectTransform> item = items->get_Item(0);
            items->RemoveAt(0);
            items->Add(item);
            Place(item, poolSize + firstIndex);
            if (notifyMoves)
                onItemUpdate->Invoke(poolSize + firstIndex, item->get_gameObject());
            firstIndex += 1;
        }
        while (GetContentPosition() - recycleMark > 0)
        {
            recycleMark += cell;
            const int32_t last = poolSize - 1;
            Ref<RectTransform> item = items->get_Item(last);
            items->RemoveAt(last);
            items->Insert(0, item);
            firstIndex -= 1;
            Place(item, firstIndex);
            if (notifyMoves)
                onItemUpdate->Invoke(firstIndex, item->get_gameObject());
        }
    }
    notifyMoves = true;
    if (!curveEnabled)
        return;
    const float c = GetContentPosition();
    for (int32_t s = 0; s < items->get_Count(); ++s)
    {
        Ref<RectTransform> item = items->get_Item(s);
        const Vector2 p = item->get_anchoredPosition();
        if (IsHorizontal())
            item->set_anchoredPosition(Vector2{p.x, std::fabs(curveFactor * (p.x + c - static_cast<float>(curveCenterSlot) * cell))});
        else
            item->set_anchoredPosition(Vector2{std::fabs(curveFactor * (p.y - c + static_cast<float>(curveCenterSlot) * cell)), p.y});
    }
}

// Snapping.

void RecyclingScrollList::OnDragStarted()
{
    dragging = true;
    snapPending = true;
    StopSnap();
}

void RecyclingScrollList::OnDragEnded() { dragging = false; }

void RecyclingScrollList::StopSnap()
{
    if (snapTween)
        snapTween->Kill(false);
    snapTween = nullptr;
}

void RecyclingScrollList::CheckSnap()
{
    if (!snapPending || !snapEnabled || dragging || !CellUsable())
        return;
    const float position = GetContentPosition();
    if (std::fabs(position - lastCheckPosition) < GetCellSize() / 100.0f)
        SnapToCell();
    else
        lastCheckPosition = position;
}

void RecyclingScrollList::SnapToCell()
{
    StopSnap();
    snapPending = false;
    const float cell = GetCellSize();
    const float position = GetContentPosition();
    if (position > cell * 0.5f)
        return;
    scrollRect->StopMotion();
    const float r = std::fmod(position, cell);
    const float g = std::fabs(r) > cell * 0.5f ? cell + r : r;
    const Vector2 now = content->get_anchoredPosition();
    const Vector2 target = IsHorizontal() ? Vector2{now.x - g, now.y} : Vector2{now.x, now.y + g};
    Ref<Tweening::Sequence> sequence = Tweening::TweenSequenceCreate();
    sequence->Pause();
    snapTween = sequence;
    sequence->Append(TweenAnchoredPositionTo(content, target, std::fabs(g) * snapSecondsPerUnit, false));
    sequence->Play();
}

// Animated insertion and removal.

int32_t RecyclingScrollList::SlotOf(const GameObjectRef& clicked, Ref<RectTransform>& rect)
{
    rect = RectOf(clicked);
    if (!rect.Get())
        return -1;
    for (int32_t s = 0; s < items->get_Count(); ++s)
        if (items->get_Item(s).Get() == rect.Get())
            return s;
    return -1;
}

RecyclingScrollList::Animation RecyclingScrollList::StartAnimation(const GameObjectRef& clicked)
{
    Animation started;
    started.slot = animating ? -1 : SlotOf(clicked, started.rect);
    if (started.slot < 0)
        return started;
    animating = true;
    started.sequence = Tweening::TweenSequenceCreate();
    started.sequence->Pause();
    return started;
}

namespace
{
// The first move starts the sequence; each later one runs alongside it.
void AddMove(const Ref<Tweening::Sequence>& sequence, const Ref<Tweening::Tweener>& move, bool& first)
{
    if (first)
        sequence->Insert(0, move);
    else
        sequence->Join(move);
    first = false;
}

// The sequence's kill callback: the caller's, after the finish step when the sequence was killed
// before it reached it.
Ref<Tweening::TweenCallback> KillCallback(std::shared_ptr<bool> finished, std::function<void()> finish,
                                          Ref<Tweening::TweenCallback> onKill)
{
    return Tweening::TweenCallback::New([finished, finish, onKill] {
        if (!*finished)
        {
            *finished = true;
            finish();
        }
        if (onKill)
            onKill->Invoke();
    });
}
} // namespace

void RecyclingScrollList::AnimateInsert(const GameObjectRef& clicked, int32_t n, const Ref<Tweening::TweenCallback>& onKill)
{
    const auto [sequence, k, clickedRect] = StartAnimation(clicked);
    if (!sequence)
        return;
    System::WeakRef<RecyclingScrollList> weak = Ref<RecyclingScrollList>(this);
    auto finished = std::make_shared<bool>(false);
    std::function<void()> finish = [weak] {
        Ref<RecyclingScrollList> l = weak.Lock();
        if (!l)
            return;
        while (l->items->get_Count() > l->poolSize)
        {
            ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(l->items->get_Item(l->poolSize)->get_gameObject().Get()));
            l->items->RemoveAt(l->poolSize);
        }
        l->animating = false;
        // The rows below the new ones show the data rows they moved to.
        l->RefreshItems();
    };
    sequence->OnKill(KillCallback(finished, finish, onKill));
    SetCount(source->count + n);
    const int32_t k1 = k + 1;
    const int32_t m = k1 + n > poolSize ? poolSize - k1 : n;
    source->OnItemUpdate(firstIndex + k, clicked);
    const float cell = GetCellSize();
    for (int32_t i = 0; i < m; ++i)
    {
        Ref<RectTransform> clone = CloneTemplate(k1 + i);
        clone->set_anchoredPosition(clickedRect->get_anchoredPosition());
        clone->SetSiblingIndex(clickedRect->GetSiblingIndex() - 1);
        items->Insert(k1 + i, clone);
        clone->get_gameObject()->SetActive(true);
        source->OnItemUpdate(k1 + i + firstIndex, clone->get_gameObject());
    }
    bool first = true;
    for (int32_t j = k1; j < items->get_Count(); ++j)
    {
        Ref<RectTransform> item = items->get_Item(j);
        // Named after the data row it shows, as the pool's rows are when built.
        ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(item->get_gameObject().Get()), System::String::Format(u"{0}", firstIndex + j));
        const float shift = (j - k1 < m ? static_cast<float>(j - k) : static_cast<float>(m)) * cell;
        Ref<Tweening::Tweener> move = TweenAnchoredPositionTo(item, item->get_anchoredPosition() + AlongAxis(shift), 0.5f, false);
        AddMove(sequence, move, first);
    }
    System::WeakRef<Tweening::Sequence> weakSequence = sequence;
    sequence->AppendCallback(Tweening::TweenCallback::New([finished, finish, weakSequence] {
        *finished = true;
        finish();
        if (Ref<Tweening::Sequence> s = weakSequence.Lock())
            s->Kill(false);
    }));
    sequence->Play();
}

void RecyclingScrollList::AnimateRemove(const GameObjectRef& clicked, int32_t n, const Ref<Tweening::TweenCallback>& onKill)
{
    const auto [sequence, k, clickedRect] = StartAnimation(clicked);
    if (!sequence)
        return;
    SetCount(source->count - n);
    const int32_t start = k + 1;
    int32_t count = n;
    if (n + start > poolSize)
        count = poolSize - start;
    System::WeakRef<RecyclingScrollList> weak = Ref<RecyclingScrollList>(this);
    auto finished = std::make_shared<bool>(false);
    std::function<void()> finish = [weak, start, count] {
        Ref<RecyclingScrollList> l = weak.Lock();
        if (!l)
            return;
        for (int32_t i = 0; i < count && start < l->items->get_Count(); ++i)
        {
            ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(l->items->get_Item(start)->get_gameObject().Get()));
            l->items->RemoveAt(start);
        }
        l->RefreshItems();
        l->animating = false;
    };
    sequence->OnKill(KillCallback(finished, finish, onKill));
    source->OnItemUpdate(firstIndex + k, clicked);
    const float cell = GetCellSize();
    const int32_t length = items->get_Count();
    const Vector2 lastPosition = items->get_Item(length - 1)->get_anchoredPosition();
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<RectTransform> clone = CloneTemplate(i + start);
        clone->set_anchoredPosition(lastPosition + AlongAxis(static_cast<float>(i + 1) * cell));
        items->Add(clone);
        clone->get_gameObject()->SetActive(true);
        source->OnItemUpdate(i + poolSize + firstIndex - count, clone->get_gameObject());
    }
    bool first = true;
    for (int32_t j = start; j < items->get_Count(); ++j)
    {
        Ref<RectTransform> item = items->get_Item(j);
        // The rows that stay are named after the data row they show once the collapsed ones are gone.
        const int32_t slot = j - start < count ? j : j - count;
        ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(item->get_gameObject().Get()), System::String::Format(u"{0}", firstIndex + slot));
        Vector2 target;
        if (j - start < count)
        {
            target = clickedRect->get_anchoredPosition();
            item->SetSiblingIndex(clickedRect->GetSiblingIndex() - 1);
        }
        else
            target = item->get_anchoredPosition() - AlongAxis(static_cast<float>(count) * cell);
        Ref<Tweening::Tweener> move = TweenAnchoredPositionTo(item, target, 0.5f, false);
        AddMove(sequence, move, first);
    }
    sequence->AppendCallback(Tweening::TweenCallback::New([finished, finish] {
        *finished = true;
        finish();
    }));
    sequence->Play();
}
} // namespace Game
