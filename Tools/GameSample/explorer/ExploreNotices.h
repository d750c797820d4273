#pragma once
// The explorer's check of the notices in front (docs/game-sample-walk.md, "The explorer"): a tip
// that comes up stands clear of the controls of the windows that take taps, so that it hides no
// button a person is to tap next. Like the other checks it knows nothing of the engine: the explorer
// reads the screen for it, and the tests feed it planted faults.

#include "Tools/GameSample/explorer/ExploreOrder.h"

#include <string>
#include <vector>

namespace GameExplore
{
// Notice over a control: a shown tip (its words and where it lies) over a control of a window that
// takes taps (its key and where it lies). The fault in words ("a notice over a control: ..."), or
// empty. An overlap of an edge (a few pixels) is none.
std::string NoticeOverControl(const std::vector<DrawnPart>& tips, const std::vector<DrawnPart>& controls);
// The first of the parts that shares more than an edge (a few pixels) with one of the controls, and
// that control; false when none does.
bool FirstOverControl(const std::vector<DrawnPart>& parts, const std::vector<DrawnPart>& controls, const DrawnPart*& part,
                      const DrawnPart*& control);
} // namespace GameExplore
