#pragma once
// The controller of window 133: whether a bag record may enter its two modes, and its opening for
// one record.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields.

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win133Ctrl final : public Singleton<Win133Ctrl>
{
    ZORVO_CLASS(Win133Ctrl, Singleton<Win133Ctrl>)

    bool mode0Usable = false;
    bool mode1Usable = false;
    bool CanUseMode0(uint16_t) const { return mode0Usable; }
    bool CanUseMode1() const { return mode1Usable; }
    void OpenForSlot(int32_t mode, uint16_t slotId);
};
} // namespace Game
