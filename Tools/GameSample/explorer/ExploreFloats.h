#pragma once
// The explorer's checks of what the interface must leave in sight (docs/game-sample-walk.md, "The
// explorer"): a battle's number or word rising over a figure stays clear of the interface in front of
// the battle (the chat's button and line, the bars beside it), never drawn under one of its controls;
// a map's labels and figures stay clear of the map's own panels; the home map's figures and the labels
// over their heads stay clear of the main window's controls. Like the other
// checks it knows nothing of the engine: the explorer reads the screen for it, and the tests feed it
// planted faults.

#include "Tools/GameSample/explorer/ExploreOrder.h"

#include <string>
#include <vector>

namespace GameExplore
{
// Floating text under the interface: a shown floating text (its words and where it lies) that shares
// more than an edge with a control of a window in front of the battle (its key and where it lies).
// The fault in words ("a floating text under the interface: ..."), or empty.
std::string FloatUnderInterface(const std::vector<DrawnPart>& texts, const std::vector<DrawnPart>& controls);
// A map's label or figure under the interface: a shown label or figure of the world map (a place's
// picture, name or label, the marker) that shares more than an edge with one of the map's detail
// panels, whether a tap opened it or it came up by itself as the map showed again. The fault in
// words ("a map label under a panel: ..."), or empty.
std::string MapLabelUnderPanel(const std::vector<DrawnPart>& labels, const std::vector<DrawnPart>& panels);

// A figure of the home map (a scene unit, the player's lord, another player) or a row of the label
// over its head (its name, title, sub-title, bubble, bar) where it lies on the screen, and whether it
// stands still: neither it nor the view over the map moved since the last look.
struct HomeFigurePart
{
    DrawnPart part;
    bool still = true;
};
// A home-map figure under the interface: a figure or a row of its head label, standing still, that
// shares more than an edge (a few pixels) with a control of the main window or of a window beside it
// that takes taps (the chat's line), so that the button is drawn over it and a tap meant for the
// figure lands on the button. A part that moves (the figure walking, the view scrolling after it)
// passes under the buttons for a moment: no fault. The fault in words ("a map figure under the
// interface: ..."), or empty.
std::string HomeFigureUnderInterface(const std::vector<HomeFigurePart>& parts, const std::vector<DrawnPart>& controls);
} // namespace GameExplore
