#pragma once
// The battle window (window 11) as the battle reaches it: the heads-up display the battle drives
// while a formation battle runs (turn, banner, controls, the command phase's action bar, the cards
// of the player's units, the picked unit's panel, floating texts and place markers). The window sits
// above the battle: it registers itself here when it is set up and leaves when it goes; Find answers
// null while no window is registered, and callers skip the window then.

#include "Platform/Managed/String.h"

#include <cstdint>
#include <vector>

namespace System
{
class IEnumerator;
}

namespace Game
{
class BattleUnit;
class BattleUnitView;
class BattlePopup;
class BattleSlotMarker;

// One floating text of an action's result: the display kind, a caption and a value text.
struct FloatTextEntry
{
    int32_t kind = 0;
    System::Ref<System::String> caption;
    System::Ref<System::String> valueText;
};

class BattleWindow
{
public:
    // The battle window's id (window 11).
    static constexpr int32_t kWindowId = 11;
    virtual ~BattleWindow() = default;

    static BattleWindow* Find();
    static void Register(BattleWindow* window);
    // Only the registered window leaves.
    static void Unregister(BattleWindow* window);
    // Alias: MakeNumberPopup.
    static FloatTextEntry MakeFloatTextEntry(int32_t kind, const System::Ref<System::String>& caption,
                                             const System::Ref<System::String>& valueText)
    {
        return FloatTextEntry{kind, caption, valueText};
    }

    // ---- Turn, banner and controls ----
    // Alias: ShowTurnValue.
    virtual void SetTurnText(uint16_t turn) = 0;
    virtual void HideBadge() = 0;
    // Alias: ShowWaitingPrompt.
    virtual void ShowWaitingBanner() = 0;
    // Alias: ShowWave.
    virtual void ShowWaveBanner() = 0;
    virtual void ShowCountdownBanner() = 0;
    virtual void SetBannerText(const System::Ref<System::String>& text) = 0;
    // Levels 1-3; others change nothing. Alias: SetSpeedControl.
    virtual void SetSpeed(int32_t level) = 0;
    // The battle flow's auto flag with its display. Alias: SetAutoControl.
    virtual void SetAuto(bool on) = 0;
    virtual void SetAutoDisplay(bool on) = 0;
    // The auto button pressed (the auto-play of an activity presses it for the player).
    virtual void OnAutoClicked() = 0;

    // ---- The command phase ----
    virtual void SlideInCommandPanel() = 0;
    // A player unit's command phase opens: the highlight on its card, no slot chosen, its full
    // action bar, its card selected and every card shown. Alias: ShowCommandPanel.
    virtual void BeginUnitCommand(const BattleUnit& unit) = 0;
    virtual void HideActionDetail() = 0;
    virtual void ParkHighlight() = 0;
    virtual void HideCommandBar() = 0;
    virtual void ShowCommandBar() = 0;
    // The first usable action slot pressed as if by the player; false when none is.
    virtual bool PressFirstReadyCommand() = 0;
    // Whether a usable action slot is there to press (what PressFirstReadyCommand would press).
    virtual bool HasReadyCommand() const = 0;
    // The slot chosen in the command phase (-1: none).
    virtual int32_t GetChosenSlot() const = 0;

    // ---- Cards (by unit id) ----
    virtual void AddUnitCard(const BattleUnit& unit) = 0;
    // -1 deselects and hides every card. Alias: HidePanels.
    virtual void SelectCard(int32_t unitId) = 0;
    // Alias: ShowPanels.
    virtual void ShowAllCards() = 0;
    // Aliases: SetPanelHp, SetPanelEnergy, DisablePanel.
    virtual void SetCardHp(int32_t unitId, float fraction) = 0;
    virtual void SetCardEnergy(int32_t unitId, float fraction) = 0;
    virtual void PlayCardEnergyBurst(int32_t unitId) = 0;
    virtual void DisableCard(int32_t unitId) = 0;
    // The action's name on the unit's card. Alias: ShowUnitAction.
    virtual void ShowCardAction(int32_t unitId, uint16_t actionId, bool flag) = 0;
    virtual void ClearCards() = 0;

    // ---- The picked unit's panel ----
    // Alias: GetInspectedIndex.
    virtual int32_t GetSelectedUnit() const = 0;
    // Alias: CloseInspectedFrame.
    virtual void HideUnitPanel() = 0;
    // The panel's bar follows only the unit it shows. Alias: TweenTargetHp.
    virtual void AnimateUnitHp(int32_t unitId, const System::Ref<System::String>& name, float fraction) = 0;
    virtual void RefreshUnitPanelIfShown() = 0;

    // ---- Floating texts and place markers ----
    // A routine that shows one text every 0.15 s over the unit; the caller starts it. Alias:
    // ShowNumberPopups.
    virtual System::Ref<System::IEnumerator> PlayFloatTexts(const System::Ref<BattleUnitView>& view,
                                                            const std::vector<FloatTextEntry>& entries) = 0;
    // Aliases: ShowCaption, ShowBanner.
    virtual void ShowBattleText(const System::Ref<System::String>& text) = 0;
    // Aliases: ShowActionName, ShowTitle.
    virtual void ShowBattleTextById(int32_t textId) = 0;
    // Nothing for a text the window does not list. Alias: ReleasePopup.
    virtual void RemoveFloatText(const System::Ref<BattlePopup>& text) = 0;
    // Aliases: ClearFloatingTexts, ReleaseAllPopups.
    virtual void ClearFloatTexts() = 0;
    // Alias: PlaceSlotMarker.
    virtual void AddPlaceMarker(const System::Ref<BattleUnitView>& view) = 0;
    // Alias: ReleaseMarker.
    virtual void RemovePlaceMarker(const System::Ref<BattleSlotMarker>& marker) = 0;
    virtual void ClearPlaceMarkers() = 0;
    // Alias: PlacePopups.
    virtual void TrackOverlays() = 0;
};
} // namespace Game
