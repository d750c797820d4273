#pragma once
// The four timed tracks of window 60: their open state from the schedule packages and their attempts.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"

#include <cstdint>
#include <map>

namespace Game
{
// One track of window 60 (kinds 4-7).
struct Win60Track
{
    bool open = false;
    int32_t remainingAttempts = 0;
    bool IsOpen() const { return open; }
    int32_t GetRemainingAttempts() const { return remainingAttempts; }
};

class Win60HelperCtrl final : public Singleton<Win60HelperCtrl>
{
    ZORVO_CLASS(Win60HelperCtrl, Singleton<Win60HelperCtrl>)

    // The tracks' open state taken again from the schedule packages.
    void RefreshPackages();
    // The track of a kind; null for a kind without one (until the feature is built, the tracks are
    // the ones put here).
    std::map<uint8_t, Win60Track> tracks;
    const Win60Track* GetTrack(uint8_t kind) const
    {
        auto found = tracks.find(kind);
        return found == tracks.end() ? nullptr : &found->second;
    }
};
} // namespace Game
