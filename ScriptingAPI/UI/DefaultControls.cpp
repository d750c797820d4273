#include "ScriptingAPI/UI/DefaultControls.h"

#include "ScriptingAPI/Bindings/CanvasRendererBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"

namespace ZorvoEngine::UI
{
using System::String;

namespace
{
const char kTextName[] = "Text";
const char kBackgroundName[] = "Background";
const char kHandleName[] = "Handle";
const char kLabelName[] = "Label";
const char kViewportName[] = "Viewport";
const char kContentName[] = "Content";
const char kScrollbarName[] = "Scrollbar";
const char kButtonName[] = "Button";
const char kToggleName[] = "Toggle";

Ref<RectTransform> RectOf(const Ref<GameObject>& go)
{
    return CheckedCast<RectTransform>(go->get_transform());
}

void Stretch(const Ref<RectTransform>& rect)
{
    rect->set_anchorMin(Vector2{0, 0});
    rect->set_anchorMax(Vector2{1, 1});
}

// Graphics draw through a canvas renderer on their object.
template<class T>
Ref<T> AddGraphic(const Ref<GameObject>& go)
{
    if (!go->GetComponent<CanvasRenderer>())
        go->AddComponent<CanvasRenderer>();
    return go->AddComponent<T>();
}

Ref<Image> AddImage(const Ref<GameObject>& go, const Ref<Sprite>& sprite, bool sliced, bool coloured)
{
    Ref<Image> image = AddGraphic<Image>(go);
    image->set_sprite(sprite);
    if (sliced)
        image->set_type(ImageType::Sliced);
    if (coloured)
        image->set_color(DefaultControlFactory::selectableColour());
    return image;
}

void SetEdges(const Ref<RectTransform>& rect, Vector2 offsetMin, Vector2 offsetMax)
{
    rect->SetMinOffset(offsetMin);
    rect->SetMaxOffset(offsetMax);
}
} // namespace

Ref<GameObject> DefaultControlFactory::MakeRoot(const char* name, Vector2 size)
{
    Ref<GameObject> go = System::New<GameObject>(String::New(name));
    go->Internal_AddComponentWithType(TypeOf<RectTransform>());
    RectOf(go)->set_sizeDelta(size);
    return go;
}

Ref<GameObject> DefaultControlFactory::MakeChild(const char* name, const Ref<GameObject>& parent)
{
    Ref<GameObject> go = System::New<GameObject>(String::New(name));
    go->Internal_AddComponentWithType(TypeOf<RectTransform>());
    AttachTo(go, parent);
    return go;
}

void DefaultControlFactory::AttachTo(const Ref<GameObject>& child, const Ref<GameObject>& parent)
{
    if (!parent)
        return;
    child->get_transform()->SetParent(parent->get_transform(), false);
    SetLayerDeep(child, parent->get_layer());
}

void DefaultControlFactory::SetLayerDeep(const Ref<GameObject>& go, int32_t layer)
{
    go->set_layer(layer);
    Ref<Transform> t = go->get_transform();
    for (int32_t i = 0; i < t->get_childCount(); ++i)
        SetLayerDeep(t->GetChild(i)->get_gameObject(), layer);
}

void DefaultControlFactory::ApplyTextDefaults(const Ref<Text>& text)
{
    text->set_color(textColour());
}

Ref<GameObject> DefaultControlFactory::BuildPanel(const DefaultControlSprites& sprites)
{
    Ref<GameObject> root = MakeRoot("Panel", thickSize);
    Ref<RectTransform> rect = RectOf(root);
    Stretch(rect);
    rect->set_anchoredPosition(Vector2{0, 0});
    rect->set_sizeDelta(Vector2{0, 0});
    Ref<Image> image = AddImage(root, sprites.backgroundSprite, true, false);
    image->set_color(panelColour());
    return root;
}

Ref<GameObject> DefaultControlFactory::BuildButton(const DefaultControlSprites& sprites)
{
    Ref<GameObject> root = MakeRoot(kButtonName, thickSize);
    Ref<GameObject> textObject = System::New<GameObject>(String::New(kTextName));
    AttachTo(textObject, root);
    AddImage(root, sprites.standardSprite, true, true);
    root->AddComponent<Button>();
    textObject->Internal_AddComponentWithType(TypeOf<RectTransform>());
    Ref<Text> text = AddGraphic<Text>(textObject);
    text->set_text(String::New(kButtonName));
    text->set_alignment(4);
    ApplyTextDefaults(text);
    Ref<RectTransform> rect = RectOf(textObject);
    Stretch(rect);
    rect->set_sizeDelta(Vector2{0, 0});
    return root;
}

Ref<GameObject> DefaultControlFactory::BuildText(const DefaultControlSprites&)
{
    Ref<GameObject> root = MakeRoot(kTextName, thickSize);
    Ref<Text> text = AddGraphic<Text>(root);
    text->set_text(String::New("New Text"));
    ApplyTextDefaults(text);
    return root;
}

Ref<GameObject> DefaultControlFactory::BuildImage(const DefaultControlSprites&)
{
    Ref<GameObject> root = MakeRoot("Image", imageSize);
    AddGraphic<Image>(root);
    return root;
}

Ref<GameObject> DefaultControlFactory::BuildRawImage(const DefaultControlSprites&)
{
    Ref<GameObject> root = MakeRoot("RawImage", imageSize);
    AddGraphic<RawImage>(root);
    return root;
}

Ref<GameObject> DefaultControlFactory::BuildSlider(const DefaultControlSprites& sprites)
{
    Ref<GameObject> root = MakeRoot("Slider", thinSize);
    Ref<GameObject> background = MakeChild(kBackgroundName, root);
    Ref<GameObject> fillArea = MakeChild("Fill Area", root);
    Ref<GameObject> fill = MakeChild("Fill", fillArea);
    Ref<GameObject> handleArea = MakeChild("Handle Slide Area", root);
    Ref<GameObject> handle = MakeChild(kHandleName, handleArea);

    AddImage(background, sprites.backgroundSprite, true, true);
    Ref<RectTransform> backgroundRect = RectOf(background);
    backgroundRect->set_anchorMin(Vector2{0, 0.25f});
    backgroundRect->set_anchorMax(Vector2{1, 0.75f});
    backgroundRect->set_sizeDelta(Vector2{0, 0});

    Ref<RectTransform> fillAreaRect = RectOf(fillArea);
    fillAreaRect->set_anchorMin(Vector2{0, 0.25f});
    fillAreaRect->set_anchorMax(Vector2{1, 0.75f});
    fillAreaRect->set_anchoredPosition(Vector2{-5, 0});
    fillAreaRect->set_sizeDelta(Vector2{-20, 0});

    AddImage(fill, sprites.standardSprite, true, true);
    RectOf(fill)->set_sizeDelta(Vector2{10, 0});

    Ref<RectTransform> handleAreaRect = RectOf(handleArea);
    Stretch(handleAreaRect);
    handleAreaRect->set_sizeDelta(Vector2{-20, 0});

    Ref<Image> handleImage = AddImage(handle, sprites.knobSprite, false, true);
    RectOf(handle)->set_sizeDelta(Vector2{20, 0});

    Ref<Slider> slider = root->AddComponent<Slider>();
    slider->set_fillRectTransform(RectOf(fill));
    slider->set_handleRectTransform(RectOf(handle));
    slider->set_targetGraphic(handleImage);
    slider->set_direction(SliderDirection::LeftToRight);
    return root;
}

Ref<GameObject> DefaultControlFactory::BuildScrollbar(const DefaultControlSprites& sprites)
{
    Ref<GameObject> root = MakeRoot(kScrollbarName, thinSize);
    Ref<GameObject> area = MakeChild("Sliding Area", root);
    Ref<GameObject> handle = MakeChild(kHandleName, area);
    AddImage(root, sprites.backgroundSprite, true, true);
    Ref<Image> handleImage = AddImage(handle, sprites.standardSprite, true, true);
    Ref<RectTransform> areaRect = RectOf(area);
    Stretch(areaRect);
    areaRect->set_sizeDelta(Vector2{-20, -20});
    RectOf(handle)->set_sizeDelta(Vector2{20, 20});
    Ref<Scrollbar> scrollbar = root->AddComponent<Scrollbar>();
    scrollbar->set_handleRect(RectOf(handle));
    scrollbar->set_targetGraphic(handleImage);
    return root;
}

Ref<GameObject> DefaultControlFactory::BuildToggle(const DefaultControlSprites& sprites)
{
    Ref<GameObject> root = MakeRoot(kToggleName, thinSize);
    Ref<GameObject> background = MakeChild(kBackgroundName, root);
    Ref<GameObject> checkmark = MakeChild("Checkmark", background);
    Ref<GameObject> label = MakeChild(kLabelName, root);

    Ref<Image> backgroundImage = AddImage(background, sprites.standardSprite, true, true);
    Ref<Image> checkImage = AddImage(checkmark, sprites.checkmarkSprite, false, false);
    Ref<Text> labelText = AddGraphic<Text>(label);
    labelText->set_text(String::New(kToggleName));
    ApplyTextDefaults(labelText);

    Ref<Toggle> toggle = root->AddComponent<Toggle>();
    toggle->set_checked(true);
    toggle->set_checkGraphic(checkImage);
    toggle->set_targetGraphic(backgroundImage);

    Ref<RectTransform> backgroundRect = RectOf(background);
    backgroundRect->set_anchorMin(Vector2{0, 1});
    backgroundRect->set_anchorMax(Vector2{0, 1});
    backgroundRect->set_anchoredPosition(Vector2{10, -10});
    backgroundRect->set_sizeDelta(Vector2{20, 20});
    Ref<RectTransform> checkRect = RectOf(checkmark);
    checkRect->set_anchorMin(Vector2{0.5f, 0.5f});
    checkRect->set_anchorMax(Vector2{0.5f, 0.5f});
    checkRect->set_anchoredPosition(Vector2{0, 0});
    checkRect->set_sizeDelta(Vector2{20, 20});
    Ref<RectTransform> labelRect = RectOf(label);
    Stretch(labelRect);
    SetEdges(labelRect, Vector2{23, 1}, Vector2{-5, -2});
    return root;
}

Ref<GameObject> DefaultControlFactory::BuildInputField(const DefaultControlSprites& sprites)
{
    Ref<GameObject> root = MakeRoot("InputField", thickSize);
    Ref<GameObject> placeholder = MakeChild("Placeholder", root);
    Ref<GameObject> textObject = MakeChild(kTextName, root);
    AddImage(root, sprites.inputFieldSprite, true, true);
    Ref<InputField> field = root->AddComponent<InputField>();

    Ref<Text> text = AddGraphic<Text>(textObject);
    text->set_text(String::New(""));
    text->set_richTextEnabled(false);
    ApplyTextDefaults(text);

    Ref<Text> prompt = AddGraphic<Text>(placeholder);
    prompt->set_text(String::New("Enter text..."));
    prompt->set_fontStyle(2);
    Color colour = text->get_color();
    colour.a *= 0.5f;
    prompt->set_color(colour);

    for (const Ref<GameObject>& child : {textObject, placeholder})
    {
        Ref<RectTransform> rect = RectOf(child);
        Stretch(rect);
        rect->set_sizeDelta(Vector2{0, 0});
        SetEdges(rect, Vector2{10, 6}, Vector2{-10, -7});
    }
    field->set_textComponent(text);
    field->set_placeholder(prompt);
    return root;
}

Ref<GameObject> DefaultControlFactory::BuildDropdown(const DefaultControlSprites& sprites)
{
    Ref<GameObject> root = MakeRoot("Dropdown", thickSize);
    Ref<GameObject> label = MakeChild(kLabelName, root);
    Ref<GameObject> arrow = MakeChild("Arrow", root);
    Ref<GameObject> templateObject = MakeChild("Template", root);
    Ref<GameObject> viewport = MakeChild(kViewportName, templateObject);
    Ref<GameObject> content = MakeChild(kContentName, viewport);
    Ref<GameObject> item = MakeChild("Item", content);
    Ref<GameObject> itemBackground = MakeChild("Item Background", item);
    Ref<GameObject> itemCheckmark = MakeChild("Item Checkmark", item);
    Ref<GameObject> itemLabel = MakeChild("Item Label", item);
    Ref<GameObject> scrollbarObject = BuildScrollbar(sprites);
    ObjectAPI::set_name(scrollbarObject, String::New(kScrollbarName));
    AttachTo(scrollbarObject, templateObject);

    Ref<Scrollbar> scrollbar = scrollbarObject->GetComponent<Scrollbar>();
    scrollbar->ChangeDirection(SliderDirection::BottomToTop, true);
    Ref<RectTransform> scrollbarRect = RectOf(scrollbarObject);
    scrollbarRect->set_anchorMin(Vector2{1, 0});
    scrollbarRect->set_anchorMax(Vector2{1, 1});
    scrollbarRect->set_pivot(Vector2{1, 1});
    scrollbarRect->set_sizeDelta(Vector2{scrollbarRect->get_sizeDelta().x, 0});

    Ref<Text> itemLabelText = AddGraphic<Text>(itemLabel);
    ApplyTextDefaults(itemLabelText);
    itemLabelText->set_alignment(3);
    Ref<Image> itemBackgroundImage = AddGraphic<Image>(itemBackground);
    itemBackgroundImage->set_color(Color::Make(245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1));
    Ref<Image> itemCheckImage = AddImage(itemCheckmark, sprites.checkmarkSprite, false, false);
    Ref<Toggle> itemToggle = item->AddComponent<Toggle>();
    itemToggle->set_targetGraphic(itemBackgroundImage);
    itemToggle->set_checkGraphic(itemCheckImage);
    itemToggle->set_checked(true);

    AddImage(templateObject, sprites.standardSprite, true, false);
    Ref<ScrollRect> scroll = templateObject->AddComponent<ScrollRect>();
    scroll->set_content(RectOf(content));
    scroll->set_viewport(RectOf(viewport));
    scroll->set_horizontal(false);
    scroll->set_movementType(ScrollRect::Clamped);
    scroll->set_verticalScrollbar(scrollbar);
    scroll->set_verticalScrollbarVisibility(2);
    scroll->set_verticalScrollbarSpacing(-3);

    Ref<Image> viewportImage = AddImage(viewport, sprites.maskSprite, true, false);
    Ref<Mask> mask = viewport->AddComponent<Mask>();
    mask->set_showGraphic(false);
    (void)viewportImage;

    Ref<Text> labelText = AddGraphic<Text>(label);
    ApplyTextDefaults(labelText);
    labelText->set_alignment(3);
    Ref<Image> arrowImage = AddImage(arrow, sprites.dropdownArrowSprite, false, false);
    (void)arrowImage;
    Ref<Image> rootImage = AddImage(root, sprites.standardSprite, true, true);

    Ref<Dropdown> dropdown = root->AddComponent<Dropdown>();
    dropdown->set_targetGraphic(rootImage);
    dropdown->set_listTemplate(RectOf(templateObject));
    dropdown->set_captionLabel(labelText);
    dropdown->set_itemLabel(itemLabelText);
    for (const char* option : {"Option A", "Option B", "Option C"})
        dropdown->get_choices()->Add(System::New<DropdownOption>(String::New(option)));
    dropdown->RefreshCaption();
    itemLabelText->set_text(String::New("Option A"));

    Ref<RectTransform> labelRect = RectOf(label);
    Stretch(labelRect);
    SetEdges(labelRect, Vector2{10, 6}, Vector2{-25, -7});
    Ref<RectTransform> arrowRect = RectOf(arrow);
    arrowRect->set_anchorMin(Vector2{1, 0.5f});
    arrowRect->set_anchorMax(Vector2{1, 0.5f});
    arrowRect->set_sizeDelta(Vector2{20, 20});
    arrowRect->set_anchoredPosition(Vector2{-15, 0});
    Ref<RectTransform> templateRect = RectOf(templateObject);
    templateRect->set_anchorMin(Vector2{0, 0});
    templateRect->set_anchorMax(Vector2{1, 0});
    templateRect->set_pivot(Vector2{0.5f, 1});
    templateRect->set_anchoredPosition(Vector2{0, 2});
    templateRect->set_sizeDelta(Vector2{0, 150});
    Ref<RectTransform> viewportRect = RectOf(viewport);
    Stretch(viewportRect);
    viewportRect->set_sizeDelta(Vector2{-18, 0});
    viewportRect->set_pivot(Vector2{0, 1});
    Ref<RectTransform> contentRect = RectOf(content);
    contentRect->set_anchorMin(Vector2{0, 1});
    contentRect->set_anchorMax(Vector2{1, 1});
    contentRect->set_pivot(Vector2{0.5f, 1});
    contentRect->set_anchoredPosition(Vector2{0, 0});
    contentRect->set_sizeDelta(Vector2{0, 28});
    Ref<RectTransform> itemRect = RectOf(item);
    itemRect->set_anchorMin(Vector2{0, 0.5f});
    itemRect->set_anchorMax(Vector2{1, 0.5f});
    itemRect->set_sizeDelta(Vector2{0, 20});
    Ref<RectTransform> itemBackgroundRect = RectOf(itemBackground);
    Stretch(itemBackgroundRect);
    itemBackgroundRect->set_sizeDelta(Vector2{0, 0});
    Ref<RectTransform> itemCheckRect = RectOf(itemCheckmark);
    itemCheckRect->set_anchorMin(Vector2{0, 0.5f});
    itemCheckRect->set_anchorMax(Vector2{0, 0.5f});
    itemCheckRect->set_sizeDelta(Vector2{20, 20});
    itemCheckRect->set_anchoredPosition(Vector2{10, 0});
    Ref<RectTransform> itemLabelRect = RectOf(itemLabel);
    Stretch(itemLabelRect);
    SetEdges(itemLabelRect, Vector2{20, 1}, Vector2{-10, -2});

    templateObject->SetActive(false);
    return root;
}

Ref<GameObject> DefaultControlFactory::BuildScrollView(const DefaultControlSprites& sprites)
{
    Ref<GameObject> root = MakeRoot("Scroll View", Vector2{200, 200});
    Ref<GameObject> viewport = MakeChild(kViewportName, root);
    Ref<GameObject> content = MakeChild(kContentName, viewport);
    Ref<GameObject> horizontal = BuildScrollbar(sprites);
    ObjectAPI::set_name(horizontal, String::New("Scrollbar Horizontal"));
    AttachTo(horizontal, root);
    Ref<RectTransform> horizontalRect = RectOf(horizontal);
    horizontalRect->set_anchorMin(Vector2{0, 0});
    horizontalRect->set_anchorMax(Vector2{1, 0});
    horizontalRect->set_pivot(Vector2{0, 0});
    horizontalRect->set_sizeDelta(Vector2{0, horizontalRect->get_sizeDelta().y});
    Ref<GameObject> vertical = BuildScrollbar(sprites);
    ObjectAPI::set_name(vertical, String::New("Scrollbar Vertical"));
    AttachTo(vertical, root);
    vertical->GetComponent<Scrollbar>()->ChangeDirection(SliderDirection::BottomToTop, true);
    Ref<RectTransform> verticalRect = RectOf(vertical);
    verticalRect->set_anchorMin(Vector2{1, 0});
    verticalRect->set_anchorMax(Vector2{1, 1});
    verticalRect->set_pivot(Vector2{1, 1});
    verticalRect->set_sizeDelta(Vector2{verticalRect->get_sizeDelta().x, 0});

    Ref<RectTransform> viewportRect = RectOf(viewport);
    Stretch(viewportRect);
    viewportRect->set_sizeDelta(Vector2{0, 0});
    viewportRect->set_pivot(Vector2{0, 1});
    Ref<RectTransform> contentRect = RectOf(content);
    contentRect->set_anchorMin(Vector2{0, 1});
    contentRect->set_anchorMax(Vector2{1, 1});
    contentRect->set_sizeDelta(Vector2{0, 300});
    contentRect->set_pivot(Vector2{0, 1});

    Ref<Image> rootImage = AddImage(root, sprites.backgroundSprite, true, false);
    rootImage->set_color(panelColour());
    Ref<ScrollRect> scroll = root->AddComponent<ScrollRect>();
    scroll->set_content(contentRect);
    scroll->set_viewport(viewportRect);
    scroll->set_horizontalScrollbar(horizontal->GetComponent<Scrollbar>());
    scroll->set_verticalScrollbar(vertical->GetComponent<Scrollbar>());
    scroll->set_horizontalScrollbarVisibility(2);
    scroll->set_verticalScrollbarVisibility(2);
    scroll->set_horizontalScrollbarSpacing(-3);
    scroll->set_verticalScrollbarSpacing(-3);

    AddImage(viewport, sprites.maskSprite, true, false);
    viewport->AddComponent<Mask>()->set_showGraphic(false);
    return root;
}
} // namespace ZorvoEngine::UI
