#pragma once
// Window 139, the flying icon: the parameters of one flight (the icon's sprite, where it starts,
// whether it flies to the window's current target or its default one, how long the move lasts,
// and whom to tell when it has landed) and the opening of the window that plays it.

#include "Game/Foundation/Singleton.h"
#include "Platform/Managed/String.h"

#include <cstdint>
#include <functional>

namespace Game
{
class Win139Ctrl final : public Singleton<Win139Ctrl>
{
    ZORVO_CLASS(Win139Ctrl, Singleton<Win139Ctrl>)

public:
    static constexpr int32_t kWindowId = 139;

    // Keeps the flight's parameters (the sprite looked up by name) and opens window 139 plainly.
    void Open(const System::Ref<System::String>& spriteName, float x, float y, float z, int32_t keepTarget, float duration,
              std::function<void()> onDone);
    // The main window's counter image: from (x, y, z) to the default target in a second, no callback.
    void ShowImage(const System::Ref<System::String>& sprite, int32_t value, float x, float y, float z, float scale);

    // Calls and clears the done callback (a flight tells it once).
    void TakeDone();

    System::Ref<System::Object> iconSprite;
    float startPos[3] = {};
    std::function<void()> onDone;
    float duration = 1.0f;
    int32_t keepTarget = 0;
};
} // namespace Game
