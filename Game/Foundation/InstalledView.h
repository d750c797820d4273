#pragma once
// The face of a window as its controller and the replies reach it: the window installs itself while
// it is loaded and leaves when it goes. While none is installed but a UI reports the window loaded
// without its class (the tests' recording UI), the face's Find answers a stand-in that records the
// calls instead; otherwise null.

#include "Game/Foundation/SeamWindows.h"

#include <cstdint>

namespace Game
{
template<class Face>
class InstalledView
{
public:
    virtual ~InstalledView() = default;

    // The loaded window installs itself (null when it goes).
    static void Install(Face* view) { s_View = view; }
    // Only the installed window leaves.
    static void Uninstall(Face* view)
    {
        if (s_View == view)
            s_View = nullptr;
    }

protected:
    // What the face's Find answers: the installed window, else the stand-in while window `windowId`
    // is loaded without its class, else null.
    static Face* FindInstalled(int32_t windowId, Face& standIn)
    {
        if (s_View)
            return s_View;
        return SeamWindowLoaded(windowId) ? &standIn : nullptr;
    }

private:
    static inline Face* s_View = nullptr;
};
} // namespace Game
