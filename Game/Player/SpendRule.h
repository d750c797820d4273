#pragma once
// Words before a spend: what a spending button is about to ask the server for, and the one rule every
// spending button shares for the refusal the client can know already (too little in the purse it pays
// from, a full bag for what it brings, a full roster for the generals it brings, a general it gives up
// that stands in the formation). The refusal is told before the request that spends goes out, never
// after the server has taken the price or turned the request down.

#include <cstdint>
#include <vector>

namespace Game::Spend
{
enum class Refusal : uint8_t
{
    None,
    PurseShort,
    BagFull,
    RosterFull,
    RoleInFormation,
};

// What a spend asks for.
struct Ask
{
    // The resource kind it pays from (the kinds of GameUtil::GetResourceAmount: 1 gold, 3 coins...);
    // 0 for a spend that pays with nothing the purse holds (a ticket, a free renewal).
    int32_t purse = 0;
    uint32_t price = 0;
    // It puts something in the bag, or brings a general.
    bool bringsItems = false;
    bool bringsRoles = false;
    // The generals it gives up (their role indices), which must be free to go.
    std::vector<int32_t> givesUpRoles = {};
};

// What the player holds that an ask is measured against, as the client knows it.
struct Holdings
{
    uint32_t inPurse = 0;
    bool bagFull = false;
    int32_t roles = 0;
    int32_t roleRoom = 0;
    // How many of the generals it gives up stand in the formation.
    int32_t givenUpInFormation = 0;
};

// The refusal of an ask against what is held, in the order a person meets them: the price first,
// then the bag, then the roster, then the generals it gives up.
Refusal RefusalOf(const Ask& ask, const Holdings& held);
// What the player holds for the ask now.
Holdings Held(const Ask& ask);
// The refusal of the ask now: None when it may be sent.
inline Refusal Check(const Ask& ask) { return RefusalOf(ask, Held(ask)); }
// Tells the refusal in the game's words: the shared shortfall dialog for the purse, a notice for a full
// bag, a full roster or a general in the formation. Nothing for None.
void Tell(Refusal refusal, const Ask& ask);
// Check, and Tell what it found: true when the request may go.
bool MaySpend(const Ask& ask);
} // namespace Game::Spend
