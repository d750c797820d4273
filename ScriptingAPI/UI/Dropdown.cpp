#include "ScriptingAPI/UI/Dropdown.h"

#include "ScriptingAPI/Bindings/CanvasBindings.h"
#include "ScriptingAPI/Bindings/DebugBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"

#include <algorithm>
#include <string>

namespace ZorvoEngine::UI
{
using System::String;

ZORVO_DEFINE_CLASS_IN(DropdownOption, ZORVO_UI_IMAGE, "ZorvoEngine.UI", "Dropdown/OptionData")
{
    b.TypeAttributes(System::kTypeAttrPublic | System::kTypeAttrSerializable);
    ZORVO_FIELDS(ZORVO_UI_DROPDOWN_OPTION_FIELDS)
    ZORVO_CTOR()
}

ZORVO_DEFINE_CLASS_IN(DropdownOptionList, ZORVO_UI_IMAGE, "ZorvoEngine.UI", "Dropdown/OptionDataList")
{
    b.TypeAttributes(System::kTypeAttrPublic | System::kTypeAttrSerializable);
    ZORVO_FIELDS(ZORVO_UI_DROPDOWN_OPTION_LIST_FIELDS)
    ZORVO_CTOR()
}

ZORVO_DEFINE_CLASS_IN(DropdownListItem, ZORVO_UI_IMAGE, "ZorvoEngine.UI", "Dropdown/DropdownItem")
{
    ZORVO_FIELDS(ZORVO_UI_DROPDOWN_ITEM_FIELDS)
    b.Interface(IPointerEnterReceiver::StaticClass());
    b.Interface(ICancelReceiver::StaticClass());
}

void DropdownListItem::OnPointerEntered(const Ref<PointerEventRecord>&)
{
    if (Ref<EventSystem> es = EventSystem::get_current())
        es->ChangeSelection(get_gameObject(), es->get_sharedEventData());
}

void DropdownListItem::OnCancelled(const Ref<EventRecord>&)
{
    if (Ref<Dropdown> dropdown = GetComponentInSelfOrParents<Dropdown>())
        dropdown->Close();
}

ZORVO_DEFINE_CLASS_IN(DropdownEvent, ZORVO_UI_IMAGE, "ZorvoEngine.UI", "Dropdown/DropdownEvent")
{
    b.TypeAttributes(System::kTypeAttrPublic | System::kTypeAttrSerializable);
}

ZORVO_DEFINE_UI_CLASS(Dropdown)
{
    ZORVO_FIELDS(ZORVO_UI_DROPDOWN_FIELDS)
    ZORVO_CTOR()
    b.Interface(IPointerClickReceiver::StaticClass());
    b.Interface(ISubmitReceiver::StaticClass());
    b.Interface(ICancelReceiver::StaticClass());
    ZORVO_METHOD(get_selectedIndex)
    ZORVO_METHOD(set_selectedIndex)
    ZORVO_METHOD(Close)
}

void Dropdown::Ctor()
{
    Selectable::Ctor();
    m_Options = System::New<DropdownOptionList>();
    m_OnValueChanged = System::New<DropdownEvent>();
    m_Items = System::List<Ref<DropdownListItem>>::New();
}

void Dropdown::set_listTemplate(const Ref<RectTransform>& value)
{
    m_Template = value;
    RefreshCaption();
}

void Dropdown::set_captionLabel(const Ref<Text>& value)
{
    m_CaptionText = value;
    RefreshCaption();
}

void Dropdown::set_captionIcon(const Ref<Image>& value)
{
    m_CaptionImage = value;
    RefreshCaption();
}

void Dropdown::set_itemLabel(const Ref<Text>& value)
{
    m_ItemText = value;
    RefreshCaption();
}

void Dropdown::set_itemIcon(const Ref<Image>& value)
{
    m_ItemImage = value;
    RefreshCaption();
}

void Dropdown::set_choices(const Ref<DropdownOptions>& value)
{
    m_Options->m_Options = value.Get() != nullptr ? value : DropdownOptions::New();
    RefreshCaption();
}

void Dropdown::set_selectedIndex(int32_t value)
{
    const int32_t count = get_choices()->get_Count();
    if (value == m_Value || count == 0)
        return;
    m_Value = std::clamp(value, 0, count - 1);
    RefreshCaption();
    if (m_OnValueChanged.GetObject() != nullptr)
        m_OnValueChanged->Invoke(m_Value);
}

void Dropdown::Awake()
{
    Selectable::Awake();
    m_AlphaTweenRunner.Bind(Ref<MonoBehaviour>(this));
    if (m_CaptionImage)
        m_CaptionImage->set_enabled(static_cast<bool>(m_CaptionImage->get_sprite()));
    if (m_Template)
        m_Template->get_gameObject()->SetActive(false);
}

void Dropdown::RefreshCaption()
{
    Ref<DropdownOptions> options = get_choices();
    if (options->get_Count() == 0)
        return;
    Ref<DropdownOption> option = (*options)[std::clamp(m_Value, 0, options->get_Count() - 1)];
    if (m_CaptionText)
        m_CaptionText->set_text(option.Get() != nullptr && option->m_Text.Get() != nullptr ? option->m_Text : String::New(""));
    if (m_CaptionImage)
    {
        m_CaptionImage->set_sprite(option.Get() != nullptr ? option->m_Image : nullptr);
        m_CaptionImage->set_enabled(static_cast<bool>(m_CaptionImage->get_sprite()));
    }
}

void Dropdown::PrepareTemplate()
{
    m_ValidTemplate = false;
    if (!m_Template)
    {
        Debug::LogError(String::New("The dropdown template is not assigned. The template needs to be assigned and must have a child GameObject with a Toggle component serving as the item."),
                        Ref<Object>(this));
        return;
    }
    Ref<GameObject> templateObject = m_Template->get_gameObject();
    templateObject->SetActive(true);
    Ref<Toggle> toggle = m_Template->GetComponentInSelfOrChildren<Toggle>();
    m_ValidTemplate = true;
    const char* problem = nullptr;
    if (!toggle || toggle->get_transform().Get() == m_Template.Get())
        problem = "The dropdown template is not valid. The template must have a child GameObject with a Toggle component serving as the item.";
    else if (!System::As<RectTransform>(toggle->get_transform()->get_parent()))
        problem = "The dropdown template is not valid. The child GameObject with a Toggle component (the item) must have a RectTransform on its parent.";
    else if (m_ItemText && !m_ItemText->get_transform()->IsChildOf(toggle->get_transform()))
        problem = "The dropdown template is not valid. The Item Text must be on the item GameObject or children of it.";
    else if (m_ItemImage && !m_ItemImage->get_transform()->IsChildOf(toggle->get_transform()))
        problem = "The dropdown template is not valid. The Item Image must be on the item GameObject or children of it.";
    if (problem != nullptr)
    {
        m_ValidTemplate = false;
        Debug::LogError(String::New(problem), Ref<Object>(m_Template));
        templateObject->SetActive(false);
        return;
    }
    Ref<DropdownListItem> item = toggle->get_gameObject()->AddComponent<DropdownListItem>();
    item->m_Text = m_ItemText;
    item->m_Image = m_ItemImage;
    item->m_Toggle = toggle;
    item->m_RectTransform = System::As<RectTransform>(toggle->get_transform());
    Ref<Canvas> popupCanvas = EnsureComponent<Canvas>(templateObject);
    popupCanvas->set_overrideSorting(true);
    popupCanvas->set_sortingOrder(30000);
    EnsureComponent<GraphicRaycaster>(templateObject);
    EnsureComponent<CanvasGroup>(templateObject);
    templateObject->SetActive(false);
    m_ValidTemplate = true;
}

void Dropdown::Open()
{
    if (!IsActive() || !CanInteract() || m_Dropdown.GetObject() != nullptr)
        return;
    if (!m_ValidTemplate)
    {
        PrepareTemplate();
        if (!m_ValidTemplate)
            return;
    }
    Ref<System::List<Ref<Canvas>>> canvases = ListRecycler<Ref<Canvas>>::Get();
    get_gameObject()->GetComponentsInSelfAndParents<Canvas>(false, canvases);
    Ref<Canvas> rootCanvas = canvases->get_Count() > 0 ? (*canvases)[0] : nullptr;
    ListRecycler<Ref<Canvas>>::Release(canvases);
    if (!rootCanvas)
        return;
    Ref<GameObject> templateObject = m_Template->get_gameObject();
    templateObject->SetActive(true);
    m_Dropdown = BuildList(templateObject);
    ObjectAPI::set_name(m_Dropdown, String::New("Dropdown List"));
    m_Dropdown->SetActive(true);
    Ref<RectTransform> listRect = CheckedCast<RectTransform>(m_Dropdown->get_transform());
    listRect->SetParent(m_Template->get_parent(), false);

    Ref<DropdownListItem> itemTemplate = m_Dropdown->GetComponentInSelfOrChildren<DropdownListItem>();
    Ref<RectTransform> content = System::As<RectTransform>(itemTemplate->m_RectTransform->get_parent());
    itemTemplate->get_gameObject()->SetActive(true);
    const Rect contentRect = content->get_rect();
    const Rect itemRect = itemTemplate->m_RectTransform->get_rect();
    const Vector3 itemLocal = itemTemplate->m_RectTransform->get_localPosition();
    const Vector2 itemPosition{itemLocal.x, itemLocal.y};
    const Vector2 offsetMin = itemRect.get_min() - contentRect.get_min() + itemPosition;
    const Vector2 offsetMax = itemRect.get_max() - contentRect.get_max() + itemPosition;
    const Vector2 itemSize = itemRect.get_size();

    m_Items->Clear();
    Ref<Toggle> prev;
    Ref<DropdownOptions> options = get_choices();
    for (int32_t i = 0; i < options->get_Count(); ++i)
    {
        Ref<DropdownListItem> item = AddListItem((*options)[i], itemTemplate);
        if (!item)
            continue;
        Ref<Toggle> toggle = item->m_Toggle;
        toggle->set_checked(i == m_Value);
        System::WeakRef<Dropdown> self = Ref<Dropdown>(this);
        System::WeakRef<Toggle> weakToggle = toggle;
        toggle->get_valueChanged()->AddListener(System::Action<bool>::New([self, weakToggle](bool) {
            Ref<Dropdown> dropdown = self.Lock();
            Ref<Toggle> t = weakToggle.Lock();
            if (dropdown && t)
                dropdown->OnItemChosen(t);
        }));
        if (toggle->get_checked())
            toggle->SelectThis();
        if (prev)
        {
            NavigationSettings prevNavigation = prev->get_navigation();
            prevNavigation.m_Mode = NavigationMode::Explicit;
            prevNavigation.m_SelectOnDown = toggle;
            prevNavigation.m_SelectOnRight = toggle;
            prev->set_navigation(prevNavigation);
            NavigationSettings navigation = toggle->get_navigation();
            navigation.m_Mode = NavigationMode::Explicit;
            navigation.m_SelectOnUp = prev;
            navigation.m_SelectOnLeft = prev;
            toggle->set_navigation(navigation);
        }
        prev = toggle;
    }
    const int32_t count = m_Items->get_Count();
    Vector2 sizeDelta = content->get_sizeDelta();
    sizeDelta.y = offsetMin.y + itemSize.y * float(count) - offsetMax.y;
    content->set_sizeDelta(sizeDelta);
    const float extra = listRect->get_rect().m_Height - content->get_rect().m_Height;
    if (extra > 0.0f)
        listRect->set_sizeDelta(Vector2{listRect->get_sizeDelta().x, listRect->get_sizeDelta().y - extra});

    Ref<System::Array<Vector3>> corners = System::Array<Vector3>::New(4);
    listRect->GetWorldCornerPoints(corners.Get());
    Ref<RectTransform> rootRect = CheckedCast<RectTransform>(rootCanvas->get_transform());
    const Rect rootArea = rootRect->get_rect();
    for (int32_t i = 0; i < 4; ++i)
    {
        const Vector3 local = rootRect->InverseTransformPoint((*corners)[i]);
        if (!rootArea.Contains(Vector2{local.x, local.y}))
        {
            RectTransformUtility::MirrorLayoutOnAxis(listRect.Get(), 0, false, false);
            RectTransformUtility::MirrorLayoutOnAxis(listRect.Get(), 1, false, false);
            break;
        }
    }
    for (int32_t k = 0; k < count; ++k)
    {
        Ref<RectTransform> r = (*m_Items)[k]->m_RectTransform;
        r->set_anchorMin(Vector2{r->get_anchorMin().x, 0.0f});
        r->set_anchorMax(Vector2{r->get_anchorMax().x, 0.0f});
        r->set_anchoredPosition(Vector2{r->get_anchoredPosition().x,
                                        offsetMin.y + itemSize.y * float(count - 1 - k) + itemSize.y * r->get_pivot().y});
        r->set_sizeDelta(Vector2{r->get_sizeDelta().x, itemSize.y});
    }
    FadeList(0.15f, 0.0f, 1.0f);
    templateObject->SetActive(false);
    itemTemplate->get_gameObject()->SetActive(false);
    m_Blocker = BuildBlocker(rootCanvas);
}

Ref<DropdownListItem> Dropdown::AddListItem(const Ref<DropdownOption>& option, const Ref<DropdownListItem>& itemTemplate)
{
    Ref<DropdownListItem> item = BuildItem(itemTemplate);
    item->m_RectTransform->SetParent(itemTemplate->m_RectTransform->get_parent(), false);
    item->get_gameObject()->SetActive(true);
    std::string name = "Item " + std::to_string(m_Items->get_Count());
    if (option.Get() != nullptr && option->m_Text.Get() != nullptr)
        name += ": " + option->m_Text->ToUtf8();
    ObjectAPI::set_name(item->get_gameObject(), String::New(name.c_str()));
    if (item->m_Toggle)
        item->m_Toggle->set_checked(false);
    if (item->m_Text)
        item->m_Text->set_text(option.Get() != nullptr ? option->m_Text : nullptr);
    if (item->m_Image)
    {
        item->m_Image->set_sprite(option.Get() != nullptr ? option->m_Image : nullptr);
        item->m_Image->set_enabled(static_cast<bool>(item->m_Image->get_sprite()));
    }
    m_Items->Add(item);
    return item;
}

Ref<GameObject> Dropdown::BuildBlocker(const Ref<Canvas>& rootCanvas)
{
    Ref<GameObject> blocker = System::New<GameObject>(String::New("Blocker"));
    Ref<RectTransform> rect = CheckedCast<RectTransform>(blocker->Internal_AddComponentWithType(TypeOf<RectTransform>()));
    if (!rect)
        rect = CheckedCast<RectTransform>(blocker->get_transform());
    rect->SetParent(rootCanvas->get_transform(), false);
    rect->set_anchorMin(Vector2{0, 0});
    rect->set_anchorMax(Vector2{1, 1});
    rect->set_sizeDelta(Vector2{0, 0});
    Ref<Canvas> canvas = blocker->AddComponent<Canvas>();
    canvas->set_overrideSorting(true);
    Ref<Canvas> listCanvas = m_Dropdown ? m_Dropdown->GetComponent<Canvas>() : nullptr;
    if (listCanvas)
    {
        canvas->set_sortingLayerID(listCanvas->get_sortingLayerID());
        canvas->set_sortingOrder(listCanvas->get_sortingOrder() - 1);
    }
    blocker->AddComponent<GraphicRaycaster>();
    blocker->AddComponent<CanvasRenderer>();
    Ref<Image> image = blocker->AddComponent<Image>();
    image->set_color(Color::Make(0, 0, 0, 0));
    Ref<Button> button = blocker->AddComponent<Button>();
    System::WeakRef<Dropdown> self = Ref<Dropdown>(this);
    button->get_clickEvent()->AddListener(ZorvoAction::New([self] {
        if (Ref<Dropdown> dropdown = self.Lock())
            dropdown->Close();
    }));
    return blocker;
}

void Dropdown::RemoveBlocker(const Ref<GameObject>& blocker)
{
    ObjectAPI::Destroy(blocker);
}

Ref<GameObject> Dropdown::BuildList(const Ref<GameObject>& templateObject)
{
    return Object::Instantiate<GameObject>(templateObject);
}

void Dropdown::RemoveList(const Ref<GameObject>& list)
{
    ObjectAPI::Destroy(list);
}

Ref<DropdownListItem> Dropdown::BuildItem(const Ref<DropdownListItem>& itemTemplate)
{
    return Object::Instantiate<DropdownListItem>(itemTemplate);
}

void Dropdown::OnItemChosen(const Ref<Toggle>& toggle)
{
    if (!toggle->get_checked())
        toggle->set_checked(true);
    Ref<Transform> t = toggle->get_transform();
    Ref<Transform> parent = t->get_parent();
    if (parent.GetObject() == nullptr)
        return;
    int32_t index = -1;
    for (int32_t i = 0; i < parent->get_childCount(); ++i)
        if (parent->GetChild(i).Get() == t.Get())
        {
            index = i - 1;
            break;
        }
    if (index < 0)
        return;
    set_selectedIndex(index);
    Close();
}

void Dropdown::Close()
{
    if (m_Dropdown)
    {
        Ref<CanvasGroup> group = m_Dropdown->GetComponent<CanvasGroup>();
        FadeList(0.15f, group ? group->get_alpha() : 1.0f, 0.0f);
        StartCoroutine(DestroyListLater(0.15f));
    }
    if (m_Blocker)
        RemoveBlocker(m_Blocker);
    m_Blocker = nullptr;
    SelectThis();
}

Ref<System::IEnumerator> Dropdown::DestroyListLater(float delay)
{
    co_yield Ref<System::Object>(System::New<WaitForSeconds>(delay));
    for (int32_t i = 0; i < m_Items->get_Count(); ++i)
        if ((*m_Items)[i].GetObject() != nullptr)
            RemoveItem((*m_Items)[i]);
    m_Items->Clear();
    if (m_Dropdown)
        RemoveList(m_Dropdown);
    m_Dropdown = nullptr;
}

void Dropdown::FadeList(float duration, float start, float end)
{
    if (end == start)
        return;
    FloatTweenInfo tween;
    tween.duration = duration;
    tween.startValue = start;
    tween.targetValue = end;
    tween.ignoreTimeScale = true;
    System::WeakRef<Dropdown> self = Ref<Dropdown>(this);
    tween.AddListener(System::Action<float>::New([self](float alpha) {
        if (Ref<Dropdown> dropdown = self.Lock())
            dropdown->SetListAlpha(alpha);
    }));
    m_AlphaTweenRunner.Bind(Ref<MonoBehaviour>(this));
    m_AlphaTweenRunner.Play(tween);
}

void Dropdown::SetListAlpha(float alpha)
{
    if (!m_Dropdown)
        return;
    if (Ref<CanvasGroup> group = m_Dropdown->GetComponent<CanvasGroup>())
        group->set_alpha(alpha);
}

void Dropdown::OnPointerClicked(const Ref<PointerEventRecord>&)
{
    Open();
}

void Dropdown::OnSubmitted(const Ref<EventRecord>&)
{
    Open();
}

void Dropdown::OnCancelled(const Ref<EventRecord>&)
{
    Close();
}
} // namespace ZorvoEngine::UI
