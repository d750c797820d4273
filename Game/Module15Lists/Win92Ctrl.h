#pragma once
// The controller of window 92, the info card of a privilege row: for a byte id it formats three
// texts from the row's three values (texts 38224, 38223, 38224) and opens the window, which shows
// the texts whose value is not 0. It also keeps the value the module-15 list watches and the list
// object whose check the level-up window runs.

#include "Game/Foundation/Singleton.h"

#include "Platform/Managed/String.h"

#include <array>
#include <cstdint>
#include <functional>

namespace Game
{
class Win92Ctrl final : public Singleton<Win92Ctrl>
{
    ZORVO_CLASS(Win92Ctrl, Singleton<Win92Ctrl>)

public:
    static constexpr int32_t kWindow = 92;

    // Stores the texts of the id's row and opens window 92; an id above 255 stops with an overflow
    // error after storing the id, an id without a row with a lookup error (no text changes, the
    // window does not open). ShowForId(0) is also the window's plain opening.
    void ShowForId(int32_t id);
    // Stores the id and clears the pending flag.
    void SetWatchedValue(int32_t kind, uint16_t id);
    // The list object's check (run by the level-up window when no level notice is left).
    std::function<void()> listCheck;
    void RunListCheck();

    std::array<System::Ref<System::String>, 3> texts;
    int32_t id = 0;
    int32_t partMask = 0;
    bool ready = false;
    uint16_t watchedValue = 0;
    int32_t watchedKind = 0;
    bool pending = true;
};
} // namespace Game
