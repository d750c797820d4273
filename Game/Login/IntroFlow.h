#pragma once
// The intro's steps that the login replies start. The intro stage sits above the replies, so the
// login windows install them at start-up (RegisterLoginWindowScripts): the story movie with window
// 102 after it, and window 102's refresh of its account panel.

#include "Game/Foundation/Hook.h"

#include <functional>

namespace Game
{
struct IntroFlow
{
    // Unset: the login window only makes way for window 102.
    static inline Hook<void()> playIntro{"IntroFlow", "playIntro"};
    static inline Hook<void()> refreshAccountWindow{"IntroFlow", "refreshAccountWindow"};
};
} // namespace Game
