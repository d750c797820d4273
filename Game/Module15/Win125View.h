#pragma once
// Window 125 (the three-opponent challenge) as its controller drives it.
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"
#include "Game/Records/ModuleRecords.h"
#include "Platform/Managed/Enumerator.h"

#include <cstdint>

namespace Game
{
class Win125View final : public Singleton<Win125View>
{
    ZORVO_CLASS(Win125View, Singleton<Win125View>)

    static Win125View* Find();
    void SetSlotTexts(uint8_t slot, const System::Ref<System::String>& name, uint32_t power, int32_t points);
    void SelectSlot(uint8_t slot);
    // The routine that shows one opponent in its slot.
    System::Ref<System::IEnumerator> CreateShowSlotRoutine(uint8_t slot, const Win125Opponent& opponent);
    void SetAttemptsText(const System::Ref<System::String>& text);
    void SetBonus(uint8_t bonus);
    void SetProgress(float fraction);
    // The refresh line with its price (free: false) or its free count (true).
    void SetRefreshText(const System::Ref<System::String>& text, bool free);
    void SetPointsText(const System::Ref<System::String>& text);
    void SetPowerText(const System::Ref<System::String>& text);
    void SetCountText(const System::Ref<System::String>& text);
};
} // namespace Game
