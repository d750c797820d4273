// Every record of the module, feature and battle groups: its wire form and its table form read back
// to the same bytes, and the wire form takes exactly the packed size.

#include "Game/Data/Tables/TableFormat.h"
#include "Game/Network/PacketIO.h"
#include "Game/Records/BattleActionRecords.h"
#include "Game/Records/ConfigRowsC.h"
#include "Game/Records/ConfigRowsB.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Player/PlayerHooks.h"
#include "Game/Records/FixedSizeAttribute.h"
#include "Tests/Game/Records/RecordFill.h"
#include "Tests/Support/GameReplies/PacketBuffers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace System;
using namespace Game;

namespace
{
std::vector<uint8_t> RtWire(const auto& record)
{
    PacketIO::Current().Length = 0;
    PacketIO::WriteRecord(record);
    return NetTest::Written();
}

template<class R>
void RtCheckWire(uint32_t seed)
{
    R record = NewRecord<R>();
    FillRecord(record, seed, true);
    const std::vector<uint8_t> bytes = RtWire(record);
    ASSERT_EQ(static_cast<int32_t>(bytes.size()), R::PackedSize()) << R::StaticClass()->name;
    PacketBuffer b = NetTest::BufferOver(bytes);
    R back{};
    ASSERT_TRUE(PacketIO::ReadRecord(b, back)) << R::StaticClass()->name;
    EXPECT_EQ(b.Pos, b.Length);
    EXPECT_EQ(RtWire(back), bytes) << R::StaticClass()->name;

    // One byte short: false and the variable unchanged.
    if (!bytes.empty())
    {
        PacketBuffer shortBuffer = NetTest::BufferOver(std::vector<uint8_t>(bytes.begin(), bytes.end() - 1));
        R keep = NewRecord<R>();
        const std::vector<uint8_t> before = RtWire(keep);
        EXPECT_FALSE(PacketIO::ReadRecord(shortBuffer, keep)) << R::StaticClass()->name;
        EXPECT_EQ(RtWire(keep), before);
    }
}

template<class R>
std::vector<uint8_t> RtTable(const R& record)
{
    TableSink sink;
    TableWriter::Write(sink, record);
    return sink.Bytes();
}

template<class R>
void RtCheckTable(uint32_t seed)
{
    R record = NewRecord<R>();
    FillRecord(record, seed, false);
    const std::vector<uint8_t> bytes = RtTable(record);
    TableCursor cursor(bytes.data(), static_cast<int32_t>(bytes.size()));
    R back{};
    TableReader::Read(cursor, back);
    EXPECT_EQ(cursor.Position(), cursor.Length());
    EXPECT_EQ(RtTable(back), bytes) << R::StaticClass()->name;
}

// FNV-1a over the bytes, continued from h.
uint64_t RtHash(uint64_t h, const void* data, size_t n)
{
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// One number for everything a record's layout decides: its class record (name, value size, each
// field's name, offset, type code and fixed size), its packed size, and the wire and table bytes
// of a record filled from fixed seeds.
template<class R>
uint64_t RtLayoutDigest(bool withTable)
{
    uint64_t h = 14695981039346656037ull;
    const ClassInfo* c = R::StaticClass();
    h = RtHash(h, c->name, std::strlen(c->name) + 1);
    h = RtHash(h, &c->valueSize, sizeof c->valueSize);
    for (const FieldDef* f : c->fields)
    {
        const int32_t fixed = FixedSizeOf(f);
        const int32_t code = static_cast<int32_t>(f->type.code);
        h = RtHash(h, f->name, std::strlen(f->name) + 1);
        h = RtHash(h, &f->offset, sizeof f->offset);
        h = RtHash(h, &f->flags, sizeof f->flags);
        h = RtHash(h, &code, sizeof code);
        h = RtHash(h, &fixed, sizeof fixed);
    }
    const int32_t packed = R::PackedSize();
    h = RtHash(h, &packed, sizeof packed);
    R wire = NewRecord<R>();
    FillRecord(wire, 1, true);
    const std::vector<uint8_t> w = RtWire(wire);
    h = RtHash(h, w.data(), w.size());
    if (withTable)
    {
        R table = NewRecord<R>();
        FillRecord(table, 3, false);
        const std::vector<uint8_t> t = RtTable(table);
        h = RtHash(h, t.data(), t.size());
    }
    return h;
}

template<class... R>
void RtCollectDigests(std::map<std::string, uint64_t>& out, bool withTable)
{
    (out.emplace(R::StaticClass()->name, RtLayoutDigest<R>(withTable)), ...);
}

template<class... R>
void RtCheckAllWire(uint32_t seed)
{
    (RtCheckWire<R>(seed), ...);
}
template<class... R>
void RtCheckAllTable(uint32_t seed)
{
    (RtCheckTable<R>(seed), ...);
}

class RecordRoundTripTest : public NetTest::PacketTest
{
};
} // namespace

#define RT_RECORDS_WITHOUT_DATES                                                                 \
    Mod2EntryA, ShortByteEntry, Mod2EntryB, Mod2Timing, Mod3Entry, Mod3Sub50State, Mod4Marker, Block48,  \
        ByteTriple, ByteShort, ByteInt, ByteDouble, ByteDouble2, Block512A, Block512B, ActionChoice,     \
        UnitStateBlock, StatusParam, BattleSwitches, BattleEffectRequest, FormattedEntry, U16Bool,       \
        RoleDetailWide, TimedValue, SceneLabel, EightTexts, NamedValue, BoolFlags10, FixedName17,        \
        NameHolder, SmallFlagRecord, IntIntText, AssetPathPair, MemberBrief, Mod10Record, Mod10Entry,    \
        ChatFlagEntry, ChatShortPair, ChatText, ChatEntryList, ChatPairList, ChatLine, ShortIntPair,     \
        Win104Ids, Win104Item, Win104Entry, Win104Detail, Win104DetailEntry, Win104Note,                 \
        Win104NoteEntry, Mod19Entry, SlotState, SlotStateRecord, Win125Entry, IdTextPair, IdTextPairSet, \
        IdTextRecord, ShortTriple, Mod6Sub6Record, NamedTriples, Mod6Sub6Set, Win106Value, Win106Record, \
        Win106RecordEx, IdTripleRecord, Mod2Record, WrappedEntry, PairOfInts, IntShortPair, ShortPair,   \
        BoolPair, IdList31, ByteSix, ListGroupRecord, TextList, IntRange, RangeValues,                   \
        StoredEffectEntry, EffectEntry, StoredEffectGroup, EffectGroup, StoredMotionRow, MotionRow,      \
        ModelTiming, ModelTimingFlags, LevelExp, FormationSlot, FormationRecord, StageStarEntry,         \
        WalkTarget, BattlePair, UnitAttrBlock, BattleUnitRecord, TimedEffectHolder, OwnedEquipRecord,    \
        RoleSnapshot, RewardTextRecord, RewardGroupRecord, RoleRecord, EquipRecord, RoleDetailRecord, \
        BattleAction, BattleActionTableRow, IdListRow, HudTextRow, JumpRow, SixValueRow, ListEntry,      \
        EntryListRow, BattleValueRow, TripleEntry, TripleEntryRow, PairEntry, PairListRow, ByteIntRow,   \
        ShortByteRow, SlotEntry, SlotTableRow, NamedValueRow, Win77EntryRecord, Win77LineRecord, Win77PanelRecord, HudValueRow,      \
        QuadPairRow, ThreeListRow, TextIdEntry, TextIdListRow, MaskPair, MaskQuad, ByteMaskRow,         \
        FiveIdRow, BytePairListRow, QuadByteListRow, DualIntRow, ShortIdRow, SmallListRow, WideIdRow,    \
        EffectTimingRow, DoubleListRow, AttachedEffect, KeyedEntry, LastCounterChange, LastFlagChange,      \
        TierValue, StatBonusSet, SecondaryAttrs, RoleSkill, RoleCalcInput, BuffRecord, BattleStatBlock,     \
        BattleUnitEntry, SlotUnitEntry, BattleTeamEntry

TEST_F(RecordRoundTripTest, WireFormsReadBackWhole)
{
    for (uint32_t seed : {1u, 77u})
    {
        RtCheckAllWire<RT_RECORDS_WITHOUT_DATES>(seed);
        RtCheckAllWire<Win12SlotRecord, MemberRecord, DateSlots, ChatMessage>(seed);
    }
}

TEST_F(RecordRoundTripTest, TableFormsReadBackWhole)
{
    for (uint32_t seed : {3u, 91u})
        RtCheckAllTable<RT_RECORDS_WITHOUT_DATES>(seed);
}

// The layouts pinned: a change to a record's class record, wire form or table form shows here as a
// changed number. Each number is the digest of RtLayoutDigest (wire and table bytes for the
// records without dates, wire bytes alone for the dated ones).
TEST_F(RecordRoundTripTest, LayoutsStayPinned)
{
    static const std::map<std::string, uint64_t> kExpected = {
#include "Tests/Game/Records/RecordLayoutDigests.inc"
    };
    std::map<std::string, uint64_t> actual;
    RtCollectDigests<RT_RECORDS_WITHOUT_DATES>(actual, true);
    RtCollectDigests<Win12SlotRecord, MemberRecord, DateSlots, ChatMessage>(actual, false);
    EXPECT_EQ(actual.size(), kExpected.size());
    for (const auto& [name, digest] : actual)
    {
        char hex[24];
        std::snprintf(hex, sizeof hex, "0x%016llxull", static_cast<unsigned long long>(digest));
        const auto it = kExpected.find(name);
        EXPECT_TRUE(it != kExpected.end() && it->second == digest) << "{\"" << name << "\", " << hex << "},";
    }
}

TEST_F(RecordRoundTripTest, FixedWireWidths)
{
    // Texts take their fixed width, arrays their fixed length.
    static_assert(Mod2EntryB::PackedSize() == 4 + 32 + 1 + 4 + 4 + 2 + 3 * 4 + 32 + 1 + 2);
    static_assert(BattleSwitches::PackedSize() == 10 && Block512A::PackedSize() == 512);
    static_assert(BattleEffectRequest::PackedSize() == 1 + 4 + 1 + 2 + 2);
    static_assert(RoleRecord::PackedSize() == 2 + 1 + 1 + 6 + 6 + 5 * 4 + 10 + 10 + 1 + 4 + 29);
    static_assert(UnitStateBlock::PackedSize() == 4 + 2 + 1 + 14 * 16);
    // The battle replies' unit: the 50-byte stat block, 82 bytes a unit, 83 with its slot.
    static_assert(BattleStatBlock::PackedSize() == 50);
    static_assert(BattleUnitEntry::PackedSize() == 82 && SlotUnitEntry::PackedSize() == 83);
    static_assert(BattleTeamEntry::PackedSize() == 1 + 4 + 32 + 2 * 83);
    SlotUnitEntry fresh{};
    fresh.InitDefaults();
    EXPECT_EQ(fresh.Slot, 255);
    ASSERT_NE(fresh.Entry.ActionPairs.Get(), nullptr);
    EXPECT_EQ(fresh.Entry.ActionPairs->GetLength(), 5);
    BattleTeamEntry team{};
    team.InitDefaults();
    EXPECT_EQ(team.Side, 255);
    EXPECT_EQ(team.Members->GetLength(), 2);
    Mod2EntryB b = NewRecord<Mod2EntryB>();
    b.Name = String::New(u"Zhao");
    const std::vector<uint8_t> w = RtWire(b);
    EXPECT_EQ(w[4], 'Z');
    EXPECT_EQ(w[4 + 8], 0); // zero padding after the name
}
