// The shared look of a control that takes no tap: switched off it is drawn faded; refusing it takes
// the tap and is drawn faded; the one chosen among several takes no tap and is drawn lit; a place that
// is no control for now takes no tap, is drawn as it is and is no button at all; and each form gives
// way to the next one the window asks for.
#include "Game/UI/Framework/UIControlLook.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace ZorvoEngine;
using System::Ref;

namespace
{
class ControlLookTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        canvas = UITest::MakeCanvas("LookCanvas");
        Ref<GameObject> object = UITest::MakeUIObject("Claim", canvas, Rect::Make(0, 0, 120, 40));
        object->AddComponent<UI::Image>();
        button = object->AddComponent<UI::Button>();
        button->get_clickEvent()->AddListener(ZorvoAction::New([this] { ++clicks; }));
    }
    void TearDown() override { UITest::DestroyNow(canvas); }
    bool Enabled() const { return BehaviourAPI::get_enabled(Ref<Behaviour>(button.Get())); }
    // Whether a press of the button acts.
    bool Acts()
    {
        const int32_t before = clicks;
        button->Press();
        return clicks != before;
    }

    Ref<GameObject> canvas;
    Ref<UI::Button> button;
    int32_t clicks = 0;
};
} // namespace

TEST_F(ControlLookTest, EachFormTakesTapsAndIsDrawnAsItSays)
{
    struct Case
    {
        const char* what;
        std::function<void(const Ref<UI::Selectable>&)> show;
        bool interactable, faded, enabled, acts;
        // Whether the look tells it is the one chosen (Ui::ShownChosen, what the explorer reads).
        bool chosen = false;
    };
    const Case cases[] = {
        {"switched off", [](const Ref<UI::Selectable>& c) { Game::Ui::SwitchControl(c, false); }, false, true, true, false},
        {"switched on again", [](const Ref<UI::Selectable>& c) { Game::Ui::SwitchControl(c, true); }, true, false, true, true},
        {"refusing: takes the tap, drawn faded", [](const Ref<UI::Selectable>& c) { Game::Ui::ShowRefusing(c, true); }, true, true, true, true},
        {"the tab chosen: no tap, lit", [](const Ref<UI::Selectable>& c) { Game::Ui::ShowChosen(c, true); }, false, false, true, false, true},
        {"another tab chosen", [](const Ref<UI::Selectable>& c) { Game::Ui::ShowChosen(c, false); }, true, false, true, true},
        {"switched off, then chosen: lit", [](const Ref<UI::Selectable>& c) {
             Game::Ui::SwitchControl(c, false);
             Game::Ui::ShowChosen(c, true);
         }, false, false, true, false, true},
        {"chosen, then switched off: faded, no longer chosen", [](const Ref<UI::Selectable>& c) { Game::Ui::SwitchControl(c, false); }, false, true, true, false},
        {"chosen, then refusing", [](const Ref<UI::Selectable>& c) {
             Game::Ui::ShowChosen(c, true);
             Game::Ui::ShowRefusing(c, true);
         }, true, true, true, true},
        {"an empty place: no control at all", [](const Ref<UI::Selectable>& c) { Game::Ui::ShowAsPlain(c, true); }, false, false, false, false},
        {"filled again: a control", [](const Ref<UI::Selectable>& c) { Game::Ui::ShowAsPlain(c, false); }, true, false, true, true},
    };
    for (const Case& c : cases)
    {
        c.show(Ref<UI::Selectable>(button.Get()));
        EXPECT_EQ(button->get_interactable(), c.interactable) << c.what;
        EXPECT_EQ(Game::Ui::LooksSwitchedOff(Ref<UI::Selectable>(button.Get())), c.faded) << c.what;
        EXPECT_EQ(Enabled(), c.enabled) << c.what;
        EXPECT_EQ(Game::Ui::ShownChosen(Ref<UI::Selectable>(button.Get())), c.chosen) << c.what;
        EXPECT_EQ(Acts(), c.acts) << c.what;
    }
}

// A caption or an icon finds the button it stands on; a part whose parent holds no button, a part at
// the top, and a part gone find none.
TEST_F(ControlLookTest, APartFindsTheButtonItStandsOn)
{
    Ref<GameObject> caption = UITest::MakeUIObject("Caption", button->get_gameObject(), Rect::Make(0, 0, 100, 30));
    Ref<UI::Image> captionImage = caption->AddComponent<UI::Image>();
    EXPECT_EQ(Game::Ui::ButtonOfPart(captionImage).Get(), button.Get());
    Ref<GameObject> inner = UITest::MakeUIObject("Inner", caption, Rect::Make(0, 0, 20, 20));
    EXPECT_FALSE(Game::Ui::ButtonOfPart(inner->AddComponent<UI::Image>()));
    EXPECT_FALSE(Game::Ui::ButtonOfPart(canvas->get_transform()));
    EXPECT_FALSE(Game::Ui::ButtonOfPart(Ref<Component>()));
    UITest::DestroyNow(caption);
    EXPECT_FALSE(Game::Ui::ButtonOfPart(captionImage));
}
