// The configuration rows declared with no table group of their own: their blocks read back what
// was written, the wide range row converts into the packed one, and the id collectors.
#include "Game/Data/Rows/ConfigRows.h"
#include "Game/Data/Tables/TableFormat.h"

#include <gtest/gtest.h>

using namespace Game;
using System::Array;
using System::Ref;

namespace
{
template<class R>
Ref<Array<R>> OneRow(const R& row)
{
    Ref<Array<R>> rows = Array<R>::New(1);
    rows->Data()[0] = row;
    return rows;
}

template<class R>
R RoundTrip(const R& row, int32_t packedSize)
{
    Ref<Array<uint8_t>> block = TableWriter::Write(OneRow(row));
    EXPECT_EQ(block->GetLength(), 4 + packedSize);
    Ref<Array<R>> back = TableReader::Parse<R>(block);
    EXPECT_EQ(back->GetLength(), 1);
    return back->Data()[0];
}
} // namespace

TEST(ConfigRows, TablesReadBackWhatWasWritten)
{
    PackedThreeRow packed = NewRecord<PackedThreeRow>();
    packed.id = 0x1234;
    packed.value7 = 9;
    packed.quads->Data()[2].value3 = 0xBEEF;
    packed.value25 = 0x55;
    PackedThreeRow p = RoundTrip(packed, 36);
    EXPECT_EQ(p.id, 0x1234);
    EXPECT_EQ(p.value7, 9);
    EXPECT_EQ(p.quads->Data()[2].value3, 0xBEEF);
    EXPECT_EQ(p.value25, 0x55);

    QuadEntryRow quad = NewRecord<QuadEntryRow>();
    quad.id = 3;
    quad.entries->Data()[3].Value0 = 777;
    quad.entries->Data()[3].Value3 = 8;
    QuadEntryRow q = RoundTrip(quad, 19);
    EXPECT_EQ(q.entries->Data()[3].Value0, 777);
    EXPECT_EQ(q.entries->Data()[3].Value3, 8);

    IdPairRow pair = NewRecord<IdPairRow>();
    pair.id = 5;
    pair.textId1 = 20001;
    pair.textId2 = -1;
    pair.value22 = 0xFFFF;
    IdPairRow r = RoundTrip(pair, 21);
    EXPECT_EQ(r.textId2, -1);
    EXPECT_EQ(r.value22, 0xFFFF);

    WideRangeRow wide = NewRecord<WideRangeRow>();
    wide.InitDefaults();
    wide.textId60 = 30000;
    wide.points->Data()[9].value7 = 42;
    wide.value88 = 88;
    WideRangeRow w = RoundTrip(wide, 272);
    EXPECT_EQ(w.textId60, 30000u);
    EXPECT_EQ(w.points->Data()[0].pair.first, 2147483647);
    EXPECT_EQ(w.points->Data()[9].value7, 42);
    EXPECT_EQ(w.value88, 88);

    EffectTableRow effects = NewRecord<EffectTableRow>();
    effects.head.id = 11;
    effects.targets->Data()[19].value4 = 0xA0B0C0D0u;
    effects.groups->Data()[19].Entries->Data()[4].Value0 = -7;
    EffectTableRow e = RoundTrip(effects, 21 + 4 + 20 * 110 + 4 + 20 * 7);
    EXPECT_EQ(e.head.id, 11);
    EXPECT_EQ(e.targets->Data()[19].value4, 0xA0B0C0D0u);
    EXPECT_EQ(e.groups->Data()[19].Entries->Data()[4].Value0, -7);
}

TEST(ConfigRows, AWideRangeRowBecomesThePackedRowFieldByField)
{
    WideRangeRow wide = NewRecord<WideRangeRow>();
    wide.InitDefaults();
    wide.id = 1;
    wide.value2 = 2;
    wide.effectId = 4;
    wide.value6 = 6;
    wide.value7 = 7;
    wide.value8 = 8;
    wide.value12 = -12;
    wide.value16 = 16;
    wide.timing = IntPair{20, 24};
    wide.pair2 = IntPair{28, 32};
    wide.value36 = 36;
    wide.value38 = 38;
    wide.value39 = 39; // not carried over
    wide.byte46 = 0x46;
    wide.byte47 = 0x47;
    wide.value54 = 54;
    wide.textId60 = 60;
    wide.value64 = 64;
    wide.value68 = 68;
    wide.value70 = 70;
    wide.value72 = 72;
    wide.value76 = 76;
    wide.value78 = 78;
    wide.points->Data()[3].value5 = 5;
    wide.value88 = 88;

    const RangeRow row = RangeRowFromWide(wide);
    EXPECT_EQ(row.id, 1);
    EXPECT_EQ(row.value2, 2);
    EXPECT_EQ(row.effectId, 4);
    EXPECT_EQ(row.value4, 6);
    EXPECT_EQ(row.value5, 7);
    EXPECT_EQ(row.value6, 8);
    EXPECT_EQ(row.value7, -12);
    EXPECT_EQ(row.value8, 16);
    EXPECT_EQ(row.timing.first, 20);
    EXPECT_EQ(row.pair2.second, 32);
    EXPECT_EQ(row.value11, 36);
    EXPECT_EQ(row.value12, 38);
    EXPECT_EQ(row.value13, 0x46);
    EXPECT_EQ(row.value14, 0x47);
    EXPECT_EQ(row.value15, 54);
    EXPECT_EQ(row.nameTextId, 60u);
    EXPECT_EQ(row.value17, 64u);
    EXPECT_EQ(row.value18, 68);
    EXPECT_EQ(row.value19, 70);
    EXPECT_EQ(row.value20, 72u);
    EXPECT_EQ(row.value21, 76);
    EXPECT_EQ(row.value22, 78);
    EXPECT_EQ(row.value24, 88);
    ASSERT_EQ(row.points->GetLength(), 10);
    EXPECT_EQ(row.points->Data()[3].value5, 5);
    EXPECT_EQ(row.points->Data()[9].pair.second, 2147483647);
    // A copy: changing the wide row's points leaves the packed row's alone.
    wide.points->Data()[3].value5 = 99;
    EXPECT_EQ(row.points->Data()[3].value5, 5);
}

TEST(ConfigRows, IdCollectorsKeepTheirOrder)
{
    IdPairRow pair = NewRecord<IdPairRow>();
    pair.textId1 = 20001;
    pair.textId2 = 20002;
    Ref<Array<uint32_t>> ids = pair.GetReferencedIds();
    ASSERT_TRUE(ids.Get());
    EXPECT_EQ((std::vector<uint32_t>(ids->begin(), ids->end())), (std::vector<uint32_t>{20001, 20002}));

    EffectTableRow effects = NewRecord<EffectTableRow>();
    effects.head = pair;
    effects.groups->Data()[0].Head0 = 0x1'0000'0005LL; // the first u32 only
    effects.groups->Data()[1].Head0 = 6;
    ids = effects.GetReferencedIds();
    ASSERT_TRUE(ids.Get());
    ASSERT_EQ(ids->GetLength(), 22);
    EXPECT_EQ(ids->Data()[0], 5u);
    EXPECT_EQ(ids->Data()[1], 6u);
    EXPECT_EQ(ids->Data()[20], 20001u);
    EXPECT_EQ(ids->Data()[21], 20002u);

    ModelTimingRow timing;
    timing.InitDefaults();
    ASSERT_TRUE(timing.timings.Get() && timing.flags.Get());
    EXPECT_EQ(timing.timings->Count(), 0);
}
