#pragma once
// The audio module's joining of the engine: its class registrations and the module hooks that install
// and remove the IAudio that the player loop, the engine core and script behaviours call.

void RegisterAudioModule();
void RegisterAudioClasses();
void AudioModuleStartup();
void AudioModuleShutdown();
