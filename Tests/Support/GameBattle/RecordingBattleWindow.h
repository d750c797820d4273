#pragma once
// A battle window for tests: records what the battle asks of it (Game/Foundation/ReplySink.h, as
// "Win11View.<operation>(...)", units by id, overlays by side and slot) and is the registered battle
// window while it exists; its selected unit, chosen slot and ready command are fields the tests set.

#include "Game/MainScreen/BattleWindow.h"

namespace Game
{
class RecordingBattleWindow final : public BattleWindow
{
public:
    RecordingBattleWindow() { Register(this); }
    ~RecordingBattleWindow() override { Unregister(this); }
    int32_t selectedUnit = 0;
    int32_t chosenSlot = -1;
    bool hasReadyCommand = false;

    void SetTurnText(uint16_t turn) override;
    void HideBadge() override;
    void ShowWaitingBanner() override;
    void ShowWaveBanner() override;
    void ShowCountdownBanner() override;
    void SetBannerText(const System::Ref<System::String>& text) override;
    void SetSpeed(int32_t level) override;
    void SetAuto(bool on) override;
    void OnAutoClicked() override;
    void SetAutoDisplay(bool on) override;
    void SlideInCommandPanel() override;
    void BeginUnitCommand(const BattleUnit& unit) override;
    void HideActionDetail() override;
    void ParkHighlight() override;
    void HideCommandBar() override;
    void ShowCommandBar() override;
    bool PressFirstReadyCommand() override;
    bool HasReadyCommand() const override { return hasReadyCommand; }
    int32_t GetChosenSlot() const override { return chosenSlot; }
    void AddUnitCard(const BattleUnit& unit) override;
    void SelectCard(int32_t unitId) override;
    void ShowAllCards() override;
    void SetCardHp(int32_t unitId, float fraction) override;
    void SetCardEnergy(int32_t unitId, float fraction) override;
    void PlayCardEnergyBurst(int32_t unitId) override;
    void DisableCard(int32_t unitId) override;
    void ShowCardAction(int32_t unitId, uint16_t actionId, bool flag) override;
    void ClearCards() override;
    int32_t GetSelectedUnit() const override { return selectedUnit; }
    void HideUnitPanel() override;
    void AnimateUnitHp(int32_t unitId, const System::Ref<System::String>& name, float fraction) override;
    void RefreshUnitPanelIfShown() override;
    System::Ref<System::IEnumerator> PlayFloatTexts(const System::Ref<BattleUnitView>& view,
                                                    const std::vector<FloatTextEntry>& entries) override;
    void ShowBattleText(const System::Ref<System::String>& text) override;
    void ShowBattleTextById(int32_t textId) override;
    void RemoveFloatText(const System::Ref<BattlePopup>& text) override;
    void ClearFloatTexts() override;
    void AddPlaceMarker(const System::Ref<BattleUnitView>& view) override;
    void RemovePlaceMarker(const System::Ref<BattleSlotMarker>& marker) override;
    void ClearPlaceMarkers() override;
    void TrackOverlays() override;
};

} // namespace Game
