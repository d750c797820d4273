#include "Game/Login/Widgets/VirtualItemList.h"

#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

namespace Game
{
GAME_DEFINE_CLASS(VirtualItemList)
{
    ZORVO_FIELDS(GAME_VIRTUAL_ITEM_LIST_FIELDS)
    ZORVO_METHOD(Update);
    ZORVO_METHOD(JumpTo);
    ZORVO_METHOD(RefreshActiveItems);
}

void VirtualItemList::Setup(float spacing, const Ref<GameObject>& itemTemplateObject, FillItemHandler fill,
                            bool isHorizontal, int32_t visible)
{
    SetupWithExtra(spacing, itemTemplateObject, std::move(fill), nullptr, isHorizontal, visible, 0);
}

void VirtualItemList::SetupWithExtra(float spacing, const Ref<GameObject>& itemTemplateObject, FillItemHandler fill,
                                     ExtraFillHandler extra, bool isHorizontal, int32_t visible, int32_t extraCalls)
{
    itemSpacing = spacing;
    itemTemplate = itemTemplateObject;
    m_Fill = std::move(fill);
    m_Extra = std::move(extra);
    horizontal = isHorizontal;
    visibleCount = visible;
    extraCallsPerItem = extraCalls;
    isActive = true;
}

float VirtualItemList::ContentAxis() const
{
    const Vector3 p = const_cast<VirtualItemList*>(this)->CachedTransform()->get_localPosition();
    return horizontal ? p.x : p.y;
}

void VirtualItemList::SetContentAxis(float value)
{
    Vector3 p = CachedTransform()->get_localPosition();
    (horizontal ? p.x : p.y) = value;
    CachedTransform()->set_localPosition(p);
}

void VirtualItemList::SizeContent(int32_t count)
{
    Ref<ZorvoEngine::RectTransform> rect = System::As<ZorvoEngine::RectTransform>(CachedTransform());
    if (!rect.Get())
        return;
    ZorvoEngine::Vector2 size = rect->get_sizeDelta();
    (horizontal ? size.x : size.y) = itemSpacing * static_cast<float>(count);
    rect->set_sizeDelta(size);
}

Ref<GameObject> VirtualItemList::MakeItem(int32_t i, float base)
{
    Ref<GameObject> clone =
        System::As<GameObject>(ZorvoEngine::ObjectAPI::Instantiate(Ref<ZorvoEngine::Object>(itemTemplate.Get())));
    Ref<ZorvoEngine::Transform> t = clone->get_transform();
    t->SetParent(CachedTransform(), false);
    t->set_localPosition(Vector3{0, 0, 0});
    Vector3 p{0, 0, 0};
    const float step = static_cast<float>(i) * itemSpacing;
    if (horizontal)
        p.x = base + step;
    else
        p.y = base - step;
    t->set_localPosition(p);
    t->set_localScale(Vector3{1, 1, 1});
    ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(clone.Get()), System::String::Format(kItemNameFormat, i + 1));
    return clone;
}

void VirtualItemList::Build()
{
    items = System::Array<Ref<GameObject>>::New(itemCount);
    filled = System::Array<System::Boolean>::New(itemCount);
    startPosition = ContentAxis();
    SizeContent(itemCount);
    if (IsDead(itemTemplate.Get()))
        return;
    const Vector3 t = itemTemplate->get_transform()->get_localPosition();
    for (int32_t i = 0; i < itemCount; ++i)
    {
        (*items)[i] = MakeItem(i, horizontal ? t.x : t.y);
        (*filled)[i] = false;
    }
    itemTemplate->SetActive(false);
}

VirtualItemList::Items VirtualItemList::SetCount(int32_t n)
{
    if (n < 0)
        return items;
    itemCount = n;
    Build();
    return items;
}

VirtualItemList::Items VirtualItemList::Resize(int32_t n)
{
    if (n < 0)
        return nullptr;
    // Items are placed from item 0: a list without one is built instead.
    if (!items.Get() || items->GetLength() == 0 || IsDead((*items)[0].Get()))
        return SetCount(n);
    SizeContent(n);
    const int32_t old = itemCount;
    const int32_t have = items->GetLength();
    if (n > have)
    {
        Items grown = System::Array<Ref<GameObject>>::New(n);
        Ref<System::Array<System::Boolean>> grownFilled = System::Array<System::Boolean>::New(n);
        for (int32_t i = 0; i < have; ++i)
        {
            (*grown)[i] = (*items)[i];
            (*grownFilled)[i] = (*filled)[i];
        }
        items = grown;
        filled = grownFilled;
    }
    if (!IsDead(itemTemplate.Get()))
        itemTemplate->SetActive(true);
    const Vector3 first = (*items)[0]->get_transform()->get_localPosition();
    for (int32_t i = old; i < n; ++i)
    {
        // Items hidden by an earlier shrink come back as they are.
        if (!IsDead((*items)[i].Get()))
            continue;
        if (IsDead(itemTemplate.Get()))
            break;
        (*items)[i] = MakeItem(i, horizontal ? first.x : first.y);
        (*filled)[i] = false;
    }
    for (int32_t i = n; i < old; ++i)
        if (!IsDead((*items)[i].Get()))
            (*items)[i]->SetActive(false);
    itemCount = n;
    RefreshVisibility();
    if (!IsDead(itemTemplate.Get()))
        itemTemplate->SetActive(false);
    return items;
}

void VirtualItemList::Fill(int32_t index)
{
    if (m_Fill)
        m_Fill(index, (*items)[index]);
    if (m_Extra && extraCallsPerItem > 0)
        for (int32_t n = 0; n < extraCallsPerItem; ++n)
            m_Extra(index, n);
}

void VirtualItemList::RefreshVisibility()
{
    if (!items.Get())
        return;
    for (int32_t i = 0; i < itemCount && i < items->GetLength(); ++i)
    {
        const Ref<GameObject>& item = (*items)[i];
        if (IsDead(item.Get()))
            continue;
        if (!IsInWindow(i))
        {
            item->SetActive(false);
            continue;
        }
        item->SetActive(true);
        if (!(*filled)[i])
        {
            Fill(i);
            (*filled)[i] = true;
        }
    }
}

void VirtualItemList::JumpTo(int32_t index)
{
    if (index > itemCount)
        return;
    const float offset = static_cast<float>(index) * itemSpacing;
    SetContentAxis(horizontal ? startPosition - offset : startPosition + offset);
    currentIndex = index;
    RefreshVisibility();
}

void VirtualItemList::RefreshActiveItems()
{
    if (!items.Get())
        return;
    for (int32_t i = 0; i < itemCount && i < items->GetLength(); ++i)
        if (!IsDead((*items)[i].Get()) && (*items)[i]->get_activeInHierarchy())
            Fill(i);
}

void VirtualItemList::RefreshAround(int32_t index)
{
    if (!items.Get())
        return;
    for (int32_t i = index - 1; i <= index + visibleCount; ++i)
        if (i >= 0 && i < itemCount && i < items->GetLength())
            Fill(i);
}

void VirtualItemList::AskParent()
{
    Ref<ZorvoEngine::Transform> parent = CachedTransform()->get_parent();
    if (!IsDead(parent.Get()))
        parent->get_gameObject()->SendMessage(System::String::New(kParentMessage), nullptr, 1);
}

void VirtualItemList::Update()
{
    if (!isActive)
        return;
    const float at = ContentAxis();
    // A horizontal list moves its content towards -x as the index grows.
    const float forward = horizontal ? -at : at;
    const float start = horizontal ? -startPosition : startPosition;
    if (forward >= start + itemSpacing * static_cast<float>(currentIndex + 1))
        pendingMove = 2;
    else if (forward <= start + itemSpacing * static_cast<float>(currentIndex - 1))
        pendingMove = 1;
    else
        pendingMove = 0;
    if (pendingMove == 0)
        return;
    currentIndex += pendingMove == 2 ? 1 : -1;
    RefreshVisibility();
    pendingMove = 0;
}
} // namespace Game
