#include "Game/Module15/Win118Ctrl.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/AccountResets.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Module15/Win118Calls.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Text/TextArgs.h"
#include "Game/UI/GameUi.h"

namespace Game
{
using namespace System;
using TextArgs::Text;

GAME_DEFINE_CLASS(Win118Ctrl) {}
GAME_DEFINE_RECORD(Win118Member, "", "Win118Member", GAME_WIN118_MEMBER_FIELDS)

namespace
{
const bool gWin118Reset = (AccountResets::RegisterInstanceReset<Win118Ctrl>("Win118Ctrl"), true);

void Win118Notice(int32_t textId) { GameUtil::ShowMessage(GameText::GetText(textId), kMessageNotice); }

Win118Calls* ShownView()
{
    Win118Calls* view = Win118Calls::Find();
    return view && view->IsActiveAndEnabled() ? view : nullptr;
}
} // namespace

Win118Member Win118Member::Read(PacketBuffer& payload)
{
    Win118Member m{};
    m.id = PacketIO::ReadUInt16(payload);
    m.name = PacketIO::ReadString(payload);
    m.first = PacketIO::ReadByte(payload);
    m.second = PacketIO::ReadByte(payload);
    m.third = PacketIO::ReadByte(payload);
    return m;
}

Win118Entry Win118Entry::New()
{
    Win118Entry e;
    e.Title = e.HolderName = e.Name = e.ExtraText = String::Empty();
    return e;
}

void Win118Ctrl::Init()
{
    Singleton::Init();
    const FeatureRow feature = ConfigTables::GetFeatureRow(kFeatureRow);
    const Ref<Array<RewardTier>> items = ConfigTables::GetFeatureList(feature.ListId());
    count = 0;
    while (count < items->GetLength() && (*items)[count].A() != 0)
        ++count;
    positions.clear();
    for (int32_t i = 0; i < count; ++i)
    {
        const RewardTier& item = (*items)[i];
        Win118Entry e = Win118Entry::New();
        const FeatureRow row = ConfigTables::GetFeatureRow(item.D());
        if (row.Key() != 0)
        {
            e.Key = static_cast<int16_t>(row.Key());
            e.SceneId = static_cast<uint16_t>(row.Param(6));
            e.Title = GameText::GetText(row.Param(2));
            e.ExtraId = static_cast<int16_t>(row.Param(5));
            e.ExtraText = GameText::GetText(ConfigTables::GetExtraRow(static_cast<uint16_t>(e.ExtraId)).textId);
        }
        e.Picture = static_cast<int16_t>(item.A());
        e.RewardGroup = item.C();
        e.Name = GameText::GetText(item.B());
        positions.push_back(std::move(e));
    }
    Reset();
}

const Win118Entry& Win118Ctrl::GetEntry(int32_t i) const
{
    static const Win118Entry empty{};
    return IsValidIndex(i) ? positions[static_cast<size_t>(i)] : empty;
}

Ref<String> Win118Ctrl::GetSelectedTitle() const
{
    const Ref<String>& title = GetEntry(selected).Title;
    return String::IsNullOrEmpty(title) ? GameText::GetText(21461) : title;
}

Ref<String> Win118Ctrl::GetSelectedHolderName() const
{
    const Win118Entry& e = GetEntry(selected);
    return e.HasHolder() ? e.HolderName : GameText::GetText(21461);
}

Ref<String> Win118Ctrl::GetNameAt(int32_t n) const
{
    return n >= 1 && n <= count ? GetEntry(n - 1).Name : String::Empty();
}

Ref<String> Win118Ctrl::GetTargetName() const
{
    for (const Win118Entry& e : positions)
        if (static_cast<uint16_t>(e.Key) == targetKey)
            return e.Name;
    return String::Empty();
}

Ref<String> Win118Ctrl::GetTargetExtraText() const
{
    for (const Win118Entry& e : positions)
        if (static_cast<uint16_t>(e.Key) == targetKey)
            return e.ExtraText;
    return String::Empty();
}

int16_t Win118Ctrl::GetTargetExtraId() const
{
    for (const Win118Entry& e : positions)
        if (static_cast<uint16_t>(e.Key) == targetKey)
            return e.ExtraId;
    return 0;
}

Ref<String> Win118Ctrl::GetOwnGroupEntryName() const
{
    const uint16_t group = PlayerData::Instance()->GetGroupId();
    for (const Win118Entry& e : positions)
        if (e.HolderGroupId == group)
            return e.Name;
    return String::Empty();
}

bool Win118Ctrl::IsSelectedHeldByOwnGroup() const
{
    const uint16_t group = PlayerData::Instance()->GetGroupId();
    if (group == 0 || positions.empty())
        return false;
    return GetEntry(selected).HolderGroupId == group;
}

bool Win118Ctrl::OwnGroupHoldsAny() const
{
    const uint16_t group = PlayerData::Instance()->GetGroupId();
    if (group == 0)
        return false;
    for (const Win118Entry& e : positions)
        if (e.HolderGroupId == group)
            return true;
    return false;
}

bool Win118Ctrl::IsOwnGroupEntryScene(uint16_t sceneId) const
{
    // A player without a group holds no position (a group id of 0 would match a free one).
    const uint16_t group = PlayerData::Instance()->GetGroupId();
    if (group == 0)
        return false;
    for (const Win118Entry& e : positions)
        if (e.HolderGroupId == group)
            return e.SceneId == sceneId;
    return false;
}

bool Win118Ctrl::IsCurrentSceneHeld() const
{
    const uint16_t scene = HomeSceneManager::Instance()->GetSceneId();
    for (const Win118Entry& e : positions)
        if (e.SceneId == scene)
            return e.HasHolder();
    return false;
}

Ref<String> Win118Ctrl::GetCurrentSceneHolderName() const
{
    const uint16_t scene = HomeSceneManager::Instance()->GetSceneId();
    for (const Win118Entry& e : positions)
        if (e.SceneId == scene)
            return e.HolderName;
    return String::Empty();
}

Win118Entry Win118Ctrl::GetEntryBySceneId(uint16_t sceneId) const
{
    for (const Win118Entry& e : positions)
        if (e.SceneId == sceneId)
            return e;
    return Win118Entry{};
}

int32_t Win118Ctrl::GetFeaturedRoleNameId(int32_t i) const
{
    if (i < 0 || i >= kFeaturedRoles)
        return 0;
    return static_cast<int32_t>(ConfigTables::GetRoleRow(featuredRoles[static_cast<size_t>(i)]).nameTextId);
}

int32_t Win118Ctrl::IndexOfKey(uint16_t key) const
{
    for (int32_t i = 0; i < count; ++i)
        if (static_cast<uint16_t>(positions[static_cast<size_t>(i)].Key) == key)
            return i;
    return 0;
}

void Win118Ctrl::Select(int32_t index)
{
    if (index == selected)
        return;
    selected = index;
    const RewardGroupRow group = ConfigTables::GetRewardGroup(GetEntry(index).RewardGroup);
    std::vector<RewardEntry> rewards;
    if (group.entries)
        rewards.assign(group.entries->begin(), group.entries->end());
    rewardList = ItemListPopupCtrl::Instance()->BuildList(rewards);
    if (Win118Calls* view = Win118Calls::Find())
        view->Refresh();
}

void Win118Ctrl::Reset()
{
    selected = -1;
    targetKey = 0;
    confirmFlag = true;
    ClearInfoLines();
}

void Win118Ctrl::ResetForCode(uint16_t code)
{
    if (code >= 47 && code <= 51)
        Reset();
}

void Win118Ctrl::ClearInfoLines()
{
    infoLine1 = String::Empty();
    infoLine2 = String::Empty();
}

void Win118Ctrl::SendApply()
{
    PacketIO::BeginRequest();
    PacketIO::WriteUInt16(static_cast<uint16_t>(GetSelectedKey()));
    NetManager::SendRequest(15, 5, true);
}

void Win118Ctrl::SendQueryTarget()
{
    PacketIO::BeginRequest();
    NetManager::SendRequest(15, 29, true);
}

void Win118Ctrl::SendQueryMembers()
{
    PacketIO::BeginRequest();
    PacketIO::WriteUInt16(static_cast<uint16_t>(GetSelectedKey()));
    NetManager::SendRequest(15, 30, true);
}

void Win118Ctrl::RequestAction150()
{
    if (targetKey == 0)
    {
        Win118Notice(100530);
        return;
    }
    Ref<Win118Ctrl> self(this);
    Mod3Sub30Ctrl::Instance()->QueryOne(
        150, [self](bool ok, const Ref<Array<uint8_t>>& ids) { self->OnCounterQueried(ok, ids); }, false, 0);
}

void Win118Ctrl::RequestAction151()
{
    Ref<Win118Ctrl> self(this);
    Mod3Sub30Ctrl::Instance()->QueryOne(
        151, [self](bool ok, const Ref<Array<uint8_t>>& ids) { self->OnCounterQueried(ok, ids); }, false, 0);
}

void Win118Ctrl::OnCounterQueried(bool ok, const Ref<Array<uint8_t>>& ids)
{
    if (!ok || !ids || ids->GetLength() < 1)
        return;
    Mod3Sub30Ctrl* counters = Mod3Sub30Ctrl::Instance();
    Ref<Win118Ctrl> self(this);
    switch ((*ids)[0])
    {
    case 151:
        GameUtil::ShowDialog3(GameText::GetText(100490), Text(100491, counters->GetCountB(151), counters->GetCountA(151)),
                              GameText::GetText(20002), nullptr, GameText::GetText(20005),
                              [self] { self->OnConfirmAction(2); }, 4);
        break;
    case 150:
    {
        if (!confirmFlag)
        {
            OnConfirmAction(1001);
            break;
        }
        CheckDialog dialog;
        dialog.title = GameText::GetText(100531);
        dialog.text = GameText::GetText(100532);
        dialog.amount = TextArgs::TextArg(counters->GetCountA(150));
        dialog.onButton2 = [self](bool checked) { self->OnConfirmAction(checked ? 1001 : 1); };
        GameUtil::ShowCheckDialog(dialog);
        break;
    }
    default: break;
    }
}

void Win118Ctrl::OnConfirmAction(int32_t code)
{
    uint8_t entry = 0;
    if (code % 1000 == 2)
        entry = 151;
    else if (code % 1000 == 1)
    {
        confirmFlag = code < 1000;
        entry = 150;
    }
    else
        return;
    Mod3Sub30Ctrl::Instance()->UseSimple(entry, [](bool) {}, 0);
}

void Win118Ctrl::ShowLocked() { Win118Notice(21331); }

void Win118Ctrl::OnTargetReply(uint8_t result, uint16_t key)
{
    if (result != 1)
    {
        ShowResultMessage(result);
        return;
    }
    targetKey = key;
    Win118Calls* view = ShownView();
    if (!view || count <= 0)
        return;
    const int32_t index = key != 0 ? IndexOfKey(key) : 0;
    // Selecting the position already selected changes nothing, but its status line follows the
    // target, which may have changed.
    if (index == selected)
        view->Refresh();
    else
        Select(index);
}

void Win118Ctrl::OnMembersReply(uint8_t result, PacketBuffer& payload)
{
    if (result != 1)
    {
        ShowResultMessage(result);
        return;
    }
    const uint8_t n = PacketIO::ReadByte(payload);
    std::vector<Win118Member> lines;
    for (uint8_t i = 0; i < n && payload.Remaining() > 0; ++i)
        lines.push_back(Win118Member::Read(payload));
    // A selection outside the list has no member lines to take them.
    if (!IsValidIndex(selected))
        return;
    positions[static_cast<size_t>(selected)].Members = std::move(lines);
    if (Win118Calls* view = Win118Calls::Find())
        view->ShowMembers();
}

void Win118Ctrl::ShowResultMessage(uint8_t result)
{
    if (result == 3)
        Win118Notice(980087);
    else if (result == 2)
        Win118Notice(210613);
    else
        GameUtil::ShowMessage(Text(980088, result), kMessageNotice);
}

void Win118Ctrl::ClearHolders()
{
    for (Win118Entry& e : positions)
    {
        e.HolderFlag = 0;
        e.HolderGroupId = 0;
        e.HolderName = String::Empty();
    }
}

void Win118Ctrl::SetHolder(uint16_t sceneId, uint8_t flag, uint16_t groupId, const Ref<String>& name)
{
    for (Win118Entry& e : positions)
        if (e.SceneId == sceneId)
        {
            e.HolderFlag = flag;
            e.HolderGroupId = groupId;
            e.HolderName = name;
        }
}

void Win118Ctrl::OnFeaturedRoles(PacketBuffer& payload)
{
    for (uint16_t& role : featuredRoles)
        role = PacketIO::ReadUInt16(payload);
    if (Win118Calls* view = ShownView())
        view->Refresh();
}
} // namespace Game
