#include "Tools/SampleData/SampleWidgets.h"

#include "Runtime/Mono/BuiltinResourceManager.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Text/Font.h"
#include "ScriptingAPI/UI/DefaultControls.h"
#include "ScriptingAPI/UI/InputModules.h"
#include "ScriptingAPI/UI/LayoutGroups.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"

#include <cstdio>

namespace
{
using namespace ZorvoEngine;
using namespace ZorvoEngine::UI;
using System::Ref;
using System::String;

SampleWidgetState gState;

Ref<RectTransform> RectOf(const Ref<GameObject>& go)
{
    return CheckedCast<RectTransform>(go->get_transform());
}

// Centred at (x, y) from the canvas's top left corner (x right, y down), or from its top right corner
// (x left), in reference pixels.
void Place(const Ref<GameObject>& control, const Ref<GameObject>& canvas, float x, float y, Vector2 size, bool fromRight = false)
{
    DefaultControlFactory::AttachTo(control, canvas);
    Ref<RectTransform> rect = RectOf(control);
    const Vector2 corner{fromRight ? 1.0f : 0.0f, 1.0f};
    rect->set_anchorMin(corner);
    rect->set_anchorMax(corner);
    rect->set_pivot(Vector2{0.5f, 0.5f});
    rect->set_anchoredPosition(Vector2{fromRight ? -x : x, -y});
    rect->set_sizeDelta(size);
}

Ref<Text> LabelAt(const Ref<GameObject>& canvas, float x, float y, const char* text)
{
    Ref<GameObject> label = DefaultControlFactory::BuildText(DefaultControlSprites{});
    Place(label, canvas, x, y, Vector2{SampleWidgetLayout::kColumnWidth, 24});
    Ref<Text> component = label->GetComponent<Text>();
    component->set_text(String::New(text));
    component->set_color(Color::Make(1, 1, 1, 1));
    component->set_alignment(3);
    return component;
}

void UseFont(const Ref<GameObject>& root, const Ref<Font>& font)
{
    if (!font)
        return;
    Ref<System::Array<Ref<Text>>> texts = root->GetComponentsInSelfAndChildren<Text>(true);
    for (int32_t i = 0; i < texts->GetLength(); ++i)
    {
        (*texts)[i]->set_font(font);
        (*texts)[i]->set_fontSize(16);
    }
}

std::string SliderText(float value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "Slider: %.2f", double(value));
    return text;
}
} // namespace

const SampleWidgetState& GetSampleWidgetState()
{
    return gState;
}

void ResetSampleWidgetState()
{
    gState = SampleWidgetState{};
}

SampleWidgetObjects CreateSampleWidgets(const DefaultControlSprites& sprites)
{
    namespace L = SampleWidgetLayout;
    ResetSampleWidgetState();
    for (int classID : {int(ClassID_Canvas), int(ClassID_CanvasRenderer), int(ClassID_RectTransform), int(ClassID_Mesh)})
    {
        const ClassInfo* info = FindClassInfo(classID);
        if (info == nullptr || info->factory == nullptr)
            return {};
    }
    Ref<Font> font;
    if (::Object* native = GetBuiltinResourceManager().GetResource(ClassID_Font, "Arial.ttf"))
        font = CheckedCast<Font>(Ref<System::Object>(GetScriptingObjectOf(native)));

    Ref<GameObject> system = System::New<GameObject>(String::New("Sample Event System"));
    system->AddComponent<EventSystem>();
    system->AddComponent<TouchInputModule>();

    Ref<GameObject> canvasObject = System::New<GameObject>(String::New("Sample Widgets"));
    canvasObject->Internal_AddComponentWithType(TypeOf<RectTransform>());
    Ref<Canvas> canvas = canvasObject->AddComponent<Canvas>();
    canvas->set_renderMode(0);
    canvas->set_sortingOrder(10);
    Ref<CanvasScaler> scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler->set_scaleMode(1);
    scaler->set_referenceResolution(Vector2{960, 540});
    scaler->set_widthHeightBlend(0.5f);
    canvasObject->AddComponent<GraphicRaycaster>();

    // The button counts its clicks in its label.
    Ref<GameObject> buttonObject = DefaultControlFactory::BuildButton(sprites);
    Place(buttonObject, canvasObject, L::kColumnX, L::kButtonY, Vector2{L::kColumnWidth, 30});
    Ref<Text> buttonLabel = buttonObject->GetComponentInSelfOrChildren<Text>();
    buttonLabel->set_text(String::New("Clicks: 0"));
    System::WeakRef<Text> weakButtonLabel = buttonLabel;
    buttonObject->GetComponent<Button>()->get_clickEvent()->AddListener(ZorvoAction::New([weakButtonLabel] {
        ++gState.clicks;
        if (Ref<Text> label = weakButtonLabel.Lock())
            label->set_text(String::New(("Clicks: " + std::to_string(gState.clicks)).c_str()));
    }));

    // Three toggles, one of which is on.
    Ref<GameObject> groupObject = DefaultControlFactory::MakeRoot("Sample Toggle Group", Vector2{1, 1});
    DefaultControlFactory::AttachTo(groupObject, canvasObject);
    Ref<ToggleGroup> group = groupObject->AddComponent<ToggleGroup>();
    for (int i = 0; i < 3; ++i)
    {
        Ref<GameObject> toggleObject = DefaultControlFactory::BuildToggle(sprites);
        Place(toggleObject, canvasObject, L::kColumnX, L::kToggleFirstY + L::kToggleStep * float(i), Vector2{L::kColumnWidth, L::kToggleHeight});
        Ref<Toggle> toggle = toggleObject->GetComponent<Toggle>();
        Ref<Text> toggleLabel = toggleObject->GetComponentInSelfOrChildren<Text>();
        toggleLabel->set_text(String::New(("Option " + std::to_string(i + 1)).c_str()));
        toggleLabel->set_color(Color::Make(1, 1, 1, 1));
        toggle->set_checked(i == 0);
        toggle->set_group(group);
        toggle->get_valueChanged()->AddListener(System::Action<bool>::New([i](bool on) {
            if (on)
                gState.checkedToggle = i;
        }));
    }

    // The slider shows its value above it.
    Ref<GameObject> sliderObject = DefaultControlFactory::BuildSlider(sprites);
    Place(sliderObject, canvasObject, L::kColumnX, L::kSliderY, Vector2{L::kColumnWidth, 20});
    Ref<Slider> slider = sliderObject->GetComponent<Slider>();
    Ref<Text> sliderLabel = LabelAt(canvasObject, L::kColumnX, L::kSliderLabelY, SliderText(0.5f).c_str());
    slider->set_value(0.5f);
    gState.sliderValue = 0.5f;
    System::WeakRef<Text> weakSliderLabel = sliderLabel;
    slider->get_valueChanged()->AddListener(System::Action<float>::New([weakSliderLabel](float value) {
        gState.sliderValue = value;
        if (Ref<Text> label = weakSliderLabel.Lock())
            label->set_text(String::New(SliderText(value).c_str()));
    }));

    // The input field's text is echoed above it.
    Ref<GameObject> fieldObject = DefaultControlFactory::BuildInputField(sprites);
    Place(fieldObject, canvasObject, L::kColumnX, L::kInputFieldY, Vector2{L::kColumnWidth, L::kInputFieldHeight});
    Ref<Text> echo = LabelAt(canvasObject, L::kColumnX, L::kInputLabelY, "Typed: ");
    System::WeakRef<Text> weakEcho = echo;
    fieldObject->GetComponent<InputField>()->get_onValueChange()->AddListener(System::Action<Ref<String>>::New([weakEcho](Ref<String> text) {
        gState.inputText = text.Get() != nullptr ? text->ToUtf8() : std::string();
        if (Ref<Text> label = weakEcho.Lock())
            label->set_text(String::New(("Typed: " + gState.inputText).c_str()));
    }));

    // The drop-down list.
    Ref<GameObject> dropdownObject = DefaultControlFactory::BuildDropdown(sprites);
    Place(dropdownObject, canvasObject, L::kColumnX, L::kDropdownY, Vector2{L::kColumnWidth, L::kDropdownHeight});
    // The list's rows are made from its template's row: one row's height, and the content's.
    Ref<RectTransform> listTemplate = dropdownObject->GetComponent<Dropdown>()->get_listTemplate();
    Ref<System::Array<Ref<Toggle>>> rows =
        listTemplate ? listTemplate->get_gameObject()->GetComponentsInSelfAndChildren<Toggle>(true) : nullptr;
    if (rows && rows->GetLength() > 0)
    {
        Ref<RectTransform> rowRect = RectOf((*rows)[0]->get_gameObject());
        rowRect->set_sizeDelta(Vector2{rowRect->get_sizeDelta().x, L::kDropdownRowHeight});
        Ref<RectTransform> content = CheckedCast<RectTransform>(rowRect->get_parent());
        content->set_sizeDelta(Vector2{content->get_sizeDelta().x, L::kDropdownRowHeight + 8});
    }
    dropdownObject->GetComponent<Dropdown>()->get_valueChanged()->AddListener(System::Action<int32_t>::New([](int32_t index) {
        gState.dropdownIndex = index;
    }));

    // A scroll view of 50 buttons in a column that sizes its content.
    Ref<GameObject> scrollObject = DefaultControlFactory::BuildScrollView(sprites);
    Place(scrollObject, canvasObject, L::kScrollViewFromRight, L::kScrollViewY, Vector2{L::kScrollViewSize[0], L::kScrollViewSize[1]}, true);
    Ref<ScrollRect> scroll = scrollObject->GetComponent<ScrollRect>();
    scroll->set_horizontal(false);
    Ref<RectTransform> content = scroll->get_content();
    Ref<VerticalLayoutGroup> column = content->get_gameObject()->AddComponent<VerticalLayoutGroup>();
    column->set_spacing(4);
    column->set_expandChildHeight(false);
    Ref<ContentSizeFitter> fitter = content->get_gameObject()->AddComponent<ContentSizeFitter>();
    fitter->set_verticalFit(ContentSizeFitter::PreferredSize);
    for (int i = 1; i <= 50; ++i)
    {
        Ref<GameObject> item = DefaultControlFactory::BuildButton(sprites);
        DefaultControlFactory::AttachTo(item, content->get_gameObject());
        item->GetComponentInSelfOrChildren<Text>()->set_text(String::New(("Item " + std::to_string(i)).c_str()));
        Ref<LayoutElement> element = item->AddComponent<LayoutElement>();
        element->set_preferredHeight(30);
        item->GetComponent<Button>()->get_clickEvent()->AddListener(ZorvoAction::New([] { ++gState.scrolledButtonClicks; }));
    }

    UseFont(canvasObject, font);
    return {system, canvasObject};
}
