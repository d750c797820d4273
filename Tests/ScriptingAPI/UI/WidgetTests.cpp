// Widgets driven by touches through the event system and a graphic raycaster: the button, the
// selectable's states and tints, toggles and toggle groups.
#include "ScriptingAPI/Bindings/CanvasRendererBindings.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/ScrollRect.h"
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

namespace
{
// A vertical scroll view 200 x 400 at (100, 100) whose content, 1000 high, is anchored at the top.
struct ScrollParts
{
    Ref<ScrollRect> scroll;
    Ref<RectTransform> content;
};

ScrollParts MakeScrollView(WidgetScene& scene)
{
    ScrollParts parts;
    Ref<GameObject> root = MakeUIObject("Scroll View", scene.canvas, Rect::Make(100, 100, 200, 400));
    root->AddComponent<Image>();
    Ref<GameObject> content = MakeUIObject("Content", root, Rect::Make(0, 0, 200, 1000));
    Ref<RectTransform> rect = UITest::RectOf(content);
    rect->set_anchorMin(Vector2{0, 1});
    rect->set_anchorMax(Vector2{0, 1});
    rect->set_pivot(Vector2{0, 1});
    rect->set_anchoredPosition(Vector2{0, 0});
    parts.scroll = root->AddComponent<ScrollRect>();
    parts.scroll->set_content(rect);
    parts.scroll->set_horizontal(false);
    parts.content = rect;
    return parts;
}
} // namespace

TEST(UIScrollRect, ElasticDragInertiaAndWheel)
{
    WidgetScene scene;
    ScrollParts parts = MakeScrollView(scene);
    UITest::Frame();
    EXPECT_NEAR(parts.scroll->get_verticalNormalizedPosition(), 1.0f, 1e-4f);
    // Dragged down past the top edge: the drag starts at the first step past the threshold (275),
    // so 75 units of travel past the edge show as the rubber band's 37.39.
    UITest::Frame({{0, 200, 300, 0}});
    for (int i = 1; i <= 4; ++i)
        UITest::Frame({{0, 200, 300.0f - 25.0f * float(i), 1}});
    EXPECT_NEAR(parts.content->get_anchoredPosition().y, -ScrollRect::ElasticOffset(75, 400), 0.05f);
    EXPECT_NEAR(ScrollRect::ElasticOffset(75, 400), 37.39f, 0.01f);
    UITest::Frame({{0, 200, 200, 3}});
    UITest::Frames(60);
    // Sprung back to the edge.
    EXPECT_NEAR(parts.content->get_anchoredPosition().y, 0.0f, 0.5f);

    // A fling upwards keeps moving after release and slows down.
    UITest::Frame({{0, 200, 200, 0}});
    for (int i = 1; i <= 5; ++i)
        UITest::Frame({{0, 200, 200.0f + 20.0f * float(i), 1}});
    UITest::Frame({{0, 200, 300, 3}});
    const float released = parts.content->get_anchoredPosition().y;
    const float speed = parts.scroll->get_velocity().y;
    EXPECT_GT(speed, 100.0f);
    UITest::Frames(10);
    EXPECT_GT(parts.content->get_anchoredPosition().y, released);
    EXPECT_LT(parts.scroll->get_velocity().y, speed);

    // A frame without time leaves the velocity alone.
    parts.scroll->StopMotion();
    UITest::Frame({}, 0.0);
    EXPECT_EQ(parts.scroll->get_velocity(), (Vector2{0, 0}));

    // The normalized position moves the content; the same value again moves nothing.
    parts.scroll->set_verticalNormalizedPosition(0.0f);
    EXPECT_NEAR(parts.content->get_anchoredPosition().y, 600.0f, 0.05f);
    parts.scroll->set_verticalNormalizedPosition(parts.scroll->get_verticalNormalizedPosition());
    EXPECT_NEAR(parts.content->get_anchoredPosition().y, 600.0f, 0.05f);
    EXPECT_NEAR(ScrollRect::ElasticOffset(100, 400), 48.348f, 0.01f);
}
