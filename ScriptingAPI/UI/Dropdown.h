#pragma once
// A selectable that shows the chosen option in a caption and opens a list of its options, cloned
// from a template, above everything else with a blocker behind it.

#include "ScriptingAPI/UI/Raycasters.h"
#include "ScriptingAPI/UI/ScrollRect.h"
#include "ScriptingAPI/UI/Text.h"

namespace ZorvoEngine::UI
{
#define ZORVO_UI_DROPDOWN_OPTION_FIELDS(F)                                                       \
    F(Ref<System::String>, m_Text, ::System::Fields::Private | UISerialized(nullptr))             \
    F(Ref<Sprite>, m_Image, ::System::Fields::Private | UISerialized(nullptr))

class DropdownOption : public System::Object
{
    ZORVO_CLASS(DropdownOption, System::Object)
    ZORVO_DECLARE_FIELDS(ZORVO_UI_DROPDOWN_OPTION_FIELDS)
    void Ctor() {}
    void Ctor(const Ref<System::String>& label) { m_Text = label; }
    void Ctor(const Ref<Sprite>& icon) { m_Image = icon; }
    void Ctor(const Ref<System::String>& label, const Ref<Sprite>& icon)
    {
        m_Text = label;
        m_Image = icon;
    }
    Ref<System::String> get_label() const { return m_Text; }
    void set_label(const Ref<System::String>& value) { m_Text = value; }
    Ref<Sprite> get_icon() const { return m_Image; }
    void set_icon(const Ref<Sprite>& value) { m_Image = value; }
};

using DropdownOptions = System::List<Ref<DropdownOption>>;

#define ZORVO_UI_DROPDOWN_OPTION_LIST_FIELDS(F)                                                  \
    F(Ref<DropdownOptions>, m_Options, ::System::Fields::Private | UISerialized(nullptr))

class DropdownOptionList : public System::Object
{
    ZORVO_CLASS(DropdownOptionList, System::Object)
    ZORVO_DECLARE_FIELDS(ZORVO_UI_DROPDOWN_OPTION_LIST_FIELDS)
    void Ctor() { m_Options = DropdownOptions::New(); }
};

#define ZORVO_UI_DROPDOWN_ITEM_FIELDS(F)                                                         \
    F(Ref<Text>, m_Text, ::System::Fields::Private | UISerialized(nullptr))                       \
    F(Ref<Image>, m_Image, ::System::Fields::Private | UISerialized(nullptr))                     \
    F(Ref<RectTransform>, m_RectTransform, ::System::Fields::Private | UISerialized(nullptr))     \
    F(Ref<Toggle>, m_Toggle, ::System::Fields::Private | UISerialized(nullptr))

class DropdownListItem : public MonoBehaviour, public IPointerEnterReceiver, public ICancelReceiver
{
    ZORVO_CLASS(DropdownListItem, MonoBehaviour)
    ZORVO_DECLARE_FIELDS(ZORVO_UI_DROPDOWN_ITEM_FIELDS)
    void OnPointerEntered(const Ref<PointerEventRecord>& record) override;
    void OnCancelled(const Ref<EventRecord>& record) override;
};

using IndexChangedEvent = TypedZorvoEvent<int32_t>;

class DropdownEvent : public IndexChangedEvent
{
    ZORVO_CLASS(DropdownEvent, IndexChangedEvent)
};

#define ZORVO_UI_DROPDOWN_FIELDS(F)                                                              \
    F(Ref<RectTransform>, m_Template, ::System::Fields::Private | UISerialized(nullptr))          \
    F(Ref<Text>, m_CaptionText, ::System::Fields::Private | UISerialized(nullptr))               \
    F(Ref<Image>, m_CaptionImage, ::System::Fields::Private | UISerialized(nullptr))             \
    F(Ref<Text>, m_ItemText, ::System::Fields::Private | UISerialized(nullptr))                  \
    F(Ref<Image>, m_ItemImage, ::System::Fields::Private | UISerialized(nullptr))                \
    F(int32_t, m_Value, ::System::Fields::Private | UISerialized(nullptr))                       \
    F(Ref<DropdownOptionList>, m_Options, ::System::Fields::Private | UISerialized(nullptr))     \
    F(Ref<DropdownEvent>, m_OnValueChanged, ::System::Fields::Private | UISerialized(nullptr))

class Dropdown : public Selectable, public IPointerClickReceiver, public ISubmitReceiver, public ICancelReceiver
{
    ZORVO_CLASS(Dropdown, Selectable)
    ZORVO_DECLARE_FIELDS(ZORVO_UI_DROPDOWN_FIELDS)

    void Ctor();
    Ref<RectTransform> get_listTemplate() const { return m_Template; }
    void set_listTemplate(const Ref<RectTransform>& value);
    Ref<Text> get_captionLabel() const { return m_CaptionText; }
    void set_captionLabel(const Ref<Text>& value);
    Ref<Image> get_captionIcon() const { return m_CaptionImage; }
    void set_captionIcon(const Ref<Image>& value);
    Ref<Text> get_itemLabel() const { return m_ItemText; }
    void set_itemLabel(const Ref<Text>& value);
    Ref<Image> get_itemIcon() const { return m_ItemImage; }
    void set_itemIcon(const Ref<Image>& value);
    Ref<DropdownOptions> get_choices() const { return m_Options->m_Options; }
    void set_choices(const Ref<DropdownOptions>& value);
    Ref<DropdownEvent> get_valueChanged() const { return m_OnValueChanged; }
    void set_valueChanged(const Ref<DropdownEvent>& value) { m_OnValueChanged = value; }
    int32_t get_selectedIndex() const { return m_Value; }
    void set_selectedIndex(int32_t value);
    Ref<GameObject> ListInstance() const { return m_Dropdown; }
    Ref<GameObject> Blocker() const { return m_Blocker; }
    const Ref<System::List<Ref<DropdownListItem>>>& ListItems() const { return m_Items; }

    void RefreshCaption();
    void Open();
    void Close();
    void OnPointerClicked(const Ref<PointerEventRecord>& record) override;
    void OnSubmitted(const Ref<EventRecord>& record) override;
    void OnCancelled(const Ref<EventRecord>& record) override;
    virtual Ref<GameObject> BuildBlocker(const Ref<Canvas>& rootCanvas);
    virtual void RemoveBlocker(const Ref<GameObject>& blocker);
    virtual Ref<GameObject> BuildList(const Ref<GameObject>& templateObject);
    virtual void RemoveList(const Ref<GameObject>& list);
    virtual Ref<DropdownListItem> BuildItem(const Ref<DropdownListItem>& itemTemplate);
    virtual void RemoveItem(const Ref<DropdownListItem>&) {}
    void Awake() override;

private:
    void PrepareTemplate();
    Ref<DropdownListItem> AddListItem(const Ref<DropdownOption>& option, const Ref<DropdownListItem>& itemTemplate);
    void OnItemChosen(const Ref<Toggle>& toggle);
    void FadeList(float duration, float start, float end);
    void SetListAlpha(float alpha);
    Ref<System::IEnumerator> DestroyListLater(float delay);

    Ref<GameObject> m_Dropdown;
    Ref<GameObject> m_Blocker;
    Ref<System::List<Ref<DropdownListItem>>> m_Items;
    TweenCoroutineRunner<FloatTweenInfo> m_AlphaTweenRunner;
    bool m_ValidTemplate = false;
};
} // namespace ZorvoEngine::UI
