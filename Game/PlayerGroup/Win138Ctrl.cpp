#include "Game/PlayerGroup/Win138Ctrl.h"

#include "Game/Foundation/AccountResets.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/PlayerGroup/Win138Calls.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Hub/EventHub.h"

namespace Game
{
GAME_DEFINE_CLASS(Win138Ctrl) {}
GAME_DEFINE_RECORD(Win138Entry, "", "Win138Entry", GAME_WIN138_ENTRY_FIELDS)

namespace
{
const bool gWin138Reset = (AccountResets::RegisterInstanceReset<Win138Ctrl>("Win138Ctrl", &Win138Ctrl::Clear), true);
} // namespace

void Win138Ctrl::Init()
{
    Singleton::Init();
    EventHub::Instance()->AddUnitValueListener(this);
}

void Win138Ctrl::OnRelease() { RemoveHubListener<UnitValue>(&EventHub::RemoveUnitValueListener, this); }

void Win138Ctrl::RequestList()
{
    if (loaded)
        return;
    PacketIO::BeginRequest();
    NetManager::SendRequest(10, 30, true);
}

void Win138Ctrl::Reload()
{
    loaded = false;
    RequestList();
}

void Win138Ctrl::SetList(const std::vector<Win138Entry>& entries)
{
    list = entries;
    loaded = true;
    hasEntries = !list.empty();
    if (UIManager::IsShown(138))
        if (Win138Calls* view = Win138Calls::Find())
            view->BuildRanking(list);
}

void Win138Ctrl::Clear()
{
    list.clear();
    loaded = false;
    hasEntries = false;
}
} // namespace Game
