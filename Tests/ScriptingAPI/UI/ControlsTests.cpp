// The controls factory's trees and the drop-down list opened, chosen from and closed by touches.
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/UI/DefaultControls.h"
#include "ScriptingAPI/UI/InputModules.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

using namespace ZorvoEngine;
using namespace ZorvoEngine::UI;
using System::String;

namespace
{
struct ControlsScene
{
    Ref<GameObject> canvas = UITest::MakeCanvas("Canvas");
    Ref<GameObject> system = System::New<GameObject>(String::New("EventSystem"));
    ControlsScene()
    {
        canvas->AddComponent<GraphicRaycaster>();
        system->AddComponent<EventSystem>();
        system->AddComponent<TouchInputModule>();
        UITest::Frame({{9, 950, 530, 0}});
        UITest::Frame({{9, 950, 530, 3}});
    }
    ~ControlsScene()
    {
        UITest::DestroyNow(canvas);
        UITest::DestroyNow(system);
    }
    // Puts the control's lower left corner at (x, y) of the canvas.
    void Place(const Ref<GameObject>& control, float x, float y)
    {
        DefaultControlFactory::AttachTo(control, canvas);
        Ref<RectTransform> rect = UITest::RectOf(control);
        rect->set_anchorMin(Vector2{0, 0});
        rect->set_anchorMax(Vector2{0, 0});
        rect->set_pivot(Vector2{0, 0});
        rect->set_anchoredPosition(Vector2{x, y});
    }
};
} // namespace

TEST(UIControls, EveryBuilderGivesAnActiveRootWithoutParent)
{
    DefaultControlSprites sprites;
    using Builder = Ref<GameObject> (*)(const DefaultControlSprites&);
    const Builder builders[] = {&DefaultControlFactory::BuildPanel,     &DefaultControlFactory::BuildButton,
                                &DefaultControlFactory::BuildText,      &DefaultControlFactory::BuildImage,
                                &DefaultControlFactory::BuildRawImage,  &DefaultControlFactory::BuildSlider,
                                &DefaultControlFactory::BuildScrollbar, &DefaultControlFactory::BuildToggle,
                                &DefaultControlFactory::BuildInputField, &DefaultControlFactory::BuildDropdown,
                                &DefaultControlFactory::BuildScrollView};
    for (Builder build : builders)
    {
        Ref<GameObject> root = build(sprites);
        SCOPED_TRACE(root->get_name()->ToUtf8());
        EXPECT_TRUE(root->get_activeSelf());
        EXPECT_EQ(root->get_transform()->get_parent().GetObject(), nullptr);
        UITest::DestroyNow(root);
    }
    Ref<GameObject> toggle = DefaultControlFactory::BuildToggle(sprites);
    EXPECT_TRUE(toggle->GetComponent<Toggle>()->get_checked());
    UITest::DestroyNow(toggle);
    Ref<GameObject> image = DefaultControlFactory::BuildImage(sprites);
    EXPECT_EQ(UITest::RectOf(image)->get_sizeDelta(), (Vector2{100, 100}));
    UITest::DestroyNow(image);

    // Children take their parent's layer down their subtree.
    Ref<GameObject> parent = DefaultControlFactory::MakeRoot("Layered", Vector2{1, 1});
    parent->set_layer(5);
    Ref<GameObject> button = DefaultControlFactory::BuildButton(sprites);
    DefaultControlFactory::AttachTo(button, parent);
    EXPECT_EQ(button->get_transform()->GetChild(0)->get_gameObject()->get_layer(), 5);
    UITest::DestroyNow(parent);
}

TEST(UIDropdown, OpensChoosesAndCloses)
{
    ControlsScene scene;
    Ref<GameObject> root = DefaultControlFactory::BuildDropdown(DefaultControlSprites{});
    scene.Place(root, 300, 300);
    Ref<Dropdown> dropdown = root->GetComponent<Dropdown>();
    EXPECT_EQ(dropdown->get_selectedIndex(), 0);
    EXPECT_EQ(dropdown->get_captionLabel()->get_text()->ToUtf8(), "Option A");
    std::vector<int32_t> events;
    dropdown->get_valueChanged()->AddListener(System::Action<int32_t>::New([&events](int32_t i) { events.push_back(i); }));
    UITest::Frame();

    LogCapture log;
    UITest::Tap(380, 315);
    ASSERT_TRUE(dropdown->ListInstance());
    ASSERT_TRUE(dropdown->Blocker());
    EXPECT_EQ(dropdown->ListItems()->get_Count(), 3);
    EXPECT_TRUE((*dropdown->ListItems())[0]->m_Toggle->get_checked());
    EXPECT_EQ(log.Size(), 0u) << (log.Size() ? log.Messages()[0] : std::string());
    UITest::Frames(20);

    // The items stack down from the top of the list, 20 each, under the dropdown (its bottom at 300).
    UITest::Tap(380, 300 - 2 - 4 - 20 - 10);
    EXPECT_EQ(events, (std::vector<int32_t>{1}));
    EXPECT_EQ(dropdown->get_captionLabel()->get_text()->ToUtf8(), "Option B");
    // Reopening within the fade-out does nothing; afterwards it opens again.
    UITest::Tap(380, 315);
    UITest::Frames(20);
    UITest::Tap(380, 315);
    ASSERT_TRUE(dropdown->ListInstance());
    UITest::Frames(20);
    // A tap on the blocker closes without a change.
    UITest::Tap(900, 500);
    EXPECT_FALSE(dropdown->Blocker());
    EXPECT_EQ(events, (std::vector<int32_t>{1}));
    UITest::Frames(20);
    EXPECT_FALSE(dropdown->ListInstance());

    dropdown->set_selectedIndex(7);
    EXPECT_EQ(dropdown->get_selectedIndex(), 2);
}
