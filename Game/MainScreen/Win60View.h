#pragma once
// What the chapter-stage and activity controllers and the replies ask of window 60. The window
// (Win60Window, Game/MainScreen/Activities) installs itself while it is loaded; Find answers it, a
// stand-in that records the calls while a UI reports the window loaded without its class (the
// tests' recording UI), else null.

#include <cstdint>

#include "Game/Foundation/InstalledView.h"

namespace Game
{
class Win60View : public InstalledView<Win60View>
{
public:
    static Win60View* Find();

    // Tracks: the attempts; chapters: the current stage, the main button, the reset look, the tabs.
    virtual void Refresh() = 0;
    // The refresh after a chapter sweep (5,12); the value is the reply's result.
    virtual void Refresh(int32_t value) = 0;
    // Whether the window is shown.
    virtual bool IsActive() const = 0;
};
} // namespace Game
