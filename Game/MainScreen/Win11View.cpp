#include "Game/MainScreen/Win11View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win11View)

Win11View* Win11View::Find()
{
    return SeamWindowLoaded(11) ? Instance() : nullptr;
}

void Win11View::ResetPanels() { RecordCall("Win11View", "ResetPanels"); }
void Win11View::HideBadge() { RecordCall("Win11View", "HideBadge"); }
void Win11View::ShowWaitingPrompt() { RecordCall("Win11View", "ShowWaitingPrompt"); }
void Win11View::ShowUnitAction(int32_t serial, uint16_t actionId, int32_t flag)
{
    RecordCall("Win11View", "ShowUnitAction", serial, actionId, flag);
}
void Win11View::SetAutoControl(bool on) { RecordCall("Win11View", "SetAutoControl", on); }
void Win11View::SetSpeedControl(uint8_t speed) { RecordCall("Win11View", "SetSpeedControl", speed); }
void Win11View::ShowWave(uint8_t waveIndex, uint8_t waveCount) { RecordCall("Win11View", "ShowWave", waveIndex, waveCount); }
void Win11View::AddUnitCard(int32_t serial, uint16_t unitId) { RecordCall("Win11View", "AddUnitCard", serial, unitId); }
void Win11View::ShowCommandPanel(int32_t serial) { RecordCall("Win11View", "ShowCommandPanel", serial); }
void Win11View::ShowPlayingLook() { RecordCall("Win11View", "ShowPlayingLook"); }
void Win11View::ReleaseAllPopups() { RecordCall("Win11View", "ReleaseAllPopups"); }
void Win11View::SetPanelHp(int32_t serial, float ratio) { RecordCall("Win11View", "SetPanelHp", serial, ratio); }
void Win11View::SetPanelEnergy(int32_t serial, float ratio) { RecordCall("Win11View", "SetPanelEnergy", serial, ratio); }
void Win11View::DisablePanel(int32_t serial) { RecordCall("Win11View", "DisablePanel", serial); }
void Win11View::TweenTargetHp(int32_t serial, const System::Ref<System::String>& name, float ratio)
{
    RecordCall("Win11View", "TweenTargetHp", serial, name, ratio);
}
void Win11View::CloseInspectedFrame()
{
    RecordCall("Win11View", "CloseInspectedFrame");
    inspectedIndex = -1;
}
void Win11View::ShowNumberPopups(int32_t serial, const std::vector<NumberPopup>& popups)
{
    std::string text;
    for (const NumberPopup& p : popups)
        text += (text.empty() ? "" : " | ") + std::to_string(p.style) + ":" + (p.label ? p.label->ToUtf8() : "") + ":" +
                (p.number ? p.number->ToUtf8() : "");
    RecordCall("Win11View", "ShowNumberPopups", serial, text);
}
void Win11View::HidePanels() { RecordCall("Win11View", "HidePanels"); }
void Win11View::ShowPanels() { RecordCall("Win11View", "ShowPanels"); }
void Win11View::ShowCaption(const System::Ref<System::String>& text) { RecordCall("Win11View", "ShowCaption", text); }
void Win11View::ShowActionName(int32_t textId) { RecordCall("Win11View", "ShowActionName", textId); }
void Win11View::ClearFloatingTexts() { RecordCall("Win11View", "ClearFloatingTexts"); }
bool Win11View::PressFirstReadyCommand()
{
    RecordCall("Win11View", "PressFirstReadyCommand");
    return hasReadyCommand;
}
void Win11View::ReleasePopup(const System::Ref<System::Object>& popup)
{
    (void)popup;
    RecordCall("Win11View", "ReleasePopup");
}
void Win11View::PlaceSlotMarker(uint8_t side, uint8_t slot) { RecordCall("Win11View", "PlaceSlotMarker", side, slot); }
} // namespace Game
