#include "Game/Login/Windows/WaitingWindow.h"

#include "Game/Behaviour/GameGeneric.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Login/RequestWaitCtrl.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Graphic.h"

#include <vector>

namespace Game
{
GAME_DEFINE_CLASS(WaitingWindow)
{
    ZORVO_FIELDS(GAME_WAITING_WINDOW_FIELDS)
    ZORVO_METHOD(SetMode);
}

Ref<System::String> WaitingWindow::PrefabName() { return System::String::New(u"Wn003Waiting"); }

void WaitingWindow::OnInit()
{
    if (IsDead(background.Get()))
        background = GameGeneric::FindChildComponent<ZorvoEngine::UI::Graphic>(CachedGameObject(), kBackgroundName);
}

void WaitingWindow::StandInFront()
{
    UIManager::SetWindowLayer(GetWindowId(), kBlockerLayer);
    Ref<ZorvoEngine::Transform> transform = CachedTransform();
    if (!transform)
        return;
    transform->SetAsLastSibling();
    // An open message box stays in front and can be answered: the waiting window blocks everything
    // behind it (a request sent from the box, or while it is open, must not leave the box untappable).
    Ref<UIWindow> box = UIManager::GetWindowAs<UIWindow>(kWindowMessageBox);
    if (IsDead(box.Get()) || !UIManager::IsShown(kWindowMessageBox))
        return;
    Ref<ZorvoEngine::Transform> boxTransform = box->CachedTransform();
    if (boxTransform && boxTransform->get_parent() == transform->get_parent())
        transform->SetSiblingIndex(boxTransform->GetSiblingIndex());
}

void WaitingWindow::OnShow(bool show)
{
    if (!show)
        return;
    StandInFront();
    SetMode(0);
}

void WaitingWindow::OnShowWithParams(const WindowArgs& args)
{
    std::vector<int32_t> params(args->Data(), args->Data() + args->GetLength());
    int32_t value = 0;
    if (!RequestWaitCtrl::ModeFromParams(params, value))
    {
        UIManager::Close(GetWindowId());
        return;
    }
    StandInFront();
    SetMode(value);
}

void WaitingWindow::SetMode(int32_t value)
{
    const bool localWait = RequestWaitCtrl::HasInstance() && RequestWaitCtrl::Instance()->IsLocalWaitActive();
    RequestWaitCtrl::WaitingDisplay display;
    if (!RequestWaitCtrl::ModeDisplay(value, localWait, display))
        return;
    mode = value;
    if (!IsDead(background.Get()))
        background->set_color(ZorvoEngine::Color{display.rgba[0] / 255.0f, display.rgba[1] / 255.0f,
                                                 display.rgba[2] / 255.0f, display.rgba[3] / 255.0f});
    if (!IsDead(indicator.Get()))
        indicator->SetActive(display.indicatorShown);
}
} // namespace Game
