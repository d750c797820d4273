#pragma once
// The game UI of the sample content (described in Tools/SampleData/Content/gameui.json), written into a
// data file: the prefabs of the message box
// (window 1, its plain layout), the notice window (window 5: tips, marquee, banner, panel), window
// 52's curtain, window 65's fade, the sample window (window 960) and the developer window (window 999,
// its effect step panel), their sprites and one sprite atlas holding them. Each prefab and the atlas
// is a Resources entry under "ui/sample/": "wn001", "wn005", "wn052", "wn065", "wn960", "wn999" and
// "sampleatlas"; so are the widget canvas's check mark and drop-down arrow, "checkmark" and
// "dropdownarrow". Texts use the engine's built-in font.

#include <cstdint>
#include <string>
#include <vector>

class SerializedFileWriter;

struct SampleGameUiEntry
{
    std::string path;   // the Resources path, lower case
    int64_t localID = 0; // the prefab's root game object, or the atlas
};

// The Resources folder of the sample's windows and atlas, and the atlas's name in it.
inline constexpr char kSampleGameUiFolder[] = "UI/Sample";
inline constexpr char kSampleGameUiAtlas[] = "SampleAtlas";
// The sample atlas's sprites, by name.
inline constexpr char kSampleGameUiPanelSprite[] = "sample_panel";
inline constexpr char kSampleGameUiButtonSprite[] = "sample_button";
// The widget canvas's sprites, by their Resources names in the folder.
inline constexpr char kSampleWidgetCheckmark[] = "Checkmark";
inline constexpr char kSampleWidgetDropdownArrow[] = "DropdownArrow";

// Adds the objects from firstLocalID on (taking at most 1000 IDs); builtinResourcesFile is the
// file's external index of the engine's built-in resources (the font). Answers the entries (none,
// with the reason on the error output, when the description does not build).
std::vector<SampleGameUiEntry> AddSampleGameUi(SerializedFileWriter& writer, int64_t firstLocalID, int32_t builtinResourcesFile);
using SampleGameUiWriter = std::vector<SampleGameUiEntry> (*)(SerializedFileWriter&, int64_t, int32_t);
