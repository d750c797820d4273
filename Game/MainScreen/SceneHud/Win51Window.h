#pragma once
// Window 51, the main menu over the walkable scenes: the player's level and point total, the
// three lines of a special scene's list, and the auto button that switches the auto-play of the
// activity the player is in, with its indicator while auto-play runs. The next scene task it starts
// walks the player's character to the unit the current step of an active task marks. The UI
// manager opens it with the other HUD windows.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Module15Lists/MainMenuView.h"
#include "Game/UI/Framework/UIWindow.h"

namespace Game
{
#define GAME_WIN51_WINDOW_FIELDS(F)                                                              \
    F(System::Ref<ZorvoEngine::UI::Button>, autoButton, Public)                                  \
    F(System::Ref<ZorvoEngine::GameObject>, autoIndicator, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Text>, levelText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, pointsText, Public)                                    \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Text>>>, listTexts, Public)         \
    F(bool, autoPlay, Private)
class Win51Window final : public UIWindow, public MainMenuView
{
    ZORVO_CLASS(Win51Window, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN51_WINDOW_FIELDS)

public:
    static constexpr int32_t kWindowId = 51;
    static constexpr const char16_t* kWindowName = u"Wn051MainMenu";
    static constexpr int32_t kLevelText = 160383;
    static constexpr int32_t kListLines = 3;

    System::Ref<System::String> GetWindowName() override;
    void OnInit() override;
    void OnDestroy() override;
    void OnShow(bool show) override;

    // The auto button: the toggled flag is stored, then handed to the auto-play.
    void OnAutoClicked();

    // Text 160383 with the main role's level.
    void RefreshLevel() override;
    // The level, the point total, and in a special scene its list's lines 1-3 (empty elsewhere).
    void Refresh() override;
    // The first marked unit of the player's active tasks in the current scene (TaskMarkerTracker::
    // FindNextTarget): the character walks to it as a task's walk; without one nothing starts.
    void StartNextTask() override;
    void ShowAutoIndicator(bool on) override;
    bool GetAutoPlay() const override { return autoPlay; }
    void SetAutoPlayFlag(bool on) override { autoPlay = on; }
};
} // namespace Game
