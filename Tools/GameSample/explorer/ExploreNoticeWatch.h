#pragma once
// The explorer's reading of the notices in front for its check (ExploreNotices.h): the tips the
// notice window shows, and the shown controls of the windows that take taps, where they lie on the
// screen.

#include "Game/UI/Framework/UIDrawOrder.h"
#include "Tools/GameSample/explorer/ExploreOrder.h"

#include <string>

namespace GameExplore
{
// A part of the screen for the checks: its name and where it lies.
DrawnPart PartOnScreen(const std::string& name, const Game::Ui::DrawOrder::ScreenBox& box);

// The check on the screen as it stands: the fault in words, or empty.
std::string NoticeOverControlNow();
} // namespace GameExplore
