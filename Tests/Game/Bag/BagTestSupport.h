#pragma once
// The bag tests' tables and wire records: a few item rows of every kind the bag treats apart, the
// texts they name, an owned record as the server sends it, and the fixture that connects the client
// to an in-process test game server with the real bag installed.

#include "Game/Bag/Inventory.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Game/Player/PlayerData.h"
#include "Tests/Support/GameReplies/ReplyExchange.h"

#include <cstdint>
#include <string>
#include <vector>

namespace BagTest
{
using namespace Game;
using System::Array;
using System::Ref;
using Tools::ByteWriter;
using Tools::Bytes;

// The item ids the bag tests use.
constexpr uint16_t kSword = 1001, kSpear = 1002, kArmour = 1010, kRing = 1014, kShard = 1016, kCharm = 1051,
                   kCard = 1054, kPotion = 1060, kTonic = 1066, kPack = 1094;

inline std::string U8(const Ref<System::String>& s) { return s.Get() ? s->ToUtf8() : "<null>"; }

struct RowShape
{
    uint16_t id;
    uint8_t kind;
    uint8_t quality;
    uint16_t level = 0;
    uint8_t stat = 0;
    uint16_t minimum = 0;
    uint16_t maximum = 0;
    uint32_t price = 0;
    uint16_t flags = 0;
    uint8_t unitsPerUse = 0;
    uint8_t defaultCount = 1;
};

inline ItemRow MakeRow(const RowShape& shape)
{
    ItemRow row = NewRecord<ItemRow>();
    row.id = shape.id;
    row.nameTextId = 30000u + shape.id;
    row.kind = shape.kind;
    row.quality = shape.quality;
    row.value6 = shape.level;
    row.unitsPerUse = shape.unitsPerUse;
    row.quantity = shape.defaultCount;
    row.mainAttrs->Data()[0] = ItemMainAttr{shape.stat, shape.maximum, shape.minimum}; // upper bound first
    row.value17 = shape.price;
    row.flags = shape.flags;
    return row;
}

// An owned record as (3,1) and (3,2) carry it (54 bytes).
struct RecordShape
{
    uint16_t itemId;
    uint8_t count = 1;
    uint8_t mark = 0;
    uint16_t base0 = 0;
    uint16_t base1 = 0;
    uint8_t holder = 255;
    uint8_t upgrade = 0;
    uint8_t grade = 0;
};

inline Bytes RecordBytes(const RecordShape& r)
{
    ByteWriter w;
    w.U16(r.itemId).U8(r.count).U8(r.mark).U16(r.base0).U16(r.base1);
    for (int i = 0; i < 4; ++i)
        w.U8(0).U8(0).U16(0);
    w.U8(r.holder).U8(r.upgrade).U32(0).U8(r.grade).Raw(Bytes(23, 0));
    return w;
}

inline ItemRecord MakeRecord(const RecordShape& r)
{
    ItemRecord record = PlayerData::DefaultEquipRecord();
    record.itemId = r.itemId;
    record.quantity = r.count;
    record.markFlag = r.mark;
    record.mainValues->Data()[0] = r.base0;
    record.mainValues->Data()[1] = r.base1;
    record.holder = r.holder;
    record.bonus = r.upgrade;
    record.bonusIndex = r.grade;
    return record;
}

// (3,1): the capacity, then (slot, record) pairs.
inline Bytes BagList(uint16_t capacity, const std::vector<std::pair<uint16_t, RecordShape>>& records)
{
    ByteWriter w;
    w.U16(capacity).U16(static_cast<uint16_t>(records.size()));
    for (const auto& [slot, record] : records)
        w.U16(slot).Raw(RecordBytes(record));
    return w;
}

inline void FillRows(const std::vector<RowShape>& shapes)
{
    Ref<Array<ItemRow>> rows = Array<ItemRow>::New(static_cast<int32_t>(shapes.size()));
    for (size_t i = 0; i < shapes.size(); ++i)
        rows->Data()[i] = MakeRow(shapes[i]);
    ConfigTables::FillItemRows(rows);
}

// Growth row g (the upgrade level) with the factor of each quality step.
inline void FillGrowth(std::vector<uint16_t> factorPerLevel)
{
    Ref<Array<GrowthRow>> rows = Array<GrowthRow>::New(static_cast<int32_t>(factorPerLevel.size()));
    for (size_t g = 0; g < factorPerLevel.size(); ++g)
    {
        GrowthRow row = NewRecord<GrowthRow>();
        row.id = static_cast<uint8_t>(g);
        for (GrowthStep& step : *row.steps)
            step.factor = factorPerLevel[g];
        rows->Data()[g] = row;
    }
    ConfigTables::FillGrowthRows(rows);
}

class BagExchangeTest : public ReplyExchangeTest
{
protected:
    void SetUp() override
    {
        ReplyExchangeTest::SetUp();
        bag = std::make_shared<Bag::Inventory>();
        Game::Inventory::Install(bag);
    }
    void TearDown() override
    {
        Game::Inventory::Install(nullptr);
        ReplyExchangeTest::TearDown();
    }
    // The slot ids of a list, in order.
    static std::vector<int> Slots(const ItemInfoList& list)
    {
        std::vector<int> slots;
        for (const ItemInfoRef& e : list)
            slots.push_back(e->GetSlotId());
        return slots;
    }
    PlayerData* Player() { return PlayerData::Instance(); }
    // The record put into the player's bag slot, and the bag's entries built again.
    void Hold(uint16_t slot, const RecordShape& record)
    {
        Player()->SetEquipRecord(slot, MakeRecord(record));
        bag->Reload();
    }

    std::shared_ptr<Bag::Inventory> bag;
};
} // namespace BagTest
