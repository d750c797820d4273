#pragma once
// Window 27 on its prefab: SkillTransferModel's current role stepped through the role list, its
// three skill cells with the selected slot, the material roles' list and the chosen material with
// its skill cells, the comparison panels, the success rate, the ready graphic and the two boosts.
// The model also changes on the (4,21) reply: the window redraws whenever the model's redraw
// count moved (checked once a frame).

#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Roles/Windows/SkillTransferModel.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "ScriptingAPI/UI/UIComponentBase.h"

namespace Game
{
// A skill of a role: slot 2, 3 or 4.
#define GAME_TRANSFER_SKILL_CELL_FIELDS(F)                                                       \
    F(System::Ref<ZorvoEngine::GameObject>, root, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Graphic>, grade, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, classText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, levelText, Public)                                     \
    F(System::Ref<ZorvoEngine::GameObject>, selectedMarker, Public)                              \
    F(System::Ref<ZorvoEngine::GameObject>, secondMarker, Public)

GAME_DECLARE_VALUE_STRUCT(TransferSkillCell, GAME_TRANSFER_SKILL_CELL_FIELDS);

// The current (0) or the incoming (1) skill in detail.
#define GAME_TRANSFER_SKILL_PANEL_FIELDS(F)                                                      \
    F(System::Ref<ZorvoEngine::UI::Image>, icon, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Graphic>, grade, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, classText, Public)                                     \
    F(System::Ref<ZorvoEngine::GameObject>, content, Public)

GAME_DECLARE_VALUE_STRUCT(TransferSkillPanel, GAME_TRANSFER_SKILL_PANEL_FIELDS);

// A boost item's toggle.
#define GAME_TRANSFER_BOOST_TOGGLE_FIELDS(F)                                                     \
    F(System::Ref<ZorvoEngine::UI::Image>, check, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Image>, icon, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Text>, countText, Public)

GAME_DECLARE_VALUE_STRUCT(TransferBoostToggle, GAME_TRANSFER_BOOST_TOGGLE_FIELDS);

// A role of the role list (no click) or of the material list (a click chooses it).
#define GAME_WIN27_ROLE_CELL_FIELDS(F)                                                           \
    F(System::Boolean, material, Public)                                                         \
    F(System::Ref<ZorvoEngine::UI::Button>, selectButton, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Image>, frameImage, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Image>, iconImage, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, levelText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Image>, rankImage, Public)                                    \
    F(System::Ref<ZorvoEngine::GameObject>, chosenMarker, Public)

class Win27RoleCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(Win27RoleCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_WIN27_ROLE_CELL_FIELDS)

public:
    void SetIndex(int32_t position) override;
};

using TransferSkillCells = System::Array<TransferSkillCell>;

#define GAME_SKILL_TRANSFER_VIEW_FIELDS(F)                                                       \
    F(System::Ref<ZorvoEngine::UI::Text>, titleText, Public)                                     \
    F(System::Ref<RecyclingScrollList>, materialList, Public)                                    \
    F(System::Ref<ZorvoEngine::GameObject>, noMaterialHint, Public)                              \
    F(System::Ref<System::Array<TransferSkillPanel>>, skillPanels, Public)                       \
    F(System::Ref<System::Array<TransferBoostToggle>>, boostToggles, Public)                     \
    F(System::Ref<ZorvoEngine::UI::Text>, rateText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Graphic>, readyGraphic, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Text>, subtitleText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, currentNameText, Public)                               \
    F(System::Ref<RecyclingScrollList>, roleList, Public)                                        \
    F(System::Ref<TransferSkillCells>, currentSkillCells, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Image>, materialFrameImage, Public)                           \
    F(System::Ref<ZorvoEngine::UI::Text>, materialNameText, Public)                              \
    F(System::Ref<ZorvoEngine::UI::Image>, materialIconImage, Public)                            \
    F(System::Ref<ZorvoEngine::UI::Text>, materialLevelText, Public)                             \
    F(System::Ref<ZorvoEngine::UI::Image>, materialRankImage, Public)                            \
    F(System::Ref<TransferSkillCells>, materialSkillCells, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Text>, materialHintText, Public)

class SkillTransferView final : public UIWindow
{
    ZORVO_CLASS(SkillTransferView, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_SKILL_TRANSFER_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 27;
    static constexpr int32_t kTextMaterialHint = 20776;
    static constexpr int32_t kTextSkillGrade = 69950; // + grade; passive skills the text itself
    static constexpr const char* kCheckOn = "check_on";
    static constexpr const char* kCheckOff = "check_off";

    System::Ref<System::String> GetWindowName() override;
    void OnInit() override;
    void OnShow(bool shown) override;
    void OnShowWithParams(const WindowArgs& args) override;
    void OnDestroy() override;
    void Update();

    void StepLeft() { Step(-1); }
    void StepRight() { Step(1); }
    void OnListMoved() { Step(0); }
    void SelectSlot(int32_t slot);
    void OnBoostClicked(int32_t k);
    void OpenSkillDetail(int32_t k) { m_Model.OpenSkillDetail(k); }
    void OnTransferClicked() { m_Model.OnTransferClicked(); }
    void OnBack() { m_Model.OnBack(); }
    void OnCloseToMain();
    void OnHintClicked() { m_Model.OnHintClicked(); }
    void ShowMaterial(uint8_t roleIndex);

    void FillRoleCell(int32_t position, Win27RoleCell& cell);
    SkillTransferModel& Model() { return m_Model; }
    void Apply();

private:
    void Step(int32_t delta);
    void FillSkillCell(const TransferSkillCell& cell, const RoleRecord& record, uint8_t slot, bool marked);
    void FillPanel(const TransferSkillPanel& panel, const BattleActionRow& skill, bool shown);
    SkillTransferModel m_Model;
    int32_t m_AppliedChanges = -1;
    int32_t m_ListedRoles = -1;
    int32_t m_ListedMaterials = -1;
};
} // namespace Game
