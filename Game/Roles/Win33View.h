#pragma once
// Window 33: the role points and the formation power.
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"

#include <cstdint>
#include <functional>

namespace Game
{
class Win33View final : public Singleton<Win33View>
{
    ZORVO_CLASS(Win33View, Singleton<Win33View>)

    // The view while window 33 is loaded as it, else null.
    static Win33View* Find();
    // The change of the formation power as a floating text, with an effect: the (4,36) reply's
    // success (a node was learned).
    void ShowPowerChange();
    // The (4,36) reply's refusal: learning is possible again.
    void OnLearnRefused();
    // The talent trees take both replies from now on (empty functions: recorded only).
    static void SetReplyHooks(std::function<void()> learned, std::function<void()> refused);
};
} // namespace Game
