#pragma once
// Window 51, the main menu over the walkable scenes: its auto button switches the auto-play of the
// activity the player is in, and its indicator shows while auto-play runs. The UI manager opens it
// with the other HUD windows.

#include "Game/Module15Lists/MainMenuView.h"
#include "Game/UI/Framework/UIWindow.h"

namespace ZorvoEngine::UI
{
class Button;
}

namespace Game
{
#define GAME_WIN51_WINDOW_FIELDS(F)                                                              \
    F(System::Ref<ZorvoEngine::UI::Button>, autoButton, Public)                                  \
    F(System::Ref<ZorvoEngine::GameObject>, autoIndicator, Public)                               \
    F(bool, autoPlay, Private)
class Win51Window final : public UIWindow, public MainMenuView
{
    ZORVO_CLASS(Win51Window, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN51_WINDOW_FIELDS)

public:
    static constexpr int32_t kWindowId = 51;
    static constexpr const char16_t* kWindowName = u"Wn051MainMenu";

    System::Ref<System::String> GetWindowName() override;
    void OnInit() override;
    void OnDestroy() override;

    // The auto button: the toggled flag is stored, then handed to the auto-play.
    void OnAutoClicked();

    void RefreshLevel() override {}
    void Refresh() override {}
    // No scene task is started from here yet.
    void StartNextTask() override {}
    void ShowAutoIndicator(bool on) override;
    bool GetAutoPlay() const override { return autoPlay; }
    void SetAutoPlayFlag(bool on) override { autoPlay = on; }
};
} // namespace Game
