#pragma once
// Feature switches, bit helpers over byte arrays, counter pairs and jumps: the operations of the
// utility namespace that read the player state.

#include "Game/Foundation/Hook.h"

#include "Game/Enums/GameEnums.h"
#include "Platform/Managed/Array.h"

#include <cstdint>
#include <functional>

namespace Game
{
// What a jump asks of code above the player state: walking to a destination, the gate of window 42
// and the name of the feature that guards it, and the entry of a window whose feature opens it
// itself (its requests first, or a way in for a player it is not open to).
struct JumpHooks
{
    Hook<void(uint16_t destId)> GoToDestination{"JumpHooks", "GoToDestination"};
    // What the window's feature did with the jump, as its own entry elsewhere does: 1 a window opens,
    // 2 a walk starts (a player the window is not open to, walked to where it is); 0 for a window
    // that is simply shown.
    Hook<int32_t(uint16_t windowId, uint8_t parameter)> EnterWindow{"JumpHooks", "EnterWindow"};
    Hook<bool()> CanOpenWindow42{"JumpHooks", "CanOpenWindow42"};
    Hook<uint32_t()> Window42FeatureNameTextId{"JumpHooks", "Window42FeatureNameTextId"};
};
JumpHooks& GetJumpHooks();

namespace GameUtil
{
// Feature n (1-64) is open when switch n of the player's set is on; others count as closed. A
// closed feature shows text 21751 as a notice when asked to.
bool IsFeatureClosedById(int32_t feature, bool show);
bool IsFeatureClosed(FeatureId feature, bool show);
// Positions count from 1; 0, negative and positions beyond the array change nothing.
void SetBitInBytes(const System::Ref<System::Array<uint8_t>>& bytes, int32_t position);
void ClearBitInBytes(const System::Ref<System::Array<uint8_t>>& bytes, int32_t position);
// Positions 0-7; others change nothing.
void SetBitInByte(uint8_t& value, int32_t position);
void ClearBitInByte(uint8_t& value, int32_t position);
inline bool HasAllBits(int32_t value, int32_t mask) { return (value & mask) == mask; }
// The value of counter A in the high half, the value of counter B in the low half.
uint32_t PackCounterPair(uint16_t counterA, uint16_t counterB);
// Type 1 opens window id (parameter 255: none; window 42 only through its gate; a window whose
// feature has an entry of its own through that entry, the callback getting what the entry did),
// type 2 walks to
// destination id; the callback gets the type (not when window 42 is refused).
void JumpTo(uint8_t type, uint16_t id, uint8_t parameter, const std::function<void(int32_t)>& callback);
// Little-endian bytes: parameter, id (two bytes), type.
void JumpToPacked(uint32_t packed, const std::function<void(int32_t)>& callback);
bool CanOpenWindow42();
} // namespace GameUtil
} // namespace Game
