#pragma once
// The explorer's reading of the notices in front for its check (ExploreNotices.h): the tips the
// notice window shows, and the shown controls of the windows that take taps, where they lie on the
// screen.

#include <string>

namespace GameExplore
{
// The check on the screen as it stands: the fault in words, or empty.
std::string NoticeOverControlNow();
} // namespace GameExplore
