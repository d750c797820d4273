#include "Tools/NetProbe/StateProbe.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Network/NetManager.h"
#include "Game/Player/PlayerData.h"

#include <bit>
#include <cstdio>
#include <exception>
#include <utility>

namespace Tools
{
namespace
{
using Game::PlayerData;

std::string Format(const char* fmt, auto... args)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, fmt, args...);
    return buffer;
}

std::string Utf8(const System::Ref<System::String>& s) { return s.Get() ? s->ToUtf8() : std::string(); }

// Keys sort by their number where they have one ("role 2" before "role 10").
std::string Key(const char* name, int index) { return Format("%s %03d", name, index); }

void AddRoles(PlayerData* player, StateLines& lines)
{
    lines["role capacity"] = std::to_string(player->GetRoleCapacity());
    for (int32_t i = 0; i < player->GetRoleArrayLength(); ++i)
    {
        const Game::RoleRecord r = player->GetRole(i);
        if (r.roleId == 0)
            continue;
        std::string power = "?";
        if (i < player->GetRoleArrayLength())
        {
            try
            {
                power = std::to_string(player->ComputeDetailWith(i, r).power);
            }
            catch (const std::exception&)
            {
                // No detail record for the slot yet: the power stays unknown.
            }
        }
        lines[Key("role", i)] = Format("id %u, level %u, star %u, step %u, status %u, power ", r.roleId, r.level, r.rank,
                                       r.step, r.flag) + power;
    }
}

void AddAmounts(PlayerData* player, StateLines& lines)
{
    lines["currency 1"] = std::to_string(player->GetCurrency1());
    lines["currency 2"] = std::to_string(player->GetCurrency2());
    lines["currency 3"] = std::to_string(player->GetCurrency3());
    lines["currency 4"] = std::to_string(player->GetCurrency4());
    lines["amount 312"] = std::to_string(player->GetAmount312());
    lines["amount 328"] = std::to_string(player->GetAmount328());
    lines["tier"] = Format("%u (%u points)", player->GetTier(), player->GetTierPoints());
    lines["level"] = Format("%u (%u experience)", player->GetLevel(), player->GetMainRoleExp());
    lines["name"] = Utf8(player->GetPlayerName());
    lines["phrases"] = "\"" + Utf8(player->GetVictoryPhrase()) + "\" / \"" + Utf8(player->GetDefeatPhrase()) + "\"";
}

void AddFlags(PlayerData* player, StateLines& lines)
{
    int main = 0;
    if (const auto flags = player->GetFlagBytes(); flags.Get())
        for (uint8_t b : *flags)
            main += std::popcount(b);
    int second = 0;
    for (int32_t id = 1; id <= PlayerData::kFlagBBytes * 8; ++id)
        second += player->HasFlagB(id) ? 1 : 0;
    int steps = 0;
    for (int32_t n = 1; n <= PlayerData::kStepBytes; ++n)
        steps += player->GetStep(n, 1) != 0 || player->GetStep(n, 2) != 0 ? 1 : 0;
    lines["flags"] = Format("%d main, %d second, %d steps with stars", main, second, steps);
}

void AddFormations(PlayerData* player, StateLines& lines)
{
    lines["formation current"] = std::to_string(player->GetCurrentFormationIndex());
    for (int32_t f = 0; f < PlayerData::kFormationCount; ++f)
    {
        const Game::FormationRecord record = player->GetFormation(f);
        std::string places;
        if (record.Slots.Get())
            for (const Game::FormationSlot& s : *record.Slots)
                if (s.RoleIndex != 255)
                    places += Format("%srole %u at %u", places.empty() ? "" : ", ", s.RoleIndex, s.Position);
        lines[Key("formation", f)] = Format("value %d: ", record.Value) + (places.empty() ? "empty" : places);
    }
}

void AddBag(PlayerData* player, StateLines& lines)
{
    lines["bag capacity"] = std::to_string(player->GetBagCapacity());
    const auto bag = player->GetEquipRecords();
    if (!bag.Get())
        return;
    for (int32_t i = 0; i < bag->GetLength(); ++i)
    {
        const Game::EquipRecord& e = (*bag)[i];
        if (e.itemId != 0)
            lines[Key("bag slot", i)] = Format("item %u x%u%s", e.itemId, e.quantity,
                                               e.holder != 0 ? Format(", worn by role %u", e.holder).c_str() : "");
    }
}

void AddCounters(PlayerData* player, StateLines& lines)
{
    for (int32_t i = 0; i < PlayerData::kCounterCount; ++i)
    {
        const Game::CounterEntry c = player->GetCounterEntryAt(i);
        if (c.Id != 0)
            lines[Key("counter", i)] = Format("id %u = %u", c.Id, c.Value);
    }
    for (int32_t i = 0; i < PlayerData::kBuffSlots; ++i)
    {
        const Game::BuffRecord b = player->GetBuff(i);
        if (b.BuffRowId != 0)
            lines[Key("effect", i)] = Format("row %u, kind %u, gain %d, loss %d", b.BuffRowId, b.Kind, b.Gain, b.Loss);
    }
}

void AddPosition(PlayerData* player, StateLines& lines)
{
    const ZorvoEngine::Vector3 p = player->GetPosition();
    lines["position"] = Format("map %u at (%.2f, %.2f)", player->GetCurrentMapId(), p.x, p.z);
}

struct ProbeState
{
    std::function<void(const std::string&)> out;
    std::function<std::vector<std::string>()> notes;
    std::vector<Game::NetMessageHandler> originals;
    Game::NetMessageQueue* queue = nullptr;
    int replies = 0;
};
ProbeState& Probe()
{
    static ProbeState* s = new ProbeState();
    return *s;
}

void Report(const Game::NetMessage& m, const StateLines& before, const char* failure)
{
    ProbeState& p = Probe();
    ++p.replies;
    // The calls first: working out the state afterwards must not be counted as the reply's doing.
    const std::vector<Game::ReplyCall> calls = Game::ReplySink::Take();
    const StateLines after = TakePlayerState();
    Game::ReplySink::Take();
    p.out(Format("(%u,%u) %d bytes%s%s", m.Main, m.Sub, m.Payload.Length, failure ? ", failed: " : "", failure ? failure : ""));
    for (const std::string& line : DiffPlayerState(before, after))
        p.out("  " + line);
    for (const Game::ReplyCall& call : calls)
        p.out("  call " + call.ToString());
    if (p.notes)
        for (const std::string& line : p.notes())
            p.out("  " + line);
}

void ProbeHandler(Game::NetMessage& m)
{
    ProbeState& p = Probe();
    const size_t index = static_cast<size_t>(m.Main * Game::NetMessageQueue::kTableSize + m.Sub);
    const Game::NetMessageHandler original = index < p.originals.size() ? p.originals[index] : nullptr;
    const StateLines before = TakePlayerState();
    Game::ReplySink::Take();
    try
    {
        if (original)
            original(m);
    }
    catch (const std::exception& e)
    {
        Report(m, before, e.what());
        throw;
    }
    Report(m, before, nullptr);
}
} // namespace

namespace
{
std::function<void(StateLines&)>& StateExtension()
{
    static std::function<void(StateLines&)> extension;
    return extension;
}
} // namespace

void SetStateExtension(std::function<void(StateLines& lines)> extension) { StateExtension() = std::move(extension); }

StateLines TakePlayerState()
{
    StateLines lines;
    PlayerData* player = PlayerData::Instance();
    AddRoles(player, lines);
    AddAmounts(player, lines);
    AddFlags(player, lines);
    AddFormations(player, lines);
    AddBag(player, lines);
    AddCounters(player, lines);
    AddPosition(player, lines);
    if (StateExtension())
        StateExtension()(lines);
    return lines;
}

std::vector<std::string> DiffPlayerState(const StateLines& before, const StateLines& after)
{
    std::vector<std::string> lines;
    auto b = before.begin();
    auto a = after.begin();
    while (b != before.end() || a != after.end())
    {
        if (a == after.end() || (b != before.end() && b->first < a->first))
        {
            lines.push_back(b->first + ": gone");
            ++b;
        }
        else if (b == before.end() || a->first < b->first)
        {
            lines.push_back(a->first + ": " + a->second);
            ++a;
        }
        else
        {
            if (a->second != b->second)
                lines.push_back(a->first + ": " + b->second + " -> " + a->second);
            ++a;
            ++b;
        }
    }
    return lines;
}

void InstallReplyProbe(std::function<void(const std::string& line)> out, std::function<std::vector<std::string>()> notes)
{
    ProbeState& p = Probe();
    Game::NetMessageQueue* queue = Game::NetManager::Queue();
    if (!queue)
        return;
    p.out = std::move(out);
    p.notes = std::move(notes);
    p.queue = queue;
    p.replies = 0;
    p.originals = queue->handlers;
    for (Game::NetMessageHandler& h : queue->handlers)
        if (h)
            h = &ProbeHandler;
}

void RemoveReplyProbe()
{
    ProbeState& p = Probe();
    if (p.queue && p.queue == Game::NetManager::Queue())
        p.queue->handlers = p.originals;
    p.queue = nullptr;
    p.originals.clear();
    p.out = nullptr;
    p.notes = nullptr;
}

namespace
{
template<class R>
System::Ref<System::Array<R>> OneZeroRow()
{
    System::Ref<System::Array<R>> rows = System::Array<R>::New(1);
    (*rows)[0] = Game::NewRecord<R>();
    return rows;
}
} // namespace

void UseEmptyReplyTables()
{
    using Game::ConfigTables;
    // Effects 1-99: actor-effect row n names effect set n, a gain of n (kind 2).
    constexpr int32_t kEffects = 99;
    System::Ref<System::Array<Game::ActorEffectRow>> effects = System::Array<Game::ActorEffectRow>::New(kEffects);
    System::Ref<System::Array<Game::EffectSetRow>> sets = System::Array<Game::EffectSetRow>::New(kEffects);
    for (int32_t i = 0; i < kEffects; ++i)
    {
        const uint16_t id = static_cast<uint16_t>(i + 1);
        Game::ActorEffectRow& effect = (*effects)[i];
        effect = Game::NewRecord<Game::ActorEffectRow>();
        effect.id = id;
        effect.slotValue = 102;
        effect.slotValue2 = id;
        Game::EffectSetRow& set = (*sets)[i];
        set = Game::NewRecord<Game::EffectSetRow>();
        set.id = id;
        (*set.entries)[0].op = 33;
        (*set.entries)[0].param1 = id;
    }
    ConfigTables::BuildChanceTable(effects);
    ConfigTables::FillEffectSetRows(sets);
    ConfigTables::BuildMod4Sub17Table(OneZeroRow<Game::Mod4EntryRow>());
    ConfigTables::BuildDestinationTable(OneZeroRow<Game::DestinationTableRow>());
    ConfigTables::BuildConditionWatchTable(OneZeroRow<Game::WatchRow>());
    ConfigTables::BuildEffectTable(OneZeroRow<Game::EffectRow>());
    ConfigTables::BuildPlacementTable(OneZeroRow<Game::PlacementRow>());
    ConfigTables::BuildPairValueTable(OneZeroRow<Game::FeatureStepRow>());
    ConfigTables::BuildWin777Table(OneZeroRow<Game::Win777Row>());
    ConfigTables::BuildDualKeyTable(OneZeroRow<Game::Win91Row>());
    ConfigTables::BuildLinkTable(OneZeroRow<Game::Win79Row>());
    ConfigTables::BuildValueListTable(OneZeroRow<Game::RewardTierRow>());
    ConfigTables::BuildRewardGroupTable(OneZeroRow<Game::RewardGroupRow>());
}

int ProbedReplyCount() { return Probe().replies; }
} // namespace Tools
