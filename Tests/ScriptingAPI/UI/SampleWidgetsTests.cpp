// The sample scene's widgets driven by touches as a player would: the button counts, the toggles
// stay one of three, the slider follows a drag, the drop-down list changes its choice, the
// buttons inside the scroll view answer taps and typed text is echoed.
#include "ScriptingAPI/Bindings/CanvasRendererBindings.h"
#include "ScriptingAPI/UI/DefaultControls.h"
#include "ScriptingAPI/UI/InputModules.h"
#include "Tests/ScriptingAPI/UI/UIEventTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"
#include "Tools/SampleData/SampleWidgets.h"

#include <gtest/gtest.h>

using namespace ZorvoEngine;
using namespace ZorvoEngine::UI;

namespace
{
namespace L = SampleWidgetLayout;
// The tests' screen is the reference size (960 x 540), so reference pixels are screen pixels; the
// layout measures down from the top, touches up from the bottom.
Vector2 ColumnPoint(float y, float dx = 0)
{
    return Vector2{L::kColumnX + dx, 540 - y};
}
} // namespace

TEST(UISampleWidgets, AnswerTouchesAsLaidOut)
{
    LogCapture log;
    SampleWidgetObjects objects = CreateSampleWidgets();
    ASSERT_TRUE(objects.canvas);
    UITest::Frames(3);

    // Selectables start in their normal tint, not black.
    Ref<System::Array<Ref<Button>>> buttons = objects.canvas->GetComponentsInSelfAndChildren<Button>(true);
    ASSERT_GT(buttons->GetLength(), 0);
    const Color tint = (*buttons)[0]->get_targetGraphic()->get_canvasRenderer()->GetColor();
    EXPECT_GT(tint.r, 0.9f);
    EXPECT_GT(tint.a, 0.9f);

    UITest::Tap(ColumnPoint(L::kButtonY).x, ColumnPoint(L::kButtonY).y);
    UITest::Tap(ColumnPoint(L::kButtonY, 50).x, ColumnPoint(L::kButtonY).y + 10);
    EXPECT_EQ(GetSampleWidgetState().clicks, 2);

    const Vector2 third = ColumnPoint(L::kToggleFirstY + 2 * L::kToggleStep, -L::kColumnWidth / 2 + 10);
    UITest::Tap(third.x, third.y);
    EXPECT_EQ(GetSampleWidgetState().checkedToggle, 2);

    // The drag takes the handle from the middle to the right end of the track.
    UITest::Drag(ColumnPoint(L::kSliderY), ColumnPoint(L::kSliderY, L::kColumnWidth / 2 + 20), 5);
    EXPECT_FLOAT_EQ(GetSampleWidgetState().sliderValue, 1.0f);

    // Open the list, then pick its second item (under the control's bottom edge).
    const Vector2 dropdown = ColumnPoint(L::kDropdownY);
    UITest::Tap(dropdown.x, dropdown.y);
    UITest::Frames(20);
    UITest::Tap(dropdown.x, dropdown.y - L::kDropdownHeight / 2 - 36);
    EXPECT_EQ(GetSampleWidgetState().dropdownIndex, 1);
    UITest::Frames(20);

    // The top item of the scroll view is under the view's top edge.
    UITest::Tap(960 - L::kScrollViewFromRight, 540 - (L::kScrollViewY - L::kScrollViewSize[1] / 2) - 20);
    EXPECT_EQ(GetSampleWidgetState().scrolledButtonClicks, 1);

    // Typing: keys come through the standalone module's selected-update pump (the touch module has
    // none), with the on-screen keyboard off; a click focuses the field. Tests have no built-in
    // font: the field's text takes a test font to be editable.
    InputField::SetOnScreenKeyboardEnabled(false);
    Ref<InputField> field = objects.canvas->GetComponentInSelfOrChildren<InputField>();
    field->get_textComponent()->set_font(UITest::MakeMonoFont());
    objects.eventSystem->GetComponent<TouchInputModule>()->set_enabled(false);
    objects.eventSystem->AddComponent<StandaloneInputModule>()->set_forceModuleActive(true);
    UITest::SetMousePosition(ColumnPoint(L::kInputFieldY).x, ColumnPoint(L::kInputFieldY).y);
    UITest::Frame();
    UITest::MouseButton(0, true);
    UITest::Frame();
    UITest::MouseButton(0, false);
    UITest::Frames(2);
    EXPECT_TRUE(field->get_isFocused());
    UITest::TypeText(u"Hi there");
    UITest::Frame();
    InputField::SetOnScreenKeyboardEnabled(true);
    EXPECT_EQ(GetSampleWidgetState().inputText, "Hi there");
    EXPECT_EQ(log.Size(), 0u) << (log.Size() ? log.Messages()[0] : std::string());

    UITest::DestroyNow(objects.canvas);
    UITest::DestroyNow(objects.eventSystem);
}
