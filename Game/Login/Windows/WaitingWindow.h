#pragma once
// Window 3: the input blocker of the pending-request tracker. A full-screen background catches
// touches; in blocker mode (1) it is all but transparent, in visible mode (0) it dims the screen and
// the activity indicator turns. Whenever it shows it stands in front of every window, so that no
// button of any layer is tapped again while its request waits.

#include "Game/Foundation/EngineFwd.h"
#include "Game/UI/Framework/UIWindow.h"

namespace Game
{
#define GAME_WAITING_WINDOW_FIELDS(F)                                                            \
    F(System::Ref<ZorvoEngine::UI::Graphic>, background, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, indicator, Public)                                   \
    F(int32_t, mode, Private)

class WaitingWindow final : public UIWindow
{
    ZORVO_CLASS(WaitingWindow, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WAITING_WINDOW_FIELDS)

public:
    static constexpr const char* kBackgroundName = "Background";
    // The window layer the blocker stands on: the top one under the root canvas.
    static constexpr int32_t kBlockerLayer = 9;

    static System::Ref<System::String> PrefabName();
    System::Ref<System::String> GetWindowName() override { return PrefabName(); }
    void OnInit() override;
    void OnShow(bool show) override;
    void OnShowWithParams(const WindowArgs& args) override;
    // 1 blocker, 0 visible; a blocker request while a local wait is pending, or another value,
    // changes nothing.
    void SetMode(int32_t value);
    int32_t GetMode() const { return mode; }

private:
    // Onto the blocker layer and in front of the windows there.
    void StandInFront();
};
} // namespace Game
