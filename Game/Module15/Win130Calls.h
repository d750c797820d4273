#pragma once
// Window 130 (the challenge and its battle log) as its controller reaches it: the window
// (Game/Module15/Views) registers itself while it is set up.

#include "Game/Foundation/WindowFace.h"
#include "Game/Records/ModuleRecords.h"
#include "Platform/Managed/Enumerator.h"

#include <cstdint>

namespace Game
{
class Win130Calls : public WindowFace<Win130Calls>
{
public:
    virtual void SetSlotTexts(uint8_t slot, const System::Ref<System::String>& name, uint32_t power, uint16_t level) = 0;
    virtual void SelectSlot(uint8_t slot) = 0;
    // The routine that shows one opponent in its slot: its model first, then its texts.
    virtual System::Ref<System::IEnumerator> CreateShowSlotRoutine(uint8_t slot, const Win125Opponent& opponent) = 0;
    virtual void SetAttemptsText(const System::Ref<System::String>& text) = 0;
    virtual void SetPointsTexts(const System::Ref<System::String>& level, const System::Ref<System::String>& points) = 0;
    virtual void SetRankText(const System::Ref<System::String>& text) = 0;
    virtual void SetPowerText(const System::Ref<System::String>& text) = 0;
};
} // namespace Game
