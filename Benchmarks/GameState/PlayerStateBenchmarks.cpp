// The player state's costs against plain code doing the same work: a 90-byte role record decoded
// by the record codec and by hand with the same allocations; the role details of 100 roles through
// the player state and a plain loop of the same row lookups; text lookup with placeholders against
// hash-map lookups with the same string building.
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Roles/RoleCalc.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameText.h"

#include "Benchmarks/Support/BenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

using namespace Game;
using System::Array;
using System::Ref;
using System::String;

namespace
{
constexpr int32_t kRecords = 1000;

PacketBuffer RoleRecordBytes()
{
    static_assert(RoleRecord::PackedSize() == 90);
    std::vector<uint8_t> bytes(static_cast<size_t>(kRecords) * 90);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 31 + 7);
    PacketBuffer b{};
    b.Data = Array<uint8_t>::New(static_cast<int32_t>(bytes.size()));
    std::memcpy(b.Data->Data(), bytes.data(), bytes.size());
    b.Length = static_cast<int32_t>(bytes.size());
    return b;
}

void BM_RoleRecordDecode_Codec(benchmark::State& state)
{
    const PacketBuffer source = RoleRecordBytes();
    for (auto _ : state)
    {
        PacketBuffer b = source;
        for (int32_t i = 0; i < kRecords; ++i)
        {
            RoleRecord r{};
            PacketIO::ReadRecord(b, r);
            benchmark::DoNotOptimize(r.bytes.Get());
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRecords);
}

// The same fields in the same order, read one by one, with the same two arrays allocated.
struct HandCursor
{
    const uint8_t* p;
    const uint8_t* end;
    bool ok = true;
    template<class T>
    T Get()
    {
        T v{};
        if (end - p < static_cast<ptrdiff_t>(sizeof(T)))
        {
            ok = false;
            return v;
        }
        std::memcpy(&v, p, sizeof v);
        p += sizeof v;
        return v;
    }
};

bool HandReadRoleRecord(HandCursor& c, RoleRecord& r)
{
    if (c.end - c.p < 90)
        return false;
    RoleRecord n{};
    n.roleId = c.Get<uint16_t>();
    n.flag = c.Get<uint8_t>();
    n.rank = c.Get<uint8_t>();
    n.level = c.Get<uint16_t>();
    n.exp = c.Get<uint32_t>();
    n.level2.Level = c.Get<uint16_t>();
    n.level2.Exp = c.Get<uint32_t>();
    n.skills = Array<RoleSkill>::New(5);
    for (RoleSkill& s : *n.skills)
    {
        s.skillId = c.Get<uint16_t>();
        s.skillLevel = c.Get<uint16_t>();
    }
    for (PrimaryAttrs* a : {&n.points, &n.base2})
    {
        a->attr1 = c.Get<uint16_t>();
        a->attr2 = c.Get<uint16_t>();
        a->attr4 = c.Get<uint16_t>();
        a->attr3 = c.Get<uint16_t>();
        a->attr5 = c.Get<uint16_t>();
    }
    n.step = c.Get<uint8_t>();
    n.value56 = c.Get<uint32_t>();
    n.bytes = Array<uint8_t>::New(29);
    std::memcpy(n.bytes->Data(), c.p, 29);
    c.p += 29;
    r = n;
    return c.ok;
}

void BM_RoleRecordDecode_Hand(benchmark::State& state)
{
    const PacketBuffer source = RoleRecordBytes();
    for (auto _ : state)
    {
        HandCursor c{source.Data->Data(), source.Data->Data() + source.Length};
        for (int32_t i = 0; i < kRecords; ++i)
        {
            RoleRecord r{};
            HandReadRoleRecord(c, r);
            benchmark::DoNotOptimize(r.bytes.Get());
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRecords);
}

// 100 roles, each wearing ten pieces of equipment from the bag, in a loaded player state.
PlayerData* LoadedPlayer()
{
    static PlayerData* player = [] {
        Ref<Array<RoleRow>> roles = Array<RoleRow>::New(100);
        for (int32_t i = 0; i < 100; ++i)
        {
            RoleRow& r = (*roles)[i];
            r = NewRecord<RoleRow>();
            r.id = static_cast<uint16_t>(i + 1);
            r.type = static_cast<uint8_t>(i % 9);
            r.baseAttrs.attr1 = 100;
        }
        Ref<Array<ItemRow>> items = Array<ItemRow>::New(10);
        for (int32_t i = 0; i < 10; ++i)
        {
            ItemRow& it = (*items)[i];
            it = NewRecord<ItemRow>();
            it.id = static_cast<uint16_t>(i + 1);
            it.kind = static_cast<uint8_t>(i < 7 ? 109 + i : 101);
            it.quality = 1;
        }
        Ref<Array<GrowthRow>> growth = Array<GrowthRow>::New(1);
        (*growth)[0] = NewRecord<GrowthRow>();
        for (GrowthStep& step : *(*growth)[0].steps)
            step.factor = 100;
        ConfigTables::FillRoleRows(roles);
        ConfigTables::FillItemRows(items);
        ConfigTables::FillGrowthRows(growth);
        PlayerData* p = PlayerData::Instance();
        p->SetExtraBagSlots(1000 - PlayerData::kBagBaseCapacity);
        for (int32_t role = 0; role < 100; ++role)
        {
            RoleRecord r = NewRecord<RoleRecord>();
            r.roleId = static_cast<uint16_t>(role + 1);
            r.level = 10;
            r.rank = 6;
            p->SetRole(role, r, false);
            for (int32_t k = 0; k < 7; ++k)
            {
                EquipRecord e = PlayerData::DefaultEquipRecord();
                e.itemId = static_cast<uint16_t>(k + 1);
                e.holder = static_cast<uint8_t>(role);
                (*e.mainValues)[0] = 100;
                p->SetEquipRecord(role * 10 + k, e);
            }
        }
        p->SetRoleCapacity(100);
        p->SetLoaded(true);
        p->RebuildAllEquipSlots();
        return p;
    }();
    return player;
}

void BM_RoleDetails_PlayerState(benchmark::State& state)
{
    PlayerData* p = LoadedPlayer();
    for (auto _ : state)
    {
        p->RefreshAllRoleDetails();
        benchmark::DoNotOptimize(p->GetRoleDetail(99).power);
    }
}

// A plain loop doing the same dictionary lookups: the role, its role row, its worn records and
// their item rows, then the computation on a prepared input.
void BM_RoleDetails_PlainLoop(benchmark::State& state)
{
    PlayerData* p = LoadedPlayer();
    std::vector<RoleCalcInput> inputs;
    for (int32_t i = 0; i < 100; ++i)
        inputs.push_back(p->BuildCalcInputCurrent(i));
    for (auto _ : state)
        for (int32_t i = 0; i < 100; ++i)
        {
            const RoleRecord& role = (*p->Roles)[i];
            int64_t sum = ConfigTables::GetRoleRow(role.roleId).id;
            const RoleDetailRecord& detail = (*p->Details)[i];
            for (uint16_t slot : *detail.equipSlots)
                if (slot != PlayerData::kNoBagIndex)
                    sum += ConfigTables::GetItemRow((*p->Bag)[slot].itemId).kind;
            (*p->Details)[i] = RoleCalc::ComputeDetail(role, detail, inputs[static_cast<size_t>(i)]);
            benchmark::DoNotOptimize(sum);
        }
}

constexpr int32_t kTexts = 100000;

void FillTexts(std::unordered_map<int32_t, std::u16string>& plain)
{
    Ref<ConfigTables::TextTable> table = ConfigTables::TextTable::New();
    for (int32_t i = 0; i < kTexts; ++i)
    {
        std::u16string s = u"Reward %112&1% for stage ";
        for (char c : std::to_string(i))
            s.push_back(static_cast<char16_t>(c));
        table->set_Item(100000 + i, String::New(s));
        plain[100000 + i] = s;
    }
    ConfigTables::SetTextTable(table);
}

void BM_TextLookupFormat_GameText(benchmark::State& state)
{
    std::unordered_map<int32_t, std::u16string> plain;
    FillTexts(plain);
    Ref<Array<Ref<String>>> args = Array<Ref<String>>::New(2);
    (*args)[1] = String::New(u"Gold");
    for (auto _ : state)
        for (int32_t i = 0; i < kTexts; ++i)
            benchmark::DoNotOptimize(GameText::GetText(100000 + i, args).Get());
    state.SetItemsProcessed(int64_t(state.iterations()) * kTexts);
    ConfigTables::SetTextTable(nullptr);
}

// The same work on a hash map: find the text, replace its one placeholder, make the managed text.
void BM_TextLookupFormat_UnorderedMap(benchmark::State& state)
{
    std::unordered_map<int32_t, std::u16string> plain;
    FillTexts(plain);
    const std::u16string arg = u"Gold";
    const std::u16string tag = u"%112&1%";
    for (auto _ : state)
        for (int32_t i = 0; i < kTexts; ++i)
        {
            const auto it = plain.find(100000 + i);
            std::u16string s = it->second;
            const size_t at = s.find(tag);
            if (at != std::u16string::npos)
                s.replace(at, tag.size(), arg);
            benchmark::DoNotOptimize(String::New(s).Get());
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * kTexts);
    ConfigTables::SetTextTable(nullptr);
}
} // namespace

BENCHMARK(BM_RoleRecordDecode_Codec);
BENCHMARK(BM_RoleRecordDecode_Hand);
BENCHMARK(BM_RoleDetails_PlayerState)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoleDetails_PlainLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextLookupFormat_GameText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextLookupFormat_UnorderedMap)->Unit(benchmark::kMillisecond);
ZORVO_BENCHMARK_MAIN()
