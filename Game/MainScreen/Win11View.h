#pragma once
// The battle window (window 11): panels, unit cards, the command list, the banner, the speed and
// auto controls and the wave display. Declared for the battle code; until the main screen builds
// the window its operations record their calls (ReplySink.h).

#include "Game/Foundation/Singleton.h"
#include "Platform/Managed/String.h"

#include <cstdint>
#include <vector>

namespace Game
{
class Win11View final : public Singleton<Win11View>
{
    ZORVO_CLASS(Win11View, Singleton<Win11View>)

public:
    // The view while window 11 is loaded, else null.
    static Win11View* Find();

    // The index of the action the command list shows as current (-1: none).
    int32_t currentActionIndex = -1;

    void ResetPanels();
    void HideBadge();
    // Prompt text 100006 while the server's answer is awaited.
    void ShowWaitingPrompt();
    // The chosen action of a unit on its card (unit serial, action id, flag).
    void ShowUnitAction(int32_t serial, uint16_t actionId, int32_t flag);
    void SetAutoControl(bool on);
    void SetSpeedControl(uint8_t speed);
    void ShowWave(uint8_t waveIndex, uint8_t waveCount);
    // A card for a unit (serial, unit id).
    void AddUnitCard(int32_t serial, uint16_t unitId);
    // The command choice of a unit (its serial); the playing look of a round.
    void ShowCommandPanel(int32_t serial);
    void ShowPlayingLook();
    void ReleaseAllPopups();

    // The unit panels (own side) and the inspected-unit frame, keyed by the unit's serial.
    // The serial the inspected-unit frame shows (-1: none).
    int32_t inspectedIndex = -1;
    void SetPanelHp(int32_t serial, float ratio);
    void SetPanelEnergy(int32_t serial, float ratio);
    void DisablePanel(int32_t serial);
    // The frame's bar follows only when it shows this serial.
    void TweenTargetHp(int32_t serial, const System::Ref<System::String>& name, float ratio);
    int32_t GetInspectedIndex() const { return inspectedIndex; }
    void CloseInspectedFrame();
    // Number popups over a unit (its serial): each a style, a label and a number text.
    struct NumberPopup
    {
        int32_t style = 0;
        System::Ref<System::String> label;
        System::Ref<System::String> number;
    };
    void ShowNumberPopups(int32_t serial, const std::vector<NumberPopup>& popups);
    // An action's presentation: the panels hidden and shown again, a caption, the action's name,
    // the floating texts cleared.
    void HidePanels();
    void ShowPanels();
    void ShowCaption(const System::Ref<System::String>& text);
    void ShowActionName(int32_t textId);
    void ClearFloatingTexts();
    // The first command entry whose state is 1 is pressed as if by the player; false when none is.
    bool hasReadyCommand = false;
    bool PressFirstReadyCommand();
    // A popup whose presentation ended comes back (nothing for one the window no longer lists).
    void ReleasePopup(const System::Ref<System::Object>& popup);
    // The marker left on a place a unit leaves.
    void PlaceSlotMarker(uint8_t side, uint8_t slot);
};
} // namespace Game
