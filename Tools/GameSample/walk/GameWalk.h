#pragma once
// The game sample's walk driver: plays a walk file (Tools/GameSample/walk/WalkSteps.h) in the running
// player as a player would. Taps, presses and typing go in as platform input at the elements' places
// on the screen: headless as touches of the headless driver and keys of the on-screen keyboard, in a
// window as mouse and keyboard events of the window. Each action is logged as "Walk: STEP: ACTION";
// a failure as "Walk: FAILED ..." with its line. At the end (or after the step --until names) the
// player quits, with status 1 when an action failed, unless the walk is to stay (a run in a window,
// which its player closes).

#include <string>

namespace GameWalk
{
struct RunOptions
{
    // The walk file.
    std::string file;
    // The step after which the walk ends (empty: the last).
    std::string until;
    // Whether the player stays once the walk ended.
    bool stay = false;
};

// Reads the walk file and has the walk played from the player's first scene on; false with the
// file's error or an unknown --until step. The screenshots go to the folder current now.
bool Install(const RunOptions& options, std::string& error);

// Logs what the chat, mail and friends controllers hold and the main window's badges
// ("Social: ..." lines); the walk does it when it ends.
void LogStoredSocialState();
} // namespace GameWalk
