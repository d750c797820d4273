#pragma once
// Window 117: one of the picture notices Win117Ctrl walks through, with the toggle by which the
// player asks not to see it again.

#include "Game/Foundation/EngineFwd.h"
#include "Game/UI/Framework/UIWindow.h"

namespace Game
{
#define GAME_WIN117_VIEW_FIELDS(F)                                                               \
    F(System::Ref<ZorvoEngine::UI::RawImage>, picture, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Toggle>, dontShowToggle, Public)

class Win117View final : public UIWindow
{
    ZORVO_CLASS(Win117View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN117_VIEW_FIELDS)

public:
    System::Ref<System::String> GetWindowName() override;
    void OnInit() override;
    // One parameter: the picture's place; any other count goes on to the next picture.
    void OnShowWithParams(const WindowArgs& args) override;
    using UIWindow::Show;
    void Show(int32_t place);
    void OnToggleChanged(bool on);
    void OnCloseClicked();
};
} // namespace Game
