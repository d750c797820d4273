#pragma once
// The engine of the game's sound tests: the behaviour test engine with the audio classes, the audio
// module, an audio manager on the pull output (nothing mixes unless a test pulls) and a resource manager.

void StartSoundEngine();
