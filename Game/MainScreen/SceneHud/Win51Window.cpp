#include "Game/MainScreen/SceneHud/Win51Window.h"

#include "Game/MainScreen/AutoPlayCtrl.h"
#include "Game/UI/Components/ButtonWiring.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"

namespace Game
{
using System::Ref;

ZORVO_DEFINE_CLASS_IN(Win51Window, "Assembly-CSharp.dll", "", "Win51Window")
{
    ZORVO_FIELDS(GAME_WIN51_WINDOW_FIELDS)
    ZORVO_METHOD(OnAutoClicked);
}

Ref<System::String> Win51Window::GetWindowName() { return System::String::New(kWindowName); }

void Win51Window::OnInit()
{
    UIWindow::OnInit();
    if (!IsDead(autoButton.Get()))
        GameUtil::SetButtonAction(autoButton, System::Action<>::New([this] { OnAutoClicked(); }));
    ShowAutoIndicator(false);
    MainMenuView::Install(this);
    // The auto-play's indicator follows the flag it holds now.
    AutoPlayCtrl::Instance()->RefreshAutoIndicator();
}

void Win51Window::OnDestroy()
{
    if (MainMenuView::Find() == this)
        MainMenuView::Install(nullptr);
    UIWindow::OnDestroy();
}

void Win51Window::OnAutoClicked()
{
    SetAutoPlayFlag(!GetAutoPlay());
    AutoPlayCtrl::Instance()->SetAutoPlay(GetAutoPlay());
}

void Win51Window::ShowAutoIndicator(bool on)
{
    if (!IsDead(autoIndicator.Get()))
        autoIndicator->SetActive(on);
}
} // namespace Game
