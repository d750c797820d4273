#include "Game/UI/Framework/UIWindow.h"

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/UI/StateChanges.h"
#include "Game/Text/Misc/MiscUtil.h"
#include "Platform/Managed/Number.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Graphic.h"
#include "ScriptingAPI/UI/TapBursts.h"
#include "Platform/Managed/Exception.h"
#include "Runtime/Utilities/Log.h"

#include <string>

namespace Game
{
using System::Ref;

ZORVO_DEFINE_CLASS_IN(UIWindow, "Assembly-CSharp.dll", "", "UIWindow")
{
    ZORVO_FIELDS(GAME_UI_WINDOW_FIELDS)
    ZORVO_METHOD(GetWindowName);
    ZORVO_METHOD(Show);
    ZORVO_METHOD(ShowWithParams);
    ZORVO_METHOD(OnDestroy);
    ZORVO_METHOD(Setup);
    ZORVO_METHOD(GetWindowId);
    ZORVO_METHOD(IsShown);
    ZORVO_METHOD(IsReady);
}

Ref<System::String> UIWindow::GetWindowName() { return System::String::Empty(); }

Ref<ZorvoEngine::GameObject> UIWindow::LiveObject()
{
    if (IsDead(this))
        return nullptr;
    return CachedGameObject();
}

void UIWindow::Show(bool show)
{
    if (busy)
    {
        CoroutineMgr::Start(DeferredShow(show));
        return;
    }
    Ref<ZorvoEngine::GameObject> go = LiveObject();
    if (!go)
        return;
    // A window that comes or goes changes what a finger finds where it tapped.
    if (show != static_cast<bool>(shown))
        ZorvoEngine::UI::TapChangeNotice::Committed();
    go->SetActive(show);
    shown = show;
    m_DrawnSinceShow = false;
    struct BackDone
    {
        bool& flag;
        bool show;
        ~BackDone()
        {
            if (show)
                flag = false;
        }
    } backDone{m_BroughtBack, show};
    OnShow(show);
    if (!show)
        StopWhatTheShowingStarted();
    // The opening draws the state once: a window whose opening drew it already (its tab chosen)
    // is not drawn again.
    if (show && shown && !m_DrawnSinceShow)
        Redraw();
}

void UIWindow::StopWhatTheShowingStarted()
{
    // A stop may hide the window again (a fade's end closes it): the list is taken first.
    std::vector<std::function<void()>> stops;
    stops.swap(m_UntilHidden);
    for (const std::function<void()>& stop : stops)
        if (stop)
            stop();
}

void UIWindow::ShowWithParams(const WindowArgs& args)
{
    if (busy)
    {
        CoroutineMgr::Start(DeferredShowWithParams(args));
        return;
    }
    Ref<ZorvoEngine::GameObject> go = LiveObject();
    if (!go)
        return;
    // Shown, or shown anew with what its parameters say.
    ZorvoEngine::UI::TapChangeNotice::Committed();
    go->SetActive(true);
    shown = true;
    m_DrawnSinceShow = false;
    struct BackDone
    {
        bool& flag;
        ~BackDone() { flag = false; }
    } backDone{m_BroughtBack};
    if (args.Get())
        OnShowWithParams(args);
    else
        OnShow(true);
    if (shown && !m_DrawnSinceShow)
        Redraw();
}

void UIWindow::Redraw()
{
    if (IsDead(this))
        return;
    m_DrawnGeneration = StateChanges::Generation();
    m_DrawnSinceShow = true;
    StateChanges::Redrawing redrawing;
    try
    {
        RefreshFromState();
    }
    catch (const System::ManagedException& e)
    {
        ErrorString("UIWindow: window " + std::to_string(windowId) + " could not draw the state: " + e.what());
    }
    catch (const std::exception& e)
    {
        ErrorString("UIWindow: window " + std::to_string(windowId) + " could not draw the state: " + e.what());
    }
}

bool UIWindow::IsStale() const { return shown && m_DrawnGeneration != StateChanges::Generation(); }

Ref<System::IEnumerator> UIWindow::DeferredShow(bool show)
{
    UIWindow* self = this;
    // Kept in named locals: a temporary built inside the yield expression is released twice.
    Ref<System::Func<bool>> notBusy = System::Func<bool>::New([self] { return !self->busy; });
    Ref<System::IEnumerator> wait = MiscUtil::WaitForCondition(notBusy);
    co_yield wait;
    Show(show);
}

Ref<System::IEnumerator> UIWindow::DeferredShowWithParams(WindowArgs args)
{
    UIWindow* self = this;
    Ref<System::Func<bool>> notBusy = System::Func<bool>::New([self] { return !self->busy; });
    Ref<System::IEnumerator> wait = MiscUtil::WaitForCondition(notBusy);
    co_yield wait;
    ShowWithParams(args);
}

void UIWindow::Setup()
{
    Ref<ZorvoEngine::Transform> t = CachedTransform();
    t->set_localRotation(ZorvoEngine::Quaternion::FromEulerDegrees(0, 0, 0));
    t->set_localScale(ZorvoEngine::Vector3{1, 1, 1});
    static const bool s_Watching = (WatchShownTexts(), true);
    (void)s_Watching;
    LocalizeTexts(CachedGameObject());
    OnBindElements();
    ReadIdFromName();
    OnInit();
    if (PassesTapsThrough())
        if (Ref<System::Array<Ref<ZorvoEngine::UI::Graphic>>> graphics =
                CachedGameObject()->GetComponentsInSelfAndChildren<ZorvoEngine::UI::Graphic>(true))
            for (int32_t i = 0; i < graphics->GetLength(); ++i)
                if (Ref<ZorvoEngine::UI::Graphic> g = (*graphics)[i]; g)
                    g->set_receivesRaycasts(false);
    CachedGameObject()->SetActive(false);
    busy = false;
    ready = true;
}

void UIWindow::KeepInFront()
{
    Ref<ZorvoEngine::Transform> transform = CachedTransform();
    if (!transform)
        return;
    Ref<ZorvoEngine::Transform> parent = transform->get_parent();
    if (parent && transform->GetSiblingIndex() != parent->get_childCount() - 1)
        transform->SetAsLastSibling();
}

void UIWindow::ReadIdFromName()
{
    Ref<System::String> name = GetWindowName();
    Ref<System::String> digits = name->Substring(2, 3);
    windowId = static_cast<int32_t>(System::Number::ParseInt64(digits->View(), INT32_MIN, INT32_MAX));
}
} // namespace Game
