#pragma once
// The flat entry points through which the shell drives the engine: start-up in its stages, one
// player-loop step per frame, quitting, and the screen and pause queries the shell makes. All of
// them run on the main thread. Failed start-up stages print their line and end the process with
// status 1; a frame in which the game asked to quit ends it with status 0 (or the one set for it).

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Zorvo/NotificationPayload.h"

void EngineInitRuntime(int argc, const char** argv);
// The application bundle holds the data folder "Data".
void EngineStartNoGraphics(const char* bundlePath);
// The same stage for an explicit data folder (the player program's data-folder flag).
void EngineStartNoGraphicsWithDataFolder(const std::string& dataFolder, const std::string& bundlePath);
// Makes EngineStartNoGraphics read this data folder instead of the bundle's "Data" (empty: the
// bundle's).
void EngineSetDataFolder(const std::string& dataFolder);
// The second stage: with a rendering API chosen by the shell, the graphics device is created for it
// (the main display's rendering is set up meanwhile) and the shell hears that graphics are ready;
// without one the frames draw with the null device.
void EngineStartGraphics();
void EngineLoadFirstScene();
void EngineRunFrame();
void EngineRunPlayerLoopStep(bool batched);
void EngineQuit();
// Ends the process with the status after an ordered shutdown of the engine and the shell's objects:
// a failed start-up stage (status 1) and a quit requested by the game (status 0) end here.
[[noreturn]] void EngineExitProcess(int status);
bool EngineIsQuitRequested();
// The status the game's quit ends the process with (0 unless set): a driver that found a fault sets 1.
void EngineSetQuitStatus(int status);

int EngineTargetFrameRate();
void EngineSetFocus(bool focused);
void EngineSetPaused(bool paused);
bool EngineIsPaused();
int EngineAppBackgroundBehavior();
void EngineFinishFullScreenMovie();

// What the system handed the application: kept for readers to come.
void EngineReceivedLocalNotification(const std::map<std::string, std::string>& notification);
void EngineReceivedRemoteNotification(const NotificationDictionary& payload);
// One received remote notification: the "aps" entry's alert body, show-view flag, badge and sound,
// and every other top-level entry in the user info (none when there is no such entry).
struct RemoteNotificationRecord
{
    std::string alertBody;
    bool hasAction = true;
    int32_t badge = 0;
    std::string soundName;
    std::shared_ptr<NotificationDictionary> userInfo;
};
// An entry of the wrong type leaves its field at the default.
RemoteNotificationRecord ParseRemoteNotification(const NotificationDictionary& payload);
const std::vector<RemoteNotificationRecord>& EngineReceivedRemoteNotifications();
void EngineReceivedDeviceToken(const std::string& token);
void EngineReceivedRegistrationError(const std::string& description);
size_t EngineReceivedNotificationCount();
const std::string& EngineLastDeviceToken();
const std::string& EngineLastRegistrationError();
// The application is about to pause or has resumed: the scripts hear of it at the next frame.
void EngineWillPause();
void EngineWillResume();

int EngineGetWantedRenderingAPIs(int max, int* out);
void EngineRequestResolution(unsigned width, unsigned height);
void EngineGetRequestedResolution(int& width, int& height);
// The rendering view's drawable size and orientation; answers the orientation the content is
// drawn in.
int EngineUpdateSurfaceSize(unsigned width, unsigned height, int orientation);
bool EngineIsOrientationAllowed(int orientation);
int EngineRequestedOrientation();
bool EngineIsAutorotating();
int EngineAntiAliasingSamples(int defaultSamples);
bool EngineUsesLinearColorSpace();

// The engine's implementation of the shell interface, installed with SetShellEngine.
class ShellEngine;
ShellEngine& GetEngineShellEngine();
void InstallEngineShellEngine();
