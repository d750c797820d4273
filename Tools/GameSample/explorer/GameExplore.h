#pragma once
// The game sample's explorer (docs/game-sample-walk.md, "The explorer"): plays the running player as
// a person would, off every walk. From the first window that takes input on, it chooses with a
// seeded generator among what the screen shows (a control, leaning towards those and the windows not
// reached yet; an empty spot; a burst of taps; a long press; a drag; text typed into a field; the
// way back) and acts through the same platform input as the walks, 0.2-2 s apart. As it goes it
// checks the log, the requests, blocked input, the way back to the main window, the ground under
// the player's character and the texts shown; the first fault ends the run with the seed, the
// action and the last 30 actions, and the run so far is written as a walk that replays it. At its
// end (or its fault) it prints the windows it reached and the controls it tapped. Each action is
// logged as "Explore: N: ...".

#include <cstdint>
#include <string>

namespace GameExplore
{
struct RunOptions
{
    uint64_t seed = 1;
    // How long it plays, on the player's clock.
    double minutes = 10;
    // Whether it also asks what runs the player to silence, drop and restart the game server now
    // and then (the requests of a walk's `harness` actions).
    bool rough = false;
    // The sample's file of what the explorer cannot read from the player: its windows (for the share
    // reached) and the requests that spend or claim (for bursts). Empty: none.
    std::string sampleFile;
    // Whether the player stays once the run ended (in a window a person watches).
    bool stay = false;
    // The coverage of the runs before this one (their explore-coverage.txt lines): the controls they
    // tapped weigh less, so that this run tries others. Empty: none.
    std::string knownFile;
    // Only the checks, on a walk that plays (-walk FILE -exploreChecks): a replay walk shows the
    // fault it was written for. The walk's harness requests tell the checks when the server is away.
    bool watch = false;
};

// Reads the sample's file and has the explorer play from the player's first scene on; false with
// what is wrong. Its files (the replay walk, the coverage) go to the folder current now.
bool Install(const RunOptions& options, std::string& error);
} // namespace GameExplore
