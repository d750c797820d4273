#pragma once
// The player's stages, each called by the platform shell and answering success: process start,
// engine without graphics, engine with graphics, first scene; then one PlayerLoop per frame; at the
// end player and process shutdown. Failures print one line (console text, no log entry).

#include <string>

// The engine version shown at graphics start-up, with this build's revision.
const char* GetEngineVersionText();

void EngineProcessInitialize(int argc, const char** argv);
void EngineProcessShutdown();
bool IsEngineProcessInitialized();

// Needs "mainData" in the data folder.
bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& applicationFolder);
bool InitializeEngine();
bool PlayerInitEngineGraphics();
bool InitializeEngineGraphics();
// False, after printing "PlayerLoadFirstScene: <reason>", when the scene-load operation reports that
// the first scene's file or some of its objects could not be read.
bool PlayerLoadFirstScene();
// Resets the scene and time managers and loads the first scene ("mainData" with
// "sharedassets0.assets"); synchronous unless asked otherwise.
class PreloadManagerOperation;
PreloadManagerOperation* ResetAndLoadFirstScene(bool async);
void SetupDefaultResources(const std::string& applicationFolder);

// False when a script cleared the quit flag of a non-forced quit.
bool PlayerShutdown(bool forceQuit);
bool BroadcastPlayerQuit(bool forceQuit);
void EngineCleanup();

// 0 running, 1 paused, 2 paused with the cursor released.
void SetPlayerPause(int state, int cursorArgument = 0);
int GetPlayerPause();
void SetPlayerFocus(bool focus);

bool IsGraphicsInitialized();
const std::string& GetPlayerDataFolder();
