#include "Game/MainScreen/SceneHud/Win51Window.h"

#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Log/GameLog.h"
#include "Game/MainScreen/AutoPlayCtrl.h"
#include "Game/Module15Lists/Mod15Sub1Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/TaskMarkerTracker.h"
#include "Game/Text/GameText.h"
#include "Game/UI/Components/ButtonWiring.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Text.h"

namespace Game
{
GAME_DEFINE_CLASS(Win51Window)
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

void Win51Window::OnShow(bool show)
{
    if (show)
        Refresh();
}

void Win51Window::OnDestroy()
{
    if (MainMenuView::Find() == this)
        MainMenuView::Install(nullptr);
    UIWindow::OnDestroy();
}

void Win51Window::OnAutoClicked()
{
    // The button's flag follows what the auto-play took: refused outside an activity (which says
    // why), it stays off, so that every tap there asks to switch it on and says why again.
    AutoPlayCtrl* autoPlayCtrl = AutoPlayCtrl::Instance();
    autoPlayCtrl->SetAutoPlay(!GetAutoPlay());
    SetAutoPlayFlag(autoPlayCtrl->GetAutoPlay());
}

void Win51Window::ShowAutoIndicator(bool on)
{
    if (!IsDead(autoIndicator.Get()))
        autoIndicator->SetActive(on);
}

void Win51Window::RefreshLevel()
{
    if (!IsDead(levelText.Get()))
        levelText->set_text(GameText::GetTextWith(kLevelText, PlayerData::Instance()->GetLevel()));
}

void Win51Window::Refresh()
{
    RefreshLevel();
    if (!IsDead(pointsText.Get()))
        pointsText->set_text(System::String::Format(u"{0}", PlayerData::Instance()->GetGroupValue()));
    if (listTexts.Get() == nullptr)
        return;
    const bool special = Mod15Sub1Ctrl::IsSpecialScene();
    for (int32_t k = 1; k <= kListLines && k <= listTexts->GetLength(); ++k)
    {
        const Ref<ZorvoEngine::UI::Text>& line = listTexts->Data()[k - 1];
        if (!IsDead(line.Get()))
            line->set_text(special ? Mod15Sub1Ctrl::Instance()->GetSpecialValueText(k) : System::String::Empty());
    }
}

void Win51Window::StartNextTask()
{
    const uint16_t sceneId = HomeSceneManager::Instance()->GetSceneId();
    uint16_t unitId = 0;
    float x = 0;
    float z = 0;
    if (!TaskMarkerTracker::Instance()->FindNextTarget(sceneId, unitId, x, z))
    {
        GAME_LOG1(System::String::New("No scene task to start in scene " + std::to_string(sceneId)));
        return;
    }
    PlayerData::Instance()->WalkTo(sceneId, 1, unitId, nullptr, true, 0, x, z, PlayerData::kWalkRange);
}
} // namespace Game
