#pragma once
// Window 110 (the tapping bout) and its actor as the bout drives them.
// Declared for its callers; until the window is built their operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win110View final : public Singleton<Win110View>
{
    ZORVO_CLASS(Win110View, Singleton<Win110View>)

    static Win110View* Find();
    void Refresh();
    void ShowResult(uint8_t result);
    // The start panel.
    void OnEntered();
    void SetCountdown(int32_t seconds);
    void SetProgress(uint8_t score);
    // 0 hides every marker.
    void ShowOutcomeMarker(int32_t outcome);
};

class Win110Actor final : public Singleton<Win110Actor>
{
    ZORVO_CLASS(Win110Actor, Singleton<Win110Actor>)

    void PlayTap();
    void PlayDouble();
    void PlayStall();
    void PlayPenalty();
};
} // namespace Game
