#pragma once
// The sample scene's widgets: an event system with the touch module, and on a scaled overlay canvas
// with a graphic raycaster, made by the controls factory: a button whose label counts its clicks, a
// group of three toggles, a slider that shows its value, a scroll view of 50 buttons, an input field
// whose text is echoed beside it and a drop-down list.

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
// The canvas places the widgets in reference pixels (960 x 540, lower left origin), scaled to the
// screen: the centre of each widget in reference pixels.
namespace SampleWidgetLayout
{
inline constexpr float kButton[2] = {140, 460};
inline constexpr float kSlider[2] = {140, 310};
inline constexpr float kSliderWidth = 200;
inline constexpr float kInputField[2] = {140, 250};
inline constexpr float kDropdown[2] = {140, 190};
inline constexpr float kToggleFirst[2] = {50, 405};
inline constexpr float kToggleStep = 25;
inline constexpr float kScrollView[2] = {420, 290};
} // namespace SampleWidgetLayout
