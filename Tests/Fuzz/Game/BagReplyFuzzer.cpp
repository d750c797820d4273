// The replies of modules 3 and 9 over any payload, with a bag of eight records of every category
// loaded and the real bag installed. The first two bytes pick the reply as StateReplyFuzzer does
// (main and sub when they name one, else the reply at their 16-bit value modulo the count). After
// each reply the bag keeps its maps sound: every record once, in the category map of its kind and
// in no other, and every category entry a record of the bag.

#include "Game/Bag/Inventory.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Network/NetManager.h"
#include "Game/Player/PlayerData.h"
#include "Tests/Fuzz/FuzzFault.h"
#include "Tests/Fuzz/Game/FuzzGameUi.h"
#include "Tests/Fuzz/Game/FuzzReplies.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tools/NetProbe/StateProbe.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace
{
using namespace Game;

constexpr uint8_t kKinds[] = {101, 105, 110, 114, 115, 116, 160, 194};

FuzzReplies::Pairs& Pairs()
{
    static FuzzReplies::Pairs pairs;
    return pairs;
}

void Expect(bool ok, const char* what, int64_t value) { FuzzFault::Expect("BagReplyFuzzer", ok, what, value); }

// One item row per kind, ids 1000 + kind.
void FillRows()
{
    System::Ref<System::Array<ItemRow>> rows = System::Array<ItemRow>::New(static_cast<int32_t>(sizeof(kKinds)));
    for (size_t i = 0; i < sizeof(kKinds); ++i)
    {
        ItemRow row = NewRecord<ItemRow>();
        row.id = static_cast<uint16_t>(1000 + kKinds[i]);
        row.kind = kKinds[i];
        row.quality = static_cast<uint8_t>(1 + i % 5);
        row.quantity = 1;
        rows->Data()[static_cast<int32_t>(i)] = row;
    }
    ConfigTables::FillItemRows(rows);
}

const Bag::SlotMap& CategoryOf(const Bag::Inventory& bag, uint8_t kind)
{
    if (kind >= 101 && kind <= 109)
        return bag.EquipA();
    if (kind >= 110 && kind <= 115)
        return bag.EquipB();
    return bag.Others();
}

void CheckMaps(const Bag::Inventory& bag)
{
    const Bag::SlotMap* maps[3] = {&bag.EquipA(), &bag.EquipB(), &bag.Others()};
    int32_t inCategories = 0;
    for (const ItemInfoRef& e : bag.AllItems().Entries())
    {
        const Bag::SlotMap& own = CategoryOf(bag, e->GetKind());
        Expect(own.Contains(e->GetSlotId()), "record missing from its category", e->GetSlotId());
        for (const Bag::SlotMap* map : maps)
            Expect(map == &own || !map->Contains(e->GetSlotId()), "record in a second category", e->GetSlotId());
    }
    for (const Bag::SlotMap* map : maps)
    {
        inCategories += map->Count();
        for (const ItemInfoRef& e : map->Entries())
        {
            const ItemInfoRef all = bag.AllItems().Find(e->GetSlotId());
            Expect(all != nullptr, "category entry not in the bag", e->GetSlotId());
            Expect(&CategoryOf(bag, all->GetKind()) == map, "category entry of another kind", all->GetKind());
        }
    }
    Expect(inCategories == bag.AllItems().Count(), "category counts", inCategories);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    static std::shared_ptr<Bag::Inventory> bag = [] {
        StartReplyHarness([] {
            FillRows();
            Pairs() = FuzzReplies::HandledPairs({3, 9});
        });
        auto b = std::make_shared<Bag::Inventory>();
        Game::Inventory::Install(b);
        return b;
    }();

    // A fresh player with a bag of one record of each kind in slots 1-8, and fresh features.
    ReplySink::ResetSeams();
    PlayerData::Release();
    PlayerData* player = PlayerData::Instance();
    player->SetExtraBagSlots(40);
    for (size_t i = 0; i < sizeof(kKinds); ++i)
    {
        EquipRecord record = PlayerData::DefaultEquipRecord();
        record.itemId = static_cast<uint16_t>(1000 + kKinds[i]);
        record.quantity = 1;
        record.holder = 255;
        player->SetEquipRecord(static_cast<int32_t>(i + 1), record);
    }
    bag->Reload();
    CheckMaps(*bag);

    const NetMessage m = FuzzReplies::Dispatch(Pairs(), data, size);
    Expect(m.Payload.Pos >= 0 && m.Payload.Pos <= m.Payload.Length, "read position", m.Payload.Pos);
    CheckMaps(*bag);
    ReplySink::Take();
    return 0;
}
