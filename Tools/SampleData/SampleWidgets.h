#pragma once
// The sample scene's widgets: an event system with the touch module, and on a scaled overlay canvas
// with a graphic raycaster, made by the controls factory: a button whose label counts its clicks, a
// group of three toggles, a slider that shows its value, a scroll view of 50 buttons, an input field
// whose text is echoed above it and a drop-down list.

#include "ScriptingAPI/Core/GameObject.h"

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

// Makes the widgets in the open scene; their texts use the built-in font when it is there. Gives
// nothing when the canvas classes are not registered.
SampleWidgetObjects CreateSampleWidgets();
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
// Labels of 16-point text need about 19 pixels of height, or the line is cut.
inline constexpr float kToggleHeight = 24;
inline constexpr float kSliderLabelY = 143;
inline constexpr float kSliderY = 166;
inline constexpr float kInputLabelY = 197;
inline constexpr float kInputFieldY = 222;
inline constexpr float kDropdownY = 260;
inline constexpr float kDropdownHeight = 30;
inline constexpr float kScrollViewFromRight = 75;
inline constexpr float kScrollViewY = 250;
inline constexpr float kScrollViewSize[2] = {130, 200};
} // namespace SampleWidgetLayout
