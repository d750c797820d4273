#pragma once
// Window 125 (the three-opponent challenge) as its controller reaches it: the window
// (Game/Module15/Views) registers itself while it is set up.

#include "Game/Foundation/WindowFace.h"
#include "Game/Records/ModuleRecords.h"
#include "Platform/Managed/Enumerator.h"

#include <cstdint>

namespace Game
{
class Win125Calls : public WindowFace<Win125Calls>
{
public:
    virtual void SetSlotTexts(uint8_t slot, const System::Ref<System::String>& name, uint32_t power, int32_t points) = 0;
    virtual void SelectSlot(uint8_t slot) = 0;
    // The routine that shows one opponent in its slot: its model first, then its texts.
    virtual System::Ref<System::IEnumerator> CreateShowSlotRoutine(uint8_t slot, const Win125Opponent& opponent) = 0;
    virtual void SetAttemptsText(const System::Ref<System::String>& text) = 0;
    virtual void SetBonus(uint8_t bonus) = 0;
    virtual void SetProgress(float fraction) = 0;
    // The refresh line with its price (free: false) or its free count (true).
    virtual void SetRefreshText(const System::Ref<System::String>& text, bool free) = 0;
    virtual void SetPointsText(const System::Ref<System::String>& text) = 0;
    virtual void SetPowerText(const System::Ref<System::String>& text) = 0;
    virtual void SetCountText(const System::Ref<System::String>& text) = 0;
};
} // namespace Game
