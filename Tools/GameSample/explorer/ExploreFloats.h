#pragma once
// The explorer's check of a battle's floating texts (docs/game-sample-walk.md, "The explorer"): a
// number or word rising over a figure stays clear of the interface in front of the battle (the
// chat's button and line, the bars beside it), never drawn under one of its controls. Like the other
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
} // namespace GameExplore
