#include "Game/Chat/Win10Ctrl.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Hub/EventHub.h"
#include "Platform/Managed/Exception.h"

namespace Game
{
using namespace System;

namespace
{
constexpr int32_t kLevelMainWindow = 2;
constexpr int32_t kLevelRewardWindow = 6;
constexpr int32_t kLevelOtherMainWindow = 45;

bool LevelMainShown() { return UIManager::IsShown(kLevelMainWindow); }

int32_t LevelPairCount(const LevelUpRow& row) { return row.pairs ? row.pairs->GetLength() : 0; }
} // namespace

void Win10Ctrl::Init()
{
    EventHub* hub = EventHub::Instance();
    hub->AddWindowEventListener(this);
    hub->AddServerValueListener(this);
    m_Registered = true;
}

void Win10Ctrl::Shutdown()
{
    if (!m_Registered || !EventHub::HasInstance())
        return;
    EventHub::Instance()->RemoveWindowEventListener(this);
    EventHub::Instance()->RemoveServerValueListener(this);
    m_Registered = false;
}

void Win10Ctrl::Reset()
{
    ShowingUnlock = false;
    UnlockIndex = 0;
    WaitForMain = true;
    Current = LevelUpEntry{false, LevelUpRow{}};
    LevelQueue.clear();
    UnlockQueue.clear();
}

LevelUpRow Win10Ctrl::LevelRowOf(uint16_t level)
{
    try
    {
        return ConfigTables::GetWin10Row(level);
    }
    catch (const ManagedException&)
    {
        return NewRecord<LevelUpRow>();
    }
}

void Win10Ctrl::QueueLevel() { LevelQueue.push_back(LevelRowOf(PlayerData::Instance()->GetLevel())); }

void Win10Ctrl::QueueUnlock(bool fresh)
{
    if (fresh)
    {
        UnlockQueue.push_back(LevelUpEntry{true, LevelRowOf(PlayerData::Instance()->GetLevel())});
        return;
    }
    for (const LevelUpEntry& e : UnlockQueue)
        if (e.Row.level == Current.Row.level)
            return;
    // A copy: the current notice is reused for the next level notice.
    UnlockQueue.push_back(Current);
}

void Win10Ctrl::OnWindowEvent(int32_t windowId, uint8_t action)
{
    const bool closedOverMain = action == 2 && (windowId == kWindowId || windowId == kLevelRewardWindow) && LevelMainShown();
    const bool mainOpened = action == 1 && (windowId == kLevelMainWindow || windowId == kLevelOtherMainWindow);
    if (closedOverMain || mainOpened)
        ShowNext();
}

void Win10Ctrl::OpenIfIdle()
{
    if (WaitForMain && !LevelMainShown() && !UIManager::IsShown(kLevelOtherMainWindow))
        return;
    ShowNext();
}

void Win10Ctrl::ShowNext()
{
    if (LevelQueue.empty())
    {
        ShowNextUnlock();
        return;
    }
    ShowingUnlock = false;
    Current.FromUnlockQueue = false;
    Current.Row = LevelQueue.front();
    LevelQueue.erase(LevelQueue.begin());
    UIManager::Open(kWindowId, {});
}

void Win10Ctrl::ShowNextUnlock()
{
    if (UnlockQueue.empty() || !LevelMainShown())
        return;
    ShowingUnlock = true;
    Current = UnlockQueue.front();
    UnlockQueue.erase(UnlockQueue.begin());
    PlayerData* player = PlayerData::Instance();
    for (int32_t i = 0; i < LevelPairCount(Current.Row); ++i)
    {
        const uint8_t guide = (*Current.Row.pairs)[i].second;
        if (guide == 0)
            continue;
        uint16_t flag = 0;
        try
        {
            flag = ConfigTables::GetWin56Row(guide).flagId;
        }
        catch (const ManagedException&)
        {
            flag = 0;
        }
        if (flag != 0 && !player->HasFlag(flag))
        {
            UnlockIndex = i;
            break;
        }
    }
    UIManager::Open(kWindowId, {});
}

bool Win10Ctrl::NextUnlock()
{
    const int32_t i = UnlockIndex + 1;
    if (i < LevelPairCount(Current.Row) && (*Current.Row.pairs)[i].second != 0)
    {
        UnlockIndex = i;
        return true;
    }
    UnlockIndex = 0;
    return false;
}

UnlockRow Win10Ctrl::FindNextFeature()
{
    const uint16_t level = PlayerData::Instance()->GetLevel();
    for (int32_t n = level; n >= 1; --n)
    {
        const LevelUpRow row = LevelRowOf(static_cast<uint16_t>(n));
        if (row.unlockId == 0)
            continue;
        UnlockRow feature{};
        try
        {
            feature = ConfigTables::GetUnlockRow(row.unlockId);
        }
        catch (const ManagedException&)
        {
            continue;
        }
        if (level < feature.level)
            return feature;
    }
    return UnlockRow{};
}

uint16_t Win10Ctrl::GetLevel() const
{
    return Current.Row.level != 0 ? Current.Row.level : PlayerData::Instance()->GetLevel();
}

Ref<String> Win10Ctrl::GetText1() const { return GameText::GetText(static_cast<int32_t>(Current.Row.value1)); }
Ref<String> Win10Ctrl::GetText2() const { return GameText::GetText(static_cast<int32_t>(Current.Row.value2)); }
Ref<String> Win10Ctrl::GetText3() const { return GameText::GetText(static_cast<int32_t>(Current.Row.value3)); }

uint8_t Win10Ctrl::GetUnlockFeature() const
{
    return UnlockIndex >= 0 && UnlockIndex < LevelPairCount(Current.Row) ? (*Current.Row.pairs)[UnlockIndex].first : 0;
}

uint8_t Win10Ctrl::GetUnlockGuide() const
{
    return UnlockIndex >= 0 && UnlockIndex < LevelPairCount(Current.Row) ? (*Current.Row.pairs)[UnlockIndex].second : 0;
}

GAME_DEFINE_CLASS(Win10Ctrl) {}
} // namespace Game
