#pragma once
// The explorer's reading of a battle's floating texts for its check (ExploreFloats.h): the texts the
// battle window's popups show over its figures, and the shown controls of the windows in front of
// the battle, where they lie on the screen.

#include <string>

namespace GameExplore
{
// The check on the screen as it stands: the fault in words, or empty.
std::string FloatUnderInterfaceNow();
} // namespace GameExplore
