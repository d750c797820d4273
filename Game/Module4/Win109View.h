#pragma once
// Window 109: the entry cells of the module-4 entry groups.
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win109View final : public Singleton<Win109View>
{
    ZORVO_CLASS(Win109View, Singleton<Win109View>)

    // The view while window 109 is loaded as it, else null.
    static Win109View* Find();
    void RefreshEntries();
};
} // namespace Game
