#pragma once
// The explorer's check of the words a window shows against the parts of the same window drawn after
// them: words are read whole, never under a button's back or an image that leaves a piece of them
// showing ("[Voic" beside a voice button laid over the rest). Like the other checks it knows nothing
// of the engine: the explorer reads the screen for it (ExploreCaptionWatch.h), and the tests feed it
// planted faults.

#include "Tools/GameSample/explorer/ExploreOrder.h"

#include <string>
#include <vector>

namespace GameExplore
{
// A text a window shows: its words and where its letters are laid out on the screen (their place in
// the window's drawing order with the rectangle).
struct ShownCaption
{
    std::string name, text;
    DrawnPart laidOut;
    // The shown image the words lie on (a button's back, a bubble), the nearest holding them; none
    // (no area) for words on nothing of their window.
    DrawnPart holder = {};
};
// Drawn under: a part of the window drawn after the words (order after theirs) that hides what is
// behind it (a shown image mostly opaque) must leave the letters alone: a control's back may not lie
// over more than a third of them, and any other image may not hide more than a third of them and
// leave the rest showing (one that hides them wholly stands in front of them, a box over its window).
// A part that hides the whole of what the words lie on hides them with it (tabs stacked one on
// another, the top one showing), which is no fault.
// The parts drawn after the words are given as the window's images, each with `control` when it is a
// control's own back. The fault in words ("drawn under: ..."), or empty.
std::string CaptionCovered(const std::vector<ShownCaption>& captions, const std::vector<DrawnPart>& images);
} // namespace GameExplore
