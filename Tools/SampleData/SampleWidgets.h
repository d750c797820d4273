#pragma once
// The sample scene's widgets: an event system with the touch module, and on a scaled overlay canvas
// with a graphic raycaster, made by the controls factory: a button whose label counts its clicks, a
// group of three toggles, a slider that shows its value, a scroll view of 50 buttons, an input field
// whose text is echoed above it and a drop-down list.

#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/DefaultControls.h"

#include <string>

struct SampleWidgetState
{
    int clicks = 0;
    float sliderValue = 0.0f;
    std::string inputText;
    int dropdownIndex = 0;
    int checkedToggle = 0;
    int scrolledButtonClicks = 0;
};

struct SampleWidgetObjects
{
    System::Ref<ZorvoEngine::GameObject> eventSystem;
    System::Ref<ZorvoEngine::GameObject> canvas;
};

// Makes the widgets in the open scene with the sprites given (white boxes where there are none);
// their texts use the built-in font when it is there. Gives nothing when the canvas classes are not
// registered.
SampleWidgetObjects CreateSampleWidgets(const ZorvoEngine::UI::DefaultControlSprites& sprites = {});
const SampleWidgetState& GetSampleWidgetState();
void ResetSampleWidgetState();
// The canvas places the widgets in reference pixels (960 x 540, scaled to the screen): a column
// measured from the top left corner (x right, y down), clear of the sample scene's other pictures,
// and the scroll view measured from the top right corner (x left, y down). Each value is the
// widget's centre.
namespace SampleWidgetLayout
{
inline constexpr float kColumnX = 230;
inline constexpr float kColumnWidth = 140;
inline constexpr float kButtonY = 28;
inline constexpr float kToggleFirstY = 62;
inline constexpr float kToggleStep = 26;
// Labels of 16-point text need about 19 pixels of height, or the line is not drawn at all: the
// toggles' labels, and the texts that the input field, the drop-down's caption and its list rows
// hold within their boxes' margins (13 pixels of the field and the caption, 3 of a row).
inline constexpr float kToggleHeight = 24;
inline constexpr float kSliderLabelY = 143;
inline constexpr float kSliderY = 166;
inline constexpr float kInputLabelY = 194;
inline constexpr float kInputFieldY = 224;
inline constexpr float kInputFieldHeight = 34;
inline constexpr float kDropdownY = 264;
inline constexpr float kDropdownHeight = 34;
inline constexpr float kDropdownRowHeight = 24;
inline constexpr float kScrollViewFromRight = 75;
inline constexpr float kScrollViewY = 250;
inline constexpr float kScrollViewSize[2] = {130, 200};
} // namespace SampleWidgetLayout
