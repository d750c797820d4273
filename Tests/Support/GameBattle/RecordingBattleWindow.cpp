#include "Tests/Support/GameBattle/RecordingBattleWindow.h"

#include "Game/Battle/BattleUnit.h"
#include "Game/Battle/BattleUnitView.h"
#include "Game/Foundation/ReplyArgs.h"
#include "Platform/Managed/Enumerator.h"

namespace Game
{
namespace
{
constexpr const char* kWindow = "Win11View";
System::Ref<System::IEnumerator> BattleTestNoTexts() { co_return; }
} // namespace

void RecordingBattleWindow::SetTurnText(uint16_t turn) { RecordCall(kWindow, "SetTurnText", turn); }
void RecordingBattleWindow::HideBadge() { RecordCall(kWindow, "HideBadge"); }
void RecordingBattleWindow::ShowWaitingBanner() { RecordCall(kWindow, "ShowWaitingBanner"); }
void RecordingBattleWindow::ShowWaveBanner() { RecordCall(kWindow, "ShowWaveBanner"); }
void RecordingBattleWindow::ShowCountdownBanner() { RecordCall(kWindow, "ShowCountdownBanner"); }
void RecordingBattleWindow::SetBannerText(const System::Ref<System::String>& text) { RecordCall(kWindow, "SetBannerText", text); }
void RecordingBattleWindow::SetSpeed(int32_t level) { RecordCall(kWindow, "SetSpeed", level); }
void RecordingBattleWindow::SetAuto(bool on) { RecordCall(kWindow, "SetAuto", on); }
void RecordingBattleWindow::SetAutoDisplay(bool on) { RecordCall(kWindow, "SetAutoDisplay", on); }
void RecordingBattleWindow::OnAutoClicked() { RecordCall(kWindow, "OnAutoClicked"); }
void RecordingBattleWindow::SlideInCommandPanel() { RecordCall(kWindow, "SlideInCommandPanel"); }
void RecordingBattleWindow::BeginUnitCommand(const BattleUnit& unit)
{
    RecordCall(kWindow, "BeginUnitCommand", int32_t(unit.serial));
}
void RecordingBattleWindow::HideActionDetail() { RecordCall(kWindow, "HideActionDetail"); }
void RecordingBattleWindow::ParkHighlight() { RecordCall(kWindow, "ParkHighlight"); }
void RecordingBattleWindow::HideCommandBar() { RecordCall(kWindow, "HideCommandBar"); }
void RecordingBattleWindow::ShowCommandBar() { RecordCall(kWindow, "ShowCommandBar"); }
bool RecordingBattleWindow::PressFirstReadyCommand()
{
    RecordCall(kWindow, "PressFirstReadyCommand");
    return hasReadyCommand;
}
void RecordingBattleWindow::AddUnitCard(const BattleUnit& unit)
{
    RecordCall(kWindow, "AddUnitCard", int32_t(unit.serial), unit.GetUnitId());
}
void RecordingBattleWindow::SelectCard(int32_t unitId) { RecordCall(kWindow, "SelectCard", unitId); }
void RecordingBattleWindow::ShowAllCards() { RecordCall(kWindow, "ShowAllCards"); }
void RecordingBattleWindow::SetCardHp(int32_t unitId, float fraction) { RecordCall(kWindow, "SetCardHp", unitId, fraction); }
void RecordingBattleWindow::SetCardEnergy(int32_t unitId, float fraction) { RecordCall(kWindow, "SetCardEnergy", unitId, fraction); }
void RecordingBattleWindow::PlayCardEnergyBurst(int32_t unitId) { RecordCall(kWindow, "PlayCardEnergyBurst", unitId); }
void RecordingBattleWindow::DisableCard(int32_t unitId) { RecordCall(kWindow, "DisableCard", unitId); }
void RecordingBattleWindow::ShowCardAction(int32_t unitId, uint16_t actionId, bool flag)
{
    RecordCall(kWindow, "ShowCardAction", unitId, actionId, flag);
}
void RecordingBattleWindow::ClearCards() { RecordCall(kWindow, "ClearCards"); }
void RecordingBattleWindow::HideUnitPanel()
{
    RecordCall(kWindow, "HideUnitPanel");
    selectedUnit = 0;
}
void RecordingBattleWindow::AnimateUnitHp(int32_t unitId, const System::Ref<System::String>& name, float fraction)
{
    RecordCall(kWindow, "AnimateUnitHp", unitId, name, fraction);
}
void RecordingBattleWindow::RefreshUnitPanelIfShown() { RecordCall(kWindow, "RefreshUnitPanelIfShown"); }
System::Ref<System::IEnumerator> RecordingBattleWindow::PlayFloatTexts(const System::Ref<BattleUnitView>& view,
                                                                       const std::vector<FloatTextEntry>& entries)
{
    std::string text;
    for (const FloatTextEntry& e : entries)
        text += (text.empty() ? "" : " | ") + std::to_string(e.kind) + ":" + (e.caption ? e.caption->ToUtf8() : "") + ":" +
                (e.valueText ? e.valueText->ToUtf8() : "");
    RecordCall(kWindow, "PlayFloatTexts", view ? int32_t(view->index) : -1, text);
    return BattleTestNoTexts();
}
void RecordingBattleWindow::ShowBattleText(const System::Ref<System::String>& text) { RecordCall(kWindow, "ShowBattleText", text); }
void RecordingBattleWindow::ShowBattleTextById(int32_t textId) { RecordCall(kWindow, "ShowBattleTextById", textId); }
void RecordingBattleWindow::RemoveFloatText(const System::Ref<BattlePopup>&) { RecordCall(kWindow, "RemoveFloatText"); }
void RecordingBattleWindow::ClearFloatTexts() { RecordCall(kWindow, "ClearFloatTexts"); }
void RecordingBattleWindow::AddPlaceMarker(const System::Ref<BattleUnitView>& view)
{
    RecordCall(kWindow, "AddPlaceMarker", view ? view->side : uint8_t(255), view ? view->slot : uint8_t(255));
}
void RecordingBattleWindow::RemovePlaceMarker(const System::Ref<BattleSlotMarker>&) { RecordCall(kWindow, "RemovePlaceMarker"); }
void RecordingBattleWindow::ClearPlaceMarkers() { RecordCall(kWindow, "ClearPlaceMarkers"); }
void RecordingBattleWindow::TrackOverlays() { RecordCall(kWindow, "TrackOverlays"); }
} // namespace Game
