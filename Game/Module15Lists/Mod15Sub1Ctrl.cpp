#include "Game/Module15Lists/Mod15Sub1Ctrl.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Foundation/AccountResets.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SoundMgr.h"
#include "Game/Module15Lists/MainMenuView.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/ActionGates.h"
#include "Game/Text/Refusals.h"
#include "Game/Text/TextArgs.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>

namespace Game
{
using namespace System;
using namespace TextArgs;

namespace
{
constexpr uint8_t kModule = 15;
constexpr uint16_t kValueWithSound = 1;
constexpr int32_t kSub3Sound = 1019;
constexpr int32_t kResultText = 980024;
constexpr int32_t kBagFullText = 980071;
constexpr int32_t kNotUnderstoodText = 980089;
constexpr int32_t kNotNowText = 980090;
constexpr int32_t kSpecialValueText = 210551;
constexpr uint16_t kKind12Entry = 38;
constexpr uint8_t kSpecialKindA = 12;
constexpr uint8_t kSpecialKindB = 23;
constexpr uint16_t kKind12Exit = 10027;
constexpr uint16_t kKind23Exit = 10037;
constexpr int32_t kTierCount = 31;
// The leave of a special map asks as the leave of the activity maps does (the same entry of the main
// window): title 20699, body 21169.
constexpr int32_t kLeaveTitleText = 20699;
constexpr int32_t kLeaveBodyText = 21169;

uint8_t Mod15MapKind() { return GameUtil::CurrentMapKind(); }

void Mod15SendWith(uint8_t sub, uint16_t value, const Ref<Array<uint8_t>>& bytes)
{
    PacketIO::WriteUInt16(value);
    if (bytes && bytes->GetLength() > 0)
        PacketIO::WriteBytes(bytes->Data(), bytes->GetLength());
    NetManager::SendRequest(kModule, sub, true);
}

// What the answer of a request carries after its value.
std::string Mod15Rest(PacketBuffer& payload)
{
    const int32_t n = payload.Remaining() > 0 ? payload.Remaining() : 0;
    return n > 0 ? SeamBytes(payload.At(payload.Pos), static_cast<size_t>(n)) : std::string();
}
} // namespace

Mod15Sub1Ctrl::Hooks& Mod15Sub1Ctrl::GetHooks()
{
    static Hooks hooks;
    return hooks;
}

// ---- Timed entries ----

ActivePackageRef Mod15Sub1Ctrl::MakeEntry(uint16_t entryId)
{
    ActivePackageRef& entry = m_Entries[entryId];
    if (!entry)
        entry = std::make_shared<ActivePackage>(entryId);
    return entry;
}

ActivePackageRef Mod15Sub1Ctrl::GetEntry(uint16_t entryId) const
{
    auto it = m_Entries.find(entryId);
    return it == m_Entries.end() ? nullptr : it->second;
}

void Mod15Sub1Ctrl::LoadEntry(uint16_t entryId, ActivePackageHandler handler)
{
    m_Current = MakeEntry(entryId);
    if (m_Current->IsLoaded())
    {
        if (handler)
            handler(true, m_Current);
        return;
    }
    const bool asked = std::any_of(m_PendingLoads.begin(), m_PendingLoads.end(),
                                   [entryId](const PendingLoad& p) { return p.entryId == entryId; });
    m_PendingLoads.push_back({entryId, std::move(handler)});
    if (asked)
        return;
    PacketIO::WriteUInt16(entryId);
    NetManager::SendRequest(kModule, 2, false);
}

void Mod15Sub1Ctrl::ReadEntries(PacketBuffer& payload)
{
    const uint8_t count = PacketIO::ReadByte(payload);
    for (uint8_t i = 0; i < count; ++i)
    {
        DateSlots record = NewRecord<DateSlots>();
        if (!PacketIO::ReadRecord(payload, record))
        {
            LogString("(15,1): timed entry " + std::to_string(i) + " of " + std::to_string(count) + " is cut short");
            break;
        }
        MakeEntry(record.Value2)->SetRecord(record);
    }
    RunPendingLoads();
}

std::vector<Mod15Sub1Ctrl::PendingLoad> Mod15Sub1Ctrl::TakePendingLoads(const std::function<bool(uint16_t entryId)>& which)
{
    std::vector<PendingLoad> taken;
    for (auto it = m_PendingLoads.begin(); it != m_PendingLoads.end();)
    {
        if (which(it->entryId))
        {
            taken.push_back(std::move(*it));
            it = m_PendingLoads.erase(it);
        }
        else
            ++it;
    }
    return taken;
}

void Mod15Sub1Ctrl::RunPendingLoads()
{
    // A handler may load again: the answered loads are taken out first.
    for (PendingLoad& load : TakePendingLoads([this](uint16_t id) {
             ActivePackageRef entry = GetEntry(id);
             return entry && entry->IsLoaded();
         }))
        if (load.handler)
            load.handler(true, GetEntry(load.entryId));
}

void Mod15Sub1Ctrl::FailPendingLoads(uint16_t entryId)
{
    for (PendingLoad& load : TakePendingLoads([entryId](uint16_t id) { return id == entryId; }))
        if (load.handler)
            load.handler(false, nullptr);
}

void Mod15Sub1Ctrl::SendSub3(uint16_t entryId, const Ref<Array<uint8_t>>& staged)
{
    ActivePackageRef entry = GetEntry(entryId);
    if (!entry || !entry->IsLoaded())
    {
        Notice(Text(kResultText, entryId));
        return;
    }
    if (!entry->IsAvailable(true))
        return;
    Mod15SendWith(3, entryId, staged);
}

void Mod15Sub1Ctrl::SendSub4(uint16_t value, const Ref<Array<uint8_t>>& extra) { Mod15SendWith(4, value, extra); }

void Mod15Sub1Ctrl::ShowResultMessage(uint8_t code)
{
    // The refusals the server names are told in the game's own words: not now (2: claimed already,
    // not open yet), a request it did not understand (3), no room for what it gives (4, a post's
    // yield) and a full bag (8), both in the words the item uses give a full bag: the player can act
    // on it. The other codes 5-19 are refusals without texts of their own in the game's table; the
    // others name their code in the module's own text.
    switch (code)
    {
    case 2: return GameUtil::ShowRefusal(kNotNowText, code, "of module 15");
    case 3: return GameUtil::ShowRefusal(kNotUnderstoodText, code, "of module 15");
    case 4:
    case 8: return GameUtil::ShowRefusal(kBagFullText, code, "of module 15");
    default: break;
    }
    if (code >= 2 && code <= 19)
        return GameUtil::ShowRefusal(0, code, "of module 15");
    Ref<Array<Ref<String>>> args = Array<Ref<String>>::New(1);
    (*args)[0] = String::New(std::to_string(code));
    GameUtil::ShowRefusal(kResultText, code, "of module 15", args);
}

void Mod15Sub1Ctrl::OnSub3Reply(PacketBuffer& payload)
{
    const uint8_t result = PacketIO::ReadByte(payload);
    const uint16_t value = PacketIO::ReadUInt16(payload);
    if (result != 1)
    {
        ShowResultMessage(result);
        return;
    }
    if (value == kValueWithSound)
        SoundMgr::Instance()->PlaySound(kSub3Sound);
    const Hooks& hooks = GetHooks();
    auto it = hooks.sub3.find(value);
    if (it != hooks.sub3.end() && it->second)
        it->second();
    else
        RecordCall("Mod15Sub1Ctrl", "OnSub3Entered", value);
}

void Mod15Sub1Ctrl::OnSub4Reply(PacketBuffer& payload)
{
    const uint8_t result = PacketIO::ReadByte(payload);
    const uint16_t value = PacketIO::ReadUInt16(payload);
    const Hooks& hooks = GetHooks();
    if (result != 1)
    {
        if (hooks.sub4Refused)
            hooks.sub4Refused();
        ShowResultMessage(result);
        return;
    }
    auto it = hooks.sub4.find(value);
    if (it != hooks.sub4.end() && it->second)
        it->second(payload);
    else
        RecordCall("Mod15Sub1Ctrl", "OnSub4Claimed", value, Mod15Rest(payload));
}

void Mod15Sub1Ctrl::ReadSub50Lists(PacketBuffer& payload)
{
    const uint8_t count = PacketIO::ReadByte(payload);
    for (uint8_t i = 0; i < count; ++i)
    {
        const uint16_t rowId = PacketIO::ReadUInt16(payload);
        Win79Row row = ConfigTables::GetLinkRow(rowId);
        if (row.id == 0)
        {
            row = NewRecord<Win79Row>();
            row.id = rowId;
        }
        if (!row.value6)
            row.value6 = Array<uint16_t>::New(2);
        if (!row.values)
            row.values = Array<uint32_t>::New(10);
        row.groupValue = PacketIO::ReadUInt16(payload);
        (*row.value6)[0] = PacketIO::ReadUInt16(payload);
        for (uint32_t& parameter : *row.values)
            parameter = PacketIO::ReadUInt32(payload);
        row.value9 = PacketIO::ReadUInt16(payload);
        ConfigTables::SetLinkRow(row);

        RewardTierRow list = ConfigTables::GetValueListRow(row.value9);
        if (list.id == 0)
        {
            list = NewRecord<RewardTierRow>();
            list.id = row.value9;
        }
        if (!list.tiers)
            list.tiers = Array<RewardTier>::New(kTierCount);
        const uint8_t values = PacketIO::ReadByte(payload);
        for (uint8_t v = 0; v < values; ++v)
        {
            const uint8_t tier = PacketIO::ReadByte(payload);
            const uint32_t value = PacketIO::ReadUInt32(payload);
            if (tier < kTierCount)
                (*list.tiers)[tier].threshold = value;
        }
        const uint8_t groups = PacketIO::ReadByte(payload);
        for (uint8_t g = 0; g < groups; ++g)
        {
            const uint16_t group = PacketIO::ReadUInt16(payload);
            if (g < kTierCount)
                (*list.tiers)[g].rewardGroupId = group;
        }
        if (list.id != 0)
            ConfigTables::SetValueListRow(list);

        // The reward groups named by the tiers get the entries given for them, in order.
        std::map<uint16_t, RewardGroupRow> changed;
        const uint8_t entries = PacketIO::ReadByte(payload);
        for (uint8_t e = 0; e < entries; ++e)
        {
            const uint8_t tier = PacketIO::ReadByte(payload);
            RewardEntry entry{};
            entry.itemId = PacketIO::ReadUInt16(payload);
            entry.amount = PacketIO::ReadUInt32(payload);
            if (tier >= kTierCount || (*list.tiers)[tier].rewardGroupId == 0)
                continue;
            const uint16_t groupId = (*list.tiers)[tier].rewardGroupId;
            auto [it, fresh] = changed.try_emplace(groupId);
            if (fresh)
            {
                it->second = NewRecord<RewardGroupRow>();
                it->second.id = groupId;
                it->second.value2 = 0;
            }
            RewardGroupRow& group = it->second;
            auto slot = std::find_if(group.entries->begin(), group.entries->end(),
                                     [](const RewardEntry& r) { return r.itemId == 0 && r.amount == 0; });
            if (slot != group.entries->end())
                *slot = entry;
        }
        for (const auto& [id, group] : changed)
            ConfigTables::SetRewardGroup(group);
    }
    if (const auto& filled = ConfigTables::Hooks().LinkTableFilled)
        filled();
}

// ---- The module-10 list ----

void Mod15Sub1Ctrl::ClearEntries() { m_List.clear(); }

void Mod15Sub1Ctrl::AddEntry(uint16_t id, uint32_t value, const Ref<String>& text)
{
    auto it = std::find_if(m_List.begin(), m_List.end(), [id](const ListEntry& e) { return e.id == id; });
    if (it != m_List.end())
        *it = ListEntry{id, value, text};
    else
        m_List.push_back(ListEntry{id, value, text});
}

void Mod15Sub1Ctrl::FinishEntries()
{
    if (m_List.size() > 1)
        std::stable_sort(m_List.begin(), m_List.end(), [](const ListEntry& a, const ListEntry& b) { return a.value > b.value; });
    if (const auto& changed = GetHooks().listChanged)
        changed();
    RefreshMainMenu();
}

void Mod15Sub1Ctrl::UpdateEntry(uint16_t id, uint32_t value)
{
    auto it = std::find_if(m_List.begin(), m_List.end(), [id](const ListEntry& e) { return e.id == id; });
    if (it != m_List.end())
        it->value = value;
    FinishEntries();
}

void Mod15Sub1Ctrl::RefreshMainMenu()
{
    if (MainMenuView* view = MainMenuView::Find())
        view->Refresh();
}

// ---- Special scenes ----

bool Mod15Sub1Ctrl::IsSpecialScene()
{
    const uint8_t kind = Mod15MapKind();
    return kind == kSpecialKindA || kind == kSpecialKindB;
}

uint16_t Mod15Sub1Ctrl::GetSpecialEntryId() const
{
    switch (Mod15MapKind())
    {
    case kSpecialKindA: return kKind12Entry;
    case kSpecialKindB: return GetHooks().kind23EntryId ? GetHooks().kind23EntryId() : 0;
    default: return 0;
    }
}

int64_t Mod15Sub1Ctrl::GetSpecialTimeLeft()
{
    const uint16_t id = GetSpecialEntryId();
    if (id == 0)
        return 0;
    ActivePackageRef entry = GetEntry(id);
    if (!entry || !entry->IsLoaded())
    {
        LoadEntry(id, nullptr);
        return 0;
    }
    const TimeSpan left = entry->GetEndDate().Subtract(ConfigTables::GetServerTime());
    const int64_t seconds = left.get_Ticks() / TimeSpan::TicksPerSecond;
    return seconds > 0 ? seconds : 0;
}

Ref<String> Mod15Sub1Ctrl::GetSpecialValueText(int32_t k) const
{
    if (k < 1 || static_cast<size_t>(k) > m_List.size())
        return String::Empty();
    const ListEntry& entry = m_List[static_cast<size_t>(k - 1)];
    return Text(kSpecialValueText, k, entry.text ? entry.text : String::Empty(), entry.value);
}

void Mod15Sub1Ctrl::RefreshSpecialScene()
{
    if (const auto& refresh = GetHooks().refreshEventPanel)
        refresh(true);
    else
        RecordCall("MainWindow", "RefreshEventPanel", true);
    RefreshMainMenu();
}

void Mod15Sub1Ctrl::ConfirmLeaveSpecialMap()
{
    const uint8_t kind = Mod15MapKind();
    if (kind != kSpecialKindA && kind != kSpecialKindB)
        return;
    const uint16_t map = kind == kSpecialKindA ? kKind12Exit : kKind23Exit;
    GameUtil::ShowDialog(Text(kLeaveTitleText), Text(kLeaveBodyText), String::Empty(),
                         [map] {
                             if (const auto& travel = GetHooks().travelToMap)
                                 travel(map);
                             else
                                 RecordCall("Mod15Sub1Ctrl", "TravelToMap", map);
                         },
                         4);
}

void Mod15Sub1Ctrl::Reset()
{
    m_Entries.clear();
    m_Current = nullptr;
    m_PendingLoads.clear();
    m_List.clear();
}

void Mod15Sub1Ctrl::ResetForTests()
{
    Release();
    GetHooks() = Hooks();
    ActivePackage::DailyWindowTest() = nullptr;
}

GAME_DEFINE_CLASS(Mod15Sub1Ctrl) {}
GAME_REGISTER_CONTROLLER_RESETS(Mod15Sub1Ctrl);
} // namespace Game
