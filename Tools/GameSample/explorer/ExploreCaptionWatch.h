#pragma once
// The explorer's reading of a shown window for the check of ExploreCaptions.h: the words it shows,
// where their letters are laid out on the screen, and its shown images, each in the window's drawing
// order, the rows of its lists among them; what a list's edges cut off is left out, and so are a
// battle's floating texts, which the check of floating texts judges.

#include "Game/Foundation/EngineFwd.h"
#include "Platform/Managed/Object.h"

#include <cstdint>
#include <string>

namespace GameExplore
{
struct DrawnPart;
// The check on the window as it stands: the fault in words, or empty.
std::string CaptionCoveredIn(int32_t window, const System::Ref<ZorvoEngine::GameObject>& root);
// A part's box on the screen cut to the edges of the lists it lies in (their masks, up to the
// root); false when nothing of it shows.
bool CutToListEdges(const System::Ref<ZorvoEngine::Transform>& part, DrawnPart& box);
} // namespace GameExplore
