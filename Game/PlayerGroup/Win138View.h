#pragma once
// Window 138 and its switch.
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"

#include "Game/Records/PlayerRecords.h"

#include <cstdint>
#include <vector>

namespace Game
{
class Win138View final : public Singleton<Win138View>
{
    ZORVO_CLASS(Win138View, Singleton<Win138View>)

    // The view while window 138 is loaded as it, else null.
    static Win138View* Find();
    void Refresh();
    // The switch sprite and label (210477 on, 210476 off).
    void SetState(bool on);
    // The summaries of the ranking's players, asked with (1,5) purpose 138.
    void OnRankingNames(const std::vector<PlayerBrief>& cards);
};
} // namespace Game
