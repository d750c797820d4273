#pragma once
// Window 45, the stage detail of the stage campaign: one stage's name, preview model, star
// conditions, rewards, energy cost and attempts left, and its actions: fight, sweep once or several
// times, the previous and next stage, the clear records and closing. A kind-4 stage shows a panel
// of numbered choices sent to the server.

#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/MainScreen/StageWindows.h"
#include "Game/UI/Cells/ItemCellFiller.h"
#include "Game/UI/Framework/UIWindow.h"

#include <array>
#include <vector>

namespace Game
{
// A star condition: its star icon and its text.
#define GAME_WIN45_STAR_ROW_FIELDS(F)                                                            \
    F(System::Ref<ZorvoEngine::UI::Graphic>, icon, Public)                                       \
    F(System::Ref<ZorvoEngine::UI::Text>, condition, Public)
GAME_DECLARE_VALUE_STRUCT(Win45StarRow, GAME_WIN45_STAR_ROW_FIELDS);

// A sweep button's image, label and the label's shadow.
#define GAME_WIN45_SWEEP_BUTTON_FIELDS(F)                                                        \
    F(System::Ref<ZorvoEngine::UI::Image>, image, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Text>, label, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Shadow>, shadow, Public)
GAME_DECLARE_VALUE_STRUCT(Win45SweepButton, GAME_WIN45_SWEEP_BUTTON_FIELDS);

// A row of the choice panel: its number, second text, two further widgets and its label.
#define GAME_WIN45_CHOICE_ROW_FIELDS(F)                                                          \
    F(System::Ref<ZorvoEngine::UI::Text>, numberText, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, secondText, Public)                                    \
    F(System::Ref<ZorvoEngine::Component>, third, Public)                                        \
    F(System::Ref<ZorvoEngine::Component>, fourth, Public)                                       \
    F(System::Ref<ZorvoEngine::UI::Text>, label, Public)
GAME_DECLARE_VALUE_STRUCT(Win45ChoiceRow, GAME_WIN45_CHOICE_ROW_FIELDS);

#define GAME_WIN45_VIEW_FIELDS(F)                                                                \
    F(System::Ref<ZorvoEngine::UI::Text>, stageNameText, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, costText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, attemptsText, Public)                                  \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Text>>>, staticLabels, Public)      \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::RawImage>>>, pictures, Public)      \
    F(System::Ref<ZorvoEngine::Transform>, modelAnchor, Public)                                  \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::GameObject>>>, decorations, Public)     \
    F(System::Ref<System::Array<Win45StarRow>>, starRows, Public)                                \
    F(System::Ref<System::Array<ItemCell>>, rewardCells, Public)                                 \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Text>>>, sumTexts, Public)          \
    F(Win45SweepButton, repeatedSweep, Public)                                                   \
    F(Win45SweepButton, onceSweep, Public)                                                       \
    F(System::Ref<ZorvoEngine::UI::Image>, kindIcon, Public)                                     \
    F(System::Ref<ZorvoEngine::GameObject>, choicePanel, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, choiceTitle, Public)                                   \
    F(System::Ref<System::Array<Win45ChoiceRow>>, choiceRows, Public)

class Win45View final : public UIWindow, public StageDetailWindow
{
    ZORVO_CLASS(Win45View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN45_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 45;
    static constexpr int32_t kNoValue = 2147483647;
    static constexpr const char16_t* kPictureNames[2] = {u"stage_detail_back", u"stage_detail_scene"};
    static constexpr const char16_t* kSweepOnSprite = u"stage_sweep_on";
    static constexpr const char16_t* kKind2Icon = u"stage_kind_2";
    static constexpr const char16_t* kKind3Icon = u"stage_kind_3";
    static constexpr const char16_t* kSumPrefix = u"x";
    static constexpr const char16_t* kChoiceSuffix = u".";

    // The battle context handed to the player's state when a fight starts.
    struct BattleContext
    {
        int32_t valueA = 0;
        float durationD = 0;
        float durationE = 0;
        int16_t valueB = 0;
        int16_t valueC = 0;
        uint8_t marker = 255;
        int32_t extra = 0;
    };

    static System::Ref<System::String> GetName();
    System::Ref<System::String> GetWindowName() override { return GetName(); }
    void OnInit() override;
    void OnShowWithParams(const WindowArgs& args) override;
    // The show step with the argument array (see the class comment of the arguments in the source).
    void OnShowArguments(const std::vector<int32_t>& arguments);

    // ---- StageDetailWindow ----
    void Refresh() override;
    // The stage arrows lit only toward a stage there is and is unlocked.
    void DrawArrows();

    void LoadStage(uint32_t key);
    void OnFight();
    void OnSweepOnce();
    void OnSweepRepeated();
    void OnNextStage();
    void OnPreviousStage();
    void OnClearRecord();
    void OnClose();
    void OnCloseToMain();
    void ChooseOption(int32_t choice);
    static void ShowRewardTip(uint16_t itemId);

    void FillTexts();
    void ColorStars();
    void DrawAttempts();
    void FillRewards();
    void ShowKindWidgets();
    void FillChoices();
    void DrawSweepButtons();
    void PlayStageSound();
    void ResetContext();

    // The three reward sums of the entries after the third (kinds 3, 6, 7 and 11, 12, 17).
    static std::array<uint32_t, 3> SumExtraRewards(const RewardGroupRow& group, uint16_t playerLevel);

    // For tests and the window's own steps.
    const StageRow& GetStageRow() const { return m_Row; }
    int32_t GetRemaining() const { return m_Remaining; }
    int32_t GetStayFlag() const { return m_Stay; }
    int32_t GetContextMode() const { return m_Mode; }
    const BattleContext& GetContext() const { return m_Context; }

private:
    System::Ref<System::IEnumerator> PreviewRoutine();
    void ShowStage();
    StageRow m_Row{};
    BattleContext m_Context;
    int32_t m_Mode = 0;
    int32_t m_Stay = 0;
    int32_t m_Remaining = 0;
};
} // namespace Game
