#include "Game/Module15Lists/MainLinkCtrl.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/Hook.h"

#include "Game/Foundation/ReplySink.h"
#include "Runtime/Utilities/Log.h"

namespace Game
{
namespace
{
Hook<void(std::function<void()>)>& MainLinkHook()
{
    static Hook<void(std::function<void()>)> hook{"MainLinkCtrl", "EnqueueHook",
                                                "set by the main window while it exists; without one the action is dropped and logged"};
    return hook;
}
// Made at load, so that the composition's check finds it before the first call.
[[maybe_unused]] const bool kMainLinkHookMade = (MainLinkHook(), true);
} // namespace

void MainLinkCtrl::SetEnqueueHook(EnqueueHook hook) { MainLinkHook() = std::move(hook); }
const MainLinkCtrl::EnqueueHook& MainLinkCtrl::GetEnqueueHook() { return MainLinkHook(); }

void MainLinkCtrl::Enqueue(std::function<void()> action)
{
    if (!action)
        return;
    if (const Hook<void(std::function<void()>)>& hook = MainLinkHook())
        hook(std::move(action));
    else
        LogString("An action for the main window was dropped: no main window takes actions.");
}

void MainLinkCtrl::SetMapLink(uint16_t mapId, uint16_t stage)
{
    m_Link = MapLink{mapId, stage};
    m_HasLink = true;
}

bool MainLinkCtrl::TryGetMapLink(MapLink& link) const
{
    if (m_HasLink)
        link = m_Link;
    return m_HasLink;
}

GAME_DEFINE_CLASS(MainLinkCtrl) {}
[[maybe_unused]] static const bool gMainLinkCtrlReset = (ReplySink::AddSeamReset(&MainLinkCtrl::Release), true);
} // namespace Game
