// The stored form of the UI components: each class's type tree (its fields, their types and the
// version every node writes), and settings written and read back through the script-field transfers.
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptFieldTransfer.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Dropdown.h"
#include "ScriptingAPI/UI/EventSystem.h"
#include "ScriptingAPI/UI/EventTrigger.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/InputModules.h"
#include "ScriptingAPI/UI/LayoutGroups.h"
#include "ScriptingAPI/UI/Masks.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "ScriptingAPI/UI/Raycasters.h"
#include "ScriptingAPI/UI/ScrollRect.h"
#include "ScriptingAPI/UI/Scrollbar.h"
#include "ScriptingAPI/UI/Selectable.h"
#include "ScriptingAPI/UI/Slider.h"
#include "ScriptingAPI/UI/Text.h"
#include "ScriptingAPI/UI/VertexHelper.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZorvoEngine;
using namespace ZorvoEngine::UI;

namespace
{
struct SerializationScene
{
    Ref<GameObject> canvas = UITest::MakeCanvas("Canvas");
    ~SerializationScene() { UITest::DestroyNow(canvas); }
    template<class T>
    Ref<T> Add()
    {
        return UITest::MakeUIObject("Stored", canvas, Rect::Make(0, 0, 100, 40))->AddComponent<T>();
    }
    // Input modules work beside an event system.
    template<class T>
    Ref<T> AddModule()
    {
        Ref<GameObject> go = UITest::MakeUIObject("Modules", canvas, Rect::Make(0, 0, 100, 40));
        go->AddComponent<EventSystem>();
        return go->AddComponent<T>();
    }
};

::MonoBehaviour& NativeOf(const Ref<Component>& component)
{
    return *static_cast<::MonoBehaviour*>(GetCachedNativePointer(component.Get()));
}

// The behaviour's type tree: the root's type and version, "name:type" of each field below the root
// after the behaviour's own four, and "type:version" of each node below the root whose version is not 1.
struct TreeSummary
{
    std::string rootType;
    int rootVersion = 0;
    std::string behaviourFields;
    std::string fields;
    std::string otherVersions;
};

void AppendWord(std::string& text, const std::string& word)
{
    if (!text.empty())
        text += ' ';
    text += word;
}

TreeSummary SummariseTree(const Ref<Component>& component)
{
    TypeTree tree;
    {
        TypeTreeBuildTransfer build(tree, 0);
        NativeOf(component).VirtualTransferTypeTree(build);
    }
    TreeSummary summary;
    int topLevel = 0;
    for (const TypeTreeNode& node : tree.Nodes())
    {
        const std::string type = tree.GetString(node.m_TypeStrOffset);
        if (node.m_Depth == 0)
        {
            summary.rootType = type;
            summary.rootVersion = node.m_Version;
            continue;
        }
        if (node.m_Version != 1)
            AppendWord(summary.otherVersions, type + ":" + std::to_string(node.m_Version));
        if (node.m_Depth == 1)
            AppendWord(topLevel++ < 4 ? summary.behaviourFields : summary.fields,
                       std::string(tree.GetString(node.m_NameStrOffset)) + ":" + type);
    }
    return summary;
}

// The behaviour's script fields in the stored binary form.
dynamic_array<uint8_t> WriteScriptFields(const Ref<Component>& component)
{
    dynamic_array<uint8_t> bytes = WriteThrough(0, kMemTempAlloc, [&](WriteTransfer& write) { TransferScriptFieldsWrite(write, component.GetObject(), component->GetClass(), nullptr); });
    return bytes;
}

void ReadScriptFields(const Ref<Component>& component, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes);
    ReadTransfer read;
    read.GetCache().Init(&source, 0, bytes.size());
    TransferScriptFieldsRead(read, component.GetObject(), component->GetClass(), nullptr);
}

// Settings written from one behaviour and read into a fresh one of its class; the fresh one writes the
// same bytes.
template<class T>
Ref<T> RoundTrip(SerializationScene& scene, const Ref<T>& stored)
{
    const dynamic_array<uint8_t> bytes = WriteScriptFields(stored);
    Ref<T> fresh = scene.Add<T>();
    ReadScriptFields(fresh, bytes);
    const dynamic_array<uint8_t> again = WriteScriptFields(fresh);
    EXPECT_EQ(std::vector<uint8_t>(again.begin(), again.end()), std::vector<uint8_t>(bytes.begin(), bytes.end()));
    return fresh;
}
} // namespace

TEST(UISerialization, EveryStoredClassWritesItsFieldsAtVersionOne)
{
    UITest::StartEngine();
    SerializationScene scene;
    struct Case
    {
        const char* name;
        Ref<Component> component;
        const char* fields;
        const char* otherVersions = "";
    } cases[] = {
        {"EventSystem", scene.Add<EventSystem>(),
         "m_InitialSelection:PPtr<$GameObject> m_NavigationEventsEnabled:UInt8 m_DragThresholdPixels:int"},
        {"StandaloneInputModule", scene.AddModule<StandaloneInputModule>(),
         "m_HorizontalAxis:string m_VerticalAxis:string m_SubmitButton:string m_CancelButton:string m_InputActionsPerSecond:float m_RepeatDelay:float m_ForceModuleActive:UInt8"},
        {"TouchInputModule", scene.AddModule<TouchInputModule>(),
         "m_ForceModuleActive:UInt8"},
        {"EventTrigger", scene.Add<EventTrigger>(),
         "m_Delegates:EventTrigger/Entry"},
        {"GraphicRaycaster", scene.Add<GraphicRaycaster>(),
         "m_IgnoreReversedGraphics:UInt8 m_BlockingObjects:int m_BlockingMask:int"},
        {"PhysicsRaycaster", scene.Add<PhysicsRaycaster>(),
         "m_EventMask:int"},
        {"Physics2DRaycaster", scene.Add<Physics2DRaycaster>(),
         "m_EventMask:int"},
        {"Image", scene.Add<Image>(),
         "m_Material:PPtr<$Material> m_Color:ColorRGBA m_RaycastTarget:UInt8 m_Maskable:UInt8 m_Sprite:PPtr<$Sprite> m_Type:int m_PreserveAspect:UInt8 m_FillCenter:UInt8 m_FillMethod:int m_FillAmount:float m_FillClockwise:UInt8 m_FillOrigin:int"},
        {"RawImage", scene.Add<RawImage>(),
         "m_Material:PPtr<$Material> m_Color:ColorRGBA m_RaycastTarget:UInt8 m_Maskable:UInt8 m_Texture:PPtr<$Texture> m_UVRect:Rectf", "Rectf:2"},
        {"Text", scene.Add<Text>(),
         "m_Material:PPtr<$Material> m_Color:ColorRGBA m_RaycastTarget:UInt8 m_Maskable:UInt8 m_FontData:FontData m_Text:string"},
        {"Mask", scene.Add<Mask>(),
         "m_ShowMaskGraphic:UInt8"},
        {"Rect2DMask", scene.Add<Rect2DMask>(), ""},
        {"Shadow", scene.Add<Shadow>(),
         "m_EffectColor:ColorRGBA m_EffectDistance:Vector2f m_UseGraphicAlpha:UInt8"},
        {"Outline", scene.Add<Outline>(),
         "m_EffectColor:ColorRGBA m_EffectDistance:Vector2f m_UseGraphicAlpha:UInt8"},
        {"PositionAsUV1", scene.Add<PositionAsUV1>(), ""},
        {"LayoutElement", scene.Add<LayoutElement>(),
         "m_IgnoreLayout:UInt8 m_MinWidth:float m_MinHeight:float m_PreferredWidth:float m_PreferredHeight:float m_FlexibleWidth:float m_FlexibleHeight:float"},
        {"HorizontalLayoutGroup", scene.Add<HorizontalLayoutGroup>(),
         "m_Padding:RectOffset m_ChildAlignment:int m_Spacing:float m_ChildForceExpandWidth:UInt8 m_ChildForceExpandHeight:UInt8"},
        {"VerticalLayoutGroup", scene.Add<VerticalLayoutGroup>(),
         "m_Padding:RectOffset m_ChildAlignment:int m_Spacing:float m_ChildForceExpandWidth:UInt8 m_ChildForceExpandHeight:UInt8"},
        {"GridLayoutGroup", scene.Add<GridLayoutGroup>(),
         "m_Padding:RectOffset m_ChildAlignment:int m_StartCorner:int m_StartAxis:int m_CellSize:Vector2f m_Spacing:Vector2f m_Constraint:int m_ConstraintCount:int"},
        {"ContentSizeFitter", scene.Add<ContentSizeFitter>(),
         "m_HorizontalFit:int m_VerticalFit:int"},
        {"AspectRatioFitter", scene.Add<AspectRatioFitter>(),
         "m_AspectMode:int m_AspectRatio:float"},
        {"CanvasScaler", scene.Add<CanvasScaler>(),
         "m_UiScaleMode:int m_ReferencePixelsPerUnit:float m_ScaleFactor:float m_ReferenceResolution:Vector2f m_ScreenMatchMode:int m_MatchWidthOrHeight:float m_PhysicalUnit:int m_FallbackScreenDPI:float m_DefaultSpriteDPI:float m_DynamicPixelsPerUnit:float"},
        {"Selectable", scene.Add<Selectable>(),
         "m_Navigation:Navigation m_Transition:int m_Colors:ColorBlock m_SpriteState:SpriteState m_AnimationTriggers:AnimationTriggers m_Interactable:UInt8 m_TargetGraphic:PPtr<$Graphic>"},
        {"Button", scene.Add<Button>(),
         "m_Navigation:Navigation m_Transition:int m_Colors:ColorBlock m_SpriteState:SpriteState m_AnimationTriggers:AnimationTriggers m_Interactable:UInt8 m_TargetGraphic:PPtr<$Graphic> m_OnClick:Button/ButtonClickedEvent"},
        {"Toggle", scene.Add<Toggle>(),
         "m_Navigation:Navigation m_Transition:int m_Colors:ColorBlock m_SpriteState:SpriteState m_AnimationTriggers:AnimationTriggers m_Interactable:UInt8 m_TargetGraphic:PPtr<$Graphic> toggleTransition:int graphic:PPtr<$Graphic> m_Group:PPtr<$ToggleGroup> onValueChanged:Toggle/ToggleEvent m_IsOn:UInt8"},
        {"ToggleGroup", scene.Add<ToggleGroup>(),
         "m_AllowSwitchOff:UInt8"},
        {"Slider", scene.Add<Slider>(),
         "m_Navigation:Navigation m_Transition:int m_Colors:ColorBlock m_SpriteState:SpriteState m_AnimationTriggers:AnimationTriggers m_Interactable:UInt8 m_TargetGraphic:PPtr<$Graphic> m_FillRect:PPtr<$RectTransform> m_HandleRect:PPtr<$RectTransform> m_Direction:int m_MinValue:float m_MaxValue:float m_WholeNumbers:UInt8 m_Value:float m_OnValueChanged:Slider/SliderEvent"},
        {"Scrollbar", scene.Add<Scrollbar>(),
         "m_Navigation:Navigation m_Transition:int m_Colors:ColorBlock m_SpriteState:SpriteState m_AnimationTriggers:AnimationTriggers m_Interactable:UInt8 m_TargetGraphic:PPtr<$Graphic> m_HandleRect:PPtr<$RectTransform> m_Direction:int m_Value:float m_Size:float m_NumberOfSteps:int m_OnValueChanged:Scrollbar/ScrollEvent"},
        {"ScrollRect", scene.Add<ScrollRect>(),
         "m_Content:PPtr<$RectTransform> m_Horizontal:UInt8 m_Vertical:UInt8 m_MovementType:int m_Elasticity:float m_Inertia:UInt8 m_DecelerationRate:float m_ScrollSensitivity:float m_Viewport:PPtr<$RectTransform> m_HorizontalScrollbar:PPtr<$Scrollbar> m_VerticalScrollbar:PPtr<$Scrollbar> m_HorizontalScrollbarVisibility:int m_VerticalScrollbarVisibility:int m_HorizontalScrollbarSpacing:float m_VerticalScrollbarSpacing:float m_OnValueChanged:ScrollRect/ScrollRectEvent"},
        {"InputField", scene.Add<InputField>(),
         "m_Navigation:Navigation m_Transition:int m_Colors:ColorBlock m_SpriteState:SpriteState m_AnimationTriggers:AnimationTriggers m_Interactable:UInt8 m_TargetGraphic:PPtr<$Graphic> m_TextComponent:PPtr<$Text> m_Placeholder:PPtr<$Graphic> m_ContentType:int m_InputType:int m_AsteriskChar:UInt16 m_KeyboardType:int m_LineType:int m_HideMobileInput:UInt8 m_CharacterValidation:int m_CharacterLimit:int m_EndEdit:InputField/SubmitEvent m_OnValueChange:InputField/OnChangeEvent m_SelectionColor:ColorRGBA m_Text:string m_CaretBlinkRate:float"},
        {"Dropdown", scene.Add<Dropdown>(),
         "m_Navigation:Navigation m_Transition:int m_Colors:ColorBlock m_SpriteState:SpriteState m_AnimationTriggers:AnimationTriggers m_Interactable:UInt8 m_TargetGraphic:PPtr<$Graphic> m_Template:PPtr<$RectTransform> m_CaptionText:PPtr<$Text> m_CaptionImage:PPtr<$Image> m_ItemText:PPtr<$Text> m_ItemImage:PPtr<$Image> m_Value:int m_Options:Dropdown/OptionDataList m_OnValueChanged:Dropdown/DropdownEvent"},
    };
    for (const Case& c : cases)
    {
        const TreeSummary summary = SummariseTree(c.component);
        EXPECT_EQ(summary.rootType, "MonoBehaviour") << c.name;
        EXPECT_EQ(summary.rootVersion, 1) << c.name;
        EXPECT_EQ(summary.behaviourFields, "m_GameObject:PPtr<GameObject> m_Enabled:UInt8 m_Script:PPtr<MonoScript> m_Name:string")
            << c.name;
        EXPECT_EQ(summary.fields, c.fields) << c.name;
        EXPECT_EQ(summary.otherVersions, c.otherVersions) << c.name;
    }
}

// A layout group's padding is stored with its settings and read back into the fresh group's own
// offset (horizontal, vertical and grid groups share the field).
TEST(UISerialization, LayoutGroupPaddingAndSettingsReadBack)
{
    UITest::StartEngine();
    SerializationScene scene;
    Ref<VerticalLayoutGroup> vertical = scene.Add<VerticalLayoutGroup>();
    vertical->set_padding(System::New<RectOffset>(3, 5, 7, 11));
    vertical->set_spacing(4.5f);
    vertical->set_childAlignment(4);
    Ref<VerticalLayoutGroup> readVertical = RoundTrip(scene, vertical);
    Ref<RectOffset> padding = readVertical->get_padding();
    EXPECT_EQ(padding->get_left(), 3);
    EXPECT_EQ(padding->get_right(), 5);
    EXPECT_EQ(padding->get_top(), 7);
    EXPECT_EQ(padding->get_bottom(), 11);
    EXPECT_NE(padding.Get(), vertical->get_padding().Get());
    EXPECT_EQ(readVertical->get_spacing(), 4.5f);
    EXPECT_EQ(readVertical->get_childAlignment(), 4);

    Ref<GridLayoutGroup> grid = scene.Add<GridLayoutGroup>();
    grid->set_padding(System::New<RectOffset>(1, 2, 3, 4));
    grid->set_cellSize(Vector2{30, 20});
    Ref<GridLayoutGroup> readGrid = RoundTrip(scene, grid);
    EXPECT_EQ(readGrid->get_padding()->get_horizontal(), 3);
    EXPECT_EQ(readGrid->get_padding()->get_vertical(), 7);
    EXPECT_EQ(readGrid->get_cellSize().x, 30.0f);
    EXPECT_EQ(readGrid->get_cellSize().y, 20.0f);
}

TEST(UISerialization, GraphicAndWidgetSettingsReadBack)
{
    UITest::StartEngine();
    SerializationScene scene;
    Ref<Image> image = scene.Add<Image>();
    image->set_type(ImageType::Filled);
    image->set_fillAmount(0.25f);
    image->set_color(Color::Make(0.5f, 0.25f, 1.0f, 0.75f));
    Ref<Image> readImage = RoundTrip(scene, image);
    EXPECT_EQ(readImage->get_type(), ImageType::Filled);
    EXPECT_EQ(readImage->get_fillAmount(), 0.25f);
    EXPECT_EQ(readImage->get_color().g, 0.25f);

    Ref<Slider> slider = scene.Add<Slider>();
    slider->set_minimum(2.0f);
    slider->set_maximum(9.0f);
    slider->set_integersOnly(true);
    slider->set_value(5.0f);
    Ref<Slider> readSlider = RoundTrip(scene, slider);
    EXPECT_EQ(readSlider->get_minimum(), 2.0f);
    EXPECT_EQ(readSlider->get_maximum(), 9.0f);
    EXPECT_TRUE(readSlider->get_integersOnly());
    EXPECT_EQ(readSlider->get_value(), 5.0f);

    Ref<InputField> field = scene.Add<InputField>();
    field->set_characterLimit(12);
    field->set_text(System::String::New("stored"));
    Ref<InputField> readField = RoundTrip(scene, field);
    EXPECT_EQ(readField->get_characterLimit(), 12);
    EXPECT_EQ(readField->get_text()->ToUtf8(), "stored");
}

// A selectable's navigation, state colours and state sprites are stored with it.
TEST(UISerialization, SelectableNavigationColoursAndSpritesReadBack)
{
    UITest::StartEngine();
    SerializationScene scene;
    Ref<Button> button = scene.Add<Button>();
    Ref<Button> neighbour = scene.Add<Button>();
    NavigationSettings navigation = NavigationSettings::get_defaults();
    navigation.m_Mode = NavigationMode::Explicit;
    navigation.m_SelectOnDown = neighbour;
    button->set_navigation(navigation);
    StateColours colours = StateColours::get_defaults();
    colours.m_PressedColor = Color::Make(0.25f, 0.5f, 0.75f, 1.0f);
    colours.m_FadeDuration = 0.4f;
    button->set_colors(colours);
    StateSprites sprites{};
    sprites.m_PressedSprite = UITest::MakeSprite(8, 8, Rect::Make(0, 0, 8, 8));
    button->set_spriteState(sprites);

    // Object references are written as file and path IDs; within one scene they read back as the same objects.
    Ref<Button> read = RoundTrip(scene, button);
    EXPECT_EQ(read->get_navigation().m_Mode, NavigationMode::Explicit);
    EXPECT_EQ(read->get_navigation().m_SelectOnDown.Get(), neighbour.Get());
    EXPECT_EQ(read->get_colors().m_PressedColor.b, 0.75f);
    EXPECT_EQ(read->get_colors().m_FadeDuration, 0.4f);
    EXPECT_EQ(read->get_spriteState().m_PressedSprite.Get(), sprites.m_PressedSprite.Get());
}

// A click event stores its persistent listeners (target, method, mode, arguments, call state): a button
// read back calls the stored target's method when pressed, and an event without listeners stores none.
TEST(UISerialization, StoredClickListenersCallTheirTargetAfterReadBack)
{
    UITest::StartEngine();
    SerializationScene scene;
    Ref<Button> button = scene.Add<Button>();
    Ref<Button> target = scene.Add<Button>();
    int presses = 0;
    target->get_clickEvent()->AddListener(ZorvoEngine::ZorvoAction::New([&presses] { ++presses; }));
    Ref<ZorvoEngine::PersistentListener> stored = System::New<ZorvoEngine::PersistentListener>();
    stored->m_Target = target;
    stored->m_MethodName = System::String::New("Press");
    stored->m_Mode = ZorvoEngine::NoArgument;
    stored->m_CallState = 2;
    button->get_clickEvent()->PersistentEntries()->Add(stored);
    button->get_clickEvent()->MarkPersistentDirty();

    Ref<Button> read = RoundTrip(scene, button);
    ASSERT_EQ(read->get_clickEvent()->GetPersistentCount(), 1);
    EXPECT_EQ(read->get_clickEvent()->GetPersistentMethodName(0)->ToUtf8(), "Press");
    read->Press();
    EXPECT_EQ(presses, 1);

    Ref<Button> plain = RoundTrip(scene, target);
    EXPECT_EQ(plain->get_clickEvent()->GetPersistentCount(), 0);
}
