#include "Game/Roles/Windows/FloatTextWindow.h"

#include "Game/Behaviour/GameClock.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/UI/Tween/TweenRunner.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Graphic.h"
#include "ScriptingAPI/UI/Text.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Game
{
using Tweening::Ease;
using Tweening::Sequence;
using Tweening::Tweener;
using Tweening::Tweens;

GAME_DEFINE_CLASS(FloatTextSlot)
{
    ZORVO_FIELDS(GAME_FLOAT_TEXT_SLOT_FIELDS)
}

GAME_DEFINE_CLASS(FloatTextWindow)
{
    ZORVO_FIELDS(GAME_FLOAT_TEXT_WINDOW_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(Update);
    ZORVO_METHOD(ResetTextSlots);
    ZORVO_METHOD(ResetChangeSlots);
}

namespace
{
int32_t DecimalLength(uint32_t v)
{
    int32_t n = 1;
    while (v >= 10)
        v /= 10, ++n;
    return n;
}

template<class T>
Ref<T> ChildComponent(const Ref<GameObject>& root, const char* name)
{
    Ref<Transform> child = root->get_transform()->Find(String::New(name));
    if (IsDead(child.Get()))
        return nullptr;
    return child->get_gameObject()->GetComponent<T>();
}

// IsDead of an engine object's wrapper without the virtual call, as the tweens ask it at every
// step and every pop-up asks it of its widgets: the wrapper is live while its engine object is.
template<class T>
bool Gone(const Ref<T>& target)
{
    return target.Get() == nullptr || !target->ZorvoEngine::Object::IsAliveForEquality();
}

// The local y of a transform moved to end, appended to the sequence (a target destroyed meanwhile
// is left alone). The tween holds the target's script object until it is removed, as the kit's
// other engine-object tweens do. The caller makes sure the tween runner exists, once for the
// sequence these join. The lambdas hold their own (not const) references, which the kit moves as
// it stores them instead of copying. One value through the kit's own getter and setter: the float
// form would only wrap these in another pair, called at every step.
void AppendLocalY(Sequence& s, const Ref<Transform>& target, float end, float duration)
{
    s.Append(Tweens::To(
        [target = Ref<Transform>(target)](float* v) { v[0] = Gone(target) ? 0.0f : target->get_localPosition().y; },
        [target = Ref<Transform>(target)](const float* v) {
            if (Gone(target))
                return;
            Vector3 p = target->get_localPosition();
            p.y = v[0];
            target->set_localPosition(p);
        },
        &end, 1, duration));
}

// The local scale of a transform tweened to end, inserted into the sequence at the time given.
void InsertLocalScale(Sequence& s, float at, const Ref<Transform>& target, Vector3 end, float duration, Ease ease)
{
    const float e[3] = {end.x, end.y, end.z};
    Ref<Tweener> t = Tweens::To(
        [target = Ref<Transform>(target)](float* v) {
            const Vector3 scale = Gone(target) ? Vector3{} : target->get_localScale();
            v[0] = scale.x, v[1] = scale.y, v[2] = scale.z;
        },
        [target = Ref<Transform>(target)](const float* v) {
            if (!Gone(target))
                target->set_localScale(Vector3{v[0], v[1], v[2]});
        },
        e, 3, duration);
    t->SetEase(ease);
    s.Insert(at, t);
}

// A slot's sequence ended (completed or killed): the slot is free again and its item gone.
void FinishSlot(const FloatTextSlotRef& slot)
{
    FloatTextItemRef item = std::move(slot->item);
    slot->Reset();
    slot->sequence = nullptr;
    FloatTextCtrl::Instance()->EndShowing(std::move(item));
}

// Places a slot's root on top of its siblings. The root is shown once its widgets are set: the same
// frame shows the same, and an inactive object's widgets hear nothing of the moves and sets.
// Index 10 is past the last of the window's ten slots, which the sibling rule takes as the last
// place, re-inserting the root and telling its subtree even when it is last already. A root that
// may be last already (the one placed before) is given the last index itself: the same place, and
// a root already there is not moved.
[[gnu::noinline, gnu::cold]] int32_t LastIndex(const Ref<Transform>& t, int32_t index)
{
    if (const Ref<Transform> parent = t->get_parent(); !IsDead(parent.Get()))
        index = std::min(index, parent->get_childCount() - 1);
    return index;
}

void PlaceRoot(const Ref<Transform>& t, bool mayBeLast, Vector3 scale, Vector3 position)
{
    int32_t index = 10;
    if (mayBeLast) [[unlikely]]
        index = LastIndex(t, index);
    t->SetSiblingIndex(index);
    t->set_localScale(scale);
    t->set_localPosition(position);
}
} // namespace

// Slots.

Ref<String> FloatTextNumbers::Get(uint64_t value, int32_t minDigits)
{
    char16_t units[kMaxDigits];
    int32_t at = kMaxDigits;
    do
        units[--at] = static_cast<char16_t>(u'0' + value % 10);
    while ((value /= 10) != 0);
    while (kMaxDigits - at < minDigits && at > 0)
        units[--at] = u'0';
    const int32_t length = kMaxDigits - at;
    const size_t bytes = static_cast<size_t>(length) * sizeof(char16_t);
    Ref<String>* pair = m_Kept[length - 1];
    for (int k = 0; k < 2; ++k)
    {
        // Only the keeper's reference, and no weak one ever taken: nobody else can read it.
        Ref<String>& kept = pair[k];
        if (kept.Get() && kept->GetRefCount() == 1 && kept->m_Weak.load(std::memory_order_relaxed) == nullptr)
        {
            std::memcpy(kept->MutableChars(), units + at, bytes);
            return kept;
        }
    }
    // Both are held elsewhere (or not made yet): a new one takes the place of the first.
    Ref<String> made = String::New(units + at, length);
    if (pair[0].Get() && pair[1].Get())
        pair[0] = std::move(pair[1]);
    (pair[0].Get() ? pair[1] : pair[0]) = made;
    return made;
}

void FloatTextSlot::Reset()
{
    busy = false;
    rollingStopped = true;
    if (!Gone(root))
        root->SetActive(false);
    // Completing removes the sequence and runs its removal callback, which resets again: that
    // reset finds the sequence complete and ends there.
    if (Ref<Sequence> s = sequence; s.Get())
        s->Kill(true);
}

void FloatTextSlot::SetValues(int32_t digitCount, uint32_t from, uint32_t to)
{
    digits = digitCount;
    oldValue = from;
    newValue = to;
}

void FloatTextSlot::RollDigits(float deltaTime)
{
    if (rollingStopped || Gone(label))
        return;
    // The number counts from the old value to the new, so that a person reads the change it makes
    // (not numbers of the same length that have nothing to do with it).
    rollTime += deltaTime;
    const double t = std::clamp(static_cast<double>(rollTime) / kRollSeconds, 0.0, 1.0);
    const double value = static_cast<double>(oldValue) + (static_cast<double>(newValue) - static_cast<double>(oldValue)) * t;
    label->set_text(m_Numbers.Get(static_cast<uint64_t>(std::llround(value)), 1));
}

void FloatTextSlot::ShowFinalValue()
{
    rollingStopped = true;
    if (Gone(label))
        return;
    label->set_text(m_Numbers.Get(newValue, digits));
}

void FloatTextSlot::MakeCallbacks()
{
    const System::WeakRef<FloatTextSlot> weak = Ref<FloatTextSlot>(this);
    onEnded = Tweening::TweenCallback::New([weak] {
        if (FloatTextSlotRef slot = weak.Lock(); slot.Get())
            FinishSlot(slot);
    });
    onRollStart = Tweening::TweenCallback::New([weak] {
        FloatTextSlotRef slot = weak.Lock();
        if (!slot.Get())
            return;
        slot->rollingStopped = false;
        slot->rollTime = 0;
        if (!Gone(slot->arrow))
            slot->ArrowObject()->SetActive(true);
    });
    onRollEnd = Tweening::TweenCallback::New([weak] {
        if (FloatTextSlotRef slot = weak.Lock(); slot.Get())
            slot->ShowFinalValue();
    });
}

const Ref<Transform>& FloatTextSlot::RootTransform()
{
    if (m_TransformOf.Get() != root.Get() || Gone(m_RootTransform)) [[unlikely]]
    {
        m_RootTransform = root->get_transform();
        m_TransformOf = root;
    }
    return m_RootTransform;
}

const Ref<GameObject>& FloatTextSlot::ArrowObject()
{
    if (m_ArrowObjectOf.Get() != arrow.Get() || Gone(m_ArrowObject)) [[unlikely]]
    {
        m_ArrowObject = arrow->get_gameObject();
        m_ArrowObjectOf = arrow;
    }
    return m_ArrowObject;
}

// The window.

void FloatTextWindow::Ctor()
{
    slotCount = 5;
    textInterval = 0.6f;
    changeInterval = 1.2f;
}

Ref<String> FloatTextWindow::GetWindowName() { return String::New(u"Wn009FloatText"); }

void FloatTextWindow::OnInit()
{
    BuildPool(textTemplate, true);
    BuildPool(changeTemplate, false);
    FloatTextCtrl::SetSlotReset([](const Ref<System::Object>& window, bool texts) {
        Ref<FloatTextWindow> w = System::As<FloatTextWindow>(window);
        if (IsDead(w.Get()))
            return;
        if (texts)
            w->ResetTextSlots();
        else
            w->ResetChangeSlots();
    });
}

void FloatTextWindow::BuildPool(const Ref<GameObject>& templ, bool texts)
{
    std::vector<FloatTextSlotRef>& pool = texts ? m_TextSlots : m_ChangeSlots;
    pool.clear();
    if (IsDead(templ.Get()))
        return;
    const Ref<Transform> parent = get_transform();
    for (int32_t i = 0; i < std::max(slotCount, 0); ++i)
    {
        Ref<GameObject> root =
            i == 0 ? templ : System::As<GameObject>(ZorvoEngine::ObjectAPI::Instantiate(Ref<ZorvoEngine::Object>(templ.Get())));
        root->get_transform()->SetParent(parent, true);
        FloatTextSlotRef slot = System::New<FloatTextSlot>();
        slot->MakeCallbacks();
        slot->root = root;
        if (texts)
        {
            slot->label = ChildComponent<ZorvoEngine::UI::Text>(root, FloatTextSlot::kTextLabel);
        }
        else
        {
            slot->background = ChildComponent<ZorvoEngine::RectTransform>(root, FloatTextSlot::kBackground);
            slot->numberRect = ChildComponent<ZorvoEngine::RectTransform>(root, FloatTextSlot::kNumber);
            slot->label = ChildComponent<ZorvoEngine::UI::Text>(root, FloatTextSlot::kNumberLabel);
            slot->arrow = ChildComponent<ZorvoEngine::UI::Graphic>(root, FloatTextSlot::kArrow);
        }
        pool.push_back(slot);
        root->get_transform()->set_localScale(Vector3{1, 1, 1});
        root->get_transform()->set_localPosition(Vector3{0, 0, 0});
        slot->Reset();
    }
}

void FloatTextWindow::OnShow(bool shown)
{
    if (shown)
        return;
    textTimer = 0;
    changeTimer = 0;
    ResetTextSlots();
    ResetChangeSlots();
}

void FloatTextWindow::OnDestroy()
{
    ResetTextSlots();
    ResetChangeSlots();
    UIWindow::OnDestroy();
}

void FloatTextWindow::Update()
{
    const float dt = GameClock::DeltaTime();
    UpdateTexts(dt);
    UpdateChanges(dt);
}

void FloatTextWindow::UpdateTexts(float deltaTime)
{
    if (FloatTextCtrl::Instance()->PendingTextCount() == 0)
    {
        textTimer = textInterval;
        return;
    }
    textTimer -= deltaTime;
    if (textTimer > 0)
        return;
    StartText();
}

void FloatTextWindow::StartText()
{
    ShowNextText();
    textTimer = textInterval;
}

void FloatTextWindow::UpdateChanges(float deltaTime)
{
    if (FloatTextCtrl::Instance()->PendingChangeCount() == 0)
    {
        changeTimer = changeInterval;
    }
    else
    {
        changeTimer -= deltaTime;
        if (changeTimer <= 0)
        {
            ShowNextChange();
            changeTimer = changeInterval;
        }
    }
    // Only a busy slot rolls, and a slot turns busy only when a change starts in it: once a scan
    // finds none busy, the next scans are skipped until a change starts. The scan is a call of its
    // own, so that a frame without one stays short.
    if (m_ChangeScanNeeded)
        RollBusySlots(deltaTime);
}

void FloatTextWindow::RollBusySlots(float deltaTime)
{
    bool anyBusy = false;
    for (const FloatTextSlotRef& slot : m_ChangeSlots)
        if (slot->busy)
        {
            anyBusy = true;
            slot->RollDigits(deltaTime);
        }
    m_ChangeScanNeeded = anyBusy;
}

const Ref<Transform>& FloatTextWindow::PlaceSlotRoot(FloatTextSlot& slot, Vector3 scale, Vector3 position)
{
    const Ref<Transform>& t = slot.RootTransform();
    PlaceRoot(t, slot.root.Get() == m_LastPlaced, scale, position);
    m_LastPlaced = slot.root.Get();
    return t;
}

namespace
{
// An item taken that cannot show now, kept off the common path: with no free slot it goes back to
// its list, to be retried at the next interval (so that the window still closes once all have
// shown); a free slot that lost its root drops it.
[[gnu::noinline, gnu::cold]] void Unplaced(FloatTextCtrl& ctrl, const FloatTextItemRef& item, bool texts,
                                           bool noSlot)
{
    if (!noSlot)
        ctrl.RemoveShowing(item);
    else if (texts)
        ctrl.ReturnText(item);
    else
        ctrl.ReturnChange(item);
}
} // namespace

[[gnu::always_inline]] inline FloatTextSlotRef FloatTextWindow::TakeSlot(const FloatTextItemRef& item,
                                                                          bool texts)
{
    FloatTextSlot* free = nullptr;
    for (const FloatTextSlotRef& s : texts ? m_TextSlots : m_ChangeSlots)
        if (!s->busy)
        {
            free = s.Get();
            break;
        }
    FloatTextSlotRef slot(free);
    if (free == nullptr || Gone(free->root)) [[unlikely]]
    {
        Unplaced(*FloatTextCtrl::Instance(), item, texts, free == nullptr);
        return nullptr;
    }
    free->busy = true;
    return slot;
}

[[gnu::always_inline]] inline Sequence& FloatTextWindow::StartSequence(FloatTextSlot& slot,
                                                                       FloatTextItemRef&& item)
{
    TweenRunner::Ensure();
    slot.sequence = Tweens::NewSequence();
    slot.item = std::move(item);
    Sequence& s = *slot.sequence;
    s.OnKill(slot.OnEnded());
    return s;
}

void FloatTextWindow::ShowNextText()
{
    FloatTextItemRef item = FloatTextCtrl::Instance()->TakeNextText();
    if (!item.Get())
        return;
    const FloatTextSlotRef slot = TakeSlot(item, true);
    if (!slot.Get())
        return;
    const Ref<Transform> t = PlaceSlotRoot(*slot, Vector3{0, 0, 0}, item->position);
    if (!Gone(slot->label))
    {
        slot->label->set_text(item->text);
        slot->label->set_color(item->colour);
    }
    slot->root->SetActive(true);
    const float d = item->duration;
    const float y = item->position.y;
    Sequence& s = StartSequence(*slot, std::move(item));
    AppendLocalY(s, t, y + 50, d);
    InsertLocalScale(s, 0, t, Vector3{1, 1, 1}, d / 6, Ease::InExpo);
    InsertLocalScale(s, d / 2, t, Vector3{0, 0, 0}, 1 - d / 2, Ease::InOutExpo);
}

void FloatTextWindow::ShowNextChange()
{
    FloatTextItemRef item = FloatTextCtrl::Instance()->TakeNextChange();
    if (!item.Get())
        return;
    const FloatTextSlotRef slot = TakeSlot(item, false);
    if (!slot.Get())
        return;
    m_ChangeScanNeeded = true;
    const Ref<Transform> t = PlaceSlotRoot(*slot, Vector3{1, 1, 1}, item->position);
    if (!Gone(slot->label))
    {
        slot->label->set_text(slot->Numbers().Get(item->oldValue, 1));
        slot->label->set_color(item->colour);
    }
    const bool increase = item->newValue > item->oldValue;
    const int32_t digits = std::max(DecimalLength(item->oldValue), DecimalLength(item->newValue));
    if (!Gone(slot->arrow))
    {
        slot->arrow->get_transform()->set_localEulerAngles(Vector3{0, 0, increase ? 0.0f : 180.0f});
        slot->arrow->set_color(item->colour);
        slot->arrow->get_rectTransform()->set_anchoredPosition(Vector2{40.0f * digits + 94, -6});
    }
    if (!Gone(slot->background))
        slot->background->set_sizeDelta(Vector2{30.0f * digits + 240, 56});
    if (!Gone(slot->numberRect))
        slot->numberRect->set_anchoredPosition(Vector2{-18.0f * digits, 6});
    if (!Gone(slot->arrow))
        slot->ArrowObject()->SetActive(false);
    slot->root->SetActive(true);
    slot->SetValues(digits, item->oldValue, item->newValue);

    const float y = item->position.y;
    Sequence& s = StartSequence(*slot, std::move(item));
    AppendLocalY(s, t, y + 30, 0.3f);
    s.AppendInterval(0.2f);
    s.AppendCallback(slot->OnRollStart());
    s.AppendInterval(0.5f);
    s.AppendCallback(slot->OnRollEnd());
    s.AppendInterval(0.4f);
}

namespace
{
// A reset ends sequences whose callbacks may close the window, which resets the pools again: each
// slot is held while it resets and the pool is walked by index, without a copy of it.
void ResetSlots(const std::vector<FloatTextSlotRef>& pool)
{
    for (size_t i = 0; i < pool.size(); ++i)
    {
        const FloatTextSlotRef slot = pool[i];
        slot->Reset();
    }
}
} // namespace

void FloatTextWindow::ResetTextSlots() { ResetSlots(m_TextSlots); }

void FloatTextWindow::ResetChangeSlots() { ResetSlots(m_ChangeSlots); }

FloatTextSlotRef FloatTextWindow::GetTextSlot(int32_t index) const
{
    return index >= 0 && index < TextSlotCount() ? m_TextSlots[static_cast<size_t>(index)] : nullptr;
}

FloatTextSlotRef FloatTextWindow::GetChangeSlot(int32_t index) const
{
    return index >= 0 && index < ChangeSlotCount() ? m_ChangeSlots[static_cast<size_t>(index)] : nullptr;
}
} // namespace Game
