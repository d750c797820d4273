#pragma once
// Window 27: the (4,21) byte (messages, item counts).
// The reply reaches the skill transfer window through the hook it installs while it exists;
// without it the call is recorded (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"

#include <cstdint>
#include <functional>

namespace Game
{
class Win27View final : public Singleton<Win27View>
{
    ZORVO_CLASS(Win27View, Singleton<Win27View>)

    // Installs (or, with an empty function, removes) the skill transfer window's result hook.
    static void InstallResultHook(std::function<void(uint8_t code)> hook);

    // The view while window 27 is loaded as it, else null.
    static Win27View* Find();
    void OnSub21(uint8_t value);
};
} // namespace Game
