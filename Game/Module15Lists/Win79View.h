#pragma once
// Window 79.
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"

namespace Game
{
class Win79View final : public Singleton<Win79View>
{
    ZORVO_CLASS(Win79View, Singleton<Win79View>)

    // The view while window 79 is loaded as it, else null.
    static Win79View* Find();
    // Its list of the controller's entries.
    void Refresh();
};
} // namespace Game
