#pragma once
// The native side of Game Center: the internal calls of GameCenterPlatform and GcLeaderboard over
// the GameKit provider, and the delivery of results to their script methods, either at once through
// the scripting bridge or through the Game Center result queue drained by the player loop.

namespace ZorvoEngine::SocialPlatforms
{
// Registers the internal calls and installs the result queue's invoker.
void RegisterGameCenterInternalCalls();

// Process-wide state, for tests: forgets GameCenterState, the achievement cache, the banner flag,
// the screen wrappers and the photo counters.
void ResetGameCenterGlueForTests();
} // namespace ZorvoEngine::SocialPlatforms
