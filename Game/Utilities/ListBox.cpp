#include "Game/Utilities/ListBox.h"

#include "Game/Foundation/EngineNames.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "Platform/Managed/ClassInfo.h"
#include "ScriptingAPI/Core/InternalCall.h"
#include "Game/UI/Tween/TweenTargets.h"
#include "Game/Foundation/GameClasses.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/InputBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Graphic.h"
#include "ScriptingAPI/UI/ScrollRect.h"
#include "ScriptingAPI/UI/Text.h"

#include <algorithm>

ZORVO_DEFINE_ENUM(Game::ListBoxState, "Assembly-CSharp.dll", "", "ListBoxState")
{
    ZORVO_ENUM_VALUE(Open)
    ZORVO_ENUM_VALUE(Closed)
    ZORVO_ENUM_VALUE(Opening)
    ZORVO_ENUM_VALUE(Closing)
}

namespace Game
{
GAME_DEFINE_CLASS(ListBoxHeader)
{
    ZORVO_FIELDS(GAME_LIST_BOX_HEADER_FIELDS)
    ZORVO_METHOD(Awake);
}
GAME_DEFINE_CLASS(ListBoxItem)
{
    ZORVO_FIELDS(GAME_LIST_BOX_ITEM_FIELDS)
    ZORVO_METHOD(Awake);
}
GAME_DEFINE_CLASS(ListBox)
{
    ZORVO_FIELDS(GAME_LIST_BOX_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(Awake);
    ZORVO_METHOD(Start);
    ZORVO_METHOD(Update);
}

namespace
{
Ref<RectTransform> RectOf(GameBehaviour* b) { return System::As<RectTransform>(b->CachedTransform()); }

float HeightOf(const Ref<RectTransform>& rect) { return rect->get_sizeDelta().y; }

// The height with anchored position y = -height: the top edge stays where it is.
void SetHeight(const Ref<RectTransform>& rect, float height)
{
    const Vector2 size = rect->get_sizeDelta();
    rect->set_sizeDelta(Vector2{size.x, height});
    const Vector2 at = rect->get_anchoredPosition();
    rect->set_anchoredPosition(Vector2{at.x, -height});
}
} // namespace

// ---- Header and entries ----

void ListBoxHeader::Awake()
{
    closedAngle = arrow->get_rectTransform()->get_eulerAngles().z;
    height = HeightOf(RectOf(this));
}

void ListBoxItem::Awake()
{
    rectTransform = RectOf(this);
    height = HeightOf(rectTransform);
    System::WeakRef<ListBoxItem> weak = Ref<ListBoxItem>(this);
    button->get_clickEvent()->AddListener(ZorvoEngine::ZorvoAction::New([weak] {
        if (Ref<ListBoxItem> self = weak.Lock(); !IsDead(self.Get()))
            self->OnClicked();
    }));
    owner->items->Add(Ref<ListBoxItem>(this));
}

void ListBoxItem::OnClicked()
{
    owner->selected = Ref<ListBoxItem>(this);
    clicked->Invoke();
}

// ---- The box ----

void ListBox::Ctor()
{
    animateOpening = true;
    animateClosing = true;
    transitionSpeed = 6.0f;
    maxVisibleItems = 5;
    openStartPending = true;
    closeStartPending = true;
    state = ListBoxState::Closing;
    items = System::List<Ref<ListBoxItem>>::New();
}

void ListBox::Awake()
{
    state = ListBoxState::Closing;
    if (!SelectionChanged.Get())
        SelectionChanged = System::New<ZorvoEngine::ZorvoEvent>();
    if (!items.Get())
        items = System::List<Ref<ListBoxItem>>::New();
    rectTransform = RectOf(this);
    if (!IsDead(viewBox.Get()))
    {
        viewBoxObject = viewBox->get_gameObject();
        content = viewBox->get_content();
    }
    header->owner = Ref<ListBox>(this);
    System::WeakRef<ListBox> weak = Ref<ListBox>(this);
    header->button->get_clickEvent()->AddListener(ZorvoEngine::ZorvoAction::New([weak] {
        if (Ref<ListBox> self = weak.Lock(); !IsDead(self.Get()))
            self->Toggle();
    }));
}

void ListBox::Start()
{
    RecomputeHeights();
    viewBoxObject->SetActive(false);
    if (Current() == nullptr)
        s_Current = Ref<ListBox>(this);
    if (autoSelect && IsDead(selected.Get()) && items->get_Count() > 0)
    {
        if (captureAutoSelectEvent)
            suppressNextSelectionChanged = true;
        selected = (*items)[items->get_Count() - 1];
    }
}

ListBox* ListBox::Current()
{
    Ref<ListBox> current = s_Current.Lock();
    return IsDead(current.Get()) ? nullptr : current.Get();
}

void ListBox::Toggle()
{
    switch (state)
    {
        case ListBoxState::Open:
        case ListBoxState::Opening: state = ListBoxState::Closing; break;
        case ListBoxState::Closed:
        case ListBoxState::Closing: state = ListBoxState::Opening; break;
        default: System::ThrowArgumentOutOfRangeException("state");
    }
}

void ListBox::SetMaxVisibleItems(int32_t count)
{
    maxVisibleItems = count;
    RecomputeHeights();
}

void ListBox::RecomputeHeights()
{
    contentHeight = 0;
    viewHeight = 0;
    const int32_t n = items->get_Count();
    for (int32_t i = 0; i < n; ++i)
    {
        const float h = (*items)[i]->height;
        contentHeight += h;
        if (i < maxVisibleItems)
            viewHeight += h;
    }
}

void ListBox::AddItem(const Ref<System::String>& text, int32_t value)
{
    if (items->get_Count() == 0)
    {
        ErrorStringObject("ListBox: AddItem needs an entry to copy", GetInstanceID());
        return;
    }
    const Ref<ListBoxItem> source = (*items)[items->get_Count() - 1];
    const Ref<ZorvoEngine::GameObject> copy = ZorvoEngine::Object::Instantiate<ZorvoEngine::GameObject>(source->get_gameObject());
    ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(copy.Get()), text);
    const Ref<ListBoxItem> entry = copy->GetComponent<ListBoxItem>();
    // The copy's click event is its own (the object copy does not carry plain objects).
    if (!entry->clicked.Get())
        entry->clicked = System::New<ZorvoEngine::ZorvoEvent>();
    entry->label->set_text(text);
    entry->value = value;
    const Ref<RectTransform> rect = System::As<RectTransform>(copy->get_transform());
    rect->SetParent(source->get_transform()->get_parent(), false);
    const Vector2 at = rect->get_anchoredPosition();
    rect->set_anchoredPosition(Vector2{at.x, at.y - kItemStep});
    RecomputeHeights();
}

bool ListBox::SelectByValue(int32_t value)
{
    int32_t index = 0;
    if (!TryGetIndexOfValue(value, index))
        return false;
    selected = (*items)[index];
    return true;
}

bool ListBox::SelectByText(const Ref<System::String>& text)
{
    for (int32_t i = 0; i < items->get_Count(); ++i)
        if (System::String::Equals((*items)[i]->label->get_text(), text))
        {
            selected = (*items)[i];
            return true;
        }
    return false;
}

bool ListBox::SelectByTextAndValue(const Ref<System::String>& text, int32_t value)
{
    for (int32_t i = 0; i < items->get_Count(); ++i)
    {
        const Ref<ListBoxItem> item = (*items)[i];
        if (item->value == value && System::String::Equals(item->label->get_text(), text))
        {
            selected = item;
            return true;
        }
    }
    return false;
}

void ListBox::SelectIndex(int32_t index) { selected = items->get_Item(index); }

bool ListBox::TryGetIndexOfValue(int32_t value, int32_t& index) const
{
    for (int32_t i = 0; i < items->get_Count(); ++i)
        if ((*items)[i]->value == value)
        {
            index = i;
            return true;
        }
    return false;
}

void ListBox::CloseIfPointerOutside()
{
    if (pointerState == 1 && state != ListBoxState::Closed)
        state = ListBoxState::Closing;
}

void ListBox::TurnArrow(float angle)
{
    TweenRotationTo(header->arrow->get_rectTransform(), Vector3{0, 0, angle}, kArrowSeconds, 0);
}

void ListBox::BeginOpening()
{
    TurnArrow(header->openAngle);
    s_Current = Ref<ListBox>(this);
    openStartPending = false;
    closeStartPending = true;
    viewBoxObject->SetActive(true);
    if (!IsDead(siblingRoot.Get()))
        siblingRoot->SetAsLastSibling();
}

void ListBox::BeginClosing()
{
    TurnArrow(header->closedAngle);
    if (Current() == this)
        s_Current = System::WeakRef<ListBox>();
    openStartPending = true;
    closeStartPending = false;
}

void ListBox::FinishClosing()
{
    viewBoxObject->SetActive(false);
    if (!IsDead(siblingRoot.Get()))
        siblingRoot->SetAsFirstSibling();
}

void ListBox::WriteHeights(float box, float contentValue)
{
    SetHeight(rectTransform, box);
    SetHeight(content, contentValue);
}

void ListBox::SyncSelection()
{
    if (selected.Get() == shownSelection.Get())
        return;
    shownSelection = selected;
    header->label->set_text(selected->label->get_text());
    for (int32_t i = 0; i < items->get_Count(); ++i)
    {
        const Ref<ListBoxItem> item = (*items)[i];
        Game::Ui::ShowChosen(item->button, item.Get() == selected.Get());
    }
    if (suppressNextSelectionChanged)
        suppressNextSelectionChanged = false;
    else
        SelectionChanged->Invoke();
}

void ListBox::Update()
{
    const float headerHeight = header->height;
    const float dt = ZORVO_ICALL(float(), "ZorvoEngine.Time::get_deltaTime()")();
    if (state == ListBoxState::Closing)
    {
        if (closeStartPending)
            BeginClosing();
        float h = headerHeight;
        float c = 0;
        if (animateClosing)
        {
            const float d = transitionSpeed * -100.0f * dt;
            h = std::clamp(HeightOf(rectTransform) + d, headerHeight, headerHeight + viewHeight);
            c = std::clamp(HeightOf(content) + d, 0.0f, contentHeight);
        }
        WriteHeights(h, c);
        if (h == headerHeight && c == 0)
        {
            state = ListBoxState::Closed;
            FinishClosing();
        }
    }
    else if (state == ListBoxState::Opening)
    {
        if (openStartPending)
            BeginOpening();
        const float target = viewHeight + headerHeight;
        float h = target;
        float c = contentHeight;
        if (animateOpening)
        {
            const float d = transitionSpeed * 100.0f * dt;
            h = std::clamp(HeightOf(rectTransform) + d, headerHeight, target);
            c = std::clamp(HeightOf(content) + d, 0.0f, contentHeight);
        }
        WriteHeights(h, c);
        if (h == target && c == contentHeight)
        {
            state = ListBoxState::Open;
            if (openedCallback)
                content->set_anchoredPosition(openedCallback(content->get_anchoredPosition()));
        }
    }

    SyncSelection();

    if (Current() == this && state == ListBoxState::Open && ZorvoEngine::Input::GetKeyDown(ZorvoEngine::KeyCode::Escape))
        state = ListBoxState::Closing;
    else if (state == ListBoxState::Open && Current() != this)
        state = ListBoxState::Closing;
}
} // namespace Game
