#pragma once
// What the two three-opponent challenges (windows 125 and 130) share: an empty opponent record
// filled from the player, the grade shown, the tickets of the bag, the recharge dialog and the
// payload of a bought challenge.

#include "Game/Records/ModuleRecords.h"

#include <cstdint>
#include <functional>

namespace Game::Challenge
{
// A record whose level, role and power are all 0 is the player; grades outside 1-4 show as 1.
void PrepareOpponent(Win125Opponent& record);
// The summed stacks of the bag's items of kind 173 whose row's first parameter is the byte.
int32_t CountTickets(uint8_t parameter);
// The recharge dialog: its button opens window 78.
void ShowRechargeDialog();
// The request written so far, taken out of the request buffer (the extra payload of a use).
System::Ref<System::Array<uint8_t>> TakeWrittenPayload();
// A bought challenge: below the price the recharge dialog; otherwise the payload `write` puts in
// the request buffer goes with the use of the counter entry, and `bought` runs once it succeeded.
void BuyWithPayload(uint32_t price, uint8_t entry, const std::function<void()>& write, std::function<void()> bought);
// Text 21107 or 21333 around text 20146 with (allowed - used, allowed).
System::Ref<System::String> FormatAttempts(int32_t outerText, uint8_t used, uint8_t allowed);
} // namespace Game::Challenge
