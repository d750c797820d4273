#pragma once
// The main menu's mode: non-zero while the menu is in a special mode (the event scripts then skip
// a staged cutscene instead of playing it).
// Declared for its callers; until its feature is built its queries answer from its fields.

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class MainMenuModeCtrl final : public Singleton<MainMenuModeCtrl>
{
    ZORVO_CLASS(MainMenuModeCtrl, Singleton<MainMenuModeCtrl>)

    uint8_t mode = 0;
    uint8_t GetMode() const { return mode; }
};
} // namespace Game
