#pragma once
// Window 60, the module-5 activities: mode 0 the four timed tracks (tabs, name, attempts or
// schedule, formation, enemies, model and the difficulty panel that challenges (5,7) or sweeps
// (5,8)); mode 1 the chapter stages (tabs, the current stage, the formation with its requirement
// marks, and the main button that enters (5,11) or sweeps the chapter (5,12)), with reset and rewards.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/MainScreen/Win60View.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Lists/RecyclingScrollList.h"

namespace System
{
class IEnumerator;
}

namespace Game
{
struct ActivityRow;
class Win60Track;
class ChapterStage;

// A tab: its name, selected marker, lock marker and button.
#define GAME_WIN60_TAB_FIELDS(F)                                                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, name, Public)                                          \
    F(System::Ref<ZorvoEngine::GameObject>, selected, Public)                                    \
    F(System::Ref<ZorvoEngine::GameObject>, locked, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Button>, button, Public)

class Win60TabCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(Win60TabCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_WIN60_TAB_FIELDS)

public:
    void OnItemUpdate(int32_t index);
    void SetIndex(int32_t index) override { OnItemUpdate(index); }
};

// An icon cell (enemies) or a formation slot: its image, its mark and its root.
#define GAME_WIN60_SLOT_FIELDS(F)                                                                \
    F(System::Ref<ZorvoEngine::UI::Image>, image, Public)                                        \
    F(System::Ref<ZorvoEngine::GameObject>, mark, Public)                                        \
    F(System::Ref<ZorvoEngine::GameObject>, root, Public)
GAME_DECLARE_VALUE_STRUCT(Win60Slot, GAME_WIN60_SLOT_FIELDS);

// A difficulty cell: its name, lock text, two labels, cleared and enterable groups.
#define GAME_WIN60_DIFFICULTY_FIELDS(F)                                                          \
    F(System::Ref<ZorvoEngine::UI::Text>, name, Public)                                          \
    F(System::Ref<ZorvoEngine::UI::Text>, lockText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, challengeLabel, Public)                                \
    F(System::Ref<ZorvoEngine::GameObject>, cleared, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, sweepLabel, Public)                                    \
    F(System::Ref<ZorvoEngine::GameObject>, enterable, Public)
GAME_DECLARE_VALUE_STRUCT(Win60Difficulty, GAME_WIN60_DIFFICULTY_FIELDS);

#define GAME_WIN60_WINDOW_FIELDS(F)                                                              \
    F(System::Ref<ZorvoEngine::GameObject>, difficultyPanel, Public)                             \
    F(System::Ref<ZorvoEngine::UI::Text>, titleText, Public)                                     \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Text>>>, fixedLabels, Public)       \
    F(System::Ref<System::Array<Win60Slot>>, enemyCells, Public)                                 \
    F(System::Ref<System::Array<Win60Slot>>, formationCells, Public)                             \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, secondTitleText, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Image>, attemptPanel, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, attemptText, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, countdownText, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, enemyPanel, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, mainButtonLabel, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Text>, resetLabel, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Image>, resetIcon, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Button>, resetButton, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, rewardsButton, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Text>, rewardsLabel, Public)                                  \
    F(System::Ref<ZorvoEngine::Transform>, modelParent, Public)                                  \
    F(System::Ref<System::Array<Win60Difficulty>>, difficulties, Public)                         \
    F(System::Ref<ZorvoEngine::UI::Text>, infoText, Public)                                      \
    F(System::Ref<RecyclingScrollList>, tabList, Public)

class Win60Window final : public UIWindow, public Win60View
{
    ZORVO_CLASS(Win60Window, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN60_WINDOW_FIELDS)

public:
    static constexpr int32_t kWindowId = 60;
    static System::Ref<System::String> PrefabName();
    System::Ref<System::String> GetWindowName() override { return PrefabName(); }

    int32_t mode = 0;
    Win60Track* currentTrack = nullptr;
    System::Ref<ChapterStage> currentStage;
    bool cooldownOver = false;
    // The minutes and seconds the countdown text shows (-1: none).
    int32_t countdownShown = -1;
    uint8_t remainingAttempts = 0;

    void OnInit() override;
    void OnDestroy() override;
    void OnShow(bool shown) override;
    // The mode from the first argument; an empty array is refused (logged): mode 0, nothing drawn.
    void OnShowWithParams(const WindowArgs& args) override;
    void Update();

    void SetStaticTexts();
    void ShowMode();
    void Refresh() override;
    void Refresh(int32_t) override { Refresh(); }
    bool IsActive() const override;
    void FillTab(int32_t index, Win60TabCell& cell);
    void OnTab(int32_t value);

    // The shown track's or stage's name and title, attempts, formation, marked roles and enemies.
    void ShowEntry(const System::Ref<System::String>& name, const System::Ref<System::String>& title,
                   void (Win60Window::*markRoles)());
    void ShowTrack();
    void ShowAttemptInfo();
    void MarkTrackRoles();
    void FillDifficulties();
    void ShowDifficultyPanel(bool open);
    void ShowStage();
    void MarkStageRequirement();
    void ApplyResetColours();
    void ShowFormation();
    void ShowEnemies();
    void FillEnemyIcons(const System::Ref<System::Array<System::Ref<System::Object>>>& sprites);
    void UpdateCountdown();

    void OnMainButton();
    void OnStageAction();
    void AskFormation();
    void EnterStageAnyway();
    // The current track's row of the difficulty; null (logged) for none, and for a track of kind 6
    // while the bag is full.
    const ActivityRow* RowToSend(int32_t difficulty);
    void OnChallenge(int32_t difficulty);
    void OnSweep(int32_t difficulty);
    bool CheckBag();
    bool CheckAttempts();
    bool IsLevelEnough(int32_t difficulty) const;
    void OnReset();
    void OnRewards();
    void OpenFormation();
    void OnHome();
    void OnBack();

private:
    System::Ref<System::IEnumerator> ModelRoutine(uint16_t effectId);
    void StartModel(uint16_t effectId);
    void RefreshTabs();
    uint16_t FormationRole(int32_t slot) const;
};
} // namespace Game
