#include "Game/TappingBout/Win110Ctrl.h"

#include "Game/Badges/BadgeSources.h"
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/AccountResets.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/SoundMgr.h"
#include "Game/Log/GameLog.h"
#include "Game/Module15Lists/ActivePackage.h"
#include "Game/Module15Lists/Mod15Sub1Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/TappingBout/Win110Calls.h"
#include "Platform/Managed/Exception.h"
#include "ScriptingAPI/Core/EngineObject.h"

#include <algorithm>
#include <string>

namespace Game
{
using namespace System;

GAME_DEFINE_CLASS(Win110Bout) { ZORVO_CTOR() }
GAME_DEFINE_CLASS(Win110Ctrl) {}

namespace
{
constexpr int32_t kTickSound = 1051;

const bool gWin110Reset = (AccountResets::RegisterInstanceReset<Win110Ctrl>("Win110Ctrl"), true);

Win110ActorCalls* BoutActor() { return Win110Calls::Find() ? Win110Calls::Find()->GetActor() : nullptr; }

uint8_t AddScore(uint8_t score, int32_t delta) { return static_cast<uint8_t>(std::clamp(score + delta, 0, 255)); }

// A daily window's clock values must be a time of day; a record that is not is logged once and
// never matches.
bool Win110Clock(int32_t hour, int32_t minute)
{
    if (hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59)
        return true;
    static bool logged = false;
    if (!logged)
        GameLog::Log1(String::New("A daily window of the tapping bout is not a time of day"), GameLog::Args(hour, minute));
    logged = true;
    return false;
}
} // namespace

void Win110Ctrl::InstallHooks()
{
    GetBadgeSources().boutInDailyWindow = [] { return Win110Ctrl::Instance()->IsInDailyWindow(); };
    // The entry list's availability test of the entry, and its entry and result answers.
    ActivePackage::DailyWindowTest() = [](const ActivePackage&) { return Win110Ctrl::Instance()->IsInDailyWindow(); };
    Mod15Sub1Ctrl::Hooks& hooks = Mod15Sub1Ctrl::GetHooks();
    hooks.sub3[kEntry] = [] { Win110Ctrl::Instance()->GetBout()->OnEntered(); };
    hooks.sub4[kEntry] = [](PacketBuffer& rest) { Win110Ctrl::Instance()->OnResult(PacketIO::ReadByte(rest)); };
}

// ---- The bout ----

void Win110Bout::Ctor()
{
    picker.Add(kNone, 55);
    picker.Add(kDouble, 15);
    picker.Add(kPenalty, 15);
    picker.Add(kStall, 15);
}

void Win110Bout::OnEntered()
{
    if (running)
        return;
    if (Win110Calls* view = Win110Calls::Find())
        view->OnEntered();
}

void Win110Bout::Start()
{
    if (running)
        return;
    score = 0;
    running = true;
    CoroutineMgr::Start(CountdownRoutine());
    if (autoMode)
        CoroutineMgr::Start(AutoTapRoutine());
}

void Win110Bout::Tap()
{
    if (!running)
        return;
    const uint32_t goal = Win110Ctrl::Instance()->GetGoal();
    if (score >= goal >> 1)
        DrawOutcome();
    Win110Calls* view = Win110Calls::Find();
    if (outcome == kNone || outcome == kDouble)
    {
        score = AddScore(score, outcome == kDouble ? 2 : 1);
        if (view)
            view->SetProgress(score);
        if (Win110ActorCalls* actor = BoutActor())
            outcome == kDouble ? actor->PlayDouble() : actor->PlayTap();
    }
    if (score >= goal)
        Finish();
}

void Win110Bout::DrawOutcome()
{
    int32_t roll = 0;
    if (!rolls.empty())
    {
        roll = rolls.front();
        rolls.erase(rolls.begin());
    }
    else
        roll = RollPercent();
    DrawOutcomeWithRoll(roll);
}

void Win110Bout::DrawOutcomeWithRoll(int32_t roll)
{
    if (outcome != kNone)
        return;
    const int32_t key = picker.PickWithRoll(roll);
    outcome = key;
    Win110ActorCalls* actor = BoutActor();
    if (key == kStall && actor)
        actor->PlayStall();
    else if (key == kPenalty)
    {
        score = AddScore(score, -3);
        if (Win110Calls* view = Win110Calls::Find())
            view->SetProgress(score);
        if (actor)
            actor->PlayPenalty();
    }
    if (key != kNone)
        CoroutineMgr::Start(OutcomeRoutine());
}

void Win110Bout::Finish()
{
    running = false;
    // Auto mode reports the goal, as much of it as a byte holds.
    const uint32_t goal = Win110Ctrl::Instance()->GetGoal();
    PacketIO::BeginRequest();
    PacketIO::WriteUInt16(Win110Ctrl::kEntry);
    PacketIO::WriteByte(autoMode ? static_cast<uint8_t>(std::min<uint32_t>(goal, 255)) : score);
    NetManager::SendRequest(15, 4, true);
}

Ref<IEnumerator> Win110Bout::OutcomeRoutine()
{
    if (Win110Calls* view = Win110Calls::Find())
        view->ShowOutcomeMarker(outcome);
    co_yield New<ZorvoEngine::WaitForSeconds>(kOutcomeSeconds);
    outcome = kNone;
    if (Win110Calls* view = Win110Calls::Find())
        view->ShowOutcomeMarker(kNone);
}

Ref<IEnumerator> Win110Bout::CountdownRoutine()
{
    int32_t seconds = kSeconds;
    for (;;)
    {
        if (!running)
            co_return;
        if (seconds <= 10)
            SoundMgr::Instance()->PlaySound(kTickSound, 0, 1.0f);
        if (Win110Calls* view = Win110Calls::Find())
            view->SetCountdown(seconds);
        co_yield New<ZorvoEngine::WaitForSeconds>(1.0f);
        if (--seconds == 0)
        {
            if (running)
                Finish();
            co_return;
        }
    }
}

Ref<IEnumerator> Win110Bout::AutoTapRoutine()
{
    for (;;)
    {
        if (!running)
            co_return;
        Tap();
        co_yield New<ZorvoEngine::WaitForSeconds>(kAutoTapSeconds);
    }
}

// ---- The controller ----

void Win110Ctrl::Init()
{
    Singleton::Init();
    bout = New<Win110Bout>();
}

void Win110Ctrl::Reset()
{
    dailyWindows.clear();
    stages.clear();
    requirement = FeatureRow{};
    result = 0;
    refreshAfterLoad = false;
    loaded = false;
    bout->running = false;
}

bool Win110Ctrl::IsInDailyWindow() const
{
    const DateTime now = ConfigTables::GetServerTime();
    PlayerData* player = PlayerData::Instance();
    for (size_t i = 0; i < dailyWindows.size() && i < 3; ++i)
    {
        const uint16_t flag = static_cast<uint16_t>(requirement.Param(3 + static_cast<int32_t>(i)));
        if (flag != 0 && player->HasFlag(flag))
            continue;
        const uint32_t w = dailyWindows[i];
        const int32_t startHour = w & 0xFF, startMinute = (w >> 8) & 0xFF, endHour = (w >> 16) & 0xFF, endMinute = w >> 24;
        if (!Win110Clock(startHour, startMinute) || !Win110Clock(endHour, endMinute))
            continue;
        const DateTime start = DateTime::New(now.get_Year(), now.get_Month(), now.get_Day(), startHour, startMinute, 0);
        const DateTime end = DateTime::New(now.get_Year(), now.get_Month(), now.get_Day(), endHour, endMinute, 0);
        if (now.get_Ticks() >= start.get_Ticks() && now.get_Ticks() <= end.get_Ticks())
            return true;
    }
    return false;
}

void Win110Ctrl::Load(bool refresh)
{
    refreshAfterLoad = refresh;
    Ref<Win110Ctrl> self(this);
    Mod15Sub1Ctrl::Instance()->LoadEntry(
        kEntry, [self](bool ok, const ActivePackageRef& entry) { self->OnEntryLoaded(ok, entry); });
}

void Win110Ctrl::LoadOrRefresh()
{
    if (!loaded)
        Load(true);
    else if (Win110Calls* view = Win110Calls::Find())
        view->Refresh();
}

void Win110Ctrl::OnEntryLoaded(bool ok, const ActivePackageRef& entry)
{
    if (!ok || !entry)
        return;
    requirement = entry->GetRequirement();
    const TimeWindowRow row = ConfigTables::FindTimeWindowRow(requirement.Key());
    dailyWindows.clear();
    for (int32_t r = 0; row.records && r + 3 < row.records->GetLength(); r += 4)
    {
        const uint32_t packed = static_cast<uint32_t>(row.RecordByte(r)) | static_cast<uint32_t>(row.RecordByte(r + 1)) << 8 |
                                static_cast<uint32_t>(row.RecordByte(r + 2)) << 16 | static_cast<uint32_t>(row.RecordByte(r + 3)) << 24;
        if (packed != 0)
            dailyWindows.push_back(packed);
    }
    // Without its time-window row the entry stays not loaded.
    if (row.Key() == 0 && row.keyWord == 0)
        return;
    stages.clear();
    const RewardTierRow list = entry->GetRewardList();
    for (int32_t i = 0; list.tiers && i < list.tiers->GetLength(); ++i)
    {
        const FeatureListItem& item = (*list.tiers)[i];
        if (item.C() != 0)
            stages.push_back(Win110Stage{item.A(), static_cast<int16_t>(item.C())});
    }
    loaded = true;
    if (refreshAfterLoad)
        if (Win110Calls* view = Win110Calls::Find())
            view->Refresh();
}

void Win110Ctrl::OnResult(uint8_t value)
{
    result = value;
    if (Win110Calls* view = Win110Calls::Find())
        view->ShowResult(value);
}

float Win110Ctrl::GetProgressFraction() const
{
    const uint32_t goal = GetGoal();
    return goal == 0 ? 1.0f : std::min(1.0f, static_cast<float>(bout->score) / static_cast<float>(goal));
}

std::vector<Ref<String>> Win110Ctrl::GetWindowTexts() const
{
    std::vector<Ref<String>> texts;
    auto two = [](uint32_t v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    for (uint32_t w : dailyWindows)
        texts.push_back(String::New(two(w & 0xFF) + ":" + two((w >> 8) & 0xFF) + "-" + two((w >> 16) & 0xFF) + ":" + two(w >> 24)));
    return texts;
}

void Win110Ctrl::ClearAutoMode() { bout->autoMode = false; }
} // namespace Game
