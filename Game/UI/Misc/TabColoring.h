#pragma once
// The shared look of a window's tab strip: the selected tab in two light colours, every other tab
// grey. Button tabs colour their button's image and their label; marker tabs colour a background
// and a label and show a marker on the selected tab only. The windows keep their tabs in their own
// records and hand the parts over; a missing part is skipped.

#include "Game/Foundation/EngineFwd.h"
#include "Platform/Managed/Object.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <cstdint>
#include <vector>

namespace Game::TabColoring
{
ZorvoEngine::Color SelectedFirst();  // 245, 245, 245, 255
ZorvoEngine::Color SelectedSecond(); // 255, 232, 193, 255
ZorvoEngine::Color Unselected();     // 153, 153, 153, 255

struct ButtonTab
{
    System::Ref<ZorvoEngine::UI::Selectable> button;
    System::Ref<ZorvoEngine::UI::Graphic> label;
};

struct MarkerTab
{
    System::Ref<ZorvoEngine::UI::Graphic> background;
    System::Ref<ZorvoEngine::GameObject> marker;
    System::Ref<ZorvoEngine::UI::Graphic> label;
};

// Every tab grey, then the selected one's button image and label in the selected colours; an
// index outside the tabs is the index error (after the greying).
void SelectButtonTab(const std::vector<ButtonTab>& tabs, int32_t index);
// Every tab grey with its marker hidden, then the selected one lit with its marker shown.
void SelectMarkerTab(const std::vector<MarkerTab>& tabs, int32_t index);

// The index of an enumeration value: its number, or (the second form) its low byte.
template<class E>
int32_t IndexOf(E value)
{
    return static_cast<int32_t>(value);
}
template<class E>
int32_t ByteIndexOf(E value)
{
    return static_cast<uint8_t>(static_cast<int64_t>(value));
}
} // namespace Game::TabColoring
