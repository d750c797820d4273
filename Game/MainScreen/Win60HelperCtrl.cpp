#include "Game/MainScreen/Win60HelperCtrl.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Log/GameLog.h"
#include "Game/MainScreen/Mod19Sub1Ctrl.h"
#include "Game/MainScreen/Mod5Sub11Ctrl.h"
#include "Game/Module15Lists/ActivePackage.h"
#include "Game/Module15Lists/Mod15Sub1Ctrl.h"
#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/Text/TextArgs.h"
#include "Platform/Managed/ClassInfo.h"

#include <string>

namespace Game
{
GAME_DEFINE_CLASS(Win60HelperCtrl) {}
// Tests start from a fresh controller, as with the recording ones.
[[maybe_unused]] static const bool gWin60HelperCtrlReset = (ReplySink::AddSeamReset(&Win60HelperCtrl::Release), true);

namespace
{
constexpr int32_t kPreviousNotClearedText = 230195;
constexpr int32_t kScheduleText = 21423;
constexpr const char16_t* kNameSeparator = u", ";
constexpr uint8_t kNoCounter = 255;

int32_t CooldownDateOf(uint8_t kind)
{
    switch (kind)
    {
        case 4: return 8;
        case 5: return 9;
        case 6: return 10;
        case 7: return 12;
        default: return 0;
    }
}

uint16_t PackageOf(uint8_t kind)
{
    switch (kind)
    {
        case 4: return 28;
        case 5: return 29;
        case 6: return 30;
        case 7: return 53;
        default: return 0;
    }
}

Ref<String> Joined(const std::vector<Ref<String>>& parts)
{
    std::u16string text;
    for (size_t i = 0; i < parts.size(); ++i)
    {
        if (i != 0)
            text += kNameSeparator;
        if (parts[i].Get())
            text += parts[i]->View();
    }
    return String::New(text);
}
} // namespace

// ---- Win60Track ----

void Win60Track::Setup(uint8_t trackKind)
{
    kind = trackKind;
    cooldownDateIndex = CooldownDateOf(trackKind);
    scheduleText = String::Empty();
    rows.clear();
    open = false;
    packageId = PackageOf(trackKind);
}

void Win60Track::AddRow(const ActivityRow& row) { rows.emplace(row.index, row); }

const ActivityRow* Win60Track::GetRow(uint8_t difficulty) const
{
    auto found = rows.find(difficulty);
    return found == rows.end() ? nullptr : &found->second;
}

Ref<String> Win60Track::GetName() const
{
    const ActivityRow* first = GetRow(1);
    return first ? GameText::GetText(first->nameTextId) : String::Empty();
}

Ref<String> Win60Track::GetTitle() const
{
    const ActivityRow* first = GetRow(1);
    const int32_t textId = first ? first->text2Id : 0;
    if (kind == 6 || kind == 7)
        return GameText::GetTextWith(textId, GetTroopRoleNames());
    return GameText::GetText(textId);
}

uint16_t Win60Track::GetCurrentTroopId() const
{
    const ActivityRow* first = GetRow(1);
    const uint32_t progress = PlayerData::Instance()->GetKeyedEntry(uint16_t(GetProgressGroup())).Value;
    return uint16_t(progress + uint32_t(first ? first->troopId : 0) - 1);
}

std::vector<uint16_t> Win60Track::GetTroopRoleIds() const
{
    std::vector<uint16_t> ids;
    const BattleSetupRow troop = ConfigTables::GetBattleEntryRow(GetCurrentTroopId());
    if (troop.slots.Get())
        for (const BattleSetupSlot& member : *troop.slots)
            ids.push_back(member.marker != 0 ? ConfigTables::GetBattleUnitRow(member.unitId).roleId : uint16_t(0));
    return ids;
}

Ref<String> Win60Track::GetTroopRoleNames() const
{
    std::vector<Ref<String>> names;
    const BattleSetupRow troop = ConfigTables::GetBattleEntryRow(GetCurrentTroopId());
    if (troop.slots.Get())
        for (const BattleSetupSlot& member : *troop.slots)
            if (member.marker != 0)
                names.push_back(GameUtil::GetRoleName(ConfigTables::GetBattleUnitRow(member.unitId).roleId));
    return Joined(names);
}

Ref<System::Array<Ref<System::Object>>> Win60Track::GetEnemyIcons() const
{
    if ((kind != 6 && kind != 7) || !GetRow(1))
        return System::Array<Ref<System::Object>>::New(0);
    return ChapterStage::EnemyIconsOf(GetCurrentTroopId());
}

uint8_t Win60Track::GetRemainingAttempts() const
{
    const ActivityRow* first = GetRow(1);
    if (!first)
        return 0;
    const uint8_t used = PlayerData::Instance()->GetStep(first->counterId, 1);
    if (used == kNoCounter || used >= first->dailyLimit)
        return 0;
    return uint8_t(first->dailyLimit - used);
}

uint16_t Win60Track::GetRequiredLevel(uint8_t difficulty) const
{
    const ActivityRow* row = GetRow(difficulty);
    return row ? row->minLevel : 0;
}

bool Win60Track::IsUnlocked(uint8_t difficulty) const
{
    const ActivityRow* row = GetRow(difficulty);
    return !row || row->prerequisiteFlag == 0 || PlayerData::Instance()->HasFlagB(row->prerequisiteFlag);
}

bool Win60Track::IsCleared(uint8_t difficulty) const
{
    const ActivityRow* row = GetRow(difficulty);
    return row && PlayerData::Instance()->HasFlagB(row->clearedFlag);
}

bool Win60Track::CheckPreviousCleared(uint8_t difficulty) const
{
    if (difficulty < 2)
        return true;
    if (!GetRow(uint8_t(difficulty - 1)))
    {
        GAME_LOG1(String::New("Win60Track: no difficulty " + std::to_string(difficulty - 1)));
        return true;
    }
    if (IsCleared(uint8_t(difficulty - 1)))
        return true;
    TextArgs::Notice(GameText::GetText(kPreviousNotClearedText));
    GAME_LOG1(String::New("Win60Track: difficulty " + std::to_string(difficulty - 1) + " not cleared"));
    return false;
}

System::DateTime Win60Track::GetNextTime() const
{
    return GameUtil::FromServerDate(Mod4Sub106Ctrl::Instance()->GetDate130(uint8_t(cooldownDateIndex)));
}

void Win60Track::RequestPackage()
{
    const uint8_t trackKind = kind;
    Mod15Sub1Ctrl::Instance()->LoadEntry(packageId, [trackKind](bool loaded, const ActivePackageRef& package) {
        if (Win60Track* track = Win60HelperCtrl::Instance()->GetTrack(trackKind))
            track->OnPackage(loaded, package.get());
    });
}

void Win60Track::OnPackage(bool success, const ActivePackage* package)
{
    if (!success || !package)
    {
        open = false;
        return;
    }
    const System::DateTime now = ConfigTables::GetServerTime();
    open = package->IsTimeLimited() == 0 || (!(now < package->GetStartTime()) && now < package->GetEndTime());
    if (package->GetScheduleKind() != 1)
    {
        scheduleText = String::Empty();
        return;
    }
    std::vector<Ref<String>> names;
    for (uint8_t weekday : package->GetWeekdays())
        if (weekday != 0)
            names.push_back(GameUtil::SevenValueText(weekday)); // the weekday name
    scheduleText = GameText::GetTextWith(kScheduleText, Joined(names));
}

// ---- Win60HelperCtrl ----

void Win60HelperCtrl::Init()
{
    CreateTracks();
    LoadRows();
    RefreshPackages();
    RequestDates();
}

void Win60HelperCtrl::CreateTracks()
{
    for (int32_t i = 0; i < kTrackCount; ++i)
        tracks[size_t(i)].Setup(uint8_t(4 + i));
}

void Win60HelperCtrl::LoadRows()
{
    const Mod19Sub1Ctrl::IdList& ids = Mod19Sub1Ctrl::Instance()->GetTrackIds();
    if (!ids.Get())
        return;
    for (uint32_t id : *ids)
        AddRow(ConfigTables::GetActivityRow(int32_t(id)));
}

void Win60HelperCtrl::AddRow(const ActivityRow& row)
{
    const int32_t index = int32_t(row.kind) - 4;
    if (index >= 0 && index < kTrackCount)
        tracks[size_t(index)].AddRow(row);
}

void Win60HelperCtrl::RefreshPackages()
{
    for (Win60Track& track : tracks)
        track.RequestPackage();
}

void Win60HelperCtrl::RequestDates()
{
    Mod4Sub106Ctrl::Instance()->QueryList130(std::vector<uint8_t>(kDateIds.begin(), kDateIds.end()),
                                             [](bool, const DateEntries&) { GAME_LOG1(String::New("Win60HelperCtrl: dates")); });
}

Win60Track* Win60HelperCtrl::GetTrack(uint8_t kind)
{
    for (Win60Track& track : tracks)
        if (track.kind == kind)
            return &track;
    return nullptr;
}

void Win60HelperCtrl::InstallTrackHooks()
{
    Mod19Sub1Ctrl::TrackHooks& hooks = Mod19Sub1Ctrl::GetTrackHooks();
    hooks.refreshPackages = [] { Win60HelperCtrl::Instance()->RefreshPackages(); };
    hooks.isTrackAvailable = [](uint8_t kind) {
        const Win60Track* track = Win60HelperCtrl::Instance()->GetTrack(kind);
        return track != nullptr && track->IsOpen() && track->GetRemainingAttempts() != 0;
    };
}
} // namespace Game
