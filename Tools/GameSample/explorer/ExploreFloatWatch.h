#pragma once
// The explorer's reading of the screen for the checks of ExploreFloats.h: the texts the battle
// window's popups show over its figures and the shown controls of the windows in front of the battle;
// the world map's labels and figures and its shown detail panels; where they lie on the screen.

#include <string>

namespace GameExplore
{
// The check on the screen as it stands: the fault in words, or empty.
std::string FloatUnderInterfaceNow();
// The map's check on the screen as it stands (the world map's labels and figures against its shown
// detail panels): the fault in words, or empty.
std::string MapLabelUnderPanelNow();
} // namespace GameExplore
