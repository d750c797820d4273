#pragma once
// The answers the main screen's notice checkers ask of the module-4 counter, the formation's timed
// slots and roles, the module-15 timed entries and the stage chapters, installed at start-up.

namespace Game
{
void InstallNoticeSources();
} // namespace Game
