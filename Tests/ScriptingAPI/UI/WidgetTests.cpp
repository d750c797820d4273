// Widgets driven by touches through the event system and a graphic raycaster: the button, the
// selectable's states and tints, toggles and toggle groups.
#include "ScriptingAPI/Bindings/CanvasRendererBindings.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Scrollbar.h"
#include "ScriptingAPI/UI/InputModules.h"
#include "ScriptingAPI/UI/Raycasters.h"
#include "Tests/ScriptingAPI/UI/UIEventTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZorvoEngine;
using namespace ZorvoEngine::UI;
using System::String;
using UITest::MakeUIObject;

namespace
{
// An overlay canvas with a graphic raycaster, and an event system with the touch module.
struct WidgetScene
{
    Ref<GameObject> canvas = UITest::MakeCanvas("Canvas");
    Ref<GameObject> system = System::New<GameObject>(String::New("EventSystem"));
    WidgetScene()
    {
        canvas->AddComponent<GraphicRaycaster>();
        system->AddComponent<EventSystem>();
        system->AddComponent<TouchInputModule>();
        // The first touch activates the module; from then on touches are processed.
        UITest::Frame({{9, 900, 500, 0}});
        UITest::Frame({{9, 900, 500, 3}});
    }
    ~WidgetScene()
    {
        UITest::DestroyNow(canvas);
        UITest::DestroyNow(system);
    }
    template<class T>
    Ref<T> Widget(const char* name, Rect rect)
    {
        Ref<GameObject> go = MakeUIObject(name, canvas, rect);
        go->AddComponent<Image>();
        return go->AddComponent<T>();
    }
};

Color RendererColour(const Ref<Selectable>& selectable)
{
    return selectable->get_targetGraphic()->get_canvasRenderer()->GetColor();
}
} // namespace

TEST(UIButton, ATapEntersPressesReleasesAndClicksOnce)
{
    WidgetScene scene;
    Ref<Button> button = scene.Widget<Button>("Button", Rect::Make(100, 100, 200, 80));
    int clicks = 0;
    button->get_clickEvent()->AddListener(ZorvoAction::New([&clicks] { ++clicks; }));
    UITest::Frame();
    UITest::Frame({{0, 150, 120, 0}});
    EXPECT_EQ(button->get_currentState(), VisualState::Pressed);
    EXPECT_TRUE(button->get_isPointerInside());
    // The pressed tint fades in over the fade duration.
    UITest::Frames(10);
    const Color pressed = StateColours::get_defaults().m_PressedColor;
    EXPECT_NEAR(RendererColour(button).r, pressed.r, 1e-4f);
    UITest::Frame({{0, 150, 120, 3}});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->get_isPointerDown());
    EXPECT_EQ(EventSystem::get_current()->get_selectedGameObject().Get(), button->get_gameObject().Get());

    // Not interactable: disabled tint, no click.
    button->set_interactable(false);
    UITest::Frames(10);
    EXPECT_NEAR(RendererColour(button).a, StateColours::get_defaults().m_DisabledColor.a, 1e-4f);
    UITest::Tap(150, 120);
    EXPECT_EQ(clicks, 1);

    // A tap elsewhere clears the selection.
    button->set_interactable(true);
    UITest::Tap(800, 400);
    EXPECT_EQ(EventSystem::get_current()->get_selectedGameObject().Get(), nullptr);
}

TEST(UISelectable, StatesAndTintRules)
{
    WidgetScene scene;
    Ref<Button> button = scene.Widget<Button>("Button", Rect::Make(100, 100, 200, 80));
    UITest::Frame();
    // Pressed here, moved off: highlighted while it holds the press; back over it: pressed again.
    UITest::Frame({{0, 150, 120, 0}});
    UITest::Frame({{0, 600, 120, 1}});
    EXPECT_TRUE(button->get_isPointerDown());
    EXPECT_FALSE(button->get_isPointerInside());
    EXPECT_EQ(button->get_currentState(), VisualState::Highlighted);
    UITest::Frame({{0, 150, 120, 1}});
    EXPECT_EQ(button->get_currentState(), VisualState::Pressed);
    UITest::Frame({{0, 150, 120, 3}});

    // The multiplier is applied without clamping.
    StateColours colours = button->get_colors();
    colours.m_ColorMultiplier = 2;
    colours.m_HighlightedColor = Color::Make(0.5f, 0.5f, 0.5f, 1);
    colours.m_FadeDuration = 0;
    button->set_colors(colours);
    button->ApplyVisualState(VisualState::Highlighted, true);
    UITest::Frame();
    EXPECT_EQ(RendererColour(button).a, 2.0f);
    // Clearing fades to white at once, not to the normal colour.
    colours.m_NormalColor = Color::Make(1, 0, 0, 1);
    button->set_colors(colours);
    button->ClearVisualState();
    UITest::Frame();
    EXPECT_EQ(RendererColour(button).g, 1.0f);
}

TEST(UISelectable, AutomaticNavigationPicksTheNearestAhead)
{
    WidgetScene scene;
    Ref<Button> left = scene.Widget<Button>("Left", Rect::Make(0, 100, 100, 50));
    Ref<Button> right = scene.Widget<Button>("Right", Rect::Make(300, 100, 100, 50));
    Ref<Button> far = scene.Widget<Button>("Far", Rect::Make(700, 100, 100, 50));
    EXPECT_EQ(left->TargetOnRight().Get(), right.Get());
    EXPECT_EQ(right->TargetOnLeft().Get(), left.Get());
    EXPECT_EQ(left->TargetOnUp().Get(), nullptr);
    NavigationSettings explicitOnly = NavigationSettings::get_defaults();
    explicitOnly.m_Mode = NavigationMode::Explicit;
    left->set_navigation(explicitOnly);
    EXPECT_EQ(left->TargetOnRight().Get(), nullptr);
    (void)far;
}

TEST(UIToggle, GroupsKeepOneOn)
{
    WidgetScene scene;
    Ref<GameObject> groupObject = MakeUIObject("Group", scene.canvas, Rect::Make(0, 0, 10, 10));
    Ref<ToggleGroup> group = groupObject->AddComponent<ToggleGroup>();
    Ref<Toggle> a = scene.Widget<Toggle>("A", Rect::Make(0, 0, 50, 50));
    Ref<Toggle> b = scene.Widget<Toggle>("B", Rect::Make(100, 0, 50, 50));
    std::vector<std::string> events;
    auto listen = [&events](const Ref<Toggle>& t, const char* name) {
        std::string n = name;
        t->get_valueChanged()->AddListener(System::Action<bool>::New([&events, n](bool on) {
            events.push_back(n + (on ? ":on" : ":off"));
        }));
    };
    listen(a, "A");
    listen(b, "B");
    a->set_group(group);
    b->set_group(group);
    a->set_checked(true);
    events.clear();
    b->set_checked(true);
    EXPECT_EQ(events, (std::vector<std::string>{"A:off", "B:on"}));
    // The only one on cannot be switched off while all-off is not allowed.
    events.clear();
    b->set_checked(false);
    EXPECT_TRUE(b->get_checked());
    EXPECT_EQ(events, (std::vector<std::string>{"B:on"}));
    group->UncheckAll();
    EXPECT_FALSE(a->get_checked() || b->get_checked());
    EXPECT_FALSE(group->get_allowAllOff());

    // A tap flips a toggle.
    UITest::Frame();
    UITest::Tap(120, 20);
    EXPECT_TRUE(b->get_checked());
    LogCapture log;
    Ref<Toggle> stranger = scene.Widget<Toggle>("Stranger", Rect::Make(400, 0, 50, 50));
    EXPECT_THROW(group->ToggleTurnedOn(stranger), System::ManagedException);
}

namespace
{
// A horizontal slider of the given rect with a fill area, a fill and a handle area with a handle.
struct SliderParts
{
    Ref<Slider> slider;
    Ref<RectTransform> fill, handle;
};

SliderParts MakeSlider(WidgetScene& scene, Rect rect)
{
    SliderParts parts;
    Ref<GameObject> root = MakeUIObject("Slider", scene.canvas, rect);
    root->AddComponent<Image>(); // the background the track's touches land on
    Ref<GameObject> fillArea = MakeUIObject("Fill Area", root, Rect::Make(0, 0, rect.m_Width, rect.m_Height));
    Ref<GameObject> fill = MakeUIObject("Fill", fillArea, Rect::Make(0, 0, 0, 0));
    fill->AddComponent<Image>();
    Ref<GameObject> handleArea = MakeUIObject("Handle Slide Area", root, Rect::Make(0, 0, rect.m_Width, rect.m_Height));
    Ref<GameObject> handle = MakeUIObject("Handle", handleArea, Rect::Make(0, 0, 20, 0));
    handle->AddComponent<Image>();
    parts.slider = root->AddComponent<Slider>();
    parts.fill = UITest::RectOf(fill);
    parts.handle = UITest::RectOf(handle);
    parts.slider->set_fillRectTransform(parts.fill);
    parts.slider->set_handleRectTransform(parts.handle);
    parts.slider->set_targetGraphic(handle->GetComponent<Image>());
    return parts;
}
} // namespace

TEST(UISlider, ValuesStepsAnchorsAndDrags)
{
    WidgetScene scene;
    SliderParts parts = MakeSlider(scene, Rect::Make(100, 100, 400, 20));
    Ref<Slider> slider = parts.slider;
    std::vector<float> events;
    slider->get_valueChanged()->AddListener(System::Action<float>::New([&events](float v) { events.push_back(v); }));
    slider->set_maximum(10);
    slider->set_integersOnly(true);
    struct Case
    {
        float set, stored;
    };
    for (const Case& c : {Case{2.5f, 2}, Case{3.5f, 4}, Case{12, 10}, Case{12, 10}})
    {
        slider->set_value(c.set);
        EXPECT_EQ(slider->get_value(), c.stored) << c.set;
    }
    EXPECT_EQ(events, (std::vector<float>{2, 4, 10}));
    slider->set_value(NAN);
    EXPECT_EQ(slider->get_value(), 10.0f);
    slider->set_integersOnly(false);
    slider->set_value(2);
    events.clear();
    slider->set_minimum(5);
    EXPECT_EQ(events, (std::vector<float>{5}));

    slider->set_minimum(0);
    slider->set_direction(SliderDirection::RightToLeft);
    slider->set_value(2.5f);
    EXPECT_NEAR(parts.fill->get_anchorMin().x, 0.75f, 1e-5f);
    EXPECT_EQ(parts.fill->get_anchorMax().x, 1.0f);
    EXPECT_NEAR(parts.handle->get_anchorMin().x, 0.75f, 1e-5f);

    // A tap on the track moves the value there; a drag follows the finger.
    slider->set_direction(SliderDirection::LeftToRight);
    UITest::Frame();
    UITest::Tap(400, 110);
    EXPECT_NEAR(slider->get_value(), 7.5f, 0.05f);
    UITest::Drag(Vector2{400, 110}, Vector2{200, 110}, 4);
    EXPECT_NEAR(slider->get_value(), 2.5f, 0.05f);
}

TEST(UIScrollbar, StepsHandleAndPaging)
{
    WidgetScene scene;
    Ref<GameObject> root = MakeUIObject("Scrollbar", scene.canvas, Rect::Make(100, 100, 400, 20));
    root->AddComponent<Image>();
    Ref<GameObject> area = MakeUIObject("Sliding Area", root, Rect::Make(0, 0, 400, 20));
    Ref<GameObject> handle = MakeUIObject("Handle", area, Rect::Make(0, 0, 0, 0));
    handle->AddComponent<Image>();
    Ref<Scrollbar> bar = root->AddComponent<Scrollbar>();
    bar->set_handleRect(UITest::RectOf(handle));
    bar->set_numberOfSteps(5);
    bar->set_value(0.3f);
    EXPECT_EQ(bar->get_value(), 0.25f);
    bar->set_value(0.375f);
    EXPECT_EQ(bar->get_value(), 0.5f);
    bar->set_numberOfSteps(0);
    EXPECT_NEAR(bar->get_keyStep(), 0.1f, 1e-6f);
    bar->set_value(0.25f);
    EXPECT_NEAR(UITest::RectOf(handle)->get_anchorMin().x, 0.2f, 1e-5f);
    EXPECT_NEAR(UITest::RectOf(handle)->get_anchorMax().x, 0.4f, 1e-5f);
    bar->set_direction(SliderDirection::RightToLeft);
    EXPECT_NEAR(UITest::RectOf(handle)->get_anchorMin().x, 0.6f, 1e-5f);
    bar->set_direction(SliderDirection::LeftToRight);

    // Held on the track right of the handle: pages by one size per frame towards the finger.
    bar->set_size(0.25f);
    bar->set_value(0);
    UITest::Frame();
    UITest::Frame({{0, 480, 110, 0}});
    UITest::Frame({{0, 480, 110, 2}});
    UITest::Frame({{0, 480, 110, 2}});
    EXPECT_GE(bar->get_value(), 0.5f);
    UITest::Frames(0);
    UITest::Frame({{0, 480, 110, 3}});
    UITest::Frames(6);
    EXPECT_EQ(bar->get_value(), 1.0f);
    bar->set_size(NAN);
    EXPECT_EQ(bar->get_size(), 0.25f);
}
