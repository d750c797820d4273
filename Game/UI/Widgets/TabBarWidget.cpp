#include "Game/UI/Widgets/TabBarWidget.h"
#include "Game/Foundation/SerializableStruct.h"

#include "Game/Behaviour/GameGeneric.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Text/Misc/MiscUtil.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"

namespace Game
{
using namespace ZorvoEngine::UI;

// Serialized with the widget: a prefab names its tabs and parts.
GAME_DEFINE_SERIALIZABLE_STRUCT(TabBarWidget::GreyablePart, "TabBarWidget/GreyablePart", GAME_GREYABLE_PART_FIELDS)
GAME_DEFINE_SERIALIZABLE_STRUCT(TabBarWidget::SelectableTab, "TabBarWidget/SelectableTab", GAME_SELECTABLE_TAB_FIELDS)
GAME_DEFINE_SERIALIZABLE_STRUCT(TabBarWidget::ToggleTab, "TabBarWidget/ToggleTab", GAME_TOGGLE_TAB_FIELDS)
GAME_DEFINE_SERIALIZABLE_STRUCT(TabBarWidget::SelectableTabStrip, "TabBarWidget/SelectableTabStrip", GAME_SELECTABLE_TAB_STRIP_FIELDS)
GAME_DEFINE_SERIALIZABLE_STRUCT(TabBarWidget::ToggleTabStrip, "TabBarWidget/ToggleTabStrip", GAME_TOGGLE_TAB_STRIP_FIELDS)
ZORVO_DEFINE_CLASS_IN(TabBarWidget, "Assembly-CSharp.dll", "", "TabBarWidget")
{
    ZORVO_FIELDS(GAME_TAB_BAR_WIDGET_FIELDS)
    ZORVO_METHOD(Start);
    ZORVO_METHOD(Update);
    ZORVO_METHOD(SelectTab);
    ZORVO_METHOD(OnToggleChanged);
}

Color TabBarWidget::GreyColor() { return Color{153 / 255.0f, 153 / 255.0f, 153 / 255.0f, 1.0f}; }
Color TabBarWidget::ActiveImageColor() { return Color{245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1.0f}; }

namespace
{
template<class T>
int32_t Length(const Ref<System::Array<T>>& a)
{
    return a.Get() ? a->GetLength() : 0;
}

template<class T>
Ref<T> At(const Ref<System::Array<Ref<T>>>& a, int32_t i)
{
    return i >= 0 && i < Length(a) ? (*a)[i] : nullptr;
}
} // namespace

// Parts.

void TabBarWidget::GreyablePart::Init()
{
    if (Length(texts) == 0 || Length(textColors) == 0)
    {
        texts = IsDead(object.Get()) ? System::Array<Ref<Text>>::New(0) : object->GetComponentsInSelfAndChildren<Text>();
        textColors = System::Array<Color>::New(texts->GetLength());
        for (int32_t i = 0; i < texts->GetLength(); ++i)
            (*textColors)[i] = (*texts)[i]->get_color();
    }
    if (Length(images) == 0)
        images = IsDead(object.Get()) ? System::Array<Ref<Image>>::New(0) : object->GetComponentsInSelfAndChildren<Image>();
    state = true;
    dirty = true;
}

void TabBarWidget::GreyablePart::SetState(bool value)
{
    state = value;
    dirty = true;
}

void TabBarWidget::GreyablePart::Apply()
{
    if (!dirty)
        return;
    SetLook(!state);
    dirty = false;
}

void TabBarWidget::GreyablePart::SetLook(bool grey)
{
    for (int32_t i = 0; i < Length(texts); ++i)
        if (Ref<Text> t = (*texts)[i]; !IsDead(t.Get()))
            t->set_color(grey ? GreyColor() : (i < Length(textColors) ? (*textColors)[i] : t->get_color()));
    for (int32_t i = 0; i < Length(images); ++i)
        if (Ref<Image> image = (*images)[i]; !IsDead(image.Get()))
            image->set_color(grey ? GreyColor() : ActiveImageColor());
}

// Tabs of a strip.

Ref<GameObject> TabBarWidget::SelectableTab::GetGameObject()
{
    return IsDead(selectable.Get()) ? nullptr : selectable->get_gameObject();
}

void TabBarWidget::SelectableTab::SetInteractable(bool value)
{
    state = value;
    Game::Ui::SwitchControl(selectable, value);
    dirty = true;
}

void TabBarWidget::SelectableTab::Init()
{
    part.object = GetGameObject();
    part.Init();
    SetInteractable(!IsDead(selectable.Get()) && selectable->get_interactable());
}

void TabBarWidget::SelectableTab::Apply()
{
    if (!dirty)
    {
        part.Apply();
        return;
    }
    Game::Ui::SwitchControl(selectable, state);
    part.state = state;
    part.dirty = true;
    dirty = false;
}

void TabBarWidget::ToggleTab::SetInteractable(bool value)
{
    state = value;
    Game::Ui::SwitchControl(toggle, value);
    dirty = true;
}

void TabBarWidget::ToggleTab::Init()
{
    part.object = IsDead(toggle.Get()) ? nullptr : toggle->get_gameObject();
    part.Init();
    SetInteractable(!IsDead(toggle.Get()) && toggle->get_interactable());
}

void TabBarWidget::ToggleTab::Apply()
{
    if (!dirty)
    {
        part.Apply();
        return;
    }
    Game::Ui::SwitchControl(toggle, state);
    part.state = state;
    part.dirty = true;
    dirty = false;
}

bool TabBarWidget::ToggleTab::IsOn() { return !IsDead(toggle.Get()) && toggle->get_checked(); }

void TabBarWidget::ToggleTab::SetOn(bool on)
{
    if (!IsDead(toggle.Get()))
        toggle->SetChecked(on, true);
}

// The strip of buttons.

int32_t TabBarWidget::SelectableTabStrip::Count() const { return Length(tabs); }

void TabBarWidget::SelectableTabStrip::Init(const Ref<System::Array<Ref<Selectable>>>& selectables, const Ref<GameObject>& root)
{
    if (Count() == 0)
    {
        tabs = System::Array<SelectableTab>::New(Length(selectables));
        for (int32_t i = 0; i < tabs->GetLength(); ++i)
        {
            (*tabs)[i].selectable = (*selectables)[i];
            (*tabs)[i].Init();
        }
    }
    else
        for (int32_t i = 0; i < tabs->GetLength(); ++i)
            (*tabs)[i].Init();
    if (IsDead(marker.Get()))
        if (Ref<Image> found = GameGeneric::FindChildComponent<Image>(root, kMarkerName); !IsDead(found.Get()))
            marker = found->get_rectTransform();
    refreshPending = true;
}

void TabBarWidget::SelectableTabStrip::Update()
{
    if (!refreshPending)
    {
        for (int32_t i = 0; i < Count(); ++i)
            (*tabs)[i].Apply();
        return;
    }
    for (int32_t i = 0; i < Count(); ++i)
    {
        SelectableTab& tab = (*tabs)[i];
        tab.SetInteractable(tab.state);
        if (tabMode)
        {
            tab.part.state = i == selectedIndex;
            tab.part.dirty = true;
            tab.dirty = false;
        }
    }
    MoveMarker();
    refreshPending = false;
}

void TabBarWidget::SelectableTabStrip::Select(int32_t index)
{
    if (index == selectedIndex)
        return;
    if (selectedIndex >= 0 && selectedIndex < Count())
        (*tabs)[selectedIndex].part.SetState(false);
    if (index >= 0 && index < Count())
        (*tabs)[index].part.SetState(true);
    selectedIndex = index;
}

void TabBarWidget::SelectableTabStrip::SelectTab(int32_t index)
{
    if (tabMode)
        Select(index);
    else
        selectedIndex = index;
    MoveMarker();
}

void TabBarWidget::SelectableTabStrip::MoveMarker()
{
    if (IsDead(marker.Get()) || selectedIndex < 0 || selectedIndex >= Count())
        return;
    Ref<Selectable> selected = (*tabs)[selectedIndex].selectable;
    if (IsDead(selected.Get()))
        return;
    const ZorvoEngine::Vector3 m = marker->get_localPosition();
    marker->set_localPosition(ZorvoEngine::Vector3{selected->get_transform()->get_localPosition().x, m.y, m.z});
}

void TabBarWidget::SelectableTabStrip::SetTabState(int32_t index, bool interactable)
{
    if (index < 0 || (tabMode && index == selectedIndex) || index >= Count())
        return;
    SelectableTab& tab = (*tabs)[index];
    tab.SetInteractable(interactable);
    if (tabMode)
        tab.dirty = false;
}

// The strip of toggles.

int32_t TabBarWidget::ToggleTabStrip::Count() const { return Length(tabs); }

void TabBarWidget::ToggleTabStrip::Init(const Ref<System::Array<Ref<Toggle>>>& toggles)
{
    if (Count() == 0)
    {
        tabs = System::Array<ToggleTab>::New(Length(toggles));
        for (int32_t i = 0; i < tabs->GetLength(); ++i)
        {
            (*tabs)[i].toggle = (*toggles)[i];
            (*tabs)[i].Init();
        }
    }
    else
        for (int32_t i = 0; i < tabs->GetLength(); ++i)
            (*tabs)[i].Init();
    refreshPending = true;
}

void TabBarWidget::ToggleTabStrip::Update()
{
    if (!refreshPending)
    {
        for (int32_t i = 0; i < Count(); ++i)
            (*tabs)[i].Apply();
        return;
    }
    if (!allowNone && tabMode)
        for (int32_t i = 0; i < Count(); ++i)
            (*tabs)[i].SetOn(i == currentIndex);
    refreshPending = false;
}

void TabBarWidget::ToggleTabStrip::Select(int32_t index)
{
    if (index == currentIndex)
        return;
    const int32_t previous = currentIndex;
    currentIndex = index;
    if (previous >= 0 && previous < Count())
        (*tabs)[previous].SetOn(false);
}

void TabBarWidget::ToggleTabStrip::OnToggleChanged(int32_t index)
{
    if (!tabMode || index < 0 || index >= Count())
        return;
    if ((*tabs)[index].IsOn())
        Select(index);
    else if (index == currentIndex && !allowNone)
        (*tabs)[index].SetOn(true);
}

void TabBarWidget::ToggleTabStrip::SetTabState(int32_t index, bool interactable)
{
    if (index < 0 || (tabMode && index == currentIndex) || index >= Count())
        return;
    (*tabs)[index].SetInteractable(interactable);
}

// The widget.

void TabBarWidget::Init()
{
    Ref<GameObject> self = CachedGameObject();
    if (mode == 1)
    {
        if (Length(parts) > 0)
        {
            for (int32_t i = 0; i < parts->GetLength(); ++i)
                (*parts)[i].Init();
        }
        else if (partCount >= 1)
        {
            parts = System::Array<GreyablePart>::New(partCount);
            for (int32_t i = 0; i < partCount; ++i)
            {
                (*parts)[i].object = MiscUtil::FindChildByName(self, System::String::Format(partNamePattern, System::String::Format(u"{0}", i)));
                (*parts)[i].Init();
            }
        }
        else
        {
            parts = System::Array<GreyablePart>::New(1);
            (*parts)[0].object = self;
            (*parts)[0].Init();
        }
    }
    else if (mode == 2)
        selectableStrip.Init(self->GetComponentsInSelfAndChildren<Selectable>(), self);
    else if (mode == 3)
        toggleStrip.Init(self->GetComponentsInSelfAndChildren<Toggle>());
}

void TabBarWidget::Update()
{
    if (mode == 3)
        toggleStrip.Update();
    else if (mode == 2)
        selectableStrip.Update();
    else if (mode == 1)
        for (int32_t i = 0; i < Length(parts); ++i)
            (*parts)[i].Apply();
}

void TabBarWidget::SetPartState(int32_t index, bool active)
{
    if (index >= 0 && index < Length(parts))
        (*parts)[index].SetState(active);
}

void TabBarWidget::SetAllPartsState(bool active)
{
    for (int32_t i = 0; i < Length(parts); ++i)
        (*parts)[i].SetState(active);
}

void TabBarWidget::SelectTab(int32_t index) { selectableStrip.SelectTab(index); }
void TabBarWidget::SetTabState(int32_t index, bool interactable) { selectableStrip.SetTabState(index, interactable); }

void TabBarWidget::SetTabIcon(int32_t index, const Ref<ZorvoEngine::Sprite>& sprite)
{
    if (index < 0 || index >= selectableStrip.Count())
        return;
    if (Ref<Image> image = At((*selectableStrip.tabs)[index].part.images, 0); !IsDead(image.Get()))
        image->set_sprite(sprite);
}

void TabBarWidget::SetTabLabel(int32_t index, const Ref<System::String>& text)
{
    if (index < 0 || index >= selectableStrip.Count())
        return;
    if (Ref<Text> label = At((*selectableStrip.tabs)[index].part.texts, 0); !IsDead(label.Get()))
        label->set_text(text);
}

void TabBarWidget::OnToggleChanged(int32_t index) { toggleStrip.OnToggleChanged(index); }
void TabBarWidget::SetToggleTabState(int32_t index, bool interactable) { toggleStrip.SetTabState(index, interactable); }

void TabBarWidget::SetToggleTabImageEnabled(int32_t index, bool enabled)
{
    if (index < 0 || index >= toggleStrip.Count())
        return;
    if (Ref<Image> image = At((*toggleStrip.tabs)[index].part.images, 0); !IsDead(image.Get()))
        ZorvoEngine::BehaviourAPI::set_enabled(image, enabled);
}

void TabBarWidget::SetToggleTabIcon(int32_t index, const Ref<ZorvoEngine::Sprite>& sprite)
{
    if (index < 0 || index >= toggleStrip.Count())
        return;
    if (Ref<Image> image = At((*toggleStrip.tabs)[index].part.images, 1); !IsDead(image.Get()))
        image->set_sprite(sprite);
}

void TabBarWidget::SetToggleTabLabel(int32_t index, const Ref<System::String>& text)
{
    if (index < 0 || index >= toggleStrip.Count())
        return;
    if (Ref<Text> label = At((*toggleStrip.tabs)[index].part.texts, 0); !IsDead(label.Get()))
        label->set_text(text);
}
} // namespace Game
