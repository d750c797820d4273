#pragma once
// Window 130 (the challenge and its battle log) as its controller drives it.
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"
#include "Game/Records/ModuleRecords.h"
#include "Platform/Managed/Enumerator.h"

#include <cstdint>

namespace Game
{
class Win130View final : public Singleton<Win130View>
{
    ZORVO_CLASS(Win130View, Singleton<Win130View>)

    static Win130View* Find();
    void SetSlotTexts(uint8_t slot, const System::Ref<System::String>& name, uint32_t power, uint16_t level);
    void SelectSlot(uint8_t slot);
    System::Ref<System::IEnumerator> CreateShowSlotRoutine(uint8_t slot, const Win125Opponent& opponent);
    void SetAttemptsText(const System::Ref<System::String>& text);
    void SetPointsTexts(const System::Ref<System::String>& level, const System::Ref<System::String>& points);
    void SetRankText(const System::Ref<System::String>& text);
    void SetPowerText(const System::Ref<System::String>& text);
};
} // namespace Game
