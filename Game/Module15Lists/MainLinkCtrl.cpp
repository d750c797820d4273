#include "Game/Module15Lists/MainLinkCtrl.h"

#include "Game/Foundation/ReplySink.h"
#include "Runtime/Utilities/Log.h"

namespace Game
{
namespace
{
MainLinkCtrl::EnqueueHook& MainLinkHook()
{
    static MainLinkCtrl::EnqueueHook hook;
    return hook;
}
} // namespace

void MainLinkCtrl::SetEnqueueHook(EnqueueHook hook) { MainLinkHook() = std::move(hook); }
const MainLinkCtrl::EnqueueHook& MainLinkCtrl::GetEnqueueHook() { return MainLinkHook(); }

void MainLinkCtrl::Enqueue(std::function<void()> action)
{
    if (!action)
        return;
    if (const EnqueueHook& hook = MainLinkHook())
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

ZORVO_DEFINE_CLASS_IN(MainLinkCtrl, "Assembly-CSharp.dll", "", "MainLinkCtrl") {}
[[maybe_unused]] static const bool gMainLinkCtrlReset = (ReplySink::AddSeamReset(&MainLinkCtrl::Release), true);
} // namespace Game
