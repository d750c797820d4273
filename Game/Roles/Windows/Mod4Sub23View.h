#pragma once
// Window 131 on its prefab: the selected skill's header, the list of the role's skill options and
// the pop-up list of replacement candidates, drawn from RoleSkillWindowModel over the role skill
// controller. The controller's replies refresh the window through the model.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Roles/Windows/RoleSkillWindowModel.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "ScriptingAPI/UI/UIComponentBase.h"

namespace Game
{
// One cell of either list: mode 0 is a skill option, any other mode a candidate.
#define GAME_SKILL_SLOT_CELL_FIELDS(F)                                                           \
    F(int32_t, mode, Public)                                                                     \
    F(System::Ref<ZorvoEngine::UI::Graphic>, backTint, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Graphic>, gradeGraphic, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Image>, icon, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Text>, levelText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, costText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, noteText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Button>, actionButton, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Button>, selectButton, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Text>, buttonLabel, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Shadow>, buttonLabelShadow, Public)                           \
    F(System::Ref<ZorvoEngine::UI::Image>, buttonImage, Public)                                  \
    F(System::Ref<ZorvoEngine::GameObject>, selectedMark, Public)                                \
    F(System::Ref<ZorvoEngine::GameObject>, costGroup, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, requirementGroup, Public)                            \
    F(System::Ref<ZorvoEngine::GameObject>, knownMark, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, root, Public)                                        \
    F(System::Boolean, canUpgrade, Private)                                                      \
    F(System::Boolean, known, Private)                                                           \
    F(System::Boolean, affordable, Private)                                                      \
    F(uint8_t, level, Private)                                                                   \
    F(uint16_t, skillId, Private)

class SkillSlotCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(SkillSlotCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_SKILL_SLOT_CELL_FIELDS)

public:
    // The list's item update: filled by window 131 when it is loaded.
    void SetIndex(int32_t index) override { UpdateItem(index); }
    void UpdateItem(int32_t index);
    System::Ref<ZorvoEngine::GameObject> GetGameObject() { return get_gameObject(); }
    void Apply(const SkillCellState& state);

    bool CanUpgrade() const { return canUpgrade; }
    bool IsKnown() const { return known; }
    bool IsAffordable() const { return affordable; }
    uint8_t GetLevel() const { return level; }
    uint16_t GetSkillId() const { return skillId; }
};

#define GAME_MOD4SUB23_VIEW_FIELDS(F)                                                            \
    F(System::Ref<ZorvoEngine::UI::Text>, resourceText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, headerNameText, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Graphic>, headerGradeGraphic, Public)                         \
    F(System::Ref<ZorvoEngine::UI::Image>, headerIcon, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, headerLevelText, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Text>, headerInfoText, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Text>, headerInfoNumberText, Public)                          \
    F(System::Ref<ZorvoEngine::UI::Text>, headerEffectText, Public)                              \
    F(System::Ref<ZorvoEngine::UI::Button>, replaceButton, Public)                               \
    F(System::Ref<ZorvoEngine::GameObject>, candidatePanel, Public)                              \
    F(System::Ref<RecyclingScrollList>, skillList, Public)                                       \
    F(System::Ref<RecyclingScrollList>, candidateList, Public)

class Mod4Sub23View final : public UIWindow
{
    ZORVO_CLASS(Mod4Sub23View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_MOD4SUB23_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = RoleSkillWindowModel::kWindowId;
    // The action button's sprites while it can and cannot upgrade.
    static constexpr const char* kButtonEnabled = "btn_orange";
    static constexpr const char* kButtonDisabled = "btn_grey";
    // The upgrade feedback under a cell's icon: effect 10 on the UI layer.
    static constexpr int32_t kUpgradeEffect = 10;
    static constexpr int32_t kUiLayer = 5;

    System::Ref<System::String> GetWindowName() override;
    void OnInit() override;
    void OnShow(bool shown) override;
    void OnShowWithParams(const WindowArgs& args) override;
    void OnDestroy() override;
    void OpenForRole(uint8_t roleIndex);
    void Refresh(bool resetScroll);
    void GoHome();
    void GoBack();
    void OpenCandidates();
    void CloseCandidates();

    const RoleSkillWindowModel& Model() const { return m_Model; }
    SkillCellState FillCell(int32_t index, bool candidate) const { return m_Model.FillCell(index, candidate); }

private:
    void Apply(bool resetScroll);
    RoleSkillWindowModel m_Model;
};
} // namespace Game
