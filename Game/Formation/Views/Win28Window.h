#pragma once
// Window 28, the two timed slots, on its prefab: a row per slot (its role with the role's model,
// its formation item, the countdown, the bonus and the main button bound by the row's state) and
// the option panel of a slot. Its data half (Win28Slots) runs the slot-status sequence and the
// actions; it installs itself as Win28View while loaded.

#include "Game/Formation/Win28Slots.h"
#include "Game/Formation/Win28View.h"
#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/UI/Framework/UIWindow.h"
#include "ScriptingAPI/Core/EngineObject.h"

namespace Game
{
#define GAME_TIMED_SLOT_ROW_FIELDS(F)                                                            \
    F(System::Ref<ZorvoEngine::UI::Text>, roleName, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Image>, itemIcon, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Image>, itemFrame, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, itemStageText, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, itemLevelText, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Button>, chooseItemButton, Public)                            \
    F(System::Ref<ZorvoEngine::GameObject>, itemGroup, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, itemName, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, progressText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Image>, progressFill, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Button>, actionButton, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Text>, actionLabel, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, countdownText, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, bonusText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, extraFlagText, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, pointsFlagText, Public)                                \
    F(System::Ref<ZorvoEngine::GameObject>, modelAnchor, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Button>, chooseRoleButton, Public)                            \
    F(System::Ref<ZorvoEngine::GameObject>, roleHint, Public)                                    \
    F(System::Ref<ZorvoEngine::GameObject>, itemHint, Public)
GAME_DECLARE_VALUE_STRUCT(TimedSlotRow, GAME_TIMED_SLOT_ROW_FIELDS);

#define GAME_WIN28_WINDOW_FIELDS(F)                                                              \
    F(System::Ref<ZorvoEngine::GameObject>, tierNotice, Public)                                  \
    F(System::Ref<System::Array<TimedSlotRow>>, rows, Public)                                    \
    F(System::Ref<ZorvoEngine::GameObject>, detailPanel, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, panelRoleName, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, panelItemName, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, panelItemLevel, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Text>, panelProgressText, Public)                             \
    F(System::Ref<ZorvoEngine::UI::Text>, panelBonusText, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Text>, panelRoleLevel, Public)                                \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Text>>>, optionTexts, Public)

class Win28Window final : public UIWindow, public Win28View
{
    ZORVO_CLASS(Win28Window, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN28_WINDOW_FIELDS)

public:
    static constexpr int32_t kWindowId = 28;
    static constexpr const char* kEmptyItemSprite = "icon_item_empty";
    static constexpr const char16_t* kPercentSuffix = u"%";
    static constexpr const char16_t* kSeparator = u"/";

    System::Ref<System::String> GetWindowName() override;
    void OnInit() override;
    void OnShowWithParams(const WindowArgs& args) override;
    void OnShow(bool shown) override;
    void OnDestroy() override;
    void Close();
    void CountdownStep();
    void ModelStep();
    void OnPanelButton(const System::Ref<ZorvoEngine::GameObject>& button);

    // ---- Win28View ----
    Win28Slots& Slots() override { return m_Slots; }
    void RefreshRow(uint8_t slot) override;
    void BindRowButtons(uint8_t slot) override;
    void ShowDetail(bool show, uint8_t slot) override;
    void ShowOptionTexts() override;
    void SetTierNotice(bool active) override;
    void SetCountdownText(uint8_t slot, const System::Ref<System::String>& text) override;
    void ReloadRoleHints() override {}
    void ReleaseModel(uint8_t slot) override;
    void ReleaseAllModels() override;
    void StartCountdown() override;
    void StopCountdown() override;
    void StartModelTicks() override;
    void StopModelTicks() override;

    // The slots whose role model stands (spawned once per busy role).
    std::array<uint16_t, Win28Slots::kSlots> spawnedRoles{};

private:
    void SpawnRoleModel(uint8_t slot);
    Win28Slots m_Slots;
};
} // namespace Game
