#include "Game/UI/Misc/TabColoring.h"

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Data/Palette/ColourBytes.h"
#include "Platform/Managed/Exception.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Selectable.h"

namespace Game::TabColoring
{
using System::Ref;
using ZorvoEngine::Color;
using ZorvoEngine::UI::Graphic;

namespace
{

void Paint(const Ref<Graphic>& graphic, Color colour)
{
    if (!IsDead(graphic.Get()))
        graphic->set_color(colour);
}

void PaintButton(const Ref<ZorvoEngine::UI::Selectable>& button, Color colour)
{
    if (!IsDead(button.Get()))
        Paint(Ref<Graphic>(button->get_image().Get()), colour);
}

void ShowMarker(const Ref<ZorvoEngine::GameObject>& marker, bool shown)
{
    if (!IsDead(marker.Get()))
        marker->SetActive(shown);
}

void CheckIndex(size_t count, int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= count)
        System::ThrowIndexOutOfRangeException();
}
} // namespace

Color SelectedFirst() { return ColourFromBytes(245, 245, 245); }
Color SelectedSecond() { return ColourFromBytes(255, 232, 193); }
Color Unselected() { return ColourFromBytes(153, 153, 153); }

void SelectButtonTab(const std::vector<ButtonTab>& tabs, int32_t index)
{
    for (const ButtonTab& tab : tabs)
    {
        PaintButton(tab.button, Unselected());
        Paint(tab.label, Unselected());
    }
    CheckIndex(tabs.size(), index);
    PaintButton(tabs[static_cast<size_t>(index)].button, SelectedFirst());
    Paint(tabs[static_cast<size_t>(index)].label, SelectedSecond());
}

void SelectMarkerTab(const std::vector<MarkerTab>& tabs, int32_t index)
{
    for (const MarkerTab& tab : tabs)
    {
        Paint(tab.background, Unselected());
        Paint(tab.label, Unselected());
        ShowMarker(tab.marker, false);
    }
    CheckIndex(tabs.size(), index);
    const MarkerTab& selected = tabs[static_cast<size_t>(index)];
    Paint(selected.background, SelectedFirst());
    Paint(selected.label, SelectedSecond());
    ShowMarker(selected.marker, true);
}
} // namespace Game::TabColoring
