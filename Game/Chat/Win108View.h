#pragma once
// The player card (window 108) as the chat, friends and player-card controllers drive it: the
// captions of its block and friend actions.
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from the game UI.

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win108View final : public Singleton<Win108View>
{
    ZORVO_CLASS(Win108View, Singleton<Win108View>)

    // The view while window 108 is loaded as it, else null.
    static Win108View* Find();
    // Whether the window is active (shown).
    bool IsActive() const;
    void RefreshBlockLabel(int32_t playerId);
    void RefreshFriendAction();
};
} // namespace Game
