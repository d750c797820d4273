#include "Game/Collection/Win127Ctrl.h"

#include "Game/Collection/Win127View.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Foundation/AccountResets.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/PlayerData.h"
#include "Runtime/Utilities/Log.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/GameUi.h"
#include "Platform/Managed/ClassInfo.h"

#include <algorithm>

namespace Game
{
using namespace System;

namespace
{
uint16_t s_EntryValues[256] = {};
bool s_Initialised = false;
// Changes with every write of the entry values.
uint32_t s_ValuesStamp = 0;

// The collection points last counted and what they were counted from.
struct MarkedCount
{
    const PlayerData* player = nullptr;
    uint32_t flags = 0;
    uint32_t values = 0;
    const void* table = nullptr;
    int32_t tableVersion = -1;
    uint16_t points = 0;
};
MarkedCount s_MarkedCount;

constexpr int32_t kEntryUnlockedText = 21568;
constexpr int32_t kSetPlacedText = 21594;
constexpr int32_t kSlotReplyText = 69875;
constexpr int32_t kPointsGainedText = 21585;

// The entry row; an all-zero row when absent (also before the table is filled).
Win127Row CollectionEntryRow(uint8_t entryId)
{
    Win127Row row{};
    if (Ref<Dictionary<uint8_t, Win127Row>> table = ConfigTables::Win127Rows())
        table->TryGetValue(entryId, row);
    return row;
}

Win127AttrRow CollectionSetRow(uint8_t setId)
{
    Win127AttrRow row{};
    if (Ref<Dictionary<uint8_t, Win127AttrRow>> table = ConfigTables::Win127DetailRows())
        table->TryGetValue(setId, row);
    return row;
}

constexpr int32_t kPickCardsText = 990006;
constexpr int32_t kNoCardsText = 990007;

void CollectionMessage(int32_t textId, const Ref<String>& argument)
{
    Ref<String> text = GameText::GetText(textId);
    if (argument.Get())
        text = GameText::FillWith(text, argument);
    GameUtil::ShowMessage(text, kMessageNotice);
}
} // namespace

uint16_t Win127Ctrl::GetEntryValue(uint8_t entryId)
{
    const Win127Row row = CollectionEntryRow(entryId);
    return row.id == 0 ? 0 : s_EntryValues[row.id];
}

void Win127Ctrl::SetEntryValue(uint8_t entryId, uint16_t value)
{
    const Win127Row row = CollectionEntryRow(entryId);
    if (row.id != 0)
        s_EntryValues[row.id] = value;
    ++s_ValuesStamp;
}

bool Win127Ctrl::ComputeLevel(uint8_t entryId, uint16_t value, uint8_t& level, uint16_t& progress, uint16_t& need)
{
    const Win127Row row = CollectionEntryRow(entryId);
    if (row.id == 0 || !row.stages.Get())
        return false;
    uint16_t remaining = value;
    const int32_t levels = std::min(row.stages->GetLength(), 4);
    for (int32_t i = 0; i < levels; ++i)
    {
        const uint16_t levelNeed = (*row.stages)[i].points;
        if (remaining < levelNeed)
        {
            level = static_cast<uint8_t>(i);
            progress = remaining;
            need = levelNeed;
            return true;
        }
        remaining = static_cast<uint16_t>(remaining - levelNeed);
    }
    level = static_cast<uint8_t>(levels);
    progress = need = levels > 0 ? (*row.stages)[levels - 1].points : 0;
    return true;
}

bool Win127Ctrl::GetEntryLevel(uint8_t entryId, uint8_t& level)
{
    uint16_t progress = 0, need = 0;
    return ComputeLevel(entryId, GetEntryValue(entryId), level, progress, need);
}

bool Win127Ctrl::IsEntryOwned(uint8_t entryId)
{
    const Win127Row row = CollectionEntryRow(entryId);
    return PlayerData::Instance()->HasFlag(row.flagId);
}

bool Win127Ctrl::EntryExists(uint8_t entryId) { return entryId != 0 && CollectionEntryRow(entryId).id != 0; }

uint16_t Win127Ctrl::GetMaxValue(uint8_t entryId)
{
    const Win127Row row = CollectionEntryRow(entryId);
    uint16_t sum = 0;
    for (int32_t i = 0; row.id != 0 && row.stages.Get() && i < row.stages->GetLength(); ++i)
        sum = static_cast<uint16_t>(sum + (*row.stages)[i].points);
    return sum;
}

uint16_t Win127Ctrl::CountMarkedEntries()
{
    const PlayerData* player = PlayerData::Instance();
    Ref<Dictionary<uint8_t, Win127Row>> table = ConfigTables::Win127Rows();
    MarkedCount& c = s_MarkedCount;
    const int32_t version = table ? table->_version : -1;
    if (c.player == player && c.flags == player->GetFlagsVersion() && c.values == s_ValuesStamp && c.table == table.Get() &&
        c.tableVersion == version)
        return c.points;
    uint32_t points = 0;
    if (table)
        for (auto entry : *table)
        {
            const Win127Row& row = entry.Value;
            if (row.id == 0 || !row.stages.Get() || !player->HasFlag(row.flagId))
                continue;
            // The levels reached by the stored value, each adding its points.
            uint16_t remaining = s_EntryValues[row.id];
            const int32_t levels = std::min(row.stages->GetLength(), 4);
            for (int32_t j = 0; j < levels && remaining >= (*row.stages)[j].points; ++j)
            {
                remaining = static_cast<uint16_t>(remaining - (*row.stages)[j].points);
                points += (*row.stages)[j].count;
            }
        }
    c = MarkedCount{player, player->GetFlagsVersion(), s_ValuesStamp, table.Get(), version,
                    static_cast<uint16_t>(std::min<uint32_t>(points, 0xFFFF))};
    return c.points;
}

bool Win127Ctrl::IsInitialised() { return s_Initialised; }

std::vector<uint16_t> Win127Ctrl::GetMissingMembers(uint8_t setId) const
{
    auto it = m_MissingMembers.find(setId);
    return it == m_MissingMembers.end() ? std::vector<uint16_t>{} : it->second;
}

int32_t Win127Ctrl::GetSlotOfSet(uint8_t setId) const
{
    for (int32_t i = 0; i < 3; ++i)
        if (m_SetSlots[i] == setId)
            return i;
    return -1;
}

bool Win127Ctrl::IsSlotUnlocked(int32_t slot) const
{
    if (slot == 0)
        return true;
    if (slot == 1 || slot == 2)
        return PlayerData::Instance()->HasFlag(kSlotUnlockFlags[slot]);
    return false;
}

bool Win127Ctrl::IsOwnedEntryCard(uint16_t itemId) const
{
    constexpr uint8_t kMaterialCardKind = 154;
    const ItemRow row = ConfigTables::GetItemRow(itemId);
    if (row.kind != kMaterialCardKind || !row.mainAttrs.Get() || row.mainAttrs->GetLength() < 2)
        return false;
    const uint8_t entryId = (*row.mainAttrs)[1].attr;
    return std::find(m_OwnedEntries.begin(), m_OwnedEntries.end(), entryId) != m_OwnedEntries.end();
}

int32_t Win127Ctrl::IndexOfOwned(uint8_t entryId) const
{
    auto it = std::find(m_OwnedEntries.begin(), m_OwnedEntries.end(), entryId);
    return it == m_OwnedEntries.end() ? -1 : static_cast<int32_t>(it - m_OwnedEntries.begin());
}

uint8_t Win127Ctrl::GetOwnedAt(int32_t index) const
{
    return index >= 0 && index < OwnedCount() ? m_OwnedEntries[static_cast<size_t>(index)] : 0;
}

void Win127Ctrl::InitFromTables()
{
    if (Ref<Dictionary<uint8_t, Win127AttrRow>> sets = ConfigTables::Win127DetailRows())
        for (auto entry : *sets)
        {
            std::vector<uint16_t>& missing = m_MissingMembers[entry.Value.id];
            for (int32_t i = 0; entry.Value.values.Get() && i < entry.Value.values->GetLength(); ++i)
                if ((*entry.Value.values)[i] != 0)
                    missing.push_back((*entry.Value.values)[i]);
        }
    if (Ref<Dictionary<uint8_t, Win127Row>> entries = ConfigTables::Win127Rows())
        for (auto entry : *entries)
            if (PlayerData::Instance()->HasFlag(entry.Value.flagId))
            {
                m_OwnedEntries.push_back(entry.Value.id);
                RemoveFromMissing(entry.Value.id);
            }
    s_Initialised = true;
}

void Win127Ctrl::Reset()
{
    m_OwnedEntries.clear();
    m_MissingMembers.clear();
    m_Materials.clear();
    std::fill(std::begin(s_EntryValues), std::end(s_EntryValues), uint16_t(0));
    ++s_ValuesStamp;
    s_Initialised = false;
}

void Win127Ctrl::SortOwned()
{
    std::stable_sort(m_OwnedEntries.begin(), m_OwnedEntries.end(), [](uint8_t a, uint8_t b) {
        return CollectionEntryRow(a).value1 < CollectionEntryRow(b).value1;
    });
}

int32_t Win127Ctrl::AddOwnedEntry(uint8_t entryId)
{
    if (!EntryExists(entryId))
        return -1;
    const int32_t index = IndexOfOwned(entryId);
    if (index >= 0)
        return index;
    m_OwnedEntries.push_back(entryId);
    SortOwned();
    return IndexOfOwned(entryId);
}

void Win127Ctrl::RemoveFromMissing(uint16_t entryId)
{
    for (auto it = m_MissingMembers.begin(); it != m_MissingMembers.end();)
    {
        std::vector<uint16_t>& members = it->second;
        auto found = std::find(members.begin(), members.end(), entryId);
        if (found != members.end())
        {
            members.erase(found);
            if (members.empty())
            {
                it = m_MissingMembers.erase(it);
                continue;
            }
        }
        ++it;
    }
}

void Win127Ctrl::OnEntryUnlocked(uint8_t entryId)
{
    const Win127Row row = CollectionEntryRow(entryId);
    if (row.id == 0)
        return;
    CollectionMessage(kEntryUnlockedText, GameUtil::GetRoleName(row.roleId));
    RemoveFromMissing(entryId);
    AddOwnedEntry(entryId);
    // The card that joined shows as one of the collection's, not locked.
    if (Win127View* view = FindWindow())
        view->RefreshEntries();
}

bool Win127Ctrl::ApplyValueUpdate(uint8_t entryId, uint16_t newValue)
{
    if (m_PendingFeeds == 0 || !EntryExists(entryId))
        return false;
    const uint16_t oldValue = GetEntryValue(entryId);
    if (oldValue >= newValue)
        return false;
    uint8_t oldLevel = 0, newLevel = 0;
    uint16_t progress = 0, need = 0;
    ComputeLevel(entryId, oldValue, oldLevel, progress, need);
    ComputeLevel(entryId, newValue, newLevel, progress, need);
    const bool levelUp = newLevel > oldLevel;
    if (!levelUp)
        CollectionMessage(kPointsGainedText, String::New(std::to_string(newValue - oldValue)));
    --m_PendingFeeds;
    return levelUp;
}

bool Win127Ctrl::OnValuesUpdated(const std::vector<std::pair<uint8_t, uint16_t>>& records)
{
    bool levelUp = false;
    for (const auto& [entryId, value] : records)
    {
        levelUp = ApplyValueUpdate(entryId, value) || levelUp;
        SetEntryValue(entryId, value);
    }
    if (Win127View* view = FindWindow())
    {
        view->RefreshUpgradePage();
        if (levelUp)
            view->PlayLevelUpEffect();
    }
    return levelUp;
}

void Win127Ctrl::OnSlotsUpdated(uint8_t slotNumber, const uint8_t sets[3])
{
    std::copy(sets, sets + 3, m_SetSlots);
    if (slotNumber >= 1 && slotNumber <= 3)
    {
        const Win127AttrRow set = CollectionSetRow(m_SetSlots[slotNumber - 1]);
        if (set.id != 0)
            CollectionMessage(kSetPlacedText, GameText::GetText(static_cast<int32_t>(set.nameTextId)));
    }
    if (Win127View* view = FindWindow(); view && view->active)
        view->ShowSlotsPage();
}

void Win127Ctrl::OnSlotReply()
{
    if (Win127View* view = FindWindow(); view && view->active)
        view->ShowSlotsPage();
    CollectionMessage(kSlotReplyText, nullptr);
}

void Win127Ctrl::OnError(uint8_t code) { LogString("Collection request refused: code " + std::to_string(code) + "."); }

// ---- The window's lists and requests ----

void Win127Ctrl::BuildEntryList(uint8_t category)
{
    m_FilteredEntries.clear();
    if (Ref<Dictionary<uint8_t, Win127Row>> entries = ConfigTables::Win127Rows())
        for (auto entry : *entries)
            if (category == 255 || entry.Value.GetCategory() == category)
                m_FilteredEntries.push_back(entry.Key);
    const auto byKey = [](uint8_t a, uint8_t b) { return CollectionEntryRow(a).GetSortKey() < CollectionEntryRow(b).GetSortKey(); };
    std::stable_sort(m_FilteredEntries.begin(), m_FilteredEntries.end(), byKey);
    SortOwned();
}

void Win127Ctrl::BuildSetList(uint8_t filter)
{
    m_FilteredSets.clear();
    if (filter > 2)
        return;
    if (Ref<Dictionary<uint8_t, Win127SetRow>> sets = ConfigTables::Win127DetailRows())
        for (auto entry : *sets)
            if (filter == 0 || (filter == 1) == IsSetComplete(entry.Key))
                m_FilteredSets.push_back(entry.Key);
}

void Win127Ctrl::BuildMaterialList()
{
    constexpr uint8_t kMaterialCardKind = 154;
    m_Materials.clear();
    for (const ItemInfoRef& card : GameUtil::FindItemsByKind(kMaterialCardKind))
    {
        if (!card)
            continue;
        Win127Material m;
        m.slotId = card->GetSlotId();
        m.itemId = card->GetItemId();
        m.owned = card->GetStackCount();
        ItemRow row{};
        if (ConfigTables::FindItemRow(m.itemId))
        {
            row = *ConfigTables::FindItemRow(m.itemId);
            const int32_t params = row.mainAttrs ? row.mainAttrs->GetLength() : 0;
            if (params > 0)
            {
                m.roleId = (*row.mainAttrs)[0].value;
                m.pointsPerCard = (*row.mainAttrs)[0].value2;
            }
            if (params > 1)
            {
                m.boundEntry = (*row.mainAttrs)[1].attr;
                m.bonusPercent = std::max<uint16_t>((*row.mainAttrs)[1].value, 100);
            }
            m.quality = m.boundEntry != 0 ? CollectionEntryRow(m.boundEntry).quality : row.quality;
        }
        m_Materials.push_back(m);
    }
    std::stable_sort(m_Materials.begin(), m_Materials.end(),
                     [](const Win127Material& a, const Win127Material& b) { return a.quality < b.quality; });
}

void Win127Ctrl::ClearMaterialSelection()
{
    for (Win127Material& m : m_Materials)
        m.selected = 0;
}

uint32_t Win127Ctrl::SumSelectedPoints(uint8_t entryId) const
{
    uint32_t sum = 0;
    for (const Win127Material& m : m_Materials)
    {
        const uint32_t d = uint32_t{m.selected} * m.pointsPerCard;
        if (d == 0)
            continue;
        sum += m.boundEntry == entryId ? d * (m.bonusPercent / 100u) : d;
    }
    return sum;
}

uint8_t Win127Ctrl::GetFilteredEntryAt(int32_t index) const
{
    return index >= 0 && index < FilteredEntryCount() ? m_FilteredEntries[static_cast<size_t>(index)] : 0;
}

uint8_t Win127Ctrl::GetFilteredSetAt(int32_t index) const
{
    return index >= 0 && index < FilteredSetCount() ? m_FilteredSets[static_cast<size_t>(index)] : 0;
}

Win127Material Win127Ctrl::GetMaterialAt(int32_t index) const
{
    return index >= 0 && index < MaterialCount() ? m_Materials[static_cast<size_t>(index)] : Win127Material{0, 0, 0, 0, 0, 0, 0, 0, 0};
}

void Win127Ctrl::SetMaterialAt(int32_t index, const Win127Material& material)
{
    if (index >= 0 && index < MaterialCount())
        m_Materials[static_cast<size_t>(index)] = material;
}

void Win127Ctrl::SendFeed(uint8_t entryId)
{
    if (!EntryExists(entryId))
        return;
    // Feed stays lit with no card to give: it says why nothing goes.
    const bool picked = std::any_of(m_Materials.begin(), m_Materials.end(), [](const Win127Material& m) { return m.selected != 0; });
    if (!picked)
        return CollectionMessage(m_Materials.empty() ? kNoCardsText : kPickCardsText, nullptr);
    uint8_t written = 0;
    for (const Win127Material& m : m_Materials)
    {
        if (m.selected == 0 || written == 255)
            continue;
        PacketIO::WriteUInt16(m.slotId);
        PacketIO::WriteUInt16(m.itemId);
        PacketIO::WriteByte(m.selected);
        ++written;
    }
    PacketIO::BeginRequest();
    if (written == 0)
        return;
    AddPendingFeeds(written);
    PacketIO::WriteByte(2);
    PacketIO::WriteByte(written);
    PacketIO::WriteByte(entryId);
    PacketIO::AppendBuffer(PacketIO::SidePayload());
    NetManager::SendRequest(3, 70, true);
}

void Win127Ctrl::SendPlaceSet(uint8_t setId, uint8_t slotNumber)
{
    PacketIO::WriteByte(3);
    PacketIO::WriteByte(setId);
    PacketIO::WriteByte(slotNumber);
    NetManager::SendRequest(3, 70, true);
}

void Win127Ctrl::QuerySlotCounters()
{
    Ref<Array<uint8_t>> ids = Array<uint8_t>::New(2);
    (*ids)[0] = 140;
    (*ids)[1] = 141;
    Mod3Sub30Ctrl::Instance()->QueryMany(ids, [](bool, const Ref<Array<uint8_t>>&) {}, false, nullptr);
}

uint32_t Win127Ctrl::GetSlotUnlockCount(int32_t slot) const
{
    if (slot == 1 || slot == 2)
        return Mod3Sub30Ctrl::Instance()->GetCountA(static_cast<uint8_t>(139 + slot));
    return 0;
}

void Win127Ctrl::OnWindowShown(bool shown)
{
    if (!shown)
        return;
    QuerySlotCounters();
    if (!s_Initialised)
        InitFromTables();
}

Ref<String> Win127Ctrl::FormatBonusText(const Win127SetRow& row, int32_t perLine)
{
    if (row.id == 0)
        return String::Empty();
    std::u16string text;
    int32_t count = 0;
    for (int32_t i = 0; row.bonuses && i < row.bonuses->GetLength(); ++i)
    {
        const AttrValue& bonus = (*row.bonuses)[i];
        if (bonus.attr != 0)
        {
            const Ref<String> name = GameUtil::GetStatName(bonus.attr);
            const Ref<String> value = GameUtil::FormatStatValue(bonus.attr, bonus.value, true, 1);
            text += (name ? std::u16string(name->View()) : std::u16string()) + u" +" + (value ? std::u16string(value->View()) : std::u16string()) + u"  ";
            ++count;
        }
        if (perLine >= 0 && (perLine == 0 ? count == 0 : count % perLine == 0))
            text += u"\n";
    }
    return String::New(text);
}

Ref<String> Win127Ctrl::GetSetKindText(uint8_t setId)
{
    const Win127SetRow row = CollectionSetRow(setId);
    if (row.id == 0 || row.GetSetKind() > 3)
        return String::Empty();
    return GameText::GetText(69891 + row.GetSetKind());
}

Win127View* Win127Ctrl::FindWindow() { return Win127View::Find(); }

void Win127Ctrl::InstallHooks()
{
    ConfigTables::Hooks().CountWin127Row = [] {
        ++Instance()->RowCount;
        ++s_ValuesStamp;
    };
    PlayerHooks& h = PlayerData::Hooks();
    h.CountMarkedEntries = [] { return static_cast<int32_t>(CountMarkedEntries()); };
    h.IsEntryOpen = [](uint8_t entryId) { return IsEntryOwned(entryId); };
    h.GetEntryTier = [](uint8_t entryId) {
        uint8_t level = 0;
        return GetEntryLevel(entryId, level) ? static_cast<int32_t>(level) : 0;
    };
    h.CollectedEntries = [] {
        const uint8_t* slots = Instance()->SetSlots();
        return std::vector<uint8_t>(slots, slots + 3);
    };
}

void Win127Ctrl::ResetForTests()
{
    Release();
    std::fill(std::begin(s_EntryValues), std::end(s_EntryValues), uint16_t(0));
    ++s_ValuesStamp;
    s_Initialised = false;
}

GAME_DEFINE_CLASS(Win127Ctrl) {}
[[maybe_unused]] static const bool gWin127CtrlReset = (ReplySink::AddSeamReset(&Win127Ctrl::ResetForTests),
                                                       AccountResets::Register("Win127Ctrl", [] { Win127Ctrl::Instance()->Reset(); }),
                                                       true);
} // namespace Game
