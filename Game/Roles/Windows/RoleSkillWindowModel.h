#pragma once
// Window 131, a role's skills, headless: the header of the selected skill, the skill list's cells
// (level, cost or requirement, upgrade button) and the replacement candidates' cells, all from
// the role skill controller (Mod4Sub23Ctrl), which sends the requests and refreshes the window
// after its replies.

#include "Game/Data/Rows/RoleRows.h"

#include "Platform/Managed/String.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Game
{
struct SkillCellState
{
    bool rootShown = false;
    bool candidate = false;
    uint16_t skillId = 0;
    uint8_t level = 0;
    bool canUpgrade = false;
    bool known = false;
    bool affordable = false;
    bool selectedMark = false;
    bool costShown = false;
    bool requirementShown = false;
    bool noteShown = false;
    bool actionShown = false;
    bool actionInteractable = false;
    bool backCream = false; // white otherwise
    bool costRed = false;   // dark brown otherwise
    uint16_t cost = 0;
    System::Ref<System::String> levelText;
    System::Ref<System::String> noteText;
    System::Ref<System::String> buttonLabel;
    System::Ref<System::String> nameText;
    std::function<void()> onAction;
    std::function<void()> onSelect;
    bool upgradeEffect = false; // effect 10 played on the icon
};

class RoleSkillWindowModel
{
public:
    static constexpr int32_t kWindowId = 131;
    static constexpr int32_t kResourceKind = 26;
    static constexpr int32_t kTextInfo = 21450;
    static constexpr int32_t kTextInfoNumber = 21451;
    static constexpr int32_t kTextMaxLevel = 21453;
    static constexpr int32_t kTextMaxNote = 21455;
    static constexpr int32_t kTextRequirement = 21456;
    static constexpr int32_t kTextMaxLabel = 21474;
    static constexpr int32_t kTextUpgradeLabel = 210134;

    System::Ref<System::String> resourceText;
    System::Ref<System::String> headerNameText;
    System::Ref<System::String> headerLevelText;
    System::Ref<System::String> headerInfoText;
    System::Ref<System::String> headerInfoNumberText;
    System::Ref<System::String> headerEffectText;
    bool replaceShown = false;
    bool candidatePanelShown = false;
    int32_t skillListCount = 0;
    int32_t candidateListCount = 0;
    int32_t refreshes = 0;
    // Called at the end of every refresh (the view puts the state on its widgets).
    std::function<void(bool resetScroll)> onRefreshed;

    RoleSkillWindowModel();
    ~RoleSkillWindowModel();
    RoleSkillWindowModel(const RoleSkillWindowModel&) = delete;
    RoleSkillWindowModel& operator=(const RoleSkillWindowModel&) = delete;

    void OnShow(bool shown);
    void OnParams(const std::vector<int32_t>& params);
    void OpenForRole(uint8_t roleIndex);
    void Refresh(bool resetScroll);
    void OpenCandidates();
    void CloseCandidates() { candidatePanelShown = false; }
    // A cell of the skill list (candidate false) or of the candidate list.
    SkillCellState FillCell(int32_t index, bool candidate) const;
};
} // namespace Game
