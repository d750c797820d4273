#pragma once
// Passes over every live video texture, in creation order (the audio module forwards the player's
// calls here), and the registration of the video texture classes.

void UpdateAllVideoTextures();
void PauseAllVideoTextures();
void StopAllVideoTextures();
void SuspendAllVideoTextures();
void ResumeAllVideoTextures();
void RegisterVideoTextureClasses();
