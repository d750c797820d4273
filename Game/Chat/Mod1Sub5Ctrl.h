#pragma once
// The player card that window 108 shows (the summary of one player; its first field is the
// player id).
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields.

#include "Game/Foundation/Singleton.h"
#include "Game/Records/PlayerRecords.h"

namespace Game
{
class Mod1Sub5Ctrl final : public Singleton<Mod1Sub5Ctrl>
{
    ZORVO_CLASS(Mod1Sub5Ctrl, Singleton<Mod1Sub5Ctrl>)

    PlayerBrief card = NewRecord<PlayerBrief>();
    // Keeps the card window 108 shows next.
    void SetCard(const PlayerBrief& shown);
};
} // namespace Game
