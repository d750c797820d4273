#include "Game/Login/Widgets/RuntimeListPanel.h"

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Foundation/EngineNames.h"

#include "Game/Foundation/GameClasses.h"
#include "Platform/Managed/Number.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Masks.h"
#include "ScriptingAPI/UI/ScrollRect.h"
#include "ScriptingAPI/UI/Scrollbar.h"
#include "ScriptingAPI/UI/Text.h"

#include <algorithm>

namespace Game
{
GAME_DEFINE_CLASS(RuntimeListPanel) {}
GAME_DEFINE_CLASS(TaggedListPanel) {}

namespace
{
Ref<RectTransform> RectOf(const Ref<GameObject>& go)
{
    return IsDead(go.Get()) ? nullptr : System::As<RectTransform>(go->get_transform());
}

void AnchorTopLeft(const Ref<RectTransform>& rect)
{
    if (!rect.Get())
        return;
    rect->set_anchorMin(Vector2{0, 1});
    rect->set_anchorMax(Vector2{0, 1});
    rect->set_pivot(Vector2{0, 1});
}

template<class T>
Ref<T> FirstInChildren(const Ref<GameObject>& go)
{
    Ref<System::Array<Ref<T>>> all = go->GetComponentsInSelfAndChildren<T>(true);
    return all.Get() && all->GetLength() > 0 ? (*all)[0] : nullptr;
}

template<class T>
Ref<T> GetOrAdd(const Ref<GameObject>& go)
{
    Ref<T> c = go->GetComponent<T>();
    return IsDead(c.Get()) ? go->AddComponent<T>() : c;
}

int32_t IndexFromName(const Ref<GameObject>& row)
{
    const Ref<String> name = row->get_name();
    return static_cast<int32_t>(System::Number::ParseInt64(name ? name->View() : std::u16string_view{}, INT32_MIN, INT32_MAX));
}
} // namespace

void RuntimeListPanel::SetDefaults()
{
    rows = System::List<GameObjectRef>::New();
    normalColour = ZorvoEngine::Color{1, 1, 1, 1};
    selectedColour = ZorvoEngine::Color{0, 1, 0, 1};
    rowWidth = 100;
    rowHeight = 20;
    selectedIndex = -1;
}

void RuntimeListPanel::MakeContent(bool resetScale)
{
    content = System::New<GameObject>(String::New(kContentName));
    Ref<RectTransform> rect = content->AddComponent<RectTransform>();
    content->get_transform()->SetParent(root->get_transform(), false);
    rect = RectOf(content);
    AnchorTopLeft(rect);
    if (resetScale)
        content->get_transform()->set_localScale(ZorvoEngine::Vector3{1, 1, 1});
    rect->set_anchoredPosition(Vector2{0, 0});
    if (!IsDead(scrollView.Get()))
    {
        scrollView->set_horizontal(false);
        scrollView->set_content(rect);
    }
}

void RuntimeListPanel::Ctor() { SetDefaults(); }

void RuntimeListPanel::Ctor(const Ref<String>& objectName)
{
    SetDefaults();
    root = GameObject::Find(objectName);
    if (IsDead(root.Get()))
        return;
    background = root->GetComponent<ZorvoEngine::UI::Image>();
    mask = root->GetComponent<ZorvoEngine::UI::Mask>();
    scrollView = root->GetComponent<ZorvoEngine::UI::ScrollRect>();
    if (!IsDead(background.Get()))
        background->set_color(ZorvoEngine::Color{193 / 255.0f, 155 / 255.0f, 240 / 255.0f, 1});
    Ref<RectTransform> rect = RectOf(root);
    AnchorTopLeft(rect);
    if (rect.Get())
        rect->set_sizeDelta(Vector2{100, 150});
    MakeContent(false);
}

void RuntimeListPanel::Ctor(const GameObjectRef& object)
{
    SetDefaults();
    root = object;
    if (IsDead(root.Get()))
        return;
    background = GetOrAdd<ZorvoEngine::UI::Image>(root);
    mask = root->AddComponent<ZorvoEngine::UI::Mask>();
    scrollView = root->AddComponent<ZorvoEngine::UI::ScrollRect>();
    AnchorTopLeft(RectOf(root));
    MakeContent(true);
}

RuntimeListPanel::GameObjectRef RuntimeListPanel::CloneTemplate(const Ref<String>& name)
{
    if (IsDead(templateRoot.Get()))
        return nullptr;
    Ref<ZorvoEngine::Transform> t = templateRoot->get_transform()->Find(name);
    if (IsDead(t.Get()))
        return nullptr;
    GameObjectRef clone = System::As<GameObject>(ZorvoEngine::ObjectAPI::Instantiate(Ref<ZorvoEngine::Object>(t->get_gameObject().Get())));
    return clone;
}

void RuntimeListPanel::PlaceRow(const GameObjectRef& row, int32_t index)
{
    Ref<RectTransform> rect = RectOf(row);
    if (!rect.Get())
        return;
    AnchorTopLeft(rect);
    rect->set_sizeDelta(Vector2{rowWidth, rowHeight});
    rect->set_anchoredPosition(Vector2{0, -static_cast<float>(index) * rowHeight});
}

void RuntimeListPanel::PlaceNewRow(const GameObjectRef& row, int32_t index)
{
    row->get_transform()->SetParent(content->get_transform(), false);
    ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(row.Get()), String::Format(u"{0}", index));
    PlaceRow(row, index);
}

void RuntimeListPanel::ResizeContent()
{
    if (Ref<RectTransform> rect = RectOf(content); rect.Get())
        rect->set_sizeDelta(Vector2{rowWidth, rowHeight * static_cast<float>(GetRowCount())});
}

void RuntimeListPanel::AddRow()
{
    GameObjectRef row = CloneTemplate(String::New(kRowTemplateName));
    if (!row.Get())
        return;
    PlaceNewRow(row, GetRowCount());
    if (Ref<ZorvoEngine::UI::Button> button = row->GetComponent<ZorvoEngine::UI::Button>(); !IsDead(button.Get()))
    {
        System::WeakRef<RuntimeListPanel> weak = Ref<RuntimeListPanel>(this);
        System::WeakRef<ZorvoEngine::UI::Button> clicked = button;
        button->get_clickEvent()->RemoveAllListeners();
        button->get_clickEvent()->AddListener(ZorvoEngine::ZorvoAction::New([weak, clicked] {
            if (Ref<RuntimeListPanel> self = weak.Lock(); self.Get())
                self->SelectRow(clicked.Lock());
        }));
    }
    if (Ref<ZorvoEngine::UI::Text> text = FirstInChildren<ZorvoEngine::UI::Text>(row); text.Get())
        text->set_text(row->get_name());
    if (Ref<ZorvoEngine::UI::Image> image = FirstInChildren<ZorvoEngine::UI::Image>(row); image.Get())
        image->set_color(normalColour);
    rows->Add(row);
    ResizeContent();
}

void RuntimeListPanel::RemoveLastRow()
{
    if (GetRowCount() == 0)
        return;
    GameObjectRef last = (*rows)[GetRowCount() - 1];
    ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(last.Get()));
    rows->RemoveAt(GetRowCount() - 1);
    for (const GameObjectRef& row : *rows)
        if (Ref<ZorvoEngine::UI::Image> image = FirstInChildren<ZorvoEngine::UI::Image>(row); image.Get())
            image->set_color(normalColour);
    selectedIndex = -1;
    ResizeContent();
}

void RuntimeListPanel::ClearRows()
{
    for (const GameObjectRef& row : *rows)
        if (!IsDead(row.Get()))
            ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(row.Get()));
    rows->Clear();
    selectedIndex = -1;
}

void RuntimeListPanel::SelectRow(const Ref<ZorvoEngine::UI::Button>& button)
{
    if (!rowClicked || IsDead(button.Get()))
        return;
    for (const GameObjectRef& row : *rows)
        if (Ref<ZorvoEngine::UI::Image> image = FirstInChildren<ZorvoEngine::UI::Image>(row); image.Get())
            image->set_color(normalColour);
    if (Ref<ZorvoEngine::UI::Image> image = FirstInChildren<ZorvoEngine::UI::Image>(button->get_gameObject()); image.Get())
        image->set_color(selectedColour);
    selectedIndex = IndexFromName(button->get_gameObject());
    rowClicked(button);
}

void RuntimeListPanel::SetPanelSize(float width, float height)
{
    if (Ref<RectTransform> rect = RectOf(root); rect.Get())
        rect->set_sizeDelta(Vector2{width, height});
}

void RuntimeListPanel::SetPanelPosition(float x, float y)
{
    if (Ref<RectTransform> rect = RectOf(root); rect.Get())
        rect->set_anchoredPosition(Vector2{x, y});
}

void RuntimeListPanel::SetRowSize(float width, float height)
{
    rowWidth = width;
    rowHeight = height;
    ResizeContent();
    for (int32_t i = 0; i < GetRowCount(); ++i)
        PlaceRow((*rows)[i], i);
}

void RuntimeListPanel::ScrollToRow(int32_t index)
{
    Ref<RectTransform> contentRect = RectOf(content);
    Ref<RectTransform> rootRect = RectOf(root);
    if (!contentRect.Get() || !rootRect.Get())
        return;
    const float offset = std::min(static_cast<float>(index) * rowHeight,
                                  contentRect->get_sizeDelta().y - rootRect->get_sizeDelta().y);
    if (offset < 0)
        return;
    ZorvoEngine::Vector3 p = content->get_transform()->get_localPosition();
    p.y = offset;
    content->get_transform()->set_localPosition(p);
}

void RuntimeListPanel::SetRowText(int32_t index, const Ref<String>& text)
{
    if (index < 0 || index >= GetRowCount())
        return;
    if (Ref<ZorvoEngine::UI::Text> t = FirstInChildren<ZorvoEngine::UI::Text>((*rows)[index]); t.Get())
        t->set_text(text);
}

void RuntimeListPanel::AttachScrollbar(float width, float height, float x, float y)
{
    GameObjectRef clone = CloneTemplate(String::New(kScrollbarTemplateName));
    if (!clone.Get())
        return;
    clone->SetActive(true);
    clone->get_transform()->SetParent(root->get_transform(), false);
    if (Ref<RectTransform> rect = RectOf(clone); rect.Get())
    {
        rect->set_sizeDelta(Vector2{width, height});
        rect->set_anchoredPosition(Vector2{x, y});
    }
    ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(clone.Get()), String::New(kScrollbarTemplateName));
    Ref<ZorvoEngine::Transform> bar = clone->get_transform()->Find(String::New(kScrollbarChildName));
    scrollbar = IsDead(bar.Get()) ? nullptr : bar->get_gameObject();
    if (scrollbar.Get())
    {
        if (Ref<RectTransform> rect = RectOf(scrollbar); rect.Get())
            rect->set_sizeDelta(Vector2{width, height});
        if (!IsDead(scrollView.Get()))
            scrollView->set_verticalScrollbar(FirstInChildren<ZorvoEngine::UI::Scrollbar>(scrollbar));
    }
    SetScrollbarVisible(false);
}

void RuntimeListPanel::SetScrollbarVisible(bool visible)
{
    if (!IsDead(scrollbar.Get()))
        scrollbar->SetActive(visible);
}

void RuntimeListPanel::SetBackgroundColour(ZorvoEngine::Color colour)
{
    if (!IsDead(background.Get()))
        background->set_color(colour);
}

// The tagged panel.

void TaggedListPanel::Ctor()
{
    RuntimeListPanel::Ctor();
    tag = -1;
}
void TaggedListPanel::Ctor(const Ref<String>& objectName)
{
    RuntimeListPanel::Ctor(objectName);
    tag = -1;
}
void TaggedListPanel::Ctor(const GameObjectRef& object)
{
    RuntimeListPanel::Ctor(object);
    tag = -1;
}

void TaggedListPanel::BindFirstButton(const GameObjectRef& row)
{
    Ref<ZorvoEngine::UI::Button> button = FirstInChildren<ZorvoEngine::UI::Button>(row);
    if (!button.Get())
        return;
    System::WeakRef<TaggedListPanel> weak = Ref<TaggedListPanel>(this);
    System::WeakRef<GameObject> target = row;
    button->get_clickEvent()->RemoveAllListeners();
    button->get_clickEvent()->AddListener(ZorvoEngine::ZorvoAction::New([weak, target] {
        Ref<TaggedListPanel> self = weak.Lock();
        Ref<GameObject> go = target.Lock();
        if (self.Get() && !IsDead(go.Get()))
            self->OnRowClicked(go);
    }));
}

RuntimeListPanel::GameObjectRef TaggedListPanel::AddRowFrom(const Ref<String>& templateName)
{
    if (String::IsNullOrEmpty(templateName) || IsDead(templateRoot.Get()))
        return nullptr;
    GameObjectRef row = CloneTemplate(templateName);
    return row.Get() ? AppendRow(row) : nullptr;
}

RuntimeListPanel::GameObjectRef TaggedListPanel::AddRowOfObject(const GameObjectRef& templateObject)
{
    if (IsDead(templateObject.Get()))
        return nullptr;
    GameObjectRef row = System::As<GameObject>(ZorvoEngine::ObjectAPI::Instantiate(Ref<ZorvoEngine::Object>(templateObject.Get())));
    row->get_transform()->SetParent(content->get_transform(), false);
    row->get_transform()->set_localScale(ZorvoEngine::Vector3{1, 1, 1});
    return AppendRow(row);
}

RuntimeListPanel::GameObjectRef TaggedListPanel::AppendRow(const GameObjectRef& row)
{
    row->SetActive(true);
    PlaceNewRow(row, GetRowCount());
    BindFirstButton(row);
    rows->Add(row);
    ResizeContent();
    return row;
}

void TaggedListPanel::OnRowClicked(const GameObjectRef& row)
{
    selectedIndex = IndexFromName(row);
    if (rowClickedA)
        rowClickedA(row);
    if (rowClickedWithTag)
        rowClickedWithTag(row, tag);
}

void TaggedListPanel::RemoveRowAt(int32_t index)
{
    if (index < 0 || index >= GetRowCount())
        return;
    GameObjectRef row = (*rows)[index];
    rows->RemoveAt(index);
    ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(row.Get()));
    for (int32_t j = index; j < GetRowCount(); ++j)
        if (Ref<RectTransform> rect = RectOf((*rows)[j]); rect.Get())
            rect->set_anchoredPosition(Vector2{0, -static_cast<float>(j) * rowHeight});
    ResizeContent();
}

RuntimeListPanel::GameObjectRef TaggedListPanel::GetRowAt(int32_t index) const
{
    return index >= 0 && index < GetRowCount() ? (*rows)[index] : nullptr;
}
} // namespace Game
