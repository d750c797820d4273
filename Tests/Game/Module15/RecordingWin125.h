#pragma once
// Window 125 as the controller's tests see it: a face that records each call in the reply sink
// while it lives.

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Module15/Win125Calls.h"

namespace Game
{
class RecordingWin125 final : public Win125Calls
{
public:
    RecordingWin125() { Register(this); }
    ~RecordingWin125() override { Unregister(this); }
    void SetSlotTexts(uint8_t slot, const System::Ref<System::String>& name, uint32_t power, int32_t points) override
    {
        RecordCall("Win125View", "SetSlotTexts", slot, name, power, points);
    }
    void SelectSlot(uint8_t slot) override { RecordCall("Win125View", "SelectSlot", slot); }
    System::Ref<System::IEnumerator> CreateShowSlotRoutine(uint8_t slot, const Win125Opponent& opponent) override
    {
        return Routine(slot, opponent.Name);
    }
    void SetAttemptsText(const System::Ref<System::String>& text) override { RecordCall("Win125View", "SetAttemptsText", text); }
    void SetBonus(uint8_t bonus) override { RecordCall("Win125View", "SetBonus", bonus); }
    void SetProgress(float fraction) override { RecordCall("Win125View", "SetProgress", fraction); }
    void SetRefreshText(const System::Ref<System::String>& text, bool free) override
    {
        RecordCall("Win125View", "SetRefreshText", text, free);
    }
    void SetPointsText(const System::Ref<System::String>& text) override { RecordCall("Win125View", "SetPointsText", text); }
    void SetPowerText(const System::Ref<System::String>& text) override { RecordCall("Win125View", "SetPowerText", text); }
    void SetCountText(const System::Ref<System::String>& text) override { RecordCall("Win125View", "SetCountText", text); }

private:
    static System::Ref<System::IEnumerator> Routine(uint8_t slot, System::Ref<System::String> name)
    {
        RecordCall("Win125View", "CreateShowSlotRoutine", slot, name);
        co_return;
    }
};
} // namespace Game
