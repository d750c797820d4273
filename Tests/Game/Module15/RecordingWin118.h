#pragma once
// Window 118 as the controller's and the replies' tests see it: a face that records each call in
// the reply sink while it lives; it counts as shown while the game UI reports the window shown.

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"
#include "Game/Module15/Win118Calls.h"

namespace Game
{
class RecordingWin118 final : public Win118Calls
{
public:
    RecordingWin118() { Register(this); }
    ~RecordingWin118() override { Unregister(this); }
    bool IsActiveAndEnabled() const override { return SeamWindowShown(118); }
    void Refresh() override { RecordCall("Win118View", "Refresh"); }
    void ShowMembers() override { RecordCall("Win118View", "ShowMembers"); }
};
} // namespace Game
