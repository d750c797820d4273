#pragma once
// Window 22 on its prefab, the part the three modes share: the mode tabs and the panels' roots,
// the role strip over the role-list filter's list with its arrows, the current role's summary
// (name, level, six stats), the result overlay and the first eligible formation role. The
// level-up (mode 0) and step advance (mode 1) panels are RoleLevelUpPanel and RoleStepAdvance,
// refreshed for the current role as the strip moves.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Roles/Windows/RoleLevelUpPanel.h"
#include "Game/Roles/Windows/RoleStarAdvance.h"
#include "Game/Roles/Windows/RoleStepAdvance.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Lists/RecyclingScrollList.h"

namespace Game
{
using GrowthTextArray = System::Array<System::Ref<ZorvoEngine::UI::Text>>;
using GrowthObjectArray = System::Array<System::Ref<ZorvoEngine::GameObject>>;
using GrowthPictureArray = System::Array<System::Ref<ZorvoEngine::UI::RawImage>>;

// One of the four material slots that the step panel fills.
#define GAME_MATERIAL_SLOT_FIELDS(F)                                                             \
    F(System::Ref<ZorvoEngine::UI::Image>, qualityFrame, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Image>, icon, Public)                                         \
    F(System::Ref<ZorvoEngine::Behaviour>, addMark, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, countText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText, Public)                                      \
    F(System::Ref<ZorvoEngine::GameObject>, candidateMark, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Image>, starBadge, Public)

GAME_DECLARE_VALUE_STRUCT(MaterialSlot, GAME_MATERIAL_SLOT_FIELDS);

// The step advance panel's widgets (mode 1).
#define GAME_STEP_PANEL_WIDGETS_FIELDS(F)                                                        \
    F(System::Ref<ZorvoEngine::UI::Button>, advanceButton, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Button>, stepListButton, Public)                              \
    F(System::Ref<ZorvoEngine::UI::Text>, currentTierText, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Text>, currentStepText, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Text>, nextStepText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, nextTierText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, nextTitleText, Public)                                 \
    F(System::Ref<GrowthTextArray>, bonusTexts, Public)                                          \
    F(System::Ref<ZorvoEngine::UI::Text>, resourceText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, resourceLabel, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, hintMark, Public)

GAME_DECLARE_VALUE_STRUCT(StepPanelWidgets, GAME_STEP_PANEL_WIDGETS_FIELDS);

using GrowthImageArray = System::Array<System::Ref<ZorvoEngine::UI::Image>>;
using GrowthButtonArray = System::Array<System::Ref<ZorvoEngine::UI::Button>>;

// The level-up panel's widgets (mode 0).
#define GAME_LEVEL_PANEL_WIDGETS_FIELDS(F)                                                       \
    F(System::Ref<ZorvoEngine::UI::Text>, currency3Text, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, currency4Text, Public)                                 \
    F(System::Ref<GrowthImageArray>, costIcons, Public)                                          \
    F(System::Ref<ZorvoEngine::UI::Text>, cost3Text, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, cost4Text, Public)                                     \
    F(System::Ref<ZorvoEngine::Behaviour>, stripScroll, Public)                                  \
    F(System::Ref<GrowthButtonArray>, levelButtons, Public)                                      \
    F(System::Ref<ZorvoEngine::GameObject>, levelControls, Public)                               \
    F(System::Ref<ZorvoEngine::Behaviour>, capNotice, Public)                                    \
    F(System::Ref<ZorvoEngine::GameObject>, statusMark, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::EventTrigger>, holdTrigger, Public)                           \
    F(System::Ref<GrowthTextArray>, statTexts, Public)                                           \
    F(System::Ref<GrowthTextArray>, growthTexts, Public)

GAME_DECLARE_VALUE_STRUCT(LevelPanelWidgets, GAME_LEVEL_PANEL_WIDGETS_FIELDS);

// The star advance panel's widgets (mode 2); its material slots are the window's slotViews.
#define GAME_STAR_PANEL_WIDGETS_FIELDS(F)                                                        \
    F(System::Ref<ZorvoEngine::UI::Image>, currentStarImage, Public)                             \
    F(System::Ref<ZorvoEngine::UI::Image>, nextStarImage, Public)                                \
    F(System::Ref<GrowthTextArray>, currentStatTexts, Public)                                    \
    F(System::Ref<GrowthTextArray>, nextStatTexts, Public)                                       \
    F(System::Ref<ZorvoEngine::UI::Button>, advanceButton, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Image>, skillIcon, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, skillNameText, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, skillDescText, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, skillArea, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, requirementArea, Public)                             \
    F(System::Ref<ZorvoEngine::Behaviour>, mainCharacterNote, Public)                            \
    F(System::Ref<ZorvoEngine::UI::Text>, costText, Public)

GAME_DECLARE_VALUE_STRUCT(StarPanelWidgets, GAME_STAR_PANEL_WIDGETS_FIELDS);

#define GAME_ROLE_GROWTH_VIEW_FIELDS(F)                                                          \
    F(int32_t, mode, Private)                                                                    \
    F(System::Ref<RecyclingScrollList>, roleStrip, Public)                                       \
    F(System::Ref<ZorvoEngine::GameObject>, sharedAreaA, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, sharedAreaB, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, stepOnlyArea, Public)                                \
    F(System::Ref<ZorvoEngine::GameObject>, resultRoot, Public)                                  \
    F(System::Ref<GrowthObjectArray>, tabMarks, Public)                                          \
    F(System::Ref<GrowthPictureArray>, backgrounds, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, resultText, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, levelText, Public)                                     \
    F(System::Ref<GrowthTextArray>, statValues, Public)                                          \
    F(System::Ref<GrowthTextArray>, statLabels, Public)                                          \
    F(System::Ref<GrowthObjectArray>, panelRoots, Public)                                        \
    F(System::Ref<System::Array<MaterialSlot>>, slotViews, Public)                               \
    F(StepPanelWidgets, stepPanel, Public)                                                       \
    F(LevelPanelWidgets, levelPanel, Public)                                                     \
    F(System::Boolean, levelPanelWired, Private)                                                 \
    F(int32_t, returnRole, Private)                                                              \
    F(System::Boolean, returningFromPicker, Private)                                             \
    F(int32_t, lastFirstIndex, Private)                                                          \
    F(uint8_t, currentRole, Private)                                                             \
    F(System::Boolean, selectFirstEligible, Private)                                             \
    F(StarPanelWidgets, starPanel, Public)

class RoleGrowthView final : public UIWindow
{
    ZORVO_CLASS(RoleGrowthView, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_ROLE_GROWTH_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 22;
    // The result's model: pool slot 9 under the result's child of this name.
    static constexpr int32_t kResultModelSlot = 9;
    static constexpr const char16_t* kResultModelChild = u"ResultModel";
    static constexpr const char16_t* kLevelPrefix = u"Lv.";
    // The picture both backgrounds show.
    static constexpr const char16_t* kBackgroundTexture = u"bg_role_growth";
    // The level panel's growth line of a base value: the prefix, then the growth per level.
    static constexpr const char16_t* kGrowthPrefix = u"+";
    static constexpr const char16_t* kGrowthFormat = u"{0:0.#}";
    // The summary's stats, in the order of its six rows.
    static constexpr int32_t kSummaryStats[6] = {9, 6, 7, 8, 10, 11};
    // The step panel's texts and assets.
    static constexpr int32_t kTextNotStarted = 69510;
    static constexpr int32_t kTextAtMax = 28057;
    static constexpr int32_t kTextStepResult = 20845;
    static constexpr int32_t kTextTier = 69500; // + tier
    static constexpr const char16_t* kPlaceholder = u"-";
    static constexpr const char16_t* kBonusSeparator = u" ";
    static constexpr const char16_t* kCountSeparator = u"/";
    static constexpr const char* kAdvanceEnabled = "btn_orange";
    static constexpr const char* kAdvanceDisabled = "btn_grey";
    static constexpr const char* kMaxSlotSprite = "icon_step_max";
    // The star panel's assets: star sprites by number, the empty requirement's icon and frame.
    static constexpr const char* kStarSpritePrefix = "icon_star_";
    static constexpr const char* kStarSlotIcon = "icon_star_none";
    static constexpr const char* kStarSlotFrame = "frame_star_none";

    System::Ref<System::String> GetWindowName() override;
    void OnShow(bool shown) override;
    void OnShowWithParams(const WindowArgs& args) override;
    void OnDestroy() override;
    // The window's frame: the current panel's per-frame step; once the strip is at rest on
    // another position than the one last handled, the window follows it (CheckStripPosition).
    void Update();

    void SetModeTabs(int32_t m);
    void RefreshList();
    void CheckStripPosition();
    void OnStripMoved();
    void Next() { Move(1); }
    void Previous() { Move(-1); }
    // The arrows lit only where they lead to a role, from strip position `at`.
    void RefreshArrows(int32_t at);
    void OnBackClick();
    void OnHomeClick();
    void CloseResult();
    void FillSummary(uint8_t role);
    void SelectFirstEligible();

    // Step panel: a material slot's role picker, the confirmation, the overview window.
    void PickMaterial(int32_t slot);
    void AskAdvance();
    void OpenStepList();
    // Puts RoleStepAdvance's state for the current role on the step panel's widgets.
    void FillStepPanel();
    // The answer (4,26): RoleStepAdvance applies it; a success shows the step reached, the
    // panel's next step and the power change.
    void OnAdvanceReply(uint8_t code);
    void ShowStepResult();
    // Level-up panel: the hold button's press and release, and RoleLevelUpPanel's state shown.
    void OnLevelPress();
    void OnLevelRelease();
    void FillLevelPanel();
    void ShowLevelProjection(uint16_t level);
    // One of the five primary values the level panel lists, from a role's detail (the role window's).
    static uint16_t ShownPrimary(const RoleDetailRecord& detail, int32_t i);

    // Star panel: a requirement slot's role picker, the picker's return, the advance button, and
    // RoleStarAdvance's state (and its last result) shown.
    void PickStarMaterial(int32_t slot);
    void OnStarMaterialPicked();
    void OnStarAdvanceClick();
    void FillStarPanel();
    void ShowStarResult();
    void SpawnResultModel(uint8_t role);
    // The role's model into the pool slot of the strip's first position mod 3, under that
    // position's model parent.
    void SpawnModel(uint8_t role);

    int32_t GetMode() const { return mode; }
    uint8_t GetCurrentRole() const { return currentRole; }
    RoleLevelUpPanel& LevelPanel() { return m_Level; }
    RoleStepAdvance& StepPanel() { return m_Step; }
    RoleStarAdvance& StarPanel() { return m_Star; }

private:
    void Move(int32_t by);
    void ShowPanel();
    void RefreshPanel();
    // Neither the arrows' slide nor a glide moves the strip, and its content stayed where it was
    // since the last frame.
    bool StripAtRest();
    System::Ref<Tweening::Tweener> m_StripSlide;
    int32_t m_SlideTarget = 0;
    float m_StripPosition = 0;
    RoleLevelUpPanel m_Level;
    RoleStepAdvance m_Step;
    RoleStarAdvance m_Star;
};
} // namespace Game
