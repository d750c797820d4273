#pragma once
// Window 27, skill transfer, headless: the current role stepped through the role-list filter's
// list, the selected slot (2-4), the material roles that can give that slot's skill, the chosen
// material role, the confirmation and the (4,21) request, and the result codes.

#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Game/Data/Rows/RoleRows.h"

#include "Platform/Managed/String.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Game
{
class SkillTransferModel
{
public:
    static constexpr uint16_t kBoostItem1 = 6551;
    static constexpr uint16_t kBoostItem2 = 6586;
    static constexpr int32_t kTextTitle = 20766;
    static constexpr int32_t kTextSubtitle = 20779;
    static constexpr int32_t kTextPickMaterial = 20776;
    static constexpr int32_t kTextHint = 20772;
    static constexpr int32_t kTextNothingToMove = 68724;
    static constexpr int32_t kTextPassiveSlot = 69976;
    static constexpr int32_t kTextPassiveMaterial = 68714;
    static constexpr int32_t kTextConfirmTitle = 20768;
    static constexpr int32_t kTextLevel = 20008;
    static constexpr int32_t kTextNoMaterial = 20764;
    static constexpr int32_t kTextShopTitle = 69872;
    static constexpr int32_t kTextShopBody = 69873;
    static constexpr int32_t kTextShopButton = 20004;
    static constexpr int32_t kShopWindow = 80;
    static constexpr int32_t kSkillPopupWindow = 39;
    static constexpr char kSeparator1 = '\n';
    static constexpr char kSeparator2 = '\n';

    int32_t boost2CountAtOpen = 0;
    RoleRecord currentRecord = NewRecord<RoleRecord>();
    RoleRow currentRow = NewRecord<RoleRow>();
    RoleRecord materialRecord = NewRecord<RoleRecord>();
    RoleRow materialRow = NewRecord<RoleRow>();
    uint8_t selectedSlot = 2;
    float successRate = 0.0f;
    bool boost1On = false;
    bool boost2On = false;
    float rateMultiplier = 1.0f;
    uint8_t currentRole = 0;
    uint8_t materialRole = 0;
    int32_t listPosition = -1;

    // What the widgets show.
    System::Ref<System::String> titleText;
    System::Ref<System::String> subtitleText;
    int32_t roleListCount = 0;
    int32_t roleListScroll = -1;
    int32_t firstVisible = 0; // the role list's first visible item (the view keeps it current)
    int32_t tweenedTo = -1;   // the list position the last step tweened to
    std::array<bool, 3> slotMarkers{};
    bool materialListShown = false;
    bool noMaterialHintShown = false;
    int32_t materialListCount = 0;
    bool materialHintShown = true;
    std::array<bool, 3> materialCellsShown{};
    System::Ref<System::String> materialLevelText;
    int32_t ratePercent = 0;        // the rate shown: at most 100, truncated
    bool incomingShown = false;     // panel 1's icon and content
    bool readyLight = false;        // the ready graphic: light with a material, grey without
    std::array<int32_t, 2> boostCounts{};
    int32_t changes = 0; // counts the redraws above (a view redraws when it moved)

    SkillTransferModel() = default;
    SkillTransferModel(const SkillTransferModel&) = delete;
    SkillTransferModel& operator=(const SkillTransferModel&) = delete;
    ~SkillTransferModel();
    // The (4,21) result reaches this window while window 27 is loaded (until it is destroyed).
    void ConnectReplies();

    void OnShow(bool shown)
    {
        if (shown)
            Open(0);
    }
    void OnShowParams(const std::vector<int32_t>& params) { Open(params.size() == 1 ? params[0] : 0); }
    void Open(int32_t roleIndex);
    void RefreshRoleList();
    void Step(int32_t delta);
    void SelectSlot(uint8_t slot);
    void RefreshMaterialList();
    void Show(uint8_t roleIndex);
    void ResetBoosts();
    void OnTransferClicked();
    void SendTransfer();
    void OnTransferResult(uint8_t code);
    void OnBack();
    // The comparison side: the rate, the incoming panel, the ready graphic and the boosts.
    void ShowComparison();
    void UpdateRate();
    void ShowBoosts();
    // Toggle 1 (item 6551, rate x1.5) or 2 (item 6586); needs a material role and the item.
    void OnBoostClicked(int32_t k);
    // Window 39 for the current (1) or incoming (2) skill of the slot.
    void OpenSkillDetail(int32_t k);
    void OnHintClicked();

    // The skill of a role's slot and its row.
    static BattleActionRow SkillRowOf(const RoleRecord& record, uint8_t slot);
    static uint16_t SkillLevelOf(const RoleRecord& record, uint8_t slot);

private:
    bool m_Connected = false;
    void LoadCurrentRole();
    void ShowCurrentSkills();
    void FullRefresh();
};
} // namespace Game
