#pragma once
// Window 110 (the tapping bout) and its actor as the bout drives them: the window
// (Game/Module15/Views) registers itself while it is set up; its actor answers while it exists.

#include "Game/Foundation/WindowFace.h"

#include <cstdint>

namespace Game
{
// The actor's sequences for the kinds of tap and the outcomes.
class Win110ActorCalls
{
public:
    virtual ~Win110ActorCalls() = default;
    virtual void PlayTap() = 0;
    virtual void PlayDouble() = 0;
    virtual void PlayStall() = 0;
    virtual void PlayPenalty() = 0;
};

class Win110Calls : public WindowFace<Win110Calls>
{
public:
    virtual void Refresh() = 0;
    virtual void ShowResult(uint8_t result) = 0;
    // The start panel.
    virtual void OnEntered() = 0;
    virtual void SetCountdown(int32_t seconds) = 0;
    virtual void SetProgress(uint8_t score) = 0;
    // 0 hides every marker.
    virtual void ShowOutcomeMarker(int32_t outcome) = 0;
    // Null until the window made its actor.
    virtual Win110ActorCalls* GetActor() = 0;
};
} // namespace Game
