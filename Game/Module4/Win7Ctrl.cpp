#include "Game/Module4/Win7Ctrl.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/AccountResets.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/MainScreen/MainWindow.h"
#include "Game/Module4/Module4Services.h"
#include "Game/Module4/Win7Face.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/GameUi.h"

#include <cmath>

namespace Game
{
using namespace System;

GAME_DEFINE_CLASS(Win7Ctrl)
{
}
GAME_DEFINE_RECORD(Win7Slot, "", "Win7Slot", GAME_WIN7_SLOT_FIELDS)

namespace
{
GAME_REGISTER_CONTROLLER_RESETS(Win7Ctrl);
constexpr uint8_t kKind113 = 113;
} // namespace

bool Win7Slot::HasExpiry() const { return std::isfinite(Expiry) && std::fabs(Expiry) >= 0.0001; }

Win7Face* Win7Face::Find()
{
    Ref<Object> window = UIManager::GetWindow(Win7Ctrl::kWindow);
    return window.Get() ? dynamic_cast<Win7Face*>(window.Get()) : nullptr;
}

void Win7Ctrl::SetSlot(uint8_t slot, uint16_t effectId, double expiry)
{
    Win7Slot& entry = slots.at(slot);
    entry.Row = ConfigTables::GetChanceRow(effectId);
    entry.Expiry = expiry;
}

void Win7Ctrl::RebuildActiveList()
{
    activeList.clear();
    for (const Win7Slot& slot : slots)
        if (slot.GetId() != 0)
            activeList.push_back(slot);
}

Win7Slot Win7Ctrl::GetEntry(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < activeList.size() ? activeList[static_cast<size_t>(index)] : Win7Slot{};
}

void Win7Ctrl::RefreshViews()
{
    if (MainWindow* main = MainWindow::Find(); main && main->IsActive())
        main->RefreshEffects();
    Win7Face* view = Win7Face::Find();
    if (!view || !view->IsLive())
        return;
    RebuildActiveList();
    view->RefreshList();
    if (activeList.empty())
        UIManager::Close(kWindow);
}

void Win7Ctrl::RefreshPlayerSpeed()
{
    if (const Module4Services& services = GetModule4Services(); services.RefreshPlayerSpeed)
        services.RefreshPlayerSpeed();
    else
        ReplySink::Record("SceneActor", "RefreshMoveSpeed", {});
}

void Win7Ctrl::CheckExpiry()
{
    for (const Win7Slot& slot : slots)
    {
        if (!slot.HasExpiry())
            continue;
        DateTime expiry;
        if (!GameUtil::TryFromServerDate(slot.Expiry, expiry))
            continue;
        if (ConfigTables::GetServerTime() < expiry)
        {
            RefreshPlayerSpeed();
            RefreshViews();
        }
        else
            NetManager::SendRequest(4, 116, true);
    }
}

bool Win7Ctrl::HasEffectKind113() const
{
    for (const Win7Slot& slot : slots)
        if (slot.GetKind() == kKind113)
            return true;
    return false;
}

void Win7Ctrl::SendSlotAction(uint8_t slot, uint16_t effectId)
{
    PacketIO::WriteByte(slot);
    PacketIO::WriteUInt16(effectId);
    NetManager::SendRequest(4, 117, true);
}

void Win7Ctrl::Reset()
{
    slots = {};
    activeList.clear();
    receivedFlag = false;
    ended = false;
    lastClaimedId = 0;
}
} // namespace Game
